/*
 * Keeps the mood as a state that is brought up to date only when it is used. Operations other than
 * restore first call step, which applies the elapsed time in one go, and then read or alter the
 * result. Events feed streaks and counters, while level changes come in separately as deltas. The
 * changed flag tells when a new snapshot is worth taking, and taking one clears it.
 */
#include "life/Mood.h"

#include "protocol/Brain.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

// These three limits are in seconds, like the times passed in.
constexpr double kickStreakLasts = 120;
constexpr double fondStreakLasts = 40;
constexpr double sulkLasts = 600;

// Gives null for an unknown name. step and restore dereference the result unchecked, so a level
// added to rests needs a branch here.
double* levelOf(Mood::State& state, std::string_view name) {
    if (name == "affection") return &state.affection;
    if (name == "annoyance") return &state.annoyance;
    if (name == "energy") return &state.energy;
    return nullptr;
}

// Bounded to 0 … 1; a sum that is not a number stays one.
double unit(double v) {
    if (std::isnan(v)) return v;
    return std::min(1.0, std::max(0.0, v));
}

// Rounds to three decimals: 0.4567 becomes 0.457.
double thousandths(double v) {
    return jsRound(v * 1000) / 1000;
}

} // namespace

std::optional<double> Mood::State::operator[](std::string_view mood) const {
    if (mood == "affection") return affection;
    if (mood == "annoyance") return annoyance;
    if (mood == "energy") return energy;
    return std::nullopt;
}

void Mood::step(double t) {
    double dt = t - at;
    // A time that is earlier or NaN counts as no time passed, and the max below then leaves the
    // clock where it was.
    if (!(dt > 0)) dt = 0;
    at = std::max(at, t);
    if (dt == 0) return;
    for (const Rest& r : rests) {
        double& level = *levelOf(state, r.name);
        // The distance to rest halves every half-life: annoyance 0.8 with rest 0 and 90 seconds is
        // 0.4 after 90 seconds and 0.2 after 180. Splitting the time into several steps gives the
        // same level, apart from rounding.
        level = r.rest + (level - r.rest) * std::exp2(-dt / r.halfLife);
    }
    // A streak survives a gap of exactly the limit. Its end doesn't set changed, because streaks
    // aren't in the snapshot.
    if (state.kickStreak != 0 && t - lastKick > kickStreakLasts) state.kickStreak = 0;
    if (state.fondStreak != 0 && t - lastKind > fondStreakLasts) state.fondStreak = 0;
    if (state.sulking && t - sulkSince > sulkLasts) {
        state.sulking = false;
        state.kickStreak = 0;
        changed = true;
    }
}

Mood::State Mood::read(double t) {
    step(t);
    return state;
}

void Mood::note(std::string_view event, double t) {
    // Stepping first ends stale streaks before the event counts, so a kick 130 seconds after the
    // last one starts a new streak at 1.
    step(t);
    auto count = [&](std::string_view counter) { state.counts[std::string(counter)] += 1; };
    auto rough = [&] {
        state.kickStreak += 1;
        state.fondStreak = 0;
        lastKick = t;
        changed = true;
    };
    // Leaves the kick streak alone: pet, scratch and treat clear it themselves, and a tickle
    // doesn't.
    auto kind = [&] {
        state.fondStreak += 1;
        lastKind = t;
    };
    if (event == "kick") {
        count("kicks");
        rough();
    } else if (event == "slap" || event == "tailPull") {
        rough();
    } else if (event == "pet" || event == "scratch" || event == "treat") {
        state.kickStreak = 0;
        kind();
        // A scratch is counted under pets.
        count(event == "treat" ? "treats" : "pets");
        changed = true;
    } else if (event == "tickle") {
        kind();
    } else if (event == "throw") {
        count("throws");
        changed = true;
    } else if (event == "sleep") {
        count("naps");
        changed = true;
    }
}

void Mood::change(const Delta& delta, double t) {
    step(t);
    // The delta is added to the level as it has relaxed by now, then bounded: 0.9 plus 0.3 gives
    // 1.
    if (delta.affection) state.affection = unit(state.affection + *delta.affection);
    if (delta.annoyance) state.annoyance = unit(state.annoyance + *delta.annoyance);
    if (delta.energy) state.energy = unit(state.energy + *delta.energy);
    changed = true;
}

void Mood::sulk(bool on, double t) {
    step(t);
    state.sulking = on;
    // Sulking again while already sulking restarts the time limit.
    if (on)
        sulkSince = t;
    else
        state.kickStreak = 0;
    changed = true;
}

bool Mood::sulking(double t) {
    step(t);
    return state.sulking;
}

Mood::Snapshot Mood::kept(double t) {
    // Must come before the flag is cleared, as step can set it when a sulk runs out.
    step(t);
    changed = false;
    Snapshot snapshot{{"v", version},
                      {"affection", thousandths(state.affection)},
                      {"annoyance", thousandths(state.annoyance)},
                      {"energy", thousandths(state.energy)},
                      {"sulking", state.sulking ? 1.0 : 0.0}};
    for (std::string_view counter : counters) {
        auto it = state.counts.find(counter);
        snapshot.emplace("count." + std::string(counter), it == state.counts.end() ? 0.0 : it->second);
    }
    return snapshot;
}

bool Mood::restore(const std::optional<Snapshot>& snapshot, double t) {
    if (!snapshot || snapshot->empty()) return false;
    auto v = snapshot->find("v");
    // Checked before anything is written, so that a refused snapshot leaves the mood untouched.
    if (v == snapshot->end() || v->second != version) return false;
    for (const Rest& r : rests) {
        double& level = *levelOf(state, r.name);
        auto it = snapshot->find(r.name);
        // A level that is missing or not finite in the snapshot keeps its present value.
        if (it != snapshot->end() && std::isfinite(it->second)) level = it->second;
        level = std::isnan(level) ? level : std::min(1.0, std::max(0.0, level));
    }
    state.sulking = false;
    for (std::string_view counter : counters) {
        auto it = snapshot->find("count." + std::string(counter));
        double value = 0;
        // Counters become whole and never negative: 3.7 gives 3, while -2 or a missing entry gives
        // 0.
        if (it != snapshot->end() && std::isfinite(it->second)) value = std::max(0.0, std::floor(it->second));
        state.counts[std::string(counter)] = value;
    }
    // Sets the clock directly, without step, so the time the snapshot lay stored doesn't relax its
    // levels.
    at = t;
    sulkSince = -std::numeric_limits<double>::infinity();
    state.kickStreak = 0;
    return true;
}

} // namespace pelorix::Brain
