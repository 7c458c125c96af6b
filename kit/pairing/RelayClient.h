#pragma once
// The connection state machine of the paired link. Through a transport (the application's web
// socket) it opens the pair socket, hands every text and frame to the pair channel and sends what
// the channel answers, keeps the socket alive with pings, reconnects after a loss with a randomised
// backoff, measures the partner's clock with encrypted probes, numbers our acted messages and keeps
// them for resending, filters the partner's acted messages, and returns the channel's events after
// acting on those that concern the connection. It reads no clock: every operation takes the time
// in milliseconds of the owner's monotonic clock.
#include "pairing/ActedFilter.h"
#include "pairing/Numbering.h"
#include "pairing/PairChannel.h"
#include "pairing/RelayTiming.h"
#include "pairing/ResendWindow.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix {

// What the client needs of a web socket. Calls are fire-and-forget; the owner reports the
// socket's opening, texts, frames, pongs and closing back to the client. A failed or refused
// connection is reported as closed.
class RelayTransport {
  public:
    virtual ~RelayTransport() = default;
    virtual void open(const std::string& path) = 0;
    virtual void send(const std::string& text) = 0;
    virtual void send(const std::vector<std::uint8_t>& frame) = 0;
    virtual void ping() = 0;
    virtual void close() = 0;
};

class RelayClient {
  public:
    static constexpr int invalidLimit = 32;
    static constexpr int clockTries = 4;
    // Acted messages of the partner held while the session's first clock sample is awaited.
    static constexpr std::size_t heldMax = 8;

    struct State {
        enum class Kind { waiting, stopped, connecting, open, needsUpdate, ended };
        Kind kind = Kind::stopped;
        std::int64_t due = 0; // waiting: when the next attempt is due
        friend bool operator==(const State&, const State&) = default;
    };

    using Event = PairChannel::Event;
    using Events = std::vector<Event>;
    using Random = std::function<double()>;
    using RandomBytes = std::function<std::vector<std::uint8_t>(std::size_t)>;

    // `filter` belongs to the owner and outlives every client it lends it to: the partner resends
    // its recent acted messages whenever the link comes back, and a fresh filter would act on them
    // again.
    RelayClient(RelayTransport& transport, PairChannel channel, ActedFilter& filter, Random random,
                RandomBytes randomBytes);

    void start(std::int64_t at);
    void stop();
    void wake(std::int64_t at);
    void networkChanged(std::int64_t at) { wake(at); }
    // The owner's timer step; answers the partner's messages that were held for the clock and are
    // now passed on.
    Events tick(std::int64_t at);
    std::optional<std::int64_t> nextWake() const;

    void opened(std::int64_t at);
    Events received(std::string_view text, std::int64_t at);
    Events receivedFrame(std::span<const std::uint8_t> frame, std::int64_t at);
    void pong(std::int64_t at);
    void closed(std::int64_t at);

    // The number of an acted message, an empty text for any other, or absent when nothing could be
    // made. Sent at once while the channel has a session; an acted one is resent after the next
    // handshake either way.
    std::optional<std::string> sendActed(const std::string& t, std::map<std::string, JSONText::Value> fields,
                                         std::int64_t at);
    bool send(const std::string& t, std::map<std::string, JSONText::Value> fields, std::int64_t at) {
        return sendActed(t, std::move(fields), at).has_value();
    }
    void personActed(std::int64_t at);
    // A gift or letter sealed for the partner: the "post" text and the item id, for the owner's
    // outbox. Nothing is sent.
    std::optional<std::pair<std::string, std::string>> seal(const std::string& kept,
                                                            std::map<std::string, JSONText::Value> fields);
    bool post(const std::string& text);
    void got(std::string_view id);
    // Sends the signed unpairing and ends the client; false outside an open link.
    bool unpair(std::uint64_t atSeconds);

    bool keepsItems() const { return state_.kind == State::Kind::open && channel_.keeps().has_value(); }
    bool isSecure() const { return state_.kind == State::Kind::open && channel_.isSecure(); }

    const State& state() const { return state_; }
    const PairChannel& channel() const { return channel_; }
    const ClockOffset& clock() const { return clock_; }
    int invalidCount() const { return invalidCount_; }
    std::function<void()> socketLost = [] {};

    // Read-only views for tests and the owner's diagnostics.
    const Liveness& liveness() const { return liveness_; }
    const Backoff& backoff() const { return backoff_; }
    const ResendWindow& window() const { return window_; }
    std::size_t held() const { return held_.size(); }
    std::int64_t pingId() const { return pingId_; }

  private:
    bool isOpen() const { return state_.kind == State::Kind::open; }
    void openPath();
    Events perform(PairChannel::Outputs outputs, std::int64_t at);
    void handle(Event event, std::int64_t at, Events& answer);
    void intake(PartnerMessage message, std::int64_t at, Events& answer);
    void judge(const PartnerMessage& message, std::int64_t at, Events& answer);
    void release(std::int64_t at, Events& answer);
    void secured(std::int64_t at);
    void probe(std::int64_t at);
    void sealAndSend(const PartnerMessage& message);
    void giveUp(std::int64_t at);

    State state_;
    PairChannel channel_;
    ClockOffset clock_;
    int invalidCount_ = 0;
    RelayTransport& transport_;
    Random random_;
    RandomBytes randomBytes_;
    Backoff backoff_;
    Liveness liveness_;
    std::int64_t retryMs_ = 0;
    std::optional<Numbering> numbering_;
    ResendWindow window_;
    ActedFilter& filter_;
    std::int64_t pingId_ = 0;
    std::optional<std::pair<std::int64_t, std::int64_t>> pingSent_; // (id, at)
    int clockTriesLeft_ = 0;
    // Until the session's first clock sample the partner's times cannot be put on our clock, so
    // its acted messages wait here instead of being judged with an offset of 0.
    bool holding_ = false;
    std::vector<PartnerMessage> held_;
};

} // namespace pelorix
