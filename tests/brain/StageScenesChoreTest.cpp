// A partner arriving while the pet plays a chore: the chore's own window stays while its tall prop
// stands; otherwise the window takes two pets.
#include "ChoreSupport.h"

#include <gtest/gtest.h>

namespace pelorix::Brain {
namespace {

using ChoreTrial = testing::ChoreStage;

TEST(StageScenesChore, APartnerArrivingLeavesATallPropsWindowAlone) {
    struct Case {
        const char* kind;
        bool tall;
    };
    for (const Case& c : {Case{"bath", true}, Case{"toilet", false}}) {
        SCOPED_TRACE(c.kind);
        ChoreTrial s(testing::withScenes(R"({"bath": "falls"})"));
        ASSERT_TRUE(s.stage);
        ASSERT_EQ(s.ask(c.kind), "started");
        ASSERT_TRUE(s.until(
            [&] { return s.chores().chores.run && s.chores().chores.run->step == Activity::ChoreRun::Step::play; }, 60));
        const auto during = s.stage->view().size();
        EXPECT_EQ(during == Placement::tallSize(140), c.tall);
        s.send(Bridge::ShellMessage::Partner{true, "fox", false});
        ASSERT_TRUE(s.stage->scenes().shown());
        if (c.tall) {
            EXPECT_EQ(s.stage->view().size(), during);
        } else {
            EXPECT_EQ(s.stage->view().size(), Placement::pairSize(140, s.stage->view().facts().partnerSide, s.stage->scenes().gap()));
        }
    }
}

} // namespace
} // namespace pelorix::Brain
