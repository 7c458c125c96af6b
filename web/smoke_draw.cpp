// The scene graph in the web build: transforms through parents, bounds, and the drawing order.
#include "draw/DrawList.h"
#include "draw/Node.h"

#include "Smoke.h"

#include <cmath>
#include <memory>

namespace {

using pelorix::draw::Node;

// Builds a small scene of triangles and a camera, then checks the order in which it is drawn, a
// child's place in the world and the bounds of the whole tree. The root owns every node, and the
// raw pointers kept here stay valid only while it lives. The wall is turned after the draw list
// has been collected, so the steps share one scene but the order check sees it unturned.
void drawChecks() {
    using namespace pelorix;
    Node root;
    auto cameraNode = std::make_unique<Node>("camera");
    cameraNode->camera = draw::Camera{};
    cameraNode->setPosition({0, 0, 10});
    Node* camera = root.addChild(std::move(cameraNode));
    // One triangle lying flat in z = 0, shared by the four nodes, so each node's depth comes from
    // its position alone.
    const auto source = std::make_shared<const draw::GeometrySource>(
        std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, std::vector<float>{}, std::vector<float>{},
        std::vector<std::uint32_t>{0, 1, 2});
    const auto add = [&](const char* name, float z, bool glass, int order) {
        auto n = std::make_unique<Node>(name);
        n->geometry = std::make_shared<draw::Geometry>();
        n->geometry->source = source;
        n->geometry->material = std::make_shared<draw::Material>();
        n->geometry->material->writesDepth = !glass;
        n->renderingOrder = order;
        n->setPosition({0, 0, z});
        return root.addChild(std::move(n));
    };
    // Added in an order that differs from the expected one, so a list that merely kept insertion
    // order would fail.
    add("near glass", 2, true, 0);
    Node* wall = add("wall", 0, false, 0);
    add("far glass", -2, true, 0);
    add("first", 0, false, -1);
    const auto list = draw::DrawList::collect(root, *camera, 1);
    // The size is tested first, which keeps the indexing in range. The camera has no geometry and
    // yields no item.
    const bool ordered = list.items.size() == 4 && list.items[0].node->name == "first" &&
                         list.items[1].node->name == "wall" && list.items[2].node->name == "far glass" &&
                         list.items[3].node->name == "near glass";
    pelorix::smoke::check("draw order: rendering order, opaque, translucent far to near", ordered);

    // A quarter turn about z carries the child's local (2, 0, 0) to (0, 2, 0) in the world.
    wall->setOrientation(Quatf::axisAngle({0, 0, 1}, float(M_PI) / 2));
    Node* child = wall->addChild(std::make_unique<Node>());
    child->setPosition({2, 0, 0});
    const Vec3f world = child->worldTransform().position();
    pelorix::smoke::check("draw world transform through a turned parent",
                          std::fabs(world.x) < 1e-6f && std::fabs(world.y - 2) < 1e-6f);
    const draw::Box box = root.boundingBox();
    // The camera at z = 10 must not widen the box: the two glass nodes set its ends at 2 and -2.
    pelorix::smoke::check("draw bounds of every node", !box.empty() && box.max.z == 2 && box.min.z == -2);
}

// Nothing else refers to this source file, so it must be linked in directly; from a static library
// a linker would leave it out, and its checks would vanish without a failure.
const bool registered = pelorix::smoke::registerGroup("draw", drawChecks);

} // namespace
