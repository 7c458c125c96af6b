#pragma once
// Pairing with a new friend, as the Together controller runs it: the invite and the typed code, the
// relay's room where both computers meet, the pictures to compare, the consent, the buttons' arming
// window and the pair saved when both agree. The pairing window's decisions are the framework's
// PairingWindow; this piece carries its effects out through the controller's host and keeps what
// the screens show of the window.
//
// Owned by Together and reached through `Together::pairing()`. Main-thread only; every HTTP answer it
// waits for holds the controller weakly.
#include "pairing/Identity.h"
#include "pairing/PairStore.h"
#include "pairing/PairingWindow.h"
#include "together/TogetherCore.h"
#include "together/TogetherShown.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelorix {

class TogetherPairing {
  public:
    using InviteShown = pelorix::InviteShown;
    using ComparingShown = pelorix::ComparingShown;
    using EndedShown = pelorix::EndedShown;
    using Shown = PairingShown;

    explicit TogetherPairing(TogetherCore& core) : core_(core) {}
    TogetherPairing(const TogetherPairing&) = delete;
    TogetherPairing& operator=(const TogetherPairing&) = delete;

    // ---- What the user does in the pairing window ----
    void pairWithSomeone();
    void enter(const std::string& code);
    void consent(bool yes);
    // The pairing window gained (true) or lost the keyboard.
    void pairWindow(bool key);
    void cancelPairing();

    // ---- What the host's room socket and button timer report ----
    void roomOpened();
    void roomText(const std::string& text);
    void roomLost();
    void armFired();

    const PairingWindow& window() const { return window_; }

    // ---- What the screens show, as last published ----
    const Shown& shown() const { return shown_; }
    bool armed() const { return armed_; }
    bool interference() const { return interference_; }
    // The friend's computer arrived in the room and waits for this one.
    bool waiting() const { return waiting_; }

    // The data were deleted: any pairing in progress is dropped.
    void forget();

  private:

    void apply(const PairingWindow::Effects& effects);
    void publish();
    void postInvite(std::int64_t attempt);
    void postRedeem(const std::string& code, std::int64_t attempt);
    void savePair(const PairRecord& record);
    std::optional<Identity> loadIdentity();
    bool starts();

    TogetherCore& core_;
    PairingWindow window_;
    Shown shown_ = PairingWindow::Idle{};
    bool armed_ = false;
    bool interference_ = false;
    bool waiting_ = false;
    bool roomOpen_ = false;
    PairSwitch pairSwitch_;
};

} // namespace pelorix
