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
// process is gone) and its event loop says so through the sending connection a few times a second
// (`beat`): a frozen process keeps its session, but falls silent and is counted gone as a killed
// one is. A pair whose home is gone is taken by the next process asked for it. When the
// channel breaks (the database restarted), every socket that depended on it is closed with "try
// again later", so that its client comes back and finds the service whole again.
#include "relaycore/PgConnection.h"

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
#include <optional>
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
    // Says that this process is alive; run from the event loop every `PostgresStore::beatEveryMs`.
    void beat();
    // This process said so just now by other means (`PostgresStore::beat` before it served).
    void beatenNow() { beaten(std::nullopt); }
    // This process said nothing for longer than the others wait (it was frozen, or could not reach
    // the database): they may have counted it gone and taken its pairs, so what crossed and the
    // pairs' sockets here must end. With how long it was silent, ms.
    std::function<void(std::int64_t silentMs)> presumedGone;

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
    void beaten(std::optional<std::int64_t> sinceLastMs);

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
    bool beatWanted_ = false;
    std::thread sender_;
    // On the event loop: when the last beat was written (steady clock, ms), while this process
    // counts as alive by it.
    std::optional<std::int64_t> beatenAt_;
    bool toldGone_ = false; // `presumedGone` was told of the silence under way
};

} // namespace pelorix::relay
