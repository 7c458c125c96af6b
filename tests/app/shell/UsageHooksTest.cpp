// The app model's side of the usage counts: which uses it counts into the feed and when, what the
// switches do to them, and that Delete Everything keeps only the install numbers still to forget.
#include "Support.h"

#include "usage/UsageState.h"

#include <gtest/gtest.h>

namespace pelorix::test {
namespace {

namespace fs = std::filesystem;

TEST(UsageHooks, UsesAreCountedOnlyWhileTheFeedIsOnAndReportsAreAllowed) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    ScriptedPet& pet = rig.pet();
    // Without a relay address the feed stays off, and nothing is counted.
    EXPECT_FALSE(rig.model->feeds().usage().live());
    pet.onGesture("Poke");
    rig.model->feeds().count("menu");
    EXPECT_TRUE(rig.model->feeds().usage().core().state.counts.values.empty());

    rig.model->feeds().usage().core().switched(true); // the feed's looks are not needed here
    pet.onGesture("tailPull");
    pet.onCare(CareSource::play, std::string("game.fetch"), "fox");
    pet.onCare(CareSource::needs, std::string("activity.fridge"), "fox");
    pet.onCare(CareSource::together, std::string("scene.dance"), "fox");
    pet.onCare(CareSource::affection, std::nullopt, "fox");
    rig.model->feeds().count("menu");
    rig.model->set(&Profile::sound, false);
    EXPECT_EQ(rig.model->feeds().usage().core().state.counts.values,
              (std::map<std::string, std::int64_t>{{"c_sound", 1}, {"g_tailpull", 1}, {"menu", 1}, {"n_fridge", 1},
                                                   {"p_fetch", 1}, {"scenes", 1}}));

    // Quitting writes what was counted.
    rig.model->feeds().count("menu");
    rig.model->stop();
    EXPECT_EQ(UsageFile::read(rig.data).counts.values.at("menu"), 2);

    // Turning the reports off drops the counts and counts nothing more.
    rig.model->set(&Profile::usageReports, false);
    pet.onGesture("pet");
    rig.model->feeds().count("menu");
    EXPECT_TRUE(rig.model->feeds().usage().core().state.counts.values.empty());
    EXPECT_TRUE(UsageFile::read(rig.data).counts.values.empty());
}

TEST(UsageHooks, AMeasuringRunCountsNothing) {
    ModelRig rig;
    rig.model->start(ModelRig::mode("measure"));
    rig.model->enter();
    rig.model->feeds().usage().core().switched(true);
    rig.pet().onCare(CareSource::play, std::string("game.fetch"), "fox");
    rig.pet().onGesture("pet");
    rig.model->feeds().count("menu");
    EXPECT_TRUE(rig.model->feeds().usage().core().state.counts.values.empty());
}

TEST(UsageHooks, DeleteEverythingKeepsOnlyTheNumbersToForget) {
    const std::string number(32, 'c');
    const std::string older(32, 'd');
    ModelRig rig;
    UsageState kept;
    kept.install = number;
    kept.addForget(older);
    kept.counts.add("menu", 4);
    ASSERT_TRUE(UsageFile::write(kept, rig.data));
    rig.model->start(LaunchOptions());
    rig.model->enter();
    EXPECT_EQ(rig.model->feeds().usage().core().state.install, number);

    const auto left = rig.model->deleteEverything();
    EXPECT_TRUE(left.empty());
    const UsageState after = UsageFile::read(rig.data);
    EXPECT_EQ(after.forgets, (std::vector<std::string>{older, number}));
    EXPECT_EQ(after.install, std::nullopt);
    EXPECT_TRUE(after.counts.values.empty());
    EXPECT_EQ(rig.model->feeds().usage().core().state, after);
}

TEST(UsageHooks, DeleteEverythingWithNothingToForgetLeavesNoUsageFile) {
    ModelRig rig;
    UsageState counted;
    counted.counts.add("menu", 4);
    ASSERT_TRUE(UsageFile::write(counted, rig.data));
    rig.model->start(LaunchOptions());
    rig.model->enter();
    EXPECT_TRUE(rig.model->deleteEverything().empty());
    EXPECT_FALSE(fs::exists(rig.file("usage.json")));
    EXPECT_EQ(rig.model->feeds().usage().core().state, UsageState{});
}

} // namespace
} // namespace pelorix::test
