#pragma once
// How many connections the relay takes into their TLS handshake at once. Handshakes share the
// event loop: begun all together by a crowd on a busy process, each would take as long as all of
// them, and every one would miss its deadline and be begun again, for ever. So the number at once
// grows while handshakes end well within their deadline and is halved when they come near it;
// the rest of a crowd waits in the listening queue, where no deadline runs, and is let in at the
// rate the process can serve. Times in milliseconds on the caller's clock.
#include <cstdint>

namespace pelorix::relay {

class Admission {
  public:
    static constexpr int startAtOnce = 64;
    static constexpr int fewestAtOnce = 8;

    // `most`: never more at once than this; `deadlineMs`: what a connection has for its handshake.
    Admission(int most, std::int64_t deadlineMs);

    // How many may be in their handshake at once now.
    int atOnce() const { return atOnce_; }
    // A handshake ended `tookMs` after its connection was taken.
    void done(std::int64_t tookMs, std::int64_t now);
    // A connection's deadline ran out before its handshake ended.
    void expired(std::int64_t now);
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
