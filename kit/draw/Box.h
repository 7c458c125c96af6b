#pragma once
// An axis-aligned box in one node's space; empty until a point is included.
#include "model/Math.h"

#include <limits>

namespace pelorix::draw {

struct Box {
    Vec3f min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
              std::numeric_limits<float>::infinity()};
    Vec3f max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
              -std::numeric_limits<float>::infinity()};

    bool empty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
    Vec3f center() const { return (min + max) * 0.5f; }

    void include(Vec3f p) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (p[c] < min[c]) min[c] = p[c];
            if (p[c] > max[c]) max[c] = p[c];
        }
    }
    void include(const Box& other) {
        if (other.empty()) return;
        include(other.min);
        include(other.max);
    }
    // The box around this box's eight corners carried by a transform.
    Box transformed(const Mat4f& m) const {
        Box out;
        if (empty()) return out;
        for (int corner = 0; corner < 8; ++corner)
            out.include(m.transformPoint(Vec3f{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                                          corner & 4 ? max.z : min.z}));
        return out;
    }

    friend bool operator==(const Box&, const Box&) = default;
};

} // namespace pelorix::draw
