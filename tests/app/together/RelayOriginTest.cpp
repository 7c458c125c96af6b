// The relay's addresses and the trust its connections start from.
#include "Fixture.h"
#include "pairing/RelayCatalog.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

struct AddressCase {
    const char* base; // empty: no relay configured
    std::string path;
    bool socket;
    const char* expected; // empty: no address
};

TEST(RelayOrigin, AddressesUnderTheBase) {
    const std::vector<std::uint8_t> pair(16, 0xab);
    const std::string pairPath = RelayCatalog::pairPath(pair);
    const AddressCase cases[] = {
        {"https://relay.example", "/v1/invite", false, "https://relay.example/v1/invite"},
        {"https://relay.example/", "/v1/invite", false, "https://relay.example/v1/invite"},
        // A base with a path of its own keeps it.
        {"https://relay.example/pelorix", "/v1/invite", false, "https://relay.example/pelorix/v1/invite"},
        {"https://relay.example/pelorix/", "/v1/redeem", false, "https://relay.example/pelorix/v1/redeem"},
        {"https://127.0.0.1:8443", "/v1/unpair", false, "https://127.0.0.1:8443/v1/unpair"},
        // The same path for a socket and for a request.
        {"https://relay.example", pairPath, true, "wss://relay.example/v1/pair/abababababababababababababababab"},
        {"https://relay.example", pairPath, false, "https://relay.example/v1/pair/abababababababababababababababab"},
        // A path cannot start a query or a fragment.
        {"https://relay.example", "/v1/x?y#z", false, "https://relay.example/v1/x%3Fy%23z"},
        // Nothing but https, and only paths from the root.
        {"http://relay.example", "/v1/invite", false, ""},
        {"http://relay.example", "/v1/pair/00", true, ""},
        {"wss://relay.example", "/v1/pair/00", true, ""},
        {"ftp://relay.example", "/v1/invite", false, ""},
        {"https://relay.example", "v1/invite", false, ""},
        {"https://relay.example", "", false, ""},
        {"", "/v1/invite", false, ""},
    };
    for (const auto& c : cases) {
        const auto base = RelayOrigin::parseBase(QString::fromUtf8(c.base));
        const auto url = RelayOrigin::address(base, c.path, c.socket);
        const std::string got = url ? url->toString(QUrl::FullyEncoded).toStdString() : "";
        EXPECT_EQ(got, c.expected) << c.base << " + " << c.path << (c.socket ? " (socket)" : "");
    }
}

TEST(RelayOrigin, OnlyAbsoluteBasesCount) {
    for (const char* text : {"", "   ", "relay.example/v1", "/v1", "https://", "https://exa mple.org"})
        EXPECT_FALSE(RelayOrigin::parseBase(QString::fromUtf8(text))) << text;
    const auto base = RelayOrigin::parseBase(QStringLiteral(" https://relay.example/p "));
    ASSERT_TRUE(base);
    EXPECT_EQ(base->toString(), QStringLiteral("https://relay.example/p"));
}

TEST(RelayOrigin, ExtraCertificatesAreAddedToTheSystemOnes) {
    const QSslConfiguration plain = RelayOrigin::trust({});
    const QSslConfiguration extra = RelayOrigin::trust(linktest::certificate().certFile);
    EXPECT_EQ(extra.caCertificates().size(), plain.caCertificates().size() + 1);
    EXPECT_TRUE(extra.caCertificates().contains(linktest::certificate().certificate));
    EXPECT_EQ(extra.peerVerifyMode(), QSslSocket::VerifyPeer);
    // A file that holds no certificate widens nothing.
    const QString junk = linktest::scratch() + "/junk.pem";
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a certificate");
    file.close();
    EXPECT_EQ(RelayOrigin::trust(junk).caCertificates(), plain.caCertificates());
    EXPECT_EQ(RelayOrigin::trust(linktest::scratch() + "/missing.pem").caCertificates(), plain.caCertificates());
}

} // namespace
} // namespace pelorix
