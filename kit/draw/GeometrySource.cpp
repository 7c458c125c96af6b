/*
 * Cleans raw vertex arrays once, at construction: partial vertices and bad triangles are dropped,
 * and optional arrays of the wrong length are emptied, so an index kept here is always below the
 * vertex count.
 */
#include "draw/GeometrySource.h"

namespace pelorix::draw {

GeometrySource::GeometrySource(std::vector<float> positions, std::vector<float> normals,
                               std::vector<float> texcoords, std::vector<std::uint32_t> indices)
    : positions_(std::move(positions)), normals_(std::move(normals)), texcoords_(std::move(texcoords)) {
    // Seven floats are cut to six, two whole vertices. This comes before the count is taken, since
    // the length checks and index tests below rest on it.
    positions_.resize(positions_.size() / 3 * 3);
    const std::size_t n = vertexCount();
    if (normals_.size() != 3 * n) normals_.clear();
    if (texcoords_.size() != 2 * n) texcoords_.clear();
    indices_.reserve(indices.size() / 3 * 3);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        indices_.insert(indices_.end(), {a, b, c});
        for (std::uint32_t v : {a, b, c})
            bounds_.include(Vec3f{positions_[3 * v], positions_[3 * v + 1], positions_[3 * v + 2]});
    }
}

GeometrySource::GeometrySource(std::vector<float> positions, std::vector<float> normals,
                               std::vector<float> texcoords, std::vector<std::uint32_t> indices,
                               std::vector<float> colours)
    : GeometrySource(std::move(positions), std::move(normals), std::move(texcoords), std::move(indices)) {
    // The delegated constructor has already trimmed the positions, so this count is final.
    if (colours.size() == 3 * vertexCount()) colours_ = std::move(colours);
}

} // namespace pelorix::draw
