// The pointer on a drawn pet in the web build: a press and a quick release on the belly is a poke,
// told to the shell; a press pulled away lifts the pet, and a release held still drops it.
#include "brain/Stage.h"
#include "brain/StageFolder.h"
#include "core/StageView.h"
#include "Smoke.h"
#include "SmokeStageFiles.h"

namespace {
using namespace pelorix;
using namespace pelorix::Brain;
using pelorix::smoke::check;
using M = Bridge::ShellMessage;

// Empties the stage's queue and keeps only the gesture names, in the order they were sent. Because
// taking removes the messages, each call reports just what happened since the last one, which is
// why the second check sees no poke.
std::vector<std::string> told(Stage& stage) {
    std::vector<std::string> names;
    for (const auto& m : stage.takeMessages())
        if (const auto* g = m.as<Bridge::StageMessage::Gesture>()) names.push_back(g->name);
    return names;
}

void gestures() {
    auto setup = StageFolder::setup(StageFolder::inMemory(smokeStageFiles), "fox", false, seeded(3));
    check("stage-gestures-setup", setup.ok());
    if (!setup) return;
    setup->wall = [] { return 1.8e9; };
    auto stage = Stage::make(std::move(*setup));
    if (!stage) return;
    stage->receive(M::Init{"show", false, 140, "fox", 800, 900, -1}, 0);
    WorldDisplay display;
    display.id = 1;
    display.frame = {0, 0, 1440, 900};
    display.visible = {0, 25, 1440, 815};
    display.scale = 2;
    stage->receive(M::World{{display}}, 0);
    // With wandering off, the walker's mode below is decided by the pointer and not by a walk of
    // the pet's own.
    stage->receive(M::Wander{false}, 0);
    // Nothing is drawn here, so what the pointer can touch is handed to the stage directly.
    Stage::Sight sight;
    Zones::FlatZone belly;
    belly.id = "belly";
    // Both ends of the zone are the same point, which makes it a circle of radius 25 around 100,
    // 120, where the presses land.
    belly.ax = belly.bx = 100;
    belly.ay = belly.by = 120;
    belly.r = 25;
    sight.zones = {belly};
    // The box holds every pointer position used below, from 100, 120 up to 100, 40.
    sight.pick = [](double x, double y) { return x >= 60 && x <= 170 && y >= 15 && y <= 160; };
    stage->see(sight);
    // Clears what the set-up left in the queue.
    stage->takeMessages();

    // Press and release are 0.1 s apart at one spot, so there is no movement that could make this
    // a drag.
    stage->receive(M::Cursor{100, 120, 1, 10}, 10);
    stage->receive(M::Button{true, 100, 120}, 10);
    stage->receive(M::Cursor{100, 120, 2, 10.1}, 10.1);
    stage->receive(M::Button{false, 100, 120}, 10.1);
    check("stage-gestures-poke", told(*stage) == std::vector<std::string>{"poke"});

    stage->receive(M::Cursor{100, 120, 3, 12}, 12);
    stage->receive(M::Button{true, 100, 120}, 12);
    // A move of 20 upwards within 0.02 s is enough to lift the pet. The mode is read now because
    // the release changes it.
    stage->receive(M::Cursor{100, 100, 4, 12.02}, 12.02);
    const bool lifted = stage->view().walker() && stage->view().walker()->mode() == Placement::Walker::Mode::carry;
    stage->receive(M::Cursor{100, 40, 5, 12.04}, 12.04);
    // The pointer stays at 100, 40 from 12.04 to 12.3, so the release comes from a standstill and
    // ends as a drop.
    stage->receive(M::Cursor{100, 40, 6, 12.3}, 12.3);
    stage->receive(M::Button{false, 100, 40}, 12.3);
    // The walker is dereferenced last, after lifted has shown that the stage has one.
    check("stage-gestures-drag-drop", lifted && told(*stage) == std::vector<std::string>{"drag", "drop"} &&
                                          stage->view().walker()->mode() == Placement::Walker::Mode::fall);
}

const bool registered = pelorix::smoke::registerGroup("stage-gestures", gestures);
} // namespace
