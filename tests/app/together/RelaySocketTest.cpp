// The relay web socket against a local TLS web-socket server: what the owner hears, and what it
// must not hear from sockets it has left.
#include "Fixture.h"
#include "together/RelaySocket.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using namespace std::chrono_literals;
using linktest::SocketStub;
using linktest::waitFor;

// Everything a socket told its owner, in order.
struct Heard {
    // One list for all the callbacks keeps their order, and comparing the whole list also proves
    // that nothing else was reported.
    std::vector<std::string> log;
    // Entries must match in full: "frame 3" does not count a "frame 30".
    int count(const std::string& what) const { return static_cast<int>(std::count(log.begin(), log.end(), what)); }
    // The callbacks capture this, so a Heard must stay where it is once it listens. The tests call
    // this before openSocket, so that no event is missed.
    void listen(RelaySocket& socket) {
        socket.handler.opened = [this] { log.push_back("opened"); };
        socket.handler.text = [this](const std::string& text) { log.push_back("text " + text); };
        socket.handler.frame = [this](const std::vector<std::uint8_t>& frame) {
            log.push_back("frame " + std::to_string(frame.size()));
        };
        socket.handler.pong = [this] { log.push_back("pong"); };
        socket.handler.closed = [this] { log.push_back("closed"); };
    }
};

// Short timers, so that an open that never completes is seen at once; the sockets that open here
// open far sooner.
RelaySocketTimers quick() { return RelaySocketTimers{300ms, 2s, 660s, 604800s}; }

TEST(RelaySocket, OpensTalksAndHearsTheRelayClose) {
    SocketStub server;
    RelaySocket socket(linktest::endpointAt(server.port()), quick());
    Heard heard;
    heard.listen(socket);
    socket.openSocket(server.path());
    socket.sendText("early"); // waits for the socket to open
    // Connecting needs the event loop, which has not run yet, so the socket cannot be open here.
    EXPECT_FALSE(socket.isOpen());
    // The two ends learn of the connection separately and in no fixed order, so both are awaited
    // before peers[0] is used.
    ASSERT_TRUE(waitFor([&] { return heard.count("opened") == 1 && server.peers.size() == 1; }));
    EXPECT_TRUE(socket.isOpen());

    SocketStub::Peer& peer = *server.peers[0];
    // The early text must have reached the server and also have left the count of unsent messages.
    ASSERT_TRUE(waitFor([&] { return peer.texts.size() == 1 && socket.outstanding() == 0; }));
    EXPECT_EQ(peer.texts[0], "early");
    // Emptied so that a size of 1 further down means the next text and not this one.
    peer.texts.clear();
    // The é takes two bytes in UTF-8, so this also checks that text from the relay reaches the
    // owner as UTF-8.
    peer.socket->sendTextMessage(QStringLiteral("{\"t\":\"ready\",\"é\":1}"));
    peer.socket->sendBinaryMessage(QByteArray(3, '\x07'));
    // A web socket keeps the order of its messages, so once the frame is heard the text sent
    // before it must be in the log too.
    ASSERT_TRUE(waitFor([&] { return heard.count("frame 3") == 1; }));
    EXPECT_EQ(heard.count("text {\"t\":\"ready\",\"é\":1}"), 1);

    socket.sendText(R"({"t":"auth"})");
    socket.sendFrame({1, 2, 3, 4});
    // outstanding() counts messages, not bytes: one text and one frame of four bytes make 2.
    // Neither can be finished yet, as the event loop has not run since they were sent.
    EXPECT_EQ(socket.outstanding(), 2);
    ASSERT_TRUE(waitFor([&] { return peer.texts.size() == 1 && peer.frames.size() == 1; }));
    EXPECT_EQ(peer.texts[0], R"({"t":"auth"})");
    EXPECT_EQ(peer.frames[0], QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_TRUE(waitFor([&] { return socket.outstanding() == 0; }));

    socket.sendPing();
    ASSERT_TRUE(waitFor([&] { return heard.count("pong") == 1; }));

    // Past the open timer: an open socket is not closed by it.
    linktest::settle(400);
    EXPECT_TRUE(socket.isOpen());
    EXPECT_EQ(heard.count("closed"), 0);

    peer.socket->close();
    ASSERT_TRUE(waitFor([&] { return heard.count("closed") == 1; }));
    EXPECT_FALSE(socket.isOpen());
    // Leaves time for a second report, since one lost connection must be told to the owner just
    // once.
    linktest::settle(50);
    EXPECT_EQ(heard.count("closed"), 1);
}

TEST(RelaySocket, ReopeningSilencesTheSocketLeft) {
    SocketStub server;
    RelaySocket socket(linktest::endpointAt(server.port()), quick());
    Heard heard;
    heard.listen(socket);
    socket.openSocket(server.path());
    ASSERT_TRUE(waitFor([&] { return heard.count("opened") == 1 && server.peers.size() == 1; }));
    // Kept to show that each opening raises the number, which tells the new socket from the one
    // left.
    const auto first = socket.generation();

    socket.sendText("{}"); // still on its way when the socket is left
    // Opening again without closing first leaves the old socket. The count of unsent messages
    // starts over at 0, although the "{}" was never confirmed as sent.
    socket.openSocket(server.path());
    EXPECT_GT(socket.generation(), first);
    EXPECT_EQ(socket.outstanding(), 0);
    // The stub's list holds pointers, so this reference stays good when the second connection adds
    // a peer.
    SocketStub::Peer& old = *server.peers[0];
    // What the old socket still says or does is nobody's business now.
    old.socket->sendTextMessage(QStringLiteral("late"));
    old.socket->ping();
    // The old connection must end while the new one opens; only then can the log show whether
    // anything from the old one got through.
    ASSERT_TRUE(waitFor([&] { return heard.count("opened") == 2 && old.gone; }));
    EXPECT_EQ(old.closeCode, QWebSocketProtocol::CloseCodeNormal);
    linktest::settle(50);
    EXPECT_EQ(heard.count("text late"), 0);
    EXPECT_EQ(heard.count("closed"), 0);
    EXPECT_EQ(heard.count("pong"), 0);

    // The new socket works, and closing it at once tells the owner nothing.
    ASSERT_EQ(server.peers.size(), 2u);
    SocketStub::Peer& current = *server.peers[1];
    socket.sendText("now");
    ASSERT_TRUE(waitFor([&] { return current.texts.size() == 1; }));
    // The owner asked for this close, so it hears no "closed", unlike when the relay or a limit
    // ends the connection.
    socket.closeSocket();
    EXPECT_FALSE(socket.isOpen());
    ASSERT_TRUE(waitFor([&] { return current.gone; }));
    EXPECT_EQ(current.closeCode, QWebSocketProtocol::CloseCodeNormal);
    linktest::settle(50);
    EXPECT_EQ(heard.count("closed"), 0);
}

TEST(RelaySocket, ClosingAfterSendingLetsTheLastSendOut) {
    SocketStub server;
    RelaySocket socket(linktest::endpointAt(server.port()), quick());
    Heard heard;
    heard.listen(socket);
    socket.openSocket(server.path());
    ASSERT_TRUE(waitFor([&] { return heard.count("opened") == 1 && server.peers.size() == 1; }));
    SocketStub::Peer& peer = *server.peers[0];

    socket.sendText(R"({"t":"unpair"})");
    socket.closeAfterSending();
    // For the owner the socket is closed at once, while the connection lives on in the draining
    // set until the text has gone out.
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(socket.drainingCount(), 1u);
    // Nothing more goes out on it.
    socket.sendText("dropped");
    // The server's end and the draining count are awaited together, as the close reaches the two
    // sides at different times.
    ASSERT_TRUE(waitFor([&] { return peer.gone && socket.drainingCount() == 0; }));
    ASSERT_EQ(peer.texts.size(), 1u);
    EXPECT_EQ(peer.texts[0], R"({"t":"unpair"})");
    EXPECT_EQ(peer.closeCode, QWebSocketProtocol::CloseCodeNormal);
    linktest::settle(50);
    // The whole log is compared: a drained socket reports neither "closed" nor anything else.
    EXPECT_EQ(heard.log, std::vector<std::string>{"opened"});

    // With nothing pending it closes at once.
    socket.openSocket(server.path());
    // The same RelaySocket opens again after draining, and its new connection is the stub's second
    // peer.
    ASSERT_TRUE(waitFor([&] { return heard.count("opened") == 2 && server.peers.size() == 2; }));
    socket.closeAfterSending();
    EXPECT_EQ(socket.drainingCount(), 0u);
    ASSERT_TRUE(waitFor([&] { return server.peers[1]->gone; }));
    EXPECT_EQ(heard.count("closed"), 0);
}

TEST(RelaySocket, ClosingAfterSendingWaitsNoLongerThanTheDrainLimit) {
    linktest::StuckServer server;
    // Only the drain limit is short, 200 ms, so nothing else can end the connection during the
    // test.
    RelaySocket socket(linktest::endpointAt(server.port()), RelaySocketTimers{15s, 200ms, 660s, 604800s});
    Heard heard;
    heard.listen(socket);
    socket.openSocket("/v1/pair/00");
    ASSERT_TRUE(waitFor([&] { return heard.count("opened") == 1; }));
    // More than the buffers between the two can hold (the system's send buffer is at most 4 MiB by
    // default, and the server's receive buffer is kept small): the send cannot finish.
    socket.sendFrame(std::vector<std::uint8_t>(6 << 20, 0x5a));
    // Lets the buffers fill as far as they go. If the 6 MiB frame got through after all, the check
    // below would stop the test, since it would then prove nothing about the limit.
    linktest::settle(50);
    ASSERT_EQ(socket.outstanding(), 1);
    socket.closeAfterSending();
    EXPECT_EQ(socket.drainingCount(), 1u);
    // The wait of 5 s is far above the 200 ms limit, so a slow machine does not fail the test, yet
    // a drain without an end does.
    EXPECT_TRUE(waitFor([&] { return socket.drainingCount() == 0; }, 5000));
    EXPECT_EQ(heard.log, std::vector<std::string>{"opened"});
}

TEST(RelaySocket, SocketsThatCannotOpenReportClosedLater) {
    SocketStub server;
    linktest::SilentServer silent;
    // The cases fail at different points: the first three have no usable address, the fourth fails
    // in the TLS handshake, and the last is ended by the 300 ms open timer of quick().
    struct Case {
        const char* name;
        RelayOrigin::Endpoint endpoint;
        std::string path;
    };
    const Case cases[] = {
        {"no relay", RelayOrigin::Endpoint{std::nullopt, RelayOrigin::trust({})}, "/v1/pair/00"},
        {"not https", RelayOrigin::Endpoint{QUrl("http://127.0.0.1:" + QString::number(server.port())), RelayOrigin::trust({})}, "/v1/pair/00"},
        {"relative path", linktest::endpointAt(server.port()), "v1/pair/00"},
        {"untrusted certificate", linktest::endpointAt(server.port(), false), "/v1/pair/00"},
        {"never answers", linktest::endpointAt(silent.port()), "/v1/pair/00"},
    };
    for (const auto& c : cases) {
        RelaySocket socket(c.endpoint, quick());
        Heard heard;
        heard.listen(socket);
        socket.openSocket(c.path);
        // An owner called back from inside openSocket would be re-entered before its own call had
        // returned, so even a failure known at once must come later.
        EXPECT_TRUE(heard.log.empty()) << c.name << ": reported from inside the call";
        EXPECT_TRUE(waitFor([&] { return heard.count("closed") == 1; })) << c.name;
        // Time for a stray second report; the log must then hold one "closed" and no "opened".
        linktest::settle(20);
        EXPECT_EQ(heard.log, std::vector<std::string>{"closed"}) << c.name;
        EXPECT_FALSE(socket.isOpen()) << c.name;
    }
    EXPECT_TRUE(server.peers.empty());
}

TEST(RelaySocket, AMessageOverTheCapClosesTheSocket) {
    SocketStub server;
    RelaySocket socket(linktest::endpointAt(server.port()), quick());
    Heard heard;
    heard.listen(socket);
    socket.openSocket(server.path());
    ASSERT_TRUE(waitFor([&] { return heard.count("opened") == 1 && server.peers.size() == 1; }));
    QWebSocket& peer = *server.peers[0]->socket;
    // 65536 bytes is exactly messageMax and is delivered. The next message, one byte longer, must
    // close the socket without reaching the owner as a frame.
    peer.sendBinaryMessage(QByteArray(RelaySocket::messageMax, 'a'));
    ASSERT_TRUE(waitFor([&] { return heard.count("frame 65536") == 1; }));
    peer.sendBinaryMessage(QByteArray(RelaySocket::messageMax + 1, 'b'));
    ASSERT_TRUE(waitFor([&] { return heard.count("closed") == 1; }));
    EXPECT_EQ(heard.count("frame 65537"), 0);
}

TEST(RelaySocket, ASilentRelayIsLeftAfterTheIdleLimit) {
    SocketStub server;
    // The third timer, here 300 ms, is the idle limit; the others are much longer. The stub sends
    // nothing once the socket is open, so this limit ends it.
    RelaySocket socket(linktest::endpointAt(server.port()), RelaySocketTimers{15s, 2s, 300ms, 604800s});
    Heard heard;
    heard.listen(socket);
    socket.openSocket(server.path());
    ASSERT_TRUE(waitFor([&] { return heard.count("opened") == 1 && server.peers.size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return heard.count("closed") == 1; }));
    // The server must see the end too: the connection is really dropped, not just reported as
    // closed.
    EXPECT_TRUE(waitFor([&] { return server.peers[0]->gone; }));
}

} // namespace
} // namespace pelorix
