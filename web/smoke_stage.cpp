// The brain's stage runs in the web build: built from a small stage folder embedded in the program,
// it takes "init" and "world", asks for its window and steps frames.
#include "brain/Stage.h"
#include "brain/StageFolder.h"
#include "core/StageView.h"
#include "Smoke.h"
#include "SmokeStageFiles.h"

#include <cmath>

namespace {
using namespace pelorix;
using namespace pelorix::Brain;
using pelorix::smoke::check;

// Each step needs the one before, so a failed setup, stage or decoding is recorded by its check
// and ends the group.
void stage() {
    // A fixed seed makes the stage's random choices the same on every run.
    auto setup = StageFolder::setup(StageFolder::inMemory(smokeStageFiles), "fox", false, seeded(3));
    check("stage-setup", setup.ok());
    if (!setup) return;
    // The wall clock is pinned so that the result does not depend on when the check runs. It has
    // to be set before the setup is moved into make.
    setup->wall = [] { return 1.8e9; };
    auto stage = Stage::make(std::move(*setup));
    check("stage-made", stage != nullptr);
    if (!stage) return;

    // A cursor that arrives before init still gets an answer: no hit, zone none, and the cursor's
    // own number 5 sent back.
    const auto hit = stage->receive(Bridge::ShellMessage::Cursor{1, 2, 5, 0}, 0);
    check("stage-hit-before-init", hit && *hit == Bridge::StageMessage(Bridge::StageMessage::Hit{false, "none", 5}));

    const auto init = Bridge::decode(R"({"t":"init","v":1,"mode":"show","debug":false,"petHeight":140,)"
                                     R"("character":"fox","x":800,"y":900,"facing":-1})");
    const auto world = Bridge::decode(R"({"t":"world","displays":[{"id":1,"x":0,"y":0,"w":1440,"h":900,)"
                                      R"("vx":0,"vy":25,"vw":1440,"vh":815,"scale":2,"clock":"none"}]})");
    check("stage-texts", init && world);
    if (!init || !world) return;
    stage->receive(*init, 0);
    stage->receive(*world, 0);
    const auto messages = stage->takeMessages();
    const auto want = messages.size() == 1 ? Bridge::encode(messages[0]) : std::nullopt;
    // The y asked for is 840, the lower edge of the visible area (25 + 815), and not the 900 that
    // init gave. The comparison is on the encoded text, so the order of the keys counts too.
    check("stage-first-want",
          want && *want == R"({"ax":120,"ay":184,"facing":-1,"h":200,"t":"want","w":240,"x":800,"y":840})");

    // With no earlier frame to measure from, dt is 0. The feet stand at 120, 184, the same point
    // that the window request gave as ax and ay.
    const auto first = stage->frame(0, 1000.0 / 60);
    check("stage-first-frame", first.time == 0 && first.dt == 0 && first.place.height == 140 &&
                                   first.place.feetX == 120 && first.place.feetY == 184 &&
                                   first.place.facing == -1 && first.outfits.empty());
    bool finite = true;
    // The loop runs two seconds of frames. Its last time is 120 / 60.0, exactly 2, so the clock
    // can be compared without a tolerance.
    for (int i = 1; i <= 120; ++i) {
        // One bad frame keeps finite false to the end, so a value that recovers later still fails
        // the check.
        const auto record = stage->frame(i / 60.0, 1000.0 / 60);
        finite = finite && std::isfinite(record.place.feetX) && std::isfinite(record.place.feetY);
    }
    check("stage-steps", finite && stage->view().now() == 2);
}

const bool registered = pelorix::smoke::registerGroup("stage", stage);
} // namespace
