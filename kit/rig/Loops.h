#pragma once
// Mends clips that are meant to repeat but start twice (their first two keys hold the same pose):
// the repeated key is dropped, every moving channel is re-timed to start at zero and closed so its
// last key equals its first, and position channels lose their linear drift so that the figure ends
// a cycle where it began it. Works in double precision on copies.
#include "model/GLTFModel.h"

#include <optional>
#include <vector>

namespace pelorix::Loops {

struct Track {
    std::vector<double> times;  // key times in seconds
    std::vector<double> values; // key values, one key after the other
    bool position = false;      // a translation channel

    friend bool operator==(const Track&, const Track&) = default;
};

// Tolerance, as a share of a track's usual step, within which two keys are the same pose.
inline constexpr double same = 0.1;

bool startsTwice(const std::vector<Track>& tracks);

// The tracks made into a seamless loop of the given duration (same count and order), or absent when
// they do not start twice. A track that cannot be re-timed without dividing by zero, or whose closing
// would leave its keys out of time order, stays as trimmed.
std::optional<std::vector<Track>> seamlessLoop(const std::vector<Track>& tracks, double duration);

// The clip with mended channels, or unchanged when it does not start twice; name and length stay.
GLTFModel::Clip mended(const GLTFModel::Clip& clip);

} // namespace pelorix::Loops
