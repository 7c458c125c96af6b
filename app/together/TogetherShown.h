#pragma once
// The values the Together controller's pieces show the screens of their own work: the pairing window
// as the screens show it, and what became of the last gift or letter sent. Apart from the pieces, so
// that the controller's published view names them without the pieces' machinery.
#include "pairing/PairingWindow.h"
#include "together/Keepsakes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelorix {

// The pairing window, as the pairing piece shows it.
struct InviteShown {
    std::string code;
    friend bool operator==(const InviteShown&, const InviteShown&) = default;
};
struct ComparingShown {
    std::vector<std::string> pictures;
    friend bool operator==(const ComparingShown&, const ComparingShown&) = default;
};
struct EndedShown {
    PairingWindow::Ending ending = PairingWindow::Ending::failed;
    friend bool operator==(const EndedShown&, const EndedShown&) = default;
};
using PairingShown = std::variant<InviteShown, ComparingShown, EndedShown, PairingWindow::Idle,
                                  PairingWindow::Working, PairingWindow::Confirmed, PairingWindow::Paired>;

// What became of the last gift or letter the user sent.
struct SentNote {
    enum class Kind { delivered, later, full, notMade };
    Kind kind = Kind::notMade;
    std::optional<Keepsake::Kind> item{}; // delivered: a gift or a letter
    // delivered: the friend was connected to the relay, which hands it over at once.
    bool reachesNow = false;
    // later: when it is tried again on this connection (whole seconds since 1970); none when it
    // waits for the next connection.
    std::optional<std::int64_t> retryAt{};
    friend bool operator==(const SentNote&, const SentNote&) = default;
};

} // namespace pelorix
