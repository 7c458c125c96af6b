#pragma once
// The stretch of a climbing clip that the ladder game loops, driven by the height climbed rather than
// by time so that the paws stay on the rungs: from a pose back to (nearly) the same pose, raising the
// hips as far as possible. Measured once per climbing clip when the scene is built, away from the
// frame loop; a pure function of the model and the clip.
#include "model/GLTFModel.h"

#include <cstddef>
#include <optional>

namespace pelorix {

struct ClimbLoop {
    double from = 0; // clip seconds at which the loop starts
    double to = 0;   // clip seconds at which it ends
    double rise = 0; // model heights the hips gain from `from` to `to` (the ladder's pet heights)

    static constexpr double samples = 24; // per second of clip
    static constexpr double least = 1;    // seconds, the shortest loop
    // Clips longer than this hold no loop: the search grows with the square of the length.
    static constexpr double longest = 60; // seconds

    // The loop of a clip of the model for the hips node and the model's height (model units); none
    // without a hips translation in the clip, a parent of the hips, a length, a height, or a stretch
    // of a second that gains at least half the hips' height range.
    static std::optional<ClimbLoop> measure(const GLTFModel& model, const GLTFModel::Clip& clip,
                                            std::size_t hips, double modelHeight);

    // The clip time to show for the loop's phase `travelled` (0 to 1) and the blend into the climb:
    // below a full blend the clip plays from its start up to the loop.
    double time(double travelled, double into) const;

    friend bool operator==(const ClimbLoop&, const ClimbLoop&) = default;

  private:
    // One channel sampled at a time, `width` numbers (4 for rotations, spherically interpolated).
    static Vec4d value(const GLTFModel::Channel& channel, double t, std::size_t width);
};

} // namespace pelorix
