// The pet's upkeep on its own, over the scripted desktop's clocks and a folder: what it keeps to the
// real run, the absence it holds for the stage, and the fun level it lets through.
#include "Support.h"

#include "petlife/NeedsFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

namespace fs = std::filesystem;

TEST(PetUpkeep, OnlyTheRealRunWritesItsFilesAndTellsOfTheTime) {
    for (const bool realRun : {false, true}) {
        SCOPED_TRACE(realRun);
        test::TempFolder folder;
        test::FakeDesktop desktop;
        desktop.clock.wall = 1750000000;
        PetUpkeep upkeep(desktop, realRun);
        int timesTold = 0;
        upkeep.timeChanged = [&](const PetTime&) { ++timesTold; };
        upkeep.open(folder.path);
        upkeep.keep(true);
        EXPECT_EQ(upkeep.keepNumbers({{"mood", 0.5}}), realRun);
        ASSERT_TRUE(upkeep.memory().has_value());
        EXPECT_EQ(upkeep.memory()->at("mood"), 0.5);
        EXPECT_EQ(fs::exists(folder.path / NeedsFile::fileName), realRun);
        EXPECT_EQ(fs::exists(folder.path / TimeFile::fileName), realRun);
        EXPECT_EQ(timesTold, realRun ? 1 : 0);
    }
}

TEST(PetUpkeep, AnAbsenceWaitsOnlyWhenThePersonWasAwayAndIsTakenOnce) {
    for (const bool away : {false, true}) {
        SCOPED_TRACE(away);
        test::TempFolder folder;
        test::FakeDesktop desktop;
        const double left = 1750000000;
        PetUpkeep upkeep(desktop, true);
        upkeep.open(folder.path);
        EXPECT_FALSE(upkeep.turned(true, false, away, left));
        EXPECT_EQ(upkeep.leftAt().has_value(), away);
        // Shown again without having been hidden: nothing to tell.
        EXPECT_FALSE(upkeep.turned(false, false, false, left + 60));
        EXPECT_EQ(upkeep.turned(false, true, false, left + 2 * 3600), away);
        EXPECT_FALSE(upkeep.leftAt().has_value());
        EXPECT_EQ(upkeep.takeAway().has_value(), away);
        EXPECT_FALSE(upkeep.takeAway().has_value());
    }
}

TEST(PetUpkeep, TheFunLevelComesRoundedAndOnlyWhenItChangedOrIsAskedAgain) {
    test::FakeDesktop desktop;
    PetUpkeep upkeep(desktop, true);
    const auto first = upkeep.fun(false);
    ASSERT_TRUE(first.has_value());
    EXPECT_DOUBLE_EQ(*first, std::round(upkeep.needs()[Need::fun] * 100) / 100);
    EXPECT_EQ(upkeep.fun(false), std::nullopt);
    EXPECT_EQ(upkeep.fun(true), first);
}

} // namespace
} // namespace pelorix
