#pragma once
// The body offsets a frame's named pose asks for: a hop lifts the body, a tremble sways it, a shake
// tilts it, a stretch, a yawn and a landing's bounce squash it, and a yawn and a munch bend the head
// and chest. A value computed afresh each frame from the frame's poses and the pet's height.
#include "core/FrameDescription.h"

namespace pelorix::native {

struct BodyPose {
    double lift = 0, sway = 0, shake = 0, squash = 1, yawn = 0, munchHead = 0, munchChest = 0;
    friend bool operator==(const BodyPose&, const BodyPose&) = default;

    // The offsets of `poses` on a pet `petHeight` points tall, bounded to what a display can show.
    static BodyPose of(const FrameDescription::Poses& poses, double petHeight);
};

} // namespace pelorix::native
