/*
 * Implements the host that the controller runs on, with Qt timers, relay sockets, HTTP and system
 * events. Reports flow inwards through handlers set in the constructor: the pair socket's go to
 * link(), the room socket's and the button timer's to pairing(), and the general timer's to
 * tick(). Requests flow outwards through the overridden methods. Construction only connects these
 * parts; start() must follow to watch the system's events and start the controller.
 */
#include "together/TogetherRuntime.h"

#include "pairing/Crypto.h"
#include "together/TogetherLink.h"
#include "together/TogetherPairing.h"

#include <QDateTime>

#include <chrono>
#include <cstring>

namespace pelorix {

TogetherRuntime::Parts TogetherRuntime::deployed() {
    return Parts{RelayOrigin::deployed(), SystemWatch::platform(), NetworkWatch::platform(), RelaySocket::Timers{}};
}

// An empty network monitor is replaced by the platform's, but an empty system source is kept and
// means that start() watches no system events.
TogetherRuntime::TogetherRuntime(Parts parts, QObject* parent)
    : QObject(parent), endpoint_(std::move(parts.endpoint)), systemSource_(std::move(parts.system)),
      pair_(endpoint_, parts.timers), room_(endpoint_, parts.timers), http_(endpoint_),
      network_(parts.network ? std::move(parts.network) : NetworkWatch::platform()) {
    // Made in the body, when the sockets, HTTP and timers it may reach through `*this` already
    // exist.
    together_ = std::make_unique<Together>(*this);
    // Every report checks that the controller is still there: the sockets outlive it at teardown.
    pair_.handler.opened = [this] {
        if (together_) together_->link().opened();
    };
    pair_.handler.text = [this](const std::string& text) {
        if (together_) together_->link().text(text);
    };
    pair_.handler.frame = [this](const std::vector<std::uint8_t>& frame) {
        if (together_) together_->link().frame(frame);
    };
    pair_.handler.pong = [this] {
        if (together_) together_->link().pong();
    };
    pair_.handler.closed = [this] {
        if (together_) together_->link().closed();
    };
    room_.handler.opened = [this] {
        if (together_) together_->pairing().roomOpened();
    };
    room_.handler.text = [this](const std::string& text) {
        if (together_) together_->pairing().roomText(text);
    };
    room_.handler.closed = [this] {
        if (together_) together_->pairing().roomLost();
    };
    // Each firing is the last until arm() is called again.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (together_) together_->tick();
    });
    buttons_.setSingleShot(true);
    buttons_.setTimerType(Qt::PreciseTimer);
    connect(&buttons_, &QTimer::timeout, this, [this] {
        if (together_) together_->pairing().armFired();
    });
}

// The controller goes first, while the sockets and timers it may still call exist. reset() empties
// the pointer before it destroys the object, so reports made during that time stop at the
// handlers' checks.
TogetherRuntime::~TogetherRuntime() {
    together_.reset();
    system_.reset();
    timer_.stop();
    buttons_.stop();
}

void TogetherRuntime::start() {
    if (together_->started()) return;
    // The watch is set up before the controller starts, so a sleep or lock during its start isn't
    // missed. system_ keeps the watch alive.
    if (systemSource_) {
        SystemWatch::Events events;
        events.willSleep = [this] { together_->link().willSleep(); };
        events.didWake = [this] { together_->link().didWake(); };
        events.sessionResigned = [this] { together_->link().sessionResigned(); };
        events.sessionBecameActive = [this] { together_->link().sessionBecameActive(); };
        // The screen is locked whether logind or the screensaver says so.
        events.sessionLocked = [this](bool locked) { together_->link().screenLocked(locked); };
        events.screensaverActive = [this](bool active) { together_->link().screenLocked(active); };
        system_ = systemSource_(std::move(events));
    }
    together_->start();
}

// Milliseconds from an arbitrary starting point, unaffected by changes to the computer's clock.
// Use it for delays and comparisons, not for dates or values sent as calendar time.
std::int64_t TogetherRuntime::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t TogetherRuntime::wallSeconds() const { return QDateTime::currentSecsSinceEpoch(); }

void TogetherRuntime::post(const std::string& route, const std::string& body, std::function<void(Answer)> done) {
    http_.post(route, body, [done = std::move(done)](RelayHTTP::Answer answer) {
        done(Answer{answer.status, std::move(answer.body), answer.retrySeconds});
    });
}

// One timer serves all the controller's wake-ups: each call replaces the last delay, and no delay
// leaves it stopped. 1999 ms is timed precisely, 2000 ms coarsely.
void TogetherRuntime::arm(std::optional<std::int64_t> delayMs) {
    timer_.stop();
    if (!delayMs) return;
    // A tenth of the delay, at most a second, may be given away to let the system group wake-ups.
    timer_.setTimerType(*delayMs < 2000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer_.start(std::chrono::milliseconds(*delayMs));
}

void TogetherRuntime::armButtons(std::optional<std::int64_t> delayMs) {
    buttons_.stop();
    if (delayMs) buttons_.start(std::chrono::milliseconds(*delayMs));
}

void TogetherRuntime::watchNetwork() {
    network_.start([this] {
        if (together_) together_->link().networkChanged();
    });
}

double TogetherRuntime::random() {
    const auto bytes = Crypto::randomBytes(8);
    std::uint64_t bits = 0;
    std::memcpy(&bits, bytes.data(), sizeof bits);
    // Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly, and the divisor is
    // 2 to the power of 53. The result runs from 0 up to but not including 1; rounding all 64 bits
    // could reach 1.
    return static_cast<double>(bits >> 11) / 9007199254740992.0;
}

std::vector<std::uint8_t> TogetherRuntime::randomBytes(std::size_t count) { return Crypto::randomBytes(count); }

} // namespace pelorix
