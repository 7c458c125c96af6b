/*
 * Turns a list of prop records into nodes under a given root and poses them from the records'
 * numbers. A call to show tames the numbers, drops nodes whose id has gone, builds what is missing
 * and then poses what is ready. Nodes come from three sources: shapes made in code, models cut
 * into named parts, and loaded figures. Models and figures load in the background, so a prop is
 * passed over until its load has ended; the changed callback then tells the owner, and a later
 * show picks the result up. Building happens once for an id, kind and model, while posing runs on
 * each show.
 */
#include "native/NativeProps.h"

#include "draw/ColorSpace.h"
#include "draw/NativeScene.h"
#include "native/StageFolderFiles.h"
#include "platform/NumberText.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/PngCodec.h"
#include "props/Furniture.h"
#include "props/HuntLook.h"
#include "props/Primitives.h"
#include "props/RockLook.h"
#include "props/SignPicture.h"
#include "rig/CharacterSlots.h"
#include "scene/NativeShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace pelorix {

namespace {

namespace fs = std::filesystem;
using platform::formatNumber;
using platform::integerText;
constexpr double pi = std::numbers::pi;

using Numbers = FrameDescription::Numbers;

// A missing key gives nothing, so each caller picks its own default. A stored value that is no
// number is returned as it is, and value_or does not replace it: callers still have to check or
// clamp it.
std::optional<double> number(const Numbers& numbers, const char* key) {
    const auto it = numbers.find(key);
    return it == numbers.end() ? std::nullopt : std::optional(it->second);
}

// 0 unless above 0, at most 1; a value that is no number counts as not above 0.
double clamped(double v) { return v > 0 ? std::min(v, 1.0) : 0; }

// Scene lengths are points of a window: anything past the largest display comes from a fault.
float bounded(double v) {
    // An infinite value or one that is no number becomes 0, while a finite one is cut to the
    // range: 2,000,000 becomes 1,000,000. The result can go straight into a transform.
    constexpr double most = 1e6;
    return std::isfinite(v) ? float(std::clamp(v, -most, most)) : 0.0f;
}

// A record without a kind is known by its id, so a prop with the id "tv" and no kind is built as a
// tv.
std::string kindOf(const FrameDescription::Prop& prop) { return prop.kind ? *prop.kind : prop.id; }

// A prop's numbers as the posing may take them: a huge one (past any display, from a fault) becomes the
// largest length a scene has, before any sum or product of it can overflow; what is no number stays so
// for the posing's own defaults. The height bounds only what is finite: an infinite one is not shown.
constexpr double mostLength = 1e6;
// Unlike bounded, this turns an infinite value into the largest length rather than 0, and keeps a
// value that is no number.
double tame(double v) { return std::isnan(v) ? v : std::clamp(v, -mostLength, mostLength); }

FrameDescription::Prop tamed(const FrameDescription::Prop& prop) {
    FrameDescription::Prop out = prop;
    out.x = tame(prop.x);
    out.y = tame(prop.y);
    out.yaw = tame(prop.yaw);
    if (std::isfinite(prop.height)) out.height = tame(prop.height);
    if (out.numbers)
        for (auto& [key, value] : *out.numbers)
            value = tame(value);
    return out;
}

// The order of the factors matters, since rotations do not commute. An angle that is not finite
// turns by 0.
Quatf euler(double x, double y, double z) {
    return Quatf::axisAngle({0, 1, 0}, bounded(y)) * Quatf::axisAngle({1, 0, 0}, bounded(x)) *
           Quatf::axisAngle({0, 0, 1}, bounded(z));
}

// A share of a prop's height: 1 for a record of no height.
float ratio(double height, double built) {
    // A prop whose height changes is scaled, not built again: built at 60 and now asked for at
    // 120, it gets 2. The upper limit keeps a tiny built height from giving an enormous scale.
    const double s = built > 0 ? height / built : 1;
    return std::isfinite(s) && s > 0 ? float(std::min(s, 1e4)) : 1.0f;
}

void walk(draw::Node& node, const std::function<void(draw::Node&)>& visit) {
    visit(node);
    for (const auto& child : node.children())
        walk(*child, visit);
}

std::shared_ptr<draw::Material> lit(std::uint32_t rgb) {
    auto m = std::make_shared<draw::Material>();
    m->lighting = draw::Material::Lighting::lambert;
    m->diffuse = draw::linearFromRGB(rgb);
    return m;
}

std::unique_ptr<draw::Node> shapeNode(primitives::Shape shape, std::shared_ptr<draw::Material> material,
                                      Vec3f at = {0, 0, 0}) {
    auto node = std::make_unique<draw::Node>();
    node->geometry = std::make_shared<draw::Geometry>(draw::Geometry{std::move(shape), std::move(material)});
    node->setPosition(at);
    return node;
}

// A loaded model's material as props show it: matte, or unlit for the glowing parts.
std::shared_ptr<draw::Material> stageMaterial(const draw::Material& source) {
    // A new material is made because posing writes transparency and pictures into it, and the
    // source belongs to a loaded model that other props may share.
    auto m = std::make_shared<draw::Material>();
    m->name = source.name;
    if (source.name == "glow") {
        m->lighting = draw::Material::Lighting::constant;
        // A glowing part shows its emission if it has a colour or picture there, and otherwise
        // falls back to its diffuse look, so it does not turn black.
        const bool emits = source.emissionImage || source.emission != Vec3f{0, 0, 0};
        m->diffuse = emits ? source.emission : source.diffuse;
        m->diffuseImage = emits ? source.emissionImage : source.diffuseImage;
    } else {
        m->lighting = draw::Material::Lighting::lambert;
        m->diffuse = source.diffuse;
        m->diffuseImage = source.diffuseImage;
    }
    m->doubleSided = source.doubleSided;
    // Alpha blending lets a prop fade through the material's transparency; the ladder changes this
    // back to opaque.
    m->blend = draw::Material::Blend::alpha;
    return m;
}

std::shared_ptr<const draw::Image> signImage(bool bath) {
    auto image = std::make_shared<draw::Image>();
    image->width = SignPicture::width;
    image->height = SignPicture::height;
    image->pixels = SignPicture::paint(bath);
    return image;
}

} // namespace

// The initialisers read members set before them, so kind has to be declared before owned, and
// owned before node. The plain pointer stays good when hang moves the ownership to the root.
NativeProps::Built::Built(std::string kindIn, std::string modelIn, double heightIn)
    : kind(std::move(kindIn)), model(std::move(modelIn)), height(heightIn),
      owned(std::make_unique<draw::Node>("prop." + kind)), node(owned.get()) {}

const std::set<std::string, std::less<>>& NativeProps::characterKinds() {
    static const std::set<std::string, std::less<>> kinds{"friend", "prey"};
    return kinds;
}

// These kinds are made without a model file, except the ladder: it is listed here so that show
// accepts it, but its parts come from a model and show sends it down that path.
const std::set<std::string, std::less<>>& NativeProps::coded() {
    static const std::set<std::string, std::less<>> kinds{"ladder", "ball",  "standin", "field", "rock",
                                                          "bug",    "blanket", "basket", "falls"};
    return kinds;
}

NativeProps::NativeProps(draw::Node& root, native::StageTasks& tasks) : root_(root), tasks_(tasks) {
    // The listener holds this object's address, so the destructor takes it off before anything
    // else goes.
    listening_ = models_->listen([this] {
        if (changed) changed();
    });
}

NativeProps::~NativeProps() {
    models_->forget(listening_);
    for (auto& [id, built] : built_)
        drop(*built);
}

// The height is part of the key, so the same character asked for at another height is another
// figure to load. A record already on show is not affected: it keeps its figure and is scaled.
std::string NativeProps::figureKey(const Prop& prop) {
    return prop.id + "|" + prop.model + "|" + formatNumber(prop.height);
}

void NativeProps::drop(Built& built) {
    // A figure outlives the record that showed it: it takes its nodes back.
    if (built.figure && built.figure->root && built.figure->root->parent())
        built.figure->ownedRoot = built.figure->root->removeFromParent();
    // The returned owner is not kept, so the node and what still hangs under it are destroyed
    // here. The record's pointer is dead from then on, and callers discard the record next.
    if (built.node && built.node->parent()) built.node->removeFromParent();
}

void NativeProps::hang(const std::string& id, std::unique_ptr<Built> built) {
    // From here the root owns the node and the record keeps a plain pointer to it, which holds
    // until drop removes the node.
    built->node = root_.addChild(std::move(built->owned));
    built_[id] = std::move(built);
}

void NativeProps::show(const std::vector<Prop>& props, double windowHeight, double now, const fs::path& root) {
    // The props may be the holder's own last list, when a load calls back: map into a new list.
    std::vector<Prop> mappedProps;
    windowHeight = std::isfinite(windowHeight) ? tame(windowHeight) : 0;
    for (const Prop& prop : props) {
        Prop mapped = tamed(prop);
        // The mapped path is what gets stored, compared and fetched, so two names that map to one
        // path count as the same model.
        mapped.model = Furniture::modelPath(kindOf(prop), prop.model);
        mappedProps.push_back(std::move(mapped));
    }
    asked_ = std::move(mappedProps);
    std::set<std::string> ids;
    for (const Prop& prop : asked_)
        ids.insert(prop.id);
    // Props that left the list go first, which also hands their figures' nodes back before unused
    // figures are erased below.
    for (auto it = built_.begin(); it != built_.end();)
        if (!ids.contains(it->first)) {
            drop(*it->second);
            it = built_.erase(it);
        } else {
            ++it;
        }
    std::set<std::string> keys;
    for (const Prop& prop : asked_)
        if (characterKinds().contains(kindOf(prop))) keys.insert(figureKey(prop));
    // A figure nobody asks for leaves the store. One that is on show lives on through its record's
    // own pointer, even when a changed height has given its prop a new key.
    std::erase_if(figures_, [&keys](const auto& entry) { return !keys.contains(entry.first); });

    // Showing may call back into the holder (a load finishing at once): walk a copy.
    const std::vector<Prop> asked = asked_;
    for (const Prop& prop : asked) {
        const std::string kind = kindOf(prop);
        const bool modelled = Furniture::modelled().contains(kind), isCoded = coded().contains(kind),
                   figure = characterKinds().contains(kind);
        if (!modelled && !isCoded && !figure) continue;
        // Written as a negation so that a height that is no number is refused along with zero and
        // negative ones.
        if (!(prop.height > 0) || !std::isfinite(prop.height)) continue;
        if (kind == "ball" && prop.model != Furniture::yarn) continue;
        // Another kind or model under the same id means building anew. A change of height alone
        // keeps the record, and pose scales it.
        if (const auto it = built_.find(prop.id);
            it != built_.end() && (it->second->kind != kind || it->second->model != prop.model)) {
            drop(*it->second);
            built_.erase(it);
        }
        auto record = built_.find(prop.id);
        if (record == built_.end() && isCoded && kind != "ladder") {
            if (auto made = makeCoded(kind, prop)) hang(prop.id, std::move(made));
        } else if (record == built_.end() && figure) {
            const std::string key = figureKey(prop);
            const auto loaded = figures_.find(key);
            // A figure's nodes hang in one place at a time: ownedRoot is empty while they are in
            // use, and the prop then waits for a later show.
            if (loaded != figures_.end() && loaded->second->ownedRoot) {
                auto made = std::make_unique<Built>(kind, prop.model, prop.height);
                made->figure = loaded->second;
                made->node->addChild(std::move(made->figure->ownedRoot));
                hang(prop.id, std::move(made));
            } else if (loaded == figures_.end()) {
                // A key that is loading or has failed is not tried again, and the model must be a
                // character id before it reaches the file reader. As the height belongs to the
                // key, a failure at one height does not block another.
                if (!figuresLoading_.contains(key) && !figuresFailed_.contains(key) &&
                    native::isCharacterId(prop.model))
                    loadFigure(key, prop.model, prop.height, root);
                continue;
            } else {
                continue;
            }
        }
        // Looked up again because the iterator from before still says "not found" after hang has
        // added the record.
        record = built_.find(prop.id);
        if (record == built_.end() && (modelled || kind == "ladder")) {
            if (const auto model = models_->find(prop.model)) {
                hang(prop.id, kind == "ladder" ? makeLadder(prop.model, *model, prop.height)
                                               : make(kind, prop.model, *model, prop.height));
            } else {
                // Prop models come from frames that other programs write: the cache reads only the
                // stage folder's own model paths.
                models_->fetch(prop.model, root);
                continue;
            }
            record = built_.find(prop.id);
        }
        if (record != built_.end()) pose(*record->second, prop, windowHeight, now);
    }
}

void NativeProps::loadFigure(const std::string& key, const std::string& character, double height,
                             const fs::path& root) {
    // Marked before the load starts, since the load may call back at once and the callback takes
    // the mark off again.
    figuresLoading_.insert(key);
    // The load can outlast this object. The callback checks this token before it touches any
    // member, and does nothing if the object has gone.
    std::weak_ptr<const bool> alive = alive_;
    NativeFigure::load(character, height, root, tasks_, [this, alive, key](std::unique_ptr<NativeFigure> figure) {
        if (!alive.lock()) return;
        figuresLoading_.erase(key);
        // Success and failure both end with the changed callback, so the owner learns that waiting
        // is over either way. The stored figure is hung by a later show, not here.
        if (figure) figures_[key] = std::shared_ptr<NativeFigure>(std::move(figure));
        else figuresFailed_.insert(key);
        if (changed) changed();
    });
}

// Gives the largest world z that the box of the prop with the id "chore" reaches, or 0 if that
// prop is absent, hidden or empty.
double NativeProps::nearest() const {
    const auto chore = built_.find("chore");
    if (chore == built_.end() || chore->second->node->hidden) return 0;
    const draw::Node& node = *chore->second->node;
    const draw::Box box = node.boundingBox();
    if (box.empty()) return 0;
    const Mat4f world = node.worldTransform();
    double most = -std::numeric_limits<double>::infinity();
    // The bits of i pick the corner: 5, binary 101, takes the largest x, the smallest y and the
    // largest z. All eight are tried because a turned prop can have any of them in front.
    for (int i = 0; i < 8; ++i) {
        const Vec3f corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                           (i & 4) ? box.max.z : box.min.z};
        most = std::max(most, double(world.transformPoint(corner).z));
    }
    return std::isfinite(most) ? most : 0;
}

// Answers for the first visible prey in order of id. If that one has no figure or hips, the answer
// is nothing, and later ones are not looked at.
std::optional<Vec3f> NativeProps::preyHips() const {
    for (const auto& [id, built] : built_) {
        if (built->kind != "prey" || built->node->hidden) continue;
        if (!built->figure || !built->figure->hipsNode) return std::nullopt;
        return built->figure->hipsNode->worldTransform().position();
    }
    return std::nullopt;
}

bool NativeProps::animated() const {
    for (const auto& [id, built] : built_) {
        const Built& b = *built;
        if (!b.node || b.node->hidden) continue;
        if (b.falls || b.figure || b.kind == "bug" || b.kind == "standin") return true;
        if (b.screen && b.screen->node() && !b.screen->node()->hidden) return true;
        const std::string& propId = id;
        const auto prop = std::find_if(asked_.begin(), asked_.end(), [&propId](const Prop& p) { return p.id == propId; });
        if (prop == asked_.end() || !prop->numbers) continue;
        // A missing number reads as 0. One that is no number differs from 0, which is why the
        // shake below is also checked for being finite.
        const auto num = [&](const char* key) { return number(*prop->numbers, key).value_or(0); };
        // A shaking prop wobbles, and a quilt laid over a sleeper breathes.
        if (num("shake") != 0 && std::isfinite(num("shake"))) return true;
        if (b.kind == "bed" && num("quilt") >= 1) return true;
    }
    return false;
}

// ---- Builders ----

std::unique_ptr<NativeProps::Built> NativeProps::make(const std::string& kind, const std::string& path,
                                                      const GLTFModel& model, double h) {
    // Cuts a model into a back and a front part at opposite depths, so that something at depth 0
    // can stand between them. Lengths in the file count as shares of the height: the wrappers
    // scale by h, so a length of 1 becomes h.
    auto built = std::make_unique<Built>(kind, path, h);
    const auto shape = Furniture::shapes().find(kind);
    const double sx = shape == Furniture::shapes().end() ? 0 : shape->second.x;
    NativeScene scene(model, nullptr, nullptr, gl::PngCodec::decode);
    // The scene's nodes run parallel to the model's by index. Where a name occurs twice, the first
    // node keeps it.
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
        built->named["pelorix.screen"] = inner->addChild(std::move(anchor));
    }
    draw::Node* bodyTarget = inner ? inner : body;
    // These kinds get no front target, so a part named "front" stays in the leftover scene and is
    // not drawn.
    draw::Node* frontTarget = kind == "toilet" || kind == "bath" || kind == "tv" ? nullptr : front;
    for (const auto& [name, target] : {std::pair{"body", bodyTarget}, std::pair{"front", frontTarget}}) {
        const auto part = built->named.find(name);
        if (part == built->named.end() || !target || !part->second->parent()) continue;
        auto taken = part->second->removeFromParent();
        // The scale sits on a wrapper rather than on the part itself, because posing overwrites
        // the part's own scale and position and would lose it.
        auto wrapper = std::make_unique<draw::Node>(std::string(name) + ".wrapper");
        wrapper->setScale({float(h), float(h), float(h)});
        wrapper->addChild(std::move(taken));
        target->addChild(std::move(wrapper));
    }
    // The rest of the scene is not drawn but has to be kept: the map of names still points into
    // it, and posing may write to those nodes.
    built->unshown = std::move(scene.ownedRoot);

    // One copy is made for each source material, so parts that shared a material still share it
    // and the fade list holds it once.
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
        // The mesh is shared with the cached model; only the geometry object that joins it to a
        // material is new, so the cached model stays as it was.
        node.geometry = std::make_shared<draw::Geometry>(draw::Geometry{node.geometry->source, copy});
    });

    // The screen and the sign are added after the copying pass. Added earlier, their materials
    // would be swapped for copies, and later changes to the originals would not show.
    if (kind == "tv") {
        // The screen's picture is drawn by the screen's own owner; here it is a dark pane.
        auto pane = std::make_shared<draw::Material>();
        pane->lighting = draw::Material::Lighting::constant;
        pane->diffuse = draw::linearFromRGB(0x1B1F24);
        pane->blend = draw::Material::Blend::alpha;
        // The screen's glass, dark while the screen is off; the picture's plane stands just before it.
        draw::Node* anchor = built->named["pelorix.screen"];
        built->pane = anchor->addChild(shapeNode(primitives::plane(screen.w, screen.h), pane));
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
        material->diffuseImage = signImage(kind == "bath");
        // The sign's middle lies halfway between h and 1.2 h: for a height of 100 that is 110.
        auto node = shapeNode(primitives::plane(sign.w, sign.h), material,
                              {0, float(h + (1.2 * h - h) / 2), float(sign.z)});
        node->name = "sign";
        body->addChild(std::move(node));
        built->materials.push_back(material);
    }
    return built;
}

std::unique_ptr<NativeProps::Built> NativeProps::makeLadder(const std::string& path, const GLTFModel& model, double h) {
    auto built = std::make_unique<Built>("ladder", path, h);
    NativeScene scene(model, nullptr, nullptr, gl::PngCodec::decode);
    std::shared_ptr<draw::Material> shared;
    for (const char* part : {"top", "rung", "foot"}) {
        // A part is used only if the node found bears exactly this name and has geometry; a
        // missing part is left out and the ladder is built from the rest.
        const auto index = model.node(part);
        if (!index || model.nodes()[*index].name != part) continue;
        const auto holders = scene.holders.find(*index);
        if (holders == scene.holders.end() || holders->second.empty() || !holders->second.front()->geometry) continue;
        const draw::Geometry& source = *holders->second.front()->geometry;
        std::shared_ptr<draw::Material> material;
        // The first part that has a material supplies it for itself and the parts after it. It is
        // opaque and not entered in the fade list, as a ladder appears rung by rung and does not
        // fade.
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

std::unique_ptr<NativeProps::Built> NativeProps::makeCoded(const std::string& kind, const Prop& prop) {
    const double h = prop.height;
    auto built = std::make_unique<Built>(kind, prop.model, h);
    if (kind == "ball") {
        // The ball is drawn twice because it is see-through. The mask fills in depth without
        // colour, then the colour pass paints what lies nearest, so the back of the ball and
        // overlapping strands do not add up.
        auto mask = std::make_shared<draw::Material>();
        mask->lighting = draw::Material::Lighting::constant;
        mask->writesColor = false;
        mask->writesDepth = true;
        mask->blend = draw::Material::Blend::replace;
        draw::Node* maskHolder = built->node->addChild(std::make_unique<draw::Node>("mask"));
        draw::Node* colourHolder = built->node->addChild(std::make_unique<draw::Node>("colour"));
        const auto flat = [](std::uint32_t rgb) {
            auto m = std::make_shared<draw::Material>();
            m->lighting = draw::Material::Lighting::constant;
            m->diffuse = NativeShapes::cappedColour(rgb);
            m->transparency = float(Furniture::alphaCap);
            m->blend = draw::Material::Blend::alpha;
            m->writesDepth = false;
            return m;
        };
        const auto add = [&](const primitives::Shape& shape, const std::shared_ptr<draw::Material>& material,
                             std::optional<Vec3d> turn) {
            // The rendering order puts each mask, 2000, before each colour, 2001, across the
            // sphere and both rings. Masking one shape at a time would let another show through
            // it.
            for (const auto& [holder, m, order] : {std::tuple{colourHolder, material, 2001}, std::tuple{maskHolder, mask, 2000}}) {
                auto node = shapeNode(shape, m);
                node->renderingOrder = order;
                if (!turn) {
                    holder->addChild(std::move(node));
                    continue;
                }
                // A ring gets a quarter turn from its own node first; the wrapper then adds the
                // turn given by the caller. The sphere passes no turn and needs no wrapper.
                node->setOrientation(Quatf::axisAngle({1, 0, 0}, float(pi / 2)));
                auto wrapper = std::make_unique<draw::Node>();
                wrapper->setOrientation(Quatf::axisAngle({1, 0, 0}, float(turn->x)) *
                                        Quatf::axisAngle({0, 1, 0}, float(turn->y)) *
                                        Quatf::axisAngle({0, 0, 1}, float(turn->z)));
                wrapper->addChild(std::move(node));
                holder->addChild(std::move(wrapper));
            }
        };
        add(primitives::sphere(0.5, 16), flat(Furniture::ballYarn), std::nullopt);
        const auto strand = flat(Furniture::ballStrand);
        const auto ring = primitives::torus(0.5, 0.04, 24, 6);
        add(ring, strand, Vec3d{pi / 2, 0, 0.4});
        add(ring, strand, Vec3d{0.3, pi / 2, 0});
    } else if (kind == "standin") {
        const auto bodyMaterial = lit(StandIn::colour), eyeMaterial = lit(StandIn::eyeColour);
        auto turn = std::make_unique<draw::Node>("turn");
        // The capsule is asked for by its full height, so both round ends are added to the
        // straight part: a length of 0.4 with a radius of 0.1 gives 0.6.
        turn->addChild(shapeNode(primitives::capsule(StandIn::body.radius, StandIn::body.length + 2 * StandIn::body.radius, 16, 6),
                                 bodyMaterial, {0, float(StandIn::body.y), 0}));
        turn->addChild(shapeNode(primitives::sphere(StandIn::head.radius, 20), bodyMaterial, {0, float(StandIn::head.y), 0}));
        for (const double side : {-1.0, 1.0})
            turn->addChild(shapeNode(primitives::sphere(StandIn::eye.radius, 8), eyeMaterial,
                                     {float(side * StandIn::eye.x), float(StandIn::eye.y), float(StandIn::eye.z)}));
        // The nodes nest as squash, scale, turn. Facing changes the innermost one, while the
        // squash lies outside the scale and so is moved in scene lengths rather than in shares of
        // the height.
        auto scale = std::make_unique<draw::Node>("scale");
        scale->setScale({float(h), float(h), float(h)});
        built->turn = scale->addChild(std::move(turn));
        auto squash = std::make_unique<draw::Node>("squash");
        squash->addChild(std::move(scale));
        built->squash = built->node->addChild(std::move(squash));
        built->materials = {bodyMaterial, eyeMaterial};
    } else if (kind == "field") {
        const Numbers numbers = prop.numbers.value_or(Numbers{});
        const auto blade = primitives::blade();
        // Blades of one green share a material, so fading a field touches a few materials instead
        // of one for each blade.
        std::map<std::uint32_t, std::shared_ptr<draw::Material>> byGreen;
        for (const std::uint32_t green : HuntLook::greens) {
            auto m = lit(green);
            m->doubleSided = true;
            m->blend = draw::Material::Blend::alpha;
            built->materials.push_back(m);
            byGreen[green] = m;
        }
        // The range and the side are read when the field is built. Later changes of these numbers
        // do not lay the blades again while the record lasts.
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
    } else if (kind == "bug") {
        NativeShapes::Bug bug = NativeShapes::bug();
        built->node->addChild(std::move(bug.made.node));
        built->materials = bug.made.materials;
        built->pictures = std::move(bug.pictures);
    } else if (kind == "rock") {
        NativeShapes::Made rock = NativeShapes::rock(h);
        built->node->addChild(std::move(rock.node));
        built->materials = rock.materials;
        built->named = rock.named;
    } else if (kind == "blanket" || kind == "basket") {
        // If nothing is made for the kind, the record stays with an empty node, and show does not
        // try again.
        if (auto made = NativeShapes::picnic(kind)) {
            built->node->addChild(std::move(made->node));
            built->materials = made->materials;
        }
    } else if (kind == "falls") {
        // Posing scales the falls to the prop's height: a height past any window builds no larger.
        built->falls = std::make_shared<scene::NativeFalls>(std::min(h, NativeProps::tallestFalls));
        built->falls->hang(*built->node);
        built->materials = built->falls->materials;
    }
    return built;
}

// ---- Posing ----

void NativeProps::pose(Built& b, const Prop& prop, double H, double now) {
    const Numbers numbers = prop.numbers.value_or(Numbers{});
    const auto num = [&numbers](const char* key) { return number(numbers, key); };
    draw::Node& node = *b.node;
    const float s = ratio(prop.height, b.height);
    // Records measure y downwards from the window's top and the scene measures upwards: in a
    // window 800 high, a prop at y 700 stands at 100.
    const auto place = [&](double z) { node.setPosition({bounded(prop.x), bounded(H - prop.y), bounded(z)}); };
    // Despite the field's name, 1 is fully shown and 0 is gone.
    const auto fade = [&b](double a) {
        for (const auto& m : b.materials)
            m->transparency = float(a);
    };
    const std::string& kind = b.kind;

    if (kind == "ladder") {
        const double top = num("top").value_or(prop.y), rung = num("rung").value_or(0.2 * prop.height),
                     share = num("show").value_or(1);
        const Furniture::Ladder l = Furniture::ladder(H - top, H - prop.y, rung, share);
        node.hidden = !l.visible;
        // The ladder hangs from its top: the node stands there, and the parts below get negative
        // heights. Its depth is negated, which puts it behind the props at 0.
        node.setPosition({bounded(prop.x), bounded(H - top), bounded(-num("behind").value_or(Furniture::ladderBehind * prop.height))});
        // The parts are laid again only when the count or the step changes, since a pose that
        // merely shows more rungs needs no new positions.
        std::string key = integerText(l.count) + " " + formatNumber(l.step);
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
                it->second->setPosition({0, float(-(l.count + Furniture::ladderTop) * t), 0});
            }
            // Rungs are added but not taken away; when the ladder gets shorter, the surplus ones
            // are hidden further down.
            while (b.rungs.size() < std::size_t(l.count)) {
                auto rungNode = std::make_unique<draw::Node>("rung");
                rungNode->geometry = templ->second->geometry;
                b.rungs.push_back(node.addChild(std::move(rungNode)));
            }
            for (std::size_t i = 0; i < b.rungs.size(); ++i) {
                b.rungs[i]->setScale({t, t, t});
                // Rung i hangs i + 1 steps below the top offset. With three rungs the last one is
                // 3 steps down, the same place the foot gets from l.count.
                b.rungs[i]->setPosition({0, float(-(double(i) + Furniture::ladderTop + 1) * t), 0});
            }
        }
        for (std::size_t i = 0; i < b.rungs.size(); ++i)
            b.rungs[i]->hidden = i >= std::size_t(std::min(l.count, l.shown));
        if (const auto it = b.named.find("foot"); it != b.named.end()) it->second->hidden = !l.foot;
        return;
    }
    if (kind == "standin") {
        // The first pose has no earlier time and so takes no step; a clock that runs backwards
        // gives 0 as well.
        const double dt = b.moved ? std::max(now - *b.moved, 0.0) : 0;
        b.moved = now;
        const StandIn::Pose p = b.standIn.step(StandIn::Doing(numbers), now, std::isfinite(dt) ? dt : 0);
        node.hidden = false;
        place(0);
        node.setScale({s, s, s});
        if (b.squash) {
            // The lift uses the height at building, because the node's scale brings it up to date:
            // built at 100 and shown at 150, a lift of 0.5 is 50 inside the node and 75 on screen.
            b.squash->setPosition({0, bounded(b.height * p.lift), 0});
            b.squash->setOrientation(Quatf::axisAngle({0, 0, 1}, bounded(p.roll)));
            // The limits keep the body from being flattened to nothing or turned inside out,
            // whatever the pose asks for.
            const float across = std::isfinite(p.across) ? float(std::clamp(p.across, 0.05, 20.0)) : 1.0f;
            const float up = std::isfinite(p.up) ? float(std::clamp(p.up, 0.05, 20.0)) : 1.0f;
            b.squash->setScale({across, up, across});
        }
        if (b.turn) b.turn->setOrientation(Quatf::axisAngle({0, 1, 0}, bounded(p.turn)));
        return;
    }
    if (kind == "friend" || kind == "prey") {
        if (!b.figure) return;
        NativeFigure& f = *b.figure;
        const double dt = b.moved ? std::max(now - *b.moved, 0.0) : 0;
        b.moved = now;
        const double facing = num("facing").value_or(-1);
        // Facing ends up as -1, 0 or 1: 0.4 rounds to 0 and 7 is cut to 1. A missing or non-finite
        // value means -1.
        f.facing = std::isfinite(facing) ? int(std::clamp(std::round(facing), -1.0, 1.0)) : -1;
        float scale = s;
        double shown = clamped(num("shown").value_or(1));
        double z = 0;
        if (kind == "prey") {
            const std::string clip = prop.clip.value_or("");
            // The clip's opening calls run once, when its name changes; repeating them on each
            // pose would start the motion over.
            if (clip != b.act) {
                b.act = clip;
                for (const auto& [call, argument] : HuntLook::begin(clip)) {
                    if (call == "rest") f.player().rest(argument);
                    else if (call == "motion") f.player().motion(argument);
                    else if (call == "hold") f.player().hold(argument == "on");
                    else f.player().perform(argument, 0.2, 0, 1);
                }
            }
            if (const auto speed = num("speed"); clip == "flee" && speed && *speed > 0 && std::isfinite(*speed))
                f.setWalkSpeed(*speed);
            double shrink = 0;
            // Being eaten fades and shrinks together: at 0.25 at most 0.75 is shown and a quarter
            // of the full shrink applies. Past 1 the prey is hidden. A value that is no number
            // fails the test and changes nothing.
            if (const auto eaten = num("eaten"); eaten && *eaten > 0) {
                if (*eaten > 1) {
                    shown = 0;
                    shrink = HuntLook::shrink;
                } else {
                    shown = std::min(shown, 1 - *eaten);
                    shrink = HuntLook::shrink * *eaten;
                }
            }
            scale *= float(1 - shrink);
            const double burn = clamped(num("burn").value_or(0)), glow = clamped(num("glow").value_or(0));
            // The look is applied again only if one of these three, as formatted text, has
            // changed.
            const std::string key = formatNumber(shown) + " " + formatNumber(burn) + " " + formatNumber(glow);
            if (key != b.look) {
                b.look = key;
                f.look(shown, HuntLook::charColour, HuntLook::darken * burn, HuntLook::glow, HuntLook::glowStrength * glow);
            }
            z = -2 * HuntLook::preyBehind * prop.height;
        } else {
            if (partner) f.take(*partner);
            // Motion is switched only when walking starts or stops. A record that no longer
            // mentions walking counts as a stop, but one that never did leaves the motion alone.
            if (const auto walking = num("walking")) {
                const bool w = *walking > 0;
                if (w != b.walking) {
                    b.walking = w;
                    f.player().motion(w ? "walk" : "idle");
                }
            } else if (b.walking) {
                b.walking = false;
                f.player().motion("idle");
            }
            if (prop.clip && !prop.clip->empty()) {
                // The start time is part of the key, so the same clip plays again when clipAt
                // changes, while a repeated record does not restart it. A record without a clip
                // leaves the key as it was.
                const std::string key = *prop.clip + " " + formatNumber(num("clipAt").value_or(0));
                if (key != b.act) {
                    b.act = key;
                    f.player().perform(*prop.clip, 0.2, 0, 1);
                }
            }
            const std::string key = formatNumber(shown);
            if (key != b.look) {
                b.look = key;
                f.look(shown, 0, 0, 0, 0);
            }
        }
        node.hidden = !(shown > 0);
        place(z);
        node.setScale({scale, scale, scale});
        // Runs after the motions and the look are set, and also while the figure is hidden, so its
        // time goes on.
        f.update(dt);
        return;
    }
    if (kind == "rock") {
        // The number "prop" goes before "fade", and without either the rock is fully shown.
        const double a = clamped(num("prop").value_or(num("fade").value_or(1)));
        node.hidden = !(a > 0);
        fade(a);
        node.setScale({s, s, s});
        place(0);
        node.setOrientation(euler(0, 0, Furniture::roll(num("shake").value_or(0), now)));
        // The boulder and the plant sink as the rock fades, while the mound stays at its level.
        // The depth is taken from the built height, as the node's scale is applied on top.
        const float d = bounded(-RockLook::sunk(a, b.height));
        for (const char* group : {"boulder", "plant"})
            if (const auto it = b.named.find(group); it != b.named.end()) {
                const Vec3f at = it->second->position();
                it->second->setPosition({at.x, d, at.z});
            }
        double m;
        // A given mound wins; otherwise its growth follows from the clip and its progress. What is
        // no number counts as no mound.
        if (const auto mound = num("mound")) m = *mound;
        else m = RockLook::grown(prop.clip.value_or(""), num("progress").value_or(0));
        const double grown = m > 0 ? std::min(m, 1.0) : 0;
        if (const auto it = b.named.find("mound"); it != b.named.end()) {
            it->second->hidden = !(grown > 0);
            it->second->setScale(RockLook::mound(grown).as<float>());
        }
        return;
    }
    if (kind == "falls") {
        const auto shown = num("prop") ? num("prop") : num("fade");
        // The falls are visible when neither number is given, and hidden when the one found is not
        // above 0.
        node.hidden = shown && !(*shown > 0);
        node.setScale({s, s, s});
        place(0);
        if (!b.falls) return;
        // The pet's points in the falls' own frame, in shares of its height.
        std::optional<std::array<double, 2>> head, hips;
        if (const auto points = petPoints ? petPoints() : std::nullopt) {
            // The lower limit avoids a division by zero. For falls at x 100 with a height of 200,
            // a point at x 150 becomes 0.25; heights are measured from the prop's own foot, H -
            // prop.y.
            const double k = std::max(prop.height, 0.000001);
            const auto local = [&](const std::array<double, 2>& q) {
                return std::array<double, 2>{(q[0] - prop.x) / k, (q[1] - (H - prop.y)) / k};
            };
            head = local(points->head);
            hips = local(points->hips);
        }
        b.falls->update(numbers, now, head, hips);
        return;
    }
    if (kind == "blanket" || kind == "basket") {
        node.hidden = false;
        place(0);
        node.setScale({bounded(prop.height), bounded(prop.height), 1});
        return;
    }
    if (kind == "bug") {
        // The picture flips with each pose and not by the clock, so the wings beat as fast as show
        // is called.
        b.beat = b.beat == 0 ? 1 : 0;
        if (b.pictures.size() == 2 && !b.materials.empty()) b.materials.front()->diffuseImage = b.pictures[std::size_t(b.beat)];
        const double a = clamped(num("seen").value_or(1));
        if (!b.materials.empty()) b.materials.front()->transparency = float(a);
        node.hidden = !(a > 0);
        place(num("z").value_or(0));
        node.setScale({bounded(prop.height), bounded(prop.height), 1});
        return;
    }
    if (kind == "field") {
        const auto grass = num("grass");
        const double g = grass ? clamped(*grass) : 1;
        node.hidden = !(g > 0);
        place(0);
        // Half-grown grass, g 0.5, stands at 0.575 of its height and is 0.75 opaque; it is fully
        // opaque from two thirds on.
        node.setScale({1, float(0.15 + 0.85 * g), 1});
        for (const auto& m : b.materials) {
            m->transparency = float(std::min(1.5 * g, 1.0));
            // Blades write depth only when fully grown: a see-through blade that wrote it would
            // cut out the blades behind it.
            m->writesDepth = g >= 1;
        }
        return;
    }
    if (kind == "ball") {
        node.hidden = false;
        place(Furniture::ballFront);
        node.setOrientation(euler(0, 0, num("spin").value_or(0)));
        const float size = bounded(Furniture::ballSize * prop.height);
        node.setScale({size, size, size});
        return;
    }

    // The furniture.
    const double a = clamped(num("fade").value_or(1));
    node.hidden = !(a > 0);
    fade(a);
    node.setScale({s, s, s});
    place(0);
    node.setOrientation(euler(0, prop.yaw, Furniture::roll(num("shake").value_or(0), now)));
    // A change sets just the values it carries, so a part keeps what an earlier pose gave it for
    // the others. Names the model does not have are passed over.
    for (const auto& [name, change] : Furniture::parts(kind, numbers, now, b.height)) {
        const auto it = b.named.find(name);
        if (it == b.named.end()) continue;
        draw::Node& part = *it->second;
        if (change.visible) part.hidden = !*change.visible;
        if (change.yaw) part.setOrientation(Quatf::axisAngle({0, 1, 0}, bounded(*change.yaw)));
        if (change.z) {
            const Vec3f at = part.position();
            part.setPosition({at.x, at.y, bounded(*change.z)});
        }
        if (change.scaleX) {
            const Vec3f sc = part.scale();
            part.setScale({bounded(*change.scaleX), sc.y, sc.z});
        }
        if (change.scaleY) {
            const Vec3f sc = part.scale();
            part.setScale({sc.x, bounded(*change.scaleY), sc.z});
        }
    }
    if (b.screen && canvas) {
        // The screen is updated when off as well, so that it learns it has been switched off.
        const auto on = num("screen");
        b.screen->update(on && *on > 0, num("channel").value_or(0), now, *canvas);
    }
    // Comes after the update, which the picture's visibility may depend on: the dark pane shows
    // exactly when the picture does not.
    if (b.pane) b.pane->hidden = b.screen && !b.screen->node()->hidden;
}

void NativeProps::drawWater(gl::GlRenderer& renderer) {
    for (const auto& [id, built] : built_) {
        if (!built->falls) continue;
        bool shown = true;
        // The water is drawn by a call of its own, outside the node tree, so hidden nodes have to
        // be looked for here, from the prop up through its parents.
        for (const draw::Node* n = built->node; n && shown; n = n->parent())
            shown = !n->hidden;
        if (shown) built->falls->drawWater(renderer);
    }
}


} // namespace pelorix
