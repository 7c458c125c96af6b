// The relay program itself over TLS on 127.0.0.1: pairing by code and the paired link with the
// kit's clients, refusals on the wire, and a crash while items are being posted.
#include "Network.h"
#include "PostgresServer.h"
#include "relaycore/PgConnection.h"
#include "relaycore/PostgresStore.h"
#include "relaycore/RelayCore.h"
#include "relaycore/SqliteStore.h"

#include "pairing/ActedFilter.h"
#include "pairing/Crypto.h"
#include "pairing/KeptSeal.h"
#include "pairing/PairChannel.h"
#include "pairing/PairingFlow.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <set>
#include <span>

namespace pelorix {
namespace {

using test::RelayProcess;
using test::Socket;
using test::waitFor;
using Bytes = std::vector<std::uint8_t>;
using Events = RelayClient::Events;

std::int64_t nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

template <class E> const E* findEvent(const Events& events) {
    for (const auto& event : events)
        if (const auto* found = std::get_if<E>(&event)) return found;
    return nullptr;
}

// The same tests on each store: one process on its SQLite file, one on PostgreSQL, and two
// processes sharing PostgreSQL with the two sides of every pair and room on different processes.
enum class Setup { sqlite, postgres, postgresTwo };

std::string setupName(const ::testing::TestParamInfo<Setup>& info) {
    return info.param == Setup::sqlite ? "Sqlite" : info.param == Setup::postgres ? "Postgres" : "PostgresTwoProcesses";
}

struct Relays : ::testing::TestWithParam<Setup> {
    QTemporaryDir dir;
    std::optional<test::PostgresDatabase> database;
    std::vector<std::unique_ptr<RelayProcess>> processes;

    void SetUp() override {
        test::coreApp();
        if (GetParam() != Setup::sqlite) {
            database = test::PostgresDatabase::make();
            ASSERT_TRUE(database);
        }
    }
    // Starts one more process on the store; false when it did not say it listens.
    bool start(const QStringList& extra = {}) {
        auto process = std::make_unique<RelayProcess>();
        bool started = false;
        if (GetParam() == Setup::sqlite) {
            started = process->start(dir.filePath("relay.sqlite"), extra);
        } else if (processes.size() % 2 == 1) {
            // The password from a file rather than the environment.
            const QString file = dir.filePath("pgpass");
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly)) return false;
            out.write(test::PostgresServer::password);
            out.write("\n");
            out.close();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove("PGPASSWORD");
            process->process.setProcessEnvironment(environment);
            started = process->startWith(QStringList{"--postgres", QString::fromStdString(database->conninfo),
                                                     "--postgres-password-file", file} +
                                         extra);
        } else {
            started = process->startWith(QStringList{"--postgres", QString::fromStdString(database->conninfo)} + extra);
        }
        processes.push_back(std::move(process));
        return started;
    }
    bool startAll(const QStringList& extra = {}) {
        for (int i = 0; i < (GetParam() == Setup::postgresTwo ? 2 : 1); ++i)
            if (!start(extra)) return false;
        return true;
    }
    // The process side `s` talks to.
    RelayProcess& at(int s) { return *processes[static_cast<std::size_t>(s) % processes.size()]; }
    std::unique_ptr<relay::RelayStore> openStore() {
        std::string error;
        std::unique_ptr<relay::RelayStore> store;
        if (GetParam() == Setup::sqlite) store = relay::SqliteStore::open(dir.filePath("relay.sqlite").toStdString(), error);
        else store = relay::PostgresStore::open(database->conninfo, error);
        EXPECT_TRUE(store) << error;
        return store;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, Relays, ::testing::Values(Setup::sqlite, Setup::postgres, Setup::postgresTwo),
                         setupName);

TEST_P(Relays, PairByCodeThenTalkAndKeepOverTls) {
    ASSERT_TRUE(startAll());
    RelayProcess& relay = at(0);
    const Identity ids[2] = {Identity::generate(), Identity::generate()};

    const std::int64_t t = nowSeconds();
    const auto invite = relay.post(
        "/v1/invite", *RelayMessage::request("invite", {{"v", std::int64_t{1}}, {"sk", ids[0].sk()}, {"t", t},
                                                        {"sig", *ids[0].sign(Wire::inviteLayout(ids[0].sk(), t))}}));
    ASSERT_EQ(invite.status, 200) << invite.body;
    const auto invited = RelayMessage::response("invite", invite.body);
    ASSERT_TRUE(invited);
    const auto redeem = at(1).post(
        "/v1/redeem", *RelayMessage::request("redeem", {{"v", std::int64_t{1}}, {"code", invited->at("code")}}));
    ASSERT_EQ(redeem.status, 200) << redeem.body;
    const auto redeemed = RelayMessage::response("redeem", redeem.body);
    ASSERT_TRUE(redeemed);
    // The code is spent.
    EXPECT_EQ(at(1).post("/v1/redeem", *RelayMessage::request("redeem", {{"v", std::int64_t{1}},
                                                                          {"code", invited->at("code")}}))
                  .status,
              404);

    const Bytes room = std::get<Bytes>(invited->at("room"));
    std::optional<PairingFlow> flows[2] = {
        PairingFlow::make(ids[0], std::get<Bytes>(invited->at("token")), Crypto::randomBytes(32)),
        PairingFlow::make(ids[1], std::get<Bytes>(redeemed->at("token")), Crypto::randomBytes(32))};
    Socket sockets[2];
    std::optional<PairRecord> records[2];
    std::optional<std::string> reasons[2];
    for (int s = 0; s < 2; ++s) sockets[s].open(at(s), RelayCatalog::roomPath(room));
    const auto perform = [&](int s, const PairingFlow::Outputs& outputs) {
        for (const auto& output : outputs) {
            if (const auto* send = std::get_if<PairingFlow::Send>(&output)) sockets[s].send(send->text);
            if (const auto* show = std::get_if<PairingFlow::ShowCode>(&output))
                for (const auto& again : flows[s]->consent(true, show->digest))
                    if (const auto* confirm = std::get_if<PairingFlow::Send>(&again)) sockets[s].send(confirm->text);
            if (const auto* paired = std::get_if<PairingFlow::Paired>(&output)) records[s] = paired->record;
            if (const auto* closed = std::get_if<PairingFlow::Closed>(&output)) reasons[s] = closed->reason;
        }
    };
    ASSERT_TRUE(waitFor([&] {
        for (int s = 0; s < 2; ++s)
            while (!sockets[s].arrivals.empty()) {
                const auto a = sockets[s].arrivals.front();
                sockets[s].arrivals.pop_front();
                if (std::holds_alternative<Socket::Opened>(a)) perform(s, flows[s]->opened());
                if (const auto* text = std::get_if<Socket::Text>(&a)) perform(s, flows[s]->received(text->text));
            }
        return (records[0] && records[1]) || reasons[0] || reasons[1];
    }));
    ASSERT_TRUE(records[0] && records[1]) << reasons[0].value_or("") << reasons[1].value_or("");
    EXPECT_EQ(records[0]->pair, records[1]->pair);

    test::SocketTransport transports[2] = {test::SocketTransport(at(0)), test::SocketTransport(at(1))};
    ActedFilter filters[2] = {ActedFilter(0), ActedFilter(0)};
    std::optional<RelayClient> clients[2];
    for (int s = 0; s < 2; ++s)
        clients[s].emplace(transports[s], PairChannel(*records[s], ids[s]), filters[s], [] { return 0.5; },
                           [](std::size_t n) { return Crypto::randomBytes(n); });
    Events events[2];
    const auto until = [&](const std::function<bool()>& done) {
        return waitFor([&] {
            for (int s = 0; s < 2; ++s) transports[s].deliver(*clients[s], events[s]);
            return done();
        });
    };
    const std::int64_t start = QDateTime::currentMSecsSinceEpoch();
    clients[0]->start(start);
    clients[1]->start(start);
    ASSERT_TRUE(until([&] { return clients[0]->isSecure() && clients[1]->isSecure(); }));

    EXPECT_TRUE(clients[0]->send("status", {{"s", JSONText::Value{std::string("here")}}},
                                 QDateTime::currentMSecsSinceEpoch()));
    ASSERT_TRUE(until([&] { return findEvent<PairChannel::Message>(events[1]) != nullptr; }));
    EXPECT_EQ(findEvent<PairChannel::Message>(events[1])->message.string("s"), "here");

    // The partner goes away; a letter waits for it and arrives when it comes back.
    clients[1]->stop();
    ASSERT_TRUE(until([&] { return findEvent<PairChannel::PartnerHere>(events[0]) != nullptr; }));
    const auto sealed = clients[0]->seal("letter", {{"note", JSONText::Value{std::string("back soon?")}},
                                                    {"sent", JSONText::Value{std::int64_t{1700000000}}}});
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(clients[0]->post(sealed->first));
    ASSERT_TRUE(until([&] { return findEvent<PairChannel::Posted>(events[0]) != nullptr; }));
    events[1].clear();
    clients[1]->start(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(until([&] { return findEvent<PairChannel::Kept>(events[1]) != nullptr; }));
    EXPECT_EQ(findEvent<PairChannel::Kept>(events[1])->id, sealed->second);
    // Back, the partner is secure again with a new handshake, and messages flow both ways.
    ASSERT_TRUE(until([&] { return clients[0]->isSecure() && clients[1]->isSecure(); }));
    events[0].clear();
    EXPECT_TRUE(clients[1]->send("status", {{"s", JSONText::Value{std::string("here")}}},
                                 QDateTime::currentMSecsSinceEpoch()));
    ASSERT_TRUE(until([&] { return findEvent<PairChannel::Message>(events[0]) != nullptr; }));
    EXPECT_EQ(findEvent<PairChannel::Message>(events[0])->message.string("s"), "here");
}

TEST(RelayNetwork, RefusesWhatIsNoRequestOfItsOwn) {
    QTemporaryDir dir;
    RelayProcess relay;
    ASSERT_TRUE(relay.start(dir.filePath("relay.sqlite")));

    const auto tooLarge = relay.post("/v1/redeem", std::string(4000, ' '));
    EXPECT_EQ(tooLarge.status, 413);
    const auto notJson = relay.post("/v1/invite", "{\"v\":1,");
    EXPECT_EQ(notJson.status, 400);
    EXPECT_EQ(notJson.body, R"({"error":"bad_request"})");
    EXPECT_EQ(relay.post("/v1/weather", R"({"v":1})").status, 404);
    const auto newer = relay.post("/v1/redeem", R"({"v":2,"code":"7K3M9QXR"})");
    EXPECT_EQ(newer.status, 426);
    EXPECT_EQ(newer.body, R"({"error":"version_unsupported","min":1,"max":1})");

    // A socket at a path the relay does not serve is refused before the upgrade.
    Socket nowhere;
    nowhere.open(relay, "/v1/nothing");
    const auto refused = nowhere.next();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(std::holds_alternative<Socket::Closed>(*refused));

    // An unknown pair: challenged, then refused with its close code.
    const Identity id = Identity::generate();
    const Bytes pair(16, 0x42);
    Socket stranger;
    stranger.open(relay, RelayCatalog::pairPath(pair));
    const auto challenge = stranger.nextText();
    ASSERT_TRUE(challenge);
    const auto nonce = RelayMessage::decode(*challenge, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair)->bytes("nonce");
    stranger.send(RelayMessage::make("auth", {{"v", std::int64_t{1}}, {"sk", id.sk()},
                                              {"sig", *id.sign(Wire::authLayout(pair, *nonce))}})
                      ->text());
    EXPECT_EQ(stranger.nextText(), R"({"t":"error","code":"pair_unknown"})");
    const auto closed = stranger.next();
    ASSERT_TRUE(closed && std::holds_alternative<Socket::Closed>(*closed));
    EXPECT_EQ(std::get<Socket::Closed>(*closed).code, 4004);
}

// Three addresses each keep as many connections open as one address may, none of which ever sends
// its TLS hello, and open each again as soon as it is cut: fresh clients from a fourth address
// still make their handshake at once, one after another while the stall outlasts several handshake
// deadlines, and the relay says which addresses it held back.
TEST(RelayNetwork, AHandshakeStallFromThreeAddressesKeepsNoOtherClientOut) {
    QTemporaryDir dir;
    RelayProcess relay;
    ASSERT_TRUE(relay.start(dir.filePath("relay.sqlite")));
    const QString stallers[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    const int each = static_cast<int>(relay::Limits{}.addressPendingConnections);
    // The reopening outlives no socket: declared before them, the context ends its timers after them.
    QObject context;
    std::vector<std::unique_ptr<QTcpSocket>> stalls(std::size(stallers) * static_cast<std::size_t>(each));
    std::function<void(std::size_t)> open = [&](std::size_t i) {
        if (stalls[i]) {
            stalls[i]->disconnect();
            stalls[i].release()->deleteLater();
        }
        stalls[i] = std::make_unique<QTcpSocket>();
        QTcpSocket* socket = stalls[i].get();
        QObject::connect(socket, &QAbstractSocket::stateChanged, socket, [&, i](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::UnconnectedState)
                QTimer::singleShot(100, &context, [&, i] { open(i); });
        });
        socket->bind(QHostAddress(stallers[i / static_cast<std::size_t>(each)]), 0);
        socket->connectToHost(QHostAddress::LocalHost, relay.port);
    };
    for (std::size_t i = 0; i < stalls.size(); ++i) open(i);
    waitFor([] { return false; }, 1000);

    // Fresh clients, one at a time, for longer than two handshake deadlines.
    std::vector<qint64> took;
    QElapsedTimer trial;
    trial.start();
    while (trial.elapsed() < 9000) {
        QSslSocket fresh;
        fresh.setSslConfiguration(test::Certificate::get().trusting());
        ASSERT_TRUE(fresh.bind(QHostAddress("127.0.0.5"), 0));
        QElapsedTimer timer;
        timer.start();
        fresh.connectToHostEncrypted(QStringLiteral("127.0.0.1"), relay.port);
        const bool made = waitFor([&] { return fresh.isEncrypted(); }, 3000);
        took.push_back(made ? timer.elapsed() : -1);
        ASSERT_TRUE(made) << "fresh client " << took.size() << " made no handshake within 3 s, "
                          << trial.elapsed() / 1000.0 << " s into the stall";
        fresh.abort();
        waitFor([] { return false; }, 300);
    }
    std::string times;
    for (const qint64 ms : took) times += " " + std::to_string(ms);
    EXPECT_GE(took.size(), 10u) << "handshakes took (ms):" << times;
    const QByteArray logged = relay.process.readAllStandardError();
    for (const QString& staller : stallers)
        EXPECT_TRUE(logged.contains("held back connections from " + staller.toUtf8())) << logged.toStdString();
    EXPECT_FALSE(logged.contains("held back connections from 127.0.0.5")) << logged.toStdString();
    for (auto& socket : stalls) socket->disconnect();
}

// Authenticates a member of the pair on a new socket; false unless the relay said "ready".
bool admit(Socket& socket, RelayProcess& relay, const Bytes& pair, const Identity& id) {
    socket.open(relay, RelayCatalog::pairPath(pair));
    const auto challenge = socket.nextText();
    if (!challenge) return false;
    const auto message = RelayMessage::decode(*challenge, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
    if (!message || message->t() != "challenge") return false;
    socket.send(RelayMessage::make("auth", {{"v", std::int64_t{1}}, {"sk", id.sk()},
                                            {"sig", *id.sign(Wire::authLayout(pair, *message->bytes("nonce")))}})
                    ->text());
    const auto ready = socket.nextText();
    return ready && ready->find("\"ready\"") != std::string::npos;
}

// With two processes, the one killed is the one the poster was on; the other takes over.
TEST_P(Relays, EveryAcknowledgedItemSurvivesAKillOnce) {
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk()));
    }
    ASSERT_TRUE(startAll());
    RelayProcess& relay = at(0);
    Socket poster;
    ASSERT_TRUE(admit(poster, relay, pair, ids[0]));

    // Items go out without waiting for their answers; the relay is killed while they still come.
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        Bytes item = Crypto::randomBytes(200);
        texts.push_back(RelayMessage::make("post", {{"item", item}})->text());
    }
    std::set<std::string> acknowledged;
    for (const auto& text : texts) poster.send(text);
    ASSERT_TRUE(waitFor([&] {
        while (!poster.arrivals.empty()) {
            const auto a = poster.arrivals.front();
            poster.arrivals.pop_front();
            if (const auto* t = std::get_if<Socket::Text>(&a)) {
                const auto m = RelayMessage::decode(t->text, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
                if (m && m->t() == "posted") acknowledged.insert(WireBytes::hex(*m->bytes("id")));
            }
        }
        return acknowledged.size() >= 10;
    }));
    relay.process.kill();
    relay.process.waitForFinished(5000);
    ASSERT_FALSE(acknowledged.empty());

    if (GetParam() != Setup::postgresTwo) {
        ASSERT_TRUE(start());
    }
    RelayProcess& again = *processes.back();
    // The poster sends everything once more, as its outbox would; the relay keeps each item once.
    // As a client would, it tries again until the process left has seen the other one go (the
    // database ends the killed process's session a moment after the kill).
    std::unique_ptr<Socket> back;
    waitFor(
        [&] {
            back = std::make_unique<Socket>();
            return admit(*back, again, pair, ids[0]);
        },
        15000);
    ASSERT_TRUE(back && back->socket.isValid());
    Socket& resender = *back;
    for (const auto& text : texts) resender.send(text);
    int posted = 0;
    ASSERT_TRUE(waitFor([&] {
        while (auto t = resender.arrivals.empty() ? std::nullopt : std::optional(resender.arrivals.front())) {
            resender.arrivals.pop_front();
            if (const auto* text = std::get_if<Socket::Text>(&*t); text && text->text.find("posted") != std::string::npos)
                ++posted;
        }
        return posted == static_cast<int>(texts.size());
    })) << posted << " " << again.process.readAllStandardError().toStdString();

    // The partner comes as a client would too: trying again while the process left still waits on
    // what the killed one held.
    std::unique_ptr<Socket> joined;
    ASSERT_TRUE(waitFor(
        [&] {
            joined = std::make_unique<Socket>();
            return admit(*joined, again, pair, ids[1]);
        },
        15000));
    Socket& partner = *joined;
    std::multiset<std::string> delivered;
    ASSERT_TRUE(waitFor([&] {
        while (!partner.arrivals.empty()) {
            const auto a = partner.arrivals.front();
            partner.arrivals.pop_front();
            if (const auto* t = std::get_if<Socket::Text>(&a)) {
                const auto m = RelayMessage::decode(t->text, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
                if (m && m->t() == "item") delivered.insert(WireBytes::hex(*m->bytes("id")));
            }
        }
        return delivered.size() >= texts.size();
    }));
    for (const auto& id : acknowledged) EXPECT_EQ(delivered.count(id), 1u) << id;
    EXPECT_EQ(std::set<std::string>(delivered.begin(), delivered.end()).size(), delivered.size());
    EXPECT_EQ(delivered.size(), texts.size());
}

// Takes the arrivals: the relay's texts as their type (errors as "error:<code>", presence as
// "peer:true"), the frames into `frames`.
std::vector<std::string> taken(Socket& socket, std::vector<Bytes>* frames = nullptr) {
    std::vector<std::string> kinds;
    while (!socket.arrivals.empty()) {
        const auto a = std::move(socket.arrivals.front());
        socket.arrivals.pop_front();
        if (const auto* f = std::get_if<Socket::Frame>(&a)) {
            if (frames) frames->push_back(f->frame);
        } else if (const auto* t = std::get_if<Socket::Text>(&a)) {
            const auto m = RelayMessage::decode(t->text, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
            std::string kind = m ? m->t() : "unreadable";
            if (m && kind == "error") kind += ":" + *m->string("code");
            if (m && kind == "peer") kind += *m->boolean("here") ? ":true" : ":false";
            kinds.push_back(kind);
        } else if (const auto* c = std::get_if<Socket::Closed>(&a)) {
            kinds.push_back("closed:" + std::to_string(c->code));
        }
    }
    return kinds;
}

bool contains(const std::vector<std::string>& kinds, const std::string& kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Across processes the home of the pair decides: a socket that has not authenticated hears
// nothing, and the admitted partner gets every frame once, in the order sent.
TEST_P(Relays, FramesReachOnlyTheAdmittedPartnerInOrderAndOnce) {
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk()));
    }
    ASSERT_TRUE(startAll());
    Socket member;
    ASSERT_TRUE(admit(member, at(0), pair, ids[0]));
    Socket stranger;
    stranger.open(at(1), RelayCatalog::pairPath(pair));
    const auto challenge = stranger.nextText();
    ASSERT_TRUE(challenge);
    EXPECT_NE(challenge->find("challenge"), std::string::npos);
    member.send(Bytes{1, 2, 3});
    ASSERT_TRUE(waitFor([&] { return !member.arrivals.empty(); }));
    EXPECT_EQ(taken(member), std::vector<std::string>{"error:peer_offline"});

    Socket partner;
    ASSERT_TRUE(admit(partner, at(1), pair, ids[1]));
    std::vector<std::string> told;
    ASSERT_TRUE(waitFor([&] {
        const auto more = taken(member);
        told.insert(told.end(), more.begin(), more.end());
        return contains(told, "peer:true");
    }));
    constexpr int count = 150;
    for (int i = 0; i < count; ++i) {
        member.send(Bytes{static_cast<std::uint8_t>(i), 0x5a});
        if (i % 10 == 0) partner.send(Bytes{static_cast<std::uint8_t>(i), 0xa5});
    }
    std::vector<Bytes> frames, back;
    ASSERT_TRUE(waitFor([&] {
        taken(partner, &frames);
        taken(member, &back);
        return frames.size() >= count && back.size() >= count / 10;
    }));
    // Nothing more comes later.
    waitFor([] { return false; }, 300);
    taken(partner, &frames);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(frames[static_cast<std::size_t>(i)], (Bytes{static_cast<std::uint8_t>(i), 0x5a}));
    EXPECT_EQ(back.size(), static_cast<std::size_t>(count / 10));
    const auto strangerHeard = taken(stranger);
    EXPECT_TRUE(strangerHeard.empty()) << strangerHeard.front();

    partner.socket.close();
    told.clear();
    ASSERT_TRUE(waitFor([&] {
        const auto more = taken(member);
        told.insert(told.end(), more.begin(), more.end());
        return contains(told, "peer:false");
    }));
}

} // namespace
} // namespace pelorix

// ---- faults of the shared store and of a process ----

namespace pelorix {
namespace {

struct SharedRelays : Relays {
    // The server runs again for the tests after, whatever happened in this one.
    void TearDown() override {
        std::string error;
        if (database) database->server->resume(error);
    }
};

INSTANTIATE_TEST_SUITE_P(Shared, SharedRelays, ::testing::Values(Setup::postgres, Setup::postgresTwo), setupName);

// While the database is down the relay answers "unavailable" and closes the links with "try
// again later", never "pair unknown"; it comes back by itself, and the pair goes on.
TEST_P(SharedRelays, ARestartOfTheDatabaseIsUnavailableMeanwhileThenHeals) {
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    {
        auto store = openStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk()));
    }
    ASSERT_TRUE(startAll());
    Socket member;
    ASSERT_TRUE(admit(member, at(0), pair, ids[0]));
    std::string error;
    ASSERT_TRUE(database->server->halt(error)) << error;
    std::vector<std::string> told;
    ASSERT_TRUE(waitFor([&] {
        const auto more = taken(member);
        told.insert(told.end(), more.begin(), more.end());
        // Sent as 1013 (try again later), which Qt's client reads as a protocol error.
        return std::any_of(told.begin(), told.end(), [](const std::string& kind) { return kind.starts_with("closed:"); });
    })) << at(0).process.readAllStandardError().toStdString();

    // Without the database nothing can be told of the pair: the socket is refused at once.
    Socket again;
    again.open(at(1), RelayCatalog::pairPath(pair));
    EXPECT_EQ(again.nextText(), R"({"t":"error","code":"unavailable","retry":5})");
    const auto t = nowSeconds();
    const auto refused = at(0).post(
        "/v1/invite", *RelayMessage::request("invite", {{"v", std::int64_t{1}}, {"sk", ids[0].sk()}, {"t", t},
                                                        {"sig", *ids[0].sign(Wire::inviteLayout(ids[0].sk(), t))}}));
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.body, R"({"error":"unavailable","retry":5})");

    ASSERT_TRUE(database->server->resume(error)) << error;
    // Each tries twice a second, as a client's backoff would (more would meet the connection
    // limit), until the relay it reaches has found the database again.
    const auto admitted = [&](int s) {
        std::unique_ptr<Socket> socket;
        waitFor(
            [&] {
                socket = std::make_unique<Socket>();
                if (admit(*socket, at(s), pair, ids[s])) return true;
                waitFor([] { return false; }, 500);
                return false;
            },
            15000);
        return socket && socket->socket.isValid() ? std::move(socket) : nullptr;
    };
    const auto back = admitted(0);
    ASSERT_TRUE(back) << database->server->logTail() << at(0).process.readAllStandardError().toStdString();
    const auto partnerSocket = admitted(1);
    ASSERT_TRUE(partnerSocket) << at(1).process.readAllStandardError().toStdString();
    Socket& partner = *partnerSocket;
    const Bytes item = Crypto::randomBytes(120);
    back->send(RelayMessage::make("post", {{"item", item}})->text());
    std::vector<std::string> posted, delivered;
    ASSERT_TRUE(waitFor([&] {
        const auto a = taken(*back);
        const auto b = taken(partner);
        posted.insert(posted.end(), a.begin(), a.end());
        delivered.insert(delivered.end(), b.begin(), b.end());
        return contains(posted, "posted") && contains(delivered, "item");
    }));
}

// Stores each pair, for the identities two by two in turn, in the shared database.
::testing::AssertionResult storePairs(const std::string& conninfo, std::span<const Bytes> pairs,
                                      std::span<const Identity> ids) {
    std::string error;
    auto store = relay::PostgresStore::open(conninfo, error);
    if (!store) return ::testing::AssertionFailure() << error;
    for (std::size_t p = 0; p < pairs.size(); ++p)
        if (!store->addPair(WireBytes::hex(pairs[p]), ids[2 * p].sk(), ids[2 * p + 1].sk()))
            return ::testing::AssertionFailure() << "pair " << p << " was not stored";
    return ::testing::AssertionSuccess();
}

// Two relay processes sharing the database.
bool startBoth(RelayProcess (&relays)[2], const std::string& conninfo) {
    for (auto& relay : relays)
        if (!relay.startWith({"--postgres", QString::fromStdString(conninfo)})) return false;
    return true;
}

// Two pairs stored in a database that two relay processes share: pair p's members are ids[2p] and
// ids[2p + 1].
struct TwoPairsOnTwoProcesses {
    std::optional<test::PostgresDatabase> database = test::PostgresDatabase::make();
    const Identity ids[4] = {Identity::generate(), Identity::generate(), Identity::generate(), Identity::generate()};
    const Bytes pairs[2] = {Crypto::randomBytes(16), Crypto::randomBytes(16)};
    RelayProcess relays[2];

    ::testing::AssertionResult start() {
        if (!database) return ::testing::AssertionFailure() << "no database";
        if (auto stored = storePairs(database->conninfo, pairs, ids); !stored) return stored;
        if (!startBoth(relays, database->conninfo)) return ::testing::AssertionFailure() << "a relay did not start";
        return ::testing::AssertionSuccess();
    }
};

// One of two processes is killed: the member that was on it comes back on the other, the pair
// makes a new handshake, and partner messages flow again.
TEST(RelayTwoProcesses, APairResumesWithANewHandshakeAfterItsProcessIsKilled) {
    auto database = test::PostgresDatabase::make();
    ASSERT_TRUE(database);
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    ASSERT_TRUE(storePairs(database->conninfo, {&pair, 1}, ids));
    RelayProcess relays[2];
    ASSERT_TRUE(startBoth(relays, database->conninfo));
    const PairRecord records[2] = {PairRecord{pair, Wire::Role::a, ids[1].sk(), ids[1].dk()},
                                   PairRecord{pair, Wire::Role::b, ids[0].sk(), ids[0].dk()}};
    // Each member's way in; after the kill, the load balancer sends the first to the process left.
    RelayProcess entries[2];
    entries[0].port = relays[0].port;
    entries[1].port = relays[1].port;
    test::SocketTransport transports[2] = {test::SocketTransport(entries[0]), test::SocketTransport(entries[1])};
    ActedFilter filters[2] = {ActedFilter(0), ActedFilter(0)};
    std::optional<RelayClient> clients[2];
    for (int s = 0; s < 2; ++s)
        clients[s].emplace(transports[s], PairChannel(records[s], ids[s]), filters[s], [] { return 0.0; },
                           [](std::size_t n) { return Crypto::randomBytes(n); });
    Events events[2];
    const auto until = [&](const std::function<bool()>& done, int timeoutMs = 5000) {
        return waitFor(
            [&] {
                const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
                for (int s = 0; s < 2; ++s) {
                    transports[s].deliver(*clients[s], events[s]);
                    clients[s]->tick(now);
                }
                return done();
            },
            timeoutMs);
    };
    const std::int64_t start = QDateTime::currentMSecsSinceEpoch();
    for (auto& client : clients) client->start(start);
    ASSERT_TRUE(until([&] { return clients[0]->isSecure() && clients[1]->isSecure(); }));

    relays[0].kill();
    entries[0].port = relays[1].port;
    // The first member's socket is gone with its process; the second's went through it (the pair
    // lived there) and is closed by the process left, so both come back and meet there.
    ASSERT_TRUE(until([&] { return !clients[0]->isSecure(); }));
    events[0].clear();
    events[1].clear();
    ASSERT_TRUE(until([&] { return clients[0]->isSecure() && clients[1]->isSecure(); }, 15000));
    EXPECT_TRUE(findEvent<PairChannel::Secure>(events[0]));
    EXPECT_TRUE(clients[0]->send("status", {{"s", JSONText::Value{std::string("here")}}},
                                 QDateTime::currentMSecsSinceEpoch()));
    ASSERT_TRUE(until([&] { return findEvent<PairChannel::Message>(events[1]) != nullptr; }));
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

// With two processes, each pair's second member talks to the second process.
TEST_P(Relays, TheLoadToolPairsExchangesAndLosesNothing) {
    ASSERT_TRUE(startAll({"--dev-lenient-limits"}));
    RelayProcess& relay = at(0);
    QProcess load;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LSAN_OPTIONS", "suppressions=" PELORIX_TEST_DIR "/openssl-thread-leaks.supp");
    load.setProcessEnvironment(environment);
    load.start(PELORIX_RELAY_LOAD, {"--port", QString::number(relay.port), "--ca", test::Certificate::get().cert,
                                    "--pairs", "3", "--seconds", "1", "--rate", "10", "--post-every", "0.3",
                                    "--threads", "2", "--pid", QString::number(relay.process.processId()),
                                    "--port-b", QString::number(at(1).port)});
    ASSERT_TRUE(load.waitForFinished(20000));
    const QString out = QString::fromUtf8(load.readAllStandardOutput());
    EXPECT_EQ(load.exitCode(), 0) << out.toStdString() << load.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("pairs held: 3 of 3")) << out.toStdString();
    EXPECT_TRUE(out.contains("nothing lost")) << out.toStdString();
    EXPECT_TRUE(out.contains("relay process: rss")) << out.toStdString();
}

} // namespace
} // namespace pelorix

// ---- the server in this process, on a store the test chooses ----

#include "relaycore/HeldStore.h"
#include "relaycore/AccountRoutes.h"
#include "RelayServer.h"

#include "packs/Account.h"

#include <sodium.h>

#include <QSslKey>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace pelorix {
namespace {

// The relay's server on 127.0.0.1 in this process, driving a core on `store`.
struct LocalRelay {
    relay::RelayCore core;
    relay::RelayServer server;

    static QSslKey key() {
        QFile file(test::Certificate::get().key);
        file.open(QIODevice::ReadOnly);
        return QSslKey(file.readAll(), QSsl::Ec, QSsl::Pem);
    }
    LocalRelay(relay::RelayStore& store, relay::Settings settings, relay::RelayStore* writes = nullptr)
        : core((test::coreApp(), store), std::move(settings), [](std::size_t n) { return Crypto::randomBytes(n); }),
          server(core, test::Certificate::get().certificate, key(), writes) {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    }
    quint16 port() const { return server.port(); }
};

bool admitOn(Socket& socket, quint16 port, const Bytes& pair, const Identity& id) {
    socket.open(port, RelayCatalog::pairPath(pair));
    const auto challenge = socket.nextText(15000);
    if (!challenge) return false;
    const auto message = RelayMessage::decode(*challenge, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
    if (!message || message->t() != "challenge") return false;
    socket.send(RelayMessage::make("auth", {{"v", std::int64_t{1}}, {"sk", id.sk()},
                                            {"sig", *id.sign(Wire::authLayout(pair, *message->bytes("nonce")))}})
                    ->text());
    const auto ready = socket.nextText(15000);
    return ready && ready->find("\"ready\"") != std::string::npos;
}

// Whether a text of that type (and, for "peer", that presence) is among the arrivals, which are taken.
bool heard(Socket& socket, const std::string& type, std::optional<bool> here = std::nullopt) {
    bool found = false;
    while (!socket.arrivals.empty()) {
        const auto a = std::move(socket.arrivals.front());
        socket.arrivals.pop_front();
        const auto* t = std::get_if<Socket::Text>(&a);
        if (!t) continue;
        const auto m = RelayMessage::decode(t->text, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
        if (m && m->t() == type && (!here || m->boolean("here") == *here)) found = true;
    }
    return found;
}

// A member admitted on a thread of its own whose event loop then stops: from then on it reads
// nothing, as a computer that hangs with its connection open would.
class StuckMember {
  public:
    StuckMember(quint16 port, const Bytes& pair, const Identity& id) {
        thread_.reset(QThread::create([this, port, pair, &id] {
            Socket socket;
            admitted_ = admitOn(socket, port, pair, id);
            done_ = true;
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return released_; });
        }));
        thread_->start();
    }
    ~StuckMember() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
        thread_->wait();
    }
    // Waits until the member said who it is; answers whether the relay admitted it.
    bool admitted() {
        test::waitFor([this] { return done_.load(); }, 20000);
        return admitted_;
    }

  private:
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> done_ = false;
    std::atomic<bool> admitted_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
};

TEST(RelayServer, AMemberThatNeverReadsIsClosedOnceItsQueueIsFull) {
    relay::MemoryStore store;
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk());
    relay::Settings settings;
    settings.limits.memberMessagesPerSecond = 1'000'000; // the queue, not the rate, is what stops it here
    LocalRelay relay(store, settings);
    Socket sender;
    ASSERT_TRUE(admitOn(sender, relay.port(), pair, ids[0]));
    StuckMember stuck(relay.port(), pair, ids[1]);
    ASSERT_TRUE(stuck.admitted());
    ASSERT_TRUE(test::waitFor([&] { return heard(sender, "peer", true); }, 15000));

    // Far more than the queue and the kernel's buffers hold together.
    bool gone = false;
    for (int i = 0; i < 8192 && !gone; ++i) {
        sender.send(Bytes(1024, static_cast<std::uint8_t>(i)));
        if (i % 256 == 255) test::waitFor([&] { return (gone = heard(sender, "peer", false)); }, 200);
    }
    EXPECT_TRUE(gone || test::waitFor([&] { return heard(sender, "peer", false); }, 30000));
}

TEST(RelayServer, OneAddressCannotFillThePoolOfUnansweredConnections) {
    relay::MemoryStore store;
    LocalRelay relay(store, relay::Settings{});
    // Connections that never start their handshake, all from 127.0.0.1.
    const int extra = 5;
    // Counted before the sockets, which still say they are disconnected as they are destroyed.
    int closed = 0;
    bool otherClosed = false;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < relay::Limits{}.addressPendingConnections + extra; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QObject::connect(socket.get(), &QTcpSocket::disconnected, [&closed] { ++closed; });
        socket->connectToHost(QHostAddress::LocalHost, relay.port());
        idle.push_back(std::move(socket));
    }
    ASSERT_TRUE(test::waitFor([&] { return closed >= extra; }, 30000));
    // Those within the address's share wait for their handshake (ten seconds).
    EXPECT_EQ(closed, extra);
    // Another address is still answered.
    QTcpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress("127.0.0.2"), 0));
    other.connectToHost(QHostAddress::LocalHost, relay.port());
    ASSERT_TRUE(other.waitForConnected(5000));
    QObject::connect(&other, &QTcpSocket::disconnected, [&] { otherClosed = true; });
    test::waitFor([] { return false; }, 300);
    EXPECT_FALSE(otherClosed);
}


// A crowd from many addresses (members coming back after a restart) is more than the pool of
// unanswered connections holds: those beyond it wait to be taken instead of being cut off.
TEST(RelayServer, ACrowdFromManyAddressesWaitsForThePoolInsteadOfBeingRefused) {
    relay::MemoryStore store;
    relay::Settings settings;
    settings.limits.pendingConnections = 8;
    LocalRelay relay(store, settings);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    int idleClosed = 0;
    for (int i = 0; i < 8; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QObject::connect(socket.get(), &QTcpSocket::disconnected, [&idleClosed] { ++idleClosed; });
        ASSERT_TRUE(socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + i)), 0));
        socket->connectToHost(QHostAddress::LocalHost, relay.port());
        ASSERT_TRUE(socket->waitForConnected(5000));
        idle.push_back(std::move(socket));
    }
    test::waitFor([] { return false; }, 300);
    // One more, from yet another address, with its handshake: it waits while the pool is full.
    // Declared before the socket, whose destruction still tells of its disconnection.
    bool lateClosed = false;
    QSslSocket late;
    late.setSslConfiguration(test::Certificate::get().trusting());
    ASSERT_TRUE(late.bind(QHostAddress(QStringLiteral("127.0.0.40")), 0));
    QObject::connect(&late, &QSslSocket::disconnected, [&] { lateClosed = true; });
    late.connectToHostEncrypted(QStringLiteral("127.0.0.1"), relay.port());
    test::waitFor([] { return false; }, 1000);
    EXPECT_FALSE(lateClosed);
    EXPECT_FALSE(late.isEncrypted());
    EXPECT_EQ(idleClosed, 0); // within their ten seconds, none was cut off
    // Once the pool has room again it is taken and its handshake made.
    for (auto& socket : idle) socket->abort();
    EXPECT_TRUE(test::waitFor([&] { return late.isEncrypted() || lateClosed; }, 15000));
    EXPECT_TRUE(late.isEncrypted());
    EXPECT_FALSE(lateClosed);
}

// A crowd whose handshakes together take the relay longer than a connection's deadline (members
// coming back to a busy process): were all of them begun at once, each would be cut off before its
// handshake was done, every time it came back. The clients and the relay share this thread, so
// the relay's time is short as on a starved process; the deadline is shortened to match.
TEST(RelayServer, ACrowdWhoseHandshakesOutlastTheDeadlineIsStillLetIn) {
    relay::MemoryStore store;
    relay::Settings settings;
    settings.limits = relay::Limits::lenient();
    settings.requestMs = 200;
    LocalRelay relay(store, settings);
    constexpr int crowd = 1000;
    struct Member {
        std::unique_ptr<QSslSocket> socket;
        bool in = false;
    };
    std::vector<Member> members(crowd);
    int in = 0;
    std::function<void(int)> open = [&](int i) {
        Member& m = members[static_cast<std::size_t>(i)];
        if (m.socket) m.socket.release()->deleteLater();
        m.socket = std::make_unique<QSslSocket>();
        m.socket->setSslConfiguration(test::Certificate::get().trusting());
        QSslSocket* socket = m.socket.get();
        QObject::connect(socket, &QSslSocket::encrypted, [&, i] {
            Member& member = members[static_cast<std::size_t>(i)];
            if (!member.in) ++in;
            member.in = true;
        });
        // Cut off before its handshake was done: back after a moment, as a client is.
        QObject::connect(socket, &QSslSocket::disconnected, socket, [&, i, socket] {
            if (!members[static_cast<std::size_t>(i)].in)
                QTimer::singleShot(50 + QRandomGenerator::global()->bounded(100), socket, [&, i] { open(i); });
        });
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), relay.port());
    };
    for (int i = 0; i < crowd; ++i) open(i);
    test::waitFor([&] { return in == crowd; }, 60000);
    EXPECT_EQ(in, crowd);
    for (Member& m : members) m.socket->abort();
}

TEST(RelayServer, FramesFlowWhileAPostIsBeingMadeDurable) {
    test::HeldStore store;
    const Identity ids[4] = {Identity::generate(), Identity::generate(), Identity::generate(), Identity::generate()};
    const Bytes posting = Crypto::randomBytes(16), talking = Crypto::randomBytes(16);
    store.addPair(WireBytes::hex(posting), ids[0].sk(), ids[1].sk());
    store.addPair(WireBytes::hex(talking), ids[2].sk(), ids[3].sk());
    LocalRelay relay(store, relay::Settings{}, &store);
    Socket sockets[4];
    ASSERT_TRUE(admitOn(sockets[0], relay.port(), posting, ids[0]));
    for (int s = 2; s < 4; ++s) ASSERT_TRUE(admitOn(sockets[s], relay.port(), talking, ids[s]));
    sockets[2].arrivals.clear();

    store.hold();
    sockets[0].send(RelayMessage::make("post", {{"item", Crypto::randomBytes(200)}})->text());
    ASSERT_TRUE(test::waitFor([&] { return store.waiting.load() > 0; }, 15000));
    // Another pair's frame goes through while the post waits for its commit, which is not answered yet.
    sockets[3].send(Bytes(64, 7));
    const bool forwarded = test::waitFor([&] {
        return std::any_of(sockets[2].arrivals.begin(), sockets[2].arrivals.end(),
                           [](const Socket::Arrival& a) { return std::holds_alternative<Socket::Frame>(a); });
    }, 15000);
    EXPECT_TRUE(forwarded);
    EXPECT_FALSE(heard(sockets[0], "posted"));
    store.release();
    EXPECT_TRUE(test::waitFor([&] { return heard(sockets[0], "posted"); }, 15000));
}

// A hash whose check takes long enough that a request made meanwhile is plainly answered first.
std::string slowHash(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str(out, password.data(), password.size(), 16, crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
    return out;
}

// One HTTP request on a TLS connection of its own, answered while the test runs the loop.
struct RawRequest {
    QSslSocket socket;
    QByteArray received;
    bool closed = false;

    RawRequest(quint16 port, const QByteArray& request) {
        socket.setSslConfiguration(test::Certificate::get().trusting());
        QObject::connect(&socket, &QSslSocket::encrypted, [this, request] { socket.write(request); });
        QObject::connect(&socket, &QSslSocket::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QSslSocket::disconnected, [this] {
            received += socket.readAll();
            closed = true;
        });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }
    static QByteArray login(const std::string& name, const std::string& password) {
        const QByteArray body = QByteArray::fromStdString(LoginRequest::make(name, password)->body());
        return "POST " + QByteArray::fromStdString(LoginRequest::path()) +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    int status() const { return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0; }
    std::string body() const {
        const qsizetype blank = received.indexOf("\r\n\r\n");
        return blank < 0 ? std::string() : received.mid(blank + 4).toStdString();
    }
};

struct SlowSignIn : ::testing::Test {
    const std::string password = "a password slow to check";
    test::HeldStore store;
    relay::AccountRoutes accounts{{{"slow", slowHash(password), "tester", {}}},
                                  nullptr,
                                  [](std::size_t n) { return Crypto::randomBytes(n); }};
    relay::Settings settings = [this] {
        relay::Settings made;
        made.accounts = &accounts;
        return made;
    }();
    LocalRelay relay{store, settings};
};

TEST_F(SlowSignIn, OtherRequestsAreAnsweredWhileALoginsPasswordIsChecked) {
    RawRequest login(relay.port(), RawRequest::login("slow", password));
    ASSERT_TRUE(waitFor([&] { return accounts.checking() == 1; }, 15000));
    RawRequest other(relay.port(), "GET /v1/packs/autumn/a.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(waitFor([&] { return other.closed; }, 15000));
    EXPECT_EQ(other.status(), 401);
    // The login is still waiting for its check, which held up nothing.
    EXPECT_EQ(accounts.checking(), 1u);
    EXPECT_TRUE(login.received.isEmpty());
    ASSERT_TRUE(waitFor([&] { return login.closed; }, 30000));
    const auto outcome = LoginOutcome::read(login.status(), login.body());
    EXPECT_TRUE(std::holds_alternative<LoginOutcome::SignedIn>(outcome)) << login.status() << " " << login.body();
    EXPECT_EQ(accounts.sessions(), 1u);
}

TEST_F(SlowSignIn, ALoginWhoseAskerLeavesDuringItsCheckIsAnsweredNothingAndMakesNoSession) {
    {
        RawRequest gone(relay.port(), RawRequest::login("slow", password));
        ASSERT_TRUE(waitFor([&] { return accounts.checking() == 1; }, 15000));
        gone.socket.abort();
    }
    ASSERT_TRUE(waitFor([&] { return accounts.checking() == 0; }, 30000));
    EXPECT_EQ(accounts.sessions(), 0u);
    // The relay goes on answering, and the same login made again signs in.
    RawRequest again(relay.port(), RawRequest::login("slow", password));
    ASSERT_TRUE(waitFor([&] { return again.closed; }, 30000));
    EXPECT_EQ(again.status(), 200) << again.body();
    EXPECT_EQ(accounts.sessions(), 1u);
}

TEST_F(SlowSignIn, TheServerEndsWithALoginStillBeingChecked) {
    auto local = std::make_unique<LocalRelay>(store, settings);
    RawRequest login(local->port(), RawRequest::login("slow", password));
    ASSERT_TRUE(waitFor([&] { return accounts.checking() == 1; }, 15000));
    local.reset();
    ASSERT_TRUE(waitFor([&] { return login.closed; }, 15000));
    EXPECT_EQ(login.status(), 0);
}

// The codes of the errors among a socket's arrivals, which are taken; whether it was closed.
std::vector<std::string> errorCodes(Socket& socket, bool* closed = nullptr) {
    std::vector<std::string> codes;
    while (!socket.arrivals.empty()) {
        const auto a = std::move(socket.arrivals.front());
        socket.arrivals.pop_front();
        if (closed && std::holds_alternative<Socket::Closed>(a)) *closed = true;
        const auto* t = std::get_if<Socket::Text>(&a);
        if (!t) continue;
        const auto m = RelayMessage::decode(t->text, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
        if (m && m->t() == "error") codes.push_back(m->string("code").value_or(""));
    }
    return codes;
}

// A pair socket whose process cannot be told (its claim fails while reads still work) is turned
// away with "unavailable", never served where it arrived: its partner is served in the pair's own
// process, and the two would never meet.
TEST(RelayTwoProcesses, APairSocketWhoseProcessCannotBeToldIsTurnedAway) {
    auto database = test::PostgresDatabase::make();
    ASSERT_TRUE(database);
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    ASSERT_TRUE(storePairs(database->conninfo, {&pair, 1}, ids));
    RelayProcess relays[2];
    ASSERT_TRUE(startBoth(relays, database->conninfo));
    // The pair lives in the first process, where its first member came.
    Socket first;
    ASSERT_TRUE(admitOn(first, relays[0].port, pair, ids[0]));
    {
        // From here every claim fails; reading the pair still works.
        relay::PgConnection db(database->conninfo);
        ASSERT_TRUE(db.exec("CREATE FUNCTION refuse_claims() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'claims are refused'; END $$"))
            << db.lastError();
        ASSERT_TRUE(db.exec("CREATE TRIGGER refuse_claims BEFORE UPDATE ON relay_pairs FOR EACH ROW "
                            "EXECUTE FUNCTION refuse_claims()"))
            << db.lastError();
    }
    Socket second;
    second.open(relays[1].port, RelayCatalog::pairPath(pair));
    EXPECT_EQ(second.nextText(15000), R"({"t":"error","code":"unavailable","retry":5})");
}

// A text or frame far over its limit, on a socket whose pair lives in the other process, before and
// after authentication: refused as one process refuses it, and every other pair across the two
// processes goes on.
TEST(RelayTwoProcesses, AnOversizedMessageIsRefusedAloneAndOtherPairsGoOn) {
    TwoPairsOnTwoProcesses two;
    ASSERT_TRUE(two.start());
    auto& [database, ids, pairs, relays] = two;
    // Each pair lives in the first process, where its first member came; the second member's socket
    // is on the second process and crosses.
    Socket members[4];
    for (int p = 0; p < 2; ++p) {
        ASSERT_TRUE(admitOn(members[2 * p], relays[0].port, pairs[p], ids[2 * p]));
        ASSERT_TRUE(admitOn(members[2 * p + 1], relays[1].port, pairs[p], ids[2 * p + 1]));
    }
    ASSERT_TRUE(waitFor([&] { return heard(members[2], "peer", true); }, 15000));
    const std::string longText = "{\"t\":\"post\",\"item\":\"" + std::string(7000, 'A') + "\"}";
    const Bytes longFrame(7000, 9);

    // Not authenticated: the text is too long; a frame is no input before authentication.
    Socket stranger;
    stranger.open(relays[1].port, RelayCatalog::pairPath(pairs[0]));
    ASSERT_TRUE(stranger.nextText(15000));
    stranger.send(longText);
    stranger.send(longFrame);
    ASSERT_TRUE(waitFor([&] { return stranger.arrivals.size() >= 2; }, 15000));
    bool strangerClosed = false;
    EXPECT_EQ(errorCodes(stranger, &strangerClosed), (std::vector<std::string>{"frame_too_large", "bad_request"}));
    EXPECT_FALSE(strangerClosed);

    // Authenticated: both are too long.
    members[1].arrivals.clear();
    members[1].send(longText);
    members[1].send(longFrame);
    ASSERT_TRUE(waitFor([&] { return members[1].arrivals.size() >= 2; }, 15000));
    bool memberClosed = false;
    EXPECT_EQ(errorCodes(members[1], &memberClosed), (std::vector<std::string>{"frame_too_large", "frame_too_large"}));
    EXPECT_FALSE(memberClosed);

    // Both pairs still talk across the processes, and nobody was told a partner left.
    for (int p = 0; p < 2; ++p) {
        members[2 * p].arrivals.clear();
        members[2 * p + 1].send(Bytes(64, static_cast<std::uint8_t>(p)));
        EXPECT_TRUE(waitFor([&] {
            return std::any_of(members[2 * p].arrivals.begin(), members[2 * p].arrivals.end(),
                               [](const Socket::Arrival& a) { return std::holds_alternative<Socket::Frame>(a); });
        }, 15000)) << p;
    }
    for (auto& member : members) {
        EXPECT_TRUE(std::none_of(member.arrivals.begin(), member.arrivals.end(), [](const Socket::Arrival& a) {
            return std::holds_alternative<Socket::Closed>(a);
        }));
        EXPECT_FALSE(heard(member, "peer", false));
    }
}

// Whether the socket was closed (its other arrivals are kept). Qt's client reads the relay's
// "try again later" (1013) as a protocol error, so the code is not told apart.
bool closed(const Socket& socket) {
    return std::any_of(socket.arrivals.begin(), socket.arrivals.end(),
                       [](const Socket::Arrival& a) { return std::holds_alternative<Socket::Closed>(a); });
}

// One of two processes stops (SIGSTOP) with its sockets and its database sessions still open: the
// other soon counts it gone, as it would a killed one. A member whose pair lives in the process
// left is told its partner left; a member whose pair lived in the frozen one is closed with "try
// again later" and is admitted again where it is. Woken, the frozen process drops the sockets it
// held rather than serving pairs that live elsewhere by now.
TEST(RelayTwoProcesses, AFrozenProcessIsCountedGoneAndWokenDropsItsSockets) {
    TwoPairsOnTwoProcesses two;
    ASSERT_TRUE(two.start());
    auto& [database, ids, pairs, relays] = two;
    // Each pair lives where its first member came: the first in the process that stays, the second
    // in the one frozen; each pair's other member is on the other process.
    Socket members[4];
    ASSERT_TRUE(admitOn(members[0], relays[0].port, pairs[0], ids[0]));
    ASSERT_TRUE(admitOn(members[1], relays[1].port, pairs[0], ids[1]));
    ASSERT_TRUE(admitOn(members[3], relays[1].port, pairs[1], ids[3]));
    ASSERT_TRUE(admitOn(members[2], relays[0].port, pairs[1], ids[2]));
    ASSERT_TRUE(waitFor([&] { return heard(members[0], "peer", true); }, 15000));
    ASSERT_TRUE(waitFor([&] { return heard(members[3], "peer", true); }, 15000));
    // What the first members were told while alone ("peer", here false) is not what is looked for.
    waitFor([] { return false; }, 300);
    for (Socket& member : members) member.arrivals.clear();

    const auto frozen = static_cast<pid_t>(relays[1].process.processId());
    ASSERT_EQ(::kill(frozen, SIGSTOP), 0);
    bool left = false;
    const bool told = waitFor([&] {
        left = left || heard(members[0], "peer", false);
        return left && closed(members[2]);
    }, 5000);
    EXPECT_TRUE(left) << "the partner on the process left was not told";
    EXPECT_TRUE(closed(members[2])) << "the member whose pair lived in the frozen process was not closed";
    // The process left takes the pair whose process is frozen.
    Socket again;
    const bool admitted = told && admitOn(again, relays[0].port, pairs[1], ids[2]);
    EXPECT_TRUE(admitted);

    ASSERT_EQ(::kill(frozen, SIGCONT), 0);
    EXPECT_TRUE(waitFor([&] { return closed(members[1]) && closed(members[3]); }, 5000))
        << "the woken process kept serving its old sockets";
    // Its pair's member admitted meanwhile is not disturbed by it.
    EXPECT_FALSE(closed(again));
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

// What a relay process asks the shared store besides a pair's messages, while the store holds the
// answer back (another session keeps the table locked): the pairs already on the link go on
// meanwhile, and what was asked is answered once the store answers again.
// A pair stored besides the one whose frames are watched, that a question may be about.
struct Spare {
    Bytes pair = Crypto::randomBytes(16);
    Identity ids[2] = {Identity::generate(), Identity::generate()};
};

struct WaitingQuestion {
    const char* name;
    const char* lock;
    // Asks it of the process on `port`; the check of its answer once the store answers.
    std::function<std::function<bool()>(quint16 port, const Spare& spare)> ask;
};

// One request on a TLS connection of its own, with a JSON body.
std::shared_ptr<RawRequest> post(quint16 port, const std::string& path, const std::string& body) {
    return std::make_shared<RawRequest>(port, QByteArray::fromStdString(
                                                  "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                                  "application/json\r\nContent-Length: " +
                                                  std::to_string(body.size()) + "\r\n\r\n" + body));
}

void PrintTo(const WaitingQuestion& question, std::ostream* out) { *out << question.name; }

// The account the relays under question know, with a hash quick to check.
const std::string accountName = "ada.tester";
const std::string accountPassword = "quick password one";

std::function<bool()> invite(quint16 port, const Spare& spare) {
    const std::int64_t t = nowSeconds();
    const Identity& id = spare.ids[0];
    auto request = post(port, "/v1/invite",
                        *RelayMessage::request("invite", {{"v", std::int64_t{1}}, {"sk", id.sk()}, {"t", t},
                                                          {"sig", *id.sign(Wire::inviteLayout(id.sk(), t))}}));
    return [request] {
        return waitFor([&] { return request->closed; }, 15000) && request->status() == 200 &&
               request->body().find("\"code\"") != std::string::npos;
    };
}

std::function<bool()> logIn(quint16 port, const Spare&) {
    auto request = std::make_shared<RawRequest>(port, RawRequest::login(accountName, accountPassword));
    return [request] {
        if (!waitFor([&] { return request->closed; }, 15000)) return false;
        const auto outcome = LoginOutcome::read(request->status(), request->body());
        return std::holds_alternative<LoginOutcome::SignedIn>(outcome);
    };
}

// Two processes that also sign in the one account and answer the weather of a forecast file.
bool startAnswering(RelayProcess (&relays)[2], const std::string& conninfo, const QTemporaryDir& dir) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, accountPassword.data(), accountPassword.size(), crypto_pwhash_OPSLIMIT_MIN,
                          crypto_pwhash_MEMLIMIT_MIN) != 0)
        return false;
    const QString accounts = dir.filePath(QStringLiteral("accounts.json"));
    const QString forecast = dir.filePath(QStringLiteral("forecast.json"));
    std::ofstream(accounts.toStdString()) << R"({"accounts":[{"username":")" << accountName
                                          << R"(","passwordHash":")" << hash << R"(","role":"tester"}]})";
    const std::int64_t hour = nowSeconds() / 3600 * 3600;
    std::ofstream(forecast.toStdString()) << R"({"utc_offset_seconds":0,"hourly":{"time":[)" << hour - 3600 << ","
                                          << hour << "," << hour + 3600 << "," << hour + 7200
                                          << R"(],"weather_code":[0,0,0,0],"temperature_2m":[10,10,10,10]}})";
    for (auto& relay : relays)
        if (!relay.startWith({"--postgres", QString::fromStdString(conninfo), "--accounts", accounts, "--weather-file",
                              forecast, "--weather-place", "Here"}))
            return false;
    return true;
}

class QuestionsOffTheLoop : public ::testing::TestWithParam<WaitingQuestion> {};

const WaitingQuestion waitingQuestions[] = {
    {"WhichProcessesAreAlive", "LOCK TABLE pg_stat_activity IN ACCESS EXCLUSIVE MODE",
     [](quint16, const Spare&) { return std::function<bool()>([] { return true; }); }},
    {"WhereARoomLives", "LOCK TABLE relay_routes IN ACCESS EXCLUSIVE MODE",
     [](quint16 port, const Spare&) {
         auto room = std::make_shared<Socket>();
         room->open(port, RelayCatalog::roomPath(Crypto::randomBytes(32)));
         // No process made that room.
         return std::function<bool()>([room] {
             const auto text = room->nextText(15000);
             return text && text->find("\"closed\"") != std::string::npos;
         });
     }},
    {"WhereARedemptionGoes", "LOCK TABLE relay_routes IN ACCESS EXCLUSIVE MODE",
     [](quint16 port, const Spare&) {
         auto request = post(port, "/v1/redeem", R"({"v":1,"code":"ABCD2345"})");
         return std::function<bool()>([request] {
             return waitFor([&] { return request->closed; }, 15000) &&
                    request->body().find("invite_unavailable") != std::string::npos;
         });
     }},
    // An invite: whether its signature was spent, the global count, its signature kept, and where
    // its room and code are found.
    {"WhetherAnInviteWasSpent", "LOCK TABLE relay_invites IN ACCESS EXCLUSIVE MODE", invite},
    {"CountingAnInvite", "LOCK TABLE relay_counts IN ACCESS EXCLUSIVE MODE", invite},
    {"WhereAnInvitesRoomLives", "LOCK TABLE relay_routes IN ACCESS EXCLUSIVE MODE", invite},
    // Found where it goes, then counted: nobody made that code.
    {"CountingARedemption", "LOCK TABLE relay_counts IN ACCESS EXCLUSIVE MODE",
     [](quint16 port, const Spare&) {
         auto request = post(port, "/v1/redeem", R"({"v":1,"code":"ABCD2345"})");
         return std::function<bool()>([request] {
             return waitFor([&] { return request->closed; }, 15000) &&
                    request->body().find("invite_unavailable") != std::string::npos;
         });
     }},
    // Counted before its body is read, which this one fails.
    {"CountingAUsageReport", "LOCK TABLE relay_counts IN ACCESS EXCLUSIVE MODE",
     [](quint16 port, const Spare&) {
         auto request = post(port, "/v1/usage", R"({"v":1})");
         return std::function<bool()>([request] {
             return waitFor([&] { return request->closed; }, 15000) && request->status() == 400 &&
                    request->body().find("bad_request") != std::string::npos;
         });
     }},
    {"CountingAWeatherQuestion", "LOCK TABLE relay_counts IN ACCESS EXCLUSIVE MODE",
     [](quint16 port, const Spare&) {
         auto request = post(port, "/v1/weather", R"({"v":1})");
         return std::function<bool()>([request] {
             return waitFor([&] { return request->closed; }, 15000) && request->status() == 200 &&
                    request->body().find("\"kind\":\"clear\"") != std::string::npos;
         });
     }},
    {"CountingALogin", "LOCK TABLE relay_counts IN ACCESS EXCLUSIVE MODE", logIn},
    {"KeepingASession", "LOCK TABLE relay_sessions IN ACCESS EXCLUSIVE MODE", logIn},
    // Reading the pair goes on; ending it waits.
    {"EndingAPair", "LOCK TABLE relay_pairs IN SHARE MODE",
     [](quint16 port, const Spare& spare) {
         const std::int64_t at = nowSeconds();
         auto request = post(port, "/v1/unpair",
                             *RelayMessage::request(
                                 "unpair", {{"v", std::int64_t{1}}, {"pair", spare.pair}, {"sk", spare.ids[0].sk()}, {"at", at},
                                            {"sig", *spare.ids[0].sign(Wire::unpairLayout(spare.pair, static_cast<std::uint64_t>(at)))}}));
         return std::function<bool()>([request] {
             return waitFor([&] { return request->closed; }, 15000) && request->status() == 200 && request->body() == "{}";
         });
     }},
};

TEST_P(QuestionsOffTheLoop, FramesFlowWhileTheStoreHoldsItsAnswer) {
    auto database = test::PostgresDatabase::make();
    ASSERT_TRUE(database);
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    const Spare spare;
    ASSERT_TRUE(storePairs(database->conninfo, {&pair, 1}, ids));
    ASSERT_TRUE(storePairs(database->conninfo, {&spare.pair, 1}, spare.ids));
    RelayProcess relays[2];
    QTemporaryDir dir;
    ASSERT_TRUE(startAnswering(relays, database->conninfo, dir)) << relays[0].process.readAllStandardError().toStdString();
    Socket members[2];
    for (int m = 0; m < 2; ++m) ASSERT_TRUE(admitOn(members[m], relays[0].port, pair, ids[m]));

    relay::PgConnection holder(database->conninfo);
    ASSERT_TRUE(holder.exec("BEGIN")) << holder.lastError();
    ASSERT_TRUE(holder.exec(GetParam().lock)) << holder.lastError();
    const auto answered = GetParam().ask(relays[0].port, spare);
    // Long enough for the process to have asked (the processes alive are asked once a second).
    waitFor([] { return false; }, 2500);
    members[1].arrivals.clear();
    members[0].send(Bytes{1, 2, 3});
    const bool flowed = waitFor([&] {
        return std::any_of(members[1].arrivals.begin(), members[1].arrivals.end(),
                           [](const Socket::Arrival& a) { return std::holds_alternative<Socket::Frame>(a); });
    }, 5000);
    ASSERT_TRUE(holder.exec("ROLLBACK")) << holder.lastError();
    EXPECT_TRUE(flowed);
    EXPECT_TRUE(answered());
}

std::string questionName(const ::testing::TestParamInfo<WaitingQuestion>& asked) { return asked.param.name; }

INSTANTIATE_TEST_SUITE_P(RelayTwoProcesses, QuestionsOffTheLoop, ::testing::ValuesIn(waitingQuestions), questionName);

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

// Where the store cannot tell which process a room lives in (its question outlasts the store's
// deadline), the socket is answered "unavailable", never "expired": the room may well live in the
// other process.
TEST(RelayTwoProcesses, ARoomWhoseProcessCannotBeToldIsUnavailable) {
    auto database = test::PostgresDatabase::make();
    ASSERT_TRUE(database);
    RelayProcess relays[2];
    ASSERT_TRUE(startBoth(relays, database->conninfo));
    relay::PgConnection holder(database->conninfo);
    ASSERT_TRUE(holder.exec("BEGIN")) << holder.lastError();
    ASSERT_TRUE(holder.exec("LOCK TABLE relay_routes IN ACCESS EXCLUSIVE MODE")) << holder.lastError();
    Socket room;
    room.open(relays[0].port, RelayCatalog::roomPath(Crypto::randomBytes(32)));
    const auto text = room.nextText(20000);
    ASSERT_TRUE(holder.exec("ROLLBACK")) << holder.lastError();
    EXPECT_EQ(text, R"({"t":"error","code":"unavailable","retry":5})");
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

// A web socket spoken by hand over TLS: frames made here, masked or not, and a peer that can stop
// reading with a small receive window, so that what the relay sends it waits on the relay's side.
struct HandSocket {
    QSslSocket socket;
    QByteArray received;
    qsizetype at = 0; // where the next frame of `received` begins, past the answer's head
    bool reading = true;
    bool closed = false;

    HandSocket(quint16 port, const std::string& path, std::optional<QByteArray> key = QByteArray("AAECAwQFBgcICQoLDA0ODw==")) {
        socket.setSslConfiguration(test::Certificate::get().trusting());
        QByteArray request = "GET " + QByteArray::fromStdString(path) +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                             "Sec-WebSocket-Version: 13\r\n";
        if (key) request += "Sec-WebSocket-Key: " + *key + "\r\n";
        request += "\r\n";
        QObject::connect(&socket, &QSslSocket::encrypted, [this, request] { socket.write(request); });
        QObject::connect(&socket, &QSslSocket::readyRead, [this] {
            if (reading) received += socket.readAll();
        });
        QObject::connect(&socket, &QSslSocket::disconnected, [this] {
            received += socket.readAll();
            closed = true;
        });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }
    // The socket outlives the members its handlers fill, and may still say it closed as it goes.
    ~HandSocket() { socket.disconnect(); }
    // The status of the relay's answer to the upgrade, once its head has come (0 when none came).
    int status() {
        test::waitFor([this] { return received.contains("\r\n\r\n") || closed; }, 15000);
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0 || !received.startsWith("HTTP/1.1 ")) return 0;
        at = end + 4;
        return received.mid(9, 3).toInt();
    }
    void stopReading() {
        reading = false;
        socket.setReadBufferSize(4096);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    }
    void send(int opcode, const QByteArray& payload, bool masked = true) {
        QByteArray frame;
        frame += static_cast<char>(0x80 | opcode);
        const auto size = payload.size();
        const char maskBit = masked ? static_cast<char>(0x80) : 0;
        if (size < 126) {
            frame += static_cast<char>(maskBit | static_cast<char>(size));
        } else {
            frame += static_cast<char>(maskBit | 126);
            frame += static_cast<char>((size >> 8) & 0xff);
            frame += static_cast<char>(size & 0xff);
        }
        QByteArray body = payload;
        if (masked) {
            const QByteArray key("\x12\x34\x56\x78", 4);
            frame += key;
            for (qsizetype i = 0; i < body.size(); ++i) body[i] = static_cast<char>(body[i] ^ key[i % 4]);
        }
        socket.write(frame + body);
    }
    struct Frame {
        int opcode;
        QByteArray payload;
    };
    // The relay's next frame (it never masks), waiting for it.
    std::optional<Frame> next(int timeoutMs = 15000) {
        std::optional<Frame> frame;
        test::waitFor([&] { return (frame = parse()) || closed; }, timeoutMs);
        if (!frame) frame = parse();
        return frame;
    }
    // The code of the relay's close, skipping what comes before it.
    std::optional<int> closeCode(int timeoutMs = 15000) {
        while (const auto frame = next(timeoutMs))
            if (frame->opcode == 8)
                return frame->payload.size() >= 2 ? (static_cast<std::uint8_t>(frame->payload[0]) << 8) |
                                                        static_cast<std::uint8_t>(frame->payload[1])
                                                  : 1005;
        return std::nullopt;
    }

  private:
    std::optional<Frame> parse() {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(received.constData());
        const qsizetype left = received.size() - at;
        if (left < 2) return std::nullopt;
        std::uint64_t length = bytes[at + 1] & 0x7f;
        qsizetype head = 2;
        if (length == 126) {
            if (left < 4) return std::nullopt;
            length = (std::uint64_t{bytes[at + 2]} << 8) | bytes[at + 3];
            head = 4;
        } else if (length == 127) {
            if (left < 10) return std::nullopt;
            length = 0;
            for (int i = 0; i < 8; ++i) length = (length << 8) | bytes[at + 2 + i];
            head = 10;
        }
        if (static_cast<std::uint64_t>(left - head) < length) return std::nullopt;
        Frame frame{bytes[at] & 0x0f, received.mid(at + head, static_cast<qsizetype>(length))};
        at += head + static_cast<qsizetype>(length);
        return frame;
    }
};

std::string randomPairPath() { return RelayCatalog::pairPath(Crypto::randomBytes(16)); }

// Pings, and pongs nobody asked for, count with the messages against a socket's rate, before its
// member is admitted and after: a flood of them is closed as flooding, and the partner told.
TEST_P(Relays, ControlFramesCountAgainstTheRateBeforeAndAfterLogIn) {
    ASSERT_TRUE(startAll());
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    ASSERT_TRUE(openStore()->addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk()));
    const QByteArray payload(125, 'p');

    for (const int opcode : {0x9, 0xA}) {
        SCOPED_TRACE(opcode == 0x9 ? "pings" : "pongs");
        HandSocket stranger(at(1).port, randomPairPath());
        ASSERT_EQ(stranger.status(), 101);
        const auto challenge = stranger.next();
        ASSERT_TRUE(challenge && challenge->opcode == 1);
        for (int i = 0; i < 1000; ++i) stranger.send(opcode, payload);
        EXPECT_EQ(stranger.closeCode(), 4008);
    }

    Socket members[2];
    ASSERT_TRUE(admit(members[0], at(0), pair, ids[0]));
    ASSERT_TRUE(admit(members[1], at(1), pair, ids[1]));
    ASSERT_TRUE(waitFor([&] { return heard(members[0], "peer", true); }, 15000));
    for (int i = 0; i < 1000; ++i) members[1].socket.ping(payload);
    EXPECT_TRUE(waitFor([&] { return heard(members[0], "peer", false); }, 15000));
    std::optional<int> code;
    waitFor([&] {
        while (!members[1].arrivals.empty()) {
            if (const auto* c = std::get_if<Socket::Closed>(&members[1].arrivals.front())) code = c->code;
            members[1].arrivals.pop_front();
        }
        return code.has_value();
    }, 15000);
    EXPECT_EQ(code, 4008);
}

// A client must mask every frame it sends: one that does not is closed as a protocol error, and
// what the frame carried goes nowhere.
TEST(RelayWebSocket, AnUnmaskedFrameIsClosedAsAProtocolError) {
    QTemporaryDir dir;
    RelayProcess relay;
    ASSERT_TRUE(relay.start(dir.filePath("relay.sqlite")));
    HandSocket socket(relay.port, randomPairPath());
    ASSERT_EQ(socket.status(), 101);
    const auto challenge = socket.next();
    ASSERT_TRUE(challenge && challenge->opcode == 1);
    socket.send(1, R"({"t":"auth"})", false);
    const auto frame = socket.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->opcode, 8) << "answered: " << frame->payload.toStdString();
    ASSERT_GE(frame->payload.size(), 2);
    EXPECT_EQ((static_cast<std::uint8_t>(frame->payload[0]) << 8) | static_cast<std::uint8_t>(frame->payload[1]), 1002);
}

// An upgrade whose key is missing or is not 16 bytes is a bad request, answered as one.
TEST(RelayWebSocket, AnUpgradeWithoutItsKeyIsABadRequest) {
    QTemporaryDir dir;
    RelayProcess relay;
    ASSERT_TRUE(relay.start(dir.filePath("relay.sqlite")));
    const std::vector<std::pair<const char*, std::optional<QByteArray>>> keys = {
        {"no key", std::nullopt}, {"empty", QByteArray("")}, {"too short", QByteArray("AAECAwQFBgc=")},
        {"not base64", QByteArray("not a key, not at all!!!")}};
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        HandSocket socket(relay.port, randomPairPath(), key);
        EXPECT_EQ(socket.status(), 400);
        EXPECT_TRUE(socket.received.contains(R"({"error":"bad_request"})"));
    }
}

// What waits to be written to a socket is bounded whatever wrote it: a member that sends pings and
// reads nothing has its pongs pile up in the relay, until it is closed like any socket over its cap.
TEST(RelayServer, PongsOfAMemberThatNeverReadsCountInItsQueue) {
    relay::MemoryStore store;
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk());
    relay::Settings settings;
    settings.limits.memberMessagesPerSecond = 1'000'000; // the queue, not the rate, is what stops it here
    LocalRelay relay(store, settings);
    Socket partner;
    ASSERT_TRUE(admitOn(partner, relay.port(), pair, ids[0]));

    HandSocket flooder(relay.port(), RelayCatalog::pairPath(pair));
    ASSERT_EQ(flooder.status(), 101);
    const auto challenge = flooder.next();
    ASSERT_TRUE(challenge && challenge->opcode == 1);
    const auto message = RelayMessage::decode(challenge->payload.toStdString(), RelayCatalog::Sender::relay,
                                              RelayCatalog::Channel::pair);
    ASSERT_TRUE(message && message->t() == "challenge");
    flooder.send(1, QByteArray::fromStdString(
                        RelayMessage::make("auth", {{"v", std::int64_t{1}}, {"sk", ids[1].sk()},
                                                    {"sig", *ids[1].sign(Wire::authLayout(pair, *message->bytes("nonce")))}})
                            ->text()));
    const auto ready = flooder.next();
    ASSERT_TRUE(ready && ready->payload.contains("\"ready\""));
    ASSERT_TRUE(waitFor([&] { return heard(partner, "peer", true); }, 15000));

    // Far more pongs than the queue and the kernel's buffers hold together.
    flooder.stopReading();
    const QByteArray payload(125, 'p');
    bool gone = false;
    for (int round = 0; round < 64 && !gone; ++round) {
        for (int i = 0; i < 1024; ++i) flooder.send(9, payload);
        waitFor([&] { return (gone = heard(partner, "peer", false)); }, 100);
    }
    EXPECT_TRUE(gone || waitFor([&] { return heard(partner, "peer", false); }, 30000));
}

} // namespace
} // namespace pelorix
