#pragma once
// The relay processes that share one PostgreSQL store, as one service. Every pair and every pairing
// room lives in one process (its home: where it was first asked for, or where its invite was made);
// a socket or a request that a load balancer hands to another process is carried to the home and
// answered from there, over the database's notification channel (LISTEN/NOTIFY). So the home's
// relay core sees both members of a pair and both sides of a room as it would on one machine, and
// decides everything (admission, "peer", frames, items) in one place and in one order.
//
// Each process listens on its own channel. What one process sends another goes, in the order it
// was sent, through one connection that only sends; what arrives is read on the event loop. A
// process is alive while its listening session is connected (the server ends it as soon as the
// process is gone); a pair whose home is gone is taken by the next process asked for it. When the
// channel breaks (the database restarted), every socket that depended on it is closed with "try
// again later", so that its client comes back and finds the service whole again.
#include "PgConnection.h"

#include <QObject>
#include <QSocketNotifier>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pelorix::relay {

class Mesh : public QObject {
    Q_OBJECT
  public:
    // `node` names this process (lowercase hex); `conninfo` is the store's connection setting.
    Mesh(std::string conninfo, std::string node, QObject* parent = nullptr);
    ~Mesh() override;

    // Connects the listening session; false with `error` when it cannot.
    bool start(std::string& error);
    const std::string& node() const { return node_; }
    // Whether the channel is connected now.
    bool listening() const { return notifier_ != nullptr; }

    // Queues one line for the process `to`; lines to one process arrive in the order queued. A line
    // too long for one notification is not queued: false, and nothing else that crosses is touched.
    bool send(const std::string& to, std::string line);

    // A line from another process, on the event loop.
    std::function<void(const std::string& from, std::string_view line)> received;
    // The channel broke, or lines from `from` (all processes when empty) went missing: everything
    // that crossed to it must end.
    std::function<void(const std::string& from)> lost;

    // Tries to connect the channel again when it is down; run about once a second.
    void tick();

    // What may travel in one notification (the server takes up to 8000 bytes).
    static constexpr std::size_t payloadLimit = 7800;
    // The most digits a notification's sequence number takes.
    static constexpr std::size_t sequenceDigits = std::numeric_limits<std::uint64_t>::digits10 + 1;
    // The longest head of a notification: "<node> <sequence>\n".
    std::size_t headLimit() const { return node_.size() + 1 + sequenceDigits + 1; }
    // The longest line `send` takes: one notification's payload less its head.
    std::size_t lineLimit() const { return payloadLimit - headLimit(); }

  private:
    void readable();
    void drop();
    void sendLoop();

    std::string conninfo_;
    std::string node_;
    std::unique_ptr<PgConnection> listen_;
    QSocketNotifier* notifier_ = nullptr;
    std::map<std::string, std::uint64_t> seen_; // the last sequence number from each process

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool ending_ = false;
    bool sendFailed_ = false;
    std::thread sender_;
};

} // namespace pelorix::relay
