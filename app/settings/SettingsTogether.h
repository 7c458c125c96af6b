#pragma once
// The Settings window's Together tab beyond what the Together screens already decide: which of its
// controls can work at all, and the tab's own state (the two confirmations and the send form). Plain
// C++ over the controller's published state, so it is tested without a screen.
#include "together/views/TogetherScreens.h"

#include <optional>

namespace pelorix::Settings {

// Without a relay address nothing can be paired or sent, so neither is offered; unpairing works
// without a connection and stays while paired.
struct TogetherOffers {
    bool pair = false;
    bool unpair = false;
    bool send = false;
    friend bool operator==(const TogetherOffers&, const TogetherOffers&) = default;
};
TogetherOffers togetherOffers(bool relay, const Together::Published& pub);

// The tab's view state: made fresh whenever the tab is built, never saved.
class TogetherForm {
  public:
    bool askingUnpair() const { return askUnpair_; }
    bool askingMute() const { return askMute_; }

    // "Unpair" asks first, and only while there is a pair to undo.
    void askUnpair(const Together::Published& pub);
    // The confirmation's answer: true when the controller is to unpair now.
    bool answerUnpair(bool yes);

    // The "Mute notes" switch flipped: the value to hand to the controller now, or none while the
    // confirmation asks first (muting forgets notes already kept).
    std::optional<bool> flipMute(bool on, const Together::Published& pub);
    // The confirmation's answer: true when the controller is to mute now.
    bool answerMute(bool yes);

    TogetherScreens::Composer composer;

  private:
    bool askUnpair_ = false;
    bool askMute_ = false;
};

} // namespace pelorix::Settings
