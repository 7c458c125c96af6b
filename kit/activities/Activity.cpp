// Which scene an activity plays, the answers to activity requests, and the player's easing.
#include "activities/Activity.h"

#include "protocol/Brain.h"
#include "rig/Procedural.h"

#include <algorithm>

namespace pelorix::Brain::Activity {

namespace {

bool knownMode(std::string_view mode) {
    return mode == "show" || mode == "hidden" || mode == "measure";
}

bool awake(std::string_view state) {
    return state == "idle" || state == "active";
}

} // namespace

// The caller's own scene for a kind wins over everything, even over the den a quad gets for "bed".
std::string sceneFor(std::string_view kind, std::string_view rig, const OwnScenes& own) {
    if (const auto found = own.find(kind); found != own.end()) return found->second;
    if (rig == "quad" && kind == "bed") return "den";
    return std::string(kind);
}

// Resolves "bed" as sceneFor does, but lets only a den or a cave through. A rig other than "quad"
// with no scene of its own resolves to "bed" and gets an empty string.
std::string napScene(std::string_view rig, const OwnScenes& own) {
    const auto found = own.find(std::string_view("bed"));
    const std::string name = found != own.end() ? found->second : rig == "quad" ? "den" : "bed";
    return name == "den" || name == "cave" ? name : std::string();
}

double smooth(double q) {
    return Procedural::smoothstep(q);
}

double glide(double x, double ramp) {
    // Written as a negation so that NaN also gives 0.
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    // Ramps wider than half would overlap; a ramp of 0 is an even speed throughout.
    const double r = Brain::clamp(ramp, 0, 0.5);
    // The top speed that makes the whole way come to 1. With a ramp of 0.25 it is 4/3, and at x =
    // 0.25 both the ramp and the even stretch give 1/6, so the pieces meet.
    const double v = 1 / (1 - r);
    // With r at 0 neither ramp branch can be taken, since x lies strictly between 0 and 1 here;
    // that keeps the divisions by r from dividing by zero.
    if (x < r) return v * x * x / (2 * r);
    if (x > 1 - r) return 1 - v * (1 - x) * (1 - x) / (2 * r);
    return v * (x - r / 2);
}

double propSpot(double x, double left, double right, double inset) {
    const double lo = left + inset, hi = right - inset;
    if (lo > hi) return (left + right) / 2;
    const double near = x - left < right - x ? lo : hi;
    // From 0 to 900 with an inset of 50, x = 300 goes to 50, but x = 400 is 350 from that spot,
    // over a third of the width, and stays.
    if (std::abs(near - x) > (right - left) / 3) return std::clamp(x, lo, hi);
    return near;
}

Answer activityAnswer(std::string_view mode, std::string_view state, bool standing, bool busy, bool sulking,
                      bool scene) {
    if (knownMode(mode) && awake(state) && standing && !busy && !sulking && !scene) return Answer::go;
    if (mode == "show" && awake(state)) {
        // Only "show" is told why it must wait, and a running scene outranks sulking.
        if (scene) return Answer::after;
        if (sulking) return Answer::sulk;
        return Answer::wait;
    }
    return Answer::no;
}

// Sulking and a running scene don't count here, so this can be true where activityAnswer doesn't
// say go.
bool activityAllowed(std::string_view mode, std::string_view state, bool standing, bool busy) {
    return knownMode(mode) && awake(state) && standing && !busy;
}

double afterWait(bool ends) {
    return ends ? sceneGuard : sceneWait;
}

PartnerAnswer partnerDuring(PartnerKind kind, bool during) {
    if (!during) return PartnerAnswer::go;
    return kind == PartnerKind::scene ? PartnerAnswer::end : PartnerAnswer::skip;
}

} // namespace pelorix::Brain::Activity
