#pragma once
// The native way of drawing the pet: one object per pet window that owns a scene graph with the
// character in it, steps it once per frame and draws it with the GL renderer into its surface (the
// app's window, or an off-screen context). It loads a character from the stage folder, applies the
// behaviour engine's frame descriptions (or, without the engine, the pet's activity state), advances
// the pose, places the body, frames the view around the pet window, answers whether the pet covers a
// point from the drawn pixels, and holds frames that would show nothing new.
//
// Scene graph: the root holds the camera, the body chain feet > squash > turn > fit > the model's
// root, the props holder's node and the alarm clock's node. feet places the body in the window,
// squash squashes and tilts it, turn turns it about the vertical axis and fit scales the model to the
// pet's height. Scene points have y upward from the window area's bottom; window points, as the
// frame description, the cursor and the window placement give them, y downward from its top.
//
// Everything here is main-thread state; the slow steps of a load run through the tasks' background.
#include "activities/ClimbLoop.h"
#include "character/Slots.h"
#include "character/Wardrobe.h"
#include "character/Zones.h"
#include "draw/NativeScene.h"
#include "draw/Node.h"
#include "core/FrameDescription.h"
#include "model/ClipMixer.h"
#include "model/GLTFModel.h"
#include "native/BodyCues.h"
#include "native/EffectsFeed.h"
#include "native/NativeProps.h"
#include "native/PartnerSight.h"
#include "native/StageGeometry.h"
#include "native/StageLayers.h"
#include "native/StageSurface.h"
#include "native/OpenedModel.h"
#include "native/StageTasks.h"
#include "native/ViewFraming.h"
#include "petlife/PetState.h"
#include "protocol/World.h"
#include "rig/CharacterRig.h"
#include "rig/CharacterSlots.h"
#include "rig/ClipPlayer.h"
#include "rig/Procedural.h"
#include "rig/SkinSamples.h"
#include "rig/WingRig.h"
#include "rig/Wings.h"
#include "scene/NativeAlarm.h"
#include "scene/NativeLids.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix {

class NativeStage {
  public:
    using Size = native::Size;
    using Point = native::Point;
    using Rect = native::Rect;
    using Clock = std::function<double()>;

    enum class Loaded { loaded, failed, superseded };

    // The view's size in points and the window area's offset inside it, from the view's top left.
    using Laid = native::Laid;
    // The engine's leave to hold unchanged frames, and whether the pet is out of sight.
    struct MayHold {
        bool allowed = true;
        bool unseen = false;
        friend bool operator==(const MayHold&, const MayHold&) = default;
    };
    // The model nodes the procedural layers turn, with their bone-local axes.
    struct Rig {
        std::size_t hips = 0, chest = 0, neck = 0, head = 0;
        Procedural::Trunk<Procedural::TurnAxes> axes;
        std::vector<std::size_t> pinned; // four-legged rigs: the chest's child joints
        std::map<std::string, double> paces;
    };
    // What a chore prop asks of the body.
    using ChoreBody = native::ChoreBody;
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
    struct MouthZone {
        draw::Node* node = nullptr;
        Vec3f at;
    };
    struct Lips {
        draw::Node* upper = nullptr;
        Vec3f upperAt;
        draw::Node* lower = nullptr;
        Vec3f lowerAt;
    };
    // What the model task hands back.
    using Opened = OpenedModel;
    struct SlotClips {
        std::map<std::string, std::vector<double>, std::less<>> seconds;
        std::map<std::string, std::string, std::less<>> names;
        std::map<std::string, std::vector<std::string>, std::less<>> lists;
    };
    // The body offsets of the frame's named pose.
    struct BodyPose {
        double lift = 0, sway = 0, shake = 0, squash = 1, yawn = 0, munchHead = 0, munchChest = 0;
        friend bool operator==(const BodyPose&, const BodyPose&) = default;
    };
    // The pixels of the drawn window area: premultiplied RGBA, rows from the top.
    struct Pixels {
        std::vector<std::uint8_t> bytes;
        int width = 0;
        int height = 0;
    };

    // The largest side and area, in pixels, of a frame (a 4K display's area); larger windows are drawn
    // at a lower scale, so that no record can make the targets take unbounded memory.
    static constexpr int largestSide = 4096;
    // No display is larger, in points, and no pet taller: values beyond come from a fault elsewhere.
    static constexpr double largestPoints = 1e6;
    static constexpr double tallestPet = 1e5;
    static constexpr double largestArea = 3840.0 * 2160.0;

    // A stage for a pet window of `size` points at `scale` pixels per point. The surface may come
    // later (setSurface); until then nothing is drawn.
    NativeStage(Size size, double scale, native::StageTasks& tasks, Clock clock);
    ~NativeStage();
    NativeStage(const NativeStage&) = delete;
    NativeStage& operator=(const NativeStage&) = delete;

    // ---- The frame loop ----
    void setSurface(std::unique_ptr<native::StageSurface> surface);
    native::StageSurface* surface() const { return surface_.get(); }
    // (Re)makes the frame timer; only when the surface is in a window.
    void makeLink();
    // Below 1 pauses the timer and draws only on demand.
    void setRate(int framesPerSecond);
    // One draw on the main thread soon; calls before it runs are merged.
    void drawSoon();
    // Draws (or holds) the frame for time t, seconds of the stage's clock.
    void draw(double t);
    void teardown();

    // ---- Loading ----
    // Loads a character of the stage folder; `done` runs on the main thread with the outcome.
    void load(const std::string& character, double petHeight, const std::filesystem::path& root,
              std::function<void(Loaded)> done = {});
    SlotClips slotClips() const;
    static void light(draw::Node& scene);
    // A character id names files of the stage folder: only lowercase letters, digits and "_".
    static bool isCharacterId(std::string_view id);

    // ---- Frame description and pet state ----
    void apply(const FrameDescription& frame);
    void show(PetState state, bool stepped);

    // ---- Animation step ----
    void advance(double dt);
    static BodyPose bodyPose(const FrameDescription::Poses& poses, double petHeight);

    // ---- Rig points ----
    double turnBackFade(const ClipMixer::Action& action) const;
    std::optional<std::vector<double>> boneWorld(std::string_view bone) const;
    std::optional<Point> windowPoint(std::string_view rigPoint) const;
    std::optional<double> climbRise() const;

    // ---- Effects and worn items ----
    void setEffects(std::unique_ptr<native::EffectsLayer> effects);
    native::EffectsLayer* effects() const { return effectsFeed_.layer(); }
    void setWear(std::unique_ptr<native::WornItems> wear);

    // ---- Framing and placement ----
    Rect viewFrame(const Rect& window, double t);
    void moveView(const Rect& frame);
    void place(const WorldPlacement& placement);
    void aim(Point cursor);
    void setPage(std::optional<WorldRect> page) { framing_.setPage(page); }

    // ---- The partner beside the pet ----
    // Where the partner pet was drawn in the last frame; empty while no partner is drawn.
    using PartnerSight = native::PartnerSight;
    PartnerSight partnerSight() const {
        return propsHolder_ ? PartnerSight::of(*propsHolder_, size_.height) : PartnerSight{};
    }

    // ---- Picking ----
    bool pick(double x, double y);
    std::optional<Pixels> readBack(double t);

    // ---- Hooks of the engine link ----
    std::function<void(double)> onFrame;
    std::function<void()> onDrawn;
    bool brainDriven = false;
    MayHold mayHold;
    std::optional<double> walkRate;
    std::string language = "en";

    // ---- What the owner and the tests read ----
    double now() const { return clock_ ? clock_() : 0; }
    draw::Node& scene() { return *scene_; }
    const draw::Node& feetNode() const { return *feet_; }
    const draw::Node& squashNode() const { return *squash_; }
    const draw::Node& fitNode() const { return *fit_; }
    const draw::Node& cameraNode() const { return *camera_; }
    const draw::Node& alarmNode() const { return *alarm_; }
    NativeProps& propsHolder() const { return *propsHolder_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    const Laid& laid() const { return framing_.laid(); }
    int framesPerSecond() const { return framesPerSecond_; }
    std::int64_t framesDrawn() const { return framesDrawn_; }
    std::int64_t framesHeld() const { return framesHeld_; }
    const std::string& loadError() const { return loadError_; }
    int loadGeneration() const { return loadGeneration_; }
    bool built() const { return built_.has_value(); }
    const NativeScene* builtScene() const { return built_ ? &*built_ : nullptr; }
    const GLTFModel* model() const { return model_.get(); }
    ClipPlayer* player() const { return player_.get(); }
    const std::optional<Rig>& rig() const { return rig_; }
    const std::optional<CharacterSlots>& characterSlots() const { return slots_; }
    const std::string& character() const { return character_; }
    const std::optional<std::filesystem::path>& stageRoot() const { return stageRoot_; }
    double petHeight() const { return petHeight_; }
    double modelHeight() const { return modelHeight_; }
    double hipsAtLoad() const { return hipsAtLoad_; }
    const std::optional<Brain::Zones::File>& zoneFile() const { return zoneFile_; }
    const std::optional<NativeLids>& lids() const { return lids_; }
    double lidNow() const { return lidNow_; }
    double lidWant() const { return lidWant_; }
    bool lidsMoving() const { return lidsMoving_; }
    double sleeping() const { return sleeping_; }
    double turnAngle() const { return turnAngle_; }
    double clock() const { return stageClock_; }
    int facing() const { return facing_; }
    const Procedural::Look& look() const { return look_; }
    const std::optional<Point>& corner() const { return framing_.corner(); }
    std::array<float, 2> feetAt() const { return feetAt_; }
    const std::optional<ChoreBody>& choreBody() const { return cues_.chore; }
    double lying() const { return cues_.lying; }
    double belly() const { return cues_.belly; }
    double edging() const { return cues_.edging; }
    bool bodyShown() const { return cues_.shown; }
    bool carried() const { return cues_.carried; }
    double ladderTurn() const { return cues_.ladderTurn; }
    double ladderTip() const { return cues_.ladderTip; }
    double alarmShare() const { return cues_.alarmShare; }
    double rollNow() const { return rollNow_; }
    double tiltNow() const { return tiltNow_; }
    const std::vector<BellyBone>& bellyBones() const { return bellyBones_; }
    const std::set<std::string>& fallClips() const { return fallClips_; }
    bool hasFlame() const { return hasFlame_; }
    const std::optional<MouthZone>& mouthZone() const { return mouthZone_; }
    const std::optional<Lips>& lips() const { return lips_; }
    const std::vector<Brain::Wardrobe::Item>& wearItems() const { return wearItems_; }
    const std::map<std::string, std::string>& wearPaths() const { return wearPaths_; }
    const std::vector<FrameDescription::Wear>& wornAsked() const { return wornAsked_; }
    const std::optional<FrameDescription>& lastApplied() const { return lastApplied_; }
    const std::optional<FrameDescription>& effectsFrame() const { return effectsFeed_.queued(); }
    const FrameDescription::Poses& poses() const { return poses_; }
    const std::optional<Procedural::WingPose>& tuck() const { return tuck_; }
    const Wings& wings() const { return wings_; }
    PetState state() const { return state_; }
    bool stepped() const { return stepped_; }
    std::optional<double> lastFrame() const { return lastFrame_; }
    bool holds() const;

  private:
    friend struct NativeStageTestAccess;

    // Loading, placement and effects.
    void fitModel();
    std::vector<FrameDescription::Wear> wearFrom(const std::vector<std::string>& outfits) const;
    void placeBody();
    void restAfterFall(double dt, bool snap);
    std::optional<float> lowestInSquash() const;
    void placeAlarm();
    void takeEffects(double dt, bool snap);
    // The pixels per point frames are drawn at: the backing scale, lowered when the laid view would be
    // larger than the largest frame; 0 when nothing can be drawn.
    double pixelScale() const;

    // The frame loop.
    void resize(Size size, double scale);
    void step(double t);
    // Renders the scene into the surface's renderer at time t: true when the renderer now holds it.
    bool encode(gl::GlRenderer& renderer, double t);
    // The frame's pixel size (the window area at pixelScale()).
    native::PixelSize framePixels() const;
    // The pixels of the drawn view at pixelScale().
    native::PixelSize viewPixels() const;
    void mark();
    std::vector<Vec3f> samplePoints() const;
    std::vector<Mat4f> nodeWorlds() const;

    // Loading.
    // The opened model, or why there is none: "unreadable" for a file that cannot be read, else the
    // reader's refusal as its case name.
    static std::variant<Opened, std::string> open(const std::filesystem::path& file,
                                                  std::optional<std::string> idleClip,
                                                  const std::optional<Jaw>& jaw);
    bool build(Opened opened, const CharacterSlots& slots, const CharacterRig& rig);
    void startTuck(const Opened& opened, int tuckLoad, std::optional<std::string> idleClip);
    std::optional<Brain::Zones::File> zones(std::string_view characterFile,
                                            const std::filesystem::path& root) const;
    void readFire(std::string_view characterFile, std::string_view manifest, const CharacterSlots& slots);
    void readWardrobe(std::string_view manifest, const std::filesystem::path& root);
    void dressWear();

    // The frame description's handlers.
    void applyPlace(const FrameDescription& frame);
    void scrubClimb(const FrameDescription& frame);
    void applyMotion(const FrameDescription& frame);
    void applyClip(const FrameDescription& frame);
    void applyBody(const FrameDescription& frame);
    void applyOutfits(const FrameDescription& frame);
    void applyProps(const FrameDescription& frame);

    // Animation.
    void breathe(double dt);

    native::StageTasks& tasks_;
    Clock clock_;
    native::Alive alive_ = native::makeAlive();

    // Drawing machinery.
    std::unique_ptr<native::StageSurface> surface_;
    std::unique_ptr<draw::Node> scene_;
    draw::Node* camera_ = nullptr;
    int framesPerSecond_ = 0;
    bool drawOwed_ = false;
    std::optional<double> lastFrame_;
    Size size_{0, 0};
    double scale_ = 2;
    native::ViewFraming framing_;
    std::int64_t framesDrawn_ = 0;
    std::int64_t framesHeld_ = 0;
    bool tornDown_ = false;

    // Frame hold.
    std::optional<FrameDescription> lastApplied_;
    std::optional<FrameDescription> drawnDescription_;
    Size drawnSize_{0, 0};
    bool lidsMoving_ = false;
    bool wearMoving_ = false;
    std::optional<SkinSamples> skinSamples_;
    std::optional<std::vector<Vec3f>> markedPoints_;

    // Picking: which drawn frame the renderer's target holds (0: none it can answer for).
    double pickAskedAt_ = -std::numeric_limits<double>::infinity();
    std::int64_t targetHolds_ = 0;

    // Character, rig, fire points, wardrobe.
    draw::Node* feet_ = nullptr;
    draw::Node* squash_ = nullptr;
    draw::Node* turn_ = nullptr;
    draw::Node* fit_ = nullptr;
    draw::Node* props_ = nullptr;
    draw::Node* alarm_ = nullptr;
    std::unique_ptr<NativeProps> propsHolder_;
    std::unique_ptr<NativeAlarm> alarmClock_;
    std::optional<CharacterSlots> slots_;
    std::string character_;
    double modelHeight_ = 0;
    std::optional<Rig> rig_;
    std::vector<WingRig::Chain> wingChains_;
    Wings wings_{0};
    std::optional<Procedural::WingPose> tuck_;
    int tuckLoad_ = 0;
    std::optional<NativeLids> lids_;
    double lidNow_ = 0;
    double lidWant_ = 0;
    std::optional<Jaw> jaw_;
    std::optional<std::size_t> jawLower_;
    std::optional<std::size_t> jawUpper_;
    double mouthOpen_ = 0;
    std::vector<std::pair<std::string, std::vector<draw::Node*>>> outfitNodes_;
    std::optional<std::vector<std::string>> outfitsWorn_;
    std::unique_ptr<native::WornItems> wear_;
    std::optional<std::filesystem::path> stageRoot_;
    std::map<std::string, std::string> points_;
    double stageClock_ = 0;
    double sleeping_ = 0;
    bool settling_ = false;
    double hipsAtLoad_ = 0;
    Vec3d fitCenter_{0, 0, 0};
    std::vector<FrameDescription::Wear> wornAsked_;
    std::vector<Brain::Wardrobe::Item> wearItems_;
    std::map<std::string, std::string> wearPaths_;
    std::optional<float> sinkBase_;
    std::vector<BellyBone> bellyBones_;
    int loadGeneration_ = 0;
    std::string loadError_;
    std::optional<Brain::Zones::File> zoneFile_;

    // Pose, clips, effects state.
    FrameDescription::Poses poses_;
    double turnAngle_ = -0.5;
    std::vector<ArmClip> armClips_;
    std::vector<ArmBone> armBones_;
    std::optional<NativeScene> built_;
    std::shared_ptr<const GLTFModel> model_;
    std::unique_ptr<ClipPlayer> player_;
    double petHeight_ = 0;
    std::map<std::string, std::vector<Brain::Slots::FireWindow>> fireWindows_;
    bool hasFlame_ = false;
    double flamePower_ = 1;
    std::optional<MouthZone> mouthZone_;
    std::optional<Lips> lips_;
    Procedural::Mouth fireMouth_;
    bool breathingFire_ = false;
    std::optional<Vec3f> aimAt_;
    native::EffectsFeed effectsFeed_;
    Procedural::Look look_;
    int facing_ = -1;
    PetState state_ = PetState::hidden;
    bool stepped_ = false;
    std::optional<std::vector<std::string>> wearFor_;

    // Body placement, falls, rig points.
    native::BodyCues cues_;
    double rollNow_ = 0;
    double tiltNow_ = 0;
    std::set<std::string> fallClips_;
    std::array<float, 2> feetAt_{0, 0};
    std::map<std::string, ClimbLoop> climbLoops_;
};

} // namespace pelorix
