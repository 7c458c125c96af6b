#pragma once
// Together mode with the friend, as the Together controller runs it: asking and answering, the
// shared scenes, emotes and touches, the pause and mute settings, and what the stage is told of
// each. The mode's rules are the framework's TogetherMode; this piece sends its messages over the
// link, plays what it decides on the stage and keeps what the screens show of it: the phase, the
// scene, and the line of news (`note`) the games and the link write too.
//
// Owned by Together and reached through `Together::session()`. Main-thread only.
#include "together/Budget.h"
#include "together/TogetherCore.h"
#include "together/TogetherMode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pelorix {

class PartnerFigure;
class TogetherGames;
class TogetherLink;

class TogetherSession {
  public:
    TogetherSession(TogetherCore& core, TogetherLink& link, PartnerFigure& figure, TogetherGames& games)
        : core_(core), link_(link), figure_(figure), games_(games) {}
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

    // ---- What the screens show, as last published ----
    const TogetherMode::Phase& phase() const { return phase_; }
    bool sceneOn() const { return sceneOn_; }
    bool askedNow() const { return askedNow_; }
    const std::optional<TogetherMode::Note>& note() const { return note_; }

    // ---- What the other pieces and the controller ask of the session ----
    void setNote(TogetherMode::Note note) { note_ = note; }
    void clearNote() { note_.reset(); }
    // The friend is here again: that they left, or that the link was away, is no longer true, and
    // the line must not say so.
    void partnerBack();
    void tick(std::int64_t now);
    // Touches held back to be sent as one go out when their time comes.
    void tickTouches(std::int64_t now);
    void received(const PartnerMessage& message, std::int64_t now);
    // The friend is no longer here: they left, or this side's link went away (`why`).
    void partnerGone(TogetherMode::Note why = TogetherMode::Note::partnerLeft);
    std::optional<std::int64_t> nextWake() const;
    // Publishes the mode's phase.
    void sync();

  private:
    void act(const TogetherMode::Outputs& outputs);
    void sendTouch(const TouchLimiter::Touch& touch, std::int64_t at);

    TogetherCore& core_;
    TogetherLink& link_;
    PartnerFigure& figure_;
    TogetherGames& games_;
    TogetherMode mode_;
    TouchLimiter touches_;
    Budget emotesOut_{6, 10000};
    TogetherMode::Phase phase_ = TogetherMode::Off{};
    bool sceneOn_ = false;
    bool askedNow_ = false;
    std::optional<TogetherMode::Note> note_;
};

} // namespace pelorix
