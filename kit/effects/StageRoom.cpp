/*
 * Decides when the pet's window must grow for particles and when it may shrink back. A burst
 * records in liveUntil when its last particle dies and asks the course for a larger rectangle;
 * frame then expires those records, advances the course and shuts it after a quiet spell. Both
 * paths share course and quiet, and placed feeds window confirmations into the same course. Times
 * in liveUntil are seconds, while quiet and the course use milliseconds, hence the factors of
 * 1000.
 */
#include "effects/StageRoom.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

using Motion = Room::ParticleMotion;
constexpr std::string_view fromHead = "head", fromSky = "sky", fromFeet = "feet", fromMouth = "mouth";

StageRoom::Kind kindOf(double rise, double spread, double gravity, double life, double size, std::string_view from,
                       std::optional<double> lift = std::nullopt, std::optional<double> sway = std::nullopt,
                       std::optional<double> grow = std::nullopt, std::optional<Motion::Orbit> orbit = std::nullopt,
                       double stagger = 0, double bloom = 0, std::optional<std::string_view> with = std::nullopt) {
    Motion m;
    m.rise = rise;
    m.spread = spread;
    m.gravity = gravity;
    m.life = life;
    m.size = size;
    m.from = from;
    m.lift = lift;
    m.sway = sway;
    m.grow = grow;
    m.orbit = orbit;
    return StageRoom::Kind{m, stagger, bloom, with};
}

Room::Rect rectOf(const WorldRect& r) { return {r.x, r.y, r.w, r.h}; }

} // namespace

// Built on the first call and shared afterwards. The keys and the names inside a kind are views,
// so they must refer to text that lives as long as the program, as these literals do.
const std::map<std::string_view, StageRoom::Kind, std::less<>>& StageRoom::kinds() {
    static const std::map<std::string_view, Kind, std::less<>> table{
        {"hearts", kindOf(0.42, 0.32, 0, 1.9, 22, fromHead, {}, 0.22, 0.3, {}, 0, 0, "pop")},
        {"pop", kindOf(0, 0, 0, 0.5, 34, fromHead, {}, {}, 2.2)},
        {"crumbs", kindOf(0.42, 0.3, 2, 1, 15, fromMouth)},
        {"stars", kindOf(0.2, 0.45, 0, 0.9, 12, fromHead)},
        {"dizzy", kindOf(0, 0, 0, 3.4, 20, fromHead, 0.02, {}, {}, Motion::Orbit{0.2, 0.32})},
        {"daze", kindOf(0, 0, 0, 4.6, 20, fromHead, 0.02, {}, {}, Motion::Orbit{0.2, 0.32})},
        {"sleep", kindOf(0.12, 0.05, 0, 2.6, 24, fromHead, 0.12)},
        {"sparkles", kindOf(0.16, 0.42, 0, 1, 15, fromHead)},
        {"notes", kindOf(0.3, 0.28, 0, 1.6, 14, fromHead)},
        {"confetti", kindOf(1.15, 0.75, 1.4, 2.4, 11, fromHead, {}, 0.3)},
        {"shower", kindOf(0, 0.25, 0, 4.2, 24, fromSky, {}, 0.9, {}, {}, 1.8)},
        {"petals", kindOf(0, 0.35, 0, 5.6, 40, fromSky, {}, 1.4, {}, {}, 2.6)},
        {"sparks", kindOf(0, 0, 0.5, 1.5, 19, fromSky, {}, {}, {}, {}, 0, 3)},
        {"dust", kindOf(0.05, 0.6, 0, 0.6, 13, fromFeet, {}, {}, 1.2)},
        {"sand", kindOf(0.5, 0.32, 2.2, 0.9, 12, fromFeet)},
        {"puff", kindOf(0.22, 0.08, 0, 1.8, 30, fromHead, {}, 0.04, 1.5)},
        {"anger", kindOf(0.04, 0.18, 0, 0.9, 13, fromHead)},
        {"sweat", kindOf(0.18, 0.24, 1.2, 0.8, 10, fromHead)},
        {"love", kindOf(0.12, 0.04, 0, 2.2, 40, fromHead, 0.14, {}, 0.45)},
        {"mark", kindOf(0.12, 0, 0, 1.6, 18, fromHead)},
        {"embers", kindOf(0.45, 0.4, -0.1, 1.4, 8, fromHead)},
        {"giggles", kindOf(0.32, 0.24, 0, 1.3, 100, fromHead)},
        {"flare", kindOf(0.08, 0.05, 0, 0.45, 70, fromHead, {}, {}, 1.6)},
    };
    return table;
}

// Tests for a walker before asking about the hunt, the ladder or the state. A true result
// therefore also lets callers dereference stage.walker().
bool StageRoom::allowed(const StageView& stage, const Facts& facts) const {
    return !off && !facts.lowPower && stage.walker() && !facts.hunt && !stage.occupancy().ladder() &&
           stage.state() != PetState::hidden;
}

Room::Rect StageRoom::ownWindow(const StageView& stage, const Facts& facts) const {
    const auto& w = *stage.walker();
    const auto win = Placement::windowOn(w.display(), w.px, w.py, facts.own);
    return {win.x, win.y, win.w, win.h};
}

// Combines the position last asked for with the last size from the facts. Without an asked
// position it falls back to the own window, which needs a walker.
Room::Rect StageRoom::currentWindow(const StageView& stage, const Facts& facts) const {
    if (const auto& a = stage.asked()) return {a->x, a->y, facts.lastSize.x, facts.lastSize.y};
    return ownWindow(stage, facts);
}

void StageRoom::particlesBurst(double now, std::string_view name, double count) {
    const auto found = kinds().find(name);
    if (found == kinds().end()) return;
    const auto& k = found->second;
    // Estimates how long after the first particle the last one is born: five hearts last 1.9 + 4 ×
    // 0.12 = 2.38 seconds. Sky kinds ignore the count: sparks with bloom 3 last 1.5 + 2 × 0.45 =
    // 2.4, and a shower adds its stagger, 4.2 + 1.8 = 6.
    double extra = std::max(count - 1, 0.0) * 0.12;
    if (name == "giggles")
        extra = std::max(count - 1, 0.0) * 0.25;
    else if (k.motion.from == fromSky)
        extra = k.bloom > 0 ? (k.bloom - 1) * 0.45 : k.stagger;
    else if (k.motion.orbit)
        extra = 0;
    const double until = now + k.motion.life + extra;
    // An infinite end would hold the room open for good, and a NaN cannot be ordered.
    if (!std::isfinite(until)) return;
    auto& at = liveUntil[std::string(name)];
    // A shorter burst must not cut off particles of the same kind that are still in the air.
    at = std::max(at, until);
}

bool StageRoom::burst(const StageView& stage, const Facts& facts, std::string_view name, double count, Point at) {
    if (!facts.listed) return false;
    const auto listed = facts.listed->find(name);
    if (listed == facts.listed->end()) return false;
    const auto kind = kinds().find(name);
    if (kind == kinds().end()) return false;
    const double n = std::min(listed->second, count);
    if (n > 0) particlesBurst(stage.now(), name, n);
    bool changed = grows(stage, facts, name, at);
    // Tests the requested count, not the capped n, so a small limit does not suppress the
    // companion. The recursive call stands left of the || because a room already changed would
    // otherwise skip it. It ends after one level, since "pop" names no companion.
    if (kind->second.with && count >= 3) changed = burst(stage, facts, *kind->second.with, 1, at) || changed;
    return changed;
}

bool StageRoom::grows(const StageView& stage, const Facts& facts, std::string_view name, Point at) {
    if (!allowed(stage, facts)) return false;
    const auto kind = kinds().find(name);
    const auto drawn = stage.drawnNow();
    if (kind == kinds().end() || !drawn) return false;
    const double h = stage.shownHeight();
    const auto& w = *stage.walker();
    const auto own = ownWindow(stage, facts);
    const auto span = Room::reach(kind->second.motion, h);
    const auto display = rectOf(w.display().frame);
    // The birth point arrives relative to the drawn window, whereas rooms are laid out in world
    // points.
    const Point c{drawn->x + at.x, drawn->y + at.y};
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
    const bool reduced = stage.reducedMotion();
    Room::Rect room;
    // A known reach on a pet that isn't flying gets a room fitted to the burst. Otherwise the full
    // room is taken, unless motion is reduced: then the kind's reach is used if flying, or a
    // stand-by span, which at height 200 is 120 up and 200 to each side.
    if (span && !facts.flying)
        room = Room::burstRoom({c.x, c.y}, *span, own, display, w.px, h, reduced);
    else if (!reduced)
        room = Room::fullRoom(display, w.px);
    else
        room = Room::roomFor({c.x, c.y}, facts.flying && span ? *span : Room::Span{0.6 * h, 0, h}, own,
                             display, w.px, h);
    if (!course.grow(room, currentWindow(stage, facts), stage.now() * 1000)) return false;
    quiet.reset();
    return true;
}

// Applies the effects in their order, so a "clear" wipes earlier bursts but not one that follows
// it in the same frame.
bool StageRoom::particlesLive(double now, const Facts& facts, const std::vector<FrameDescription::Effect>& effects) {
    for (const auto& e : effects) {
        if (e.kind == "clear") {
            liveUntil.clear();
            continue;
        }
        if (e.kind.rfind("fade:", 0) == 0) {
            const auto found = liveUntil.find(std::string_view(e.kind).substr(5));
            if (found != liveUntil.end()) {
                const auto s = e.numbers.find("seconds");
                const double seconds = s != e.numbers.end() && std::isfinite(s->second) ? s->second : 0;
                // A fade can only bring the end forward. Missing or non-finite seconds count as 0,
                // so the entry is removed below in this same call.
                found->second = std::min(found->second, now + seconds);
            }
            continue;
        }
        if (!facts.listed) continue;
        const auto listed = facts.listed->find(e.kind);
        const auto count = e.numbers.find("count");
        if (listed == facts.listed->end() || count == e.numbers.end()) continue;
        const double n = std::min(listed->second, count->second);
        if (n > 0) particlesBurst(now, e.kind, n);
    }
    std::erase_if(liveUntil, [&](const auto& entry) { return !(entry.second > now); });
    return !liveUntil.empty();
}

bool StageRoom::frame(const StageView& stage, const Facts& facts, const std::vector<FrameDescription::Effect>& effects) {
    const double now = stage.now();
    const double t = now * 1000;
    // Runs before the early return so that the records stay current even while no room is open.
    const bool live = particlesLive(now, facts, effects);
    if (!stage.walker() || (!course.moving() && !course.held)) return false;
    const auto display = rectOf(stage.walker()->display().frame);
    const auto goal = course.goal();
    // A goal that no longer fits the pet's display, for instance after a change of display, is
    // dropped at once instead of being walked back in steps.
    if (!allowed(stage, facts) || (goal && !Room::contains(display, *goal))) {
        course.drop();
        return true;
    }
    bool changed = course.tick(t);
    const auto own = ownWindow(stage, facts);
    const auto current = currentWindow(stage, facts);
    // Read again because tick may have advanced the course. The room follows only once the own
    // window has left the goal, so a pet walking about inside it causes no window changes.
    const auto heading = course.goal();
    if (heading && !Room::contains(*heading, own) && course.follow(own, current, display, stage.walker()->px, t))
        changed = true;
    if (live) {
        quiet.reset();
        return changed;
    }
    // Marks the first frame without live particles; later quiet frames keep that mark. With a
    // grace of 4 seconds, quiet since 10000 shuts the room at the first frame from 14000 on.
    if (!quiet) quiet = t;
    // With no goal the course is already heading for the own window, so there is nothing left to
    // shut.
    if (!course.goal()) return changed;
    if (t - *quiet >= Room::room.grace * 1000) {
        course.shut(current, own, t);
        changed = true;
    }
    return changed;
}

bool StageRoom::placed(const StageView& stage, const Facts& facts, double w, double h) {
    return course.placed(w, h, {facts.own.w, facts.own.h}, stage.now() * 1000);
}

// Works only when the stage started in debug mode. Switching off discards the course immediately,
// and allowed then refuses new rooms until it is switched on; the records in liveUntil stay.
bool StageRoom::debugSwitch(const StageView& stage, bool on) {
    if (!stage.initial() || !stage.initial()->debug) return false;
    off = !on;
    if (off) course = Room::Course{};
    return true;
}

std::optional<StageRoom::Box> StageRoom::sky(const StageView& stage, const Facts& facts) const {
    const auto drawn = stage.drawnNow();
    if (!stage.walker() || !drawn) return std::nullopt;
    const auto box = allowed(stage, facts) && !stage.reducedMotion()
                         ? Room::fullRoom(rectOf(stage.walker()->display().frame), stage.walker()->px)
                         : currentWindow(stage, facts);
    // Edges are relative to the drawn window, in the order left, right, top, bottom, and may be
    // negative: a box from 0 to 1600 with the window drawn at x = 100 gives −100 and 1500.
    return Box{box.x - drawn->x, box.x + box.w - drawn->x, box.y - drawn->y, box.y + box.h - drawn->y};
}

} // namespace pelorix::Brain
