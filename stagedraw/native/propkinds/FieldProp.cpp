/*
 * Lays the whole patch when the record is built and afterwards changes just its height, opacity
 * and place. The blades' places come from the numbers "from", "to" and "side" at building; a later
 * change of these does not move the blades of a record already built.
 */
#include "native/propkinds/PropParts.h"
#include "props/HuntLook.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pelorix::propkinds {

// The hunt's grass: a patch of blades in a few greens, flattened as the grass goes.
class FieldProp final : public PropKind {
  public:
    Source source() const override { return Source::code; }

    std::unique_ptr<BuiltProp> make(const std::string& kind, const Prop& prop) const override {
        const double h = prop.height;
        auto built = std::make_unique<BuiltProp>(kind, prop.model, h);
        const Numbers numbers = prop.numbers.value_or(Numbers{});
        const auto blade = Primitives::blade();
        // One material for each green, shared by its blades: posing then fades the patch through
        // these few materials instead of visiting every blade.
        std::map<std::uint32_t, std::shared_ptr<draw::Material>> byGreen;
        for (const std::uint32_t green : HuntLook::greens) {
            auto m = lit(green);
            m->doubleSided = true;
            m->blend = draw::Material::Blend::alpha;
            built->materials.push_back(m);
            byGreen[green] = m;
        }
        const double side = number(numbers, "side").value_or(1);
        for (const HuntLook::Blade& b :
             HuntLook::patch(h, bounded(number(numbers, "from").value_or(0)), bounded(number(numbers, "to").value_or(0)),
                             std::isfinite(side) ? side : 1)) {
            auto node = std::make_unique<draw::Node>();
            if (const auto m = byGreen.find(b.green); m != byGreen.end())
                node->geometry = std::make_shared<draw::Geometry>(draw::Geometry{blade, m->second});
            node->setTransform(b.matrix.as<float>());
            built->node->addChild(std::move(node));
        }
        return built;
    }

    void pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const override {
        const Posing p(b, prop, around);
        const auto grass = p.num("grass");
        const double g = grass ? clamped(*grass) : 1;
        p.node.hidden = !(g > 0);
        p.place(0);
        // Height is already in the blades' matrices, so this is a share and not a size. With grass
        // at 0.5 the blades stand at 0.575 of their height and are 0.75 opaque; they stay fully
        // opaque down to two thirds. Depth is written only by uncut grass, as blades that are
        // fading must not hide what is drawn behind them.
        p.node.setScale({1, float(0.15 + 0.85 * g), 1});
        for (const auto& m : b.materials) {
            m->transparency = float(std::min(1.5 * g, 1.0));
            m->writesDepth = g >= 1;
        }
    }
};

const PropKind& fieldProp() {
    static const FieldProp kind;
    return kind;
}

} // namespace pelorix::propkinds
