/*
 * Follows a mood through time: its levels drift back to resting values, events raise streaks and
 * counters, and sulking runs out. Times are plain numbers of seconds passed in by the caller, so
 * no test waits on a clock. A changed flag tells that there is something to save; taking a
 * snapshot with kept clears it, and restore reads such a snapshot back.
 */
#include "life/Mood.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pelorix::Brain::Mood;

// Each level halves its distance to a resting value. Annoyance rests at 0 and halves in 90 s: 1,
// 0.5, 0.25. Energy rests at 0.7, so 0.1 is 0.6 away and 1200 s leave 0.3, giving 0.4. Affection
// rests at 0.4 and goes from 0.8 to 0.6 in 1800 s.
TEST(Mood, LevelsRelaxByTheirHalfLives) {
    Mood mood(0);
    mood.state.affection = 0.8;
    mood.state.annoyance = 1;
    mood.state.energy = 0.1;
    EXPECT_DOUBLE_EQ(mood.read(90).annoyance, 0.5);
    EXPECT_DOUBLE_EQ(mood.read(180).annoyance, 0.25);
    EXPECT_DOUBLE_EQ(mood.read(1200).energy, 0.4);
    EXPECT_DOUBLE_EQ(mood.read(1800).affection, 0.6);
}

TEST(Mood, TimeNeverRunsBackwards) {
    Mood mood(100);
    mood.state.annoyance = 1;
    const Mood before = mood;
    mood.step(100);
    EXPECT_EQ(mood, before);
    // An earlier time or NaN is ignored whole: neither the levels nor the stored time move, so a
    // clock set back cannot undo or repeat any drift.
    mood.step(50);
    EXPECT_EQ(mood, before);
    mood.step(NAN);
    EXPECT_EQ(mood, before);
    EXPECT_EQ(mood.at, 100);
}

TEST(Mood, StreaksGrowAndExpire) {
    Mood mood(0);
    mood.note("kick", 0);
    mood.note("kick", 100);
    EXPECT_EQ(mood.state.kickStreak, 2);
    // The 130 s since the last kick are too long, so the streak starts again at 1, while the 100 s
    // before still counted as one streak. The total in counts goes on to 3.
    mood.note("kick", 230);
    EXPECT_EQ(mood.state.kickStreak, 1);
    EXPECT_EQ(mood.state.counts.at("kicks"), 3);
    // A tickle adds to the fond streak but leaves the kick streak alone; the pet after it clears
    // the kicks.
    mood.note("tickle", 231);
    EXPECT_EQ(mood.state.kickStreak, 1);
    EXPECT_EQ(mood.state.fondStreak, 1);
    mood.note("pet", 232);
    EXPECT_EQ(mood.state.kickStreak, 0);
    EXPECT_EQ(mood.state.fondStreak, 2);
    // 41 s after the pet the fond streak has run out.
    EXPECT_EQ(mood.read(273).fondStreak, 0);
}

// A null counter means no count is checked for the event. Some events share one, as pet and
// scratch both add to pets, so each case needs its own mood to find exactly 1.
TEST(Mood, NotesMarkChangesAsTheTableSays) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"kick", "kicks", true}, {"slap", nullptr, true},   {"tailPull", nullptr, true}, {"pet", "pets", true},
        {"scratch", "pets", true}, {"treat", "treats", true}, {"tickle", nullptr, false},  {"throw", "throws", true},
        {"sleep", "naps", true}, {"wave", nullptr, false},
    };
    for (const auto& [event, counter, marks] : cases) {
        Mood mood(0);
        mood.note(event, 1);
        EXPECT_EQ(mood.changed, marks) << event;
        if (counter) {
            EXPECT_EQ(mood.state.counts.at(counter), 1) << event;
        }
    }
}

TEST(Mood, ChangesAreBoundedAndAlwaysMarked) {
    Mood mood(0);
    // 0.4 + 0.9 is cut to 1 and 0 - 0.5 to 0; the empty third value leaves energy at its resting
    // 0.7.
    mood.change({0.9, -0.5, std::nullopt}, 0);
    EXPECT_EQ(mood.state.affection, 1);
    EXPECT_EQ(mood.state.annoyance, 0);
    EXPECT_EQ(mood.state.energy, 0.7);
    // Clears the flag, so that the next check sees the mark of the empty change alone.
    mood.kept(0);
    mood.change({}, 0);
    EXPECT_TRUE(mood.changed);
}

TEST(Mood, SulkingEndsAfterTenMinutes) {
    Mood mood(0);
    mood.note("kick", 990);
    mood.sulk(true, 1000);
    // Exactly 600 s still count as sulking; one second more ends it. Asking is not a pure query:
    // the call that finds the time over also clears the kick streak and marks a change.
    EXPECT_TRUE(mood.sulking(1600));
    mood.kept(1600);
    mood.state.kickStreak = 3;
    EXPECT_FALSE(mood.sulking(1601));
    EXPECT_EQ(mood.state.kickStreak, 0);
    EXPECT_TRUE(mood.changed);
    mood.sulk(true, 2000);
    mood.state.kickStreak = 2;
    // Ending by hand clears the kick streak as well but keeps the time the sulking began.
    mood.sulk(false, 2001);
    EXPECT_EQ(mood.state.kickStreak, 0);
    EXPECT_EQ(mood.sulkSince, 2000);
}

TEST(Mood, SnapshotRoundsAndRestores) {
    Mood mood(0);
    mood.change({0.12345, 0.5, std::nullopt}, 0);
    mood.note("pet", 0);
    mood.sulk(true, 0);
    const auto snapshot = mood.kept(0);
    EXPECT_FALSE(mood.changed);
    // 0.4 + 0.12345 = 0.52345 is stored with three decimals as 0.523. The snapshot is a flat map
    // of numbers, with sulking as 0 or 1.
    EXPECT_EQ(snapshot, (Mood::Snapshot{{"v", 1}, {"affection", 0.523}, {"annoyance", 0.5}, {"energy", 0.7},
                                        {"sulking", 1}, {"count.pets", 1}, {"count.treats", 0}, {"count.kicks", 0},
                                        {"count.throws", 0}, {"count.naps", 0}}));
    Mood again(50);
    ASSERT_TRUE(again.restore(snapshot, 10));
    auto expected = snapshot;
    // Sulking is the one entry that does not come back. Restoring and keeping both happen at 10,
    // so no drift blurs the comparison.
    expected["sulking"] = 0;
    EXPECT_EQ(again.kept(10), expected);
}

TEST(Mood, RestoreRefusesOtherVersionsAndMendsBadFields) {
    Mood mood(0);
    EXPECT_FALSE(mood.restore(std::nullopt, 0));
    EXPECT_FALSE(mood.restore(Mood::Snapshot{}, 0));
    EXPECT_FALSE(mood.restore(Mood::Snapshot{{"v", 2}, {"affection", 1}}, 0));
    // Leftovers set on purpose: the count of naps and the kick streak must be reset by the
    // restore, while the fond streak survives it.
    mood.state.counts["naps"] = 4;
    mood.state.kickStreak = 2;
    mood.state.fondStreak = 2;
    // Bad fields are mended one by one instead of refusing the snapshot: 1.7 is cut to 1, NaN
    // falls back to the resting 0.7, 3.9 loses its fraction, and -2 or a missing count becomes 0.
    ASSERT_TRUE(mood.restore(Mood::Snapshot{{"v", 1}, {"affection", 1.7}, {"energy", NAN}, {"count.kicks", 3.9},
                                            {"count.pets", -2}},
                             7));
    EXPECT_EQ(mood.state.affection, 1);
    EXPECT_EQ(mood.state.energy, 0.7);
    EXPECT_EQ(mood.state.counts.at("kicks"), 3);
    EXPECT_EQ(mood.state.counts.at("pets"), 0);
    EXPECT_EQ(mood.state.counts.at("naps"), 0);
    EXPECT_EQ(mood.state.kickStreak, 0);
    EXPECT_EQ(mood.state.fondStreak, 2);
    EXPECT_EQ(mood.at, 7);
}

TEST(Mood, StateAnswersMoodNames) {
    Mood::State state;
    EXPECT_EQ(state["energy"], 0.7);
    // An unknown name gives no value rather than 0, so callers can tell it from a level that is
    // really 0.
    EXPECT_EQ(state["hunger"], std::nullopt);
}

} // namespace
