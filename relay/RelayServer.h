#pragma once
// The relay on the network: one TLS port that answers the HTTP routes and upgrades the room and
// pair paths to web sockets, all on one Qt event loop, driving a RelayCore.
//
// Starting it for a test:
//   pelorix-relay --listen 127.0.0.1 --port 0 --cert cert.pem --key key.pem --store relay.sqlite
// Port 0 picks a free port; once listening the program writes the line
//   pelorix-relay listening on 127.0.0.1:<port>
// to stdout. --dev-invite-code <8 characters> gives every invite that code and
// --dev-lenient-limits lifts the per-address and global counts; neither is ever on by default.
#include "RelayCore.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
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
    RelayServer(RelayCore& core, QSslCertificate certificate, QSslKey key, QObject* parent = nullptr);
    ~RelayServer() override;
    // Starts listening; false when the address or port cannot be taken.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    QString errorString() const;

  private:
    void accept(qintptr descriptor);
    void readHead(QSslSocket* socket);
    void answer(QSslSocket* socket, int status, const QByteArray& body, std::optional<std::int64_t> retry = {});
    void upgraded();
    void apply(const Effects& effects);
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
};

} // namespace pelorix::relay
