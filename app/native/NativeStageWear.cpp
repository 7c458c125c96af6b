#include <nlohmann/json.hpp>
#include "native/NativeStage.h"
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
#include "native/StageFolderFiles.h"
#include <nlohmann/json.hpp>
#include "platform/JsonText.h"
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
namespace pelorix {
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
namespace {
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
Vec3f asFloat(Vec4f v) { return {v.x, v.y, v.z}; }
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
} // namespace
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
void NativeStage::readFire(std::string_view characterFile, std::string_view manifest, const CharacterSlots& slots) {
#include <nlohmann/json.hpp>
    fireWindows_.clear();
#include <nlohmann/json.hpp>
    hasFlame_ = false;
#include <nlohmann/json.hpp>
    mouthZone_.reset();
#include <nlohmann/json.hpp>
    lips_.reset();
#include <nlohmann/json.hpp>
    fireMouth_ = Procedural::Mouth{};
#include <nlohmann/json.hpp>
    breathingFire_ = false;
#include <nlohmann/json.hpp>
    if (!model_ || !built_) return;
#include <nlohmann/json.hpp>
    const GLTFModel& model = *model_;
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
    auto read = Brain::Slots::readCharacter(characterFile, manifest);
#include <nlohmann/json.hpp>
    const Brain::Slots::Character* character = read ? &*read : nullptr;
#include <nlohmann/json.hpp>
    if (character) fireWindows_ = character->fire;
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
    armClips_.clear();
#include <nlohmann/json.hpp>
    armBones_.clear();
#include <nlohmann/json.hpp>
    fallClips_.clear();
#include <nlohmann/json.hpp>
    for (const char* slot : {"fallright", "fallleft"})
#include <nlohmann/json.hpp>
        if (const auto clip = slots.clip(slot)) fallClips_.insert(*clip);
#include <nlohmann/json.hpp>
    rollNow_ = 0;
#include <nlohmann/json.hpp>
    tiltNow_ = 0;
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
    if (!character) {
#include <nlohmann/json.hpp>
        flamePower_ = 1;
#include <nlohmann/json.hpp>
    } else {
#include <nlohmann/json.hpp>
        const auto left = model.node("mixamorigLeftArm"), right = model.node("mixamorigRightArm");
#include <nlohmann/json.hpp>
        if (!character->arms.empty() && player_ && left && right) {
#include <nlohmann/json.hpp>
            // The map keeps its entries in ascending order of clip name.
#include <nlohmann/json.hpp>
            for (const auto& [clipName, arms] : character->arms)
#include <nlohmann/json.hpp>
                if (const GLTFModel::Clip* clip = model.clip(clipName))
#include <nlohmann/json.hpp>
                    armClips_.push_back({player_->mixer().action(*clip), arms.forward, arms.out});
#include <nlohmann/json.hpp>
            armBones_ = {{1, *left}, {-1, *right}};
#include <nlohmann/json.hpp>
        }
#include <nlohmann/json.hpp>
        flamePower_ = character->flame;
#include <nlohmann/json.hpp>
    }
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
    hasFlame_ = !wingChains_.empty() || !fireWindows_.empty();
#include <nlohmann/json.hpp>
    if (!hasFlame_ && character)
#include <nlohmann/json.hpp>
        for (const auto& [activity, scene] : character->scenes)
#include <nlohmann/json.hpp>
            if (scene == "hunt") hasFlame_ = true;
#include <nlohmann/json.hpp>
    if (!hasFlame_) return;
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
    if (zoneFile_) {
#include <nlohmann/json.hpp>
        const auto mouth = std::find_if(zoneFile_->zones.begin(), zoneFile_->zones.end(),
#include <nlohmann/json.hpp>
                                        [](const Brain::Zones::Spec& s) { return s.id == "mouth"; });
#include <nlohmann/json.hpp>
        if (mouth != zoneFile_->zones.end())
#include <nlohmann/json.hpp>
            if (const auto* point = std::get_if<Brain::Zones::Point>(&mouth->shape))
#include <nlohmann/json.hpp>
                if (const auto bone = model.node(mouth->bone); bone && *bone < built_->nodes.size())
#include <nlohmann/json.hpp>
                    mouthZone_ = MouthZone{built_->nodes[*bone],
#include <nlohmann/json.hpp>
                                           {float(point->at.x), float(point->at.y), float(point->at.z)}};
#include <nlohmann/json.hpp>
    }
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
    if (slots.jaw) {
#include <nlohmann/json.hpp>
        const auto j = model.node(slots.jaw->bone);
#include <nlohmann/json.hpp>
        if (j && *j < built_->nodes.size()) {
#include <nlohmann/json.hpp>
            const std::vector<Mat4f> w = model.world(model.local(nullptr, 0));
#include <nlohmann/json.hpp>
            std::size_t u = *j;
#include <nlohmann/json.hpp>
            if (slots.jaw->upper)
#include <nlohmann/json.hpp>
                if (const auto upper = model.node(slots.jaw->upper->bone); upper && *upper < built_->nodes.size())
#include <nlohmann/json.hpp>
                    u = *upper;
#include <nlohmann/json.hpp>
            draw::Node* lower = built_->nodes[*j];
#include <nlohmann/json.hpp>
            Mat4f m = w[*j];
#include <nlohmann/json.hpp>
            if (built_->jawNode) {
#include <nlohmann/json.hpp>
                lower = built_->jawNode;
#include <nlohmann/json.hpp>
                if (slots.jaw->hinge) m = m * Mat4f::translation(slots.jaw->hinge->as<float>());
#include <nlohmann/json.hpp>
            }
#include <nlohmann/json.hpp>
            const Vec3f lip = slots.jaw->lip.as<float>();
#include <nlohmann/json.hpp>
            const Vec4f p = w[*j] * Vec4f{lip.x, lip.y, lip.z, 1};
#include <nlohmann/json.hpp>
            lips_ = Lips{built_->nodes[u], asFloat(w[u].inverse() * p), lower, asFloat(m.inverse() * p)};
#include <nlohmann/json.hpp>
        }
#include <nlohmann/json.hpp>
    }
#include <nlohmann/json.hpp>
}
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
void NativeStage::readWardrobe(std::string_view manifest, const std::filesystem::path& root) {
#include <nlohmann/json.hpp>
    wearItems_.clear();
#include <nlohmann/json.hpp>
    if (const auto outfits = native::readFile(root / "data" / "outfits.json", native::largestDataFile))
#include <nlohmann/json.hpp>
        if (auto raw = Brain::Wardrobe::Raw::parse(*outfits)) wearItems_ = Brain::Wardrobe::readOutfits(raw);
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
    wearPaths_.clear();
#include <nlohmann/json.hpp>
    if (const auto json = jsonText::parseJson(manifest); json && json->is_object())
#include <nlohmann/json.hpp>
        if (const nlohmann::json* wear = jsonText::member(*json, "wear"); wear && wear->is_object()) {
#include <nlohmann/json.hpp>
            std::map<std::string, std::string> paths;
#include <nlohmann/json.hpp>
            bool texts = true;
#include <nlohmann/json.hpp>
            for (const auto& [id, path] : wear->items()) {
#include <nlohmann/json.hpp>
                if (!path.is_string()) {
#include <nlohmann/json.hpp>
                    texts = false;
#include <nlohmann/json.hpp>
                    break;
#include <nlohmann/json.hpp>
                }
#include <nlohmann/json.hpp>
                paths.emplace(id, "assets/" + path.get<std::string>());
#include <nlohmann/json.hpp>
            }
#include <nlohmann/json.hpp>
            if (texts)
#include <nlohmann/json.hpp>
                for (auto& [id, path] : paths)
#include <nlohmann/json.hpp>
                    if (CharacterSlots::isModelPath(path)) wearPaths_.emplace(id, std::move(path));
#include <nlohmann/json.hpp>
        }
#include <nlohmann/json.hpp>
    wearFor_.reset();
#include <nlohmann/json.hpp>
}
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
void NativeStage::dressWear() {
#include <nlohmann/json.hpp>
    if (!stageRoot_ || !model_ || !built_ || !wear_) return;
#include <nlohmann/json.hpp>
    const auto mount = [this](std::string_view point) -> draw::Node* {
#include <nlohmann/json.hpp>
        if (!model_ || !built_) return nullptr;
#include <nlohmann/json.hpp>
        const auto bone = points_.find(std::string(point));
#include <nlohmann/json.hpp>
        if (bone == points_.end()) return nullptr;
#include <nlohmann/json.hpp>
        const auto index = model_->node(bone->second);
#include <nlohmann/json.hpp>
        return index && *index < built_->nodes.size() ? built_->nodes[*index] : nullptr;
#include <nlohmann/json.hpp>
    };
#include <nlohmann/json.hpp>
    wear_->dress(wornAsked_, mount, *stageRoot_, stageClock_);
#include <nlohmann/json.hpp>
}
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
void NativeStage::setWear(std::unique_ptr<native::WornItems> wear) {
#include <nlohmann/json.hpp>
    if (wear_) wear_->undress();
#include <nlohmann/json.hpp>
    wear_ = std::move(wear);
#include <nlohmann/json.hpp>
    if (!wear_) return;
#include <nlohmann/json.hpp>
    std::weak_ptr<const bool> alive = alive_;
#include <nlohmann/json.hpp>
    wear_->changed = [this, alive] {
#include <nlohmann/json.hpp>
        if (!alive.lock()) return;
#include <nlohmann/json.hpp>
        dressWear();
#include <nlohmann/json.hpp>
        drawSoon();
#include <nlohmann/json.hpp>
    };
#include <nlohmann/json.hpp>
    dressWear();
#include <nlohmann/json.hpp>
}
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>
} // namespace pelorix
