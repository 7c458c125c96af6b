#pragma once
// The timing decisions of the relay connection, kept apart so the client and the unpair notices
// hold no timing arithmetic: when to probe a quiet socket and when to give it up, how long to wait
// before reconnecting, how far the partner's clock is from ours, the relay sessions' time-outs,
// and whether a shared scene the partner asked for can still be joined. Every time is a signed
// count of milliseconds on the caller's clock; nothing here reads a clock.
#include <cstdint>
#include <optional>

namespace pelorix {

class Liveness {
  public:
    static constexpr std::int64_t idleMs = 60000;
    static constexpr std::int64_t silenceMs = 10000;
    static constexpr std::int64_t answerMs = 3000;

    enum class Due { nothing, ping, dead };

    Liveness() = default;
    explicit Liveness(std::int64_t openedAt) : lastHeard_(openedAt) {}

    // Anything arrived: a text, a frame or a pong.
    void heard(std::int64_t at);
    // The local user did something that goes to the partner: a ping after more than 10 s of silence.
    Due personActed(std::int64_t at);
    // The link may be broken (a wake-up, a network change): a ping unless one is out.
    Due distrust(std::int64_t at);
    Due tick(std::int64_t at);
    std::int64_t nextCheck() const;

    std::int64_t lastHeard() const { return lastHeard_; }
    std::optional<std::int64_t> pingSentAt() const { return pingSentAt_; }
    friend bool operator==(const Liveness&, const Liveness&) = default;

  private:
    std::int64_t lastHeard_ = 0;
    std::optional<std::int64_t> pingSentAt_;
};

class Backoff {
  public:
    static constexpr std::int64_t firstMs = 1000;
    static constexpr std::int64_t capMs = 60000;
    static constexpr std::int64_t stableMs = 30000;
    static constexpr std::int64_t longestMs = 3600000;

    void connected(std::int64_t at) { connectedAt_ = at; }
    // A connection that lasted 30 s or more starts the delays from the beginning again.
    void disconnected(std::int64_t at);
    // The delay before the next attempt: spread over the upper half of a ceiling that doubles
    // from 1 s to 60 s, never shorter than `retryMs` (itself spread over up to a quarter more) and
    // never longer than an hour. `random` is a uniform draw from [0, 1].
    std::int64_t next(double random, std::int64_t retryMs);

    int attempt() const { return attempt_; }
    std::optional<std::int64_t> connectedAt() const { return connectedAt_; }
    friend bool operator==(const Backoff&, const Backoff&) = default;

  private:
    int attempt_ = 0;
    std::optional<std::int64_t> connectedAt_;
};

class ClockOffset {
  public:
    static constexpr std::int64_t maxRoundTripMs = 2000;

    // Takes the measurement of one probe unless its round trip is negative or over 2 s; a taken
    // sample replaces the one before.
    bool sample(std::int64_t sentAt, std::int64_t partnerAt, std::int64_t receivedAt);
    // The partner's time on our clock.
    std::int64_t local(std::int64_t partnerTime) const { return partnerTime - offsetMs_; }

    std::int64_t offsetMs() const { return offsetMs_; }
    std::optional<std::int64_t> roundTripMs() const { return roundTripMs_; }
    friend bool operator==(const ClockOffset&, const ClockOffset&) = default;

  private:
    std::int64_t offsetMs_ = 0;
    std::optional<std::int64_t> roundTripMs_;
};

namespace RelayTimeouts {
inline constexpr double requestSeconds = 15;
inline constexpr double resourceSeconds = 30;
inline constexpr double socketOpenSeconds = 15;
inline constexpr double socketIdleSeconds = 660;
inline constexpr double socketResourceSeconds = 604800;
} // namespace RelayTimeouts

namespace SceneTiming {

inline constexpr std::int64_t lateJoinMs = 2000;

struct Decision {
    enum class Kind { wait, join, cancel };
    Kind kind = Kind::cancel;
    // The time to start (wait) or how late the start is (join).
    std::int64_t ms = 0;
    friend bool operator==(const Decision&, const Decision&) = default;
};

Decision decide(std::int64_t askedAt, std::int64_t delayMs, std::int64_t now);

} // namespace SceneTiming

} // namespace pelorix
