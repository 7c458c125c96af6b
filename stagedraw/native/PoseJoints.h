#pragma once
// Reading one joint of a clip pose or of a built model, as the body's steps do.
#include "model/ClipMixer.h"
#include "model/Math.h"

#include <cstddef>
#include <vector>

namespace pelorix::native {

// Whether the pose holds every part of joint i.
inline bool posable(const ClipMixer::Pose& pose, std::size_t i) {
    return i < pose.rotation.size() && i < pose.translation.size() && i < pose.scale.size();
}

inline Quatd turnOf(const ClipMixer::Pose& pose, std::size_t i) { return Quatd::of(pose.rotation[i]); }

// A joint's matrix as its 16 numbers column by column, the form the rig's procedures and the stage's
// bone queries take.
inline std::vector<double> columnsOf(const Mat4f& m) {
    std::vector<double> out;
    out.reserve(16);
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            out.push_back(double(m.columns[c][r]));
    return out;
}

} // namespace pelorix::native
