#pragma once
// The native way of drawing the pet: one object per pet window that owns a scene graph with the
// character in it, steps it once per frame and draws it with the GL renderer into its surface (the
// app's window, or an off-screen context). It loads a character from the stage folder, applies the
// brain's frame descriptions (or, without the brain, the pet's activity state), advances
// the pose, places the body, frames the view around the pet window, answers whether the pet covers a
// point from the drawn pixels, and holds frames that would show nothing new.
//
// Its pieces: the scene graph (StageNodes), the loaded character with its model and clip player
// (StageCharacter), the body's motion from frame to frame (BodyMotion), the rig, face, fire and worn
// items, the framing of the view and the frame hold. Scene points have y upward from the window
// area's bottom; window points, as the frame description, the cursor and the window placement give
// them, y downward from its top.
//
// Everything here is main-thread state; the slow steps of a load run through the tasks' background.
//
// This is the face its users include: the pieces live behind it (NativeStageParts.h, for the stage's
// own files), and a user that reads a piece includes that piece's header.
#include "model/ClipMixer.h"
#include "native/MayHold.h"
#include "native/StageTasks.h"
#include "petlife/PetState.h"
#include "protocol/World.h"
#include "scene/StageGeometry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {
struct CharacterRig;
struct CharacterSlots;
class ClipPlayer;
struct FrameDescription;
class NativeProps;
struct OpenedModel;
} // namespace pelorix

namespace pelorix::Brain::Zones {
struct FlatZone;
} // namespace pelorix::Brain::Zones

namespace pelorix::Procedural {
struct LayerInput;
} // namespace pelorix::Procedural

namespace pelorix::gl {
class GlRenderer;
} // namespace pelorix::gl

namespace pelorix::native {
class BodyRig;
struct BodyMotion;
struct BodyPose;
struct ChoreBody;
class EffectsFeed;
class EffectsLayer;
class Face;
class Fire;
class FrameHold;
struct Laid;
class Outfits;
struct PartnerSight;
enum class Redraw;
class StageCharacter;
class StageNodes;
class StageSurface;
class ViewFraming;
class WornItems;
} // namespace pelorix::native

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
    // The brain's leave to hold unchanged frames, and whether the pet is out of sight.
    using MayHold = native::MayHold;
    // What a chore prop asks of the body.
    using ChoreBody = native::ChoreBody;
    // What the model task hands back.
    using Opened = OpenedModel;
    // The body offsets of the frame's named pose.
    using BodyPose = native::BodyPose;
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
    native::StageSurface* surface() const;
    // (Re)makes the frame timer; only when the surface is in a window.
    void makeLink();
    // Below 1 pauses the timer and draws only on demand.
    void setRate(int framesPerSecond);
    // One draw on the main thread soon; calls before it runs are merged.
    void drawSoon();
    // One draw soon that puts the picture on the window again, though nothing moved.
    void repaint();
    // The same at the next frame of a running timer, or soon when the timer is paused.
    void repaintNext();
    // Draws (or holds) the frame for time t, seconds of the stage's clock.
    void draw(double t);
    void teardown();

    // ---- Loading ----
    // Loads a character of the stage folder; `done` runs on the main thread with the outcome.
    void load(const std::string& character, double petHeight, const std::filesystem::path& root,
              std::function<void(Loaded)> done = {});

    // ---- Frame description and pet state ----
    void apply(const FrameDescription& frame);
    void show(PetState state, bool stepped);

    // ---- Animation step ----
    void advance(double dt);

    // ---- Rig points ----
    double turnBackFade(const ClipMixer::Action& action) const;
    std::optional<std::vector<double>> boneWorld(std::string_view bone) const;
    std::optional<Point> windowPoint(std::string_view rigPoint) const;
    std::optional<double> climbRise() const;

    // ---- Effects and worn items ----
    void setEffects(std::unique_ptr<native::EffectsLayer> effects);
    // The effects layer and the frame it takes next.
    const native::EffectsFeed& effectsFeed() const;
    void setWear(std::unique_ptr<native::WornItems> wear);

    // ---- Framing and placement ----
    // Where the drawn view lies on the page, the window's corner and its place inside the view.
    const native::ViewFraming& framing() const;
    Rect viewFrame(const Rect& window, double t);
    void moveView(const Rect& frame);
    void place(const WorldPlacement& placement);
    void aim(Point cursor);
    void setPage(std::optional<WorldRect> page);

    // ---- The partner beside the pet ----
    // Where the partner pet was drawn in the last frame; empty while no partner is drawn.
    using PartnerSight = native::PartnerSight;
    PartnerSight partnerSight() const;

    // ---- Picking ----
    bool pick(double x, double y);
    // The pet's own touch zones as posed in the last frame, flattened into the window (y downward);
    // empty before its character is built.
    std::vector<Brain::Zones::FlatZone> ownZones() const;
    std::optional<Pixels> readBack(double t);

    // ---- Hooks of the brain link ----
    std::function<void(double)> onFrame;
    std::function<void()> onDrawn;
    bool brainDriven = false;
    MayHold mayHold;
    std::optional<double> walkRate;
    std::string language = "en";

    // ---- What the owner and the tests read ----
    double now() const { return clock_ ? clock_() : 0; }
    NativeProps& propsHolder() const;
    Size size() const { return size_; }
    double scale() const { return scale_; }
    int framesPerSecond() const { return framesPerSecond_; }
    // The pieces: the scene graph, the loaded character, the body's motion, the frames drawn and held,
    // the body's rig, face and fire, and what it wears.
    native::StageNodes& nodes();
    const native::StageNodes& nodes() const;
    const native::StageCharacter& character() const;
    const native::BodyMotion& motion() const;
    const native::FrameHold& frames() const;
    const native::BodyRig& body() const;
    const native::Face& face() const;
    const native::Fire& fire() const;
    const native::Outfits& outfits() const;
    PetState state() const { return state_; }
    bool stepped() const { return stepped_; }
    std::optional<double> lastFrame() const { return lastFrame_; }
    // What the next frame must draw again: nothing, the effects over the kept scene, or everything.
    native::Redraw redraw() const;
    // The body lies asleep (not still falling asleep or waking): it is drawn in the sleeping step.
    bool lyingAsleep() const;

  private:
    // The pieces (NativeStageParts.h).
    struct Parts;

    // Loading, placement and effects.
    void fitModel();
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

    // Loading.
    bool build(Opened opened, const CharacterSlots& slots, const CharacterRig& rig);
    // Takes the old model's scene, worn items, clip player and bones away.
    void dropBuilt();
    // A new model's clock, look and sleep start over, and its first frame jumps to its pose.
    void restartMotion();
    void startTuck(const Opened& opened, int tuckLoad, std::optional<std::string> idleClip);
    void readFire(std::string_view characterFile, std::string_view manifest, const CharacterSlots& slots);
    void dressWear();

    // The frame description's handlers.
    void applyPlace(const FrameDescription& frame);
    void scrubClimb(const FrameDescription& frame);
    void applyMotion(const FrameDescription& frame);
    void applyClip(const FrameDescription& frame);
    void applyBody(const FrameDescription& frame);
    void applyOutfits(const FrameDescription& frame);
    void applyProps(const FrameDescription& frame);

    // Animation: the trunk's layers as the clip pose, the breath, the look and the named pose ask; the
    // pose set on the model's nodes; the body turned to its facing and squashed.
    Procedural::LayerInput trunkInput(const ClipPlayer& player, double yaw, double pitch, const BodyPose& pose) const;
    void poseNodes(const ClipMixer::Pose& pose);
    void turnBody(double dt, bool snap, const BodyPose& pose);

    native::StageTasks& tasks_;
    Clock clock_;
    native::Alive alive_ = native::makeAlive();

    // Drawing machinery.
    std::unique_ptr<native::StageSurface> surface_;
    // The scene graph, the framing, the frame hold, the character with its rig, face, fire and
    // wardrobe, the motion and the effects: made after the surface and gone before it.
    std::unique_ptr<Parts> parts_;
    int framesPerSecond_ = 0;
    // A sleeping pet holds nearly every frame of its rate, and an awake one standing still as many:
    // after a few held in a row the timer ticks only as often as what moves beside a sleeping pet is
    // drawn (awake, as often as a pet that starts to move must be drawn), and at the full rate again
    // from the next frame drawn.
    int heldInARow_ = 0;
    bool slowed_ = false;
    void paceHeld(bool held);
    // Runs the frame timer at `rate` frames a second.
    void runAt(double rate);
    bool drawOwed_ = false;
    bool repaintOwed_ = false;
    std::optional<double> lastFrame_;
    Size size_{0, 0};
    double scale_ = 2;
    bool tornDown_ = false;
    PetState state_ = PetState::hidden;
    bool stepped_ = false;
};

} // namespace pelorix
