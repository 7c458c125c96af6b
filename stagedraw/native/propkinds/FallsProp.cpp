#include "native/NativeProps.h"
#include "native/propkinds/PropParts.h"

#include <algorithm>

namespace pelorix::propkinds {

// The waterfall: its rock and pool, and the water it draws after the scene, parted by the pet's head
// and hips when the pet stands in it.
class FallsProp final : public PropKind {
  public:
    Source source() const override { return Source::code; }

    std::unique_ptr<BuiltProp> make(const std::string& kind, const Prop& prop) const override {
        const double h = prop.height;
        auto built = std::make_unique<BuiltProp>(kind, prop.model, h);
        // Posing scales the falls to the prop's height: a height past any window builds no larger.
        built->falls = std::make_shared<scene::NativeFalls>(std::min(h, NativeProps::tallestFalls));
        built->falls->hang(*built->node);
        built->materials = built->falls->materials;
        return built;
    }

    void pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const override {
        const Posing p(b, prop, around);
        const double H = p.H;
        const auto shown = p.num("prop") ? p.num("prop") : p.num("fade");
        p.node.hidden = shown && !(*shown > 0);
        p.node.setScale({p.share, p.share, p.share});
        p.place(0);
        if (!b.falls) return;
        // The pet's points in the falls' own frame, in shares of its height.
        std::optional<std::array<double, 2>> head, hips;
        const auto* petPoints = around.petPoints;
        if (const auto points = petPoints && *petPoints ? (*petPoints)() : std::nullopt) {
            const double k = std::max(prop.height, 0.000001);
            const auto local = [&](const std::array<double, 2>& q) {
                return std::array<double, 2>{(q[0] - prop.x) / k, (q[1] - (H - prop.y)) / k};
            };
            head = local(points->head);
            hips = local(points->hips);
        }
        b.falls->update(p.numbers, around.now, head, hips);
    }

    bool lively(const BuiltProp& b, const Numbers&) const override { return b.falls != nullptr; }
};

const PropKind& fallsProp() {
    static const FallsProp kind;
    return kind;
}

} // namespace pelorix::propkinds
