/*
 * Takes a loaded model apart and hangs its "body" and "front" parts in holders on either side of
 * the pet's depth, then moves the named parts each frame. The record's map of names points
 * straight into the node trees, so both the parts shown and the rest of the model's scene must
 * live as long as the record does. Materials are copied for the record and listed in it, together
 * with those of the sign and the television's screen. Posing asks Furniture::parts for the changes
 * of the kind and applies them by name.
 */
#include "draw/ColorSpace.h"
#include "draw/NativeScene.h"
#include "gl/PngCodec.h"
#include "native/propkinds/PropParts.h"
#include "props/Furniture.h"
#include "props/SignPicture.h"

#include <cmath>

namespace pelorix::propkinds {

namespace {

std::shared_ptr<const draw::Image> furnitureSignImage(bool bath) {
    auto image = std::make_shared<draw::Image>();
    image->width = SignPicture::width;
    image->height = SignPicture::height;
    image->pixels = SignPicture::paint(bath);
    return image;
}

} // namespace

// The furniture of the chores and the den (toilet, fridge, bed, bench, television, bath, den, cave,
// hoard): a model of the props folder, its body behind the pet and its front before it, whose named
// parts move with the chore's numbers.
class FurnitureProp final : public PropKind {
  public:
    Source source() const override { return Source::model; }

    std::unique_ptr<BuiltProp> make(const std::string& kind, const std::string& path, const GLTFModel& model,
                                    double h) const override {
        auto built = std::make_unique<BuiltProp>(kind, path, h);
        const auto shape = Furniture::shapes().find(kind);
        const double sx = shape == Furniture::shapes().end() ? 0 : shape->second.x;
        NativeScene scene(model, nullptr, nullptr, gl::PngCodec::decode);
        // Nodes of the scene stand at the same indices as those of the model. Unnamed nodes are
        // passed over, and of several with one name the first is kept.
        for (std::size_t i = 0; i < model.nodes().size() && i < scene.nodes.size(); ++i) {
            const std::string& name = model.nodes()[i].name;
            if (!name.empty() && !built->named.contains(name)) built->named[name] = scene.nodes[i];
        }
        auto bodyHolder = std::make_unique<draw::Node>("body.holder");
        bodyHolder->setPosition({float(sx * h), 0, float(-Furniture::depth)});
        auto frontHolder = std::make_unique<draw::Node>("front.holder");
        frontHolder->setPosition({0, 0, float(Furniture::depth)});
        draw::Node* body = built->node->addChild(std::move(bodyHolder));
        draw::Node* front = built->node->addChild(std::move(frontHolder));
        draw::Node* inner = nullptr;
        const Furniture::Board screen = Furniture::screen(h);
        if (kind == "tv") {
            auto set = std::make_unique<draw::Node>("set");
            set->setScale({float(Furniture::set), float(Furniture::set), float(Furniture::set)});
            inner = body->addChild(std::move(set));
            auto anchor = std::make_unique<draw::Node>("pelorix.screen");
            anchor->setPosition({float(screen.x), float(screen.y), float(screen.z)});
            // Registered after the model's own names, so this anchor replaces a model node of the
            // same name.
            built->named["pelorix.screen"] = inner->addChild(std::move(anchor));
        }
        draw::Node* bodyTarget = inner ? inner : body;
        // With no target, the front of these kinds is not taken out below; unless it lies inside
        // the body, it ends up in the unshown tree, where it can still be found by name but is not
        // drawn.
        draw::Node* frontTarget = kind == "toilet" || kind == "bath" || kind == "tv" ? nullptr : front;
        for (const auto& [name, target] : {std::pair{"body", bodyTarget}, std::pair{"front", frontTarget}}) {
            const auto part = built->named.find(name);
            // A part without a parent cannot be handed over by removeFromParent, so it is left
            // where it is.
            if (part == built->named.end() || !target || !part->second->parent()) continue;
            auto taken = part->second->removeFromParent();
            // The wrapper carries the scale to height h, because posing may set the scale and
            // position of the part itself and would otherwise wipe it out.
            auto wrapper = std::make_unique<draw::Node>(std::string(name) + ".wrapper");
            wrapper->setScale({float(h), float(h), float(h)});
            wrapper->addChild(std::move(taken));
            target->addChild(std::move(wrapper));
        }
        // Done once the parts are taken out. The scene is a local, and without this move its
        // remaining nodes would die with it and leave dangling pointers in the map of names.
        built->unshown = std::move(scene.ownedRoot);

        // Nodes that shared a material in the model share one copy here, and each copy is listed
        // once. The geometry is replaced as well, so the model's scene keeps its own materials.
        // This walk comes before the pane and the sign are added; their materials are new already
        // and are listed by hand.
        std::map<const draw::Material*, std::shared_ptr<draw::Material>> copies;
        walk(*built->node, [&](draw::Node& node) {
            if (!node.geometry) return;
            const auto& source = node.geometry->material;
            std::shared_ptr<draw::Material> copy;
            if (source) {
                auto& kept = copies[source.get()];
                if (!kept) {
                    kept = stageMaterial(*source);
                    built->materials.push_back(kept);
                }
                copy = kept;
            }
            node.geometry = std::make_shared<draw::Geometry>(draw::Geometry{node.geometry->source, copy});
        });

        if (kind == "tv") {
            // The screen's picture is drawn by the screen's own owner; here it is a dark pane.
            auto pane = std::make_shared<draw::Material>();
            pane->lighting = draw::Material::Lighting::constant;
            pane->diffuse = draw::linearFromRGB(0x1B1F24);
            pane->blend = draw::Material::Blend::alpha;
            // The screen's glass, dark while the screen is off; the picture's plane stands just before it.
            draw::Node* anchor = built->named["pelorix.screen"];
            built->pane = anchor->addChild(shapeNode(Primitives::plane(screen.w, screen.h), pane));
            built->materials.push_back(pane);
            built->screen = std::make_shared<scene::NativeScreenNode>(screen.w, screen.h, Brain::system);
            built->screen->hang(*anchor)->setPosition({0, 0, 0.5f});
            // Blended, so that the picture fades with the set; the pictures themselves are opaque.
            built->screen->material()->blend = draw::Material::Blend::alpha;
            built->materials.push_back(built->screen->material());
        }
        if (kind == "toilet" || kind == "bath") {
            const Furniture::Board sign = Furniture::sign(h);
            auto material = std::make_shared<draw::Material>();
            material->lighting = draw::Material::Lighting::lambert;
            material->diffuseImage = furnitureSignImage(kind == "bath");
            // The sign is placed midway between h and 1.2 h: at 110 for a height of 100. It hangs
            // from the body holder and not from the wrapper, since its size is already worked out
            // for h and would be scaled twice.
            auto node = shapeNode(Primitives::plane(sign.w, sign.h), material,
                                  {0, float(h + (1.2 * h - h) / 2), float(sign.z)});
            node->name = "sign";
            body->addChild(std::move(node));
            built->materials.push_back(material);
        }
        return built;
    }

    void pose(BuiltProp& b, const Prop& prop, const Surroundings& around) const override {
        const Posing p(b, prop, around);
        const double now = around.now;
        draw::Node& node = p.node;
        const double a = clamped(p.num("fade").value_or(1));
        node.hidden = !(a > 0);
        p.fade(a);
        node.setScale({p.share, p.share, p.share});
        p.place(0);
        node.setOrientation(euler(0, prop.yaw, Furniture::roll(p.num("shake").value_or(0), now)));
        // A name the model lacks is skipped, and a change that is not set leaves that side of the
        // part as the last posing left it.
        for (const auto& [name, change] : Furniture::parts(b.kind, p.numbers, now, b.height)) {
            const auto it = b.named.find(name);
            if (it == b.named.end()) continue;
            draw::Node& part = *it->second;
            if (change.visible) part.hidden = !*change.visible;
            // Replaces the part's whole orientation, including one that came with the model.
            if (change.yaw) part.setOrientation(Quatf::axisAngle({0, 1, 0}, bounded(*change.yaw)));
            if (change.z) {
                const Vec3f at = part.position();
                part.setPosition({at.x, at.y, bounded(*change.z)});
            }
            if (change.scaleX) {
                const Vec3f sc = part.scale();
                part.setScale({bounded(*change.scaleX), sc.y, sc.z});
            }
            // Reads the scale again, so that a new x set just above survives a change of y in the
            // same frame.
            if (change.scaleY) {
                const Vec3f sc = part.scale();
                part.setScale({sc.x, bounded(*change.scaleY), sc.z});
            }
        }
        // Without a canvas the screen keeps its last state. A missing "screen" number counts as
        // off.
        if (b.screen && around.canvas) {
            const auto on = p.num("screen");
            b.screen->update(on && *on > 0, p.num("channel").value_or(0), now, *around.canvas);
        }
        // Comes after the update so that it reads the screen's latest state: glass and picture are
        // never shown together.
        if (b.pane) b.pane->hidden = b.screen && !b.screen->node()->hidden;
    }

    // A quilt laid over a sleeper breathes.
    bool lively(const BuiltProp& b, const Numbers& numbers) const override {
        // A quilt at 0.9 does not count yet, and a missing number reads as 0.
        return b.kind == "bed" && number(numbers, "quilt").value_or(0) >= 1;
    }
};

const PropKind& furnitureProp() {
    static const FurnitureProp kind;
    return kind;
}

} // namespace pelorix::propkinds
