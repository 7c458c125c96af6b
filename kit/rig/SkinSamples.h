#pragma once
// A sparse, fixed set of vertices of a character's skinned mesh (an even spread plus the extreme
// vertex on each side of each axis), posed with the current joints. The native stage stands the body
// on its lowest point and holds a frame when no sample moved by as much as half a device pixel.
#include "model/GLTFModel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pelorix {

class SkinSamples {
  public:
    static constexpr std::size_t target = 256; // samples aimed for by the even spread
    static constexpr double stillPixels = 0.5; // a move below this many device pixels counts as still
    static constexpr double maxPixelRatio = 2; // the largest backing scale counted

    // Absent unless the model has exactly one node with both a mesh and a skin, and that mesh's first
    // primitive has at least one vertex with four joint indices and four weights each.
    static std::optional<SkinSamples> make(const GLTFModel& model);

    std::size_t node() const { return node_; }
    std::size_t skin() const { return skin_; }
    const std::vector<std::size_t>& vertices() const { return vertices_; }
    const std::vector<float>& positions() const { return positions_; }   // x, y, z per sample
    const std::vector<std::uint16_t>& joints() const { return joints_; } // four per sample
    const std::vector<float>& weights() const { return weights_; }       // four per sample

    // The samples posed: each is the weighted sum of its joints' skinning matrices applied to its rest
    // position (the mesh node's own transform is not applied). jointWorld gives a node's current world
    // matrix; model must be the model the samples were made from (otherwise no points).
    std::vector<Vec3f> points(const GLTFModel& model,
                              const std::function<Mat4f(std::size_t)>& jointWorld) const;

    // The largest move in the x-y plane between two sets of posed points; +infinity when there is no
    // previous set (null), when the sets differ in size or are empty, or when a point is not a number.
    static double moved(const std::vector<Vec3f>& points, const std::vector<Vec3f>* previous);
    // The move, in points, that counts as still on a display of the given backing scale.
    static double stillPoints(double scale);

  private:
    SkinSamples() = default;

    std::size_t node_ = 0;
    std::size_t skin_ = 0;
    std::vector<std::size_t> vertices_;
    std::vector<float> positions_;
    std::vector<std::uint16_t> joints_;
    std::vector<float> weights_;
};

} // namespace pelorix
