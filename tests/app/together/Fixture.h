#pragma once
// What the relay link's tests run against: the one application object, a throwaway certificate for
// 127.0.0.1 made with the openssl program, and small local servers over TLS: an HTTP server that
// answers what the test queues, a web-socket server, and a TCP server that accepts and says nothing.
#include "together/RelayOrigin.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::linktest {

struct Certificate {
    QString keyFile;
    QString certFile;
    QSslCertificate certificate;
    QSslKey key;
};

struct LinkWorld {
    QCoreApplication* app = nullptr;
    QTemporaryDir* dir = nullptr;
    std::unique_ptr<Certificate> certificate;
};

inline LinkWorld& world() {
    static LinkWorld state;
    return state;
}

struct EndLinkWorld : ::testing::Environment {
    void TearDown() override {
        world().certificate.reset();
        delete world().dir;
        world().dir = nullptr;
        delete world().app;
        world().app = nullptr;
    }
};

inline QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_app_together";
    static char* argv[] = {name, nullptr};
    if (!world().app) {
        world().app = new QCoreApplication(argc, argv);
        static const bool ending = (::testing::AddGlobalTestEnvironment(new EndLinkWorld), true);
        (void)ending;
    }
    return *world().app;
}

inline QString scratch() {
    app();
    if (!world().dir) world().dir = new QTemporaryDir;
    return world().dir->path();
}

// A self-signed certificate for 127.0.0.1, made once per run.
inline const Certificate& certificate() {
    if (world().certificate) return *world().certificate;
    const QString dir = scratch();
    auto made = std::make_unique<Certificate>();
    made->keyFile = dir + "/relay-key.pem";
    made->certFile = dir + "/relay-cert.pem";
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", made->keyFile, "-out", made->certFile});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        ADD_FAILURE() << "openssl could not make a certificate: " << openssl.readAllStandardError().toStdString();
    QFile certFile(made->certFile);
    QFile keyFile(made->keyFile);
    if (certFile.open(QIODevice::ReadOnly)) made->certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    if (keyFile.open(QIODevice::ReadOnly)) made->key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    world().certificate = std::move(made);
    return *world().certificate;
}

inline QSslConfiguration serverTls() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate().certificate);
    tls.setPrivateKey(certificate().key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

// The relay at a port of this computer, trusted through the throwaway certificate.
inline RelayOrigin::Endpoint endpointAt(quint16 port, bool trusted = true) {
    return RelayOrigin::Endpoint{QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port)),
                                 RelayOrigin::trust(trusted ? certificate().certFile : QString())};
}

// The relay program on a free port of 127.0.0.1 with the throwaway certificate; ended with the value.
class RelayProcess {
  public:
    // Starts `program` over the store, with the extra arguments, and waits for it to say where it
    // listens: answers that port. What it said until then stays in `said`.
    std::optional<quint16> start(const QString& program, const QString& store, const QStringList& extra = {}) {
        process_.setProgram(program);
        process_.setArguments(QStringList{"--listen", "127.0.0.1", "--port", "0", "--cert", certificate().certFile,
                                          "--key", certificate().keyFile, "--store", store} +
                              extra);
        process_.start();
        if (!process_.waitForStarted(10000)) return std::nullopt;
        static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        while (process_.waitForReadyRead(10000)) {
            said += process_.readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(said));
            if (match.hasMatch()) return static_cast<quint16>(match.captured(1).toUInt());
        }
        return std::nullopt;
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    ~RelayProcess() { stop(); }

    QByteArray errors() { return process_.readAllStandardError(); }

    QByteArray said;

  private:
    QProcess process_;
};

// Runs the event loop until the condition holds; false when it did not within the limit (a hang
// guard only: every wait here ends by an event, never by the time).
inline bool waitFor(const std::function<bool()>& condition, int limitMs = 10000) {
    app();
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Runs the event loop for a while: for checks that something does NOT happen.
inline void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// An HTTP/1.1 server over TLS that answers each request with the next queued reply (200 and an
// empty object when none is queued) and closes the connection.
class HttpStub : public QObject {
  public:
    struct Reply {
        int status = 200;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body = "{}";
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        std::map<QByteArray, QByteArray> headers; // names in lowercase
        QByteArray body;
    };

    std::deque<Reply> replies;
    std::vector<Request> requests;

    HttpStub() {
        app();
        server_.setSslConfiguration(serverTls());
        // A TLS server offers a connection once its handshake is done.
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    take(socket, *buffer);
                });
            }
        });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    quint16 port() const { return server_.serverPort(); }

  private:
    void take(QTcpSocket* socket, QByteArray& buffer) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers[name] = value;
            if (name == "content-length") length = value.toLongLong();
        }
        if (buffer.size() < end + 4 + length) return;
        request.body = buffer.mid(end + 4, length);
        buffer.clear();
        requests.push_back(request);
        Reply reply;
        if (!replies.empty()) {
            reply = replies.front();
            replies.pop_front();
        }
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\n";
        for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
        text += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                "\r\nConnection: close\r\n\r\n" + reply.body;
        socket->write(text);
        socket->disconnectFromHost();
    }

    QSslServer server_;
};

// A web-socket server over TLS that keeps each client's socket and what it sent.
class SocketStub : public QObject {
  public:
    struct Peer {
        QWebSocket* socket = nullptr;
        std::vector<QString> texts;
        std::vector<QByteArray> frames;
        bool gone = false;
        int closeCode = -1;
    };
    std::vector<std::unique_ptr<Peer>> peers;

    SocketStub() : server_(QStringLiteral("stub"), QWebSocketServer::SecureMode) {
        app();
        server_.setSslConfiguration(serverTls());
        server_.setMaxPendingConnections(16);
        connect(&server_, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                auto& peer = *peers.emplace_back(std::make_unique<Peer>());
                peer.socket = socket;
                Peer* p = &peer;
                connect(socket, &QWebSocket::textMessageReceived, this, [p](const QString& text) { p->texts.push_back(text); });
                connect(socket, &QWebSocket::binaryMessageReceived, this,
                        [p](const QByteArray& frame) { p->frames.push_back(frame); });
                connect(socket, &QWebSocket::disconnected, this, [p] {
                    p->gone = true;
                    p->closeCode = p->socket->closeCode();
                });
            }
        });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    quint16 port() const { return server_.serverPort(); }
    std::string path() const { return "/v1/pair/00"; }

  private:
    QWebSocketServer server_;
};

// A web-socket server over TLS that opens each socket and then stops reading, so that what a
// client sends piles up in the buffers between them and its sends stay unfinished.
class StuckServer : public QObject {
  public:
    int opened = 0;

    StuckServer() {
        app();
        server_.setSslConfiguration(serverTls());
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                socket->setReadBufferSize(4096);
                socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
                auto head = std::make_shared<QByteArray>();
                auto reading = std::make_shared<QMetaObject::Connection>();
                *reading = connect(socket, &QTcpSocket::readyRead, this, [this, socket, head, reading] {
                    *head += socket->read(4096);
                    const qsizetype end = head->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    QByteArray key;
                    for (const QByteArray& line : head->left(end).split('\n'))
                        if (line.toLower().startsWith("sec-websocket-key:")) key = line.mid(18).trimmed();
                    const QByteArray accept =
                        QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                            .toBase64();
                    socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                  "Sec-WebSocket-Accept: " + accept + "\r\n\r\n");
                    disconnect(*reading);
                    ++opened;
                });
            }
        });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    quint16 port() const { return server_.serverPort(); }

  private:
    QSslServer server_;
};

// Accepts connections and never says a word.
class SilentServer : public QObject {
  public:
    SilentServer() {
        app();
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) socket->setParent(this);
        });
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    quint16 port() const { return server_.serverPort(); }

  private:
    QTcpServer server_;
};

} // namespace pelorix::linktest
