#pragma once
// One scene played against the stage clock: built when an activity or a nap starts, stepped once
// per frame, it answers where the scene stands (phase and progress, prop, door, quilt, water, food,
// screen, shake, the pet's pose) and which sounds and moments fell due since the last step. It can
// hold in a phase until woken, jump from sleeping to waking, shift by a pause and answer pokes.
// A plain value: it reads no clock and draws no random number.
//
// Scene time is seconds from the scene's start; clock times are the stage clock's seconds. A time
// within 1e-9 s of a phase's end belongs to the next phase, and each cue fires once while the clock
// moves forward. `lift`, `step` and `aside` are in pet heights.
#include "activities/RunStep.h"
#include "activities/Scene.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Activity {

struct Flow {
    double head = 0; // how far the water has come, 0 to 1
    double tail = 0; // how far it has run dry, 0 to 1
    friend bool operator==(const Flow&, const Flow&) = default;
};

struct Pet {
    bool shown = true;
    bool back = false;
    double scale = 1;
    bool walking = false;
    double lift = 0; // pet heights
    double lie = 0;
    double edge = 0;
    bool lieSelf = false;
    bool eyesShut = false;
    std::string rest = "idle";
    double step = 0;            // pet heights
    std::optional<double> face; // radians
    double aside = 0;           // pet heights
    double heading = 0;         // -1, 0 or +1
    bool before = false;
    friend bool operator==(const Pet&, const Pet&) = default;
};

struct Frame {
    std::string phase;
    double progress = 0;
    double prop = 0;
    double quilt = 0;
    double door = 0;
    double shake = 0;
    double food = -1;
    bool screen = false;
    std::optional<Flow> water;
    double wet = 0;
    Pet pet;
    bool done = false;
    friend bool operator==(const Frame&, const Frame&) = default;
};

using Stepped = RunStep<Frame>;

class Play {
  public:
    struct Span {
        double from = 0, seconds = 0; // scene seconds
    };
    struct Range {
        double from = 0, to = 0; // pet heights
    };
    struct TimedCue {
        double t = 0; // scene seconds
        CueType type = CueType::sound;
        std::string name;
    };

    // A play of the scene named `kind` (furniture first, then substitute) starting at the clock time
    // `start`, holding in the phase `hold` and beginning with the phase `from` when those are not
    // empty. Absent for an unknown scene or a hold or from phase the scene lacks.
    static std::optional<Play> make(std::string_view kind, double start, std::string_view hold = {},
                                    std::string_view from = {});

    Stepped step(double now);
    void wake(double now);
    bool rouse(double now);
    void delay(double seconds);
    std::string poke(double now);
    bool holding() const { return held_; }

    const Scene& scene() const { return scene_; }
    double total() const { return total_; }
    double start() const { return start_; }
    const std::vector<TimedCue>& cues() const { return cues_; }

  private:
    struct At {
        std::string name;
        double p = 1;
    };

    Play() = default;
    double timeAt(double now) const;
    At phaseAt(double t) const;
    const Span* span(const std::string& name) const;

    Scene scene_;
    double total_ = 0;
    double start_ = 0;
    double lastAnswer_ = -std::numeric_limits<double>::infinity();
    double pokedAt_ = -std::numeric_limits<double>::infinity();
    double stepped_ = -1;
    std::map<std::string, Span> starts_;
    std::map<std::string, Range> asides_;
    std::vector<TimedCue> cues_;
    bool held_ = false;
    double holdAt_ = 0;
    double afterHold_ = 0;
};

} // namespace pelorix::Brain::Activity
