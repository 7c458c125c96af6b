#pragma once
// The stage's record of everyday life: the reactor and its plan, the mood, the part-of-day facts,
// the self-play timer, carrying, the knock's flight and the lying after it, sleep, and the flags that
// keep everyday life out of the way of everything else the pet does, and the gesture recognizer that
// turns the user's pointer into the events everyday life answers.
#include "engine/StageSetup.h"
#include "life/Alone.h"
#include "life/GestureRecognizer.h"
#include "life/GesturesTable.h"
#include "life/Mood.h"
#include "life/Personality.h"
#include "life/Reactor.h"
#include "life/Rhythm.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pelorix::Brain {

struct StageLife {
    struct Time {
        std::optional<std::string> hour, week, season;
        bool bed = false;
    };
    struct Stamp {
        std::string name;
        double at = 0;
    };
    struct Flight {
        double at = 0;
        double seconds = 0;
        int away = 1;
        bool clip = false;
    };
    struct Down {
        double rise = 0;
        double end = 0;
        bool risen = false;
        int away = 1;
        bool clip = false;
    };
    struct Puffs {
        double every = 8;
        double next = -std::numeric_limits<double>::infinity();
    };
    using Point = std::pair<double, double>;

    // Particle kinds whose counts grow with affection.
    static constexpr std::array<std::string_view, 5> joyful{"hearts", "sparkles", "notes", "confetti", "love"};
    // The partner pet's touches that are reported to the shell.
    static constexpr std::array<std::string_view, 7> touches{"pet",  "scratch", "poke", "tickle",
                                                             "kick", "slap",    "treat"};
    enum class Start { mouth, feet, sky, head };
    static Start startOf(std::string_view effect);

    double height = 140;
    // The gestures file's own table: every rescale starts from it, never from a scaled copy.
    Gestures::Table table;
    Gestures::Recognizer gestures;
    Reactions::Catalog catalog;
    Reactions::Reactor reactor;
    Mood mood;
    double hardSpeed = 0;
    std::optional<double> sleptAt;
    bool appeared = false;
    std::optional<double> unseenAt;
    std::optional<Stamp> awayBucket;
    Personality::Alone alone;
    Time time;
    Personality::Rhythm rhythm;
    std::optional<Stamp> party;
    std::optional<double> fun;
    double shellAt = 0;
    double pageAt = 0;
    bool asleep = false;
    bool still = false;
    Puffs puffs;
    double lastKeep = -std::numeric_limits<double>::infinity();
    Point grip{0, 0};
    Point grabbed{0, 0};
    Point shift{0, 0};
    bool sulked = false;
    double side = 0;
    bool moved = false;
    bool moving = false;
    bool running = false;
    std::optional<Flight> flight;
    bool tossed = false;
    double tossLeanNow = 0;
    std::optional<Down> down;
    bool dazed = false;
    bool calling = false;
    Personality::TimeZone timeZone;

    StageLife(const StageSetup& setup, double height, double now);

    void resize(double newHeight);
    // The pet is hidden (true) or shown again (false), carried or not; answers whether a welcome is due.
    bool unseen(bool hidden, bool carried, double wall);

    static double hardSpeedFor(double height);
};

} // namespace pelorix::Brain
