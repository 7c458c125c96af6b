/*
 * Builds the bug once from its drawn shape and keeps both wing pictures in the record, so that
 * each posing merely swaps which one the first material shows. The beat counts posings and not
 * time, which is why lively answers true even while the numbers stay the same.
 */
#include "native/propkinds/PropParts.h"
#include "scene/NativeShapes.h"

namespace pelorix::propkinds {

// The bug of the bug chase: a flat picture that beats its wings, one picture a frame.
class BugProp final : public PropKind {
  public:
    Source source() const override { return Source::code; }

    std::unique_ptr<BuiltProp> make(const std::string& kind, const Prop& prop) const override {
        auto built = std::make_unique<BuiltProp>(kind, prop.model, prop.height);
        NativeShapes::Bug bug = NativeShapes::bug();
        built->node->addChild(std::move(bug.made.node));
        built->materials = bug.made.materials;
        built->pictures = std::move(bug.pictures);
        return built;
    }

    void pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const override {
        const Posing p(b, prop, around);
        // The beat starts at 0 and flips before it is used, so the first posing shows picture 1,
        // the next picture 0. The test for exactly two pictures keeps that index in range.
        b.beat = b.beat == 0 ? 1 : 0;
        if (b.pictures.size() == 2 && !b.materials.empty())
            b.materials.front()->diffuseImage = b.pictures[std::size_t(b.beat)];
        const double a = clamped(p.num("seen").value_or(1));
        if (!b.materials.empty()) b.materials.front()->transparency = float(a);
        p.node.hidden = !(a > 0);
        p.place(p.num("z").value_or(0));
        p.node.setScale({bounded(prop.height), bounded(prop.height), 1});
    }

    bool lively(const BuiltProp&, const Numbers&) const override { return true; }
};

const PropKind& bugProp() {
    static const BugProp kind;
    return kind;
}

} // namespace pelorix::propkinds
