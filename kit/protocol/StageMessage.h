#pragma once
// The shell's typed form of a message the stage sends, with the payload records only the shell reads
// (the others are shared with the brain). The stage inbox builds these from admitted texts; the pet
// controller and the stage link act on them.
#include "protocol/Kinds.h"
#include "protocol/StagePayloads.h"
#include "protocol/World.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

struct StagePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const StagePoint&, const StagePoint&) = default;
};

// A point the stage can be aimed at: a touch zone with its centre and radius.
struct StageAim {
    std::string id;
    double x = 0;
    double y = 0;
    double r = 0;
    friend bool operator==(const StageAim&, const StageAim&) = default;
};

// The stage has drawn its first frame.
struct StageReady {
    double firstFrameMs = 0;
    StagePoint body;
    StagePoint outside;
    std::vector<StageAim> aims; // in the order received

    // The first aim of that zone.
    std::optional<StageAim> aim(std::string_view id) const;
    friend bool operator==(const StageReady&, const StageReady&) = default;
};

// Diagnostic answers: named checks, numbers and notes.
struct StageReport {
    std::map<std::string, bool> checks;
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> notes;
    friend bool operator==(const StageReport&, const StageReport&) = default;
};

struct StageMessage {
    struct Hello {
        std::int64_t version = 0;
        std::string three;
        friend bool operator==(const Hello&, const Hello&) = default;
    };
    using Hit = StageHit;
    using Gesture = StageGesture;
    using Touch = StageTouch;
    using Motion = StageMotion;
    using Sound = StageSound;
    using Voice = StageVoice;
    using Keep = StageKeep;
    struct Lost {
        std::string reason;
        friend bool operator==(const Lost&, const Lost&) = default;
    };
    struct Report {
        StageReport report;
        friend bool operator==(const Report&, const Report&) = default;
    };
    struct Stats {
        StageReport report;
        friend bool operator==(const Stats&, const Stats&) = default;
    };
    using Activity = StageActivity;
    using Game = StageGame;
    using Error = StageError;
    using Speak = StageSpeak;

    // In the catalogue's order of stage messages, but "error" before "speak".
    using Case = std::variant<Hello, StageReady, Hit, StageWant, StageBall, Gesture, Touch, Motion, Sound,
                              Voice, Keep, Lost, Report, Stats, Activity, Game, Error, Speak>;
    Case value;

    // The message's name in the protocol ("hello", "ready", ...).
    std::string_view kind() const;
    template <class C> const C* as() const { return std::get_if<C>(&value); }
    template <class C> bool is() const { return std::holds_alternative<C>(value); }

    friend bool operator==(const StageMessage&, const StageMessage&) = default;
};

} // namespace pelorix
