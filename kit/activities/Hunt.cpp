// The hunt's layout, phase lengths and timeline.
#include "activities/Hunt.h"

#include "activities/Activity.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Hunt {

namespace {

// Phase starts are sums of lengths, so a time meant to lie on a border can miss it by rounding;
// this much is forgiven.
constexpr double tolerance = 0.000000001;

// A walk of `distance` at `speed` with its slack, never shorter than the least phase.
double walkTime(double distance, double speed) {
    // Written as a negation so that a speed that is not a number also gets the least time, as one
    // too slow does.
    if (!(speed >= slowest)) return walkSlack.least;
    const double t = distance / speed + walkSlack.more;
    return std::isfinite(t) ? std::max(t, walkSlack.least) : walkSlack.least;
}

} // namespace

// Seconds of the phases that do not depend on distance. Stalk, flee and approach are worked out in
// huntPhases, which looks up the rest here without a check, so a new phase needs an entry or a
// branch there.
const std::map<std::string, double, std::less<>>& fixed() {
    static const std::map<std::string, double, std::less<>> table{
        {"appear", 0.9}, {"graze", 1.6}, {"startle", 0.6}, {"fire", 2},
        {"fall", 1},     {"eat", 6},     {"glad", 1.2},    {"vanish", 0.9}};
    return table;
}

// The list is built once, on first use. Times count from the start of the phase, and the type
// "sound" decides in step whether a name goes to the sounds or the moments.
const std::vector<Cue>& cues() {
    static const std::vector<Cue> list = [] {
        std::vector<Cue> out{{"startle", 0, "sound", "surprise"},
                             {"startle", 0, "do", "alert"},
                             {"fire", 0.5, "sound", "hurt"}};
        for (double at : {0.4, 0.75, 1.1, 1.45, 1.8})
            out.push_back({"fire", at, "do", "embers"});
        out.push_back({"fall", 0.55, "do", "thud"});
        for (int i = 0; i < bites.count; ++i) {
            const double at = bites.first + bites.every * i;
            out.push_back({"eat", at, "do", "bite"});
            out.push_back({"eat", at + 0.45, "sound", "treat"});
        }
        out.push_back({"glad", 0.2, "do", "glad"});
        return out;
    }();
    return list;
}

// Speed rises evenly, holds, then falls evenly. A short way lowers the top speed so that the ramps
// alone cover it: with ramps of 1 second in all, 100 units at a top of 400 reach 200 with no
// cruise; at a top of 100 they cruise 0.5 seconds, 1.5 in all.
Bolt bolt(double d, double top) {
    const double ramps = boltTimes.start + boltTimes.stop;
    const double reached = d > 0 && top >= slowest && std::isfinite(d) ? std::min(2 * d / ramps, top) : 0;
    if (!(reached > 0)) return {d, 0, 0, 0};
    const double cruise = d / reached - ramps / 2;
    return {d, reached, cruise, boltTimes.start + cruise + boltTimes.stop};
}

// Braking is counted back from the end, so the way ends exactly at d with speed 0. A bolt without
// speed is at its end from the start.
Bolt::Point Bolt::at(double t) const {
    if (!(top > 0) || t >= seconds) return {std::max(d, 0.0), 0};
    if (!(t > 0)) return {0, 0};
    if (t < boltTimes.start) return {top * t * t / (2 * boltTimes.start), top * t / boltTimes.start};
    if (t < cruise + boltTimes.start) return {top * boltTimes.start / 2 + (t - boltTimes.start) * top, top};
    const double r = seconds - t;
    return {d - top * r * r / (2 * boltTimes.stop), top * r / boltTimes.stop};
}

std::optional<Layout> layout(double room, double h, double mouth, double preyHalf) {
    if (!std::isfinite(mouth) || !std::isfinite(preyHalf) || !(room > 0) || !(h > 0) || !std::isfinite(h))
        return std::nullopt;
    double scale = (room - preyHalf - hunt.margin * h) / ((hunt.gap + hunt.flee) * h);
    // A roomy stage is capped at the largest scale, and one below the least scale has no layout.
    if (!(scale < hunt.most))
        scale = hunt.most;
    else if (scale < hunt.least)
        return std::nullopt;
    const double f = (hunt.gap + hunt.flee) * h * scale;
    Layout out;
    out.fled = f;
    // Above a scale of 1 the flight keeps its length and only the gap before the prey grows; below
    // 1 both shrink.
    out.prey = f - hunt.flee * h * std::min(scale, 1.0);
    out.chase = std::max(f - preyHalf - mouth - hunt.breath * h, 0.0);
    out.stalk = 0.45 * out.chase;
    // Never short of the chase's end, so the approach does not lead backwards.
    out.eat = std::max(f - 0.3 * preyHalf - mouth, out.chase);
    out.reach = f - out.chase - mouth;
    out.far = f + preyHalf;
    return out;
}

// The flee phase lasts as long as the slower of the two needs: the hunter's run, or the prey's
// bolt with its look back.
std::vector<PhaseLength> huntPhases(const Layout& layout, double speed, double run, double preySpeed) {
    const double chase = walkTime(layout.chase - layout.stalk, run * speed);
    const double dash = bolt(layout.fled - layout.prey, preySpeed).seconds + boltTimes.look;
    std::vector<PhaseLength> out;
    for (std::string_view name : phases) {
        double seconds = 0;
        if (name == "stalk")
            seconds = walkTime(layout.stalk, speed);
        else if (name == "flee")
            seconds = std::max(chase, dash);
        else if (name == "approach")
            seconds = walkTime(layout.eat - layout.chase, speed);
        else
            seconds = fixed().find(name)->second;
        out.push_back({std::string(name), seconds});
    }
    return out;
}

// Lays the phases end to end and turns the cues into times of the whole hunt. A cue later than its
// phase is pulled back to the phase's end.
Timeline::Timeline(double start, const Layout& layout, double speed, double run, double preySpeed)
    : layout_(layout), phases_(huntPhases(layout, speed, run, preySpeed)),
      fleeing_(bolt(layout.fled - layout.prey, preySpeed)), start_(start) {
    for (const PhaseLength& phase : phases_) {
        starts_[phase.name] = {total_, phase.seconds};
        total_ += phase.seconds;
    }
    for (const Cue& cue : Hunt::cues()) {
        const Span& s = starts_.at(cue.phase);
        cues_.push_back({s.from + std::min(cue.at, s.seconds), cue.type, cue.name});
    }
    // The stable sort keeps cues of the same time in their listed order, such as the surprise
    // sound and the alert at the start of startle.
    std::stable_sort(cues_.begin(), cues_.end(),
                     [](const TimedCue& a, const TimedCue& b) { return a.t < b.t; });
}

// "gone" ranks after the last phase and an unknown name before the first, so step can compare
// ranks.
int Timeline::order(std::string_view name) {
    if (name == "gone") return int(Hunt::phases.size());
    const auto found = std::find(Hunt::phases.begin(), Hunt::phases.end(), name);
    return found == Hunt::phases.end() ? -1 : int(found - Hunt::phases.begin());
}

// A phase ends a tolerance early, in keeping with the cues in step; past the last one the hunt is
// gone.
Timeline::At Timeline::phaseAt(double t) const {
    for (const PhaseLength& phase : phases_) {
        const Span& s = starts_.at(phase.name);
        if (t < s.from + s.seconds - tolerance) return {phase.name, clamp01((t - s.from) / s.seconds)};
    }
    return {"gone", 1};
}

// Moving the start forward by the time paused makes the hunt go on from the same moment.
void Timeline::delay(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) start_ += seconds;
}

// Gives the cues passed since the last step and the frame for now. A long step hands out several
// cues at once, so none is lost when frames are skipped.
Stepped Timeline::step(double now) {
    Stepped out;
    double e = now - start_;
    // A clock that is not a number stands still where the last step left the hunt.
    if (std::isnan(e)) e = stepped_;
    e = std::max(e, 0.0);
    // A cue within the tolerance of this step's time is due now, as its phase has begun.
    for (const TimedCue& cue : cues_)
        if (stepped_ + tolerance < cue.t && cue.t <= e + tolerance)
            (cue.type == "sound" ? out.sounds : out.moments).push_back(cue.name);
    stepped_ = e;

    const auto [phase, p] = phaseAt(e);
    const double s = Activity::smooth(p);
    const int k = order(phase);
    Frame& f = out.frame;
    f.phase = phase;
    f.done = phase == "gone";
    f.grass = phase == "appear" ? s : phase == "vanish" ? 1 - s : f.done ? 0 : 1;

    Frame::Prey& prey = f.prey;
    if (phase == "flee") {
        const double u = e - starts_.at("flee").from;
        const Bolt::Point point = fleeing_.at(u);
        prey.x = layout_.prey + point.x;
        prey.speed = point.speed;
        // Once its bolt is over, the prey stands alert while the hunter is still running.
        prey.away = u < fleeing_.seconds;
    } else {
        prey.x = k >= order("fire") ? layout_.fled : layout_.prey;
    }
    if (phase == "startle")
        prey.act = "alert";
    else if (phase == "flee")
        prey.act = prey.away ? "flee" : "alert";
    else if (phase == "fire")
        prey.act = "burn";
    else if (phase == "fall")
        prey.act = "fall";
    else
        prey.act = k < order("approach") ? "graze" : "down";

    // The burn begins a fifth into the fire, reaches 0.75 at its end and 1 in the fall, so it does
    // not jump between phases.
    if (phase == "fire")
        prey.burn = 0.75 * clamp01((p - 0.2) / 0.8);
    else if (phase == "fall")
        prey.burn = 0.75 + 0.25 * s;
    else
        prey.burn = k < order("approach") ? 0 : 1;

    // Full at half of the fire, down to 0.4 over the fall and to 0 over the approach; elsewhere it
    // keeps its default.
    if (phase == "fire")
        prey.glow = clamp01((p - 0.15) / 0.35);
    else if (phase == "fall")
        prey.glow = 1 - 0.6 * s;
    else if (phase == "approach")
        prey.glow = 0.4 * (1 - s);

    // Counts from the first bite and is full after the time of all bites; from glad on the prey is
    // eaten and no longer shown.
    if (phase == "eat")
        prey.eaten = clamp01((e - starts_.at("eat").from - bites.first) / (bites.count * bites.every));
    else
        prey.eaten = k < order("glad") ? 0 : 1;
    prey.shown = phase == "appear" ? s : k < order("glad") ? 1 : 0;

    Frame::Hunter& hunter = f.hunter;
    // The place to walk to changes with the phase: the start, the stalk's end, the chase's end,
    // then the eating place, which stays to the end.
    hunter.goal = k < order("stalk")      ? 0
                  : k < order("flee")     ? layout_.stalk
                  : k < order("approach") ? layout_.chase
                                          : layout_.eat;
    hunter.run = phase == "flee";
    // With 2 seconds of fire, the flame shows from 0.24 to 1.76 seconds.
    hunter.fire = phase == "fire" && p >= 0.12 && p < 0.88;
    return out;
}

} // namespace pelorix::Brain::Hunt
