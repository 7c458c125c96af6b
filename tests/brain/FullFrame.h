/*
 * Fills one record by hand: the constructor call takes the time, the place and the main lists, and
 * the assignments after it switch on the optional parts one by one. The same poses serve both the
 * pet and its partner, so a change to them shows up twice in the result. Callers choose just the
 * time; the rest is fixed, which lets a test compare against literal values.
 */
#pragma once
// One frame record with every optional of every nested record present, shared by the frame record's
// tests and its benchmark.
#include "core/FrameDescription.h"

#include <string>
#include <vector>

namespace pelorix::testing {

// A frame with every optional of every nested record present.
inline FrameDescription fullFrame(double time = 12.5) {
    FrameDescription::Place place(120.5, 184, -1, 140, true, 300, 640);
    // 240 by 200 is the window size for one pet of 140 points, and the place's 184 is the feet
    // line that goes with it.
    place.windowW = 240;
    place.windowH = 200;
    place.floor = 170.25;

    FrameDescription::Poses poses;
    poses.chestPitch = 0.1;
    poses.headPitch = -0.2;
    poses.headRoll = 0.05;
    poses.roll = 0.01;
    poses.lift = 3;
    poses.squash = 0.9;
    poses.doze = 0.45;
    poses.yawn = 0.5;
    poses.munchHead = 0.2;
    poses.munchChest = 0.1;
    poses.squashSince = 0.25;
    poses.squashAmount = 0.18;
    poses.pose = "munch";
    poses.poseShare = 0.3;
    poses.poseAmount = 1;
    poses.poseSeconds = 2;
    poses.spin = 0.7;

    std::vector<double> fit(16, 0.0);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix stored flat, so this makes the
    // identity; index 12 then moves it off the identity.
    for (int i = 0; i < 4; ++i)
        fit[static_cast<std::size_t>(i * 5)] = 1;
    fit[12] = 0.125;

    FrameDescription f(
        time, 1.0 / 60, place,
        FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::slot, "wave", {"sit", "home"}, 1.5,
                                      0.25, 0.5, 2),
        FrameDescription::Rest::den("bed"), FrameDescription::Look(0.3, -0.1), poses, 0.4, 0.2,
        std::string("flap"), {"hat", "scarf"},
        {FrameDescription::Wear("hat", "assets/wear/hat.glb", "head", fit)},
        {FrameDescription::Effect("hearts", 10, 20, {{"count", 3}}),
         FrameDescription::Effect("follow", 1, 2)},
        {FrameDescription::Prop("ladder", "assets/props/ladder.glb", 50, 184, 0, 320, "climb", "ladder",
                                FrameDescription::Numbers{{"show", 1}, {"top", 12.5}})});
    f.weather = FrameDescription::Weather("snow", 2, 0.65, 0.4, 1.2, 118, 96);
    f.grow = FrameDescription::Grow(140, 224, 0.5);
    FrameDescription::Smoke smoke;
    smoke.out = true;
    smoke.noseX = 130;
    smoke.noseY = 90;
    smoke.noseZ = 4;
    smoke.snoutX = 1;
    smoke.snoutY = -0.5;
    smoke.snoutZ = 0.25;
    f.smoke = smoke;
    // The text mixes quotes, a line feed, a two-byte and a four-byte UTF-8 character, so a writer
    // has to escape and pass through more than plain ASCII.
    f.bubble =
        FrameDescription::Bubble("Hello \"there\"\n\u00e9\U0001F98A", true, false, 120, 40, 4, 25.2, -1);
    FrameDescription::Place partnerPlace(60, 184, 1, 140, false);
    f.partner = FrameDescription::Partner(
        "owl", false, partnerPlace,
        FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::loop, "dance", {}, 1, 0.2, 0.1, 1),
        FrameDescription::Rest::slot("sit"), FrameDescription::Look(0, 0.2), poses, 0.3, {"bow"}, 1);
    // 137.2 is 0.98 of 140, the same start and end that the level-up ring has for a pet of that
    // height.
    f.levelup = FrameDescription::Grow(137.2, 140, 0.25);
    f.hidden = true;
    f.air = FrameDescription::Air(0.7, 1.2, 0.15, 0.6, 0.25);
    FrameDescription::Flame flame;
    flame.on = true;
    flame.power = 2;
    flame.mouthX = 140;
    flame.mouthY = 80;
    flame.mouthZ = 3;
    flame.snoutX = 1;
    flame.reach = 55;
    f.flame = flame;
    f.parcel = "gift";
    f.held = true;
    f.carried = false;
    f.idleRate = 0.5;
    f.gait = "run";
    return f;
}

} // namespace pelorix::testing
