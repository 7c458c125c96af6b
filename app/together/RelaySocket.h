#pragma once
// The web socket under the relay client. Every open and every close starts a new generation, and
// whatever an earlier socket still reports (a message, a send finishing, a pong, its closing, the
// open timer) finds an older generation and is ignored. The owner hears `closed` only for
// failures and for the relay's closing, never for its own.
//
// Sends made while the socket is still opening wait for it to open, as they would on the wire.
//
// Send completion: a web socket here tells no more than how many bytes left it. A send counts as
// complete once, after it was queued, the socket has reported at least as many bytes written as
// the send's message holds (sends are taken in order; a frame's header, masking and encryption only
// make the count reach that sooner). A message the socket refuses to queue is a failed send.
//
// Each socket verifies the relay with the endpoint's TLS settings, follows no redirection, sends no
// cookies, refuses a received message over 65536 bytes, and is closed when it has not opened
// within 15 s, when nothing has arrived for 660 s, or after 7 days.
#include "pairing/RelayClient.h"
#include "together/RelayOrigin.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QWebSocket;

namespace pelorix {

// How long a socket may take to open, to finish its last sends when closed after them, to stay
// silent, and to live.
struct RelaySocketTimers {
    std::chrono::milliseconds open{15000};
    std::chrono::milliseconds drain{2000};
    std::chrono::milliseconds idle{660000};
    std::chrono::milliseconds lifetime{604800000};
};

class RelaySocket : public QObject, public RelayTransport {
  public:
    static constexpr qint64 messageMax = 65536;

    struct Handler {
        std::function<void()> opened = [] {};
        std::function<void(const std::string&)> text = [](const std::string&) {};
        std::function<void(const std::vector<std::uint8_t>&)> frame = [](const std::vector<std::uint8_t>&) {};
        std::function<void()> pong = [] {};
        std::function<void()> closed = [] {};
    };

    using Timers = RelaySocketTimers;

    // A socket to the configured relay.
    explicit RelaySocket(QObject* parent = nullptr);
    explicit RelaySocket(RelayOrigin::Endpoint endpoint, Timers timers = {}, QObject* parent = nullptr);
    ~RelaySocket() override;
    RelaySocket(const RelaySocket&) = delete;
    RelaySocket& operator=(const RelaySocket&) = delete;

    Handler handler;

    // Opens a socket to the path (closing the current one first); without an address for it,
    // `closed` is reported shortly after.
    void openSocket(std::string_view path);
    // Closes at once, reporting nothing.
    void closeSocket();
    // Closes once the pending sends are done, or after 2 s at the latest, reporting nothing.
    void closeAfterSending();
    void sendText(const std::string& text);
    void sendFrame(const std::vector<std::uint8_t>& bytes);
    void sendPing();

    void open(const std::string& path) override { openSocket(path); }
    void send(const std::string& text) override { sendText(text); }
    void send(const std::vector<std::uint8_t>& frame) override { sendFrame(frame); }
    void ping() override { sendPing(); }
    void close() override { closeAfterSending(); }

    // For tests and diagnostics.
    std::uint64_t generation() const { return generation_; }
    bool isOpen() const { return task_ != nullptr && openedGeneration_ == static_cast<std::int64_t>(generation_); }
    int outstanding() const { return outstanding_; }
    std::size_t drainingCount() const { return draining_.size(); }

  private:
    struct Sent {
        qint64 bytes = 0;
        std::uint64_t generation = 0;
    };
    struct Early {
        QByteArray bytes;
        bool binary = false;
    };
    struct Draining {
        QWebSocket* socket = nullptr;
        int left = 0;
    };

    void transmit(const QByteArray& bytes, bool binary);
    void queued(std::uint64_t id, qint64 written, qint64 size);
    void expired();
    void written(std::uint64_t id, qint64 bytes);
    void completed(std::uint64_t id, std::uint64_t generation, bool failed);
    void ended(std::uint64_t id);
    void heard();
    void drain(std::uint64_t id);
    void retire(QWebSocket* socket, std::uint64_t id);
    bool isCurrent(std::uint64_t id) const { return task_ != nullptr && taskId_ == id; }

    RelayOrigin::Endpoint endpoint_;
    Timers timers_;
    QWebSocket* task_ = nullptr;
    std::uint64_t taskId_ = 0;
    std::uint64_t nextId_ = 0;
    std::uint64_t generation_ = 0;
    std::int64_t openedGeneration_ = -1;
    int outstanding_ = 0;
    std::vector<Early> early_;
    std::map<std::uint64_t, Draining> draining_;
    std::map<std::uint64_t, std::deque<Sent>> sent_;
    QTimer opener_;
    QTimer idle_;
    QTimer lifetime_;
};

} // namespace pelorix
