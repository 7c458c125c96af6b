/*
 * Answers questions about props from fixed tables and plain arithmetic, keeping no state besides
 * the tables, which are built on first use. A kind leads to its size and model file, and the
 * frame's cues lead to changes for named model nodes. The flat thickness also feeds the depth of
 * the sign and the screen.
 */
#include "props/Furniture.h"

#include "rig/CharacterSlots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix {

namespace {

double cue(const Furniture::Cues& cues, const char* name, double otherwise) {
    const auto it = cues.find(name);
    return it == cues.end() ? otherwise : it->second;
}

} // namespace

const std::map<std::string, Furniture::Shape, std::less<>>& Furniture::shapes() {
    static const std::map<std::string, Shape, std::less<>> table{
        {"toilet", {0.94, 1.28, 0, false, false}}, {"fridge", {0.58, 1.2, 0.46, false, false}},
        {"bed", {1.5, 0.64, 0, false, false}},     {"bench", {1.12, 0.62, 0, false, false}},
        {"tv", {0.5, 0.6, 0.6, false, false}},     {"bath", {0.94, 1.28, 0, false, false}},
        {"den", {1.66, 1.04, 0, false, false}},    {"cave", {1.66, 1.04, 0, false, false}},
        {"hoard", {1.4, 0.42, 0, false, false}},   {"falls", {0.9, 1.62, 0.4, true, true}},
        {"rock", {1.1, 0.84, 0.3, false, false}},
    };
    return table;
}

const std::set<std::string, std::less<>>& Furniture::modelled() {
    static const std::set<std::string, std::less<>> kinds{"toilet", "fridge", "bed",  "bench", "tv",
                                                          "bath",   "den",    "cave", "hoard"};
    return kinds;
}

std::string Furniture::model(std::string_view kind) { return kind == "cave" ? "den" : std::string(kind); }

std::string Furniture::modelPath(std::string_view kind, std::string_view asked) {
    if (!modelled().contains(kind) || CharacterSlots::isAssetPath(asked, ".glb")) return std::string(asked);
    return "assets/props/" + model(kind) + ".glb";
}

// The floor of 3 points takes over below a height of about 86, so flat parts of small props do not
// go on thinning.
double Furniture::thickness(double height) { return std::max(0.035 * height, 3.0); }

double Furniture::roll(double shake, double now) { return std::sin(55 * now) * 0.025 * shake; }

// Kinds without moving pieces give an empty map. Indexing the map creates a node's entry, and the
// fields not set there stay empty.
std::map<std::string, Furniture::Change> Furniture::parts(std::string_view kind, const Cues& cues, double now,
                                                          double height) {
    std::map<std::string, Change> out;
    if (kind == "toilet" || kind == "bath") {
        out["door"].yaw = -1.35 * cue(cues, "door", 0);
    } else if (kind == "fridge") {
        const double food = cue(cues, "food", -1);
        out["door"].yaw = 1.75 * cue(cues, "door", 0);
        out["bowl"].visible = food >= 0;
        // The heap keeps a sliver of two thousandths of a point; a prop without a height to divide by
        // keeps the sliver as a share instead of an endless scale.
        const double least = height > 0 && std::isfinite(height) ? 0.002 / height : 0.002;
        // The NaN test comes first because std::max would return a NaN given as its first
        // argument. With no food cue the value is -1, so the bowl hides and the heap stays at the
        // sliver.
        out["heap"].scaleY = std::isnan(food) ? least : std::max(0.07 * food, least);
    } else if (kind == "bed") {
        const double q = cue(cues, "quilt", 0);
        // Breathing starts only under a fully drawn quilt and moves the chest and turned heights
        // by 4 percent: the chest goes from 0.315 up to 0.3276.
        const double b = q >= 1 ? 1 + breathRise * std::sin(2 * std::numbers::pi * now / breathPeriod) : 1.0;
        const auto lift = cues.find("lift");
        const double away = height > 0 && std::isfinite(height) ? -80 / height : -80.0;
        // The near piece comes forward once lift reaches 0.27 * 0.9 = 0.243. Below that, or
        // without the cue, it goes 80 points back, given as a share of the height.
        out["near"].z = lift != cues.end() && lift->second >= bedTop * onMattress ? bedNear : away;
        out["quilt"].scaleX = bedFolded + (1 - bedFolded) * q;
        out["chest"].scaleY = (0.24 + 0.075 * q) * b;
        out["turned"].scaleY = (0.24 + 0.085 * q) * b;
        out["legs"].scaleY = 0.24 + 0.06 * q;
        out["feet"].scaleY = 0.24 + 0.06 * q;
    }
    return out;
}

Furniture::Ladder Furniture::ladder(double hang, double ground, double rung, double share) {
    Ladder out;
    double length = hang - ground;
    length = std::isfinite(length) && length > 0 ? length : 0;
    // A rung size that is no positive number would ask for endless rungs: such a ladder has one.
    if (rung > 0 && std::isfinite(rung)) {
        // The ladder's top and foot take up 2.0435 rungs. A length of 400 with rungs of 30 leaves
        // 11.29, so 11 rungs.
        const double n = std::floor(length / rung - ladderTop - ladderFoot);
        // Clamped while still a double, since converting an out-of-range value to int is
        // undefined.
        out.count = int(std::clamp(std::isfinite(n) ? n : 1.0, 1.0, double(ladderMost)));
    }
    const double s = std::isnan(share) ? 0 : std::clamp(share, 0.0, 1.0);
    out.shown = int(std::round(s * out.count));
    out.foot = share >= 1;
    out.visible = share > 0;
    // Stretches the spacing so that whole rungs fill the length: 400 / 13.0435 is about 30.67
    // instead of 30. The count is at least 1, so the divisor is never zero.
    out.step = length / (out.count + ladderTop + ladderFoot);
    return out;
}

Furniture::Board Furniture::sign(double height) {
    return {0, 1.1 * height, 0.5 + thickness(height) / 2, 0.28 * height, 0.14 * height};
}

Furniture::Board Furniture::screen(double height) {
    return {-0.03 * height, 0.63 * height, 1.6 * thickness(height), 0.7 * height, 0.46 * height};
}

} // namespace pelorix
