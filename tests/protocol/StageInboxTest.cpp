/*
 * Drives the inbox that turns text posted by the stage into typed messages, or refuses it and
 * counts the refusal under one reason. Times are passed in as numbers, so the rate tests set the
 * clock themselves and do not wait. The order of the checks matters: size comes before a token is
 * spent, and the kind's token is spent before the fields are checked, which the tests show by
 * looking at buckets and counters after a refusal. The remaining tests cover the cleaning of
 * outside text, the entry limits and the ball's click area.
 */
#include "protocol/StageInbox.h"

#include "protocol/BridgeCatalog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace pelorix;

namespace {

// Uses the catalogue's own limits. A new inbox has full buckets and counters at zero, which the
// exact counts in the tests depend on.
StageInbox freshInbox() {
    return StageInbox(BridgeCatalog::capacity, BridgeCatalog::ratePerSecond);
}

const std::string kGesture = R"({"t":"gesture","name":"pet"})";

// The aims share the id "head" and differ in x, which is their index. That lets a test see both
// their order and which one a lookup by id returns. A count of 0 gives an empty array.
std::string readyWithAims(int count) {
    std::string text =
        R"({"t":"ready","firstFrameMs":812.5,"body":{"x":10,"y":20},"outside":{"x":-5,"y":0},"aims":[)";
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += R"({"id":"head","x":)" + std::to_string(i) + R"(,"y":2,"r":3})";
    }
    return text + "]}";
}

// The keys c0, c1 and so on are distinct, because equal keys would fall together in one object and
// the entry limit would not be reached.
std::string reportWithChecks(int count) {
    std::string checks;
    for (int i = 0; i < count; ++i)
        checks.append(i ? "," : "").append("\"c").append(std::to_string(i)).append("\":true");
    return R"({"t":"report","checks":{)" + checks + R"(},"numbers":{},"notes":{}})";
}

} // namespace

TEST(StageInbox, TypesEveryStageMessage) {
    using M = StageMessage;
    // Some cases sit on a limit: 9007199254740991 is 2^53 - 1, the end of the range in which a
    // double holds each whole number exactly, and 99 is the highest score (100 is refused further
    // down). The report's "soft\nware" loses its line break and comes out as "software".
    const std::vector<std::pair<std::string, StageMessage>> cases = {
        {R"({"t":"hello","v":1,"three":"native"})", M{M::Hello{1, "native"}}},
        {R"({"t":"hit","on":true,"zone":"belly","seq":9007199254740991})",
         M{M::Hit{true, "belly", 9007199254740991ull}}},
        {R"({"t":"hit","on":false,"zone":"none","seq":0})", M{M::Hit{false, "none", 0}}},
        {R"({"t":"want","x":1224.5,"y":900,"ax":192,"ay":294,"w":384,"h":320,"facing":-1})",
         M{StageWant{1224.5, 900, 192, 294, 384, 320, -1}}},
        {R"({"t":"ball","on":true,"x":5,"y":6,"r":7,"a":0.75,"take":false})",
         M{StageBall{true, 5, 6, 7, 0.75, false}}},
        {R"({"t":"gesture","name":"tailPull"})", M{M::Gesture{"tailPull"}}},
        {R"({"t":"touch","name":"poke","zone":"paw"})", M{M::Touch{"poke", "paw"}}},
        {R"({"t":"motion","name":"tumble"})", M{M::Motion{"tumble"}}},
        {R"({"t":"sound","name":"sneeze"})", M{M::Sound{"sneeze"}}},
        {R"({"t":"voice","id":"fox.purr_2","sound":"none"})", M{M::Voice{"fox.purr_2", "none"}}},
        {R"({"t":"keep","numbers":{"b":2.5,"a":-1}})", M{M::Keep{{{"a", -1}, {"b", 2.5}}}}},
        {R"({"t":"lost","name":"context"})", M{M::Lost{"context"}}},
        {R"({"t":"report","checks":{"gl":true,"audio":false},"numbers":{"fps":59.5},"notes":{"gpu":"soft\nware"}})",
         M{M::Report{StageReport{{{"audio", false}, {"gl", true}}, {{"fps", 59.5}}, {{"gpu", "software"}}}}}},
        {R"({"t":"stats","numbers":{"frames":120}})", M{M::Stats{StageReport{{}, {{"frames", 120}}, {}}}}},
        {R"({"t":"activity","kind":"bath","phase":"declined"})",
         M{M::Activity{NeedActivity::bath, ActivityPhase::declined}}},
        {R"({"t":"game","name":"copycat","phase":"done","score":99})",
         M{M::Game{SoloGame::copycat, ActivityPhase::done, 99}}},
        {R"({"t":"speak","line":"busy"})", M{M::Speak{PetLine::busy}}},
        {R"({"t":"error","where":"start","message":"no model"})", M{M::Error{"start", "no model"}}},
    };
    StageInbox inbox = freshInbox();
    double now = 0;
    for (const auto& [text, expected] : cases) {
        // The clock moves on one second per message, so tokens can come back and no case is
        // refused for its rate.
        const auto message = inbox.accept(text, now += 1);
        // This has to be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(message) << text << " dropped " << inbox.dropped().total();
        EXPECT_EQ(*message, expected) << text;
        EXPECT_EQ(message->kind(), nlohmann::json::parse(text)["t"].get<std::string>());
    }
    EXPECT_EQ(inbox.accepted(), static_cast<std::int64_t>(cases.size()));
    EXPECT_EQ(inbox.dropped().total(), 0);
}

TEST(StageInbox, ReadyKeepsTheAimsInOrder) {
    StageInbox inbox = freshInbox();
    const auto message = inbox.accept(readyWithAims(3), 1);
    ASSERT_TRUE(message);
    const StageReady* ready = message->as<StageReady>();
    // as gives a pointer, which must be checked before the fields are read.
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->firstFrameMs, 812.5);
    EXPECT_EQ(ready->body, (StagePoint{10, 20}));
    EXPECT_EQ(ready->outside, (StagePoint{-5, 0}));
    ASSERT_EQ(ready->aims.size(), 3u);
    EXPECT_EQ(ready->aims[2], (StageAim{"head", 2, 2, 3}));
    // Three aims carry this id; the lookup returns the first, with x 0.
    EXPECT_EQ(ready->aim("head"), (StageAim{"head", 0, 2, 3}));
    EXPECT_FALSE(ready->aim("tail"));

    // A stage without aim points is still ready; more than 32 is refused.
    const auto none = inbox.accept(readyWithAims(0), 3);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->as<StageReady>()->aims.empty());
    EXPECT_TRUE(inbox.accept(readyWithAims(32), 5));
    // One aim too many counts as invalid. With two seconds between the calls, the rate limit does
    // not refuse the text first.
    EXPECT_FALSE(inbox.accept(readyWithAims(33), 7));
    EXPECT_EQ(inbox.dropped().invalid, 1);
}

TEST(StageInbox, SizeLimit) {
    const std::string head = R"({"t":"gesture","name":"pet","pad":")";
    // The 2 leaves room for the closing quote and brace, so the text is exactly maxBytes long.
    // "pad" is a member the gesture does not list, and it is ignored.
    std::string exact = head + std::string(BridgeCatalog::maxBytes - head.size() - 2, 'x') + "\"}";
    ASSERT_EQ(exact.size(), 8192u);
    StageInbox inbox = freshInbox();
    EXPECT_TRUE(inbox.accept(exact, 0));

    // A copy, taken so that the bucket can be compared after the refusal. Both calls use time 0,
    // so no refill can blur the comparison.
    const TokenBucket before = inbox.overall();
    // The extra byte goes inside the pad string, so the text stays valid JSON and its length of
    // 8193 is the one reason to refuse it.
    exact.insert(exact.begin() + std::ptrdiff_t(head.size()), 'y');
    EXPECT_FALSE(inbox.accept(exact, 0));
    EXPECT_EQ(inbox.dropped().tooLarge, 1);
    EXPECT_EQ(inbox.overall(), before); // no token spent
}

TEST(StageInbox, RateLimitsPerKindAndOverall) {
    StageInbox inbox = freshInbox();
    int accepted = 0;
    // The clock stands still, so nothing refills: the gesture bucket's ten tokens admit ten texts
    // and the other 230 are too fast. Those 230 still spend overall tokens, which is why the
    // motion below is refused although its own kind has sent nothing.
    for (int i = 0; i < 240; ++i)
        accepted += inbox.accept(kGesture, 5).has_value();
    EXPECT_EQ(accepted, 10);
    EXPECT_EQ(inbox.dropped().tooFast, 230);
    EXPECT_FALSE(inbox.accept(R"({"t":"motion","name":"idle"})", 5)); // the overall bucket is empty too
    EXPECT_EQ(inbox.dropped().tooFast, 231);

    // Half a token after 0.05 s admits nothing; a second later the kind admits ten again.
    EXPECT_FALSE(inbox.accept(kGesture, 5.05));
    // Gestures refill at ten per second: 0.05 s * 10 = 0.5. The refused call keeps this part, so
    // waiting time adds up over several failed tries.
    EXPECT_NEAR(inbox.perKind().at("gesture").tokens, 0.5, 1e-9);
    // Works on a copy, so the first inbox keeps its state. One second adds ten tokens to the 0.5,
    // the bucket stops at its capacity of ten, and ten of the twelve texts pass.
    StageInbox later = inbox;
    accepted = 0;
    for (int i = 0; i < 12; ++i)
        accepted += later.accept(kGesture, 6.05).has_value();
    EXPECT_EQ(accepted, 10);
}

TEST(StageInbox, KindTokenIsSpentBeforeFieldsAreChecked) {
    StageInbox inbox = freshInbox();
    EXPECT_FALSE(inbox.accept(R"({"t":"gesture","name":"wave"})", 1)); // a motion, not a gesture
    EXPECT_EQ(inbox.dropped().invalid, 1);
    // The refused gesture still cost one of the ten tokens, so a run of bad messages is limited
    // like a run of good ones.
    EXPECT_DOUBLE_EQ(inbox.perKind().at("gesture").tokens, 9);
    // Members the catalogue does not list are ignored whatever their shape, and they do not reach
    // the typed message.
    const auto extra = inbox.accept(R"({"t":"gesture","name":"pet","extra":[1,{"x":null}]})", 1);
    ASSERT_TRUE(extra);
    EXPECT_EQ(*extra, (StageMessage{StageMessage::Gesture{"pet"}}));
}

TEST(TokenBucket, RefillsFromTheLastTakeAndIgnoresABackwardClock) {
    // Capacity 2, refilled with one token per second.
    TokenBucket bucket = TokenBucket::full(2, 1);
    EXPECT_TRUE(bucket.take(10)); // the first take never refills
    EXPECT_EQ(bucket.refilledAt, 10);
    EXPECT_TRUE(bucket.take(10));
    EXPECT_FALSE(bucket.take(10));
    EXPECT_FALSE(bucket.take(9)); // backwards: nothing refilled, the mark stays
    EXPECT_EQ(bucket.refilledAt, 10);
    // A failed take still refills and moves the mark: half a second gives 0.5 tokens at 10.5. The
    // other half second up to 11 then completes one token.
    EXPECT_FALSE(bucket.take(10.5));
    EXPECT_DOUBLE_EQ(bucket.tokens, 0.5);
    EXPECT_TRUE(bucket.take(11));
    // 989 seconds have passed, but the bucket holds two, so two takes succeed and the third fails.
    EXPECT_TRUE(bucket.take(1000) && bucket.take(1000));
    EXPECT_FALSE(bucket.take(1000)); // never above capacity

    // A time that is no time neither refills nor spoils the mark.
    for (const double odd : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_FALSE(bucket.take(odd));
    // A NaN stored as the mark would spoil each later subtraction. Since the mark stays at 1000,
    // one second later there is one token again.
    EXPECT_EQ(bucket.refilledAt, 1000);
    EXPECT_TRUE(bucket.take(1001));
}

TEST(StageInbox, BucketsAreAtLeastOne) {
    // Neither argument is usable, so capacity and rate both become 1. The kinds' buckets take
    // their limits from the catalogue, so these arguments do not change them.
    const StageInbox inbox(std::nan(""), -5);
    EXPECT_EQ(inbox.overall(), TokenBucket::full(1, 1));
    EXPECT_EQ(inbox.perKind().size(), BridgeCatalog::toShell().size());
    EXPECT_EQ(inbox.perKind().at("hit"), TokenBucket::full(120, 120));
    EXPECT_EQ(inbox.perKind().at("speak"), TokenBucket::full(2, 2));
}

TEST(StageInbox, CountsEachRefusalUnderItsReason) {
    struct Case {
        // No value stands for a post that carried no text at all, which is counted like unreadable
        // text.
        std::optional<std::string> text;
        // A pointer to member lets the table name the counter that should rise.
        std::int64_t StageInbox::Dropped::*counter;
    };
    using D = StageInbox::Dropped;
    // At 8000 bytes this stays under the size limit, so it is refused for being an array and not
    // an object with a kind.
    const std::string deepArray = std::string(4000, '[') + std::string(4000, ']');
    // The rows follow the order of the checks. Text that does not parse to an object with a string
    // "t" is malformed, a "t" the stage may not send is unknown, and a known kind with wrong
    // fields is invalid. Several rows lie one step past a limit: 9007199254740992 is 2^53, 100 is
    // one above the highest score, and facing 2 is neither -1 nor 1.
    const std::vector<Case> cases = {
        {std::nullopt, &D::malformed},
        {"", &D::malformed},
        {"not json", &D::malformed},
        {"[1,2]", &D::malformed},
        {"42", &D::malformed},
        {"\"hit\"", &D::malformed},
        {"{}", &D::malformed},
        {R"({"t":7})", &D::malformed},
        {R"({"t":null})", &D::malformed},
        {R"({"name":"pet"})", &D::malformed},
        {R"({"t":"gesture","name":"pet"} trailing)", &D::malformed},
        {R"({"t":"gesture","name":"pet",})", &D::malformed},
        {"{\"t\":\"gesture\",\"name\":\"p\xFF\"}", &D::malformed}, // ill-formed UTF-8
        {R"({"t":"gesture","name":"\ud800"})", &D::malformed},     // lone surrogate escape
        {R"({"t":"keep","numbers":{"a":1e999}})", &D::malformed},  // beyond the double range
        {R"({"t":"keep","numbers":{"a":NaN}})", &D::malformed},
        {deepArray, &D::malformed},
        {std::string(8192, '['), &D::malformed},
        {std::string(4096, '{'), &D::malformed},
        {R"({"t":"cursor","x":1,"y":2,"seq":1,"at":0})", &D::unknown}, // a shell message
        {R"({"t":"Gesture","name":"pet"})", &D::unknown},
        {R"({"t":"","name":"pet"})", &D::unknown},
        {R"({"t":"hit","on":1,"zone":"head","seq":1})", &D::invalid},
        {R"({"t":"hit","on":true,"zone":"head","seq":1.5})", &D::invalid},
        {R"({"t":"hit","on":true,"zone":"head","seq":9007199254740992})", &D::invalid},
        {R"({"t":"hit","on":true,"zone":"head","seq":-1})", &D::invalid},
        {R"({"t":"hit","on":true,"zone":"head"})", &D::invalid},
        {R"({"t":"want","x":1,"y":1,"ax":1,"ay":1,"w":10,"h":10,"facing":2})", &D::invalid},
        {R"({"t":"want","x":true,"y":1,"ax":1,"ay":1,"w":10,"h":10,"facing":1})", &D::invalid},
        {R"({"t":"game","name":"fetch","phase":"done","score":100})", &D::invalid},
        {R"({"t":"hello","v":2,"three":"native"})", &D::invalid},
        {R"({"t":"hello","v":1,"three":"web gl"})", &D::invalid},
        {R"({"t":"error","where":"a\nb","message":"m"})", &D::invalid},
        {R"({"t":"ready","firstFrameMs":1,"body":{"x":1,"y":2,"z":3},"outside":{"x":1,"y":2},"aims":[]})",
         &D::invalid},
        {R"({"t":"ready","firstFrameMs":1,"body":{"x":1},"outside":{"x":1,"y":2},"aims":[]})", &D::invalid},
        {R"({"t":"ball","on":true,"x":1,"y":1,"r":1,"a":1.5,"take":true})", &D::invalid},
        {R"({"t":"speak","line":"hello"})", &D::invalid},
    };
    for (const auto& c : cases) {
        StageInbox inbox = freshInbox();
        // The type is spelled out because both branches of the conditional must have a common
        // type, and std::nullopt alone does not supply one.
        EXPECT_FALSE(inbox.accept(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt, 1));
        D expected;
        // Reads as expected.*(c.counter). Comparing the whole struct also catches a refusal that
        // is counted under two reasons.
        expected.*c.counter = 1;
        EXPECT_EQ(inbox.dropped(), expected) << (c.text ? c.text->substr(0, 80) : "(no text)");
        EXPECT_EQ(inbox.accepted(), 0);
    }
}

TEST(StageInbox, DeepValuesInUnlistedMembersAreHarmless) {
    // The 8000 brackets and the text around them stay below 8192 bytes, so depth is tried here and
    // not size.
    const std::string deep = std::string(4000, '[') + std::string(4000, ']');
    StageInbox inbox = freshInbox();
    EXPECT_TRUE(inbox.accept(R"({"t":"gesture","name":"pet","x":)" + deep + "}", 1));
    // Deep nesting where the catalogue looks is simply invalid.
    EXPECT_FALSE(inbox.accept(R"({"t":"keep","numbers":{"a":)" + deep + "}}", 2));
    EXPECT_EQ(inbox.dropped().invalid, 1);
}

TEST(StageInbox, OutsideTextIsCleanedBeforeTheShellSeesIt) {
    StageInbox inbox = freshInbox();
    // Right-to-left mark, zero-width joiner and a C1 control pass the catalogue but never reach the user.
    const auto error = inbox.accept("{\"t\":\"error\",\"where\":\"st\xE2\x80\x8F"
                                    "art\",\"message\":\"bad\xC2\x85 th\xE2\x80\x8Ding\"}",
                                    1);
    ASSERT_TRUE(error);
    // The characters are removed without a substitute: "st" and "art" join directly, and the space
    // in "bad thing" is the one that was sent.
    EXPECT_EQ(*error, (StageMessage{StageMessage::Error{"start", "bad thing"}}));

    const std::string longNote(200, 'n');
    const auto report = inbox.accept(
        R"({"t":"report","checks":{},"numbers":{},"notes":{"a":"x\ty\u202Ez","b":")" + longNote + R"("}})",
        2);
    ASSERT_TRUE(report);
    const StageReport& r = report->as<StageMessage::Report>()->report;
    EXPECT_EQ(r.notes.at("a"), "xyz");
    // Cleaning does not shorten a note of 200 characters.
    EXPECT_EQ(r.notes.at("b"), longNote);
}

TEST(StageInbox, ReportEntryLimit) {
    StageInbox inbox = freshInbox();
    // 64 entries are accepted and 65 are not. The refusal covers the whole report; it is not cut
    // down to the limit.
    EXPECT_TRUE(inbox.accept(reportWithChecks(64), 1));
    EXPECT_FALSE(inbox.accept(reportWithChecks(65), 2));
    EXPECT_EQ(inbox.dropped().invalid, 1);
}

TEST(StageBall, TakesClicksWithinItsReach) {
    const StageBall small{true, 100, 100, 5, 1, true};
    // The reach is larger than the ball and favours small ones: radius 5 gives 12, while radius 20
    // below gives 36.
    EXPECT_DOUBLE_EQ(small.reach(), 12);
    // The edge belongs to the ball: distance 12 is taken and 12.01 is not. The point (108, 108)
    // lies about 11.3 from the centre.
    EXPECT_TRUE(small.takes(112, 100));
    EXPECT_FALSE(small.takes(112.01, 100));
    EXPECT_TRUE(small.takes(108, 108));
    // The frame is the square around the reach: 100 - 12 = 88, with sides of 24.
    EXPECT_EQ(small.frame(), (WorldRect{88, 88, 24, 24}));

    const StageBall big{true, 0, 0, 20, 0.6, true};
    EXPECT_DOUBLE_EQ(big.reach(), 36);
    EXPECT_TRUE(big.takes(0, -36));

    // Each block starts again from small and changes one field, so a refusal can be put down to
    // that field. Alpha 0.5 is too faint, while the big ball is taken at 0.6.
    StageBall ball = small;
    ball.alpha = 0.5;
    EXPECT_FALSE(ball.takes(100, 100));
    ball = small;
    ball.take = false;
    EXPECT_FALSE(ball.takes(100, 100));
    ball = small;
    ball.on = false;
    EXPECT_FALSE(ball.takes(100, 100));
    ball = small;
    // The wider reach of small balls does not save a ball without a radius.
    ball.r = 0;
    EXPECT_FALSE(ball.takes(100, 100));
    ball = small;
    ball.r = std::nan("");
    EXPECT_FALSE(ball.takes(100, 100));
}
