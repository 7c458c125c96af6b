// The stage's motions as the controller counts them: five short reactions keep the pet reacting
// for 1.5 s, idle and doze end a motion, any other name plays until they come.
#include "Support.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(MotionReactions, ShortReactionsLastOneAndAHalfSeconds) {
    struct Case {
        const char* name;
        bool brief;
    };
    for (const Case& c : {Case{"eager", true}, Case{"boop", true}, Case{"shake", true}, Case{"stretch", true},
                          Case{"tremble", true}, Case{"dance", false}, Case{"walk", false}, Case{"Eager", false},
                          Case{"wave", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::FakeDesktop desktop;
        test::FakeMaker maker;
        desktop.folder = folder.path;
        LaunchOptions options;
        options.mode = LaunchOptions::Mode::hidden;
        const auto petOwner = PetProbe::make(options, 1.0, true, desktop, maker);
        PetController& pet = *petOwner;
        pet.start([](bool) {});
        desktop.clock.uptime += 3;
        const double now = desktop.clock.uptime;
        PetProbe(pet).received({StageMessage::Motion{c.name}});
        EXPECT_EQ(PetProbe(pet).session().motionPlaying, !c.brief);
        EXPECT_DOUBLE_EQ(PetProbe(pet).session().reactingUntil, c.brief ? now + 1.5 : 0);
        PetProbe(pet).received({StageMessage::Motion{"idle"}});
        EXPECT_FALSE(PetProbe(pet).session().motionPlaying);
    }
}

} // namespace
} // namespace pelorix
