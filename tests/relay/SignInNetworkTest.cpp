// Account sign-in at the relay program over TLS: an account of its accounts file, with a password
// hashed by the program itself, signs in, fetches a file of a pack it may see and is refused the
// rest, runs into the login limit, and after logging out is refused again.
#include "Network.h"
#include "PostgresServer.h"

#include "packs/Account.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace pelorix::relay::signin_network_test {

using test::RelayProcess;

// One request written exactly as given, so that paths reach the relay unnormalised.
RelayProcess::Answer exactRequest(const RelayProcess& relay, const std::string& request, int timeoutMs = 5000) {
    QSslSocket socket;
    socket.setSslConfiguration(test::Certificate::get().trusting());
    QByteArray received;
    QObject::connect(&socket, &QSslSocket::readyRead, [&] { received += socket.readAll(); });
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), relay.port);
    if (!test::waitFor([&] { return socket.isEncrypted(); })) return {};
    socket.write(QByteArray::fromStdString(request));
    test::waitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    received += socket.readAll();
    const qsizetype blank = received.indexOf("\r\n\r\n");
    if (!received.startsWith("HTTP/1.1 ") || blank < 0) return {};
    return {received.mid(9, 3).toInt(), received.mid(blank + 4).toStdString()};
}

RelayProcess::Answer getFile(const RelayProcess& relay, const std::string& path, const std::string& authorization,
                             int timeoutMs = 5000) {
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!authorization.empty()) request += "Authorization: " + authorization + "\r\n";
    return exactRequest(relay, request + "\r\n", timeoutMs);
}

// The password's hash as the program prints it for an accounts file.
std::string programHash(const std::string& password) {
    QProcess tool;
    tool.start(PELORIX_RELAY_PROGRAM, {"--hash-password"});
    tool.write(QByteArray::fromStdString(password + "\n"));
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    return tool.readAllStandardOutput().trimmed().toStdString();
}

std::string quickHashOf(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN))
        return {};
    return out;
}

TEST(RelaySignIn, SignsInFetchesWhatItMaySeeHitsTheLimitAndLogsOut) {
    test::coreApp();
    QTemporaryDir dir;
    const std::filesystem::path root(dir.path().toStdString());
    std::filesystem::create_directories(root / "packs" / "autumn");
    std::filesystem::create_directories(root / "packs" / "winter");
    const std::string coat = std::string("glTF\x02\x00\x00\x00", 8) + std::string(70000, 'c');
    std::ofstream(root / "packs" / "autumn" / "fox_coat.glb", std::ios::binary) << coat;
    std::ofstream(root / "packs" / "winter" / "scarf.json") << "{}";
    std::ofstream(root / "secret.json") << "outside";

    const std::string password = "correct horse battery";
    const std::string hash = programHash(password);
    ASSERT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    // A quick hash keeps the many failed logins below short; the routes read the cost from it.
    std::ofstream(root / "accounts.json")
        << R"({"accounts":[{"username":"quick","passwordHash":")" << quickHashOf("quick password one")
        << R"(","role":"brand"},{"username":"ada.tester","passwordHash":")" << hash
        << R"(","role":"tester","packs":["autumn"]}]})";

    RelayProcess relay;
    ASSERT_TRUE(relay.start(QString::fromStdString((root / "relay.sqlite").string()),
                            {"--accounts", QString::fromStdString((root / "accounts.json").string()), "--packs",
                             QString::fromStdString((root / "packs").string())}))
        << relay.process.readAllStandardError().toStdString();

    const auto request = LoginRequest::make("  Ada.Tester ", password);
    ASSERT_TRUE(request);
    const auto reply = relay.post(LoginRequest::path(), request->body());
    const auto outcome = LoginOutcome::read(reply.status, reply.body);
    const auto* in = std::get_if<LoginOutcome::SignedIn>(&outcome);
    ASSERT_TRUE(in) << reply.status << " " << reply.body;
    const AccountSession& session = in->session;
    EXPECT_EQ(session.packs, std::vector<std::string>{"autumn"});

    const auto file = getFile(relay, *session.packFilePath("autumn", "fox_coat.glb"), session.authorization());
    EXPECT_EQ(file.status, 200);
    EXPECT_TRUE(file.body == coat) << file.body.size();

    struct Case {
        const char* what;
        std::string path;
        std::string authorization;
        int status;
    };
    const std::vector<Case> refused{
        {"a pack it may not see", "/v1/packs/winter/scarf.json", session.authorization(), 403},
        {"no token", "/v1/packs/autumn/fox_coat.glb", "", 401},
        {"a dot-dot path", "/v1/packs/autumn/../../secret.json", session.authorization(), 400},
        {"an encoded dot-dot", "/v1/packs/autumn/%2e%2e%2f%2e%2e%2fsecret.json", session.authorization(), 400},
        {"a missing file", "/v1/packs/autumn/hat.glb", session.authorization(), 404},
    };
    for (const Case& c : refused) EXPECT_EQ(getFile(relay, c.path, c.authorization).status, c.status) << c.what;

    EXPECT_EQ(relay.post("/v1/login", "{\"v\":1,\"username\":").status, 400);
    EXPECT_EQ(relay.post("/v1/login", LoginRequest::make("nobody", password)->body()).status, 401);

    // Failed logins of one name, then the name waits even with its right password. The relay
    // counts them by the clock's hour, so the attempts are made well inside one: with less than a
    // minute of it left, the next is waited for.
    using namespace std::chrono;
    const auto began = floor<hours>(system_clock::now());
    if (const auto left = began + hours(1) - system_clock::now(); left < minutes(1))
        std::this_thread::sleep_for(left + seconds(1));
    const auto hour = floor<hours>(system_clock::now());
    const auto wrong = LoginRequest::make("quick", "not the password");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(relay.post(LoginRequest::path(), wrong->body()).status, 401) << i;
    const auto limited = relay.post(LoginRequest::path(), LoginRequest::make("quick", "quick password one")->body());
    ASSERT_EQ(floor<hours>(system_clock::now()), hour) << "the attempts took over a minute";
    ASSERT_EQ(limited.status, 429) << limited.body;
    EXPECT_TRUE(std::holds_alternative<LoginOutcome::Limited>(LoginOutcome::read(limited.status, limited.body)));
    const auto refusal = RelayError::read(limited.body, limited.status);
    ASSERT_TRUE(refusal) << limited.body;
    EXPECT_EQ(refusal->limit, "username_logins");

    // The session still works until it is ended.
    EXPECT_EQ(relay.post("/v1/logout", session.logoutBody()).status, 200);
    EXPECT_EQ(getFile(relay, "/v1/packs/autumn/fox_coat.glb", session.authorization()).status, 401);

    relay.kill();
    const std::string log = relay.process.readAllStandardError().toStdString();
    EXPECT_NE(log.find("signed in ada.tester"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos);
    EXPECT_EQ(log.find(session.authorization().substr(7)), std::string::npos);
}

// Two relay processes sharing PostgreSQL: a session made by one is good at the other, and ended
// by either, for both.
TEST(RelaySignIn, ASessionIsSharedByTheProcessesOfOneStore) {
    test::coreApp();
    auto database = test::PostgresDatabase::make();
    ASSERT_TRUE(database);
    QTemporaryDir dir;
    const std::filesystem::path root(dir.path().toStdString());
    std::filesystem::create_directories(root / "packs" / "autumn");
    std::ofstream(root / "packs" / "autumn" / "hat.json") << "{\"hat\":1}";
    const std::string password = "quick password one";
    std::ofstream(root / "accounts.json") << R"({"accounts":[{"username":"ada.tester","passwordHash":")"
                                          << quickHashOf(password) << R"(","role":"tester","packs":["autumn"]}]})";
    RelayProcess relays[2];
    for (auto& relay : relays)
        ASSERT_TRUE(relay.startWith({"--postgres", QString::fromStdString(database->conninfo), "--accounts",
                                     QString::fromStdString((root / "accounts.json").string()), "--packs",
                                     QString::fromStdString((root / "packs").string())}))
            << relay.process.readAllStandardError().toStdString();

    const auto reply = relays[0].post(LoginRequest::path(), LoginRequest::make("ada.tester", password)->body());
    const auto outcome = LoginOutcome::read(reply.status, reply.body);
    const auto* in = std::get_if<LoginOutcome::SignedIn>(&outcome);
    ASSERT_TRUE(in) << reply.status << " " << reply.body;
    const AccountSession& session = in->session;
    const std::string path = *session.packFilePath("autumn", "hat.json");
    EXPECT_EQ(getFile(relays[1], path, session.authorization()).status, 200);
    EXPECT_EQ(getFile(relays[0], path, session.authorization()).status, 200);
    EXPECT_EQ(relays[1].post("/v1/logout", session.logoutBody()).status, 200);
    EXPECT_EQ(getFile(relays[0], path, session.authorization()).status, 401);
}

// What the relay process holds in memory, in KiB.
std::int64_t residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// An asker of a pack file that, once its request is sent, reads nothing until released (a computer
// that hung with the download open); then it takes what it still can.
class StuckDownload {
  public:
    StuckDownload(quint16 port, const std::string& request) {
        thread_.reset(QThread::create([this, port, request] {
            QSslSocket socket;
            socket.setSslConfiguration(test::Certificate::get().trusting());
            socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
            if (socket.waitForEncrypted(20000)) {
                socket.write(QByteArray::fromStdString(request));
                socket.waitForBytesWritten(5000);
            }
            {
                std::unique_lock lock(mutex_);
                asked_ = true;
                wake_.notify_all();
                wake_.wait(lock, [this] { return released_; });
            }
            qint64 got = 0;
            while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(3000))
                got += socket.readAll().size();
            got += socket.readAll().size();
            received_ = got;
        }));
        thread_->start();
    }
    ~StuckDownload() {
        release();
        thread_->wait();
    }
    bool asked() {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, std::chrono::seconds(20), [this] { return asked_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }
    // Bytes received once released, answer and file together.
    qint64 received() {
        thread_->wait();
        return received_;
    }

  private:
    std::unique_ptr<QThread> thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool asked_ = false;
    bool released_ = false;
    std::atomic<qint64> received_ = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool keepsFreedMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool keepsFreedMemory = true;
#else
constexpr bool keepsFreedMemory = false;
#endif
#else
constexpr bool keepsFreedMemory = false;
#endif

// Large downloads whose askers stop reading hold a little memory each, and are given up; a
// download meanwhile arrives whole.
TEST(RelaySignIn, ALargeFileIsSentAsItsAskerTakesItAndAStuckAskerIsGivenUp) {
    test::coreApp();
    QTemporaryDir dir;
    const std::filesystem::path root(dir.path().toStdString());
    std::filesystem::create_directories(root / "packs" / "autumn");
    std::string model(24 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>((i * 7919) >> 5);
    std::ofstream(root / "packs" / "autumn" / "fox_coat.glb", std::ios::binary) << model;
    const std::string password = "quick password one";
    std::ofstream(root / "accounts.json") << R"({"accounts":[{"username":"ada.tester","passwordHash":")"
                                          << quickHashOf(password) << R"(","role":"tester","packs":["autumn"]}]})";
    RelayProcess relay;
    ASSERT_TRUE(relay.start(QString::fromStdString((root / "relay.sqlite").string()),
                            {"--accounts", QString::fromStdString((root / "accounts.json").string()), "--packs",
                             QString::fromStdString((root / "packs").string())}))
        << relay.process.readAllStandardError().toStdString();
    const auto reply = relay.post(LoginRequest::path(), LoginRequest::make("ada.tester", password)->body());
    const auto outcome = LoginOutcome::read(reply.status, reply.body);
    const auto* in = std::get_if<LoginOutcome::SignedIn>(&outcome);
    ASSERT_TRUE(in) << reply.status << " " << reply.body;
    const std::string path = *in->session.packFilePath("autumn", "fox_coat.glb");
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + in->session.authorization() + "\r\n\r\n";

    const std::int64_t before = residentKiB(relay.process.processId());
    ASSERT_GT(before, 0);
    std::vector<std::unique_ptr<StuckDownload>> stuck;
    for (int i = 0; i < 6; ++i) stuck.push_back(std::make_unique<StuckDownload>(relay.port, request));
    for (auto& one : stuck) ASSERT_TRUE(one->asked());
    test::waitFor([] { return false; }, 2000);
    // Six whole files would be 144 MiB, twice that with their encrypted copies.
    const std::int64_t grown = residentKiB(relay.process.processId()) - before;
    // Under the address sanitizer the relay keeps what it freed in quarantine, so each piece it read
    // stays counted: only the optimised relay's memory says what a download holds.
    if (!keepsFreedMemory) {
        EXPECT_LT(grown, 48 * 1024) << grown << " KiB";
    }

    const auto whole = getFile(relay, path, in->session.authorization(), 60000);
    EXPECT_EQ(whole.status, 200);
    EXPECT_TRUE(whole.body == model) << whole.body.size();

    // Long after they stopped reading, the stuck askers were cut off before the end of the file.
    test::waitFor([] { return false; }, 12000);
    for (auto& one : stuck) one->release();
    for (auto& one : stuck) EXPECT_LT(one->received(), static_cast<qint64>(model.size()));
}

} // namespace pelorix::relay::signin_network_test
