#pragma once
// The brain's account of what the pet's body does: which clip of which slot plays, when it ends and
// what follows, the slot it rests in (awake or asleep), whether it walks, is carried or holds still,
// and the procedural amounts laid over the clips. It mirrors the native clip player: the body decides
// and announces, the player performs. Time enters only through update().
#include "character/FaceMotion.h"
#include "core/FrameDescription.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain {

class Body {
  public:
    // Per slot name, the clip lengths in seconds (its variants, in order) and their model clip names.
    using Slots = std::map<std::string, std::vector<double>, std::less<>>;
    using Names = std::map<std::string, std::vector<std::string>, std::less<>>;

    struct Playing {
        std::string slot;
        std::int64_t variant = 0;
        bool loops = false;
        std::optional<std::string> clip; // a model clip played outside any slot (preview)
        friend bool operator==(const Playing&, const Playing&) = default;
    };

    struct PoseStrengths {
        double shake;
        double tremble;
        double stretch;
        double doze;
        double squash;
    };

    static constexpr double fadeIn = 0.2;
    static constexpr double fadeHome = 0.3;
    static constexpr PoseStrengths poseStrengths{0.14, 0.012, 0.1, 0.45, 0.24};
    static constexpr double dozeRate = 7;
    static constexpr double squashSeconds = 0.7;
    static constexpr double landSquash = 0.18;

    // The motion announced for each named pose; a pose outside the table announces "idle".
    static std::string_view poseMotion(std::string_view pose);
    // Slots that always play their first variant.
    static bool firstOnly(std::string_view slot) { return slot == "idle" || slot == "walk"; }
    // Plays the "idle" slot's first clip, looping: where every body starts.
    static Playing plainIdle() { return Playing{"idle", 0, true, std::nullopt}; }

    // No body without a non-empty "idle" slot.
    static std::optional<Body> make(Slots slots, Names names);

    // Queries.
    bool has(std::string_view slot) const { return slots_.find(slot) != slots_.end(); }
    double seconds(std::string_view slot, std::int64_t variant) const;
    FrameDescription::Rest rest() const;
    FrameDescription::Poses poses() const;
    bool busy(bool others) const;
    const Slots& slots() const { return slots_; }
    const Names& names() const { return names_; }
    const Playing& current() const { return current_; }
    double endsAt() const { return endsAt_; }
    double rate() const { return rate_; }
    const Playing& home() const { return home_; }
    const Playing& awakeHome() const { return awakeHome_; }
    const std::optional<std::string>& bed() const { return bed_; }
    const std::optional<std::string>& looped() const { return looped_; }
    std::optional<std::string> currentName() const;

    // Commands.
    double perform(std::string_view slot, double fade, double from, double speed);
    bool loop(std::string_view slot, double speed, std::optional<std::int64_t> which = std::nullopt);
    void preview(std::string_view clip, double length);
    void motion(std::string_view name);
    void pose(std::string_view name, double amount, double length);
    void rest(std::string_view slot);
    void hold(bool on);
    void sleep(bool on, double fade);
    void sleepIn(std::optional<std::string> slot);
    void halt() { walking = false; }
    void update(double dt, bool snap);
    std::pair<std::optional<FrameDescription::ClipRequest>, std::vector<std::string>> take();

    // What the owner reads (and partly sets) directly.
    double clock = 0;
    std::string playing = "idle";
    std::int64_t variant = 0;
    std::string homeSlot = "idle";
    bool asleep = false;
    bool walking = false;
    std::string gait = "walk";
    bool holding = false;
    bool carried = false;
    std::vector<std::string> queue;
    std::int64_t facing = 0;
    Procedural::Look look;
    std::optional<Procedural::Attention> attention;
    double handAt = -std::numeric_limits<double>::infinity();
    Procedural::Mouth mouth;
    double doze = 0;
    double dozed = 0;
    std::optional<std::string> poseName;
    double poseAt = -std::numeric_limits<double>::infinity();
    double poseSeconds = 0;
    double poseAmount = 0;
    double squashAt = -std::numeric_limits<double>::infinity();
    double squashAmount = 0;
    FrameDescription::Poses weather;
    std::optional<FrameDescription::ClipRequest> request;
    std::vector<std::string> motions;
    // The variant picker: given a count of candidates, the index to take (clamped into range).
    std::function<std::int64_t(std::int64_t)> pick = [](std::int64_t) { return std::int64_t{0}; };

  private:
    Body(Slots slots, Names names) : slots_(std::move(slots)), names_(std::move(names)) {}

    std::optional<std::int64_t> choose(std::string_view slot) const;
    void play(std::string_view slot, std::optional<double> fade);
    void ended();
    bool namedPoseRuns() const { return poseName && poseSeconds > 0 && clock - poseAt < poseSeconds; }

    Slots slots_;
    Names names_;
    Playing current_ = plainIdle();
    double endsAt_ = std::numeric_limits<double>::infinity();
    double rate_ = 1;
    Playing home_ = plainIdle();
    Playing awakeHome_ = plainIdle();
    std::optional<std::string> bed_;
    std::optional<std::string> looped_;
    std::optional<std::int64_t> forced_;
};

} // namespace pelorix::Brain
