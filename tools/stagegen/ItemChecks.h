#pragma once
// The checks stagemodels makes of the worn items and props of a stage folder: every mesh is a closed
// surface (each edge shared by exactly two triangles, once each way, after the copies a colour border
// makes of a point are taken as one) without sliver triangles, and a worn item, mounted on every pet
// by its fit, has a sane size, touches the pet and is not sunk into it.
#include "model/GLTFModel.h"

#include <array>
#include <string>
#include <vector>

namespace pelorix::stagegen {

// The smallest triangle a mesh may hold, as a share of its median triangle's area.
inline constexpr double sliverArea = 0.005;

// What is wrong with each primitive of a model's meshes, one line each; empty when all are sound.
std::vector<std::string> meshFaults(const GLTFModel& model);

// How a worn item sits on one pet in its idle pose.
struct Seat {
    double size = 0;   // greatest extent, in pet heights
    double gap = 0;    // from the item to the nearest point of the body, in pet heights
    double sunk = 0;   // share of the item's surface deeper inside the body than the tolerance
};

// The body's surface in its idle pose, indexed for nearest-point questions.
class BodySurface {
  public:
    // The posed vertices with their normals; `cell` is about the spacing of the vertices.
    BodySurface(std::vector<Vec3f> points, std::vector<Vec3f> normals, double cell);
    // The signed distance from a point to the nearest body vertex, negative inside (by that vertex's
    // normal).
    double signedDistance(Vec3f p) const;

  private:
    std::vector<Vec3f> points_, normals_;
    double cell_ = 0;
    std::vector<std::vector<std::uint32_t>> buckets_;
    Vec3f origin_{};
    int nx_ = 0, ny_ = 0, nz_ = 0;
};

// Mounted as the wardrobe mounts it: at the bone's rest position plus `at` pet heights, turned and
// scaled by `size` pet heights.
Seat seatOf(const GLTFModel& item, const BodySurface& body, const Mat4f& boneRest, double height,
            const std::array<double, 3>& at, const std::array<double, 3>& turn, double size);

} // namespace pelorix::stagegen
