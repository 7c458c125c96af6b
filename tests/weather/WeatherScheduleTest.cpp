/*
 * Pins down when new weather is asked for. From the kept day, the moment and a flag for an ask
 * already under way, step() gives ask, wait or wake, while next() gives just the moment the next
 * ask is due. Failures go in through failed() and good answers through answered(), and the tests
 * compare exact moments around T. A wake falls at the earliest of the next ask, the next spell and
 * the end of the kept day.
 */
#include "weather/WeatherSchedule.h"

#include "Answers.h"

#include <gtest/gtest.h>

namespace pelorix {
// Readable failures: the step's case and moment.
inline void PrintTo(const WeatherSchedule::Step& step, std::ostream* out) {
    // Indexed by the kind's numeric value, so the order here must follow the enum's.
    const char* names[] = {"wake", "ask", "wait"};
    *out << names[static_cast<int>(step.kind)] << " " << std::fixed << step.at;
}
} // namespace pelorix

using namespace pelorix;
using weatherFixture::hour;
using Step = WeatherSchedule::Step;
using Spell = WeatherDay::Spell;

namespace {

// Whole seconds, so sums with T are exact in a double and EXPECT_EQ can compare them.
constexpr double T = 1700000000;
constexpr double aDay = 86400;

// Without spells the day gets a single clear one beginning when it was answered, so no later
// change causes a wake.
WeatherDay answeredAt(double at, std::vector<Spell> spells = {}) {
    if (spells.empty()) spells.emplace_back(WeatherKind::clear, 1, at);
    return WeatherDay::make(std::move(spells), at, std::nullopt, std::nullopt);
}

// Each failure is reported with the same retryAfter, in the order given.
WeatherSchedule failedAt(std::vector<double> moments, std::optional<std::int64_t> retryAfter = std::nullopt) {
    WeatherSchedule schedule;
    for (const double at : moments)
        schedule.failed(at, retryAfter);
    return schedule;
}

} // namespace

TEST(WeatherSchedule, AFreshScheduleAsksAtOnceButNeverTwice) {
    const WeatherSchedule schedule;
    EXPECT_EQ(schedule.step(std::nullopt, T, false), Step::ask());
    EXPECT_EQ(schedule.step(std::nullopt, T, true), Step::wait());
    EXPECT_EQ(schedule.step(answeredAt(T - 2 * aDay), T, false), Step::ask()); // a stale day counts for nothing
}

TEST(WeatherSchedule, AnAnsweredDayStaysFreshForEightHoursAndWakesForItsSpells) {
    const WeatherSchedule schedule;
    const WeatherDay plain = answeredAt(T);
    EXPECT_EQ(schedule.next(plain, T + 10), T + 28800);
    EXPECT_EQ(schedule.step(plain, T + 28799, false), Step::wake(T + 28800));
    // The eight hours end exactly at T + 28800: a second earlier still sleeps, this moment asks.
    EXPECT_EQ(schedule.step(plain, T + 28800, false), Step::ask());

    const WeatherDay changing = answeredAt(T, {Spell(WeatherKind::rain, 1, T), Spell(WeatherKind::clouds, 1, T + 3 * hour)});
    EXPECT_EQ(schedule.step(changing, T + 60, false), Step::wake(T + 3 * hour));
    // A spell that begins right now no longer counts as coming, so the wake moves on to the next
    // ask instead of repeating.
    EXPECT_EQ(schedule.step(changing, T + 3 * hour, false), Step::wake(T + 28800));
}

TEST(WeatherSchedule, ADayFromTheFutureDoesNotCount) {
    const WeatherSchedule schedule;
    EXPECT_EQ(schedule.step(answeredAt(T + 61), T, false), Step::ask());
    // Counted: its first spell has not begun yet, and is woken for.
    EXPECT_EQ(schedule.step(answeredAt(T + 60), T, false), Step::wake(T + 60));
    // A stamp up to 60 s ahead is accepted, and freshness runs from that stamp, not from now.
    EXPECT_EQ(schedule.next(answeredAt(T + 60), T), T + 60 + 28800);
}

TEST(WeatherSchedule, FailuresBackOff) {
    struct Case {
        const char* name;
        std::vector<double> failures;
        std::optional<std::int64_t> retryAfter;
        double due;
    };
    // A retry-after is held between an hour and a day: 60 gives T + hour, 200000 gives T + 86400.
    // Two failures wait an hour from the latest; a third within a day waits until the oldest is a
    // day old, T + 24 h rather than T + 3 h.
    const std::vector<Case> cases = {
        {"one failure", {T}, std::nullopt, T + hour},
        {"retry-after of two hours", {T}, 7200, T + 7200},
        {"retry-after shorter than an hour", {T}, 60, T + hour},
        {"retry-after beyond a day", {T}, 200000, T + aDay},
        {"retry-after zero", {T}, 0, T + hour},
        {"retry-after negative", {T}, -5, T + hour},
        {"two failures", {T, T + hour}, std::nullopt, T + 2 * hour},
        {"three failures within a day", {T, T + hour, T + 2 * hour}, std::nullopt, T + aDay},
    };
    for (const auto& c : cases) {
        const WeatherSchedule schedule = failedAt(c.failures, c.retryAfter);
        // A second after the last failure every due moment is still ahead, so step() must wake,
        // not ask.
        const double now = c.failures.back() + 1;
        EXPECT_EQ(schedule.next(std::nullopt, now), c.due) << c.name;
        EXPECT_EQ(schedule.step(std::nullopt, now, false), Step::wake(c.due)) << c.name;
    }
}

TEST(WeatherSchedule, AFailureStopsCountingAfterADay) {
    const WeatherSchedule schedule = failedAt({T, T + hour, T + 2 * hour});
    EXPECT_EQ(schedule.step(std::nullopt, T + aDay - 1, false), Step::wake(T + aDay));
    EXPECT_EQ(schedule.step(std::nullopt, T + aDay, false), Step::ask()); // two remain, an hour is long past

    WeatherSchedule dropping = failedAt({T, T + hour});
    dropping.failed(T + aDay + hour, std::nullopt);
    // At T + 25 h the older failures are 25 h and exactly 24 h old; failed() drops both.
    EXPECT_EQ(dropping.failures, (std::vector<double>{T + aDay + hour}));
}

TEST(WeatherSchedule, AGoodAnswerForgetsTheRetryAfterButNotTheFailures) {
    WeatherSchedule schedule = failedAt({T, T + hour}, 50000);
    // Were the failures forgotten too, the one at T + 11 h would stand alone and the ask would be
    // due at T + 12 h.
    schedule.answered();
    EXPECT_EQ(schedule.notBefore, std::nullopt);
    EXPECT_EQ(schedule.failures.size(), 2u);
    const WeatherDay answered = answeredAt(T + 2 * hour);
    schedule.failed(T + 11 * hour, std::nullopt);
    // Fresh until T + 10 h, but the third failure within a day holds the next ask to T + 24 h; the
    // day stops counting at T + 26 h, later than that.
    EXPECT_EQ(schedule.step(answered, T + 12 * hour, false), Step::wake(T + aDay));
}

TEST(WeatherSchedule, ANewRetryAfterReplacesAnEarlierOne) {
    WeatherSchedule schedule = failedAt({T}, 80000);
    schedule.failed(T + 10, 600);
    // Kept as given, 600 s after the failure; the one-hour minimum is not applied to notBefore
    // itself.
    EXPECT_EQ(schedule.notBefore, T + 610);
    schedule.failed(T + 20, std::nullopt);
    EXPECT_EQ(schedule.notBefore, T + 610);
}

TEST(WeatherSchedule, WakesWhenTheKeptDayStopsCounting) {
    // Three failures push the next ask past the end of the day answered just before them.
    WeatherSchedule schedule = failedAt({T + 20 * hour, T + 21 * hour, T + 22 * hour});
    const WeatherDay kept = answeredAt(T + hour);
    // The ask waits until T + 44 h, but the day answered at T + 1 h ends at T + 25 h, so step()
    // wakes then.
    EXPECT_EQ(schedule.next(kept, T + 22 * hour + 5), T + 20 * hour + aDay);
    EXPECT_EQ(schedule.step(kept, T + 22 * hour + 5, false), Step::wake(T + hour + aDay));
}

TEST(WeatherSchedule, StepsChangeNothing) {
    const WeatherSchedule schedule = failedAt({T}, 100);
    const WeatherSchedule before = schedule;
    (void)schedule.step(answeredAt(T), T + 5, false);
    (void)schedule.next(std::nullopt, T + 5);
    EXPECT_EQ(schedule, before);
}
