#pragma once
// The relay on the network: one TLS port that answers the HTTP routes and upgrades the room and
// pair paths to web sockets, all on one Qt event loop, driving a RelayCore. Kept posts and their
// acknowledgements are made durable on a writer thread, so that no wait for the disk holds the loop.
//
// Starting it for a test:
//   pelorix-relay --listen 127.0.0.1 --port 0 --cert cert.pem --key key.pem --store relay.sqlite
// Port 0 picks a free port; once listening the program writes the line
//   pelorix-relay listening on 127.0.0.1:<port>
// to stdout. --dev-invite-code <8 characters> gives every invite that code and
// --dev-lenient-limits lifts the per-address and global counts; neither is ever on by default.
// --accounts <file> turns on sign-in for the accounts of that file and --packs <folder> serves
// their preview packs' files. A login's password is checked on a thread of its own and the login
// answered once it is done, so a check holds up no other request and no link.
#include "AccountRoutes.h"
#include "PasswordChecker.h"
#include "RelayCore.h"
#include "StoreWriter.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTimer>

#include <memory>

class QSslSocket;
class QWebSocket;
class QWebSocketServer;

namespace pelorix::relay {

class TlsListener : public QTcpServer {
    Q_OBJECT
  public:
    using QTcpServer::QTcpServer;
  signals:
    void socketDescriptor(qintptr descriptor);

  protected:
    void incomingConnection(qintptr descriptor) override { emit socketDescriptor(descriptor); }
};

class RelayServer : public QObject {
    Q_OBJECT
  public:
    // What one socket may have waiting to be sent (bytes written to it that the peer has not taken
    // yet): a peer that stops reading is closed beyond it instead of growing the relay.
    static constexpr qint64 queueLimit = 1024 * 1024;
    static constexpr int listenBacklog = 1024;

    // `writes`, when given, is the store object of the writer thread (the same file as the core's
    // store, opened apart); without it the writes are made on the event loop.
    RelayServer(RelayCore& core, QSslCertificate certificate, QSslKey key, RelayStore* writes = nullptr,
                QObject* parent = nullptr);
    ~RelayServer() override;
    // Starts listening; false when the address or port cannot be taken.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    QString errorString() const;

  private:
    void accept(qintptr descriptor);
    void readHead(QSslSocket* socket);
    void answer(QSslSocket* socket, int status, const QByteArray& body, std::optional<std::int64_t> retry = {},
                const char* type = "application/json");
    // Checks a login's password off the loop; the login is answered from `checked`.
    void check(QSslSocket* socket, PasswordCheck check);
    void checked(std::uint64_t ticket, bool good);
    void upgraded();
    void apply(const Effects& effects);
    // Takes the socket out of the count of those still in their handshake or request.
    void unpend(QObject* socket);
    // Closes a socket whose peer does not take what it is sent.
    void overflow(Connection id);
    qint64 queued(Connection id, QWebSocket* socket) const;
    void log(const std::string& line);
    static std::int64_t now();

    RelayCore& core_;
    QSslCertificate certificate_;
    QSslKey key_;
    TlsListener listener_;
    QWebSocketServer* sockets_;
    QTimer ticker_;
    Connection next_ = 1;
    int pending_ = 0;
    std::int64_t ticks_ = 0;
    QHash<Connection, QWebSocket*> open_;
    QHash<Connection, QPointer<QSslSocket>> transport_;          // the TLS socket under each web socket
    QHash<QPair<QString, quint16>, QPointer<QSslSocket>> handed_; // upgrading, by peer address and port
    QHash<QObject*, QString> pendingSockets_;       // still in handshake or request, by address key
    QHash<QString, int> pendingByAddress_;
    QHash<QString, std::int64_t> loggedAt_;         // address key -> last refusal logged, ms
    std::unique_ptr<StoreWriter> writer_;
    struct Checking {
        QPointer<QSslSocket> socket;
        PasswordCheck check; // without its password
    };
    QHash<std::uint64_t, Checking> checking_; // by ticket
    std::uint64_t nextCheck_ = 0;
    std::unique_ptr<PasswordChecker> checker_;
};

} // namespace pelorix::relay
