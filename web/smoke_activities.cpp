// The activities in the web build: scene tables, the scene player, the hunt, the ladder game and
// the level-up must give the native answers.
#include "Smoke.h"
#include "activities/Activity.h"
#include "activities/Hunt.h"
#include "activities/LadderClimb.h"
#include "activities/LevelUp.h"
#include "activities/Play.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives the activity rules with fixed times and sizes and compares the results with known
// answers. Times are passed in as plain numbers, so no clock is involved and a whole game runs at
// once. Optional results are checked before use, so a refusal shows up as a failed check and not
// as a crash.
void activities() {
    using namespace pelorix::Brain;
    using pelorix::smoke::check;

    check("activities.toiletTotal", std::abs(Activity::scenes().at("toilet").total() - 12.6) < 1e-9);
    check("activities.fridgeCues", Activity::scenes().at("fridge").cues.size() == 16);
    check("activities.sceneFor", Activity::sceneFor("bed", "quad", {}) == "den");

    auto play = Activity::Play::make("toilet", 100);
    check("activities.playMade", play.has_value());
    if (play) {
        // One jump of 11 seconds must return all five sounds in order, not just the latest.
        const auto s = play->step(111);
        check("activities.playCues",
              s.sounds == std::vector<std::string>{"door", "door", "water", "flush", "door"});
        // 112.6 is the start, 100, plus the scene's 12.6 seconds: the end itself already counts as
        // done.
        check("activities.playBoundary", play->step(112.6).frame.done);
    }
    check("activities.glide", Activity::glide(0.1, 0.2) == 0.03125);
    check("activities.answer",
          Activity::activityAnswer("show", "active", true, true, true, true) == Activity::Answer::after);

    const auto layout = Hunt::layout(800, 140, 63, 35);
    check("activities.huntLayout",
          layout && std::abs(layout->prey - 534) < 1e-9 && std::abs(layout->eat - 649.5) < 1e-9);
    if (layout) {
        Hunt::Timeline hunt(0, *layout, 70, 2.2, 140);
        check("activities.huntTotal", std::abs(hunt.total() - 22) < 1e-9);
        // 30 lies past the 22 second total, so this reads the final state.
        check("activities.huntEnd", hunt.step(30).frame.prey.act == "down");
    }

    Ladder::Climb climb(0, 5.4, 1, std::nullopt, false, Ladder::walk);
    // Caps the loop at 10000 steps, about 500 simulated seconds, so a climb that never finishes
    // fails the check instead of hanging the run.
    int guard = 0;
    bool done = false;
    for (double t = 0; !done && guard < 10000; t += 0.05, ++guard)
        done = climb.step(t).frame.done;
    check("activities.ladderGame", done && climb.attempt() == 3);
    // Leaving height 0 upwards at 1.6, a body is back after 2 × 1.6 / gravity.
    check("activities.ladderFall", std::abs(Ladder::fallSeconds(0, 1.6) - 3.2 / Ladder::gravity) < 1e-12);

    LevelUp up;
    up.start(LevelUp::Phase::glow, 10);
    const auto frame = up.at(10.9);
    // 0.9 seconds into the glow is half of it.
    check("activities.levelUp", frame && std::abs(frame->progress - 0.5) < 1e-12);
}

const bool registered = pelorix::smoke::registerGroup("activities", activities);

} // namespace
