/*
 * Builds a figure of simple shapes and moves it by stepping a simulation kept in the record, so
 * one shared kind object can serve many props. The nodes nest as record, squash, scale, turn, then
 * the shapes: hop, roll and stretch act outside the scale to the prop's height, and turning acts
 * inside it. make keeps pointers to squash and turn, and pose drives them after each step.
 */
#include "native/propkinds/PropParts.h"

#include <algorithm>
#include <cmath>

namespace pelorix::propkinds {

// The placeholder partner: a capsule body with a head and two eyes, hopping and turning as its own
// small simulation steps.
class StandInProp final : public PropKind {
  public:
    Source source() const override { return Source::code; }

    std::unique_ptr<BuiltProp> make(const std::string& kind, const Prop& prop) const override {
        const double h = prop.height;
        auto built = std::make_unique<BuiltProp>(kind, prop.model, h);
        // Capsule and head share one material, so the record lists just two and a change to the
        // first reaches both shapes.
        const auto bodyMaterial = lit(StandIn::colour), eyeMaterial = lit(StandIn::eyeColour);
        auto turn = std::make_unique<draw::Node>("turn");
        turn->addChild(shapeNode(
            Primitives::capsule(StandIn::body.radius, StandIn::body.length + 2 * StandIn::body.radius, 16, 6),
            bodyMaterial, {0, float(StandIn::body.y), 0}));
        turn->addChild(
            shapeNode(Primitives::sphere(StandIn::head.radius, 20), bodyMaterial, {0, float(StandIn::head.y), 0}));
        for (const double side : {-1.0, 1.0})
            turn->addChild(shapeNode(Primitives::sphere(StandIn::eye.radius, 8), eyeMaterial,
                                     {float(side * StandIn::eye.x), float(StandIn::eye.y), float(StandIn::eye.z)}));
        auto scale = std::make_unique<draw::Node>("scale");
        // The shapes are laid out for a figure of height 1, and this brings them to the built
        // height.
        scale->setScale({float(h), float(h), float(h)});
        // The pointer is kept here because ownership of the node passes to its parent.
        built->turn = scale->addChild(std::move(turn));
        auto squash = std::make_unique<draw::Node>("squash");
        squash->addChild(std::move(scale));
        built->squash = built->node->addChild(std::move(squash));
        built->materials = {bodyMaterial, eyeMaterial};
        return built;
    }

    void pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const override {
        const Posing p(b, prop, around);
        const double now = around.now;
        // The first pose has no earlier time and steps by 0, as does a clock that runs back. From
        // 10.0 to 10.5 the step is 0.5.
        const double dt = b.moved ? std::max(now - *b.moved, 0.0) : 0;
        // Must follow the line above, which still needs the previous time.
        b.moved = now;
        const StandIn::Pose pose = b.standIn.step(StandIn::Doing(p.numbers), now, std::isfinite(dt) ? dt : 0);
        p.node.hidden = false;
        p.place(0);
        const float s = p.share;
        p.node.setScale({s, s, s});
        if (b.squash) {
            // The lift is a share of the built height; the outer node's scale then adapts it to
            // the prop's present height.
            b.squash->setPosition({0, bounded(b.height * pose.lift), 0});
            b.squash->setOrientation(Quatf::axisAngle({0, 0, 1}, bounded(pose.roll)));
            // The limits keep the figure from collapsing to nothing or turning inside out, and a
            // value that is not finite means no stretch.
            const float across = std::isfinite(pose.across) ? float(std::clamp(pose.across, 0.05, 20.0)) : 1.0f;
            const float up = std::isfinite(pose.up) ? float(std::clamp(pose.up, 0.05, 20.0)) : 1.0f;
            b.squash->setScale({across, up, across});
        }
        if (b.turn) b.turn->setOrientation(Quatf::axisAngle({0, 1, 0}, bounded(pose.turn)));
    }

    bool lively(const BuiltProp&, const Numbers&) const override { return true; }
};

const PropKind& standInProp() {
    static const StandInProp kind;
    return kind;
}

} // namespace pelorix::propkinds
