#pragma once
// Blends the playback of any number of a model's clips into one node pose per frame. Each clip that was
// ever played has one action (its own time, speed, weight and an optional linear weight fade); the
// mixer advances the active ones by the frame's step, finishes clips that play once, wraps the ones
// that repeat, samples and blends their channels by weight and mixes the rest pose into every node
// component whose total weight stays below one.
//
// The mixer knows nothing of what a clip means: the clip player decides what plays. Calling order of
// an owner: make the mixer, set `finished`, get actions with action(), set their fields, activate them
// with play(), call update() once per frame with the frame's step and read pose().
//
// Used on one thread only (its figure's); it holds no locks.
#include "model/GLTFModel.h"
#include "model/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pelorix {

class ClipMixer {
  public:
    // One entry per model node, in the model's node order; rotations are (x, y, z, w).
    struct Pose {
        std::vector<Vec3d> translation;
        std::vector<Vec4d> rotation;
        std::vector<Vec3d> scale;
        friend bool operator==(const Pose&, const Pose&) = default;
    };

    // The weight factor moves linearly from `from` at `start` to `to` at `end` (mixer clock seconds).
    struct Fade {
        float start = 0;
        float end = 0;
        float from = 1;
        float to = 1;
        friend bool operator==(const Fade&, const Fade&) = default;
    };

    // The playback of one clip. Shared by reference between the mixer and its owner and compared by
    // identity; the owner sets its fields directly.
    class Action {
      public:
        explicit Action(GLTFModel::Clip c, std::int64_t index) : clip(std::move(c)), cacheIndex(index) {}

        const GLTFModel::Clip clip;
        double time = 0;      // seconds into the clip
        double timeScale = 1; // speed factor
        double weight = 1;
        double effectiveWeight = 0; // weight × fade factor used in the last update; 0 when it added nothing
        bool enabled = true;
        bool paused = false;
        bool loopOnce = false;          // plays once instead of repeating
        bool clampWhenFinished = false; // a clip played once stays on its last frame
        std::int64_t loopCount = -1;    // completed repeats; −1 until the first advance
        std::optional<Fade> fade;
        std::int64_t cacheIndex = 0; // position in the mixer's action list

        double duration() const { return clip.length; }
    };
    using ActionRef = std::shared_ptr<Action>;

    struct KeyAt {
        std::size_t index = 0;
        double fraction = 0;
        friend bool operator==(const KeyAt&, const KeyAt&) = default;
    };

    // The rest pose from the model's nodes as they are stored (a node given by a matrix rests at the
    // identity; rotations are not normalised), widened to double precision.
    explicit ClipMixer(const GLTFModel& model);
    explicit ClipMixer(Pose rest);

    static Pose restPose(const GLTFModel& model);

    // Called when an action that plays once reaches an end; it may play or stop actions.
    std::function<void(const ActionRef&)> finished;

    // The action of a clip, made (inactive) on first use. Looked up by name only: a second clip of the
    // same name receives the action of the first.
    ActionRef action(const GLTFModel::Clip& clip);
    // An action of its own for a clip, never recorded or found by name: for clips the owner makes
    // itself, which a model clip of the same name must not take over.
    ActionRef separate(const GLTFModel::Clip& clip);
    // The action made for a clip name, if any.
    ActionRef existing(std::string_view name) const;
    void play(const ActionRef& action);
    // Deactivates the action (when active) and resets it.
    void stop(const ActionRef& action);
    // Running again from time 0, enabled, unpaused, without a fade, loop count −1; weight, speed and
    // loop flags stay.
    static void reset(Action& action);
    // Stops every action that is active when the call begins, except `keep`.
    void stopAll(const ActionRef& keep);
    static void seek(Action& action, double time);
    static void setEffectiveWeight(Action& action, double weight);
    // Fades `from` out and `to` in over the next `duration` seconds of the mixer's clock; activates
    // nothing and changes no weight.
    void crossFade(Action& from, Action& to, double duration) const;
    bool isActive(const Action& action) const;
    bool isRunning(const Action& action) const;

    // One frame. A step that is not a finite number counts as 0, so the clock never stops being one.
    void update(double dt);
    // The last blended pose, or the rest pose before the first update.
    const Pose& pose() const { return last_ ? *last_ : rest_; }

    double time() const { return time_; }
    const Pose& rest() const { return rest_; }
    const std::vector<ActionRef>& actions() const { return actions_; }
    std::size_t activeCount() const { return active_; }

    // Sampling, shared with the clip player. Before the first key a channel gives its first key, after
    // the last its last; a step channel never interpolates.
    static KeyAt key(std::span<const float> times, double x, bool step);
    static Vec3d sampleVector(const GLTFModel::Channel& channel, double at, bool float32);
    static Vec4d sampleRotation(const GLTFModel::Channel& channel, double at, bool float32);
    // Spherical interpolation on the shorter arc, normalised unless both weights came from the arc.
    static Vec4d slerpFlat(Vec4d a, Vec4d b, double t);

  private:
    void advance(const ActionRef& action, double delta);
    void swap(std::size_t a, std::size_t b);
    void blend(const Action& action, double w);

    Pose rest_;
    double time_ = 0;
    std::vector<ActionRef> actions_;
    std::size_t active_ = 0;
    std::map<std::string, ActionRef, std::less<>> byClip_;
    std::optional<Pose> last_;
    // Working values of one update, kept to avoid allocating every frame.
    Pose out_;
    std::vector<double> weights_;
};

} // namespace pelorix
