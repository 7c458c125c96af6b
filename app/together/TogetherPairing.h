#pragma once
// Pairing with a new friend, as the Together controller runs it: the invite and the typed code, the
// relay's room where both computers meet, the pictures to compare, the consent, the buttons' arming
// window and the pair saved when both agree. The pairing window's decisions are the framework's
// PairingWindow; this piece carries its effects out through the controller's host and publishes the
// window's state in the controller's published view.
//
// Owned by Together and reached through `Together::pairing()`. Main-thread only; every HTTP answer it
// waits for holds the controller weakly.
#include "pairing/Identity.h"
#include "pairing/PairStore.h"
#include "pairing/PairingWindow.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pelorix {

class Together;

class TogetherPairing {
  public:
    explicit TogetherPairing(Together& owner) : owner_(owner) {}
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

  private:
    friend class Together;

    // The data were deleted: any pairing in progress is dropped.
    void forget();

    void apply(const PairingWindow::Effects& effects);
    void publish();
    void postInvite(std::int64_t attempt);
    void postRedeem(const std::string& code, std::int64_t attempt);
    void savePair(const PairRecord& record);
    std::optional<Identity> loadIdentity();
    bool starts();

    Together& owner_;
    PairingWindow window_;
    bool roomOpen_ = false;
    PairSwitch pairSwitch_;
};

} // namespace pelorix
