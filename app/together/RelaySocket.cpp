/*
 * Runs one current web socket at a time and reports its events to the handler. Two numbers tell
 * old events from new: an id names one socket for good and keys sent_ and draining_, while
 * generation_ moves with every open and close. A send goes through transmit() and queued(), then
 * written() and completed() count it off as its bytes leave. Every socket given up passes through
 * retire(), either at once or after a drain that lets pending sends finish.
 */
#include "together/RelaySocket.h"

#include <QWebSocket>

#include <algorithm>
#include <utility>

namespace pelorix {

RelaySocket::RelaySocket(QObject* parent) : RelaySocket(RelayOrigin::deployed(), {}, parent) {}

RelaySocket::RelaySocket(RelayOrigin::Endpoint endpoint, Timers timers, QObject* parent)
    : QObject(parent), endpoint_(std::move(endpoint)), timers_(timers) {
    for (QTimer* timer : {&opener_, &idle_, &lifetime_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::CoarseTimer);
    }
    opener_.setTimerType(Qt::PreciseTimer);
    // The open timer only acts while the socket has not opened; the other two while there is one.
    connect(&opener_, &QTimer::timeout, this, [this] {
        // openedGeneration_ equals generation_ only between the connected signal and the next
        // close. It is signed so that -1 can stand for "never opened".
        if (task_ && openedGeneration_ != static_cast<std::int64_t>(generation_)) expired();
    });
    connect(&idle_, &QTimer::timeout, this, [this] {
        if (task_) expired();
    });
    connect(&lifetime_, &QTimer::timeout, this, [this] {
        if (task_) expired();
    });
}

RelaySocket::~RelaySocket() {
    // The sockets are our children and go with us; nothing they say on the way may reach fields
    // that are already gone.
    for (QWebSocket* socket : findChildren<QWebSocket*>(Qt::FindDirectChildrenOnly))
        QObject::disconnect(socket, nullptr, this, nullptr);
}

void RelaySocket::openSocket(std::string_view path) {
    closeSocket();
    // closeSocket() has already moved the generation once, so an open moves it by two. Compare
    // generations for equality and do not count opens with them.
    const std::uint64_t g = ++generation_;
    const auto url = RelayOrigin::address(endpoint_.base, path, true);
    if (!url) {
        // Reported from the event loop, so the caller is not called back from inside openSocket().
        // An open or close made before then moves the generation and cancels the report.
        QTimer::singleShot(0, this, [this, g] {
            if (generation_ != g) return;
            closeSocket();
            handler.closed();
        });
        return;
    }
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    const std::uint64_t id = ++nextId_;
    task_ = socket;
    taskId_ = id;
    socket->setSslConfiguration(endpoint_.tls);
    socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(messageMax));
    socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(messageMax));

    connect(socket, &QWebSocket::connected, this, [this, id] {
        if (!isCurrent(id)) return;
        // Must be set before the early messages are sent, or transmit() would put each of them
        // back into early_. They were counted in outstanding_ when first handed over and are not
        // counted again here.
        openedGeneration_ = static_cast<std::int64_t>(generation_);
        heard();
        for (const Early& message : std::exchange(early_, {})) transmit(message.bytes, message.binary);
        handler.opened();
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& message) {
        if (!isCurrent(id)) return;
        heard();
        handler.text(message.toUtf8().toStdString());
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray& message) {
        if (!isCurrent(id)) return;
        heard();
        handler.frame(std::vector<std::uint8_t>(message.begin(), message.end()));
    });
    connect(socket, &QWebSocket::pong, this, [this, id](quint64, const QByteArray&) {
        if (!isCurrent(id)) return;
        heard();
        handler.pong();
    });
    connect(socket, &QWebSocket::bytesWritten, this, [this, id](qint64 bytes) { written(id, bytes); });
    connect(socket, &QWebSocket::disconnected, this, [this, id] { ended(id); });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this, id](QAbstractSocket::SocketError) { ended(id); });

    // Not stopped when the socket opens: the timer's own check finds the generation opened and
    // does nothing.
    opener_.start(timers_.open);
    idle_.start(timers_.idle);
    // QTimer takes its interval as an int of milliseconds, which ends at about 24 days; the
    // default of 604800000 fits.
    lifetime_.start(timers_.lifetime);
    socket->open(*url);
}

// Moving the generation makes results still on their way stale. Sockets in draining_ are left
// alone and finish by themselves.
void RelaySocket::closeSocket() {
    ++generation_;
    opener_.stop();
    idle_.stop();
    lifetime_.stop();
    if (task_) retire(task_, taskId_);
    task_ = nullptr;
    outstanding_ = 0;
    early_.clear();
}

void RelaySocket::closeAfterSending() {
    if (!task_ || outstanding_ <= 0) {
        closeSocket();
        return;
    }
    const std::uint64_t id = taskId_;
    // From here on the socket is known only by its id in draining_. isCurrent() no longer holds
    // for it, so nothing more from it reaches the handler, and completed() counts `left` down
    // instead of outstanding_.
    draining_[id] = Draining{task_, outstanding_};
    ++generation_;
    opener_.stop();
    idle_.stop();
    lifetime_.stop();
    task_ = nullptr;
    outstanding_ = 0;
    early_.clear();
    // Does nothing if the drain has ended by then, as ids are not reused.
    QTimer::singleShot(timers_.drain, this, [this, id] { drain(id); });
}

void RelaySocket::sendText(const std::string& text) {
    if (!task_) return;
    ++outstanding_;
    // Through QString and back, so that the count is of the bytes the socket will send.
    transmit(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8(), false);
}

void RelaySocket::sendFrame(const std::vector<std::uint8_t>& bytes) {
    if (!task_) return;
    ++outstanding_;
    transmit(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())), true);
}

void RelaySocket::transmit(const QByteArray& bytes, bool binary) {
    // Until the socket has opened, messages wait in early_ in the order they were sent.
    if (openedGeneration_ != static_cast<std::int64_t>(generation_)) {
        early_.push_back(Early{bytes, binary});
        return;
    }
    const qint64 written = binary ? task_->sendBinaryMessage(bytes) : task_->sendTextMessage(QString::fromUtf8(bytes));
    queued(taskId_, written, bytes.size());
}

void RelaySocket::sendPing() {
    if (task_) task_->ping();
}

void RelaySocket::queued(std::uint64_t id, qint64 written, qint64 size) {
    const std::uint64_t g = generation_;
    if (written == size && size > 0) {
        sent_[id].push_back(Sent{size, g});
        return;
    }
    // Refused (or empty, which has nothing to wait for): the outcome is handled on a later turn,
    // as a completion would be, so the sender is never called back from inside its own send.
    const bool failed = written != size;
    QTimer::singleShot(0, this, [this, id, g, failed] { completed(id, g, failed); });
}

// Spreads a byte count over the queued sends, oldest first. With sends of 100 and 50 bytes
// waiting, a report of 120 completes the first and leaves 30 of the second. Bytes beyond the last
// waiting send are dropped, not credited to a later one.
void RelaySocket::written(std::uint64_t id, qint64 bytes) {
    const auto found = sent_.find(id);
    if (found == sent_.end()) return;
    // Completions are collected first and run after the loop, because completed() can end a drain,
    // and retire() then erases the very queue the loop is walking.
    std::vector<std::uint64_t> done;
    auto& queue = found->second;
    while (bytes > 0 && !queue.empty()) {
        if (queue.front().bytes <= bytes) {
            bytes -= queue.front().bytes;
            done.push_back(queue.front().generation);
            queue.pop_front();
        } else {
            queue.front().bytes -= bytes;
            bytes = 0;
        }
    }
    for (const std::uint64_t g : done) completed(id, g, false);
}

void RelaySocket::completed(std::uint64_t id, std::uint64_t g, bool failed) {
    if (const auto found = draining_.find(id); found != draining_.end()) {
        // One failed send ends the drain at once, whatever is still left. The generation is not
        // compared here, since it moved on when the drain began.
        if (--found->second.left <= 0 || failed) drain(id);
        return;
    }
    if (g != generation_ || !isCurrent(id)) return;
    outstanding_ = std::max(outstanding_ - 1, 0);
    if (failed) {
        // Closes before reporting, so that the handler may open a new socket from inside `closed`
        // without it being closed again here.
        closeSocket();
        handler.closed();
    }
}

// A failure can bring both an error and a disconnected signal. The first one retires the socket
// and cuts its signals, so `closed` is reported once.
void RelaySocket::ended(std::uint64_t id) {
    if (draining_.contains(id)) {
        drain(id);
    } else if (isCurrent(id)) {
        closeSocket();
        handler.closed();
    }
}

void RelaySocket::expired() {
    closeSocket();
    handler.closed();
}

void RelaySocket::heard() {
    if (task_) idle_.start(timers_.idle);
}

// Reached from the last completion, a failed send, the socket's end or the drain timer. Whichever
// comes first removes the entry, and the others find nothing.
void RelaySocket::drain(std::uint64_t id) {
    const auto found = draining_.find(id);
    if (found == draining_.end()) return;
    QWebSocket* socket = found->second.socket;
    draining_.erase(found);
    retire(socket, id);
}

void RelaySocket::retire(QWebSocket* socket, std::uint64_t id) {
    sent_.erase(id);
    QObject::disconnect(socket, nullptr, this, nullptr);
    // A socket that is not connected would not signal a disconnection to be deleted by.
    // deleteLater() is used because this can run inside one of the socket's own signals.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    // The closing handshake ends with the relay's answer; a relay that never answers does not keep
    // the socket.
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // With the socket as its context, this call is dropped if the socket has already been deleted.
    QTimer::singleShot(timers_.drain, socket, &QObject::deleteLater);
    socket->close(QWebSocketProtocol::CloseCodeNormal);
}

} // namespace pelorix
