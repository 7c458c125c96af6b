/*
 * Starts the relay as a child process and gives tests ways to talk to it whose results they can
 * wait for. Certificate makes the key and certificate once; RelayProcess passes their files to the
 * relay, reads the port from its output and builds the addresses that post and Socket connect to.
 * Qt's signals fill a Socket's queue while waitFor runs the event loop, and the test then takes
 * the arrivals out. SocketTransport puts such a socket under a RelayClient, and the test has to
 * keep calling deliver to pass the queue on.
 */
#pragma once
// The relay program on 127.0.0.1 for the tests that talk to it over TLS: its throwaway
// certificate, the process itself, HTTP requests and web sockets that the tests wait on.
#include "pairing/RelayClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelorix::test {

// The one application object of the program, ended after the last test.
inline void coreApp() {
    static QCoreApplication* app = nullptr;
    if (app) return;
    // QCoreApplication keeps referring to argc and argv for its whole life, so they are static and
    // outlive this call.
    static int argc = 1;
    static char name[] = "test_relay";
    static char* argv[] = {name, nullptr};
    app = new QCoreApplication(argc, argv);
    struct End : ::testing::Environment {
        void TearDown() override {
            delete app;
            app = nullptr;
        }
    };
    ::testing::AddGlobalTestEnvironment(new End);
}

// Runs the event loop until the condition holds or the time is up; answers the condition.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so events handled in the last pass still count.
    // Callers may drain queues in it, since it runs again after each pass. A condition that itself
    // waits can overrun timeoutMs, because the time is not looked at meanwhile.
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A self-signed certificate for 127.0.0.1, made once per program.
struct Certificate {
    // QTemporaryDir deletes its files when destroyed, so this object has to live as long as a
    // relay may still be started with them.
    QTemporaryDir dir;
    QString cert;
    QString key;
    // Stays null when openssl fails or its file cannot be read; get() itself does not report that.
    QSslCertificate certificate;

    static const Certificate& get() {
        static Certificate* made = [] {
            auto* c = new Certificate;
            c->cert = c->dir.filePath("cert.pem");
            c->key = c->dir.filePath("key.pem");
            QProcess openssl;
            // The option -nodes leaves the key without a passphrase, so it can be loaded
            // unattended. The subjectAltName holds the IP address because clients compare it with
            // the one they connected to.
            openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                      "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                      "subjectAltName=IP:127.0.0.1", "-keyout", c->key, "-out", c->cert});
            openssl.waitForFinished(20000);
            QFile file(c->cert);
            if (file.open(QIODevice::ReadOnly)) {
                const auto chain = QSslCertificate::fromData(file.readAll());
                if (!chain.isEmpty()) c->certificate = chain.first();
            }
            return c;
        }();
        return *made;
    }

    QSslConfiguration trusting() const {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // Replaces the default authorities. The certificate signed itself, so it is the one root
        // needed and normal verification can stay on.
        config.setCaCertificates({certificate});
        return config;
    }
};

class RelayProcess {
  public:
    QProcess process;
    // Zero until the relay has announced its port. A test may also set it on an object that starts
    // no process, which then serves just as an address for url.
    quint16 port = 0;

    // Starts the program on a free port with the store file; false when it did not say it listens.
    bool start(const QString& store, const QStringList& extra = {}) {
        return startWith(QStringList{"--store", store} + extra);
    }
    // The same with the store's options given whole (a PostgreSQL store: "--postgres", its setting).
    bool startWith(const QStringList& options) {
        coreApp();
        const Certificate& c = Certificate::get();
        port = 0;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(PELORIX_RELAY_PROGRAM,
                      QStringList{"--listen", "127.0.0.1", "--port", "0", "--cert", c.cert, "--key", c.key} + options);
        QByteArray seen;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(100);
            // Output can come in pieces, so it is collected and searched again from the beginning.
            seen += process.readAllStandardOutput();
            const qsizetype at = seen.indexOf("pelorix-relay listening on 127.0.0.1:");
            const qsizetype end = seen.indexOf('\n', at);
            // Until the newline is there, the number may have arrived in part, such as 54 of
            // 54321.
            if (at >= 0 && end > at) {
                // The announcement is 37 characters long, colon included. With at = 0 and the
                // newline at 42, mid(37, 5) takes the five digits of the port; text that is no
                // number gives 0, which counts as a failure.
                port = static_cast<quint16>(seen.mid(at + 37, end - at - 37).toUInt());
                return port != 0;
            }
        }
        // After a timeout the process may still be running; kill or the destructor ends it.
        return false;
    }
    void kill() {
        process.kill();
        process.waitForFinished(5000);
    }
    ~RelayProcess() {
        if (process.state() != QProcess::NotRunning) kill();
    }

    QString url(const QString& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + QString::number(port) + QString::fromStdString(path);
    }

    struct Answer {
        int status = 0;
        std::string body;
    };
    Answer post(const std::string& path, const std::string& body) {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(url("https", path)));
        request.setSslConfiguration(Certificate::get().trusting());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = manager.post(request, QByteArray::fromStdString(body));
        waitFor([&] { return reply->isFinished(); });
        // Without an HTTP answer the status attribute is missing and toInt gives 0, which is how a
        // caller sees a failed connection.
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll().toStdString()};
        delete reply;
        return answer;
    }
};

// A web socket whose arrivals wait in a queue.
class Socket {
  public:
    struct Opened {};
    struct Text {
        std::string text;
    };
    struct Frame {
        std::vector<std::uint8_t> frame;
    };
    struct Pong {};
    struct Closed {
        int code;
    };
    using Arrival = std::variant<Opened, Text, Frame, Pong, Closed>;
    // Declared before the socket and so destroyed after it: a disconnection signalled during the
    // socket's destruction still finds the queue.
    std::deque<Arrival> arrivals;
    QWebSocket socket;

    Socket() {
        socket.setSslConfiguration(Certificate::get().trusting());
        QObject::connect(&socket, &QWebSocket::connected, [this] { arrivals.push_back(Opened{}); });
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& t) { arrivals.push_back(Text{t.toStdString()}); });
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray& b) {
            arrivals.push_back(Frame{std::vector<std::uint8_t>(b.begin(), b.end())});
        });
        QObject::connect(&socket, &QWebSocket::pong, [this](quint64, const QByteArray&) { arrivals.push_back(Pong{}); });
        QObject::connect(&socket, &QWebSocket::disconnected,
                         [this] { arrivals.push_back(Closed{static_cast<int>(socket.closeCode())}); });
    }
    void open(const RelayProcess& relay, const std::string& path) { socket.open(QUrl(relay.url("wss", path))); }
    void open(quint16 port, const std::string& path) {
        socket.open(QUrl("wss://127.0.0.1:" + QString::number(port) + QString::fromStdString(path)));
    }
    void send(const std::string& text) { socket.sendTextMessage(QString::fromStdString(text)); }
    void send(const std::vector<std::uint8_t>& frame) {
        socket.sendBinaryMessage(QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size())));
    }

    // The next arrival, waiting for it.
    std::optional<Arrival> next(int timeoutMs = 5000) {
        if (!waitFor([&] { return !arrivals.empty(); }, timeoutMs)) return std::nullopt;
        Arrival a = std::move(arrivals.front());
        arrivals.pop_front();
        return a;
    }
    // The next text, skipping the opening; absent on anything else.
    std::optional<std::string> nextText(int timeoutMs = 5000) {
        for (;;) {
            // Each round has the full timeout, so with 5000 ms an opening followed by a text may
            // take almost ten seconds.
            auto a = next(timeoutMs);
            if (!a) return std::nullopt;
            if (std::holds_alternative<Opened>(*a)) continue;
            if (auto* t = std::get_if<Text>(&*a)) return t->text;
            // The arrival that was no text has already left the queue, so a caller cannot tell
            // this from a timeout or read it again.
            return std::nullopt;
        }
    }
};

// A kit client's web socket on the real relay.
class SocketTransport : public RelayTransport {
  public:
    explicit SocketTransport(const RelayProcess& relay) : relay_(relay) {}
    void open(const std::string& path) override {
        // Replaces an earlier socket together with its queue, so nothing left from the old
        // connection reaches the client.
        socket_.emplace();
        socket_->open(relay_, path);
    }
    void send(const std::string& text) override {
        if (socket_) socket_->send(text);
    }
    void send(const std::vector<std::uint8_t>& frame) override {
        if (socket_) socket_->send(frame);
    }
    void ping() override {
        if (socket_) socket_->socket.ping();
    }
    void close() override {
        if (socket_) socket_->socket.close();
        // Drops the waiting arrivals too, so deliver does not report this side's own close to the
        // client.
        socket_.reset();
    }
    // Hands every waiting arrival to the client.
    void deliver(RelayClient& client, RelayClient::Events& events) {
        while (socket_ && !socket_->arrivals.empty()) {
            // Taken out before the client is called, because the client may close or reopen this
            // transport and thereby destroy the queue. The loop tests socket_ again for the same
            // reason.
            const Socket::Arrival a = std::move(socket_->arrivals.front());
            socket_->arrivals.pop_front();
            const std::int64_t at = QDateTime::currentMSecsSinceEpoch();
            RelayClient::Events got;
            if (std::holds_alternative<Socket::Opened>(a)) client.opened(at);
            else if (const auto* t = std::get_if<Socket::Text>(&a)) got = client.received(t->text, at);
            else if (const auto* f = std::get_if<Socket::Frame>(&a)) got = client.receivedFrame(f->frame, at);
            else if (std::holds_alternative<Socket::Pong>(a)) client.pong(at);
            else {
                // Reset before the client hears of it, so that a socket it opens from within
                // closed() is kept.
                socket_.reset();
                client.closed(at);
            }
            events.insert(events.end(), got.begin(), got.end());
        }
    }

  private:
    // Its port is read at each open, so a test can change it to send the next connection to
    // another process. The relay object must outlive the transport.
    const RelayProcess& relay_;
    std::optional<Socket> socket_;
};

} // namespace pelorix::test
