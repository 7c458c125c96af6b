#pragma once
// Chooses which clip of one animated figure plays and drives the figure's clip mixer. It speaks in
// slots (the roles of a character's clips: "idle", "walk", "sleep", reactions...), each mapped to one
// or more clip names of the model. It keeps a home action the figure returns to when a one-shot clip
// ends, a queue of names to play after the current one, a walking state with its gait, a sleeping
// state with its bed, a hold that keeps the current clip on its last frame, and two still poses made
// from the model's own clips: "lie" (the idle clip's first pose) and the nap pose "pelorix-nap".
//
// It lives beside the loop mending because it mends the walking and running clips when it is made;
// the mixer it drives is the model's own (model/ClipMixer.h).
//
// Made once per figure with make(); used on the owner's thread only. Per frame the owner sets the rest
// slot, sleep, the bed, the locomotion and the hold, turns the frame's clip request into perform(),
// preview() or looping(), sets `queue`, and calls update() to get the pose.
#include "model/ClipMixer.h"
#include "model/GLTFModel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

class ClipPlayer {
  public:
    using ActionRef = ClipMixer::ActionRef;
    using SlotClips = std::map<std::string, std::vector<std::string>, std::less<>>;

    static constexpr double fadeIn = 0.2;     // into a slot, a queued clip, a preview or a loop
    static constexpr double fadeHome = 0.3;   // back home: rest slot changed, hold released, walk stopped
    static constexpr double napHold = 0.5;    // the time in the sleep clip whose pose is the nap pose
    static constexpr double heldLength = 1.0; // the length of every still clip
    static constexpr std::string_view lie = "lie";
    static constexpr std::string_view napName = "pelorix-nap";

    // Absent when no "idle" slot can be made: the slot is missing, or names a clip the model lacks.
    // `order` is the character's slot order (the order its file writes them).
    static std::unique_ptr<ClipPlayer> make(const ClipMixer::Pose& rest, const std::vector<GLTFModel::Clip>& clips,
                                            const SlotClips& slots, const std::vector<std::string>& order);
    static std::unique_ptr<ClipPlayer> make(const GLTFModel& model, const SlotClips& slots,
                                            const std::vector<std::string>& order);

    // A clip of one still pose: every channel holds the clip's value at `at` (at most its length),
    // rounded to single precision, over keys at 0 and 1 s.
    static GLTFModel::Clip held(const GLTFModel::Clip& clip, double at, std::string_view name);

    ClipPlayer(const ClipPlayer&) = delete;
    ClipPlayer& operator=(const ClipPlayer&) = delete;

    // The action of a slot's first clip (also "lie", and "preview" after a preview), or null.
    ActionRef action(std::string_view slot) const;
    // Plays a name's action; "home" plays the home action; an unknown name plays idle.
    void play(std::string_view name, double fade);
    // Clears the queue and plays a slot once, from a share of its length (at most 1) and at a speed.
    // True when the slot is known and the figure now plays something other than idle.
    bool perform(std::string_view name, double fade, double from = 0, double rate = 1,
                 std::optional<int> variant = std::nullopt);
    // Plays any clip of the model by its name; false when the model has none.
    bool preview(std::string_view clip);
    // Plays a slot as a loop at a speed; called again with the same slot it only changes the speed.
    bool looping(std::string_view name, double rate, std::optional<int> variant = std::nullopt);
    void sleep(bool asleep, double fade);
    // The slot slept in; absent (or an unknown slot) sleeps in the nap pose.
    void sleepIn(std::optional<std::string_view> slot);
    // "walk", "run", "idle", "carried"; any other name only reaches onMotion.
    void motion(std::string_view name);
    // The slot to make home; an unknown slot makes idle home.
    void rest(std::string_view slot);
    void hold(bool holding);
    // Stops every other action at once and gives the current one its full weight.
    void settle();
    const ClipMixer::Pose& update(double dt);

    ClipMixer& mixer() { return mixer_; }
    const ClipMixer& mixer() const { return mixer_; }
    const ActionRef& idle() const { return idle_; }
    const ActionRef& napping() const { return napping_; }
    const ActionRef& home() const { return home_; }
    const std::string& homeSlot() const { return homeSlot_; }
    const ActionRef& current() const { return current_; }
    const std::string& playing() const { return playing_; }
    bool walking() const { return walking_; }
    const std::string& gait() const { return gait_; }
    bool holding() const { return holding_; }
    bool asleep() const { return asleep_; }
    const std::vector<std::string>& order() const { return order_; }

    // Names to play one after another when the current one-shot clip ends.
    std::vector<std::string> queue;
    // Chooses among n variants; by default the first.
    std::function<int(int)> pick = [](int) { return 0; };
    // The fade, in seconds, back home after a one-shot clip ends.
    std::function<double(const ActionRef&)> turnBack = [](const ActionRef&) { return 0.3; };
    // Told of every motion that starts.
    std::function<void(const std::string&)> onMotion = [](const std::string&) {};

  private:
    explicit ClipPlayer(ClipMixer::Pose rest) : mixer_(std::move(rest)) {}

    ActionRef slot(std::string_view name) const;
    ActionRef choose(std::string_view name) const;
    void ended(const ActionRef& action);
    void tell(std::string_view name) const { onMotion(std::string(name)); }

    ClipMixer mixer_;
    std::map<std::string, GLTFModel::Clip, std::less<>> clips_;
    std::map<std::string, ActionRef, std::less<>> slots_;
    std::map<std::string, std::vector<ActionRef>, std::less<>> variants_;
    SlotClips names_;
    std::vector<std::string> order_;
    ActionRef idle_;
    ActionRef napping_;
    ActionRef home_;
    std::string homeSlot_ = "idle";
    ActionRef awakeHome_;
    ActionRef bed_;
    ActionRef looped_;
    std::optional<int> forced_;
    ActionRef current_;
    std::string playing_ = "idle";
    bool walking_ = false;
    std::string gait_ = "walk";
    bool holding_ = false;
    bool asleep_ = false;
};

} // namespace pelorix
