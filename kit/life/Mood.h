#pragma once
// The pet's short-term mood: three levels that drift back to rest, two streaks of rough and kind
// touches, sulking and five life counters. Every operation takes the time; the mood never reads a
// clock. A rounded snapshot goes to the shell and comes back after a restart.
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::Brain {

struct Mood {
    static constexpr double version = 1;

    struct Rest {
        std::string_view name;
        double rest;
        double halfLife; // seconds
    };
    static constexpr std::array<Rest, 3> rests{{{"affection", 0.4, 1800}, {"annoyance", 0, 90}, {"energy", 0.7, 1200}}};
    static constexpr std::array<std::string_view, 5> counters{"pets", "treats", "kicks", "throws", "naps"};

    struct State {
        double affection = 0.4;
        double annoyance = 0;
        double energy = 0.7;
        bool sulking = false;
        double kickStreak = 0;
        double fondStreak = 0;
        std::map<std::string, double, std::less<>> counts{
            {"pets", 0}, {"treats", 0}, {"kicks", 0}, {"throws", 0}, {"naps", 0}};

        // "affection", "annoyance" or "energy"; absent for any other name.
        std::optional<double> operator[](std::string_view mood) const;
        friend bool operator==(const State&, const State&) = default;
    };

    // An absent component leaves its level alone.
    struct Delta {
        std::optional<double> affection, annoyance, energy;
        friend bool operator==(const Delta&, const Delta&) = default;
    };

    using Snapshot = std::map<std::string, double, std::less<>>;

    double at = 0;
    double lastKick = -std::numeric_limits<double>::infinity();
    double lastKind = -std::numeric_limits<double>::infinity();
    double sulkSince = -std::numeric_limits<double>::infinity();
    State state;
    // Something the snapshot carries may have changed since the last snapshot.
    bool changed = false;

    explicit Mood(double now) : at(now) {}

    // Advances to the time: levels relax towards rest, stale streaks end, a long sulk ends. Time never
    // runs backwards; every operation below but restore does this first.
    void step(double t);

    State read(double t);
    // A gesture name, or "sleep" when the pet falls asleep.
    void note(std::string_view event, double t);
    void change(const Delta& delta, double t);
    void sulk(bool on, double t);
    bool sulking(double t);
    // The rounded snapshot of the keep message; clears `changed`.
    Snapshot kept(double t);
    // Takes a stored snapshot back; false (and nothing changes) for none, an empty one or another
    // version.
    bool restore(const std::optional<Snapshot>& snapshot, double t);

    friend bool operator==(const Mood&, const Mood&) = default;
};

} // namespace pelorix::Brain
