/*
 * Works out what the pet should be wearing and passes it to the layer that hangs it. read loads
 * the catalogue and model paths, collect gathers the parts built into a model, and apply shows
 * those parts and settles the wanted list, which dress then hands to the layer. That list comes
 * straight from the frame or is derived from its outfits by wearFrom, and a derived list is kept
 * until the outfits change.
 */
#include "native/Outfits.h"

#include "native/StageFolderFiles.h"
#include "platform/JSONText.h"
#include "rig/CharacterSlots.h"
#include "rig/Procedural.h"

#include <nlohmann/json.hpp>

namespace pelorix::native {

void Outfits::read(std::string_view manifest, const std::filesystem::path& root) {
    // Emptied first, so a file that is absent or cannot be parsed leaves no items from an earlier
    // read.
    wearItems_.clear();
    if (const auto outfits = readFile(root / "data" / "outfits.json", largestDataFile))
        if (auto raw = Brain::Wardrobe::Raw::parse(*outfits)) wearItems_ = Brain::Wardrobe::readOutfits(raw);

    wearPaths_.clear();
    if (const auto json = JSONText::parseJson(manifest); json && json->is_object())
        if (const nlohmann::json* wear = JSONText::member(*json, "wear"); wear && wear->is_object()) {
            std::map<std::string, std::string> paths;
            bool texts = true;
            for (const auto& [id, path] : wear->items()) {
                if (!path.is_string()) {
                    // One value that is not text drops the whole table, whereas a text that is no
                    // model path drops only its own entry. So a table with "hat.glb" and the
                    // number 3 gives no paths at all.
                    texts = false;
                    break;
                }
                paths.emplace(id, "assets/" + path.get<std::string>());
            }
            if (texts)
                for (auto& [id, path] : paths)
                    if (CharacterSlots::isModelPath(path)) wearPaths_.emplace(id, std::move(path));
        }
    // The catalogue may differ now, so the next apply has to derive the worn items again even for
    // the same outfits.
    wearFor_.reset();
}

OutfitParts::OutfitParts(const GLTFModel& model, const NativeScene& scene) {
    // Model and scene nodes share their index; the loop stops at the shorter list. The nodes are
    // kept as plain pointers, so the parts must be collected again for a new scene.
    for (std::size_t i = 0; i < model.nodes().size() && i < scene.nodes.size(); ++i) {
        if (!Procedural::outfitItem(model.nodes()[i].name)) continue;
        std::vector<draw::Node*> shown{scene.nodes[i]};
        if (const auto held = scene.holders.find(i); held != scene.holders.end())
            shown.insert(shown.end(), held->second.begin(), held->second.end());
        nodes_.emplace_back(model.nodes()[i].name, std::move(shown));
    }
}

void OutfitParts::show(const std::vector<std::string>& worn) {
    if (shownFor_ && *shownFor_ == worn) return;
    shownFor_ = worn;
    std::vector<std::string> names;
    for (const auto& [name, nodes] : nodes_)
        names.push_back(name);
    const auto visible = Procedural::outfitVisibility(names, worn);
    for (const auto& [name, nodes] : nodes_) {
        const auto shown = visible.find(name);
        // A part that the visibility answer does not mention is hidden.
        const bool hide = shown == visible.end() || !shown->second;
        for (draw::Node* node : nodes)
            node->hidden = hide;
    }
}

void Outfits::collect(const GLTFModel& model, const NativeScene& scene) { parts_ = OutfitParts(model, scene); }

void Outfits::rehang() {
    if (wear_) {
        wear_->undress();
        // The layer holds a copy of `changed`, so a callback assigned after setWear reaches it
        // only here.
        wear_->changed = changed;
    }
    wornAsked_.clear();
}

void Outfits::apply(const FrameDescription& d, const Body& body) {
    parts_.show(d.outfits);

    if (!d.wear.empty()) {
        wornAsked_ = d.wear;
        // Forgets the derived list's key, so when the frame stops naming items the outfits are
        // worked out again, even if they are the same as before.
        wearFor_.reset();
    } else if (!wearFor_ || *wearFor_ != d.outfits) {
        wearFor_ = d.outfits;
        wornAsked_ = wearFrom(d.outfits, body);
    }
}

std::vector<FrameDescription::Wear> Outfits::wearFrom(const std::vector<std::string>& outfits, const Body& body) const {
    std::vector<FrameDescription::Wear> out;
    if (!body.model || !body.posed || !body.points || wearItems_.empty() || outfits.empty()) return out;
    const GLTFModel& model = *body.model;
    // Mounts are computed from the idle clip at time 0, not from the current pose, so an item's
    // fit does not depend on when it was put on.
    const std::vector<Mat4f> rest = model.world(model.local(body.idle, 0));

    const double s = body.scale;
    Mat4f fit;
    // The matrix takes a point p to s * p + shift: with scale 2 and a shift of 10 upwards, a bone
    // at height 30 lands at 70.
    fit.columns[0] = {float(s), 0, 0, 0};
    fit.columns[1] = {0, float(s), 0, 0};
    fit.columns[2] = {0, 0, float(s), 0};
    const Vec3d shift = body.shift;
    fit.columns[3] = {float(shift.x), float(shift.y), float(shift.z), 1};

    for (const Brain::Wardrobe::Worn& worn : Brain::Wardrobe::wornOn(wearItems_, outfits, body.character)) {
        const auto path = wearPaths_.find(worn.item.id);
        // An item without a model path, a known point, a bone or a mount matrix is left out, and
        // the others go on.
        if (path == wearPaths_.end()) continue;
        const char* point = worn.item.point == Brain::Wardrobe::Point::head    ? "head"
                            : worn.item.point == Brain::Wardrobe::Point::neck  ? "neck"
                            : worn.item.point == Brain::Wardrobe::Point::chest ? "chest"
                                                                                : "hips";
        const auto bone = body.points->find(point);
        if (bone == body.points->end()) continue;
        const auto index = model.node(bone->second);
        if (!index || *index >= rest.size()) continue;
        const Mat4f m = fit * rest[*index];
        // Sixteen numbers, column after column, so the translation sits at 12 to 14.
        Brain::Wardrobe::Matrix restColumns;
        for (std::size_t col = 0; col < 4; ++col)
            for (std::size_t row = 0; row < 4; ++row)
                restColumns.push_back(double(m.columns[col][row]));
        const auto mount = Brain::Wardrobe::mountMatrix(restColumns, body.petHeight, worn.fit);
        if (!mount) continue;
        out.emplace_back(worn.item.id, path->second, point, *mount);
    }
    return out;
}

void Outfits::setWear(std::unique_ptr<WornItems> wear, const std::shared_ptr<ModelCache>* models) {
    // The old layer takes its nodes off the body before it is replaced; a null layer just leaves
    // the pet without one.
    if (wear_) wear_->undress();
    wear_ = std::move(wear);
    if (!wear_) return;
    // The worn items read their models through the props holder's cache: one copy of each model.
    if (models) wear_->shareModels(*models);
    wear_->changed = changed;
}

void Outfits::dress(const WornItems::Mount& mount, const std::filesystem::path& root, double now) {
    // Uses the list settled by the last apply, so apply has to come first for a new frame's items
    // to show.
    if (wear_) wear_->dress(wornAsked_, mount, root, now);
}

bool Outfits::step(double now) {
    wearMoving_ = wear_ ? wear_->step(now) : false;
    return wearMoving_;
}

} // namespace pelorix::native
