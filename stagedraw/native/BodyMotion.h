#pragma once
// How the pet's body moves from frame to frame: the clock of the loaded model, the side the pet faces
// and how far the body has turned toward it, where the head looks, how far the pet has fallen asleep,
// what the last frame asked of the body (its named poses and cues), and where its feet stand in the
// window (scene points, y upward). The stage steps it once a frame; a new model starts it over.
#include "core/FrameDescription.h"
#include "native/BodyCues.h"
#include "rig/Procedural.h"

#include <array>
#include <optional>

namespace pelorix::native {

struct BodyMotion {
    // Seconds the loaded model has been stepped.
    double clock = 0;
    // 0 awake, 1 asleep; eases toward the clip player's sleep.
    double sleeping = 0;
    // Radians about the vertical axis; eases toward the facing side.
    double turnAngle = -0.5;
    // -1 faces left, 1 right.
    int facing = -1;
    Procedural::Look look;
    FrameDescription::Poses poses;
    BodyCues cues;
    std::array<float, 2> feetAt{0, 0};
    // The next step jumps to its targets instead of easing toward them.
    bool settling = false;
    // The standing body's lowest point in the squash node, measured once per load: lying bodies sink
    // back to it.
    std::optional<float> sinkBase;

    // A new model's clock, look and sleep start over, and its first step jumps to its pose.
    void restart();
    // Whether this step jumps to its targets; the steps after it ease again.
    bool takeSettle();
    // Eases the sleep share toward `target` over dt seconds (or jumps there).
    void easeSleep(double target, double dt, bool snap);
    // Eases the body's turn toward `target` radians over dt seconds (or jumps there).
    void easeTurn(double target, double dt, bool snap);
    // Points the head's look at `yaw` and `pitch`, wakes it from its quiet.
    void lookAt(double yaw, double pitch);
};

} // namespace pelorix::native
