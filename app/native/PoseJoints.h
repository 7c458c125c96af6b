#pragma once
// Reading and turning one joint of a clip pose, as the body's pose steps do.
#include "model/ClipMixer.h"
#include "model/Math.h"

#include <cstddef>

namespace pelorix::native {

// Whether the pose holds every part of joint i.
inline bool posable(const ClipMixer::Pose& pose, std::size_t i) {
    return i < pose.rotation.size() && i < pose.translation.size() && i < pose.scale.size();
}

inline Quatd turnOf(const ClipMixer::Pose& pose, std::size_t i) { return Quatd::of(pose.rotation[i]); }

} // namespace pelorix::native
