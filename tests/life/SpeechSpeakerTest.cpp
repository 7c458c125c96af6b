/*
 * Checks when a speaker talks and which line it picks. The tests fill a table of moments, hand the
 * speaker a scripted random source and pass the time in as plain numbers, so every result can be
 * worked out by hand. Calls on one speaker build on each other: the last line said and the time it
 * was said decide what the next call may return. The queue tests rely on the same state, since a
 * waiting moment is held back by the gap after the last line.
 */
#include "life/SpeechLines.h"
#include "life/SpeechSpeaker.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pelorix::Brain::Speech {

namespace {

Moment momentOf(std::vector<std::string> lines, std::string who = "both", double chance = 1) {
    Moment m{std::move(who), chance, {}};
    // The same lines go under each language, so the language a speaker settles on cannot change
    // the expected text.
    for (auto language : languages)
        m.lines[std::string(language)] = lines;
    return m;
}

// A random source that answers the given numbers in turn and counts its calls.
struct Draws {
    // Once these run out the source answers 0.0, which picks the first line allowed, and still
    // counts the call.
    std::vector<double> numbers;
    int calls = 0;
    pelorix::Brain::Random source() {
        // The closure keeps a pointer to this object, so a `Draws` has to outlive the speakers
        // made from it and must not be moved meanwhile.
        return [this] { return calls < static_cast<int>(numbers.size()) ? numbers[static_cast<std::size_t>(calls++)] : (++calls, 0.0); };
    }
};

// The table is taken by value, so one test can make several speakers from the same table.
Speaker speaker(Table table, Draws& draws, std::function<bool(std::string_view)> voiced = {}, std::string family = "fox") {
    return Speaker(std::move(table), "en", std::move(family), draws.source(), std::move(voiced), 0.6);
}

const std::vector<std::string> lines{"l0", "l1", "l2", "l3", "l4"};

} // namespace

// The gap between lines is 3. After a line at 10, time 12.9 is too early unless the call is forced
// with `true`; the forced line restarts the gap, and 16 is then 3.1 later. Each draw is 0.0, so
// the alternation comes from skipping the last line said.
TEST(SpeechSpeaker, AlternatesAndKeepsLinesApart) {
    Table table;
    table.moments["a"] = momentOf({"one", "two"});
    Draws draws{{0.0, 0.0, 0.0, 0.0}};
    Speaker s = speaker(table, draws);
    EXPECT_EQ(s.line("a", 10), "one");
    EXPECT_EQ(s.line("a", 12.9), std::nullopt);
    EXPECT_EQ(s.line("a", 12.9, true), "two");
    EXPECT_EQ(s.line("a", 16), "one");
    EXPECT_EQ(s.lastAt, 16);
}

TEST(SpeechSpeaker, DrawsOnlyWhatEachStepNeeds) {
    Table table;
    table.moments["plain"] = momentOf(lines);
    table.moments["half"] = momentOf(lines, "both", 0.5);
    {
        // A chance of 1 costs no draw, so the single draw picks the line: 0.5 of 5 lines is 2.5,
        // cut to index 2.
        Draws draws{{0.5}};
        Speaker s = speaker(table, draws);
        EXPECT_EQ(s.line("plain", 0), "l2");
        EXPECT_EQ(draws.calls, 1);
    }
    {
        // With some lines voiced, the first draw decides whether to stay among them, and 0.1 does.
        // The second picks from l1 and l3: 0.5 of 2 is index 1, which is l3.
        Draws draws{{0.1, 0.5}};
        Speaker s = speaker(table, draws, [](std::string_view l) { return l == "l1" || l == "l3"; });
        EXPECT_EQ(s.line("plain", 0), "l3");
        EXPECT_EQ(draws.calls, 2);
    }
    {
        // The draw has to be below the chance to speak. At 0.5 against 0.5 the speaker stays
        // silent, and no line is drawn.
        Draws draws{{0.5}};
        Speaker s = speaker(table, draws);
        EXPECT_EQ(s.line("half", 0), std::nullopt);
        EXPECT_EQ(draws.calls, 1);
    }
    {
        // Only index 2 is voiced and it was said last: no voiced-share draw.
        Draws draws{{0.5, 0.0, 0.5, 0.0}};
        Speaker s = speaker(table, draws, [](std::string_view l) { return l == "l2"; });
        // With index 2 barred, four lines remain: 0.5 of 4 gives 2, which moves up to 3.
        s.last["plain"] = 2;
        EXPECT_EQ(s.line("plain", 0), "l3"); // a pick at or past the last line said skips it
        EXPECT_EQ(draws.calls, 1);
        EXPECT_EQ(s.line("plain", 5), "l2"); // now the voiced line may come, and is preferred
        EXPECT_EQ(draws.calls, 3);
    }
}

TEST(SpeechSpeaker, SpeaksOnlyForItsFamilyAndKnownMoments) {
    Table table;
    table.moments["hoard"] = momentOf(lines, "dragon");
    table.aliases["hunt"] = "hoard";
    Draws draws;
    Speaker fox = speaker(table, draws);
    EXPECT_EQ(fox.line("hoard", 0), std::nullopt);
    Speaker dragon = speaker(table, draws, {}, "dragon");
    // The part after the dot is dropped, `hunt` leads to `hoard` by its alias, and the empty
    // `Draws` answers 0.0 for the first line.
    EXPECT_EQ(dragon.line("hunt.got", 0), "l0");
    // Time 10 is well past the gap, so the silence comes from the unknown moment.
    EXPECT_EQ(dragon.line("wake", 10), std::nullopt);
    EXPECT_EQ(Speaker(table, "fr", "fox", {}, {}, 0.6).language, "en");
}

TEST(SpeechSpeaker, TheQueueKeepsThreeRecentMoments) {
    Table table;
    for (const char* name : {"a", "b", "c", "d"})
        table.moments[name] = momentOf({std::string(name) + "0", std::string(name) + "1"});
    Draws draws;
    Speaker s = speaker(table, draws);
    s.soon("a", 0);
    s.soon("b", 0);
    s.soon("c", 0);
    // A fourth moment pushes out the oldest, here a.
    s.soon("d", 0);
    ASSERT_EQ(s.waiting(), 3u);
    EXPECT_EQ(s.queue.front().id, "b");
    // Queuing a waiting moment again moves it to the back with the new time instead of adding a
    // second entry. The order is now c, d, b.
    s.soon("b", 1);
    EXPECT_EQ(s.queue.back(), (Speaker::Queued{"b", 1}));
    // Nothing has been said yet, so no gap holds the queue back.
    EXPECT_EQ(s.dueAt(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.due(2), "c0");
    EXPECT_EQ(s.due(3), std::nullopt); // within the gap: the entry stays
    EXPECT_EQ(s.waiting(), 2u);
    // The line at 2 plus the gap of 3.
    EXPECT_EQ(s.dueAt(), 5);
    EXPECT_EQ(s.due(5.5), "b0"); // d was queued at 0 and went stale; b at 1 is still due
    EXPECT_EQ(s.waiting(), 0u);
    s.soon("a", 10);
    // The gap is long over, but the entry is 6 old, so it is thrown away unsaid.
    EXPECT_EQ(s.due(16), std::nullopt);
    EXPECT_EQ(s.waiting(), 0u);
}

} // namespace pelorix::Brain::Speech
