// pelorix-relay-load: opens N pairs on a running relay, pairs them by code, and exchanges frames
// and posts for a fixed time; reports the pairs held, frames per second, forwarding latency, what
// was lost, and the relay process's memory and processor time.
//
//   pelorix-relay-load --port <port> --ca cert.pem [--pairs 1000] [--seconds 30] [--rate 2]
//                      [--post-every 60] [--threads 4] [--pid <relay pid>]
//                      [--port-b <port> [--pid-b <pid>]] [--reconnect [--undelivered <file>]
//                      [--hold <file>] [--return-seconds 180]]
// Run the relay with --dev-lenient-limits: every pair comes from 127.0.0.1. With --port-b the second
// member of every pair uses that port (another relay process on the same shared store). With
// --reconnect a member whose socket closes comes back, on the other port first, as a client would
// after a relay process was lost, and posts again what was not acknowledged; frames sent while a
// member was away are counted as lost, but none may come twice or out of order, and every
// acknowledged post must arrive. A member comes back as the app's client does: its socket has 15 s to
// open, and it tries again for ever with the client's randomised backoff. When the exchange ends,
// members still away stay away until what was posted to them has been looked for in the store:
// the acknowledged posts not delivered yet are written to --undelivered (lines of the pair, the
// recipient's key and the post's id, in hex), and the tool waits for --hold to exist; then every
// member is brought back, and every acknowledged post must reach it within --return-seconds.
// The pairs are spread
// over several threads, each with its own event loop, so that the load itself is not what delays
// the frames it measures; both members of a pair live in the same thread and share its clock.
#include "pairing/Crypto.h"
#include "pairing/Identity.h"
#include "pairing/KeptSeal.h"
#include "pairing/PairingFlow.h"
#include "pairing/RelayMessage.h"
#include "pairing/RelayTiming.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"
#include "platform/NumberText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace pelorix;
using Bytes = std::vector<std::uint8_t>;

// One line of the report on stdout. Numbers are written by our own number text: Qt sets the C
// locale from the environment, where printf would write a decimal comma.
void line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Options {
    quint16 port = 0;
    quint16 portB = 0;
    bool reconnect = false;
    std::optional<qint64> pidB;
    int pairs = 1000;
    int seconds = 30;
    double rate = 2;       // frames per second per member
    double postEvery = 60; // seconds between one member's posts
    int threads = 4;
    std::optional<qint64> pid;
    QSslConfiguration ssl;
    QString undelivered; // where the posts not delivered when the exchange ends are written
    QString hold;        // members away stay away until this file exists
    int returnSeconds = 180;
};

// The relay process's resident memory in KiB and its processor time in clock ticks; and, of its
// event loop's thread, the time it waited in the run queue for a processor while it had work, and
// how many times it was given one (on a shared machine the first thing a frame's delay is made of).
struct ProcessUse {
    long rssKiB = 0;
    long long ticks = 0;
    long long loopWaitedNs = 0;
    long long loopRuns = 0;
};

std::optional<ProcessUse> processUse(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) return std::nullopt;
    ProcessUse use;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) use.rssKiB = line.mid(6).trimmed().split(' ').value(0).toLong();
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the name: state is field 3, utime 14 and stime 15 of the whole line.
    use.ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    // The main thread (its id is the process's) runs the event loop.
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (schedstat.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> sched = schedstat.readAll().trimmed().split(' ');
        use.loopWaitedNs = sched.value(1).toLongLong();
        use.loopRuns = sched.value(2).toLongLong();
    }
    return use;
}

// The median, the 99th percentile (nearest rank) and the largest of durations in nanoseconds, in
// the unit that `scale` nanoseconds make.
std::string spread(std::vector<qint64>& ns, double scale, const char* unit) {
    std::sort(ns.begin(), ns.end());
    const auto at = [&](double q) {
        if (ns.empty()) return 0.0;
        const auto rank = static_cast<std::size_t>(std::ceil(q * double(ns.size())));
        return double(ns[std::clamp<std::size_t>(rank, 1, ns.size()) - 1]) / scale;
    };
    const std::string after = std::string(" ") + unit;
    return "p50 " + NumberText::fixedDecimals(at(0.5), 2) + after + ", p99 " + NumberText::fixedDecimals(at(0.99), 2) +
           after + ", max " + NumberText::fixedDecimals(at(1.0), 2) + after;
}

struct Result {
    std::uint64_t sent = 0, received = 0, disorder = 0, posts = 0, acknowledged = 0, delivered = 0, missing = 0;
    std::uint64_t again = 0; // items delivered more than once (a "got" lost with its socket)
    int held = 0, errors = 0, dropped = 0, reconnects = 0, resumed = 0;
    std::vector<qint64> latencies;
    // Members lost and admitted again: how long until a frame from the partner arrived again, from
    // the admission and from the loss; and members whose frames never came back.
    std::vector<qint64> flowAfterBack, flowAfterLoss, flowAfterBoth;
    int neverFlowed = 0;
    // When the exchange ended: members away, and the acknowledged posts not delivered yet (one
    // line each: pair, recipient's key, id); then how many members were back in the end, the
    // longest a member took to be admitted again, and how many of those posts arrived.
    int away = 0, back = 0;
    std::uint64_t lateDelivered = 0;
    qint64 lastBackNs = 0;
    std::vector<std::string> undelivered;
};

// One thread's share of the pairs. Made and used only in its own thread; it reports to the main
// thread through the two callbacks, which it calls there.
class Load : public QObject {
  public:
    Load(Options options, int pairs, std::function<void(int held)> paired, std::function<void(Result)> finished,
         std::function<void(Result)> ended)
        : o_(std::move(options)), count_(pairs), pairedAll_(std::move(paired)), finished_(std::move(finished)),
          ended_(std::move(ended)) {}

    // After the exchange: members away come back, and what was posted to them must arrive.
    void bringBack() {
        holding_ = false;
        returnStart_ = clock_.nsecsElapsed();
        for (std::size_t index = 0; index < pairs_.size(); ++index)
            for (int s = 0; s < 2; ++s)
                if (!pairs_[index].m[s].ready) comeBack(static_cast<int>(index), s);
        waitForReturn();
    }

    void start() {
        http_ = new QNetworkAccessManager(this);
        step_ = new QTimer(this);
        connect(step_, &QTimer::timeout, this, [this] { step(); });
        pairs_.resize(static_cast<std::size_t>(count_));
        clock_.start();
        for (int i = 0; i < std::min(count_, 16); ++i) startPairing(next_++);
        if (count_ == 0) maybeRun();
    }
    void run() {
        // Members start at spread phases, as real ones would: all sending at the same instant would
        // measure a queue the load made itself.
        for (Pair& p : pairs_)
            for (Member& m : p.m) {
                m.budget = QRandomGenerator::global()->generateDouble();
                m.postBudget = QRandomGenerator::global()->generateDouble();
            }
        runStart_ = clock_.nsecsElapsed();
        lastStep_ = runStart_;
        measuring_ = true;
        step_->start(5);
    }

  private:
    struct Member {
        std::unique_ptr<QWebSocket> socket;
        Identity id = Identity::generate();
        std::optional<PairingFlow> flow;
        bool ready = false;
        std::uint64_t sent = 0;
        std::uint64_t received = 0;
        std::uint64_t expected = 0; // the next frame number from the partner
        std::uint64_t outOfOrder = 0;
        quint16 port = 0;
        bool wasReady = false;
        std::uint64_t again = 0;
        std::map<std::string, QString> outbox; // posts not acknowledged yet, by id
        double budget = 0;
        double postBudget = 0;
        std::set<std::string> posted;      // answered with "posted"
        std::set<std::string> sentPosts;   // ids sent
        std::set<std::string> items;       // delivered to this member
        // After a loss: when the socket was lost and when the member was admitted again (ns on
        // the thread's clock), until a frame from the partner arrives again.
        std::optional<qint64> lostAt;
        std::optional<qint64> backAt;
        qint64 readyAt = 0; // when last admitted
        Backoff backoff;
        int attempt = 0; // the socket or wait now current; older ones' signals are not heard
        bool away = false;
    };
    struct Pair {
        Member m[2];
        Bytes pair;
        int paired = 0;
    };

    QString base(const char* scheme, quint16 port) const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port);
    }
    quint16 portOf(int s) const { return s == 0 || o_.portB == 0 ? o_.port : o_.portB; }

    void post(const QString& path, const std::string& body, std::function<void(int, QByteArray)> done, int s = 0) {
        QNetworkRequest request(QUrl(base("https", portOf(s)) + path));
        request.setSslConfiguration(o_.ssl);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = http_->post(request, QByteArray::fromStdString(body));
        connect(reply, &QNetworkReply::finished, this, [reply, done] {
            done(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
            reply->deleteLater();
        });
    }

    void failed(const char* what) {
        std::fprintf(stderr, "pelorix-relay-load: %s\n", what);
        ++failures_;
        if (next_ < count_) startPairing(next_++);
        else maybeRun();
    }

    QWebSocket* socket(Member& m) {
        m.socket = std::make_unique<QWebSocket>();
        m.socket->setSslConfiguration(o_.ssl);
        return m.socket.get();
    }

    void startPairing(int index) {
        Pair& p = pairs_[static_cast<std::size_t>(index)];
        const std::int64_t t = QDateTime::currentSecsSinceEpoch();
        const Identity& inviter = p.m[0].id;
        const auto body = RelayMessage::request(
            "invite", {{"v", std::int64_t{1}}, {"sk", inviter.sk()}, {"t", t},
                       {"sig", *inviter.sign(Wire::inviteLayout(inviter.sk(), static_cast<std::uint64_t>(t)))}});
        post("/v1/invite", *body, [this, index](int status, const QByteArray& answer) {
            const auto invited = RelayMessage::response("invite", answer.toStdString());
            if (status != 200 || !invited) return failed("an invite was refused");
            const auto redeem = RelayMessage::request("redeem", {{"v", std::int64_t{1}}, {"code", invited->at("code")}});
            post(
                "/v1/redeem", *redeem,
                [this, index, invited](int status2, const QByteArray& answer2) {
                    const auto redeemed = RelayMessage::response("redeem", answer2.toStdString());
                    if (status2 != 200 || !redeemed) return failed("a redemption was refused");
                    const Bytes room = std::get<Bytes>(invited->at("room"));
                    const Bytes tokens[2] = {std::get<Bytes>(invited->at("token")),
                                             std::get<Bytes>(redeemed->at("token"))};
                    for (int s = 0; s < 2; ++s) openRoom(index, s, room, tokens[s]);
                },
                1);
        });
    }

    void openRoom(int index, int s, const Bytes& room, const Bytes& token) {
        Member& m = pairs_[static_cast<std::size_t>(index)].m[s];
        m.flow = PairingFlow::make(m.id, token, Crypto::randomBytes(32));
        QWebSocket* ws = socket(m);
        connect(ws, &QWebSocket::connected, this, [this, index, s] { perform(index, s, member(index, s).flow->opened()); });
        connect(ws, &QWebSocket::textMessageReceived, this,
                [this, index, s](const QString& text) { perform(index, s, member(index, s).flow->received(text.toStdString())); });
        ws->open(QUrl(base("wss", portOf(s)) + QString::fromStdString(RelayCatalog::roomPath(room))));
    }

    Member& member(int index, int s) { return pairs_[static_cast<std::size_t>(index)].m[s]; }

    void perform(int index, int s, const PairingFlow::Outputs& outputs) {
        Member& m = member(index, s);
        for (const auto& output : outputs) {
            if (const auto* send = std::get_if<PairingFlow::Send>(&output))
                m.socket->sendTextMessage(QString::fromStdString(send->text));
            else if (const auto* show = std::get_if<PairingFlow::ShowCode>(&output))
                perform(index, s, m.flow->consent(true, show->digest));
            else if (const auto* paired = std::get_if<PairingFlow::Paired>(&output))
                QTimer::singleShot(0, this, [this, index, s, pair = paired->record.pair] { openLink(index, s, pair); });
            else if (std::holds_alternative<PairingFlow::Closed>(output))
                return failed("a pairing room closed");
        }
    }

    static std::int64_t msNow() { return QDateTime::currentMSecsSinceEpoch(); }

    void openLink(int index, int s, const Bytes& pair) {
        Pair& p = pairs_[static_cast<std::size_t>(index)];
        p.pair = pair;
        Member& m = p.m[s];
        if (m.port == 0) m.port = portOf(s);
        if (m.socket) m.socket.release()->deleteLater();
        const int attempt = ++m.attempt;
        QWebSocket* ws = socket(m);
        connect(ws, &QWebSocket::textMessageReceived, this, [this, index, s](const QString& text) { linkText(index, s, text); });
        connect(ws, &QWebSocket::binaryMessageReceived, this,
                [this, index, s](const QByteArray& frame) { linkFrame(index, s, frame); });
        connect(ws, &QWebSocket::connected, this, [this, index, s] { member(index, s).backoff.connected(msNow()); });
        connect(ws, &QWebSocket::disconnected, this, [this, index, s, attempt] {
            if (member(index, s).attempt == attempt) lost(index, s);
        });
        // As the app's client: a socket that has not opened in 15 s is given up and tried again.
        QTimer::singleShot(15000, ws, [this, index, s, attempt, ws] {
            if (member(index, s).attempt != attempt || ws->state() == QAbstractSocket::ConnectedState) return;
            ++member(index, s).attempt;
            ws->abort();
            lost(index, s);
        });
        ws->open(QUrl(base("wss", m.port) + QString::fromStdString(RelayCatalog::pairPath(pair))));
    }

    void lost(int index, int s) {
        Member& gone = member(index, s);
        gone.ready = false;
        if (!o_.reconnect) {
            ++dropped_;
            return;
        }
        if (!gone.lostAt && !exchangeEnded_) gone.lostAt = clock_.nsecsElapsed();
        gone.backAt.reset();
        gone.backoff.disconnected(msNow());
        // Once the exchange has ended, a member away stays away until the store has been looked at.
        if (holding_) {
            gone.away = true;
            return;
        }
        comeBack(index, s);
    }

    // Back after the client's wait, on the other process first; for ever, as a client would.
    void comeBack(int index, int s) {
        Member& m = member(index, s);
        ++reconnects_;
        if (o_.portB != 0) m.port = m.port == o_.port ? o_.portB : o_.port;
        const int attempt = ++m.attempt;
        const std::int64_t wait = m.backoff.next(QRandomGenerator::global()->generateDouble(), 0);
        QTimer::singleShot(static_cast<int>(wait), this, [this, index, s, attempt] {
            if (member(index, s).attempt != attempt || holding_) return;
            openLink(index, s, pairs_[static_cast<std::size_t>(index)].pair);
        });
    }

    void linkText(int index, int s, const QString& text) {
        Pair& p = pairs_[static_cast<std::size_t>(index)];
        Member& m = p.m[s];
        const auto message = RelayMessage::decode(text.toStdString(), RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
        if (!message) return;
        if (message->t() == "challenge") {
            m.socket->sendTextMessage(QString::fromStdString(
                RelayMessage::make("auth", {{"v", std::int64_t{1}}, {"sk", m.id.sk()},
                                            {"sig", *m.id.sign(Wire::authLayout(p.pair, *message->bytes("nonce")))}})
                    ->text()));
        } else if (message->t() == "ready") {
            m.ready = true;
            if (m.wasReady) {
                // Back after a loss: what was not acknowledged is posted again, as an outbox would.
                ++resumed_;
                if (m.away) {
                    m.away = false;
                    ++back_;
                    lastBackNs_ = std::max(lastBackNs_, clock_.nsecsElapsed() - returnStart_);
                }
                m.readyAt = clock_.nsecsElapsed();
                if (m.lostAt) m.backAt = m.readyAt;
                for (const auto& [id, kept] : m.outbox) m.socket->sendTextMessage(kept);
                return;
            }
            m.wasReady = true;
            m.readyAt = clock_.nsecsElapsed();
            if (++p.paired == 2) {
                ++held_;
                if (next_ < count_) startPairing(next_++);
                maybeRun();
            }
        } else if (message->t() == "posted") {
            const std::string id = WireBytes::hex(*message->bytes("id"));
            m.posted.insert(id);
            m.outbox.erase(id);
        } else if (message->t() == "item") {
            const Bytes id = *message->bytes("id");
            const std::string hex = WireBytes::hex(id);
            if (!m.items.insert(hex).second) ++m.again;
            else if (lateIds_.contains(hex)) ++lateDelivered_;
            m.socket->sendTextMessage(QString::fromStdString(RelayMessage::make("got", {{"id", id}})->text()));
        } else if (message->t() == "error") {
            ++errors_;
            // A post the relay could not keep is posted again after the wait it asked for, as an
            // outbox would.
            if (message->string("code") == "unavailable" && o_.reconnect && !m.outbox.empty()) {
                const std::int64_t retry = std::min<std::int64_t>(message->integer("retry").value_or(1), 5);
                QTimer::singleShot(static_cast<int>(retry * 1000), this, [this, index, s] {
                    Member& again = member(index, s);
                    if (again.ready)
                        for (const auto& [id, kept] : again.outbox) again.socket->sendTextMessage(kept);
                });
            }
        }
    }

    void linkFrame(int index, int s, const QByteArray& frame) {
        if (frame.size() < 16) return;
        std::int64_t sentAt = 0;
        std::uint64_t sequence = 0;
        std::memcpy(&sentAt, frame.constData(), 8);
        std::memcpy(&sequence, frame.constData() + 8, 8);
        Member& m = member(index, s);
        const Member& partner = member(index, 1 - s);
        // A gap is frames lost while a member was away; an earlier number is one out of order or twice.
        if (sequence < m.expected) ++m.outOfOrder;
        else m.expected = sequence + 1;
        ++m.received;
        if (measuring_) latencies_.push_back(clock_.nsecsElapsed() - sentAt);
        // The first frame from the partner since this member was lost: frames flow again.
        if (m.lostAt && m.backAt) {
            const qint64 at = clock_.nsecsElapsed();
            flowAfterBack_.push_back(at - *m.backAt);
            flowAfterLoss_.push_back(at - *m.lostAt);
            // Frames can flow only once the partner, often lost too, is back as well.
            flowAfterBoth_.push_back(at - std::max(*m.backAt, partner.readyAt));
            m.lostAt.reset();
            m.backAt.reset();
        }
    }

    void maybeRun() {
        if (reported_ || held_ + failures_ < count_) return;
        reported_ = true;
        QMetaObject::invokeMethod(qApp, [f = pairedAll_, held = held_] { f(held); }, Qt::QueuedConnection);
    }

    void step() {
        const qint64 nowNs = clock_.nsecsElapsed();
        const double dt = double(nowNs - lastStep_) / 1e9;
        lastStep_ = nowNs;
        if (nowNs - runStart_ >= qint64(o_.seconds) * 1'000'000'000) {
            step_->stop();
            if (o_.reconnect) endExchange();
            drainUntil_ = nowNs + drainNs;
            drain();
            return;
        }
        QByteArray frame(64, '\0');
        for (Pair& p : pairs_) {
            if (p.paired < 2) continue;
            for (Member& m : p.m) {
                // Away: nothing is sent until the member is back.
                if (!m.ready) continue;
                m.budget += o_.rate * dt;
                while (m.budget >= 1) {
                    m.budget -= 1;
                    const std::int64_t at = clock_.nsecsElapsed();
                    std::memcpy(frame.data(), &at, 8);
                    std::memcpy(frame.data() + 8, &m.sent, 8);
                    ++m.sent;
                    m.socket->sendBinaryMessage(frame);
                }
                if (o_.postEvery > 0) {
                    m.postBudget += dt / o_.postEvery;
                    if (m.postBudget >= 1) {
                        m.postBudget -= 1;
                        const Bytes item = Crypto::randomBytes(160);
                        const std::string id = KeptSeal::id(item);
                        m.sentPosts.insert(id);
                        const QString text = QString::fromStdString(RelayMessage::make("post", {{"item", item}})->text());
                        m.outbox[id] = text;
                        m.socket->sendTextMessage(text);
                    }
                }
            }
        }
    }

    // Waits for what is still on its way, up to the drain time: only what never arrives is lost.
    void drain() {
        bool complete = true;
        for (const Pair& p : pairs_)
            for (int s = 0; s < 2 && complete; ++s) {
                // With members away, only what is on its way between members present is waited for.
                if (o_.reconnect) {
                    complete = !p.m[s].ready || p.m[s].outbox.empty();
                    for (const auto& id : p.m[s].posted)
                        if (complete && p.m[1 - s].ready && !p.m[1 - s].items.contains(id)) complete = false;
                    continue;
                }
                complete = p.m[s].sent == p.m[1 - s].received && p.m[s].posted.size() == p.m[s].sentPosts.size();
                for (const auto& id : p.m[s].sentPosts)
                    if (complete && !p.m[1 - s].items.contains(id)) complete = false;
            }
        if (complete || clock_.nsecsElapsed() >= drainUntil_) return o_.reconnect ? held() : report();
        QTimer::singleShot(50, this, [this] { drain(); });
    }

    // The exchange ended: members not admitted now stay away (their attempts under way are given
    // up) until the store has been looked at, so that what it holds for them stays there.
    void endExchange() {
        holding_ = true;
        exchangeEnded_ = true;
        for (Pair& p : pairs_)
            for (Member& m : p.m) {
                if (m.lostAt) ++neverFlowed_;
                if (m.ready) continue;
                ++m.attempt;
                m.away = true;
                if (m.socket) m.socket->abort();
            }
    }

    // What was acknowledged and not delivered, told to the main thread, which looks for it in the
    // store and then brings the members back.
    void held() {
        Result r;
        for (Pair& p : pairs_)
            for (int s = 0; s < 2; ++s) {
                if (p.m[s].away) ++r.away;
                for (const auto& id : p.m[s].posted)
                    if (!p.m[1 - s].items.contains(id)) {
                        lateIds_.insert(id);
                        r.undelivered.push_back(WireBytes::hex(p.pair) + ' ' + WireBytes::hex(p.m[1 - s].id.sk()) + ' ' + id);
                    }
            }
        QMetaObject::invokeMethod(qApp, [f = ended_, r = std::move(r)] { f(r); }, Qt::QueuedConnection);
    }

    // Until every member is back and every post has arrived, or the time for it is over.
    void waitForReturn() {
        bool complete = true;
        for (const Pair& p : pairs_)
            for (int s = 0; s < 2 && complete; ++s) {
                complete = p.m[s].ready && p.m[s].outbox.empty();
                for (const auto& id : p.m[s].sentPosts)
                    if (complete && !p.m[1 - s].items.contains(id)) complete = false;
            }
        if (complete || clock_.nsecsElapsed() - returnStart_ >= qint64(o_.returnSeconds) * 1'000'000'000) return report();
        QTimer::singleShot(200, this, [this] { waitForReturn(); });
    }

    void report() {
        Result r;
        r.held = held_;
        r.errors = errors_;
        r.dropped = dropped_;
        for (Pair& p : pairs_)
            for (int s = 0; s < 2; ++s) {
                r.sent += p.m[s].sent;
                r.received += p.m[1 - s].received;
                r.disorder += p.m[s].outOfOrder;
                r.posts += p.m[s].sentPosts.size();
                r.acknowledged += p.m[s].posted.size();
                for (const auto& id : p.m[s].sentPosts)
                    if (!p.m[1 - s].items.contains(id)) ++r.missing;
                r.delivered += p.m[1 - s].items.size();
                r.again += p.m[s].again;
                if (!o_.reconnect && p.m[s].lostAt) ++r.neverFlowed;
                if (o_.reconnect && !p.m[s].ready) ++r.away;
            }
        if (o_.reconnect) r.neverFlowed = neverFlowed_;
        r.back = back_;
        r.lastBackNs = lastBackNs_;
        r.lateDelivered = lateDelivered_;
        r.flowAfterBack = std::move(flowAfterBack_);
        r.flowAfterLoss = std::move(flowAfterLoss_);
        r.flowAfterBoth = std::move(flowAfterBoth_);
        r.reconnects = reconnects_;
        r.resumed = resumed_;
        r.latencies = std::move(latencies_);
        QMetaObject::invokeMethod(qApp, [f = finished_, r = std::move(r)] { f(r); }, Qt::QueuedConnection);
    }

    Options o_;
    int count_;
    std::function<void(int)> pairedAll_;
    std::function<void(Result)> finished_;
    std::function<void(Result)> ended_;
    QNetworkAccessManager* http_ = nullptr;
    QTimer* step_ = nullptr;
    std::vector<Pair> pairs_;
    QElapsedTimer clock_;
    int next_ = 0;
    int held_ = 0;
    int failures_ = 0;
    int errors_ = 0;
    int dropped_ = 0;
    int reconnects_ = 0;
    int resumed_ = 0;
    bool holding_ = false;
    bool exchangeEnded_ = false;
    int neverFlowed_ = 0;
    int back_ = 0;
    qint64 returnStart_ = 0;
    qint64 lastBackNs_ = 0;
    std::uint64_t lateDelivered_ = 0;
    std::set<std::string> lateIds_;
    bool reported_ = false;
    bool measuring_ = false;
    qint64 runStart_ = 0;
    qint64 lastStep_ = 0;
    qint64 drainUntil_ = 0;
    static constexpr qint64 drainNs = 10'000'000'000;
    std::vector<qint64> latencies_;
    std::vector<qint64> flowAfterBack_;
    std::vector<qint64> flowAfterLoss_;
    std::vector<qint64> flowAfterBoth_;
};

// Starts the threads, runs the exchange once every thread holds its pairs, and prints the figures.
class Runner {
  public:
    explicit Runner(Options o) : o_(std::move(o)) {}

    void start() {
        clock_.start();
        for (int t = 0; t < o_.threads; ++t) {
            const int share = o_.pairs / o_.threads + (t < o_.pairs % o_.threads ? 1 : 0);
            auto* thread = new QThread;
            auto* load = new Load(
                o_, share, [this](int held) { paired(held); }, [this](Result r) { finished(std::move(r)); },
                [this](Result r) { ended(std::move(r)); });
            load->moveToThread(thread);
            QObject::connect(thread, &QThread::started, load, &Load::start);
            threads_.push_back(thread);
            loads_.push_back(load);
            thread->start();
        }
    }
    int exitCode = 1;

  private:
    void paired(int held) {
        held_ += held;
        if (++pairedThreads_ < o_.threads) return;
        line("pairs held: " + NumberText::integerText(held_) + " of " + NumberText::integerText(o_.pairs) + " (paired in " +
             NumberText::fixedDecimals(double(clock_.elapsed()) / 1000.0, 1) + " s)");
        std::fflush(stdout);
        if (o_.pid) before_ = processUse(*o_.pid);
        if (o_.pidB) beforeB_ = processUse(*o_.pidB);
        runClock_.start();
        for (Load* load : loads_) QMetaObject::invokeMethod(load, [load] { load->run(); }, Qt::QueuedConnection);
        // The relay's share is read when the exchange ends, before the threads drain.
        QTimer::singleShot(o_.seconds * 1000, qApp, [this] {
            if (runSeconds_ > 0) return;
            runSeconds_ = double(runClock_.nsecsElapsed()) / 1e9;
            if (o_.pid) after_ = processUse(*o_.pid);
            if (o_.pidB) afterB_ = processUse(*o_.pidB);
        });
    }

    // Every thread's exchange has ended and what was on its way between members present arrived.
    void ended(Result r) {
        away_ += r.away;
        undelivered_.insert(undelivered_.end(), r.undelivered.begin(), r.undelivered.end());
        if (++endedThreads_ < o_.threads) return;
        line("when the exchange ended: members away " + NumberText::integerText(away_) +
             ", acknowledged posts not delivered yet " + NumberText::integerText(static_cast<std::int64_t>(undelivered_.size())));
        if (!o_.undelivered.isEmpty()) {
            // Whole or not at all: whoever waits for the file reads it as soon as it is there.
            const QString part = o_.undelivered + QStringLiteral(".part");
            QFile file(part);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                for (const std::string& text : undelivered_) file.write(QByteArray::fromStdString(text + '\n'));
                file.close();
                QFile::rename(part, o_.undelivered);
            }
        }
        holdClock_.start();
        waitForHold();
    }

    void waitForHold() {
        // Bounded: a trial whose look at the store never ends still brings its members back.
        if (!o_.hold.isEmpty() && !QFileInfo::exists(o_.hold) && holdClock_.elapsed() < 300000) {
            QTimer::singleShot(200, qApp, [this] { waitForHold(); });
            return;
        }
        for (Load* load : loads_) QMetaObject::invokeMethod(load, [load] { load->bringBack(); }, Qt::QueuedConnection);
    }

    void finished(Result r) {
        total_.sent += r.sent;
        total_.received += r.received;
        total_.disorder += r.disorder;
        total_.posts += r.posts;
        total_.acknowledged += r.acknowledged;
        total_.delivered += r.delivered;
        total_.missing += r.missing;
        total_.errors += r.errors;
        total_.dropped += r.dropped;
        total_.again += r.again;
        total_.reconnects += r.reconnects;
        total_.resumed += r.resumed;
        total_.latencies.insert(total_.latencies.end(), r.latencies.begin(), r.latencies.end());
        total_.flowAfterBack.insert(total_.flowAfterBack.end(), r.flowAfterBack.begin(), r.flowAfterBack.end());
        total_.flowAfterLoss.insert(total_.flowAfterLoss.end(), r.flowAfterLoss.begin(), r.flowAfterLoss.end());
        total_.flowAfterBoth.insert(total_.flowAfterBoth.end(), r.flowAfterBoth.begin(), r.flowAfterBoth.end());
        total_.neverFlowed += r.neverFlowed;
        total_.away += r.away;
        total_.back += r.back;
        total_.lateDelivered += r.lateDelivered;
        total_.lastBackNs = std::max(total_.lastBackNs, r.lastBackNs);
        if (++finishedThreads_ < o_.threads) return;
        // The threads may end their exchange a moment before the main thread's own timer does.
        if (runSeconds_ <= 0) {
            runSeconds_ = double(runClock_.nsecsElapsed()) / 1e9;
            if (o_.pid) after_ = processUse(*o_.pid);
            if (o_.pidB) afterB_ = processUse(*o_.pidB);
        }
        report();
        for (std::size_t i = 0; i < threads_.size(); ++i) {
            QMetaObject::invokeMethod(loads_[i], [load = loads_[i]] { delete load; }, Qt::BlockingQueuedConnection);
            threads_[i]->quit();
            threads_[i]->wait();
            delete threads_[i];
        }
        QCoreApplication::quit();
    }

    void report() {
        Result& t = total_;
        const double seconds = runSeconds_ > 0 ? runSeconds_ : double(o_.seconds);
        const auto n = [](std::uint64_t v) { return NumberText::integerText(static_cast<std::int64_t>(v)); };
        line("frames: sent " + n(t.sent) + ", received " + n(t.received) + ", lost " + n(t.sent - t.received) +
             ", out of order " + n(t.disorder) + ", " + NumberText::fixedDecimals(double(t.received) / seconds, 0) +
             " per second");
        line("forwarding latency: " + spread(t.latencies, 1e6, "ms"));
        line("items: posted " + n(t.posts) + ", acknowledged " + n(t.acknowledged) + ", delivered " + n(t.delivered) +
             ", missing " + n(t.missing) + ", delivered again " + n(t.again));
        line("errors from the relay: " + NumberText::integerText(t.errors) + ", sockets dropped: " +
             NumberText::integerText(t.dropped));
        if (o_.reconnect) {
            line("reconnections: " + NumberText::integerText(t.reconnects) + ", members admitted again: " +
                 NumberText::integerText(t.resumed));
            line("frames flowing again, for " + NumberText::integerText(static_cast<std::int64_t>(t.flowAfterBack.size())) +
                 " members lost: after the member was admitted again " + spread(t.flowAfterBack, 1e9, "s") +
                 "; after both members of its pair were admitted " + spread(t.flowAfterBoth, 1e9, "s") +
                 "; after its socket was lost " + spread(t.flowAfterLoss, 1e9, "s") + "; never " +
                 NumberText::integerText(t.neverFlowed) + " (by the exchange's end)");
            line("brought back after the exchange: " + NumberText::integerText(t.back) + " of " + NumberText::integerText(away_) +
                 " members away, the last admitted " + NumberText::fixedDecimals(double(t.lastBackNs) / 1e9, 1) +
                 " s after they began to come back; still away " + NumberText::integerText(t.away) +
                 "; of the acknowledged posts not delivered when the exchange ended, delivered since " +
                 n(t.lateDelivered) + " of " + n(undelivered_.size()));
        }
        const auto use = [&](const char* name, const std::optional<ProcessUse>& before, const std::optional<ProcessUse>& after) {
            if (!before || !after) return;
            const double cpu = double(after->ticks - before->ticks) / double(sysconf(_SC_CLK_TCK)) / seconds * 100.0;
            line(std::string(name) + ": rss " + NumberText::fixedDecimals(double(after->rssKiB) / 1024.0, 1) + " MiB, cpu " +
                 NumberText::fixedDecimals(cpu, 0) + " % of one core");
            const long long runs = after->loopRuns - before->loopRuns;
            const double waited = double(after->loopWaitedNs - before->loopWaitedNs);
            if (runs > 0)
                line("  its event loop waited for a processor " + NumberText::fixedDecimals(waited / 1e6, 0) + " ms in all (" +
                     NumberText::fixedDecimals(waited / 1e9 / seconds * 100.0, 1) + " % of the run), " +
                     NumberText::fixedDecimals(waited / double(runs) / 1e6, 2) + " ms on average each of the " +
                     NumberText::integerText(runs) + " times it was given one");
        };
        use("relay process", before_, after_);
        use("second relay process", beforeB_, afterB_);
        // Frames are live: those sent to a member that was away are gone by design. Nothing may
        // come twice or out of order, and every acknowledged post must arrive.
        const bool framesWhole = o_.reconnect ? t.received <= t.sent : t.sent == t.received;
        const bool whole = held_ == o_.pairs && framesWhole && t.disorder == 0 && t.missing == 0 &&
                           t.acknowledged == t.posts && t.dropped == 0 && t.away == 0;
        line(whole ? "nothing lost" : "SOMETHING LOST");
        exitCode = whole ? 0 : 1;
    }

    Options o_;
    QElapsedTimer clock_;
    QElapsedTimer runClock_;
    std::vector<QThread*> threads_;
    std::vector<Load*> loads_;
    int held_ = 0;
    int pairedThreads_ = 0;
    int finishedThreads_ = 0;
    int endedThreads_ = 0;
    int away_ = 0;
    std::vector<std::string> undelivered_;
    QElapsedTimer holdClock_;
    double runSeconds_ = 0;
    Result total_;
    std::optional<ProcessUse> before_;
    std::optional<ProcessUse> after_;
    std::optional<ProcessUse> beforeB_;
    std::optional<ProcessUse> afterB_;
};

} // namespace

int main(int argc, char** argv) {
    // As the relay does: Qt's own dispatcher costs the clients' threads less per socket.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port("port", "The relay's port on 127.0.0.1.", "port");
    const QCommandLineOption ca("ca", "The relay's certificate, trusted for this run (PEM).", "file");
    const QCommandLineOption pairs("pairs", "Pairs to open.", "n", "1000");
    const QCommandLineOption seconds("seconds", "How long frames and posts are exchanged.", "s", "30");
    const QCommandLineOption rate("rate", "Frames per second each member sends.", "n", "2");
    const QCommandLineOption postEvery("post-every", "Seconds between one member's posts (0: none).", "s", "60");
    const QCommandLineOption threads("threads", "Threads the pairs are spread over.", "n", "4");
    const QCommandLineOption pid("pid", "The relay's process id, for its memory and processor time.", "pid");
    const QCommandLineOption portB("port-b", "Another relay process's port, for the second member of each pair.", "port");
    const QCommandLineOption pidB("pid-b", "That process's id.", "pid");
    const QCommandLineOption reconnect("reconnect", "Members whose socket closes come back (a fault trial).");
    const QCommandLineOption undelivered("undelivered", "With --reconnect: where the posts not delivered when the exchange ends are written.", "file");
    const QCommandLineOption hold("hold", "With --reconnect: members away come back once this file exists.", "file");
    const QCommandLineOption returnSeconds("return-seconds", "With --reconnect: how long members away have to come back after the exchange.", "s", "180");
    parser.addOptions({port, ca, pairs, seconds, rate, postEvery, threads, pid, portB, pidB, reconnect, undelivered, hold,
                       returnSeconds});
    parser.process(app);

    Options o;
    o.port = static_cast<quint16>(parser.value(port).toUInt());
    o.pairs = parser.value(pairs).toInt();
    o.seconds = parser.value(seconds).toInt();
    o.rate = parser.value(rate).toDouble();
    o.postEvery = parser.value(postEvery).toDouble();
    o.threads = std::max(1, parser.value(threads).toInt());
    if (parser.isSet(pid)) o.pid = parser.value(pid).toLongLong();
    o.portB = static_cast<quint16>(parser.value(portB).toUInt());
    if (parser.isSet(pidB)) o.pidB = parser.value(pidB).toLongLong();
    o.reconnect = parser.isSet(reconnect);
    o.undelivered = parser.value(undelivered);
    o.hold = parser.value(hold);
    o.returnSeconds = std::max(1, parser.value(returnSeconds).toInt());
    QFile caFile(parser.value(ca));
    if (o.port == 0 || o.pairs <= 0 || o.seconds <= 0 || !caFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "pelorix-relay-load: needs --port, --ca and positive --pairs and --seconds\n");
        return 2;
    }
    o.ssl = QSslConfiguration::defaultConfiguration();
    o.ssl.setCaCertificates(QSslCertificate::fromData(caFile.readAll()));
    Runner runner(o);
    QTimer::singleShot(0, qApp, [&runner] { runner.start(); });
    app.exec();
    return runner.exitCode;
}
