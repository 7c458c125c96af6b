/*
 * Keeps the nodes of worn items in step with a wanted list. dress compares the list with the last
 * one, takes off what is gone, hangs items whose models are in the cache and fetches the others.
 * The cache's listener then runs `changed`, and a later dress with the same list hangs what has
 * arrived. size writes an item's transform for both dress and step, so the pop-in and the fit have
 * one source.
 */
#include "native/NativeWear.h"

#include "gl/PngCodec.h"
#include "native/propkinds/PropParts.h"
#include "native/StageFolderFiles.h"
#include "props/WearLook.h"
#include "rig/CharacterSlots.h"

#include <cmath>
#include <functional>

namespace pelorix {

namespace {

// Accepts exactly sixteen finite numbers. The second check is for values such as 1e300, which are
// finite as double but not as float.
std::optional<Mat4f> fitOf(const std::vector<double>& fit) {
    if (fit.size() != 16) return std::nullopt;
    float v[16];
    for (std::size_t i = 0; i < 16; ++i) {
        if (!std::isfinite(fit[i])) return std::nullopt;
        v[i] = float(fit[i]);
        if (!std::isfinite(v[i])) return std::nullopt;
    }
    return Mat4f::fromColumnMajor(v);
}

using propkinds::walk;

} // namespace

NativeWear::NativeWear(native::StageTasks& tasks) : models_(std::make_shared<native::ModelCache>(tasks)) {
    // Goes through shareModels so that the first cache gets a listener too; until then listening_
    // is -1.
    shareModels(models_);
}

// The listener captures this object, and a shared cache can outlive it.
NativeWear::~NativeWear() { models_->forget(listening_); }

void NativeWear::shareModels(std::shared_ptr<native::ModelCache> models) {
    if (!models) return;
    // The listener's number belongs to the old cache, so it is given back there before the pointer
    // changes. `changed` is looked up when the listener runs, so it can be set later.
    models_->forget(listening_);
    models_ = std::move(models);
    listening_ = models_->listen([this] {
        if (changed) changed();
    });
}

std::unique_ptr<draw::Node> NativeWear::make(const GLTFModel& model) {
    NativeScene scene(model, nullptr, nullptr, gl::PngCodec::decode);
    // The root is taken out of the scene, which ends with this function while its nodes live on.
    std::unique_ptr<draw::Node> root = std::move(scene.ownedRoot);
    // Each material once, however many geometries share it.
    std::set<draw::Material*> done;
    walk(*root, [&done](draw::Node& node) {
        if (!node.geometry || !node.geometry->material || !done.insert(node.geometry->material.get()).second) return;
        // A material of its own, so that a model shared by two items is retuned once.
        auto m = std::make_shared<draw::Material>(*node.geometry->material);
        const WearLook::Shine shine = WearLook::shine(m->name);
        m->metalness = float(shine.metalness);
        m->roughness = float(shine.roughness);
        if (shine.opacity < 1) {
            m->transparency = float(shine.opacity);
            m->blend = draw::Material::Blend::alpha;
            // A see-through surface that wrote depth would hide what is drawn behind it later.
            m->writesDepth = false;
        } else {
            if (!m->diffuseImage) m->diffuse = {1, 1, 1};
            m->multiply = {1, 1, 1};
            m->transparency = 1;
            m->emission = {0, 0, 0};
            m->emissionImage.reset();
        }
        // Comes after the opaque branch, which clears the emission. A diffuse value of 0.8 glows
        // with 0.44.
        if (shine.glow) {
            m->emission = m->diffuse * 0.55f;
            m->emissionImage = m->diffuseImage;
        }
        node.geometry = std::make_shared<draw::Geometry>(draw::Geometry{node.geometry->source, m});
    });
    return root;
}

void NativeWear::size(const std::string& item, double now) {
    const auto worn = worn_.find(item);
    if (worn == worn_.end()) return;
    const auto pop = pops_.find(item);
    if (pop == pops_.end()) {
        worn->second.node->setTransform(worn->second.base);
        return;
    }
    const double t = (now - pop->second) / WearLook::popSeconds;
    // Written as a negation so that a time that is not a number also ends the pop, at full size.
    if (!(t < 1)) {
        worn->second.node->setTransform(worn->second.base);
        pops_.erase(pop);
        return;
    }
    const float s = float(WearLook::popScale(t));
    Mat4f m = worn->second.base;
    // Only the three axis columns are scaled. The fourth holds the translation, so the item grows
    // in place on its mount.
    for (std::size_t c = 0; c < 3; ++c)
        m.columns[c] = m.columns[c] * s;
    worn->second.node->setTransform(m);
}

void NativeWear::dress(const std::vector<FrameDescription::Wear>& wear, const Mount& mount,
                       const std::filesystem::path& root, double now) {
    // The same list again costs little: it goes on only if the model of an item not yet worn is
    // now in the cache.
    if (asked_ && *asked_ == wear) {
        if (wear.empty()) return;
        bool arrived = false;
        for (const auto& w : wear)
            if (!worn_.contains(w.item) && models_->find(w.model)) {
                arrived = true;
                break;
            }
        if (!arrived) return;
    }
    std::set<std::string> before;
    if (asked_)
        for (const auto& w : *asked_)
            before.insert(w.item);
    const bool wasAsked = asked_.has_value();
    asked_ = wear;
    std::set<std::string> current;
    for (const auto& w : wear)
        current.insert(w.item);
    for (auto it = worn_.begin(); it != worn_.end();)
        if (!current.contains(it->first)) {
            it->second.node->removeFromParent();
            it = worn_.erase(it);
        } else {
            ++it;
        }
    std::erase_if(pops_, [&current](const auto& pop) { return !current.contains(pop.first); });
    // The first dressing pops nothing. Later, going from a hat to a hat and a scarf pops only the
    // scarf, timed from this request even if its model is still loading.
    if (wasAsked)
        for (const std::string& item : current)
            if (!before.contains(item)) pops_[item] = now;

    for (const auto& w : wear) {
        const auto base = fitOf(w.fit);
        if (!base) continue;
        draw::Node* at = mount ? mount(w.mount) : nullptr;
        if (!at) continue;
        const auto worn = worn_.find(w.item);
        // Same model on the same node: only the fit is renewed. A changed path or mount takes the
        // item off and builds it again.
        if (worn != worn_.end() && worn->second.path == w.model && worn->second.node->parent() == at) {
            worn->second.base = *base;
            size(w.item, now);
            continue;
        }
        if (worn != worn_.end()) {
            worn->second.node->removeFromParent();
            worn_.erase(worn);
        }
        if (const auto model = models_->find(w.model)) {
            auto node = make(*model);
            node->name = "wear_" + w.item;
            // The mount node owns the item from here on and worn_ keeps a plain pointer, so
            // undress has to run before the body's nodes are destroyed.
            draw::Node* held = at->addChild(std::move(node));
            worn_[w.item] = Worn{held, w.model, *base};
            size(w.item, now);
        } else {
            // Only a model path of the stage folder's assets is read: a worn item's path comes from
            // files that anyone may have written.
            models_->fetch(w.model, root);
        }
    }
}

bool NativeWear::step(double now) {
    // The names are copied first because size and the branch below erase from pops_.
    std::vector<std::string> items;
    for (const auto& [item, start] : pops_)
        items.push_back(item);
    for (const std::string& item : items) {
        // An item whose model has not arrived has nothing to scale. Its pop simply runs out, and
        // the item then appears at full size.
        if (worn_.contains(item)) size(item, now);
        else if (now - pops_[item] >= WearLook::popSeconds) pops_.erase(item);
    }
    return !pops_.empty();
}

void NativeWear::undress() {
    for (auto& [item, worn] : worn_)
        worn.node->removeFromParent();
    worn_.clear();
    pops_.clear();
    // Forgetting the list makes the next dress a first one: it gets past the early return, builds
    // the items again and pops none.
    asked_.reset();
}

} // namespace pelorix
