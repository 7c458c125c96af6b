// The update checker: the feed's signature is verified over its exact bytes before anything in it
// is believed. A feed is served on 127.0.0.1 by the test.
#include "Support.h"
#include "shell/UpdateFeed.h"
#include "shell/Updates.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <sodium.h>

#include <map>

namespace pelorix::test {
namespace {

// Signs feeds with key pairs made on the spot and checks them twice over: handed straight to
// UpdateFeed::read, and fetched over HTTP by an Updates object. For the second way a Signer's
// signature and the feed are put into FeedServer's bodies, and buildFor ties the signer's public
// key and the server's address into one build. Server and checker share the test's thread, so
// requests are answered only while the event loop runs; the tests therefore wait with pumpUntil
// before judging. Each test declares its server before its Updates, so the server outlives the
// checker that asks it.
std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts the closing NUL: 32 key bytes give a buffer of 45, cut here to the
    // 44 characters of text.
    text.resize(std::strlen(text.c_str()));
    return text;
}

struct Signer {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    Signer() {
        // sodium_init gives 1 when the library is already set up, so only a negative result is a
        // failure and several signers can live in one test.
        if (sodium_init() < 0) ADD_FAILURE() << "no libsodium";
        crypto_sign_keypair(publicKey, secretKey);
    }
    std::string key() const { return base64(publicKey, sizeof publicKey); }
    // A view of the member array, valid only while the signer lives.
    std::span<const std::uint8_t> keyBytes() const { return {publicKey, sizeof publicKey}; }
    std::string sign(const std::string& feed) const {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(feed.data()), feed.size(),
                             secretKey);
        std::string text = base64(signature, sizeof signature);
        // The signature is served with a line end. The accepted case shows that read allows it,
        // while a space in front is refused.
        text.push_back('\n');
        return text;
    }
};

// As text "9" sorts after "12", so only a comparison by number finds 1.2 to be the newest.
const std::string feed = R"({"items":[{"version":"12","displayVersion":"1.2"},{"version":"9","displayVersion":"0.9"}]})";

TEST(UpdateFeed, OnlyAFeedSignedWithTheBuildsKeyIsBelieved) {
    Signer signer;
    Signer other;
    const auto good = UpdateFeed::read(feed, signer.sign(feed), signer.keyBytes());
    ASSERT_EQ(good.verdict, UpdateFeed::Verdict::accepted);
    EXPECT_EQ(good.newest->displayVersion, "1.2");

    std::string altered = feed;
    // The first "1.2" is the display version, which becomes "7.2": still well-formed JSON of the
    // same length, so only the signature can give the change away.
    altered[altered.find("1.2")] = '7';
    const std::vector<std::pair<std::string, std::string>> refused = {
        {altered, signer.sign(feed)},               // one byte of the feed changed
        {feed, other.sign(feed)},                   // signed with another key
        {feed, "not base64!"},                      // no signature at all
        {feed, signer.sign(feed).substr(0, 40)},    // a cut signature
        {feed + " ", signer.sign(feed)},            // bytes added after signing
        {feed, std::string(" ").append(signer.sign(feed))}, // text around the signature
    };
    for (const auto& [text, signature] : refused)
        EXPECT_EQ(UpdateFeed::read(text, signature, signer.keyBytes()).verdict, UpdateFeed::Verdict::refused)
            << text << " / " << signature;
    EXPECT_EQ(UpdateFeed::read(feed, signer.sign(feed), {}).verdict, UpdateFeed::Verdict::refused);
    // One byte over the limit and correctly signed, so the refusal cannot come from a bad
    // signature.
    const std::string huge(UpdateFeed::largestFeed + 1, ' ');
    EXPECT_EQ(UpdateFeed::read(huge, signer.sign(huge), signer.keyBytes()).verdict, UpdateFeed::Verdict::refused);
}

TEST(UpdateFeed, TheFeedComesOverHttpsOrFromThisMachine) {
    EXPECT_TRUE(UpdateFeed::isFeedAddress("https", "updates.example.org"));
    EXPECT_TRUE(UpdateFeed::isFeedAddress("http", "127.0.0.1"));
    EXPECT_FALSE(UpdateFeed::isFeedAddress("http", "updates.example.org"));
    EXPECT_FALSE(UpdateFeed::isFeedAddress("ftp", "127.0.0.1"));
    EXPECT_FALSE(UpdateFeed::isFeedAddress("file", ""));
}

// A small HTTP server on 127.0.0.1 answering GET with fixed bodies by path.
class FeedServer : public QObject {
  public:
    // Keyed by path with its leading slash and looked up at each request; a path without an entry
    // gets a 404.
    std::map<std::string, std::string> bodies;
    int requests = 0;
    FeedServer() {
        // Without a port given, the system picks a free one; url() reads it back, so parallel runs
        // do not collide.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    const QList<QByteArray> words = request.split(' ');
                    // "GET /feed.json HTTP/1.1" split at the spaces has the path as its second
                    // word.
                    const std::string path = words.size() > 1 ? words[1].toStdString() : "";
                    ++requests;
                    const auto found = bodies.find(path);
                    QByteArray answer;
                    if (found == bodies.end()) {
                        answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    } else {
                        answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(static_cast<qsizetype>(found->second.size())) +
                                 "\r\nConnection: close\r\n\r\n" + QByteArray::fromStdString(found->second);
                    }
                    socket->write(answer);
                    // Closes only after the pending answer is written, as the "Connection: close"
                    // header announces.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path)));
    }

  private:
    QTcpServer server_;
};

// The default running build, 10, lies between the feed's 9 and 12, so just one entry is newer.
Updates::Build buildFor(const Signer& signer, const FeedServer& server, std::string running = "10") {
    Updates::Build build;
    build.publicKey = signer.key();
    build.feed = server.url("/feed.json");
    build.runningBuild = std::move(running);
    build.earliest = 0;
    build.latest = 0;
    return build;
}

TEST(Updates, ASignedFeedTellsOfANewerVersion) {
    Signer signer;
    FeedServer server;
    server.bodies["/feed.json"] = feed;
    server.bodies["/feed.json.sig"] = signer.sign(feed);
    Updates updates(buildFor(signer, server));
    updates.start(true);
    EXPECT_TRUE(updates.live());
    ASSERT_TRUE(pumpUntil([&] { return updates.available().has_value(); }));
    EXPECT_EQ(*updates.available(), "1.2");
    EXPECT_TRUE(pumpUntil([&] { return updates.canCheck(); }));
    updates.skipped();
    EXPECT_FALSE(updates.available());
}

TEST(Updates, AFeedWithABadSignatureIsRefused) {
    Recording log;
    Signer signer;
    Signer impostor;
    FeedServer server;
    server.bodies["/feed.json"] = feed;
    server.bodies["/feed.json.sig"] = impostor.sign(feed);
    Updates updates(buildFor(signer, server));
    updates.start(true);
    // Waits for the logged refusal, because available() is empty from the start and would prove
    // nothing by itself.
    ASSERT_TRUE(pumpUntil([&] { return log.recorder->count("the update feed was refused") > 0; }));
    EXPECT_FALSE(updates.available());
    EXPECT_EQ(log.recorder->count("problem|updates|the update feed was refused"), 1u);
}

TEST(Updates, TakesPartOnlyWithAKeyAndThePetOnTheDesktopAndStartsOnce) {
    Signer signer;
    FeedServer server;
    {
        Updates updates(buildFor(signer, server));
        updates.start(false);
        EXPECT_FALSE(updates.live());
        EXPECT_EQ(updates.controller(), nullptr);
    }
    {
        Updates::Build build = buildFor(signer, server);
        // 40 of the key's 44 characters still decode as base64, but to 30 bytes instead of 32.
        build.publicKey = signer.key().substr(0, 40);
        Updates updates(build);
        updates.start(true);
        EXPECT_FALSE(updates.live());
    }
    {
        Updates updates(buildFor(signer, server));
        updates.start(true);
        UpdateChecker* first = updates.controller();
        updates.start(true);
        EXPECT_EQ(updates.controller(), first);
        pumpUntil([&] { return server.requests >= 2; });
        // Gives a second check time to show itself; without this the count could be read before
        // its requests arrive. The server is shared by all three blocks, so requests from the
        // first two would be counted too.
        pump(100);
        EXPECT_EQ(server.requests, 2); // one check: the feed and its signature
    }
}

TEST(Updates, APlainHttpFeedElsewhereDoesNotStart) {
    Recording log;
    Signer signer;
    FeedServer server;
    Updates::Build build = buildFor(signer, server);
    // The key is good and the start is allowed, which leaves plain http to another host as the
    // reason for not starting.
    build.feed = QUrl(QStringLiteral("http://updates.example.org/feed.json"));
    Updates updates(build);
    updates.start(true);
    ASSERT_TRUE(pumpUntil([&] { return !updates.live(); }));
    EXPECT_EQ(log.recorder->count("problem|updates|did not start"), 1u);
}

} // namespace
} // namespace pelorix::test
