#pragma once
// Which frame the stage last drew and whether the next one may be held: the frame description last
// applied and the one last drawn, the window size it was drawn at, the skin's sample points then,
// which drawn frame the renderer's target holds for a pick, and the counts of frames drawn and held.
#include "core/FrameDescription.h"
#include "draw/NativeScene.h"
#include "model/GLTFModel.h"
#include "native/MayHold.h"
#include "rig/SkinSamples.h"
#include "scene/StageGeometry.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace pelorix::native {

// What a frame that is not held draws: only what lies over the scene (the effects, drawn again over
// the kept picture of the scene last drawn), or everything. Outside the class, so that the stage's
// face can name it without this header.
enum class Redraw { nothing, overlays, everything };

class FrameHold {
  public:
    // The least move, in device pixels, that a sleeping pet is drawn for. Its breath is the only
    // thing that moves, so slowly that at half a pixel a step it would be drawn several times a
    // second, each frame costing as much as a frame of a running pet; in steps of this size it is
    // drawn a couple of times a second and still reads as breathing.
    static constexpr double sleepingStepPixels = 2;
    // That step in points on a display of the given backing scale (as the still limit counts it).
    static double sleepingStep(double scale);
    // Frames a second for what moves by itself beside a sleeping pet (the letters that rise from it):
    // they drift a few pixels a second, and every frame of them draws the whole pet again.
    static constexpr double sleepingEffectsRate = 10;
    // Frames a second of an awake pet whose frames hold: its first move after standing still waits
    // for no more than a tick of this rate, and it is drawn at the full rate from there on.
    static constexpr double stillAwakeRate = 15;

    // A new model: nothing drawn of it yet, its skin sampled afresh.
    void loaded(const GLTFModel& model);
    void applied(const FrameDescription& frame) { lastApplied_ = frame; }

    // The skin's sample points as the scene's nodes pose it; none without samples, model or scene.
    std::vector<Vec3f> points(const GLTFModel* model, const NativeScene* built) const;
    bool samples() const { return skinSamples_.has_value(); }
    // Keeps what a frame just drawn showed.
    void mark(const GLTFModel* model, const NativeScene* built, Size size);
    // Whether a frame may show the last one again: the brain allows it, the description is the one
    // drawn (but for its times and look, and while the pet sleeps (`asleep`) its poses), nothing moves
    // by itself (effects or props, asked only once the description allows a hold; lids or worn items)
    // and the skin has not moved: by half a device pixel, or asleep by the sleeping step.
    bool holds(MayHold may, Size size, double scale, const std::function<bool()>& movesByItself, bool partsMoving,
               const GLTFModel* model, const NativeScene* built, bool asleep = false) const;

    using Redraw = native::Redraw;
    struct Moving {
        // A prop moves by itself (a screen that is on, running water): the scene changes.
        std::function<bool()> props;
        // The effects over the scene show something new now (asked only once the scene holds).
        std::function<bool()> effects;
        // Lids or worn items move.
        bool parts = false;
    };
    // The rule of `holds`, with the effects set apart: when the scene alone would be held (the
    // description the one drawn but for its effects, nothing in the scene moving, the skin within its
    // step), moving effects or new effect commands ask only for the overlays, and a frame whose
    // effects have ended is drawn once more without them.
    Redraw redraw(MayHold may, Size size, double scale, const Moving& moving, const GLTFModel* model,
                  const NativeScene* built, bool asleep = false) const;

    void countHeld() { ++framesHeld_; }
    // A frame presented at `at`: the renderer's target holds it. `scene`: its scene was drawn (not
    // only the overlays over a kept one); `effects`: moving effects were drawn over it.
    void countDrawn(double at, bool scene = true, bool effects = false) {
        ++framesDrawn_;
        if (scene) ++scenesDrawn_;
        targetHolds_ = framesDrawn_;
        drawnAt_ = at;
        effectsShown_ = effects;
    }
    // Whether the last frame presented shows effects that were moving.
    bool effectsShown() const { return effectsShown_; }
    // Whether effects moving beside a sleeping pet may wait at `now` for a later frame.
    bool effectsWait(bool asleep, double now) const;
    // The target holds the last drawn frame again, a rendering not presented, or nothing.
    void targetDrawn() { targetHolds_ = framesDrawn_; }
    void targetRendered() { targetHolds_ = -1; }
    void targetLost() { targetHolds_ = 0; }
    bool targetCurrent() const { return targetHolds_ == framesDrawn_; }
    void picked(double at) { pickAskedAt_ = at; }

    const std::optional<FrameDescription>& lastApplied() const { return lastApplied_; }
    std::int64_t drawn() const { return framesDrawn_; }
    std::int64_t held() const { return framesHeld_; }
    // Frames whose scene was drawn; the rest of those drawn only drew their overlays again.
    std::int64_t scenes() const { return scenesDrawn_; }

  private:
    // Whether the scene (the pet and its props, not the effects over it) may be shown as last drawn;
    // with `effectsAside` effect commands and changed effects do not count against it.
    bool sceneHolds(MayHold may, Size size, double scale, const std::function<bool()>& movesByItself,
                    bool partsMoving, const GLTFModel* model, const NativeScene* built, bool asleep,
                    bool effectsAside) const;

    std::optional<FrameDescription> lastApplied_;
    std::optional<FrameDescription> drawnDescription_;
    Size drawnSize_{0, 0};
    std::optional<SkinSamples> skinSamples_;
    std::optional<std::vector<Vec3f>> markedPoints_;
    // Which drawn frame the renderer's target holds (0: none it can answer for).
    double pickAskedAt_ = -std::numeric_limits<double>::infinity();
    std::int64_t targetHolds_ = 0;
    std::int64_t framesDrawn_ = 0;
    std::int64_t framesHeld_ = 0;
    std::int64_t scenesDrawn_ = 0;
    bool effectsShown_ = false;
    double drawnAt_ = -std::numeric_limits<double>::infinity();
};

} // namespace pelorix::native
