/*
 * Drives a PetActivity through timed calls of state and touch and checks which PetState comes
 * back. The tests pass the clock in, so no real time goes by: a call made at 102 is two seconds
 * after a touch at 100. The object carries its last touch, its last stirring and its sleep start
 * from one call to the next, so the order of calls within a test is part of what is checked. Sleep
 * comes from a long idle time or from bedtime, and a touch ends it.
 */
#include "petlife/PetState.h"

#include <gtest/gtest.h>

using namespace pelorix;

namespace {
// Visible, user active, nothing under the pointer, no reaction, no bedtime.
PetState plain(PetActivity& pet, double now, bool bedtime = false) {
    return pet.state(true, 0, false, false, now, std::nullopt, bedtime);
}
} // namespace

TEST(PetState, RawValues) {
    EXPECT_EQ(fromRaw<PetState>("asleepPresent"), PetState::asleepPresent);
    EXPECT_EQ(fromRaw<PetState>("sleeping"), std::nullopt);
    EXPECT_EQ(allCases<PetState>().size(), 5u);
}

TEST(PetState, ATouchKeepsThePetActiveForTwoSeconds) {
    PetActivity pet;
    EXPECT_EQ(plain(pet, 50), PetState::idle);
    pet.touch(100);
    EXPECT_EQ(plain(pet, 101.9), PetState::active);
    // The window is half open: 102 - 100 is exactly two seconds and already counts as idle.
    EXPECT_EQ(plain(pet, 102), PetState::idle);
}

TEST(PetState, FallingAsleepWhileTheUserIsAway) {
    PetActivity pet;
    EXPECT_EQ(pet.state(true, 59.9, false, false, 10, 5000, false), PetState::idle);
    EXPECT_EQ(pet.state(true, 60, false, false, 11, 5000, false), PetState::asleepIdle);
    EXPECT_EQ(pet.asleepAt, 5000);
    PetActivity later;
    EXPECT_EQ(later.state(true, 90, false, false, 11, 5000, false), PetState::asleepIdle);
    // Sleep is dated back to the moment the idle time reached 60 seconds: 90 - 60 leaves 30, and
    // 5000 - 30 is 4970.
    EXPECT_EQ(later.asleepAt, 4970);
    EXPECT_EQ(later.state(true, 200, false, false, 12, 5100, false), PetState::asleepIdle);
    EXPECT_EQ(later.asleepAt, 4970); // already asleep
    PetActivity noWall;
    noWall.state(true, 75, false, false, 300, std::nullopt, false);
    // Without a wall-clock moment the start is worked out from now instead: 300 - (75 - 60) = 285.
    EXPECT_EQ(noWall.asleepAt, 285);
}

TEST(PetState, OnlyATouchWakesASleepingPet) {
    PetActivity pet;
    pet.state(true, 60, false, false, 10, 1000, false);
    EXPECT_EQ(pet.state(true, 0, false, false, 11, 1001, false), PetState::asleepPresent);
    // The pointer over the pet does not wake it, and leaves its moments as they were.
    const PetActivity asleep = pet;
    EXPECT_EQ(pet.state(true, 0, true, false, 12, 1002, false), PetState::asleepPresent);
    EXPECT_EQ(pet, asleep);
    EXPECT_EQ(pet.state(true, 0, false, true, 12, 1002, false), PetState::asleepPresent);
    pet.touch(13);
    EXPECT_FALSE(pet.asleep);
    EXPECT_EQ(pet.asleepAt, std::nullopt);
    EXPECT_EQ(plain(pet, 14), PetState::active);
    EXPECT_EQ(plain(pet, 16), PetState::idle);
    // While the user is idle even the pointer over the pet keeps it asleep.
    PetActivity idle;
    EXPECT_EQ(idle.state(true, 61, true, false, 10, std::nullopt, false), PetState::asleepIdle);
}

TEST(PetState, ThePointerOverAnAwakePetIsATouch) {
    PetActivity pet;
    EXPECT_EQ(pet.state(true, 0, true, false, 40, std::nullopt, false), PetState::active);
    EXPECT_EQ(pet.lastTouch, 40);
    EXPECT_EQ(pet.stirredAt, 40);
    EXPECT_EQ(plain(pet, 41), PetState::active);
}

TEST(PetState, BedtimeAfterTwoMinutesUnstirred) {
    PetActivity pet;
    EXPECT_EQ(plain(pet, 0, true), PetState::idle);
    EXPECT_EQ(plain(pet, 119, true), PetState::idle);
    // The reaction stirs the pet at 100, so the two minutes start over: 219 is 119 seconds later
    // and still idle, 220 is 120 seconds later and brings sleep.
    EXPECT_EQ(pet.state(true, 0, false, true, 100, std::nullopt, true), PetState::active); // a reaction
    EXPECT_EQ(plain(pet, 219, true), PetState::idle);
    EXPECT_EQ(pet.state(true, 0, false, false, 220, 9000, true), PetState::asleepPresent);
    EXPECT_EQ(pet.asleepAt, 9000);
    EXPECT_EQ(plain(pet, 221, false), PetState::asleepPresent); // bedtime over, still asleep
}

TEST(PetState, HiddenChangesNoSleep) {
    PetActivity pet;
    pet.state(true, 60, false, false, 10, 1000, false);
    const bool asleep = pet.asleep;
    // Hidden wins over the long idle time, the pointer, the reaction and bedtime, yet the call
    // still moves stirredAt.
    EXPECT_EQ(pet.state(false, 500, true, true, 20, 2000, true), PetState::hidden);
    EXPECT_EQ(pet.asleep, asleep);
    EXPECT_EQ(pet.stirredAt, 20);

    PetActivity awake;
    plain(awake, 0, true);
    awake.state(false, 0, false, false, 100, std::nullopt, true);
    // The bedtime wait counts from the hidden call.
    EXPECT_EQ(plain(awake, 219, true), PetState::idle);
    EXPECT_EQ(plain(awake, 220, true), PetState::asleepPresent);
}

TEST(PetState, WakesForANeedOnlyWhenAsleep) {
    EXPECT_TRUE(PetActivity::wakesFor(PetState::asleepIdle));
    EXPECT_TRUE(PetActivity::wakesFor(PetState::asleepPresent));
    EXPECT_FALSE(PetActivity::wakesFor(PetState::hidden));
    EXPECT_FALSE(PetActivity::wakesFor(PetState::idle));
    EXPECT_FALSE(PetActivity::wakesFor(PetState::active));
}
