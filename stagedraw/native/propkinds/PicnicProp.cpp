/*
 * Serves both the blanket and the basket: the kind's name picks the shape at building, and posing
 * gives it its size and place.
 */
#include "native/propkinds/PropParts.h"
#include "scene/NativeShapes.h"

namespace pelorix::propkinds {

// The picnic's blanket and basket, flat shapes scaled to the prop's height.
class PicnicProp final : public PropKind {
  public:
    Source source() const override { return Source::code; }

    std::unique_ptr<BuiltProp> make(const std::string& kind, const Prop& prop) const override {
        auto built = std::make_unique<BuiltProp>(kind, prop.model, prop.height);
        // For a name without a shape the record keeps its bare node, which posing can still place
        // and scale, with nothing to draw.
        if (auto made = NativeShapes::picnic(kind)) {
            built->node->addChild(std::move(made->node));
            built->materials = made->materials;
        }
        return built;
    }

    void pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const override {
        const Posing p(b, prop, around);
        p.node.hidden = false;
        p.place(0);
        // The shapes are flat, so height scales x and y and leaves z at 1.
        p.node.setScale({bounded(prop.height), bounded(prop.height), 1});
    }
};

const PropKind& picnicProp() {
    static const PicnicProp kind;
    return kind;
}

} // namespace pelorix::propkinds
