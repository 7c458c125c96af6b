#pragma once
// The character the stage has loaded and how its last load went: its id and stage folder, its slots
// and zones, the standing height it is drawn at, and its model with the scene nodes built from it and
// the clip player that poses them. Each load is counted, so that a slow load finished after a newer
// one began is known to be superseded.
#include "character/Zones.h"
#include "draw/NativeScene.h"
#include "model/GLTFModel.h"
#include "native/OpenedModel.h"
#include "rig/CharacterSlots.h"
#include "rig/ClipPlayer.h"
#include "rig/Jaw.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelorix::native {

class StageCharacter {
  public:
    // Each slot's clips by length in seconds, its first clip's name and the list of its clips.
    struct SlotClips {
        std::map<std::string, std::vector<double>, std::less<>> seconds;
        std::map<std::string, std::string, std::less<>> names;
        std::map<std::string, std::vector<std::string>, std::less<>> lists;
    };

    // The opened model, or why there is none: "unreadable" for a file that cannot be read, else the
    // reader's refusal as its case name. Slow: for a background task.
    static std::variant<OpenedModel, std::string> open(const std::filesystem::path& file,
                                                       std::optional<std::string> idleClip,
                                                       const std::optional<Jaw>& jaw);

    // ---- The loads ----
    // A new load begins: its number, and no error yet.
    int begin();
    // Whether the load numbered `generation` is still the latest.
    bool latest(int generation) const { return generation_ == generation; }
    void fail(std::string why) { error_ = std::move(why); }
    // The load succeeded: its files were read and its model built, and the character is `id` of the
    // stage folder `root`.
    void settle(std::string id, CharacterSlots slots, std::filesystem::path root,
                std::optional<Brain::Zones::File> zones);
    // Why the last load failed; empty after a load that succeeded or is under way.
    const std::string& error() const { return error_; }
    int generation() const { return generation_; }

    // ---- The built model ----
    // Takes the model, the scene nodes built from it and the player that poses them.
    void hold(NativeScene scene, std::shared_ptr<const GLTFModel> model, std::unique_ptr<ClipPlayer> player);
    // Takes the scene nodes off the graph and lets the model and its player go.
    void drop();
    // The player stops and the scene nodes come off the graph; the model stays for what still reads it.
    void stop();
    bool built() const { return scene_.has_value(); }
    const NativeScene* scene() const { return scene_ ? &*scene_ : nullptr; }
    NativeScene* scene() { return scene_ ? &*scene_ : nullptr; }
    const GLTFModel* model() const { return model_.get(); }
    ClipPlayer* player() const { return player_.get(); }
    SlotClips slotClips() const;

    // ---- What was loaded ----
    const std::string& id() const { return id_; }
    const std::optional<std::filesystem::path>& root() const { return root_; }
    const std::optional<CharacterSlots>& characterSlots() const { return slots_; }
    const std::optional<Brain::Zones::File>& zones() const { return zones_; }
    // The pet's standing height in points.
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }

  private:
    std::string id_;
    std::optional<std::filesystem::path> root_;
    std::optional<CharacterSlots> slots_;
    std::optional<Brain::Zones::File> zones_;
    double height_ = 0;
    int generation_ = 0;
    std::string error_;
    std::optional<NativeScene> scene_;
    std::shared_ptr<const GLTFModel> model_;
    std::unique_ptr<ClipPlayer> player_;
};

} // namespace pelorix::native
