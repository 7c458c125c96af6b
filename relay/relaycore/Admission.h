#pragma once
// How many connections the relay takes into their TLS handshake at once. Handshakes share the
// event loop: begun all together by a crowd on a busy process, each would take as long as all of
// them, and every one would miss its deadline and be begun again, for ever. So the number at once
// grows while handshakes end well within their deadline and is halved when they come near it;
// the rest of a crowd waits in the listening queue, where no deadline runs, and is let in at the
// rate the process can serve. Times in milliseconds on the caller's clock.
//
// Lateness only says the process is slow when it is not one address's own doing: connections that
// never send their hello (a slowloris) run out their deadline however quick the process is. So
// each address has a share of the handshakes at once (`share`), and what a handshake of an address
// that holds its whole share does, late or cut off, never shrinks the number at once: one address,
// or a few, can neither take every slot nor talk the relay down to a few that they then fill.
#include <cstdint>

namespace pelorix::relay {

class Admission {
  public:
    static constexpr int startAtOnce = 64;
    static constexpr int fewestAtOnce = 8;
    // One address's share is this part of those at once (and at least one).
    static constexpr int sharePart = 8;

    // `most`: never more at once than this; `deadlineMs`: what a connection has for its handshake.
    Admission(int most, std::int64_t deadlineMs);

    // How many may be in their handshake at once now.
    int atOnce() const { return atOnce_; }
    // How many of them one address may have in its handshake at once: a small part of them.
    int share() const;
    // A handshake ended `tookMs` after its connection was taken; `crowded`: its address held its
    // whole share meanwhile.
    void done(std::int64_t tookMs, std::int64_t now, bool crowded = false);
    // A connection's deadline ran out before its handshake ended.
    void expired(std::int64_t now, bool crowded = false);
    // Now and then, with the most that were in their handshake together since the last call: room
    // a quiet relay never used is not kept for the next crowd, which would all be begun at once.
    void settle(int busiest);

  private:
    void cut(std::int64_t now);

    int most_;
    std::int64_t slowMs_;
    int atOnce_;
    std::int64_t cutAt_ = 0;
    bool cutBefore_ = false;
};

} // namespace pelorix::relay
