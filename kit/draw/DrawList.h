#pragma once
// What one frame draws, worked out from the graph without the GPU: the camera's view and
// projection, the lights in world space, and every visible geometry with its world transform,
// bone matrices and material, in drawing order.
//
// Drawing order: rendering order first (lower first); within one rendering order the opaque items in
// tree order (depth first, parents before children), then the translucent ones farthest first.
#include "draw/Light.h"
#include "draw/Node.h"

#include <vector>

namespace pelorix::draw {

struct DrawList {
    struct Item {
        const Node* node = nullptr;
        const GeometrySource* source = nullptr;
        const Material* material = nullptr; // never null: a default when the geometry has none
        const Skinner* skinner = nullptr;    // null unless the skinner fits the geometry
        Mat4f world{};                       // the node's world transform
        std::vector<Mat4f> bones{};          // per bone: its world transform times its inverse bind
        int renderingOrder = 0;
        bool translucent = false;
        float depth = 0; // view-space z of the geometry's centre (more negative is farther)
    };
    struct Lamp {
        Light::Kind kind = Light::Kind::directional;
        Vec3f radiance{};  // colour times intensity over 1000
        Vec3f toward{};    // unit world direction the light travels; zero for ambient light
    };

    Mat4f view{};
    Mat4f projection{};
    Vec3f eye{0, 0, 1}; // unit world direction from the scene toward the camera
    std::vector<Item> items;
    std::vector<Lamp> lamps;

    // The frame of the tree under root seen by the camera of cameraNode (which must carry a camera)
    // into a target of the given aspect. Nodes outside root's tree light and show nothing.
    static DrawList collect(const Node& root, const Node& cameraNode, double aspect);
    // The same into a list kept from the frame before: its items and their bone lists are filled
    // again in place, so a frame like the last one allocates nothing.
    static void collect(const Node& root, const Node& cameraNode, double aspect, DrawList& into);

    // The material drawn where a geometry names none.
    static const Material& fallbackMaterial();
};

} // namespace pelorix::draw
