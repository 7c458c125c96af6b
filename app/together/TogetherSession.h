#pragma once
// Together mode with the friend, as the Together controller runs it: asking and answering, the
// shared scenes, emotes and touches, the pause and mute settings, and what the stage is told of
// each. The mode's rules are the framework's TogetherMode; this piece sends its messages over the
// link, plays what it decides on the stage and publishes its phase in the controller's published
// view.
//
// Owned by Together and reached through `Together::session()`. Main-thread only.
#include "together/Budget.h"
#include "together/TogetherMode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pelorix {

class Together;

class TogetherSession {
  public:
    explicit TogetherSession(Together& owner) : owner_(owner) {}
    TogetherSession(const TogetherSession&) = delete;
    TogetherSession& operator=(const TogetherSession&) = delete;

    // The settings' pause of Together mode, the muted effects and the auto-accepted requests.
    void update(bool togetherPaused, bool muted, bool autoAccept);
    void ask();
    void answer(bool yes);
    void end();
    void playScene(const std::string& name);
    void sendEmote(const std::string& name);
    // The user touched the own pet while Together mode is on: the friend feels it.
    void touched(const std::string& gesture, const std::string& zone);

    const TogetherMode& mode() const { return mode_; }

  private:
    friend class Together;
    friend class TogetherGames;
    friend class TogetherLink;

    void tick(std::int64_t now);
    // Touches held back to be sent as one go out when their time comes.
    void tickTouches(std::int64_t now);
    void received(const PartnerMessage& message, std::int64_t now);
    // The friend is no longer here: they left, or this side's link went away (`why`).
    void partnerGone(TogetherMode::Note why = TogetherMode::Note::partnerLeft);
    std::optional<std::int64_t> nextWake() const;
    // Publishes the mode's phase.
    void sync();

    void act(const TogetherMode::Outputs& outputs);
    void sendTouch(const TouchLimiter::Touch& touch, std::int64_t at);

    Together& owner_;
    TogetherMode mode_;
    TouchLimiter touches_;
    Budget emotesOut_{6, 10000};
};

} // namespace pelorix
