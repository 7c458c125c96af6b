// A whole stage session driven through the link the way the pet controller and the web view host
// drive it: texts the stage posts go through an inbox, the link answers them, and every text sent
// to the page is one call in the ledger.
#include "protocol/BridgeCatalog.h"
#include "protocol/CallLedger.h"
#include "protocol/StageLink.h"

#include "Displays.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pelorix {
namespace {

using Action = StageRecovery::Action;

using pelorix::testing::laptop;

constexpr char hello[] = R"({"t":"hello","v":1,"three":"r160"})";
constexpr char ready[] =
    R"({"t":"ready","firstFrameMs":350,"body":{"x":192,"y":200},"outside":{"x":10,"y":10},)"
    R"("aims":[{"id":"head","x":192,"y":100,"r":30}]})";
std::string hit(bool on, std::uint64_t seq) {
    return std::string(R"({"t":"hit","on":)") + (on ? "true" : "false") + R"(,"zone":")" +
           (on ? "head" : "none") + R"(","seq":)" + std::to_string(seq) + "}";
}

// What the owner does with each piece; the clock is the test's.
struct Host {
    StageLink link{RunMode::show, false, 224, {laptop()}};
    StageInbox inbox{BridgeCatalog::capacity, BridgeCatalog::ratePerSecond};
    CallLedger calls;
    double now = 0;
    std::vector<std::string> sent;
    std::vector<std::uint64_t> open;
    bool paused = false;
    int loads = 0;
    std::vector<StageLink::Answer> answers;

    void load() {
        calls.clear();
        open.clear();
        link.loading(now, inbox);
        ++loads;
    }
    void send(const std::string& text) {
        if (const auto call = calls.begin(now)) {
            sent.push_back(text);
            open.push_back(*call);
        }
    }
    void pageAnswersCalls() {
        for (auto call : open)
            calls.end(call);
        open.clear();
    }
    void lose() {
        if (link.lost(now) == Action::reload)
            load();
        else
            paused = true;
    }
    // The periodic stage check: a frozen page or an overdue load is a lost stage.
    void check() {
        if (!paused && (calls.frozen(now) || link.overdue(now))) lose();
    }
    bool post(std::string_view text) {
        const auto message = inbox.accept(text, now);
        if (!message) return false;
        if (message->is<StageMessage::Hello>()) {
            sent.clear();
            for (const auto& t : link.hello(now))
                send(t);
        } else if (const auto* r = message->as<StageReady>()) {
            link.readied(*r);
        } else if (const auto* h = message->as<StageMessage::Hit>()) {
            answers.push_back(link.hit(h->on, h->seq));
        } else if (const auto* w = message->as<StageWant>()) {
            if (const auto moved = link.want(*w)) send(moved->text);
        } else if (message->is<StageMessage::Lost>()) {
            lose();
        }
        return true;
    }
    std::optional<std::string> sample(double x, double y) {
        auto text = link.cursor(x, y, now, now);
        if (text) send(*text);
        return text;
    }
};

TEST(StageLinkSession, HandshakeSamplesLeaseFrozenCallReloadsAndPause) {
    Host host;
    host.load();

    // Hello is answered with the session's three texts, exactly.
    ASSERT_TRUE(host.post(hello));
    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(host.sent[0],
              R"({"t":"init","v":1,"mode":"show","debug":false,"petHeight":224,"character":"fox",)"
              R"("x":1224,"y":900,"facing":-1})");
    EXPECT_EQ(host.sent[1], R"({"t":"world","displays":[{"id":1,"x":0,"y":0,"w":1440,"h":900,"vx":0,"vy":25,)"
                            R"("vw":1440,"vh":875,"scale":2,"clock":"right"}]})");
    EXPECT_EQ(host.sent[2], R"({"t":"placed","x":1032,"y":580,"w":384,"h":320,"scale":2})");
    host.pageAnswersCalls();
    EXPECT_FALSE(host.sample(192, 200)); // not ready yet: nothing is numbered
    host.now = 0.4;
    ASSERT_TRUE(host.post(ready));
    ASSERT_TRUE(host.link.ready());
    EXPECT_FALSE(host.link.overdue(100));

    // A sample over the pet and its hit: the lease runs from the sample.
    host.now = 1.0;
    EXPECT_EQ(host.sample(192, 200), R"({"t":"cursor","x":192,"y":200,"seq":1,"at":1.0})");
    host.now = 1.05;
    ASSERT_TRUE(host.post(hit(true, 1)));
    EXPECT_EQ(host.answers.back(), (StageLink::Answer{true, 1.0}));
    EXPECT_TRUE(host.link.lease().isTaking(1.2));
    // A press inside the lease holds the panel; once released the lease runs out.
    host.link.press(1.1);
    EXPECT_TRUE(host.link.lease().isTaking(3.0));
    host.link.release();
    EXPECT_FALSE(host.link.lease().isTaking(1.25));

    // Answers out of order, twice, for samples never sent, and texts the inbox refuses.
    host.now = 2.0;
    ASSERT_TRUE(host.sample(192, 200)); // 2
    ASSERT_TRUE(host.sample(193, 200)); // 3
    ASSERT_TRUE(host.post(hit(true, 3)));
    ASSERT_TRUE(host.post(hit(true, 2)));
    ASSERT_TRUE(host.post(hit(true, 3)));
    ASSERT_TRUE(host.post(hit(true, 99)));
    EXPECT_EQ(host.link.staleAnswers(), 3);
    EXPECT_FALSE(host.post(R"({"t":"dance"})"));
    EXPECT_FALSE(host.post(R"({"t":"hit","on":true,"zone":"elbow","seq":4})"));
    EXPECT_FALSE(host.post("not json"));
    EXPECT_EQ(host.inbox.dropped().unknown, 1);
    EXPECT_EQ(host.inbox.dropped().invalid, 1);
    EXPECT_EQ(host.inbox.dropped().malformed, 1);
    host.pageAnswersCalls();

    // A stage that stops answering hits: the waiting samples stay bounded.
    for (int i = 0; i < 300; ++i) {
        host.now = 3.0 + i * 0.001;
        ASSERT_TRUE(host.sample(192, 200));
        host.pageAnswersCalls();
    }
    EXPECT_LE(host.link.waiting(), 256u);

    // The page freezes: its calls stay open, the 33rd text is dropped, and 5 s on it is lost.
    host.now = 4.0;
    for (int i = 0; i < 40; ++i)
        host.send("{\"t\":\"render\"}");
    EXPECT_EQ(host.calls.count(), 32u);
    EXPECT_EQ(host.calls.refused(), 8);
    const std::uint64_t lastBeforeLoss = host.link.seq();
    host.now = 8.9;
    host.check();
    EXPECT_EQ(host.loads, 1);
    host.now = 9.0;
    host.check();
    EXPECT_EQ(host.loads, 2); // first reload
    EXPECT_FALSE(host.link.started());
    EXPECT_FALSE(host.calls.frozen(9.0));
    EXPECT_EQ(host.link.recovery().reloads, 1);

    // The reloaded page: its hello, ready and an old answer arriving late.
    host.now = 9.3;
    ASSERT_TRUE(host.post(hello));
    ASSERT_TRUE(host.post(ready));
    host.pageAnswersCalls();
    ASSERT_TRUE(host.post(hit(true, lastBeforeLoss)));
    EXPECT_FALSE(host.answers.back().applied);

    // The stage loses its drawing context and the reload says hello within the same second.
    host.now = 9.5;
    const StageInbox oldInbox = host.inbox;
    const auto droppedBefore = host.inbox.dropped().total();
    ASSERT_TRUE(host.post(R"({"t":"lost","name":"context"})"));
    EXPECT_EQ(host.loads, 3); // second reload
    EXPECT_EQ(host.link.recovery().reloads, 2);
    host.now = 9.8;
    StageInbox kept = oldInbox;
    EXPECT_FALSE(kept.accept(hello, host.now)); // without a new page this hello would be dropped
    ASSERT_TRUE(host.post(hello));
    EXPECT_EQ(host.inbox.dropped().total(), droppedBefore); // the page's counts carry on
    EXPECT_TRUE(host.link.started());
    host.pageAnswersCalls();

    // This page never becomes ready: overdue 10 s after its load began, the third loss in a minute
    // pauses.
    host.now = 19.4;
    host.check();
    EXPECT_FALSE(host.paused);
    host.now = 19.5;
    host.check();
    EXPECT_TRUE(host.paused);
    EXPECT_TRUE(host.link.recovery().paused);
    EXPECT_FALSE(host.link.started());
    EXPECT_FALSE(host.sample(192, 200));
    EXPECT_EQ(host.loads, 3);
}

TEST(StageLinkSession, StageThatNeverSaysHelloIsReloaded) {
    Host host;
    host.load();
    host.now = 9.99;
    host.check();
    EXPECT_EQ(host.loads, 1);
    host.now = 10;
    host.check();
    EXPECT_EQ(host.loads, 2);
    EXPECT_EQ(host.link.recovery().losses, std::vector<double>{10});
    // The restarted stage now answers.
    host.now = 10.1;
    ASSERT_TRUE(host.post(hello));
    ASSERT_TRUE(host.post(ready));
    EXPECT_TRUE(host.link.ready());
}

TEST(StageLinkSession, RestartAfterAPauseStartsAfresh) {
    Host host;
    host.load();
    for (double t : {1.0, 2.0, 3.0}) {
        host.now = t;
        host.lose();
    }
    ASSERT_TRUE(host.paused);
    // The user starts the scene again.
    host.now = 4;
    host.link.restart();
    host.paused = false;
    host.load();
    ASSERT_TRUE(host.post(hello));
    ASSERT_TRUE(host.post(ready));
    EXPECT_TRUE(host.sample(10, 10));
    EXPECT_EQ(host.link.recovery(), StageRecovery{});
}

TEST(StageLinkSession, WishesMoveTheWindowAndAreAnsweredWithPlaced) {
    Host host;
    host.load();
    ASSERT_TRUE(host.post(hello));
    ASSERT_TRUE(host.post(ready));
    host.sent.clear();
    ASSERT_TRUE(host.post(R"({"t":"want","x":700,"y":900,"ax":192,"ay":294,"w":384,"h":320,"facing":1})"));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], R"({"t":"placed","x":508,"y":580,"w":384,"h":320,"scale":2})");
    EXPECT_EQ(host.link.placement().facing, 1);
}

} // namespace
} // namespace pelorix
