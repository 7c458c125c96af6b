#pragma once
// The Together controller on the desktop: it gives the controller its monotonic clock, the relay's
// sockets and HTTP posts, its two timers, the network watch, the computer's sleep, session and lock
// events, and secure random numbers, all on the main thread. Made once by the app model.
#include "platform/dbus/SystemWatch.h"
#include "together/NetworkWatch.h"
#include "together/RelayHTTP.h"
#include "together/RelayOrigin.h"
#include "together/RelaySocket.h"
#include "together/Together.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace pelorix {

class TogetherRuntime : public QObject, public TogetherHost {
  public:
    struct Parts {
        RelayOrigin::Endpoint endpoint;
        SystemWatch::Source system;
        NetworkWatch::Monitor network;
        // The socket timers; tests shorten them.
        RelaySocket::Timers timers;
    };

    // The configured relay and the desktop's own buses and network information.
    static Parts deployed();

    explicit TogetherRuntime(Parts parts, QObject* parent = nullptr);
    ~TogetherRuntime() override;
    TogetherRuntime(const TogetherRuntime&) = delete;
    TogetherRuntime& operator=(const TogetherRuntime&) = delete;

    Together& controller() { return *together_; }
    const Together& controller() const { return *together_; }
    // Starts watching the computer's events, then the controller (a second call does nothing).
    void start();

    std::int64_t now() const override;
    std::int64_t wallSeconds() const override;
    bool relayConfigured() const override { return endpoint_.base.has_value(); }
    RelayTransport& pairSocket() override { return pair_; }
    void closePairSocket() override { pair_.closeSocket(); }
    void openRoom(const std::string& path) override { room_.openSocket(path); }
    void sendRoom(const std::string& text) override { room_.sendText(text); }
    void closeRoom() override { room_.closeAfterSending(); }
    void post(const std::string& route, const std::string& body, std::function<void(Answer)> done) override;
    void arm(std::optional<std::int64_t> delayMs) override;
    void armButtons(std::optional<std::int64_t> delayMs) override;
    void watchNetwork() override;
    double random() override;
    std::vector<std::uint8_t> randomBytes(std::size_t count) override;

  private:
    RelayOrigin::Endpoint endpoint_;
    SystemWatch::Source systemSource_;
    RelaySocket pair_;
    RelaySocket room_;
    RelayHTTP http_;
    QTimer timer_;
    QTimer buttons_;
    NetworkWatch network_;
    std::unique_ptr<QObject> system_;
    std::unique_ptr<Together> together_;
};

} // namespace pelorix
