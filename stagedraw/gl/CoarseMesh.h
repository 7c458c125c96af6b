#pragma once
// A coarser copy of a triangle mesh, for a shape drawn so small that its triangles are about a pixel
// each: a software rasterizer sets up and shades at least a block of pixels for every triangle that
// touches one, so a mesh finer than the pixels costs many times what its picture needs.
//
// The copy is made by moving places (vertices at one point) onto neighbouring places, the cheapest
// first, while every plane of the mesh's triangles about a moved place stays within a tolerance of
// where it went: flat and gently curved stretches lose most of their triangles, the outline and the
// folds keep theirs. Every vertex of the copy is one of the mesh's own, with its own normal, skin,
// texture coordinates and colour; a corner is taken over only by a vertex of the same look whose
// normal and skin are near its own, so nothing changes colour, shades or bends differently. The
// places where colours meet and those on an open edge stay, so borders keep their line and a closed
// surface stays closed; no move turns a triangle over, folds one or joins two sheets, so the two sides
// of a thin part and the pieces a mesh is made of (a limb meshed apart from the body) stay apart.
// The copy's triangles come in an order that reuses the vertices a small vertex cache holds.
#include "draw/GeometrySource.h"

#include <cstdint>
#include <vector>

namespace pelorix::gl {

struct CoarseMesh {
    std::vector<float> positions, normals, texcoords, colours;
    std::vector<std::uint16_t> joints; // four per vertex, where the mesh is skinned
    std::vector<float> weights;
    std::vector<std::uint32_t> indices;

    // The coarser copy whose surface stands within the tolerance (in the mesh's own units) of the
    // mesh's. joints and weights, four per vertex, or null for a mesh without skin.
    static CoarseMesh of(const draw::GeometrySource& source, const std::vector<std::uint16_t>* joints,
                         const std::vector<float>* weights, float tolerance);
    // How far the renderer lets a copy's surface stand from the mesh's, in the mesh's typical edges.
    static constexpr float toleranceEdges = 0.4f;

    // The median length of the mesh's edges: the size of its triangles. 0 for a mesh without any.
    static float typicalEdge(const draw::GeometrySource& source);
};

} // namespace pelorix::gl
