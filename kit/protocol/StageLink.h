#pragma once
// The shell's side of one stage session, kept as a plain value: the pet's size and the window's
// placement, the handshake, the numbering of cursor samples and the ones still waiting for their
// hit, the click lease and the history of losses. Operations change that state and return the texts
// to send; they never send, move windows or read a clock.
#include "protocol/ClickLease.h"
#include "protocol/Kinds.h"
#include "protocol/StageInbox.h"
#include "protocol/StageMessage.h"
#include "protocol/StageRecovery.h"
#include "protocol/World.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

class StageLink {
  public:
    // Seconds a page load may take before it is overdue.
    static constexpr double readyWithin = 10;
    // The pet's first window keeps this distance from the right edge of the first display.
    static constexpr double homeMargin = 24;
    // Waiting samples above this many are pruned down to the newest `pendingKept`.
    static constexpr std::size_t pendingLimit = 256;
    static constexpr std::uint64_t pendingKept = 128;

    // A pet window size with the feet's place inside it.
    struct Window {
        double w = 0, h = 0, ax = 0, ay = 0;
        friend bool operator==(const Window&, const Window&) = default;
    };
    struct Size {
        double w = 0, h = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Answer {
        bool applied = false;
        double sampledAt = 0;
        friend bool operator==(const Answer&, const Answer&) = default;
    };
    struct Moved {
        WorldPlacement placement;
        std::string text;
    };

    // The normal pet window for a height: feet at its middle, a little above its bottom edge.
    static Window window(double petHeight);
    // The tallest window the pet asks for in its normal life.
    static Size largest(double petHeight);
    // A tall window no wider than the pet (a climb), bounded by the display when there is one.
    static Size column(double petHeight, const std::optional<WorldDisplay>& display);
    // A tall, wide window (a game room), bounded by the display when there is one.
    static Size room(double petHeight, const std::optional<WorldDisplay>& display);

    StageLink(RunMode mode, bool debug, double petHeight, std::vector<WorldDisplay> displays);

    // A page load begins; the inbox that admits the page's texts starts the new page's rates.
    void loading(double now, StageInbox& inbox);
    bool overdue(double now) const;
    // Answers the stage's hello: "init", "world" and "placed", in this order ("world" is left out
    // when no display is usable). Ends any earlier session.
    std::vector<std::string> hello(double now);
    // The stage drew its first frame. Ignored unless a hello was answered in this session: a stage
    // that skipped the handshake was never told its world, and a stray ready must not end the
    // watch on a page load that is still overdue.
    void readied(const StageReady& ready);
    // The stage was lost: the session ends; reload or pause, as the recovery decides.
    StageRecovery::Action lost(double now);
    // A fresh load of the stage: the session ends and the loss history is forgotten.
    void restart();
    // The stage is replaced by another: the session ends, and no loss is counted against the new one.
    void forget();

    // A cursor sample in the pet window's coordinates; its text, or absent while not ready.
    std::optional<std::string> cursor(double x, double y, double now, double at);
    // The stage's hit answer for sample `seq`.
    Answer hit(bool on, std::uint64_t seq);
    void leave() { lease_.drop(seq_ + 1, false); }
    void press(double now) { lease_.press(now); }
    void release() { lease_.release(); }

    // The stage's wish for the window, placed on the displays, with its "placed" text.
    std::optional<Moved> want(const StageWant& wish);
    // The pet grows in place; the "size" text.
    std::optional<std::string> grow(double to);
    // A new height for a stage about to be reloaded: only the window is re-placed.
    void resize(double petHeight);
    // New displays: the window is kept on them; "world" and "placed" once the session is started.
    std::vector<std::string> world(std::vector<WorldDisplay> displays);
    // Moves the pet to the bottom of the display under the world point, facing its middle.
    void call(double x, double y);
    // Where the normal window would stand around the feet, in the window's own coordinates.
    WorldRect bodyBox() const;
    void forgetKept() { refusesKeeps_ = true; }

    RunMode mode() const { return mode_; }
    bool debug() const { return debug_; }
    double petHeight() const { return petHeight_; }
    std::optional<double> spanHeight() const { return spanHeight_; }
    const ClickLease& lease() const { return lease_; }
    std::uint64_t seq() const { return seq_; }
    const std::optional<StageReady>& ready() const { return ready_; }
    const std::vector<WorldDisplay>& displays() const { return displays_; }
    const WorldPlacement& placement() const { return placement_; }
    const StageRecovery& recovery() const { return recovery_; }
    std::int64_t staleAnswers() const { return staleAnswers_; }
    bool started() const { return started_; }
    std::optional<double> loadingSince() const { return loadingSince_; }
    bool refusesKeeps() const { return refusesKeeps_; }
    std::size_t waiting() const { return pending_.size(); }
    bool isWaiting(std::uint64_t sample) const { return pending_.count(sample) != 0; }
    // When the oldest sample still waiting for its answer was taken; absent when none waits.
    std::optional<double> waitingSince() const {
        if (pending_.empty()) return std::nullopt;
        return pending_.begin()->second.at;
    }

    // Set by the owner.
    std::string character = "fox";
    bool partnerShown = false;

    friend bool operator==(const StageLink&, const StageLink&) = default;

  private:
    struct Sample {
        double at = 0;
        bool inside = false;
        friend bool operator==(const Sample&, const Sample&) = default;
    };

    void endSession();
    double spanOrHeight() const;

    RunMode mode_;
    bool debug_;
    double petHeight_;
    std::optional<double> spanHeight_;
    ClickLease lease_;
    std::uint64_t seq_ = 0;
    std::optional<StageReady> ready_;
    std::vector<WorldDisplay> displays_;
    WorldPlacement placement_;
    StageRecovery recovery_;
    std::int64_t staleAnswers_ = 0;
    bool started_ = false;
    std::map<std::uint64_t, Sample> pending_;
    std::optional<double> loadingSince_;
    bool refusesKeeps_ = false;
};

// When a native stage that failed gives way to the web stage.
namespace StageFallback {
// Only a native or brain stage falls back, and only when the app shows the pet.
bool toWeb(StageKind stage, RunMode mode);
// The place an "error" names when the native stage could not start.
bool startFailed(std::string_view place);
} // namespace StageFallback

// Where the page panel belongs on the displays.
namespace StagePage {
// The frame of the display nearest to the rectangle's centre; the rectangle itself without displays.
WorldRect rect(const WorldRect& of, std::span<const WorldDisplay> displays);
// The first rectangle's origin relative to the second's.
WorldPoint offset(const WorldRect& of, const WorldRect& in);
} // namespace StagePage

} // namespace pelorix
