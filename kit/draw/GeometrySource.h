#pragma once
// The vertex data and triangles of a drawn shape, shared by every geometry that shows it and never
// changed once made. Triangles that name a vertex the positions do not have are dropped here, so a
// renderer can hand the lists to the GPU as they are.
#include "draw/Box.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pelorix::draw {

class GeometrySource {
  public:
    // positions: x, y, z per vertex; normals: the same count or empty; texcoords: u, v per vertex
    // (v down the picture, as glTF stores it) or empty; indices: three per triangle. Normals and
    // texture coordinates of the wrong length are left out.
    GeometrySource(std::vector<float> positions, std::vector<float> normals, std::vector<float> texcoords,
                   std::vector<std::uint32_t> indices);
    // The same with a colour per vertex (linear r, g, b, multiplying the material's diffuse colour),
    // left out when of the wrong length.
    GeometrySource(std::vector<float> positions, std::vector<float> normals, std::vector<float> texcoords,
                   std::vector<std::uint32_t> indices, std::vector<float> colours);

    std::size_t vertexCount() const { return positions_.size() / 3; }
    const std::vector<float>& positions() const { return positions_; }
    const std::vector<float>& normals() const { return normals_; }
    const std::vector<float>& texcoords() const { return texcoords_; }
    const std::vector<float>& colours() const { return colours_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    // The box of the vertices that triangles use, unskinned.
    const Box& bounds() const { return bounds_; }

  private:
    std::vector<float> positions_;
    std::vector<float> normals_;
    std::vector<float> texcoords_;
    std::vector<float> colours_;
    std::vector<std::uint32_t> indices_;
    Box bounds_;
};

} // namespace pelorix::draw
