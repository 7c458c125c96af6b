/*
 * Keeps the nodes under one root in step with the list of props each frame asks for. show() bounds
 * the numbers, drops the records no longer asked for, builds what is missing and poses the rest.
 * Coded props are built at once, while figures and models may have to load first; such a prop is
 * passed over until a later show() finds it loaded, and `changed` tells the owner when to look
 * again. Records go by prop id, and figures are cached apart from them under their own key.
 */
#include "native/NativeProps.h"

#include "gl/GlRenderer.h"
#include "native/propkinds/PropParts.h"
#include "native/StageFolderFiles.h"
#include "platform/NumberText.h"
#include "props/Furniture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace pelorix {

namespace {

namespace fs = std::filesystem;
using NumberText::formatNumber;

using Numbers = FrameDescription::Numbers;
using propkinds::number;

// A prop without a kind is named by its id: an id of "ball" alone gives a ball.
std::string kindOf(const FrameDescription::Prop& prop) { return prop.kind ? *prop.kind : prop.id; }

// A prop's numbers as the posing may take them: a huge one (past any display, from a fault) becomes the
// largest length a scene has, before any sum or product of it can overflow; what is no number stays so
// for the posing's own defaults. The height bounds only what is finite: an infinite one is not shown.
constexpr double mostLength = 1e6;
// For example 5e9 becomes 1e6 and minus infinity becomes -1e6, while NaN comes back as NaN.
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

} // namespace

// show() keeps cached figures only for these kinds. A kind built from a figure but not listed here
// would have its figure thrown out of the cache at each call.
const std::set<std::string, std::less<>>& NativeProps::characterKinds() {
    static const std::set<std::string, std::less<>> kinds{"friend", "prey"};
    return kinds;
}

const std::set<std::string, std::less<>>& NativeProps::coded() {
    static const std::set<std::string, std::less<>> kinds{"ladder", "ball",  "standin", "field", "rock",
                                                          "bug",    "blanket", "basket", "falls"};
    return kinds;
}

// The listener captures this holder, so the destructor has to take it off the cache again.
NativeProps::NativeProps(draw::Node& root, native::StageTasks& tasks) : root_(root), tasks_(tasks) {
    listening_ = models_->listen([this] {
        if (changed) changed();
    });
}

// The nodes hang under the root and are owned by it, so the root must still exist when the holder
// goes.
NativeProps::~NativeProps() {
    models_->forget(listening_);
    for (auto& [id, built] : built_)
        drop(*built);
}

// The id is part of the key so that two props showing the same character get a figure each: one
// figure's nodes can hang in only one place. The height is part of it because a figure is scaled
// when it is built.
std::string NativeProps::figureKey(const Prop& prop) {
    return prop.id + "|" + prop.model + "|" + formatNumber(prop.height);
}

void NativeProps::drop(Built& built) {
    // A figure outlives the record that showed it: it takes its nodes back.
    if (built.figure && built.figure->root && built.figure->root->parent())
        built.figure->ownedRoot = built.figure->root->removeFromParent();
    // The returned owner is let go here, which destroys the node with everything still below it.
    // That is why the figure's nodes are taken out first.
    if (built.node && built.node->parent()) built.node->removeFromParent();
}

// Call it only for an id without a record: overwriting one would skip drop() and leave the old
// node under the root. After the move, `node` is a plain pointer to what the root now owns.
void NativeProps::hang(const std::string& id, std::unique_ptr<Built> built) {
    built->node = root_.addChild(std::move(built->owned));
    built_[id] = std::move(built);
}

void NativeProps::show(const std::vector<Prop>& props, double windowHeight, double now, const fs::path& root) {
    // The props may be the holder's own last list, when a load calls back: map into a new list.
    std::vector<Prop> mappedProps;
    // A window height that is no finite number counts as 0, so the posing gets a finite one.
    windowHeight = std::isfinite(windowHeight) ? tame(windowHeight) : 0;
    for (const Prop& prop : props) {
        Prop mapped = tamed(prop);
        mapped.model = Furniture::modelPath(kindOf(prop), prop.model);
        mappedProps.push_back(std::move(mapped));
    }
    asked_ = std::move(mappedProps);
    std::set<std::string> ids;
    for (const Prop& prop : asked_)
        ids.insert(prop.id);
    // Runs before the figure cache is trimmed, so a dropped record has already given its figure
    // the nodes back.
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
    // A record that still shows a trimmed figure shares its ownership, so the figure lives until
    // that record goes.
    std::erase_if(figures_, [&keys](const auto& entry) { return !keys.contains(entry.first); });

    // Showing may call back into the holder (a load finishing at once): walk a copy.
    const std::vector<Prop> asked = asked_;
    for (const Prop& prop : asked) {
        const std::string kind = kindOf(prop);
        const propkinds::PropKind* of = propkinds::kindNamed(kind);
        if (!of) continue;
        using Source = propkinds::PropKind::Source;
        const Source source = of->source();
        // Written as a negated test so that NaN is turned away along with zero and negative
        // heights.
        if (!(prop.height > 0) || !std::isfinite(prop.height)) continue;
        if (!of->shows(prop)) continue;
        // A record cannot change its kind or model in place, so it is dropped and built anew
        // further down. A changed height alone does not rebuild it.
        if (const auto it = built_.find(prop.id);
            it != built_.end() && (it->second->kind != kind || it->second->model != prop.model)) {
            drop(*it->second);
            built_.erase(it);
        }
        auto record = built_.find(prop.id);
        if (record == built_.end() && source == Source::code) {
            if (auto made = of->make(kind, prop)) hang(prop.id, std::move(made));
        } else if (record == built_.end() && source == Source::figure) {
            const std::string key = figureKey(prop);
            const auto loaded = figures_.find(key);
            // A cached figure can be hung only while it holds its own nodes; if they hang
            // elsewhere, the prop is passed over.
            if (loaded != figures_.end() && loaded->second->ownedRoot) {
                auto made = std::make_unique<Built>(kind, prop.model, prop.height);
                made->figure = loaded->second;
                made->node->addChild(std::move(made->figure->ownedRoot));
                hang(prop.id, std::move(made));
            } else if (loaded == figures_.end()) {
                // Without these checks each frame would start another load for the same key. A key
                // that failed is not tried again while it stays in the failed set.
                if (!figuresLoading_.contains(key) && !figuresFailed_.contains(key) &&
                    native::isCharacterId(prop.model))
                    loadFigure(key, prop.model, prop.height, root);
                continue;
            } else {
                continue;
            }
        }
        // Looked up again, because the branches above may just have hung the record.
        record = built_.find(prop.id);
        if (record == built_.end() && source == Source::model) {
            if (const auto model = models_->find(prop.model)) {
                hang(prop.id, of->make(kind, prop.model, *model, prop.height));
            } else {
                // Prop models come from frames that other programs write: the cache reads only the
                // stage folder's own model paths.
                models_->fetch(prop.model, root);
                continue;
            }
            record = built_.find(prop.id);
        }
        // New and old records are posed alike, so a prop built in this call already stands in the
        // right place.
        if (record != built_.end()) pose(*record->second, prop, windowHeight, now);
    }
}

// The answer may come after the holder is gone, so the callback tests the weak pointer before it
// touches any member.
void NativeProps::loadFigure(const std::string& key, const std::string& character, double height,
                             const fs::path& root) {
    figuresLoading_.insert(key);
    std::weak_ptr<const bool> alive = alive_;
    NativeFigure::load(character, height, root, tasks_, [this, alive, key](std::unique_ptr<NativeFigure> figure) {
        if (!alive.lock()) return;
        figuresLoading_.erase(key);
        // The result is stored before `changed` is called, so a show() made from inside that call
        // finds the figure. If the prop has gone meanwhile, the next show() trims the figure from
        // the cache.
        if (figure) figures_[key] = std::shared_ptr<NativeFigure>(std::move(figure));
        else figuresFailed_.insert(key);
        if (changed) changed();
    });
}

// The largest world z that the shown "chore" prop reaches, or 0 when there is none, it is hidden
// or its box is empty.
double NativeProps::nearest() const {
    const auto chore = built_.find("chore");
    if (chore == built_.end() || chore->second->node->hidden) return 0;
    const draw::Node& node = *chore->second->node;
    const draw::Box box = node.boundingBox();
    if (box.empty()) return 0;
    const Mat4f world = node.worldTransform();
    double most = -std::numeric_limits<double>::infinity();
    // The bits of `i` pick the corner: 5 is max x, min y, max z. All eight are transformed,
    // because once the prop is turned any of them may be the foremost.
    for (int i = 0; i < 8; ++i) {
        const Vec3f corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                           (i & 4) ? box.max.z : box.min.z};
        most = std::max(most, double(world.transformPoint(corner).z));
    }
    return std::isfinite(most) ? most : 0;
}

// Only the first shown prey counts: if it has no figure or hips, the search ends with nothing.
std::optional<Vec3f> NativeProps::preyHips() const {
    for (const auto& [id, built] : built_) {
        if (built->kind != "prey" || built->node->hidden) continue;
        if (!built->figure || !built->figure->hipsNode) return std::nullopt;
        return built->figure->hipsNode->worldTransform().position();
    }
    return std::nullopt;
}

// One moving prop is enough, so the search stops at the first. Hidden props are passed over,
// however lively they are.
bool NativeProps::animated() const {
    for (const auto& [id, built] : built_) {
        const Built& b = *built;
        if (!b.node || b.node->hidden) continue;
        if (b.screen && b.screen->node() && !b.screen->node()->hidden) return true;
        const std::string& propId = id;
        const auto prop = std::find_if(asked_.begin(), asked_.end(), [&propId](const Prop& p) { return p.id == propId; });
        // The numbers come from the last list shown; a record without any is judged with an empty
        // set.
        const Numbers numbers = prop != asked_.end() && prop->numbers ? *prop->numbers : Numbers{};
        if (const propkinds::PropKind* kind = propkinds::kindNamed(b.kind); kind && kind->lively(b, numbers))
            return true;
        // A shaking prop wobbles.
        const double shake = number(numbers, "shake").value_or(0);
        if (shake != 0 && std::isfinite(shake)) return true;
    }
    return false;
}

// ---- The catalogue's builders and posing ----

std::unique_ptr<NativeProps::Built> NativeProps::make(const std::string& kind, const std::string& path,
                                                      const GLTFModel& model, double h) {
    return propkinds::furniture().make(kind, path, model, h);
}

std::unique_ptr<NativeProps::Built> NativeProps::makeLadder(const std::string& path, const GLTFModel& model, double h) {
    return propkinds::kindNamed("ladder")->make("ladder", path, model, h);
}

// A kind that is unknown or not made by code gets a bare record with its name, model and height
// but no parts.
std::unique_ptr<NativeProps::Built> NativeProps::makeCoded(const std::string& kind, const Prop& prop) {
    if (const propkinds::PropKind* coded = propkinds::kindNamed(kind);
        coded && coded->source() == propkinds::PropKind::Source::code)
        return coded->make(kind, prop);
    return std::make_unique<Built>(kind, prop.model, prop.height);
}

// The surroundings hold pointers to the holder's own partner and pet points, not copies. A kind
// missing from the table is posed as furniture.
void NativeProps::pose(Built& b, const Prop& prop, double H, double now) {
    const propkinds::Surroundings around{H, now, &partner, &petPoints, canvas.get()};
    const propkinds::PropKind* kind = propkinds::kindNamed(b.kind);
    (kind ? *kind : propkinds::furniture()).pose(b, prop, around);
}

void NativeProps::drawWater(gl::GlRenderer& renderer) {
    for (const auto& [id, built] : built_) {
        if (!built->falls) continue;
        bool shown = true;
        // A prop is out of sight when any node above it is hidden, so its own flag is not enough
        // and the parents are followed up to the top.
        for (const draw::Node* n = built->node; n && shown; n = n->parent())
            shown = !n->hidden;
        if (shown) built->falls->drawWater(renderer);
    }
}


} // namespace pelorix
