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
// their preview packs' files. --postgres <conninfo> (in place of --store) keeps everything in a
// PostgreSQL database that several relay processes share (see Mesh.h). A login's password is checked on a thread of its own and the login
// answered once it is done, so a check holds up no other request and no link.
#include "Mesh.h"
#include "ReadAhead.h"
#include "relaycore/AccountRoutes.h"
#include "relaycore/Admission.h"
#include "relaycore/FrameWatch.h"
#include "relaycore/PackFolder.h"
#include "relaycore/PairClaims.h"
#include "relaycore/PasswordChecker.h"
#include "relaycore/RelayCore.h"
#include "relaycore/StoreTasks.h"
#include "relaycore/StoreWriter.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <set>

class QSslSocket;
namespace pelorix::relay {
class PostgresStore;
}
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
    // What one socket may have read and not yet handled: room for the longest frame taken whole.
    static constexpr qint64 readLimit = 128 * 1024;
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
    // Serves as one of the relay processes sharing `store` (see Mesh.h): sockets and requests of
    // pairs and rooms that live in another process are carried there. Before `listen`. `claims`
    // and `tasks`, connections of their own to the same store, find off the event loop where pair
    // sockets go (`PairClaims`), and where rooms and requests go and which processes are alive
    // (`StoreTasks`).
    // `routes` is the connection of the routes that keep state of their own (usage, sign-in,
    // weather): over a shared store they run whole on a thread of theirs, and it is their shared
    // counts' and sessions' store.
    void join(Mesh* mesh, PostgresStore& store, std::unique_ptr<PostgresStore> claims,
              std::unique_ptr<PostgresStore> tasks, std::unique_ptr<PostgresStore> routes);
    // `ahead` is the core's store: what a pair's message reads of it is read first on the writer's
    // thread, so that the loop never waits for a database across the network. Before `listen`.
    void readAhead(ReadAhead* ahead) { ahead_ = ahead; }

  private:
    // A connection taken from the kernel, its handshake not begun yet.
    struct Queued {
        qintptr descriptor = -1;
        QString address; // its address key
    };

    void accept(qintptr descriptor);
    // Begins a taken connection's handshake.
    void take(const Queued& queued);
    // Notes that connections of an address wait while it holds its share of the handshakes.
    void holdBack(const QString& address);
    // Whether the address holds its share of the handshakes, or has connections waiting for it:
    // how its handshakes fare then is its own doing (`Admission`).
    bool crowded(const QString& address) const;
    void readHead(QSslSocket* socket);
    void answer(QSslSocket* socket, int status, const QByteArray& body, std::optional<std::int64_t> retry = {},
                const char* type = "application/json");
    // Answers that the request cannot be served now: its asker tries again in a few seconds.
    void answerUnavailable(QSslSocket* socket);
    // Writes an answer's status line and headers, and takes the socket off the request path.
    void answerHead(QSslSocket* socket, int status, qint64 length, std::optional<std::int64_t> retry, const char* type);
    // Ends an answered socket once what is written to it has gone.
    void hangUp(QSslSocket* socket);
    // Answers with a pack's file, sent as the socket takes it (`feed`).
    void send(QSslSocket* socket, std::shared_ptr<const PackFile> file);
    void feed(QSslSocket* socket);
    // Checks a login's password off the loop; the login is answered from `checked`.
    void check(QSslSocket* socket, PasswordCheck check);
    void checked(std::uint64_t ticket, bool good);
    void upgraded();
    void apply(const Effects& effects);
    // Does the core's work with the store on the thread it names, and carries on with what it found.
    void ask(const Ask& asked);
    // Runs the sign-in routes' work where those routes live: on the routes' thread when there is one
    // (`work` then posts its outcome back to the loop), else here.
    void onRoutes(std::function<void()> work);
    // Takes the socket out of the count of those still in their handshake or request.
    void unpend(QObject* socket);
    // Takes the socket out of those in their TLS handshake; `ended`: the handshake was made.
    void shaken(QObject* socket, bool ended);
    // Takes connections while there is room for them, else leaves them in the listening queue.
    void gate();
    // Closes a socket whose peer does not take what it is sent.
    void overflow(Connection id);
    qint64 queued(Connection id, QWebSocket* socket) const;
    // What an upgraded socket sent, read here just before the web socket library reads it
    // (`watchArrived`), and what the library left of it once it has (`watchTaken`).
    void watchArrived(QSslSocket* transport);
    void watchTaken(QSslSocket* transport);
    // Cuts a socket off, once the arrival it is telling of is told.
    void cutOff(QSslSocket* transport);
    // Pings, pongs and closes a socket here sent: counted where its messages are.
    void controlFrames(Connection id, int count);
    // Ends a socket here for what it sent, wherever its pair or room lives.
    void endSocket(Connection id, int code, const QString& reason);
    void log(const std::string& line);
    static std::int64_t now();
    // ---- with other processes ----
    // Asks which processes are alive, and ends what crossed to those that are gone (`lived`).
    void askLiveness();
    void lived(const std::set<std::string>& live);
    // Turns a socket away with "unavailable": its client comes back a moment later.
    void refuseUnavailable(Connection id, QWebSocket* socket);
    // What tells which process must answer a request ("c:<code>" for a redemption, "u:<pair>" for
    // an unpair request); none when any process may, or when it is refused wherever it goes.
    static std::optional<std::string> routeKey(std::string_view path, const QByteArray& body);
    // The process of a request's key (`routeKey`) or of a room ("r:<room>"), on the tasks' thread.
    static Read<std::string> lookUp(PostgresStore& store, const std::string& key, std::int64_t nowSeconds);
    // Answers a request here, or carries it to `home` when that is another process alive.
    void serve(QSslSocket* socket, const QByteArray& path, const QByteArray& body, const std::string& home);
    // Who a request here is answered to: a socket here, or the request `number` of process `node`.
    struct Asker {
        QPointer<QSslSocket> socket;
        std::string node;
        std::uint64_t number = 0;
    };
    // Hands a request to the core (once what it reads is read ahead, when that is done).
    void request(const Asker& asker, const QByteArray& path, const QByteArray& body, const std::string& address);
    void handle(const Asker& asker, const QByteArray& path, const QByteArray& body, const std::string& address);
    void reply(const Asker& asker, const HttpAnswer& result);
    void crossed(const std::string& from, std::string_view line);
    // Carries a text ('T') or frame ('F') of a socket here to its pair's or room's process.
    void crossMessage(const std::string& home, Connection id, char kind, const QByteArray& bytes);
    // Ends whatever crossed to `node` (to any process when empty, with the pairs' sockets here,
    // logging `why`).
    void crossLost(const std::string& node, const std::string& why = "lost the channel to the other relay processes");
    // Closes a web socket here with the code and reason, and forgets it.
    void closeLocal(Connection id, int code, const QString& reason);
    // Places the sockets waiting for these pairs' processes.
    void claimed(const std::vector<PairClaims::Claimed>& claims);
    // Places the sockets waiting for the process of `key` ("p:<pair>" or "r:<room>").
    void placeWaiting(const std::string& key, const Read<std::string>& home);
    // Hands a text of a link here to the core: on a pair's link, once its pair's view is read.
    void coreText(Connection id, const QByteArray& text);
    void askView(Connection id, const std::string& pair);
    void viewed(std::vector<Viewed> views);
    // Serves a socket here (`home` empty), or carries it to its pair's or room's process.
    void place(Connection id, QWebSocket* socket, const std::string& home);

    RelayCore& core_;
    QSslCertificate certificate_;
    QSslKey key_;
    TlsListener listener_;
    QWebSocketServer* sockets_;
    QTimer ticker_;
    QTimer beats_; // with other processes: this one's heartbeat, and the check of theirs
    Connection next_ = 1;
    int pending_ = 0;
    bool paused_ = false; // no connection is taken while the pool of unanswered ones is full
    Admission admission_;
    struct Shaking {
        std::int64_t takenAt = 0;
        QString address; // its address key
    };
    QHash<QObject*, Shaking> handshaking_; // in their TLS handshake
    QHash<QString, int> shakingByAddress_;
    std::deque<Queued> queued_;
    QHash<QString, int> queuedByAddress_;
    int busiest_ = 0;                           // the most in their handshake together since the last tick
    std::int64_t ticks_ = 0;
    QHash<Connection, QWebSocket*> open_;
    QHash<Connection, QPointer<QSslSocket>> transport_;          // the TLS socket under each web socket
    QHash<QPair<QString, quint16>, QPointer<QSslSocket>> handed_; // upgrading, by peer address and port
    QHash<QObject*, QString> pendingSockets_;       // still in handshake or request, by address key
    QHash<QString, int> pendingByAddress_;
    QHash<QString, std::int64_t> loggedAt_;         // address key -> last refusal logged, ms
    QHash<QString, std::int64_t> heldLoggedAt_;     // address key -> last holding back logged, ms
    struct Watch {
        FrameWatch frames;
        qint64 fed = 0;     // bytes at the end of the socket's read buffer that `frames` has read
        Connection id = 0;  // once upgraded (connections are numbered from 1)
        qint64 afterClose = 0; // bytes it sent once ended here
    };
    QHash<QObject*, Watch> watches_; // by TLS socket, from the upgrade's request on
    std::unique_ptr<StoreWriter> writer_;
    struct Download {
        std::shared_ptr<const PackFile> file;
        std::int64_t sent = 0;    // bytes of the file written to the socket
        std::int64_t takenAt = 0; // when the asker last took some, ms
    };
    QHash<QSslSocket*, Download> downloads_;
    struct Checking {
        QPointer<QSslSocket> socket;
        PasswordCheck check; // without its password
    };
    QHash<std::uint64_t, Checking> checking_; // by ticket
    std::uint64_t nextCheck_ = 0;
    std::unique_ptr<PasswordChecker> checker_;

    Mesh* mesh_ = nullptr;
    std::set<std::string> live_;                  // the processes alive at the last tick
    std::map<Connection, std::string> proxied_;   // a socket here -> the process its pair or room lives in
    std::set<Connection> pairSockets_;            // sockets here on a pair path
    std::unique_ptr<PairClaims> claims_;
    std::unique_ptr<StoreTasks> tasks_;
    std::unique_ptr<StoreTasks> routes_;
    bool livenessAsked_ = false;
    ReadAhead* ahead_ = nullptr;
    std::map<Connection, std::string> linkPair_;           // the core's connections on a pair's path
    std::map<Connection, std::deque<QByteArray>> waiting_; // their texts waiting for a view, oldest first
    struct Asked {
        Connection id;
        std::uint64_t writes; // the pair writes made here when the view was asked
    };
    std::map<std::uint64_t, Asked> asked_; // views on their way, by ticket
    struct AskedRequest {
        Asker asker;
        QByteArray path;
        QByteArray body;
        std::string address;
        std::uint64_t writes;
    };
    std::map<std::uint64_t, AskedRequest> requestsAsked_; // requests waiting for their pair's view, by ticket
    std::map<std::uint64_t, Asker> later_;                // requests the core answers later, by its ticket
    std::uint64_t nextView_ = 0;
    struct Claiming {
        std::vector<std::pair<char, QByteArray>> held; // texts ('T') and frames ('F') sent meanwhile
        std::int64_t controls = 0;                     // pings, pongs and closes sent meanwhile
    };
    std::map<Connection, Claiming> claiming_;                   // sockets waiting for their pair's or room's process
    std::map<std::string, std::vector<Connection>> claimsOf_;   // by "p:<pair>" or "r:<room>"
    struct Remote {
        std::string node;
        Connection id; // the socket's number there
    };
    std::map<Connection, Remote> remote_;                             // the core's connections of sockets elsewhere
    std::map<std::pair<std::string, Connection>, Connection> byOrigin_;
    struct Forwarded {
        QPointer<QSslSocket> socket;
        std::string node;
    };
    std::map<std::uint64_t, Forwarded> forwarded_; // requests answered elsewhere, by ticket
    std::uint64_t nextForward_ = 0;
};

} // namespace pelorix::relay
