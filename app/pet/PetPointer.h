#pragma once
// The pointer on the pet and its ball: the cursor samples the stage hears of, presses on the pet's
// panel and on the ball, and the click-through decision with its expiry. The pet's panel takes clicks
// only while the stage's answer about the pointer holds; the ball's panel only where the ball is.
//
// Main-thread only. Its timer and the ball's presses hold it weakly through `alive_`.
#include "pet/ClickThrough.h"
#include "pet/CursorFeed.h"
#include "pet/CursorSamples.h"
#include "pet/PetBall.h"
#include "pet/PetCounts.h"
#include "pet/PetDesktop.h"
#include "pet/StageHolder.h"
#include "pet/StageSession.h"
#include "platform/RawEnum.h"
#include "protocol/StageLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pelorix {

class PetPointer final {
  public:
    struct Flip {
        enum class Cause { answer, expiry, left, other };
        bool on = false;
        double latency = 0;
        double at = 0;
        Cause cause = Cause::other;
        friend bool operator==(const Flip&, const Flip&) = default;
    };

    // The pet's panel takes clicks itself only where `takesClicks`; `born` is when the pet began, the
    // zero of the cursor's times.
    PetPointer(PetDesktop& desktop, PetPanel& panel, StageSession& session, StageHolder& stage, CursorFeed& feed,
               PetCounts& counts, bool takesClicks, double born);
    ~PetPointer();
    PetPointer(const PetPointer&) = delete;
    PetPointer& operator=(const PetPointer&) = delete;

    // A press on the pet or its ball at `now`: the pet was touched.
    std::function<void(double now)> onTouch;
    // Something the pet's state hangs on changed: the owner decides the state again.
    std::function<void()> onChange;

    // A cursor sample from the feed.
    void sample(WorldPoint p, double now);
    // A press or release on the pet's panel, in the panel's coordinates.
    void button(bool down, double x, double y);
    void ballButton(bool down, WorldPoint p);
    // The stage's answer whether the pet is under a sample.
    void answer(const StageMessage::Hit& hit, double now);
    // The ball as the stage draws it, or none.
    void showBall(const std::optional<StageBall>& ball);
    // Presses whose button went up where no panel heard it end now.
    void endLostPresses(double now);
    // The stage session starts over: the samples are forgotten and the ball put away.
    void forget();
    // The click decision looked at again, with nothing new from the stage.
    void recheck(double now);
    // The pet's panel moved: the pointer is where it was, over a different part of the pet.
    void panelMoved();
    // The pet is discarded: no expiry runs any more.
    void stop();

    // Whether the pet's panel takes clicks now.
    bool decided() const { return clicks_.taking; }
    const CursorSamples& cursor() const { return cursor_; }
    const PetBall& ball() const { return ball_; }

    // Measurement switches, off in the system's own runs.
    bool recordFlips = false;
    std::vector<Flip> flips;
    std::function<void(bool on, double at)> afterWrite;

  private:
    void sendCursor(WorldPoint p, const WorldRect& frame, double now);
    void apply(double now, double from, Flip::Cause cause);
    void scheduleExpiry(double now);
    // The expiry's decision at the current time.
    void expire();
    void touched(double now) {
        if (onTouch) onTouch(now);
    }
    void changed() {
        if (onChange) onChange();
    }

    PetDesktop& desktop_;
    PetPanel& panel_;
    StageSession& session_;
    StageHolder& stage_;
    CursorFeed& feed_;
    PetCounts& counts_;
    bool takesClicks_;
    double born_;
    CursorSamples cursor_;
    ClickThrough clicks_;
    PetBall ball_;
    std::unique_ptr<PetTimer> expiry_;
    bool stopped_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pelorix
PELORIX_RAW_NAMES(pelorix::PetPointer::Flip::Cause, "answer", "expiry", "left", "other");
