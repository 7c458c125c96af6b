#pragma once
// How one run of the application runs: its mode, its name, the stage that draws the pet and the
// settings of automated runs. Built from the process's arguments ("-pelorix" and a key, then the
// value); every refused value becomes a problem sentence instead of an error.
#include "platform/RawEnum.h"
#include "protocol/Kinds.h"
#include "protocol/WeatherKind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

struct LaunchOptions {
    // How the application runs, the kind of the cursor feed and, below, the stage that draws the pet:
    // kinds the protocol shares.
    using Mode = RunMode;
    using Feed = FeedKind;
    // The suite of an automated run.
    enum class Suite { gate, full, quick, screens, together, native, parity, brain };
    using Stage = StageKind;
    // Which side of a two-application run this one plays.
    enum class Side { host, guest };
    // The job of an automated run.
    enum class Job {
        states,
        toggle,
        move,
        weather,
        walk,
        size,
        fast,
        together,
        effects,
        show,
        soak,
        roam,
        home
    };

    static constexpr std::array<PetState, 5> measuredStates = {
        PetState::idle, PetState::active, PetState::asleepIdle, PetState::asleepPresent, PetState::hidden};

    Mode mode = Mode::show;
    std::string run = "main";
    Feed feed = Feed::mix;
    bool scene = true;
    // The native stage with the in-process brain: on this desktop a web stage would embed a whole
    // browser engine per pet. "web" and "native" stay choices.
    Stage stage = Stage::brain;
    bool visible = false;
    Suite suite = Suite::gate;
    Job job = Job::states;
    std::vector<PetState> states{measuredStates.begin(), measuredStates.end()};
    bool image = false;
    bool overlay = false;
    std::optional<WeatherKind> weather;
    std::int64_t weatherLevel = 3;
    double petHeight = 224;
    std::optional<std::string> character;
    double window = 60;
    double settle = 10;
    std::optional<std::int64_t> walls;
    std::optional<std::int64_t> port;
    Side side = Side::host;
    std::optional<std::string> code;
    std::vector<std::string> problems;

    LaunchOptions() = default;
    // The defaults, changed by every recognised "-pelorix<Key> <value>" pair of the list.
    explicit LaunchOptions(const std::vector<std::string>& arguments);

    static bool isRunName(std::string_view text);
    static bool isCharacterName(std::string_view text);
    static constexpr std::string_view prefix = "-pelorix";

    friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;

  private:
    void read(std::string_view key, std::string_view value);
};

// Seconds an automated run of the suite may take.
int watchdogSeconds(LaunchOptions::Suite suite);

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::LaunchOptions::Suite, "gate", "full", "quick", "screens", "together", "native",
                  "parity", "brain");
PELORIX_RAW_NAMES(pelorix::LaunchOptions::Side, "host", "guest");
PELORIX_RAW_NAMES(pelorix::LaunchOptions::Job, "states", "toggle", "move", "weather", "walk", "size", "fast",
                  "together", "effects", "show", "soak", "roam", "home");
