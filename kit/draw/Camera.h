#pragma once
// The orthographic camera carried by a node: it looks along its node's -z axis with +y up and shows
// orthographicScale units above and below its axis, and as much to the sides as the target's aspect.
#include "model/Math.h"

namespace pelorix::draw {

struct Camera {
    double orthographicScale = 1;
    double zNear = 1;
    double zFar = 100;

    // The projection for a target of the given width over height.
    Mat4f projection(double aspect) const {
        const double h = orthographicScale > 0 ? orthographicScale : 1;
        const double w = h * (aspect > 0 ? aspect : 1);
        const double depth = zFar != zNear ? zFar - zNear : 1;
        Mat4d m;
        m.columns[0] = {1 / w, 0, 0, 0};
        m.columns[1] = {0, 1 / h, 0, 0};
        m.columns[2] = {0, 0, -2 / depth, 0};
        m.columns[3] = {0, 0, -(zFar + zNear) / depth, 1};
        return m.as<float>();
    }
};

} // namespace pelorix::draw
