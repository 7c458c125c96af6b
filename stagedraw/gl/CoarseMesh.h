#pragma once
// A coarser copy of a triangle mesh, for a shape drawn so small that its triangles are about a pixel
// each: a software rasterizer sets up and shades at least a block of pixels for every triangle that
// touches one, so a mesh finer than the pixels costs many times what its picture needs.
//
// The vertices are gathered into cubes of a given edge, and each cube's vertices become one: the
// vertex nearest their mean, so that it lies on the surface and keeps its own normal and skin.
// Triangles whose corners fall into fewer than three cubes go. Vertices at one place (a colour
// border written once per colour) always fall together, so borders open no cracks; the pieces the
// mesh is made of (a limb meshed apart from the body) are gathered apart, and so are a cube's
// vertices facing opposite ways (the two sides of an ear), so thin parts keep both their sides.
// What an owner would see changed stays as it is: the places where colours meet and those a few steps
// from there (gathered, a border turns into steps), and every colour region only a few cubes across
// (an eye, a nose, a glint, an ear's inner patch), which gathered would lose its shape; only the
// large smooth stretches of one colour are gathered.
// Each vertex keeps its own texture coordinates and colour. The copy's triangles come in an order
// that reuses the vertices a small vertex cache holds.
#include "draw/GeometrySource.h"

#include <cstdint>
#include <vector>

namespace pelorix::gl {

struct CoarseMesh {
    std::vector<float> positions, normals, texcoords, colours;
    std::vector<std::uint16_t> joints; // four per vertex, where the mesh is skinned
    std::vector<float> weights;
    std::vector<std::uint32_t> indices;

    // The coarser copy with cubes of the given edge (in the mesh's own units). joints and weights,
    // four per vertex, or null for a mesh without skin.
    static CoarseMesh of(const draw::GeometrySource& source, const std::vector<std::uint16_t>* joints,
                         const std::vector<float>* weights, float cube);
    // The median length of the mesh's edges: the size of its triangles. 0 for a mesh without any.
    static float typicalEdge(const draw::GeometrySource& source);
};

} // namespace pelorix::gl
