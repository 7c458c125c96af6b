#pragma once
// The shell's typed form of a message the stage sends, with its payload records. The stage inbox
// builds these from admitted texts; the pet controller and the stage link act on them.
#include "protocol/Kinds.h"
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

// A ball the stage shows beside the pet, which a click may take.
struct StageBall {
    static constexpr double grip = 1.8;
    static constexpr double gripLeast = 12;

    bool on = false;
    double x = 0;
    double y = 0;
    double r = 0;
    double alpha = 0;
    bool take = false;

    // The grip radius around the ball: generous for small balls.
    double reach() const;
    // Whether a click at the point takes the ball: only a shown, takeable, mostly opaque ball.
    bool takes(double px, double py) const;
    // The square around the ball's grip.
    WorldRect frame() const;
    friend bool operator==(const StageBall&, const StageBall&) = default;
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
    struct Hit {
        bool on = false;
        std::string zone;
        std::uint64_t seq = 0;
        friend bool operator==(const Hit&, const Hit&) = default;
    };
    struct Gesture {
        std::string name;
        friend bool operator==(const Gesture&, const Gesture&) = default;
    };
    struct Touch {
        std::string gesture;
        std::string zone;
        friend bool operator==(const Touch&, const Touch&) = default;
    };
    struct Motion {
        std::string name;
        friend bool operator==(const Motion&, const Motion&) = default;
    };
    struct Sound {
        std::string name;
        friend bool operator==(const Sound&, const Sound&) = default;
    };
    struct Voice {
        std::string id;
        std::string sound;
        friend bool operator==(const Voice&, const Voice&) = default;
    };
    struct Keep {
        std::map<std::string, double> numbers;
        friend bool operator==(const Keep&, const Keep&) = default;
    };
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
    struct Activity {
        NeedActivity kind = NeedActivity::toilet;
        ActivityPhase phase = ActivityPhase::started;
        friend bool operator==(const Activity&, const Activity&) = default;
    };
    struct Game {
        SoloGame name = SoloGame::fetch;
        ActivityPhase phase = ActivityPhase::started;
        std::int64_t score = 0;
        friend bool operator==(const Game&, const Game&) = default;
    };
    struct Error {
        std::string where;
        std::string message;
        friend bool operator==(const Error&, const Error&) = default;
    };
    struct Speak {
        PetLine line = PetLine::busy;
        friend bool operator==(const Speak&, const Speak&) = default;
    };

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
