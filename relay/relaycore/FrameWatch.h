#pragma once
// Reads the frame heads of what a client sends on an upgraded web socket, alongside the web socket
// library that reads the same bytes: the library answers pings by itself and takes unmasked frames,
// so what the relay must count or refuse of the frames themselves is seen here. Only heads are
// kept; payloads are skipped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pelorix::relay {

class FrameWatch {
  public:
    struct Seen {
        int controls = 0;      // pings, pongs and closes whose heads were read
        bool unmasked = false; // a frame without a mask: nothing after it is read
    };
    // The next bytes of the stream, in order.
    Seen feed(std::span<const std::uint8_t> bytes);
    // Passes over as many of the next `count` bytes as are payload, unread: a caller need not copy
    // out what only this would skip. Answers how many it passed; the rest go to `feed`.
    std::uint64_t pass(std::uint64_t count);

  private:
    std::array<std::uint8_t, 14> head_{};
    std::size_t have_ = 0;   // bytes of the current head read so far
    std::uint64_t skip_ = 0; // payload bytes of the current frame still to pass
    bool broken_ = false;    // an unmasked frame was seen
};

} // namespace pelorix::relay
