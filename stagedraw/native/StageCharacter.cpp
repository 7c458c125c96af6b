/*
 * Opens a model file into a rigged model and keeps the state of the character on stage. Opening is
 * static and touches no member, so it can run in the background while the stage goes on using the
 * character it has. The results come back through settle() for the character's data and hold() for
 * its nodes, model and player, with begin() numbering each load.
 */
#include "native/StageCharacter.h"

#include "native/StageFolderFiles.h"

#include <span>

namespace pelorix::native {

namespace fs = std::filesystem;

std::variant<OpenedModel, std::string> StageCharacter::open(const fs::path& file, std::optional<std::string> idleClip,
                                                            const std::optional<Jaw>& jaw) {
    const auto bytes = readFile(file, largestModelFile);
    // Missing, too large or failing to read is no verdict on the file's contents.
    if (!bytes) return std::string("unreadable");
    auto read = GLTFModel::fromGLB(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!read) return read.problem().describe();
    auto opened = rigModel(std::make_shared<const GLTFModel>(std::move(*read)), idleClip, jaw);
    if (!opened) return GLTFFailure::malformed("no vertices").describe();
    return std::move(*opened);
}

int StageCharacter::begin() {
    error_.clear();
    // Raising the count makes latest() false for every number handed out before, so a slow load
    // can tell it was overtaken.
    return ++generation_;
}

// No load number is compared here: a caller bringing a late result has to ask latest() first, or
// it replaces a newer character.
void StageCharacter::settle(std::string id, CharacterSlots slots, fs::path root, std::optional<Brain::Zones::File> zones) {
    slots_ = std::move(slots);
    id_ = std::move(id);
    root_ = std::move(root);
    zones_ = std::move(zones);
    error_.clear();
}

void StageCharacter::hold(NativeScene scene, std::shared_ptr<const GLTFModel> model, std::unique_ptr<ClipPlayer> player) {
    scene_ = std::move(scene);
    model_ = std::move(model);
    player_ = std::move(player);
}

void StageCharacter::drop() {
    if (scene_) {
        if (scene_->root) scene_->root->removeFromParent();
        scene_.reset();
    }
    model_.reset();
    player_.reset();
}

// Afterwards built() is false but model() still answers, and slotClips() works as before since it
// reads only the slots and the model.
void StageCharacter::stop() {
    player_.reset();
    if (scene_ && scene_->root) scene_->root->removeFromParent();
    scene_.reset();
}

StageCharacter::SlotClips StageCharacter::slotClips() const {
    SlotClips out;
    if (!slots_ || !model_) return out;
    for (const auto& [slot, names] : slots_->slots) {
        std::vector<double> seconds;
        for (const std::string& name : names) {
            const GLTFModel::Clip* clip = model_->clip(name);
            // A missing clip counts 0 instead of being skipped, so lengths and names share
            // indices: three names with the second missing give, say, {1.2, 0, 0.8}.
            seconds.push_back(clip ? clip->length : 0);
        }
        out.seconds.emplace(slot, std::move(seconds));
        // A slot without clips gets empty lists but no entry among the first names.
        if (!names.empty()) out.names.emplace(slot, names.front());
        out.lists.emplace(slot, names);
    }
    return out;
}

} // namespace pelorix::native
