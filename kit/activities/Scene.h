#pragma once
// An activity scene: a fixed timeline of named phases with their lengths in seconds, cues that fire
// sounds or moments at points of a phase, and per-phase rules for the pet's pose and the prop. The
// lists of phase names only say which phases take part in a rule; their order does not matter.
// Sideways and lifting amounts are fractions of the pet's height (pet heights).
#include "platform/RawEnum.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::Brain::Activity {

using Names = std::vector<std::string>;

struct Phase {
    std::string name;
    double seconds = 0;
    friend bool operator==(const Phase&, const Phase&) = default;
};

enum class CueType { sound, doing };

struct Cue {
    std::string phase;
    // Seconds from the phase's start; below zero, seconds back from its end.
    double at = 0;
    CueType type = CueType::sound;
    std::string name;
    friend bool operator==(const Cue&, const Cue&) = default;
};

struct Door {
    Names opening, open, shutting;
    friend bool operator==(const Door&, const Door&) = default;
};

struct Lift {
    std::string up;
    Names on;
    std::string down;
    double share = 0; // pet heights
    std::optional<bool> hop;
    friend bool operator==(const Lift&, const Lift&) = default;
};

struct Edge {
    Names bend;
    std::optional<Names> on;
    Names straighten;
    friend bool operator==(const Edge&, const Edge&) = default;
};

struct Lie {
    std::string down;
    Names on;
    std::string up;
    std::optional<bool> byItself;
    friend bool operator==(const Lie&, const Lie&) = default;
};

struct Quilt {
    std::string up;
    Names on;
    std::string back;
    friend bool operator==(const Quilt&, const Quilt&) = default;
};

struct PokeAnswer {
    Names phases;
    std::string answer;
    friend bool operator==(const PokeAnswer&, const PokeAnswer&) = default;
};

struct SideStep {
    std::string out;
    Names on;
    std::string back;
    double by = 0; // pet heights
    friend bool operator==(const SideStep&, const SideStep&) = default;
};

struct Turn {
    std::string phase;
    double at = 0;      // seconds after the phase's start
    double seconds = 0; // how long the turn out and back lasts
    double radians = 0;
    friend bool operator==(const Turn&, const Turn&) = default;
};

struct Water {
    std::string pour;
    Names on;
    std::string ebb;
    friend bool operator==(const Water&, const Water&) = default;
};

struct Poke {
    double every = 0; // seconds between two answers
    double shake = 0; // seconds a poke shakes the prop
    friend bool operator==(const Poke&, const Poke&) = default;
};

struct Scene {
    std::vector<Phase> phases;
    std::vector<Cue> cues;
    std::optional<Names> hidden;
    std::optional<Names> back;
    std::optional<Names> walking;
    std::optional<std::map<std::string, std::string>> rest;
    std::optional<Door> door;
    std::optional<Lift> lift;
    std::optional<double> doorway; // the pet's scale in the doorway
    std::optional<Edge> edge;
    std::optional<Lie> lie;
    std::optional<Quilt> quilt;
    std::optional<Names> eyesShut;
    std::optional<std::string> food;
    std::optional<Names> screen;
    std::optional<std::map<std::string, double>> aside; // pet heights
    std::optional<Names> before;
    std::optional<PokeAnswer> poke;
    std::optional<SideStep> step;
    std::optional<std::map<std::string, double>> face; // radians
    std::optional<std::vector<Turn>> turns;
    std::optional<Water> water;
    std::optional<std::map<std::string, std::vector<double>>> wet;

    // The sum of the phases' seconds.
    double total() const;
    friend bool operator==(const Scene&, const Scene&) = default;
};

} // namespace pelorix::Brain::Activity

PELORIX_RAW_NAMES(pelorix::Brain::Activity::CueType, "sound", "do");
