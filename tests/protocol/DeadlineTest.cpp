/*
 * Checks that Deadline::reply runs its final callback once, with either the first answer given or
 * nothing if the wait ends first. Each test hands reply a limit, a wait, a question and that
 * callback. FakeWait, where it is used, holds the timer until the test moves the clock, and
 * Outcome counts the calls and keeps the last value. Both hand out lambdas that point back at the
 * object, so the object must stay alive and in place while those lambdas can still run.
 */
#include "protocol/Deadline.h"

#include <gtest/gtest.h>
#include <map>
#include <type_traits>
#include <string>
#include <vector>

namespace pelorix {
namespace {

// A fake clock standing in for the event loop's single-shot timers.
struct FakeWait {
    double clock = 0;
    // Keyed by the absolute clock time at which a callback falls due, so begin() is the earliest
    // one.
    std::multimap<double, std::function<void()>> due;
    std::vector<double> asked;

    Deadline::Wait wait() {
        return [this](double seconds, std::function<void()> then) {
            asked.push_back(seconds);
            due.emplace(clock + seconds, std::move(then));
        };
    }
    // Runs everything due up to and including the new time, so advance(0) is enough for a wait of
    // 0 seconds. The entry is erased before its callback runs, because the callback may ask for
    // another wait and change the map.
    void advance(double seconds) {
        clock += seconds;
        while (!due.empty() && due.begin()->first <= clock) {
            auto then = std::move(due.begin()->second);
            due.erase(due.begin());
            then();
        }
    }
};

struct Outcome {
    // Counted apart from the value: value is empty both before the callback has run and after it
    // ran with nothing.
    int calls = 0;
    std::optional<std::string> value;
    Deadline::Answer<std::string> done() {
        return [this](std::optional<std::string> v) {
            ++calls;
            value = std::move(v);
        };
    }
};

TEST(Deadline, AnswerGivenAtOnceWinsEvenWithNoTime) {
    FakeWait fake;
    Outcome outcome;
    Deadline::reply<std::string>(
        0, fake.wait(), [](Deadline::Answer<std::string> callback) { callback("now"); }, outcome.done());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.value, "now");
    fake.advance(1); // the timer still runs out; it changes nothing
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.value, "now");
}

TEST(Deadline, NoAnswerEndsAbsentWhenTheWaitEnds) {
    FakeWait fake;
    Outcome outcome;
    Deadline::reply<std::string>(
        2, fake.wait(), [](Deadline::Answer<std::string>) {}, outcome.done());
    EXPECT_EQ(fake.asked, std::vector<double>{2});
    fake.advance(1.9);
    EXPECT_EQ(outcome.calls, 0);
    // 1.9 + 0.1 brings the clock to the due time of 2, and the wait ends at that time, not just
    // after it.
    fake.advance(0.1);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.value);
}

// The wait runs its callback before it returns, so the limit ends inside the call to reply.
TEST(Deadline, WaitThatReturnsAtOnceEndsRightAway) {
    Outcome outcome;
    Deadline::reply<std::string>(
        5, [](double, std::function<void()> then) { then(); }, [](Deadline::Answer<std::string>) {},
        outcome.done());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.value);
}

TEST(Deadline, OnlyTheFirstAnswerCounts) {
    FakeWait fake;
    Outcome outcome;
    Deadline::Answer<std::string> kept;
    Deadline::reply<std::string>(
        3, fake.wait(), [&](Deadline::Answer<std::string> callback) { kept = callback; }, outcome.done());
    fake.advance(1);
    kept("first");
    kept("second");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.value, "first");
    fake.advance(5);
    EXPECT_EQ(outcome.calls, 1);
}

TEST(Deadline, AbsentAnswerBeforeTheLimitEndsAtThatMoment) {
    FakeWait fake;
    Outcome outcome;
    Deadline::Answer<std::string> kept;
    Deadline::reply<std::string>(
        3, fake.wait(), [&](Deadline::Answer<std::string> callback) { kept = callback; }, outcome.done());
    // Nothing counts as an answer too: it ends the question at time 0, long before the limit of 3,
    // and a real value given later no longer gets through.
    kept(std::nullopt);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.value);
    kept("late");
    EXPECT_FALSE(outcome.value);
}

TEST(Deadline, LateAnswerAfterTheLimitIsIgnored) {
    FakeWait fake;
    Outcome outcome;
    Deadline::Answer<std::string> kept;
    Deadline::reply<std::string>(
        1, fake.wait(), [&](Deadline::Answer<std::string> callback) { kept = callback; }, outcome.done());
    fake.advance(1);
    ASSERT_EQ(outcome.calls, 1);
    kept("late");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.value);
}

TEST(Deadline, LimitsThatAreNotUsableCountAsZero) {
    for (double limit : {-1.0, std::nan(""), HUGE_VAL}) {
        FakeWait fake;
        Outcome outcome;
        Deadline::reply<std::string>(
            limit, fake.wait(), [](Deadline::Answer<std::string>) {}, outcome.done());
        // -1, NaN and infinity each ask for a wait of 0 seconds, so the question ends at the next
        // chance instead of hanging.
        EXPECT_EQ(fake.asked, std::vector<double>{0});
        fake.advance(0);
        EXPECT_EQ(outcome.calls, 1);
    }
}

// A deadline cannot be made without a wait that may be missing: nothing empty converts to one.
using WaitFunction = std::function<void(double, std::function<void()>)>;
static_assert(!std::is_default_constructible_v<Deadline::Wait>);
static_assert(!std::is_constructible_v<Deadline::Wait, std::nullptr_t>);
// A std::function or a function pointer can be empty at run time, so both are refused at compile
// time. The lambda from FakeWait::wait still converts.
static_assert(!std::is_constructible_v<Deadline::Wait, WaitFunction>);
static_assert(!std::is_constructible_v<Deadline::Wait, void (*)(double, std::function<void()>)>);

TEST(Deadline, AWaitMadeFromALambdaIsTheOneCalled) {
    FakeWait fake;
    const Deadline::Wait wait = fake.wait();
    Outcome outcome;
    Deadline::reply<std::string>(0.5, wait, [](Deadline::Answer<std::string>) {}, outcome.done());
    EXPECT_EQ(fake.asked, std::vector<double>{0.5});
    EXPECT_EQ(outcome.calls, 0);
    fake.advance(0.5);
    EXPECT_EQ(outcome.calls, 1);
}

} // namespace
} // namespace pelorix
