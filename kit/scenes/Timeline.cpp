/*
 * Lays a scene's steps out in time and space, and answers where a pet stands at a given moment.
 * The function timeline picks a variant by a seeded draw, sets each role's steps end to end, then
 * has place add paths and facings, which need both roles' start times. Paths are read back through
 * placeAt, by place itself while it is still writing them, so the moves must be settled in time
 * order. For a late joiner, from cuts the entries down, and performable swaps a step whose slot
 * the pet lacks.
 */
#include "scenes/Timeline.h"

#include "protocol/Brain.h"
#include "scenes/ScriptText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Brain::Scenes {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A missing text equals nothing, so a step without an action or a "to" falls through to the
// default branches.
bool is(const std::string* text, std::string_view wanted) { return text && *text == wanted; }

double moveSpeed(const Step& step, std::optional<Pace> pace) {
    return pace ? sceneSpeed(*pace) : speed(step.string("pace"));
}

// The planned length of a step. A move counts its full distance even when it is cut short; a "to"
// other than "source" is placed as "away", so it is timed as one.
double length(const Step& step, const File& file, std::optional<Pace> pace) {
    const std::string* action = step.action();
    if (!action) return 0;
    // Missing seconds become NaN rather than 0; the NaN runs through the later start times and
    // makes timeline give the whole scene a length of 0.
    if (*action == "play" || *action == "pose" || *action == "wait") return step.number("seconds").value_or(nan);
    if (*action == "move") {
        const double distance = is(step.string("to"), "source") ? file.moves.source : file.moves.away;
        return distance / moveSpeed(step, pace);
    }
    // Turns, rests and unknown actions take no time, so the next step starts at the same moment.
    return 0;
}

// Lengths that are each finite can still add up past the largest number; a start time stays finite
// (the largest one instead), while one that is no number flows through as it is.
double finiteTime(double t) {
    constexpr double largest = std::numeric_limits<double>::max();
    return std::isnan(t) ? t : std::clamp(t, -largest, largest);
}

// Times that are not numbers sort last, so the order stays a strict weak one.
bool earlier(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

void place(Timeline& timeline, const File& file, std::optional<Pace> pace) {
    // With a gap of 2 the roles start at -1 and 1, index 0 facing right and index 1 facing left,
    // towards each other.
    const double home[2] = {-file.gap / 2, file.gap / 2};
    double facing[2] = {1, -1};

    struct Slot {
        Role role;
        std::size_t index;
        double at;
    };
    // A move depends on where the partner is when it starts, so both roles' entries are handled in
    // one order of time. The stable sort keeps ties in the order of roles, which both peers share.
    std::vector<Slot> order;
    for (Role role : roles)
        for (std::size_t i = 0; i < timeline[role].size(); ++i) order.push_back({role, i, timeline[role][i].at});
    std::stable_sort(order.begin(), order.end(), [](const Slot& a, const Slot& b) { return earlier(a.at, b.at); });

    for (const Slot& slot : order) {
        const auto r = static_cast<std::size_t>(slot.role);
        const Role o = other(slot.role);
        Entry& entry = timeline[slot.role][slot.index];
        // Entries not handled yet have no path and are skipped by placeAt, so this sees just the
        // moves settled so far.
        const double own = placeAt(timeline[slot.role], entry.at, home[r]);
        const double partner = placeAt(timeline[o], entry.at, home[static_cast<std::size_t>(o)]);
        const double toward = partner >= own ? 1 : -1;
        const std::string* action = entry.step.action();
        const std::string* to = entry.step.string("to");
        if (is(action, "face")) {
            facing[r] = is(to, "source") ? toward : is(to, "away") ? -toward : 0;
            entry.facing = facing[r];
        } else if (is(action, "move")) {
            const double speedOfMove = moveSpeed(entry.step, pace);
            double target = 0;
            // With own at -1, partner at 1, near 0.5 and a source distance of 2, the target is
            // min(1, 0.5) = 0.5. If the partner stood at -0.8, the limit of -1.3 would lie behind
            // the pet, and the max keeps it at -1.
            if (is(to, "source")) {
                // Toward the partner, stopping short of it by "near", never backwards.
                target = toward > 0 ? std::max(own, std::min(own + file.moves.source, partner - file.near))
                                    : std::min(own, std::max(own - file.moves.source, partner + file.near));
            } else {
                target = own - toward * file.moves.away;
            }
            target = clamp(target, -file.reach, file.reach);
            // A move that goes nowhere leaves the facing as the last step set it.
            if (target != own) facing[r] = target > own ? 1 : -1;
            entry.x = Entry::Path{own, target};
            // Travel covers the distance really walked, while the entry's seconds keep the planned
            // length: at speed 0.5, a planned distance of 2 cut to 1.5 walks for 3 of its 4
            // seconds, then stands.
            entry.travel = std::fabs(target - own) / speedOfMove;
            entry.facing = facing[r];
        }
    }
}

double endOf(const std::vector<Entry>& entries) {
    double latest = 0;
    for (const Entry& entry : entries) {
        const double end = entry.at + entry.seconds;
        // Returned at once, since std::max(latest, NaN) would answer latest and hide it.
        if (std::isnan(end)) return nan;
        latest = std::max(latest, end);
    }
    return latest;
}

} // namespace

double speed(const std::string* pace) {
    const std::optional<Pace> known = pace ? paceNamed(*pace) : std::nullopt;
    return known ? sceneSpeed(*known) : nan;
}

std::optional<Timeline> timeline(const File& file, std::string_view name, std::uint32_t seed,
                                 std::optional<Pace> pace) {
    auto found = file.scenes.find(name);
    // Refusing an empty variant list also keeps n - 1 below from wrapping round.
    if (found == file.scenes.end() || found->second.variants.empty()) return std::nullopt;
    const File::Scene& scene = found->second;

    Seeded draws(seed);
    const std::size_t n = scene.variants.size();
    // With three variants a draw of 0.7 gives floor(2.1) = 2; the min holds the index in range
    // should the product reach n.
    const auto index = std::min(static_cast<std::size_t>(std::floor(draws.next() * static_cast<double>(n))), n - 1);
    const File::Variant& variant = scene.variants[index];

    Timeline out;
    out.name = std::string(name);
    out.props = scene.props;
    for (Role role : roles) {
        double running = 0;
        for (const Step& step : variant[role]) {
            const double planned = length(step, file, pace);
            // A wait draws even when the jitter is 0, so the draws after it never depend on the jitter.
            const double extra = is(step.action(), "wait") ? draws.next() * scene.jitter : 0;
            // The entry's seconds include the extra, but the step keeps the file's own: a wait of
            // 2 with jitter 1 and a draw of 0.25 lasts 2.25.
            out[role].push_back(Entry{running, planned + extra, step, std::nullopt, std::nullopt, std::nullopt});
            running = finiteTime(running + planned + extra);
        }
    }
    place(out, file, pace);

    // A length that is no number would leave the scene running for ever: it ends at once instead.
    const double lead = endOf(out.lead);
    const double follow = endOf(out.follow);
    // Both ends are tested because std::max drops a NaN in its second argument.
    const double seconds = std::isnan(lead) || std::isnan(follow) ? nan : std::max(lead, follow);
    out.seconds = std::isfinite(seconds) ? seconds : 0;
    return out;
}

double placeAt(std::span<const Entry> entries, double t, double home) {
    double position = home;
    for (const Entry& entry : entries) {
        if (!entry.x || entry.at > t) continue;
        const double travel = entry.travel.value_or(0);
        // A travel of 0 goes straight to the end point, which also avoids dividing by it.
        if (travel > 0 && t < entry.at + travel)
            position = entry.x->from + (t - entry.at) / travel * (entry.x->to - entry.x->from);
        else
            position = entry.x->to;
    }
    return position;
}

std::vector<Entry> from(std::span<const Entry> entries, double into) {
    if (!(into > 0)) return {entries.begin(), entries.end()};
    std::vector<Entry> out;
    for (const Entry& entry : entries) {
        const double end = entry.at + entry.seconds;
        const std::string* action = entry.step.action();
        Entry kept = entry;
        if (into <= entry.at) {
            kept.at = entry.at - into;
        } else if (is(action, "move") && entry.x) {
            // A move already over is kept too, with 0 seconds, because its end is where the pet
            // now stands. One from 0 to 3 that began at 1 with a travel of 3, joined at 2, becomes
            // 1 to 3 with a travel of 2.
            const double elapsed = into - entry.at;
            const double travel = entry.travel.value_or(0);
            kept.at = 0;
            kept.seconds = std::max(0.0, end - into);
            if (travel <= elapsed) {
                kept.x = Entry::Path{entry.x->to, entry.x->to};
                kept.travel = 0;
            } else {
                kept.x = Entry::Path{entry.x->from + elapsed / travel * (entry.x->to - entry.x->from), entry.x->to};
                kept.travel = travel - elapsed;
            }
        } else if (is(action, "face") || is(action, "rest") || is(action, "move")) {
            kept.at = 0;
            kept.seconds = 0;
        } else if (is(action, "play") || is(action, "pose") || is(action, "wait")) {
            if (end <= into) continue;
            kept.at = 0;
            kept.seconds = end - into;
            // The step's own seconds are rewritten to match the entry: a play of 5 seconds begun
            // at 2 and joined at 4 has 3 left in both.
            kept.step.set("seconds", Value(end - into));
        } else {
            continue;
        }
        out.push_back(std::move(kept));
    }
    return out;
}

Step performable(const Step& step, const std::optional<Value::Object>& slots) {
    const std::string* action = step.action();
    if (!is(action, "play") && !is(action, "rest")) return step;
    const Value* slot = step["slot"];
    // Idle passes even when there is no slot table at all.
    if (slot && is(slot->string(), "idle")) return step;
    if (slots) {
        auto clip = slots->find(jsText(slot));
        // A slot listed with a falsy value counts as one the pet cannot play.
        if (clip != slots->end() && clip->second.truthy()) return step;
    }
    if (is(action, "rest")) return Step("rest", {{"slot", Value("idle")}});
    const Value* seconds = step["seconds"];
    return Step("wait", {{"seconds", seconds && !seconds->isNull() ? *seconds : Value(0)}});
}

} // namespace pelorix::Brain::Scenes
