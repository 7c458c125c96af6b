// The stage-up show and the quiet hours: in them only the show at launch plays; out of them all do.
#include "Support.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(QuietShow, InQuietHoursOnlyTheLaunchShowPlays) {
    using Moment = StageShow::Moment;
    // The three flags are the answers expected for each moment. An empty HourSet has to behave
    // like no quiet hours at all, hence the last two rows expect the same.
    struct Case {
        std::optional<HourSet> quiet;
        bool launch, reached, chosen;
    };
    for (const Case& c : {Case{HourSet::all(), true, false, false}, Case{std::nullopt, true, true, true},
                          Case{HourSet{}, true, true, true}}) {
        test::TempFolder folder;
        test::FakeDesktop desktop;
        test::FakeMaker maker;
        desktop.folder = folder.path;
        LaunchOptions options;
        options.mode = LaunchOptions::Mode::show;
        const auto petOwner = PetProbe::make(options, 1.0, true, desktop, maker);
        PetController& pet = *petOwner;
        pet.start([](bool) {});
        PetProbe(pet).received({StageMessage::Hello{1, "r1"}});
        PetProbe(pet).received({StageReady{}});
        // The new hours are followed by a refresh with the desktop's time, before anything is
        // asked.
        pet.settings().setQuietHours(c.quiet);
        pet.refreshDaytime(desktop.now());
        // The pet has to be idle or active first; otherwise a refusal below could come from its
        // state and not from the quiet hours.
        ASSERT_TRUE(PetProbe(pet).state() == PetState::idle || PetProbe(pet).state() == PetState::active);
        const bool quiet = c.quiet && c.quiet->mask != 0;
        EXPECT_EQ(pet.canShowStage(Moment::launch), c.launch) << quiet;
        EXPECT_EQ(pet.canShowStage(Moment::reached), c.reached) << quiet;
        EXPECT_EQ(pet.canShowStage(Moment::chosen), c.chosen) << quiet;
    }
}

} // namespace
} // namespace pelorix
