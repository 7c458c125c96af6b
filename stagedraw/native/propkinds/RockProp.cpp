/*
 * Builds the rock once through NativeShapes and poses it afresh from the prop's numbers on each
 * call. The pose writes absolute values into the record's node, its materials and the groups found
 * by name, so repeating it with the same input gives the same picture. A group the record lacks is
 * passed over.
 */
#include "native/propkinds/PropParts.h"
#include "props/Furniture.h"
#include "props/RockLook.h"
#include "scene/NativeShapes.h"

#include <algorithm>

namespace pelorix::propkinds {

// The rock: a boulder with its plants, sunk as it fades, and the mound of earth that grows beside it.
class RockProp final : public PropKind {
  public:
    Source source() const override { return Source::code; }

    std::unique_ptr<BuiltProp> make(const std::string& kind, const Prop& prop) const override {
        auto built = std::make_unique<BuiltProp>(kind, prop.model, prop.height);
        NativeShapes::Made rock = NativeShapes::rock(prop.height);
        built->node->addChild(std::move(rock.node));
        built->materials = rock.materials;
        built->named = rock.named;
        return built;
    }

    void pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const override {
        const Posing p(b, prop, around);
        // "prop" wins over "fade", and with neither the rock is fully shown. NaN counts as 0 and
        // hides it.
        const double a = clamped(p.num("prop").value_or(p.num("fade").value_or(1)));
        p.node.hidden = !(a > 0);
        p.fade(a);
        p.node.setScale({p.share, p.share, p.share});
        p.place(0);
        p.node.setOrientation(euler(0, 0, Furniture::roll(p.num("shake").value_or(0), around.now)));
        // Reckoned from the built height, since the node's scale already brings in the prop's
        // share.
        const float d = bounded(-RockLook::sunk(a, b.height));
        for (const char* group : {"boulder", "plant"})
            if (const auto it = b.named.find(group); it != b.named.end()) {
                // Only y is replaced; adding to it would sink the group further at every pose.
                const Vec3f at = it->second->position();
                it->second->setPosition({at.x, d, at.z});
            }
        double m;
        // A given "mound" overrides the growth worked out from the clip and its progress.
        if (const auto mound = p.num("mound")) m = *mound;
        else m = RockLook::grown(prop.clip.value_or(""), p.num("progress").value_or(0));
        const double grown = m > 0 ? std::min(m, 1.0) : 0;
        if (const auto it = b.named.find("mound"); it != b.named.end()) {
            it->second->hidden = !(grown > 0);
            it->second->setScale(RockLook::mound(grown).as<float>());
        }
    }
};

const PropKind& rockProp() {
    static const RockProp kind;
    return kind;
}

} // namespace pelorix::propkinds
