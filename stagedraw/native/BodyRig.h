#pragma once
// The character's body as its rig moves it: the trunk's bones the procedural layers turn, the lying
// bones, the arms the clips lift, the wing chains with their tuck, the climbing loops, the falls'
// clips and the roll and tilt the body comes to rest at after one, the rig's named points, and the
// model's measures taken at load. Each frame its pose steps turn the clip pose's bones.
#include "activities/ClimbLoop.h"
#include "character/Slots.h"
#include "draw/NativeScene.h"
#include "draw/Node.h"
#include "model/ClipMixer.h"
#include "model/GLTFModel.h"
#include "native/BodyCues.h"
#include "native/OpenedModel.h"
#include "rig/CharacterRig.h"
#include "rig/CharacterSlots.h"
#include "rig/ClipPlayer.h"
#include "rig/Procedural.h"
#include "rig/WingRig.h"
#include "rig/Wings.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::native {

class BodyRig {
  public:
    // The model nodes the procedural layers turn, with their bone-local axes.
    struct Bones {
        std::size_t hips = 0, chest = 0, neck = 0, head = 0;
        Procedural::Trunk<Procedural::TurnAxes> axes;
        std::vector<std::size_t> pinned; // four-legged rigs: the chest's child joints
        std::map<std::string, double> paces;
    };
    struct BellyBone {
        std::string name; // as the lying table names it, without the rig's prefix
        std::size_t index = 0;
        Vec3d pitch;
    };
    struct ArmClip {
        ClipMixer::ActionRef action;
        double forward = 0;
        double out = 0;
    };
    struct ArmBone {
        double side = 1; // 1 the left arm, -1 the right
        std::size_t index = 0;
    };
    // The trunk's bones of a model by the rig's roles: hips, chest, neck, head.
    struct Trunk {
        std::size_t hips = 0, chest = 0, neck = 0, head = 0;
    };

    // The trunk's bones, or none when the model lacks one.
    static std::optional<Trunk> trunkOf(const GLTFModel& model, const CharacterRig& rig);
    // The old model's bones are gone.
    void drop() { bones_.reset(); }
    // Reads the body of a new model: its bones, wings (untucked until the tuck is fitted), lying bones,
    // measures and climbing loops. Returns the wing load the tuck is fitted for.
    int load(const OpenedModel& opened, const CharacterRig& rig, const Trunk& trunk, const CharacterSlots& slots,
             const ClipPlayer& player);
    // The tuck fitted for wing load `load`; a later load's wings ignore it.
    void tucked(int load, const std::optional<Procedural::WingPose>& tuck);
    // The clips' arm lifts, the falls' clips, and no roll or tilt.
    void readLimbs(const Brain::Slots::Character* character, const CharacterSlots& slots, const GLTFModel& model,
                   ClipPlayer* player);

    // The pose steps, in the order they run.
    void poseTrunk(ClipMixer::Pose& pose, const Procedural::LayerInput& input) const;
    void poseLying(ClipMixer::Pose& pose, const BodyCues& cues) const;
    void poseArms(ClipMixer::Pose& pose, const ClipPlayer& player, const GLTFModel& model) const;
    void poseWings(const ClipPlayer& player, const BodyCues& cues, double dt, bool snap, NativeScene& built);
    // Rolls and tilts the squash node until a fallen body rests on the floor, and back once it rises;
    // `hips` is the hips' node when the skin can be sampled (`points` its points), else null.
    void restAfterFall(const ClipPlayer& player, draw::Node& squash, const draw::Node* hips,
                       const std::function<std::vector<Vec3f>()>& points, double petHeight, double dt, bool snap);

    const ClimbLoop* climbLoop(const std::string& clip) const;
    std::optional<double> climbRise(const CharacterSlots& slots) const;

    const std::optional<Bones>& bones() const { return bones_; }
    const std::vector<BellyBone>& bellyBones() const { return bellyBones_; }
    const std::set<std::string>& fallClips() const { return fallClips_; }
    double rollNow() const { return rollNow_; }
    double tiltNow() const { return tiltNow_; }
    bool winged() const { return !wingChains_.empty(); }
    const std::optional<Procedural::WingPose>& tuck() const { return tuck_; }
    const Wings& wings() const { return wings_; }
    // The rig's named points: bones by role.
    const std::map<std::string, std::string>& points() const { return points_; }
    double modelHeight() const { return modelHeight_; }
    double hipsAtLoad() const { return hipsAtLoad_; }
    // The model's bottom centre, which the fit puts at the feet.
    Vec3d fitCenter() const { return fitCenter_; }

  private:
    std::optional<Bones> bones_;
    std::vector<BellyBone> bellyBones_;
    std::vector<ArmClip> armClips_;
    std::vector<ArmBone> armBones_;
    std::vector<WingRig::Chain> wingChains_;
    Wings wings_{0};
    std::optional<Procedural::WingPose> tuck_;
    int tuckLoad_ = 0;
    std::map<std::string, ClimbLoop> climbLoops_;
    std::set<std::string> fallClips_;
    double rollNow_ = 0;
    double tiltNow_ = 0;
    std::map<std::string, std::string> points_;
    double modelHeight_ = 0;
    double hipsAtLoad_ = 0;
    Vec3d fitCenter_{0, 0, 0};
};

} // namespace pelorix::native
