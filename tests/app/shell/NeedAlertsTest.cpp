// The app model tells its need teller about needs that have just run low and withdraws the ones met
// again, only in the real run and while the user's setting is on.
#include "Support.h"

#include <gtest/gtest.h>

namespace pelorix::test {
namespace {

Needs with(double hunger, double fun) {
    return Needs({{Need::hunger, hunger}, {Need::fun, fun}});
}

TEST(NeedAlerts, LowNeedsAreToldAndMetNeedsWithdrawnWhileTheSettingIsOn) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->set(&Profile::petName, std::string("Mochi"));
    rig.model->set(&Profile::notifications, true);
    EXPECT_EQ(rig.teller->calls, std::vector<std::string>{"ask"});
    rig.model->enter();
    rig.teller->calls.clear();
    // The first report only seeds: a need already low then is not told.
    rig.pet().onNeeds(with(0.1, 0.9));
    EXPECT_TRUE(rig.teller->calls.empty());
    rig.pet().onNeeds(with(0.9, 0.1));
    rig.model->set(&Profile::sound, false);
    rig.pet().onNeeds(with(0.1, 0.9));
    EXPECT_EQ(rig.teller->calls, (std::vector<std::string>{"clear hunger", "tell need-fun Mochi sound", "clear fun",
                                                           "tell need-hunger Mochi silent"}));
    rig.teller->calls.clear();
    rig.model->set(&Profile::notifications, false);
    EXPECT_EQ(rig.teller->calls, std::vector<std::string>{"clear hunger energy bladder hygiene fun rest"});
    rig.teller->calls.clear();
    rig.pet().onNeeds(with(0.9, 0.1));
    EXPECT_TRUE(rig.teller->calls.empty());
}

TEST(NeedAlerts, ARefusedPermissionTurnsTheSettingOffAndSaysSo) {
    ModelRig rig;
    rig.teller->grants = false;
    rig.model->start(LaunchOptions());
    rig.model->set(&Profile::notifications, true);
    EXPECT_FALSE(rig.model->profile().notifications);
    EXPECT_TRUE(rig.model->notificationsDenied());
    // Turning it on again clears the note before asking anew.
    rig.teller->grants = true;
    rig.model->set(&Profile::notifications, true);
    EXPECT_TRUE(rig.model->profile().notifications);
    EXPECT_FALSE(rig.model->notificationsDenied());
}

TEST(NeedAlerts, OutsideTheRealRunNothingIsToldOrAsked) {
    ModelRig rig;
    rig.model->start(ModelRig::mode("measure"));
    rig.model->set(&Profile::notifications, true);
    rig.model->enter();
    rig.pet().onNeeds(with(0.9, 0.9));
    rig.pet().onNeeds(with(0.1, 0.1));
    EXPECT_TRUE(rig.teller->calls.empty());
}

} // namespace
} // namespace pelorix::test
