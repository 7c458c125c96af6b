#include "native/BodyCues.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pelorix::native {

namespace {

using CueNumbers = FrameDescription::Numbers;

const FrameDescription::Prop* cuePropOfKind(const std::vector<FrameDescription::Prop>& props, std::string_view kind) {
    for (const auto& p : props)
        if (p.kind && *p.kind == kind) return &p;
    return nullptr;
}

const FrameDescription::Prop* cuePropWithId(const std::vector<FrameDescription::Prop>& props, std::string_view id) {
    for (const auto& p : props)
        if (p.id == id) return &p;
    return nullptr;
}

std::optional<double> cueNumber(const CueNumbers& numbers, const char* key) {
    const auto it = numbers.find(key);
    if (it == numbers.end()) return std::nullopt;
    return it->second;
}

// A number of the frame as the body uses it: absent reads as 0, and so does one that is no number.
double cue(const CueNumbers& numbers, const char* key) {
    const auto v = cueNumber(numbers, key);
    return v && std::isfinite(*v) ? *v : 0;
}

// A share of the frame: no number reads as none.
double cueShare(double v) { return clamp01(finiteOr(v, 0)); }

// No display is larger, in points: a point beyond comes from a fault elsewhere.
constexpr double cueLargestPoints = 1e6;

} // namespace

BodyCues BodyCues::read(const FrameDescription& d, bool bellyBones) {
    BodyCues cues;
    if (const FrameDescription::Prop* ladder = cuePropOfKind(d.props, "ladder"); ladder && ladder->numbers) {
        const CueNumbers& n = *ladder->numbers;
        cues.ladderTurn = cue(n, "turn");
        cues.ladderTip = cue(n, "tip");
        cues.alarmShare = cue(n, "clock");
    }
    if (d.place.floor && std::isfinite(*d.place.floor))
        cues.floorLine = std::clamp(*d.place.floor, -cueLargestPoints, cueLargestPoints);
    cues.carried = d.carried.value_or(false);

    cues.air = !bellyBones || !d.air ? 0 : cueShare(d.air->amount);
    if (d.air && d.air->open && d.air->raise && d.air->beat && d.air->phase)
        cues.flyDrive = Wings::Drive{*d.air->open, *d.air->raise, *d.air->beat, *d.air->phase};

    const FrameDescription::Prop* chore = cuePropWithId(d.props, "chore");
    const CueNumbers* c = chore && chore->numbers ? &*chore->numbers : nullptr;
    const auto shownNumber = c ? cueNumber(*c, "pet.shown") : std::nullopt;
    cues.shown = shownNumber ? *shownNumber > 0 : !d.hidden.value_or(false);
    if (c) {
        const double lie = cueShare(cue(*c, "pet.lie"));
        const bool self = cue(*c, "pet.lieSelf") == 1;
        const double laid = self && !bellyBones ? lie : cueShare(cue(*c, "pet.laid"));
        const auto scale = cueNumber(*c, "pet.scale");
        // A body moved before its prop by more than a few heights, or grown a hundredfold, is a fault.
        cues.chore = ChoreBody{cue(*c, "pet.turned"), laid, std::clamp(cue(*c, "pet.before"), -10.0, 10.0),
                               scale && std::isfinite(*scale) && *scale > 0 ? std::min(*scale, 100.0) : 1};
        cues.lying = self ? 0 : lie;
        cues.belly = self && bellyBones ? lie : 0;
        cues.edging = bellyBones ? cueShare(cue(*c, "pet.edge")) : 0;
        cues.eyesShut = cue(*c, "pet.eyesShut") == 1 ? 1 : 0;
    }
    return cues;
}

} // namespace pelorix::native
