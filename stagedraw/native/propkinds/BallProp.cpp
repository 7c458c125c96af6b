/*
 * Builds the ball and its two strands at a fixed size, then leaves height, place and spin to each
 * posing. Every shape hangs twice in the record's node: under "mask", which writes depth and no
 * colour, and under "colour", which blends and writes no depth. The mask has to draw first, and
 * the rendering orders 2000 and 2001 settle that, whichever holder is added first. The kind itself
 * holds no state, so one shared constant serves all records.
 */
#include "native/propkinds/PropParts.h"
#include "props/Furniture.h"
#include "scene/NativeShapes.h"

#include <numbers>
#include <tuple>

namespace pelorix::propkinds {

// The yarn ball: a flat-coloured ball with two strands about it, drawn over a depth mask of itself so
// that its see-through colour blends once.
class BallProp final : public PropKind {
  public:
    Source source() const override { return Source::code; }

    std::unique_ptr<BuiltProp> make(const std::string& kind, const Prop& prop) const override {
        constexpr double pi = std::numbers::pi;
        auto built = std::make_unique<BuiltProp>(kind, prop.model, prop.height);
        auto mask = std::make_shared<draw::Material>();
        mask->lighting = draw::Material::Lighting::constant;
        mask->writesColor = false;
        mask->writesDepth = true;
        mask->blend = draw::Material::Blend::replace;
        draw::Node* maskHolder = built->node->addChild(std::make_unique<draw::Node>("mask"));
        draw::Node* colourHolder = built->node->addChild(std::make_unique<draw::Node>("colour"));
        // Depth writing is off because the mask has already laid the ball's depth down by the time
        // these materials draw.
        const auto flat = [](std::uint32_t rgb) {
            auto m = std::make_shared<draw::Material>();
            m->lighting = draw::Material::Lighting::constant;
            m->diffuse = NativeShapes::cappedColour(rgb);
            m->transparency = float(Furniture::alphaCap);
            m->blend = draw::Material::Blend::alpha;
            m->writesDepth = false;
            return m;
        };
        // Hangs one shape under both holders with the same turn, so that the mask covers just what
        // the colour draws. Were the two turned differently, the mask's depth would cut into the
        // colour.
        const auto add = [&](const Primitives::Shape& shape, const std::shared_ptr<draw::Material>& material,
                             std::optional<Vec3d> turn) {
            for (const auto& [holder, m, order] :
                 {std::tuple{colourHolder, material, 2001}, std::tuple{maskHolder, mask, 2000}}) {
                auto node = shapeNode(shape, m);
                node->renderingOrder = order;
                if (!turn) {
                    holder->addChild(std::move(node));
                    continue;
                }
                // A turned shape takes two nodes: this quarter turn about x acts on the shape
                // itself, and the wrapper then turns the result. The ball has no turn and hangs
                // straight from its holder.
                node->setOrientation(Quatf::axisAngle({1, 0, 0}, float(pi / 2)));
                auto wrapper = std::make_unique<draw::Node>();
                wrapper->setOrientation(Quatf::axisAngle({1, 0, 0}, float(turn->x)) *
                                        Quatf::axisAngle({0, 1, 0}, float(turn->y)) *
                                        Quatf::axisAngle({0, 0, 1}, float(turn->z)));
                wrapper->addChild(std::move(node));
                holder->addChild(std::move(wrapper));
            }
        };
        add(Primitives::sphere(0.5, 16), flat(Furniture::ballYarn), std::nullopt);
        const auto strand = flat(Furniture::ballStrand);
        const auto ring = Primitives::torus(0.5, 0.04, 24, 6);
        add(ring, strand, Vec3d{pi / 2, 0, 0.4});
        add(ring, strand, Vec3d{0.3, pi / 2, 0});
        return built;
    }

    // Only the ball of yarn is built as a prop.
    bool shows(const Prop& prop) const override { return prop.model == Furniture::yarn; }

    void pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const override {
        const Posing p(b, prop, around);
        p.node.hidden = false;
        p.place(Furniture::ballFront);
        p.node.setOrientation(euler(0, 0, p.num("spin").value_or(0)));
        // The shapes were built without regard to prop.height, so the whole of the height comes in
        // here.
        const float size = bounded(Furniture::ballSize * prop.height);
        p.node.setScale({size, size, size});
    }
};

const PropKind& ballProp() {
    static const BallProp kind;
    return kind;
}

} // namespace pelorix::propkinds
