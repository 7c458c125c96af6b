#include "native/NativeStage.h"

#include "native/StageFolderFiles.h"
#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

namespace pelorix {

namespace {

Vec3f asFloat(Vec4f v) { return {v.x, v.y, v.z}; }

} // namespace

void NativeStage::readFire(std::string_view characterFile, std::string_view manifest, const CharacterSlots& slots) {
    fireWindows_.clear();
    hasFlame_ = false;
    mouthZone_.reset();
    lips_.reset();
    fireMouth_ = Procedural::Mouth{};
    breathingFire_ = false;
    if (!model_ || !built_) return;
    const GLTFModel& model = *model_;

    auto read = Brain::Slots::readCharacter(characterFile, manifest);
    const Brain::Slots::Character* character = read ? &*read : nullptr;
    if (character) fireWindows_ = character->fire;

    armClips_.clear();
    armBones_.clear();
    fallClips_.clear();
    for (const char* slot : {"fallright", "fallleft"})
        if (const auto clip = slots.clip(slot)) fallClips_.insert(*clip);
    rollNow_ = 0;
    tiltNow_ = 0;

    if (!character) {
        flamePower_ = 1;
    } else {
        const auto left = model.node("mixamorigLeftArm"), right = model.node("mixamorigRightArm");
        if (!character->arms.empty() && player_ && left && right) {
            // The map keeps its entries in ascending order of clip name.
            for (const auto& [clipName, arms] : character->arms)
                if (const GLTFModel::Clip* clip = model.clip(clipName))
                    armClips_.push_back({player_->mixer().action(*clip), arms.forward, arms.out});
            armBones_ = {{1, *left}, {-1, *right}};
        }
        flamePower_ = character->flame;
    }

    hasFlame_ = !wingChains_.empty() || !fireWindows_.empty();
    if (!hasFlame_ && character)
        for (const auto& [activity, scene] : character->scenes)
            if (scene == "hunt") hasFlame_ = true;
    if (!hasFlame_) return;

    if (zoneFile_) {
        const auto mouth = std::find_if(zoneFile_->zones.begin(), zoneFile_->zones.end(),
                                        [](const Brain::Zones::Zone& s) { return s.id == "mouth"; });
        if (mouth != zoneFile_->zones.end())
            if (const auto* point = std::get_if<Brain::Zones::Point>(&mouth->shape))
                if (const auto bone = model.node(mouth->bone); bone && *bone < built_->nodes.size())
                    mouthZone_ = MouthZone{built_->nodes[*bone],
                                           {float(point->at.x), float(point->at.y), float(point->at.z)}};
    }

    if (slots.jaw) {
        const auto j = model.node(slots.jaw->bone);
        if (j && *j < built_->nodes.size()) {
            const std::vector<Mat4f> w = model.world(model.local(nullptr, 0));
            std::size_t u = *j;
            if (slots.jaw->upper)
                if (const auto upper = model.node(slots.jaw->upper->bone); upper && *upper < built_->nodes.size())
                    u = *upper;
            draw::Node* lower = built_->nodes[*j];
            Mat4f m = w[*j];
            if (built_->jawNode) {
                lower = built_->jawNode;
                if (slots.jaw->hinge) m = m * Mat4f::translation(slots.jaw->hinge->as<float>());
            }
            const Vec3f lip = slots.jaw->lip.as<float>();
            const Vec4f p = w[*j] * Vec4f{lip.x, lip.y, lip.z, 1};
            lips_ = Lips{built_->nodes[u], asFloat(w[u].inverse() * p), lower, asFloat(m.inverse() * p)};
        }
    }
}

void NativeStage::readWardrobe(std::string_view manifest, const std::filesystem::path& root) {
    wearItems_.clear();
    if (const auto outfits = native::readFile(root / "data" / "outfits.json", native::largestDataFile))
        if (auto raw = Brain::Wardrobe::Raw::parse(*outfits)) wearItems_ = Brain::Wardrobe::readOutfits(raw);

    wearPaths_.clear();
    if (const auto json = jsonText::parseJson(manifest); json && json->is_object())
        if (const nlohmann::json* wear = jsonText::member(*json, "wear"); wear && wear->is_object()) {
            std::map<std::string, std::string> paths;
            bool texts = true;
            for (const auto& [id, path] : wear->items()) {
                if (!path.is_string()) {
                    texts = false;
                    break;
                }
                paths.emplace(id, "assets/" + path.get<std::string>());
            }
            if (texts)
                for (auto& [id, path] : paths)
                    if (CharacterSlots::isModelPath(path)) wearPaths_.emplace(id, std::move(path));
        }
    wearFor_.reset();
}

void NativeStage::dressWear() {
    if (!stageRoot_ || !model_ || !built_ || !wear_) return;
    const auto mount = [this](std::string_view point) -> draw::Node* {
        if (!model_ || !built_) return nullptr;
        const auto bone = points_.find(std::string(point));
        if (bone == points_.end()) return nullptr;
        const auto index = model_->node(bone->second);
        return index && *index < built_->nodes.size() ? built_->nodes[*index] : nullptr;
    };
    wear_->dress(wornAsked_, mount, *stageRoot_, stageClock_);
}

void NativeStage::setWear(std::unique_ptr<native::WornItems> wear) {
    if (wear_) wear_->undress();
    wear_ = std::move(wear);
    if (!wear_) return;
    // The worn items read their models through the props holder's cache: one copy of each model.
    if (propsHolder_) wear_->shareModels(propsHolder_->modelCache());
    std::weak_ptr<const bool> alive = alive_;
    wear_->changed = [this, alive] {
        if (!alive.lock()) return;
        dressWear();
        drawSoon();
    };
    dressWear();
}

} // namespace pelorix
