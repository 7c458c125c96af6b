/*
 * Exercises the three pieces that let a resent message take effect once: numbers that do not
 * repeat within a run, a short window of recent messages to send again, and a filter that
 * remembers what it acted on. Times are plain millisecond arguments, so no test waits or reads a
 * clock. The last test joins window and filter through the "n" and "at" fields of each message.
 */
#include "Hex.h"
#include "pairing/ActedFilter.h"
#include "pairing/Numbering.h"
#include "pairing/ResendWindow.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Verdict = ActedFilter::Verdict;

PartnerMessage emote(const std::string& n, std::int64_t at) {
    return PartnerMessage::make("emote", {{"n", JSONText::Value{n}},
                                          {"at", JSONText::Value{at}},
                                          {"emote", JSONText::Value{std::string("wave")}}})
        .value();
}

TEST(Numbering, IssuesRunDotCounter) {
    auto numbering = Numbering::make(test::unhex("0001020304050607")).value();
    EXPECT_EQ(numbering.next(), "0001020304050607.0");
    EXPECT_EQ(numbering.next(), "0001020304050607.1");
    EXPECT_FALSE(Numbering::make(test::filled(7, 0)));
    EXPECT_FALSE(Numbering::make(test::filled(9, 0)));
}

TEST(Numbering, EndsForGoodBeforeTheLargestCounter) {
    auto numbering = Numbering::make(test::filled(8, 0xAB)).value();
    // 4294967294 goes out as the last number and later calls give nothing. The counter therefore
    // cannot wrap to 0 and issue a number twice.
    numbering.setCounter(4294967294u);
    EXPECT_EQ(numbering.next(), "abababababababab.4294967294");
    EXPECT_FALSE(numbering.next());
    EXPECT_FALSE(numbering.next());
}

TEST(ResendWindow, KeepsTheLastEightOfTheLastTwentySeconds) {
    ResendWindow window;
    for (int i = 0; i < 10; ++i)
        window.record(emote("0001020304050607." + std::to_string(i), 0), 0);
    const auto kept = window.resend(0);
    ASSERT_EQ(kept.size(), 8u);
    EXPECT_EQ(kept.front().string("n"), "0001020304050607.2");
    EXPECT_EQ(kept.back().string("n"), "0001020304050607.9");
    EXPECT_EQ(window.resend(20000).size(), 8u); // still there, and returned again
    EXPECT_EQ(window.resend(20001).size(), 0u);
}

TEST(ResendWindow, FarApartTimesNeitherOverflowNorDropTheFuture) {
    ResendWindow window;
    window.record(emote("0001020304050607.0", 1), INT64_MAX);
    // Now minus sent lies far below the 64-bit range here, so plain subtraction would overflow.
    // Age goes by record's second argument, not by the message's own "at" of 1.
    EXPECT_EQ(window.resend(INT64_MIN).size(), 1u); // sent "after" now stays
    EXPECT_EQ(window.resend(INT64_MAX).size(), 1u);
}

TEST(ActedFilter, ActsOncePerNumber) {
    ActedFilter filter(0);
    EXPECT_EQ(filter.check("a.1", 100000, 100000), Verdict::act);
    EXPECT_EQ(filter.check("a.1", 100000, 100000), Verdict::duplicate);
    EXPECT_EQ(filter.check("a.1", 0, 100000), Verdict::duplicate); // seen wins over late
}

TEST(ActedFilter, TimeLimitsInThisOrder) {
    const std::vector<std::tuple<std::int64_t, Verdict>> cases{
        {80000, Verdict::act}, {79999, Verdict::late}, {105000, Verdict::act}, {105001, Verdict::future},
        {89999, Verdict::beforeStart}, {90000, Verdict::act}};
    for (const auto& [localAt, verdict] : cases) {
        // Each case takes a fresh filter, since a second "n" could be a duplicate. With a start of
        // 90000, the time 89999 is only 10001 ms old and is refused for the start alone.
        ActedFilter filter(localAt == 89999 || localAt == 90000 ? 90000 : 0);
        EXPECT_EQ(filter.check("n", localAt, 100000), verdict) << localAt;
    }
    ActedFilter filter(0);
    EXPECT_EQ(filter.check("n", 1, 100000), Verdict::late);
    EXPECT_EQ(filter.check("n", 100000, 100000), Verdict::act); // a refusal for its time is not remembered
    EXPECT_EQ(filter.check("x", INT64_MAX, INT64_MIN), Verdict::future);
    EXPECT_EQ(filter.check("y", 0, INT64_MAX), Verdict::late);
}

TEST(ActedFilter, ForgetsTheOldestBeyondItsCapacity) {
    ActedFilter filter(0);
    for (std::size_t i = 0; i <= ActedFilter::capacity; ++i)
        ASSERT_EQ(filter.check("n." + std::to_string(i), 1000, 1000), Verdict::act);
    // Acting on n.0 again stores it again, which pushes out n.1, so the next check asks for n.2.
    EXPECT_EQ(filter.check("n.0", 1000, 1000), Verdict::act);
    EXPECT_EQ(filter.check("n.2", 1000, 1000), Verdict::duplicate);
}

// The link drops and comes back: the partner resends what it sent in the last 20 seconds. One filter
// kept across both connections acts on nothing twice, and nothing sent while the link was down is lost.
TEST(ActedFilter, OneFilterAcrossReconnectionsActsOnResendsOnce) {
    ActedFilter filter(0);
    ResendWindow partner;
    partner.record(emote("0001020304050607.0", 1000), 1000);
    EXPECT_EQ(filter.check("0001020304050607.0", 1000, 1100), Verdict::act);
    partner.record(emote("0001020304050607.1", 5000), 5000); // sent while the link was down
    std::vector<Verdict> verdicts;
    // At 9000 the messages are 8000 and 4000 ms old, so both are resent, oldest first.
    for (const auto& message : partner.resend(9000))
        verdicts.push_back(filter.check(*message.string("n"), *message.integer("at"), 9000));
    EXPECT_EQ(verdicts, (std::vector<Verdict>{Verdict::duplicate, Verdict::act}));
}

} // namespace
} // namespace pelorix
