#include "RelayServer.h"
#include "relaycore/PostgresStore.h"
#include "relaycore/UsageRoutes.h"

#include "pairing/RelayMessage.h"

#include "platform/JSONText.h"
#include "platform/NumberText.h"

#include <QDateTime>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cstdio>

#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelorix::relay {

namespace {

constexpr int headLimit = 8192;
constexpr int waitMs = 10000; // for the TLS handshake and the whole request
// For the TLS handshake alone: a client makes it in a few round trips, and a connection that sends
// nothing holds its slot no longer than this.
constexpr std::int64_t handshakeMs = 4000;
constexpr qint64 socketMessageLimit = 64 * 1024;
constexpr int statsEveryTicks = 300;
constexpr std::size_t waitingLimit = 16; // texts of one pair's link waiting for their view
constexpr std::size_t heldLimit = 8; // messages kept of a socket waiting to be placed
// A download's pieces, and what may wait for its socket before the next piece is read.
constexpr std::size_t downloadPieceBytes = 64 * 1024;
constexpr qint64 downloadQueueLimit = 256 * 1024;

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

struct Head {
    QByteArray method;
    QByteArray path;
    bool upgrade = false;
    QByteArray authorization;
    std::optional<QByteArray> socketKey; // Sec-WebSocket-Key
    std::optional<qint64> length;
    bool badLength = false;
    qsizetype size = 0; // bytes of the head with its blank line
};

std::optional<Head> parseHead(const QByteArray& data) {
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    Head head;
    head.size = end + 4;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/1.")) return head;
    head.method = request[0];
    head.path = request[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "upgrade" && value.toLower() == "websocket") head.upgrade = true;
        if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0 || (head.length && *head.length != n)) head.badLength = true;
            else head.length = n;
        }
        if (name == "transfer-encoding") head.badLength = true;
        if (name == "authorization") head.authorization = value;
        if (name == "sec-websocket-key") head.socketKey = value;
    }
    return head;
}

// An upgrade's key: 16 bytes in base64, nothing else.
bool goodSocketKey(const std::optional<QByteArray>& key) {
    if (!key) return false;
    const auto decoded = QByteArray::fromBase64Encoding(*key, QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == 16;
}

QByteArray errorBody(const char* code) { return QByteArray("{\"error\":\"") + code + "\"}"; }

// Lines between processes: fields apart by one space, bytes and texts in base64.
std::string field(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }
std::string field(const std::string& text) { return field(QByteArray::fromStdString(text)); }
std::string field(std::uint64_t number) { return NumberText::integerText(static_cast<std::int64_t>(number)); }
QByteArray unfield(std::string_view text) {
    return QByteArray::fromBase64(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}
std::optional<std::uint64_t> numberField(std::string_view text) {
    bool ok = false;
    const qulonglong n = QByteArray(text.data(), static_cast<qsizetype>(text.size())).toULongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        out.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return out;
}

} // namespace

RelayServer::RelayServer(RelayCore& core, QSslCertificate certificate, QSslKey key, RelayStore* writes, QObject* parent)
    : QObject(parent), core_(core), certificate_(std::move(certificate)), key_(std::move(key)),
      sockets_(new QWebSocketServer(QStringLiteral("pelorix-relay"), QWebSocketServer::NonSecureMode, this)),
      admission_(static_cast<int>(std::clamp<std::int64_t>(core.settings().limits.pendingConnections, 1, 1 << 20)),
                 std::min(core.settings().requestMs, handshakeMs)) {
    if (writes)
        writer_ = std::make_unique<StoreWriter>(
            *writes,
            [this](std::vector<Written> outcomes) {
                // Back on the event loop; dropped with the server when it is gone by then.
                QMetaObject::invokeMethod(
                    this,
                    [this, outcomes = std::move(outcomes)] {
                        for (const Written& written : outcomes) apply(core_.written(written.ticket, written.outcome, now()));
                    },
                    Qt::QueuedConnection);
            },
            core_.logSink(), [this](std::vector<Viewed> views) {
                QMetaObject::invokeMethod(
                    this, [this, views = std::move(views)]() mutable { viewed(std::move(views)); },
                    Qt::QueuedConnection);
            });
    if (core_.settings().accounts)
        checker_ = std::make_unique<PasswordChecker>([this](std::uint64_t ticket, bool good) {
            // Back on the event loop; dropped with the server when it is gone by then.
            QMetaObject::invokeMethod(this, [this, ticket, good] { checked(ticket, good); }, Qt::QueuedConnection);
        });
    listener_.setListenBacklogSize(listenBacklog);
    connect(&listener_, &TlsListener::socketDescriptor, this, &RelayServer::accept);
    connect(sockets_, &QWebSocketServer::newConnection, this, &RelayServer::upgraded);
    sockets_->setHandshakeTimeout(std::chrono::milliseconds(waitMs));
    ticker_.setInterval(1000);
    connect(&ticker_, &QTimer::timeout, this, [this] {
        apply(core_.tick(now()));
        admission_.settle(busiest_);
        busiest_ = static_cast<int>(handshaking_.size());
        gate();
        if (mesh_) mesh_->tick();
        // The links that ended since.
        std::erase_if(linkPair_, [this](const auto& link) {
            return !open_.contains(link.first) && !remote_.contains(link.first);
        });
        std::erase_if(waiting_, [this](const auto& link) { return !linkPair_.contains(link.first); });
        // Upgrades that never became web sockets.
        handed_.removeIf([](const auto& entry) { return entry.value().isNull(); });
        const std::int64_t at = now();
        // A download whose asker took nothing for a while is given up.
        std::vector<QSslSocket*> stalled;
        for (auto it = downloads_.cbegin(); it != downloads_.cend(); ++it)
            if (at - it.value().takenAt >= waitMs) stalled.push_back(it.key());
        for (QSslSocket* socket : stalled) {
            downloads_.remove(socket);
            socket->abort();
        }
        loggedAt_.removeIf([at](const auto& entry) { return at - entry.value() >= 60000; });
        heldLoggedAt_.removeIf([at](const auto& entry) { return at - entry.value() >= 60000; });
        if (++ticks_ % statsEveryTicks == 0)
            std::fprintf(stderr, "pelorix-relay: %s sockets, %s rooms, %s pairs on the link\n",
                         NumberText::integerText(static_cast<std::int64_t>(core_.connections())).c_str(),
                         NumberText::integerText(static_cast<std::int64_t>(core_.rooms())).c_str(),
                         NumberText::integerText(static_cast<std::int64_t>(core_.livePairs())).c_str());
    });
}

RelayServer::~RelayServer() {
    // Waits for the checks under way; their askers are closed with the server.
    checker_.reset();
    claims_.reset();
    tasks_.reset();
    routes_.reset();
    // Makes what is still queued durable before the store goes.
    writer_.reset();
    listener_.close();
    for (const Queued& queued : queued_) ::close(static_cast<int>(queued.descriptor));
    for (QWebSocket* socket : std::as_const(open_)) socket->disconnect(this);
}

bool RelayServer::listen(const QHostAddress& address, quint16 port) {
    if (!listener_.listen(address, port)) return false;
    ticker_.start();
    return true;
}

quint16 RelayServer::port() const { return listener_.serverPort(); }
QString RelayServer::errorString() const { return listener_.errorString(); }

std::int64_t RelayServer::now() { return QDateTime::currentMSecsSinceEpoch(); }

void RelayServer::log(const std::string& line) {
    if (core_.logSink()) core_.logSink()(line);
}

void RelayServer::unpend(QObject* socket) {
    const auto it = pendingSockets_.find(socket);
    if (it == pendingSockets_.end()) return;
    const QString key = it.value();
    pendingSockets_.erase(it);
    --pending_;
    if (--pendingByAddress_[key] <= 0) pendingByAddress_.remove(key);
    shaken(socket, false);
    gate();
}

void RelayServer::shaken(QObject* socket, bool ended) {
    const auto it = handshaking_.find(socket);
    if (it == handshaking_.end()) return;
    const std::int64_t at = now();
    const QString address = it.value().address;
    if (ended) admission_.done(at - it.value().takenAt, at, crowded(address));
    handshaking_.erase(it);
    if (--shakingByAddress_[address] <= 0) shakingByAddress_.remove(address);
}

void RelayServer::gate() {
    const auto room = [this] {
        return pending_ < core_.settings().limits.pendingConnections && handshaking_.size() < admission_.atOnce();
    };
    // First come first served, but an address holding its share of the handshakes waits, its
    // deadline not begun, while those of others go ahead.
    for (std::size_t i = 0; i < queued_.size() && room();) {
        const QString& address = queued_[i].address;
        if (shakingByAddress_.value(address) >= admission_.share()) {
            holdBack(address);
            ++i;
            continue;
        }
        const Queued taken = queued_[i];
        queued_.erase(queued_.begin() + static_cast<std::ptrdiff_t>(i));
        if (--queuedByAddress_[taken.address] <= 0) queuedByAddress_.remove(taken.address);
        take(taken);
    }
    if (paused_ && room()) {
        paused_ = false;
        listener_.resumeAccepting();
    } else if (!paused_ && !room()) {
        paused_ = true;
        listener_.pauseAccepting();
    }
}

qint64 RelayServer::queued(Connection id, QWebSocket* socket) const {
    // The web socket's own buffer and, under it, what TLS has encrypted and the kernel not taken.
    const QSslSocket* transport = transport_.value(id).data();
    return socket->bytesToWrite() + (transport ? transport->encryptedBytesToWrite() : 0);
}

void RelayServer::watchArrived(QSslSocket* transport) {
    const auto watch = watches_.find(transport);
    if (watch == watches_.end() || watch->id == 0) return;
    // Every arrival is told, and the library reads only as it is told, just after this: what was
    // read here and still waits is what the library left when it last read (`watchTaken`).
    const qint64 available = transport->bytesAvailable();
    const qint64 fresh = available - watch->fed;
    watch->fed = available;
    if (fresh <= 0) return;
    const Connection id = watch->id;
    QWebSocket* socket = open_.value(id);
    if (!socket) {
        // Ended here: a peer may still send what was under way and its answer to the close, not
        // a stream the library would go on answering.
        watch->afterClose += fresh;
        if (watch->afterClose > readLimit) cutOff(transport);
        return;
    }
    // A long frame comes in many reads, and what the library has not taken yet waits in the buffer
    // too: only reads that hold a head are copied out of it, not every read of every payload.
    const auto unread = fresh - static_cast<qint64>(watch->frames.pass(static_cast<std::uint64_t>(fresh)));
    if (unread == 0) return;
    const QByteArray bytes = transport->peek(available);
    if (bytes.size() != available) return;
    const FrameWatch::Seen seen =
        watch->frames.feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + (available - unread),
                                     static_cast<std::size_t>(unread)));
    if (seen.unmasked) {
        log("closed a socket from " + RelayCore::addressKey(socket->peerAddress().toString().toStdString()) +
            ": it sent a frame without a mask");
        return endSocket(id, QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("protocol"));
    }
    if (seen.controls > 0) controlFrames(id, seen.controls);
}

void RelayServer::watchTaken(QSslSocket* transport) {
    const auto watch = watches_.find(transport);
    if (watch == watches_.end()) return;
    watch->fed = transport->bytesAvailable();
    // The library answers pings as it reads them: what that queued is bounded here like the rest.
    const Connection id = watch->id;
    if (QWebSocket* socket = open_.value(id)) {
        if (queued(id, socket) <= queueLimit) return;
        log("closed a socket from " + RelayCore::addressKey(socket->peerAddress().toString().toStdString()) +
            ": flooding; it took nothing of " + NumberText::integerText(queueLimit / 1024) + " KiB waiting for it");
        return endSocket(id, RelayCore::closeCodeOf("flooding"), QStringLiteral("flooding"));
    }
    // Ended here and still sending without taking anything: not waited for.
    if (transport->bytesToWrite() + transport->encryptedBytesToWrite() > queueLimit) cutOff(transport);
}

void RelayServer::cutOff(QSslSocket* transport) {
    // Not while the socket is telling what it read: its TLS layer reads on once that is told.
    QMetaObject::invokeMethod(transport, [transport] { transport->abort(); }, Qt::QueuedConnection);
}

void RelayServer::controlFrames(Connection id, int count) {
    if (const auto waiting = claiming_.find(id); waiting != claiming_.end()) {
        // Not placed yet: no more than a burst of what the rate lets through.
        waiting->second.controls += count;
        if (waiting->second.controls <= 2 * core_.settings().limits.memberMessagesPerSecond) return;
        if (QWebSocket* socket = open_.value(id))
            log("closed a socket from " + RelayCore::addressKey(socket->peerAddress().toString().toStdString()) +
                ": flooding");
        return endSocket(id, RelayCore::closeCodeOf("flooding"), QStringLiteral("flooding"));
    }
    if (const auto home = proxied_.find(id); home != proxied_.end()) {
        mesh_->send(home->second, "K " + field(id) + " " + field(static_cast<std::uint64_t>(count)));
        return;
    }
    for (int i = 0; i < count && open_.contains(id); ++i) apply(core_.control(id, now()));
}

void RelayServer::endSocket(Connection id, int code, const QString& reason) {
    if (const auto home = proxied_.find(id); home != proxied_.end()) {
        mesh_->send(home->second, "C " + field(id));
        proxied_.erase(home);
        return closeLocal(id, code, reason);
    }
    const bool placed = !claiming_.contains(id);
    closeLocal(id, code, reason);
    if (placed) apply(core_.closed(id, now()));
}

void RelayServer::overflow(Connection id) {
    QWebSocket* socket = open_.value(id);
    if (!socket) return;
    log("closed a socket from " + RelayCore::addressKey(socket->peerAddress().toString().toStdString()) +
        ": it took nothing of " + NumberText::integerText(queueLimit / 1024) + " KiB waiting for it");
    endSocket(id, 1013, QStringLiteral("backlog")); // try again later
}

bool RelayServer::crowded(const QString& address) const {
    // Those begun together end together: once the first of them is gone the address is under its
    // share, but the rest of its connections still wait for it.
    return shakingByAddress_.value(address) >= admission_.share() || queuedByAddress_.value(address) > 0;
}

void RelayServer::holdBack(const QString& address) {
    // Asked for each connection passed over, so no more than a look-up while it is logged.
    const std::int64_t at = now();
    if (at - heldLoggedAt_.value(address, 0) < 60000) return;
    heldLoggedAt_.insert(address, at);
    log("held back connections from " + address.toStdString() + ": " +
        NumberText::integerText(shakingByAddress_.value(address)) + " are in their TLS handshake, " +
        NumberText::integerText(queuedByAddress_.value(address)) + " wait");
}

void RelayServer::accept(qintptr descriptor) {
    // Connections still in their handshake or request, or waiting for it, are bounded, so a flood
    // of them cannot take every descriptor; they last ten seconds at most once begun. One address
    // (an IPv6 /64) has a share of them only, so that it cannot take the pool from everyone else;
    // beyond it that address is refused. A crowd from many addresses is not refused: once the pool
    // is full, or as many are in their handshake as the process makes in good time (`Admission`),
    // no connection is begun until one is done, and the rest wait in the listening queue, taken as
    // fast as handshakes are made.
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(static_cast<int>(descriptor), reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        ::close(static_cast<int>(descriptor));
        return;
    }
    const std::string key =
        RelayCore::addressKey(QHostAddress(reinterpret_cast<const sockaddr*>(&peer)).toString().toStdString());
    const QString address = QString::fromStdString(key);
    const int fromThere = pendingByAddress_.value(address) + queuedByAddress_.value(address);
    if (fromThere >= core_.settings().limits.addressPendingConnections) {
        const std::int64_t at = now();
        if (at - loggedAt_.value(address, 0) >= 60000) {
            loggedAt_.insert(address, at);
            log("refused connections from " + key + ": " + NumberText::integerText(fromThere) +
                " are still in their handshake or request");
        }
        ::close(static_cast<int>(descriptor));
        return;
    }
    // The listener takes all that wait in the kernel's queue at once, even once paused: those beyond
    // the room wait here, their deadline not begun.
    queued_.push_back(Queued{descriptor, address});
    ++queuedByAddress_[address];
    gate();
}

void RelayServer::take(const Queued& queued) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(queued.descriptor)) {
        delete socket;
        return;
    }
    const QString& addressKey = queued.address;
    ++pending_;
    ++pendingByAddress_[addressKey];
    pendingSockets_.insert(socket, addressKey);
    handshaking_.insert(socket, Shaking{now(), addressKey});
    ++shakingByAddress_[addressKey];
    busiest_ = std::max(busiest_, static_cast<int>(handshaking_.size()));
    connect(socket, &QSslSocket::encrypted, this, [this, socket] {
        shaken(socket, true);
        gate();
    });
    connect(socket, &QObject::destroyed, this, [this, socket] { unpend(socket); });
    socket->setLocalCertificate(certificate_);
    socket->setPrivateKey(key_);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // Frames are small and forwarded one by one: waiting to fill segments only adds latency.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A peer sending faster than it is handled waits in the kernel's buffers, not in ours.
    socket->setReadBufferSize(readLimit);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) {
        if (!socket->property("handed").toBool()) socket->abort();
    });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readHead(socket); });
    // A socket that never completes its handshake or request is not kept waiting.
    QTimer::singleShot(std::chrono::milliseconds(std::min(core_.settings().requestMs, handshakeMs)), socket,
                       [this, socket] {
                           const auto it = handshaking_.constFind(socket);
                           if (it == handshaking_.cend()) return;
                           admission_.expired(now(), crowded(it.value().address));
                           shaken(socket, false);
                           socket->abort();
                       });
    QTimer::singleShot(std::chrono::milliseconds(core_.settings().requestMs), socket, [socket] {
        if (!socket->property("handed").toBool() && !socket->property("answered").toBool()) socket->abort();
    });
    socket->startServerEncryption();
}

void RelayServer::answerHead(QSslSocket* socket, int status, qint64 length, std::optional<std::int64_t> retry,
                             const char* type) {
    socket->setProperty("answered", true);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                      "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(length) +
                      "\r\nConnection: close\r\n";
    if (retry) head += "Retry-After: " + QByteArray::number(*retry) + "\r\n";
    socket->disconnect(this);
    unpend(socket);
    socket->write(head + "\r\n");
}

void RelayServer::hangUp(QSslSocket* socket) {
    socket->disconnectFromHost();
    // An asker that never takes the rest of its answer is not kept: the kernel's buffers hold it
    // for the deadline at most.
    QTimer::singleShot(waitMs, socket, [socket] { socket->abort(); });
}

void RelayServer::answer(QSslSocket* socket, int status, const QByteArray& body, std::optional<std::int64_t> retry,
                         const char* type) {
    answerHead(socket, status, body.size(), retry, type);
    socket->write(body);
    hangUp(socket);
}

void RelayServer::answerUnavailable(QSslSocket* socket) {
    answer(socket, 503,
           "{\"error\":\"unavailable\",\"retry\":" + QByteArray::number(RelayCore::unavailableRetrySeconds) + "}",
           RelayCore::unavailableRetrySeconds);
}

void RelayServer::send(QSslSocket* socket, std::shared_ptr<const PackFile> file) {
    answerHead(socket, 200, file->size(), std::nullopt, "application/octet-stream");
    downloads_.insert(socket, Download{std::move(file), 0, now()});
    connect(socket, &QObject::destroyed, this, [this, socket] { downloads_.remove(socket); });
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket](qint64) {
        if (const auto it = downloads_.find(socket); it != downloads_.end()) it.value().takenAt = now();
        feed(socket);
    });
    feed(socket);
}

void RelayServer::feed(QSslSocket* socket) {
    const auto it = downloads_.find(socket);
    if (it == downloads_.end()) return;
    Download& download = it.value();
    // The file goes a piece at a time as the asker takes it: what waits for one socket stays small
    // whatever the file's size, and no piece holds the loop for long.
    qint64 queued = socket->bytesToWrite() + socket->encryptedBytesToWrite();
    while (queued < downloadQueueLimit && download.sent < download.file->size()) {
        const auto piece = download.file->read(download.sent, downloadPieceBytes);
        if (!piece || piece->empty()) {
            // The file cannot be read, or shrank: the length promised cannot be kept.
            log("could not read a pack file while sending it; the download was ended");
            downloads_.erase(it);
            socket->abort();
            return;
        }
        socket->write(piece->data(), static_cast<qint64>(piece->size()));
        download.sent += static_cast<std::int64_t>(piece->size());
        queued += static_cast<qint64>(piece->size());
    }
    if (download.sent >= download.file->size()) {
        downloads_.erase(it);
        hangUp(socket);
    }
}

void RelayServer::readHead(QSslSocket* socket) {
    if (socket->property("answered").toBool() || socket->property("handed").toBool() ||
        socket->property("checking").toBool())
        return;
    const QByteArray data = socket->peek(headLimit + 4 + static_cast<qint64>(UsageRoutes::maxBodyBytes));
    const auto head = parseHead(data);
    if (!head) {
        if (data.size() > headLimit) answer(socket, 431, errorBody("bad_request"));
        return;
    }
    if (head->method.isEmpty() || head->size > headLimit + 4) return answer(socket, 400, errorBody("bad_request"));
    if (head->upgrade) {
        if (head->method != "GET" || !RelayCore::socketPath(std::string_view(head->path.constData(), head->path.size())))
            return answer(socket, 404, errorBody("not_found"));
        if (!goodSocketKey(head->socketKey)) return answer(socket, 400, errorBody("bad_request"));
        socket->setProperty("handed", true);
        socket->disconnect(this);
        unpend(socket);
        disconnect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        handed_.insert({socket->peerAddress().toString(), socket->peerPort()}, socket);
        // Connected before the web socket library's own reader, which reads as each arrival is
        // told: each is seen here just before the library takes it. (Not with the socket as the
        // receiver: the library drops those connections as it takes the socket.)
        watches_.insert(socket, Watch{});
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { watchArrived(socket); });
        connect(socket, &QObject::destroyed, this, [this, socket] { watches_.remove(socket); });
        sockets_->handleConnection(socket);
        return;
    }
    const std::string_view path(head->path.constData(), head->path.size());
    if (head->method == "GET" && RelayCore::filePath(path)) {
        // A GET carries no body; one that says it does is refused rather than read as the next request.
        if (head->badLength || head->length.value_or(0) != 0) return answer(socket, 400, errorBody("bad_request"));
        socket->setProperty("checking", true);
        QPointer<QSslSocket> asker(socket);
        onRoutes([this, asker, path = std::string(path), authorization = head->authorization.toStdString(),
                  address = socket->peerAddress().toString().toStdString(), at = now()] {
            HttpAnswer result = core_.get(path, authorization, address, at);
            QMetaObject::invokeMethod(
                this,
                [this, asker, result = std::move(result)] {
                    if (!asker || asker->state() != QAbstractSocket::ConnectedState) return;
                    if (result.file) return send(asker, result.file);
                    answer(asker, result.status, QByteArray::fromStdString(result.body), result.retrySeconds,
                           result.status == 200 ? "application/octet-stream" : "application/json");
                },
                routes_ ? Qt::QueuedConnection : Qt::DirectConnection);
        });
        return;
    }
    if (head->method != "POST") return answer(socket, 405, errorBody("not_found"));
    if (head->badLength || !head->length) return answer(socket, 400, errorBody("bad_request"));
    if (*head->length > static_cast<qint64>(UsageRoutes::maxBodyBytes)) return answer(socket, 413, errorBody("bad_request"));
    if (data.size() < head->size + *head->length) return;
    const QByteArray body = data.mid(head->size, *head->length);
    AccountRoutes* accounts = core_.settings().accounts;
    if (checker_ && accounts && !UsageRoutes::serves(path) && AccountRoutes::serves(path)) {
        socket->setProperty("checking", true);
        QPointer<QSslSocket> asker(socket);
        onRoutes([this, accounts, asker, path = std::string(path), body = body.toStdString(),
                  address = socket->peerAddress().toString().toStdString(), at = now()]() mutable {
            auto begun = accounts->begin(path, body, address, at);
            sodium_memzero(body.data(), body.size());
            QMetaObject::invokeMethod(
                this,
                [this, accounts, asker, begun = std::move(begun)]() mutable {
                    const bool here = asker && asker->state() == QAbstractSocket::ConnectedState;
                    if (auto* waiting = std::get_if<PasswordCheck>(&begun)) {
                        if (here) return check(asker, std::move(*waiting));
                        // Nobody to answer: the check is given back untried, counting nothing.
                        sodium_memzero(waiting->password.data(), waiting->password.size());
                        return onRoutes([accounts, check = std::move(*waiting)] { accounts->busy(check); });
                    }
                    if (!here) return;
                    const HttpAnswer& result = std::get<HttpAnswer>(begun);
                    answer(asker, result.status, QByteArray::fromStdString(result.body), result.retrySeconds);
                },
                routes_ ? Qt::QueuedConnection : Qt::DirectConnection);
        });
        return;
    }
    if (mesh_ && !mesh_->listening() && (path == "/v1/redeem" || path == "/v1/unpair"))
        return answerUnavailable(socket);
    if (mesh_)
        if (auto key = routeKey(path, body)) {
            // Answered once the store has told which process the request goes to.
            socket->setProperty("checking", true);
            QPointer<QSslSocket> asker(socket);
            tasks_->ask([this, key = std::move(*key), asker, path = head->path, body](PostgresStore& store) {
                auto home = lookUp(store, key, now() / 1000);
                QMetaObject::invokeMethod(
                    this,
                    [this, asker, path, body, home = std::move(home)] {
                        if (!asker || asker->state() != QAbstractSocket::ConnectedState) return;
                        // Where the store cannot tell, the request is not answered here on a guess:
                        // a code or a pair of another process would be refused as unknown.
                        if (home.failed())
                            return answerUnavailable(asker);
                        serve(asker, path, body, home.found() ? home.value : std::string());
                    },
                    Qt::QueuedConnection);
            });
            return;
        }
    serve(socket, head->path, body, {});
}

void RelayServer::serve(QSslSocket* socket, const QByteArray& path, const QByteArray& body, const std::string& home) {
    // A process that is not alive cannot answer: the request is answered here, as if nobody had it.
    if (!home.empty() && home != mesh_->node() && live_.contains(home)) {
        const std::uint64_t ticket = nextForward_++;
        if (!mesh_->send(home, "H " + field(ticket) + " " + field(path) + " " + field(body) + " " +
                                   field(socket->peerAddress().toString().toStdString())))
            return answerUnavailable(socket);
        forwarded_[ticket] = Forwarded{socket, home};
        socket->setProperty("checking", true);
        return;
    }
    request(Asker{socket, {}, 0}, path, body, socket->peerAddress().toString().toStdString());
}

void RelayServer::request(const Asker& asker, const QByteArray& path, const QByteArray& body, const std::string& address) {
    // Read no further: what it sent is this request, answered once.
    if (QSslSocket* socket = asker.socket.data()) socket->setProperty("checking", true);
    // Over a shared database, the pair an unpair request names is read first on the writer's
    // thread, after the writes before it, as a pair's messages are.
    if (ahead_ && writer_ && path == "/v1/unpair")
        if (const auto key = routeKey(std::string_view(path.constData(), static_cast<std::size_t>(path.size())), body)) {
            const std::uint64_t ticket = nextView_++;
            requestsAsked_[ticket] = AskedRequest{asker, path, body, address, ahead_->writes()};
            writer_->read(ticket, key->substr(2));
            return;
        }
    handle(asker, path, body, address);
}

void RelayServer::handle(const Asker& asker, const QByteArray& path, const QByteArray& body, const std::string& address) {
    Effects told;
    const HttpAnswer result = core_.http(std::string_view(path.constData(), static_cast<std::size_t>(path.size())),
                                         std::string_view(body.constData(), static_cast<std::size_t>(body.size())),
                                         address, now(), told);
    // Known before its write can come back, when the writes are made on the loop.
    if (result.later) later_[*result.later] = asker;
    else reply(asker, result);
    apply(told);
}

void RelayServer::reply(const Asker& asker, const HttpAnswer& result) {
    if (!asker.node.empty()) {
        mesh_->send(asker.node, "h " + field(asker.number) + " " + field(static_cast<std::uint64_t>(result.status)) +
                                    " " + field(static_cast<std::uint64_t>(result.retrySeconds.value_or(0))) + " " +
                                    field(result.body));
        return;
    }
    // An asker that left meanwhile is answered nothing.
    QSslSocket* socket = asker.socket.data();
    if (socket && socket->state() == QAbstractSocket::ConnectedState && !socket->property("answered").toBool())
        answer(socket, result.status, QByteArray::fromStdString(result.body), result.retrySeconds);
}

void RelayServer::check(QSslSocket* socket, PasswordCheck check) {
    const std::uint64_t ticket = nextCheck_++;
    PasswordCheck kept = check;
    sodium_memzero(kept.password.data(), kept.password.size());
    kept.password.clear();
    if (!checker_->submit(ticket, std::move(check))) {
        QPointer<QSslSocket> asker(socket);
        return onRoutes([this, asker, kept = std::move(kept)] {
            HttpAnswer result = core_.settings().accounts->busy(kept);
            QMetaObject::invokeMethod(
                this,
                [this, asker, result = std::move(result)] {
                    if (asker && asker->state() == QAbstractSocket::ConnectedState)
                        answer(asker, result.status, QByteArray::fromStdString(result.body), result.retrySeconds);
                },
                routes_ ? Qt::QueuedConnection : Qt::DirectConnection);
        });
    }
    socket->setProperty("checking", true);
    checking_.insert(ticket, Checking{socket, std::move(kept)});
}

void RelayServer::checked(std::uint64_t ticket, bool good) {
    const auto it = checking_.find(ticket);
    if (it == checking_.end()) return;
    const Checking done = it.value();
    checking_.erase(it);
    AccountRoutes* accounts = core_.settings().accounts;
    QSslSocket* socket = done.socket.data();
    // A socket that closed meanwhile is answered nothing, and gets no session.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState || socket->property("answered").toBool())
        return onRoutes([accounts, check = done.check, good, at = now()] { accounts->abandon(check, good, at); });
    QPointer<QSslSocket> asker(socket);
    onRoutes([this, accounts, asker, check = done.check, good, at = now()] {
        HttpAnswer result = accounts->finish(check, good, at);
        QMetaObject::invokeMethod(
            this,
            [this, asker, result = std::move(result)] {
                if (asker && asker->state() == QAbstractSocket::ConnectedState && !asker->property("answered").toBool())
                    answer(asker, result.status, QByteArray::fromStdString(result.body), result.retrySeconds);
            },
            routes_ ? Qt::QueuedConnection : Qt::DirectConnection);
    });
}

void RelayServer::upgraded() {
    while (QWebSocket* socket = sockets_->nextPendingConnection()) {
        const Connection id = next_++;
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(socketMessageLimit);
        socket->setMaxAllowedIncomingMessageSize(socketMessageLimit);
        socket->setReadBufferSize(readLimit);
        open_.insert(id, socket);
        // The TLS socket it runs on, for what is queued under the web socket's own buffer.
        QSslSocket* transport = handed_.take({socket->peerAddress().toString(), socket->peerPort()});
        transport_.insert(id, transport);
        if (const auto watch = transport ? watches_.find(transport) : watches_.end(); watch != watches_.end()) {
            // The request's head was taken by the library: all that waits now is frames.
            watch->id = id;
            watch->fed = 0;
            // After the library's reader: told what it left.
            connect(transport, &QSslSocket::readyRead, this, [this, transport] { watchTaken(transport); });
            // What came after the request's head and was not read yet.
            watchArrived(transport);
        }
        // A socket whose pair or room lives in another process is carried there, in both directions.
        connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
            // Nothing more of a socket ended here is taken, though the library still reads it.
            if (!open_.contains(id)) return;
            const QByteArray utf8 = text.toUtf8();
            if (const auto waiting = claiming_.find(id); waiting != claiming_.end()) {
                // Nothing a client may send comes before the relay's challenge: a few are kept to
                // be refused once the socket is placed, the rest are dropped.
                if (waiting->second.held.size() < heldLimit) waiting->second.held.emplace_back('T', utf8);
                return;
            }
            if (const auto home = proxied_.find(id); home != proxied_.end())
                return crossMessage(home->second, id, 'T', utf8);
            coreText(id, utf8);
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray& bytes) {
            if (!open_.contains(id)) return;
            if (const auto waiting = claiming_.find(id); waiting != claiming_.end()) {
                if (waiting->second.held.size() < heldLimit) waiting->second.held.emplace_back('F', bytes);
                return;
            }
            if (const auto home = proxied_.find(id); home != proxied_.end())
                return crossMessage(home->second, id, 'F', bytes);
            apply(core_.frame(id, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                            static_cast<std::size_t>(bytes.size())),
                              now()));
        });
        connect(socket, &QWebSocket::pong, this, [this, id](quint64, const QByteArray&) {
            if (claiming_.contains(id)) return;
            if (const auto home = proxied_.find(id); home != proxied_.end()) {
                mesh_->send(home->second, "P " + field(id));
                return;
            }
            core_.pong(id, now());
        });
        connect(socket, &QWebSocket::disconnected, this, [this, id, socket] {
            open_.remove(id);
            transport_.remove(id);
            pairSockets_.erase(id);
            socket->deleteLater();
            if (claiming_.erase(id) > 0) return;
            if (const auto home = proxied_.find(id); home != proxied_.end()) {
                mesh_->send(home->second, "C " + field(id));
                proxied_.erase(home);
                return;
            }
            apply(core_.closed(id, now()));
        });
        const QString path = socket->requestUrl().path();
        const QByteArray pathUtf8 = path.toUtf8();
        const std::string_view pathView(pathUtf8.constData(), pathUtf8.size());
        if (RelayCore::socketPath(pathView) && pathView.substr(0, 9) == "/v1/pair/") pairSockets_.insert(id);
        // Without the channel, where a pair or a room lives cannot be told or reached: the client
        // comes back a moment later.
        if (mesh_ && !mesh_->listening()) {
            refuseUnavailable(id, socket);
            continue;
        }
        if (!mesh_ || !RelayCore::socketPath(pathView)) {
            place(id, socket, {});
            continue;
        }
        // Placed once the store has told where its pair or room lives; sockets of one pair or room
        // that come meanwhile wait for the same answer.
        const bool pair = pairSockets_.contains(id);
        const std::string key = (pair ? "p:" : "r:") + std::string(pathView.substr(9));
        claiming_[id] = Claiming{};
        auto& waiting = claimsOf_[key];
        waiting.push_back(id);
        if (waiting.size() > 1) continue;
        if (pair) {
            claims_->claim(key.substr(2));
            continue;
        }
        tasks_->ask([this, key](PostgresStore& store) {
            auto home = lookUp(store, key, now() / 1000);
            QMetaObject::invokeMethod(
                this, [this, key, home = std::move(home)] { placeWaiting(key, home); }, Qt::QueuedConnection);
        });
    }
}

void RelayServer::refuseUnavailable(Connection id, QWebSocket* socket) {
    if (const auto refusal =
            RelayMessage::make("error", {{"code", std::string("unavailable")}, {"retry", RelayCore::unavailableRetrySeconds}}))
        socket->sendTextMessage(QString::fromStdString(refusal->text()));
    closeLocal(id, 1013, QStringLiteral("unavailable"));
}

void RelayServer::place(Connection id, QWebSocket* socket, const std::string& home) {
    const QByteArray pathUtf8 = socket->requestUrl().path().toUtf8();
    const std::string address = socket->peerAddress().toString().toStdString();
    if (!home.empty()) {
        if (!mesh_->send(home, "O " + field(id) + " " + field(pathUtf8) + " " + field(address)))
            return closeLocal(id, 1013, QStringLiteral("unavailable"));
        proxied_[id] = home;
        return;
    }
    if (pathUtf8.startsWith("/v1/pair/")) linkPair_[id] = pathUtf8.mid(9).toStdString();
    apply(core_.opened(id, std::string_view(pathUtf8.constData(), static_cast<std::size_t>(pathUtf8.size())), address,
                       now()));
}

void RelayServer::coreText(Connection id, const QByteArray& text) {
    const auto pair = linkPair_.find(id);
    // A socket that sends far more than a client waits to be answered for is left to the core's own
    // flood rules at once, reading on the loop, rather than queued without end.
    const auto queue = ahead_ && writer_ && pair != linkPair_.end() ? &waiting_[id] : nullptr;
    if (!queue || queue->size() >= waitingLimit)
        return apply(core_.text(id, std::string_view(text.constData(), static_cast<std::size_t>(text.size())), now()));
    // One view at a time per link, so that its messages reach the core in their order.
    queue->push_back(text);
    if (queue->size() == 1) askView(id, pair->second);
}

void RelayServer::askView(Connection id, const std::string& pair) {
    const std::uint64_t ticket = nextView_++;
    asked_[ticket] = Asked{id, ahead_->writes()};
    writer_->read(ticket, pair);
}

void RelayServer::viewed(std::vector<Viewed> views) {
    for (Viewed& view : views) {
        if (const auto asked = requestsAsked_.find(view.ticket); asked != requestsAsked_.end()) {
            const AskedRequest request = std::move(asked->second);
            requestsAsked_.erase(asked);
            // A pair written on the loop since its view was read is read again, there.
            if (ahead_->writes() == request.writes) ahead_->use(view.pair, std::move(view.view));
            handle(request.asker, request.path, request.body, request.address);
            ahead_->forget();
            continue;
        }
        const auto it = asked_.find(view.ticket);
        if (it == asked_.end()) continue;
        const Asked asked = it->second;
        asked_.erase(it);
        const auto queue = waiting_.find(asked.id);
        if (queue == waiting_.end() || queue->second.empty()) continue;
        const QByteArray text = std::move(queue->second.front());
        queue->second.pop_front();
        // A pair written on the loop since its view was read is read again, here.
        if (ahead_->writes() == asked.writes) ahead_->use(view.pair, std::move(view.view));
        Effects effects = core_.text(asked.id, std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                     now());
        ahead_->forget();
        apply(effects);
        const auto rest = waiting_.find(asked.id);
        if (rest == waiting_.end()) continue;
        const auto pair = linkPair_.find(asked.id);
        if (rest->second.empty() || pair == linkPair_.end()) {
            waiting_.erase(rest);
            continue;
        }
        askView(asked.id, pair->second);
    }
}

void RelayServer::claimed(const std::vector<PairClaims::Claimed>& claims) {
    for (const auto& claim : claims) placeWaiting("p:" + claim.pair, claim.home);
}

void RelayServer::placeWaiting(const std::string& key, const Read<std::string>& home) {
    const auto waiting = claimsOf_.find(key);
    if (waiting == claimsOf_.end()) return;
    const std::vector<Connection> ids = std::move(waiting->second);
    claimsOf_.erase(waiting);
    const bool pair = key.starts_with("p:");
    for (const Connection id : ids) {
        const auto it = claiming_.find(id);
        if (it == claiming_.end()) continue;
        const auto held = std::move(it->second.held);
        claiming_.erase(it);
        QWebSocket* socket = open_.value(id);
        if (!socket) continue;
        // A pair or room whose process cannot be told is never served here on a guess: a pair's
        // other member may be served where the pair does live, and the two would never meet; a
        // room of another process would be told it expired.
        if (!mesh_->listening() || home.failed()) {
            refuseUnavailable(id, socket);
            continue;
        }
        // Not stored: answered here (refused). A room whose process is gone is gone with it.
        const bool elsewhere =
            home.found() && home.value != mesh_->node() && (pair || live_.contains(home.value));
        place(id, socket, elsewhere ? home.value : std::string());
        for (const auto& [kind, bytes] : held) {
            if (!open_.contains(id)) break;
            if (const auto there = proxied_.find(id); there != proxied_.end()) {
                crossMessage(there->second, id, kind, bytes);
            } else if (kind == 'T') {
                coreText(id, bytes);
            } else {
                apply(core_.frame(id, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                static_cast<std::size_t>(bytes.size())),
                                  now()));
            }
        }
    }
}

void RelayServer::apply(const Effects& effects) {
    std::vector<Connection> full;
    std::vector<Connection> unsent; // connections of sockets elsewhere that a line could not reach
    for (const Effect& effect : effects) {
        // A connection of a socket in another process: what it is told goes there.
        if (!remote_.empty()) {
            const Connection to = std::visit(
                [](const auto& e) -> Connection {
                    using Kind = std::decay_t<decltype(e)>;
                    if constexpr (std::is_same_v<Kind, Write> || std::is_same_v<Kind, Answer> ||
                                  std::is_same_v<Kind, Ask>)
                        return 0;
                    else return e.to;
                },
                effect);
            if (const auto far = remote_.find(to); to != 0 && far != remote_.end()) {
                const Remote origin = far->second;
                const std::string id = field(origin.id);
                if (const auto* text = std::get_if<SendText>(&effect)) {
                    if (!mesh_->send(origin.node, "t " + id + " " + field(text->text))) unsent.push_back(to);
                } else if (const auto* frame = std::get_if<SendFrame>(&effect)) {
                    if (!mesh_->send(origin.node,
                                     "f " + id + " " +
                                         field(QByteArray(reinterpret_cast<const char*>(frame->frame.data()),
                                                          static_cast<qsizetype>(frame->frame.size())))))
                        unsent.push_back(to);
                } else if (std::holds_alternative<Ping>(effect)) {
                    mesh_->send(origin.node, "p " + id);
                } else if (const auto* close = std::get_if<Close>(&effect)) {
                    mesh_->send(origin.node, "c " + id + " " + field(static_cast<std::uint64_t>(close->code)) + " " +
                                                 field(close->reason));
                    byOrigin_.erase({origin.node, origin.id});
                    remote_.erase(far);
                }
                continue;
            }
        }
        if (const auto* text = std::get_if<SendText>(&effect)) {
            if (QWebSocket* socket = open_.value(text->to)) {
                socket->sendTextMessage(QString::fromStdString(text->text));
                if (queued(text->to, socket) > queueLimit) full.push_back(text->to);
            }
        } else if (const auto* frame = std::get_if<SendFrame>(&effect)) {
            if (QWebSocket* socket = open_.value(frame->to)) {
                socket->sendBinaryMessage(QByteArray(reinterpret_cast<const char*>(frame->frame.data()),
                                                     static_cast<qsizetype>(frame->frame.size())));
                if (queued(frame->to, socket) > queueLimit) full.push_back(frame->to);
            }
        } else if (const auto* write = std::get_if<Write>(&effect)) {
            if (writer_) writer_->submit(*write);
            else apply(core_.written(write->ticket, perform(core_.store(), *write), now()));
        } else if (const auto* asked = std::get_if<Ask>(&effect)) {
            ask(*asked);
        } else if (const auto* given = std::get_if<Answer>(&effect)) {
            if (const auto asker = later_.find(given->request); asker != later_.end()) {
                const Asker to = std::move(asker->second);
                later_.erase(asker);
                reply(to, given->answer);
            }
        } else if (const auto* ping = std::get_if<Ping>(&effect)) {
            if (QWebSocket* socket = open_.value(ping->to)) socket->ping();
        } else if (const auto* close = std::get_if<Close>(&effect)) {
            closeLocal(close->to, close->code, QString::fromStdString(close->reason));
        }
    }
    for (const Connection id : full) overflow(id);
    // A socket that cannot be told what it must hear is ended, alone: it comes back and is told again.
    for (const Connection id : unsent) {
        if (!remote_.contains(id)) continue;
        log("closed a socket of another relay process: a message to it was too long to cross");
        apply(Effects{Close{id, 1013, "unavailable"}});
        apply(core_.closed(id, now()));
    }
}

void RelayServer::ask(const Ask& asked) {
    StoreTasks* thread = asked.thread == Ask::Thread::routes ? routes_.get() : tasks_.get();
    if (!thread) {
        // No thread of the store's own: the work is done here, at once.
        if (SharedCounts* counts = core_.settings().shared)
            apply(asked.work(core_.store(), *counts)(now()));
        return;
    }
    thread->ask([this, work = asked.work](PostgresStore& store) {
        Ask::Then then = work(store, store);
        // Back on the event loop; dropped with the server when it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, then = std::move(then)] { apply(then(now())); }, Qt::QueuedConnection);
    });
}

void RelayServer::onRoutes(std::function<void()> work) {
    if (!routes_) return work();
    routes_->ask([work = std::move(work)](PostgresStore&) { work(); });
}

void RelayServer::crossMessage(const std::string& home, Connection id, char kind, const QByteArray& bytes) {
    // What one process would refuse for its size never crosses: the home hears only that it came,
    // and how long it was, and refuses it as it would have refused the message itself.
    const std::size_t limit = kind == 'F' ? RelayCatalog::maxFrameBytes : RelayCatalog::maxItemTextBytes;
    const auto size = static_cast<std::uint64_t>(bytes.size());
    if (size <= limit && mesh_->send(home, std::string(1, kind) + " " + field(id) + " " + field(bytes))) return;
    mesh_->send(home, "Z " + field(id) + " " + std::string(kind == 'F' ? "f" : "t") + " " + field(size));
}

// ---- with other processes ----

void RelayServer::join(Mesh* mesh, PostgresStore& store, std::unique_ptr<PostgresStore> claims,
                       std::unique_ptr<PostgresStore> tasks, std::unique_ptr<PostgresStore> routes) {
    mesh_ = mesh;
    claims_ = std::make_unique<PairClaims>(std::move(claims), mesh_->node(), [this](std::vector<PairClaims::Claimed> done) {
        // Back on the event loop; dropped with the server when it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, done = std::move(done)] { claimed(done); }, Qt::QueuedConnection);
    });
    tasks_ = std::make_unique<StoreTasks>(std::move(tasks));
    if (routes) routes_ = std::make_unique<StoreTasks>(std::move(routes));
    // Before anything is served, so that the others count this process alive from the start and
    // it reads them here.
    if (store.beat(mesh_->node()).found()) mesh_->beatenNow();
    if (const auto live = store.liveNodes(); live.found()) live_ = live.value;
    mesh_->received = [this](const std::string& from, std::string_view line) { crossed(from, line); };
    mesh_->lost = [this](const std::string& node) { crossLost(node); };
    mesh_->presumedGone = [this](std::int64_t silentMs) {
        // The pairs may live elsewhere by now: serving their old sockets here would keep members
        // from their partners. They come back and are placed where their pairs live.
        crossLost({}, "said nothing to the other relay processes for " + NumberText::integerText(silentMs) +
                          " ms, so they may have counted it gone");
    };
    beats_.setInterval(static_cast<int>(PostgresStore::beatEveryMs));
    connect(&beats_, &QTimer::timeout, this, [this] {
        mesh_->beat();
        askLiveness();
    });
    beats_.start();
}

void RelayServer::askLiveness() {
    // One question at a time: a database that is slow to answer is not asked again and again.
    if (livenessAsked_) return;
    livenessAsked_ = true;
    tasks_->ask([this](PostgresStore& store) {
        auto live = store.liveNodes();
        QMetaObject::invokeMethod(
            this,
            [this, live = std::move(live)] {
                livenessAsked_ = false;
                if (live.found()) lived(live.value);
            },
            Qt::QueuedConnection);
    });
}

void RelayServer::lived(const std::set<std::string>& live) {
    live_ = live;
    // What crossed to a process that is gone ends; its pairs are taken by whoever is asked next.
    std::set<std::string> gone;
    for (const auto& [id, home] : proxied_)
        if (!live_.contains(home)) gone.insert(home);
    for (const auto& [id, origin] : remote_)
        if (!live_.contains(origin.node)) gone.insert(origin.node);
    for (const auto& node : gone) crossLost(node);
}

std::optional<std::string> RelayServer::routeKey(std::string_view path, const QByteArray& body) {
    if (path != "/v1/redeem" && path != "/v1/unpair") return std::nullopt;
    // A body longer than these routes take is refused here, as the home would refuse it.
    if (static_cast<std::size_t>(body.size()) > RelayCatalog::maxTextBytes) return std::nullopt;
    const auto object = JSONText::object(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    if (!object) return std::nullopt;
    const bool redeem = path == "/v1/redeem";
    const auto member = object->find(redeem ? "code" : "pair");
    if (member == object->end()) return std::nullopt;
    const auto* text = std::get_if<std::string>(&member->second);
    if (!text || !RelayMessage::valid(redeem ? "code" : "pair", *text)) return std::nullopt;
    return (redeem ? "c:" : "u:") + *text;
}

Read<std::string> RelayServer::lookUp(PostgresStore& store, const std::string& key, std::int64_t nowSeconds) {
    // A request to unpair goes where the pair lives; a redemption and a room's sockets where the
    // room was made.
    if (key.starts_with("u:")) return store.pairHome(key.substr(2));
    return store.route(key, nowSeconds);
}

void RelayServer::closeLocal(Connection id, int code, const QString& reason) {
    transport_.remove(id);
    pairSockets_.erase(id);
    if (QWebSocket* socket = open_.take(id)) {
        socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
        // A peer that never answers the close (one that reads nothing, above all) is not waited for.
        QTimer::singleShot(waitMs, socket, [socket] { socket->abort(); });
    }
}

void RelayServer::crossed(const std::string& from, std::string_view line) {
    const auto parts = fields(line);
    if (parts.size() < 2 || parts[0].size() != 1) return;
    const char kind = parts[0][0];
    const auto number = numberField(parts[1]);
    if (!number) return;
    const std::int64_t at = now();
    if (kind == 'H' && parts.size() == 5)
        return request(Asker{nullptr, from, *number}, unfield(parts[2]), unfield(parts[3]), unfield(parts[4]).toStdString());
    if (kind == 'h' && parts.size() == 5) {
        const auto it = forwarded_.find(*number);
        if (it == forwarded_.end()) return;
        QPointer<QSslSocket> socket = it->second.socket;
        forwarded_.erase(it);
        const auto status = numberField(parts[2]);
        const auto retry = numberField(parts[3]);
        if (!socket || !status || !retry || socket->state() != QAbstractSocket::ConnectedState) return;
        return answer(socket, static_cast<int>(*status), unfield(parts[4]),
                      *retry > 0 ? std::optional<std::int64_t>(static_cast<std::int64_t>(*retry)) : std::nullopt);
    }
    if (kind == 'O' && parts.size() == 4) {
        const Connection id = next_++;
        remote_[id] = Remote{from, *number};
        byOrigin_[{from, *number}] = id;
        const QByteArray path = unfield(parts[2]);
        if (path.startsWith("/v1/pair/")) linkPair_[id] = path.mid(9).toStdString();
        return apply(core_.opened(id, std::string_view(path.constData(), static_cast<std::size_t>(path.size())),
                                  unfield(parts[3]).toStdString(), at));
    }
    if (kind == 'T' || kind == 'F' || kind == 'P' || kind == 'K' || kind == 'C' || kind == 'Z') {
        const auto found = byOrigin_.find({from, *number});
        if (found == byOrigin_.end()) {
            // Its connection here is gone (closed, or lost with the channel): the socket goes too.
            if (kind != 'C') mesh_->send(from, "c " + field(*number) + " 1013 " + field(std::string("unavailable")));
            return;
        }
        const Connection id = found->second;
        if (kind == 'C') {
            byOrigin_.erase(found);
            remote_.erase(id);
            return apply(core_.closed(id, at));
        }
        if (kind == 'P') return core_.pong(id, at);
        if (kind == 'K') {
            const auto count = parts.size() == 3 ? numberField(parts[2]) : std::nullopt;
            for (std::uint64_t i = 0; count && i < std::min<std::uint64_t>(*count, 1 << 16) && byOrigin_.contains({from, *number}); ++i)
                apply(core_.control(id, at));
            return;
        }
        if (kind == 'Z') {
            const auto size = parts.size() == 4 ? numberField(parts[3]) : std::nullopt;
            if (!size || (parts[2] != "t" && parts[2] != "f")) return;
            return apply(core_.tooLarge(id, parts[2] == "f", static_cast<std::size_t>(*size), at));
        }
        if (parts.size() != 3) return;
        const QByteArray bytes = unfield(parts[2]);
        if (kind == 'T')
            return coreText(id, bytes);
        return apply(core_.frame(id, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                               static_cast<std::size_t>(bytes.size())),
                                 at));
    }
    // What the pair's or room's process tells a socket here.
    const Connection id = *number;
    const auto home = proxied_.find(id);
    QWebSocket* socket = open_.value(id);
    if (home == proxied_.end() || home->second != from || !socket) {
        if (kind != 'c') mesh_->send(from, "C " + field(*number));
        return;
    }
    if (kind == 'c' && parts.size() == 4) {
        proxied_.erase(home);
        const auto code = numberField(parts[2]);
        return closeLocal(id, code ? static_cast<int>(*code) : 1000, QString::fromUtf8(unfield(parts[3])));
    }
    if (kind == 'p') return socket->ping();
    if (parts.size() != 3) return;
    const QByteArray bytes = unfield(parts[2]);
    if (kind == 't') socket->sendTextMessage(QString::fromUtf8(bytes));
    else if (kind == 'f') socket->sendBinaryMessage(bytes);
    else return;
    if (queued(id, socket) > queueLimit) {
        log("closed a socket from " + RelayCore::addressKey(socket->peerAddress().toString().toStdString()) +
            ": it took nothing of " + NumberText::integerText(queueLimit / 1024) + " KiB waiting for it");
        mesh_->send(from, "C " + field(*number));
        proxied_.erase(home);
        closeLocal(id, 1013, QStringLiteral("backlog"));
    }
}

void RelayServer::crossLost(const std::string& node, const std::string& why) {
    const std::int64_t at = now();
    std::vector<Connection> ended;
    for (const auto& [id, home] : proxied_)
        if (node.empty() || home == node) ended.push_back(id);
    for (const Connection id : ended) {
        proxied_.erase(id);
        closeLocal(id, 1013, QStringLiteral("unavailable"));
    }
    std::vector<Connection> gone;
    for (const auto& [id, origin] : remote_)
        if (node.empty() || origin.node == node) gone.push_back(id);
    for (const Connection id : gone) {
        byOrigin_.erase({remote_.at(id).node, remote_.at(id).id});
        remote_.erase(id);
        apply(core_.closed(id, at));
    }
    for (auto it = forwarded_.begin(); it != forwarded_.end();) {
        if (node.empty() || it->second.node == node) {
            if (QSslSocket* socket = it->second.socket.data())
                answerUnavailable(socket);
            it = forwarded_.erase(it);
        } else {
            ++it;
        }
    }
    // Without the channel this process cannot tell where a pair lives: its members come back
    // and are placed again once it is whole.
    if (node.empty()) {
        if (!ended.empty() || !gone.empty() || !pairSockets_.empty())
            log(why + "; closed the pairs' sockets");
        const std::vector<Connection> pairs(pairSockets_.begin(), pairSockets_.end());
        for (const Connection id : pairs) {
            apply(core_.closed(id, at));
            closeLocal(id, 1013, QStringLiteral("unavailable"));
        }
    } else if (!ended.empty() || !gone.empty()) {
        log("a relay process is gone: closed " + NumberText::integerText(static_cast<std::int64_t>(ended.size() + gone.size())) +
            " sockets that went through it");
    }
}

} // namespace pelorix::relay
