#pragma once
// A second animated character beside the pet: the partner's pet in two-pet scenes and the prey of a
// hunt. It is built from the same stage folder files as the pet (character file, manifest, model),
// with its own clip player, chest, neck and head layers, eyelids, jaw, wings and outfit nodes, and is
// driven as a prop: the props holder places its root, writes its facing, hands it the partner's
// description, tints it and steps it once a frame.
#include "character/Zones.h"
#include "draw/NativeScene.h"
#include "draw/Node.h"
#include "core/FrameDescription.h"
#include "model/GLTFModel.h"
#include "native/OpenedModel.h"
#include "native/Outfits.h"
#include "native/StageTasks.h"
#include "rig/CharacterRig.h"
#include "rig/CharacterSlots.h"
#include "rig/ClipPlayer.h"
#include "rig/Jaw.h"
#include "rig/Procedural.h"
#include "rig/WingRig.h"
#include "rig/Wings.h"
#include "scene/NativeLids.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix {

class NativeFigure {
  public:
    // Loads a character of the stage folder at a standing height; `done` runs on the main thread with
    // the figure, or with nothing when a file is missing or malformed or a bone of the rig is not in
    // the model. The id must be a character id: no other id reaches a path.
    static void load(const std::string& character, double height, const std::filesystem::path& root,
                     native::StageTasks& tasks, std::function<void(std::unique_ptr<NativeFigure>)> done);

    // What the model task hands back.
    using Opened = OpenedModel;
    // Reads and measures the model file; slow, for a background task.
    static std::optional<Opened> open(const std::filesystem::path& file, const std::optional<std::string>& boundsClip,
                                      const std::optional<Jaw>& jaw);
    // Builds the figure of an opened model; nothing when the player or a bone of the rig is missing.
    static std::unique_ptr<NativeFigure> make(std::string character, double height, Opened opened,
                                              const CharacterSlots& slots, const CharacterRig& rig);

    NativeFigure(const NativeFigure&) = delete;
    NativeFigure& operator=(const NativeFigure&) = delete;

    // This frame's partner description: the rest clip, the look target and the outfits.
    void take(const FrameDescription::Partner& partner);
    // Opacity, and a tint toward `charColour` by `burn` and a glow of `glow` by `glowShare`.
    void look(double fade, std::uint32_t charColour, double burn, std::uint32_t glow, double glowShare);
    // The walk and run clips' rate for a ground speed in scene units a second.
    void setWalkSpeed(double speed);
    void update(double dt);

    // The world matrix of a bone of its model as last drawn (columns), or nothing for a bone it lacks.
    std::optional<std::vector<double>> boneWorld(std::string_view bone) const;
    // Its touch zones, when its character file names a zones file that reads.
    std::optional<Brain::Zones::File> zones;

    // The props holder places this; the figure owns it until the holder takes it.
    std::unique_ptr<draw::Node> ownedRoot;
    draw::Node* root = nullptr;
    draw::Node* turn = nullptr;
    draw::Node* fit = nullptr;
    draw::Node* hipsNode = nullptr;
    int facing = -1;

    const std::string& character() const { return character_; }
    double height() const { return height_; }
    double hipHeight() const { return hipHeight_; }
    double turnAngle() const { return turnAngle_; }
    ClipPlayer& player() { return *player_; }
    double alpha() const { return alpha_; }

  private:
    NativeFigure() = default;

    struct Kept {
        std::shared_ptr<draw::Material> material;
        Vec3f emission;
        bool emissionImage;
        Vec3f multiply;
    };

    std::string character_;
    double height_ = 0;
    std::shared_ptr<const GLTFModel> model_;
    std::optional<NativeScene> scene_;
    std::unique_ptr<ClipPlayer> player_;
    std::size_t chest_ = 0, neck_ = 0, head_ = 0;
    Procedural::Trunk<Procedural::TurnAxes> axes_;
    std::map<std::string, double> paces_;
    double hipHeight_ = 0;
    std::vector<WingRig::Chain> wingChains_;
    Wings wings_{0};
    std::optional<FrameDescription::Partner> told_;
    Procedural::Look look_;
    std::optional<NativeLids> lids_;
    std::optional<Jaw> jaw_;
    std::optional<std::size_t> jawLower_, jawUpper_;
    double lidNow_ = 0;
    native::OutfitParts outfits_;
    double clock_ = 0;
    double turnAngle_ = -0.5;
    bool settling_ = true;
    std::vector<Kept> looks_;
    double alpha_ = 1;
};

} // namespace pelorix
