/*
 * Takes three named parts out of the model and lays them downwards from the node's origin, which
 * posing sets at the ladder's top. The rung is a template that is itself kept out of sight; posing
 * adds nodes that share its geometry as the ladder grows. Laying is repeated when the count of
 * rungs or their step changes, while showing and hiding is settled at each frame. The same record
 * can therefore serve a ladder of changing length.
 */
#include "draw/NativeScene.h"
#include "gl/PngCodec.h"
#include "native/propkinds/PropParts.h"
#include "platform/NumberText.h"
#include "props/Furniture.h"

#include <algorithm>

namespace pelorix::propkinds {

// The ladder to the clock: a top, a foot and as many rungs between as its length takes.
class LadderProp final : public PropKind {
  public:
    Source source() const override { return Source::model; }

    std::unique_ptr<BuiltProp> make(const std::string&, const std::string& path, const GLTFModel& model,
                                    double h) const override {
        auto built = std::make_unique<BuiltProp>("ladder", path, h);
        NativeScene scene(model, nullptr, nullptr, gl::PngCodec::decode);
        std::shared_ptr<draw::Material> shared;
        for (const char* part : {"top", "rung", "foot"}) {
            const auto index = model.node(part);
            // A part is used only if the node found bears exactly this name and its first holder
            // has geometry; otherwise the ladder is built without it.
            if (!index || model.nodes()[*index].name != part) continue;
            const auto holders = scene.holders.find(*index);
            if (holders == scene.holders.end() || holders->second.empty() || !holders->second.front()->geometry)
                continue;
            const draw::Geometry& source = *holders->second.front()->geometry;
            std::shared_ptr<draw::Material> material;
            // The first part that has a material supplies the one copy, which the parts after it
            // use too, whatever material they had.
            if (!shared && source.material) {
                shared = stageMaterial(*source.material);
                shared->blend = draw::Material::Blend::replace;
            }
            material = shared;
            auto node = std::make_unique<draw::Node>(part);
            node->geometry = std::make_shared<draw::Geometry>(draw::Geometry{source.source, material});
            if (std::string_view(part) == "rung") {
                // The template of the rungs, never shown itself.
                built->named[part] = node.get();
                if (!built->unshown) built->unshown = std::make_unique<draw::Node>("unshown");
                built->unshown->addChild(std::move(node));
            } else {
                built->named[part] = built->node->addChild(std::move(node));
            }
        }
        return built;
    }

    void pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const override {
        const Posing p(b, prop, around);
        const double H = p.H;
        draw::Node& node = p.node;
        const double top = p.num("top").value_or(prop.y), rung = p.num("rung").value_or(0.2 * prop.height),
                     share = p.num("show").value_or(1);
        // H minus a window y gives a scene y, so both ends are turned round before the ladder is
        // measured.
        const Furniture::Ladder l = Furniture::ladder(H - top, H - prop.y, rung, share);
        node.hidden = !l.visible;
        node.setPosition({bounded(prop.x), bounded(H - top),
                          bounded(-p.num("behind").value_or(Furniture::ladderBehind * prop.height))});
        // The share shown is left out of the key, because a ladder that is merely being revealed
        // needs no new laying. Without a rung template nothing is laid at all.
        std::string key = NumberText::integerText(l.count) + " " + NumberText::formatNumber(l.step);
        const auto templ = b.named.find("rung");
        if (key != b.laid && templ != b.named.end()) {
            b.laid = key;
            const float t = float(l.step);
            if (const auto it = b.named.find("top"); it != b.named.end()) {
                it->second->setScale({t, t, t});
                it->second->setPosition({0, float(-Furniture::ladderTop * t), 0});
            }
            if (const auto it = b.named.find("foot"); it != b.named.end()) {
                it->second->setScale({t, t, t});
                // With 3 rungs and a step of 10, the rungs stand at 10, 20 and 30 below the top
                // part's own place, and the foot at 30, level with the last rung.
                it->second->setPosition({0, float(-(l.count + Furniture::ladderTop) * t), 0});
            }
            // Rungs are added and never removed. After a ladder of 8 shrinks to 5, the other three
            // stay in the list and are hidden below.
            while (b.rungs.size() < std::size_t(l.count)) {
                auto rungNode = std::make_unique<draw::Node>("rung");
                rungNode->geometry = templ->second->geometry;
                b.rungs.push_back(node.addChild(std::move(rungNode)));
            }
            for (std::size_t i = 0; i < b.rungs.size(); ++i) {
                b.rungs[i]->setScale({t, t, t});
                b.rungs[i]->setPosition({0, float(-(double(i) + Furniture::ladderTop + 1) * t), 0});
            }
        }
        // With a count of 5 and 3 shown, rungs 0 to 2 are visible.
        for (std::size_t i = 0; i < b.rungs.size(); ++i)
            b.rungs[i]->hidden = i >= std::size_t(std::min(l.count, l.shown));
        if (const auto it = b.named.find("foot"); it != b.named.end()) it->second->hidden = !l.foot;
    }
};

const PropKind& ladderProp() {
    static const LadderProp kind;
    return kind;
}

} // namespace pelorix::propkinds
