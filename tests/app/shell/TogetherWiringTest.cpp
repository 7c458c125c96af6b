// The app model makes the Together controller once, attaches it to the data folder and the key
// store, and wires it to the pet: stage texts go to the current pet, the pet's gestures and its
// ready stage reach the controller, settings reach its mode.
#include "Support.h"
#include "protocol/ShellText.h"
#include "together/TogetherSession.h"

#include <gtest/gtest.h>

namespace pelorix::test {
namespace {

// A controller without a relay, a network watch or system events.
std::unique_ptr<TogetherRuntime> quietTogether(int* made) {
    ++*made;
    TogetherRuntime::Parts parts;
    parts.network = [](std::function<void()>) { return std::make_unique<QObject>(); };
    return std::make_unique<TogetherRuntime>(std::move(parts));
}

TEST(AppModelTogether, TheModelMakesTheControllerOnceAndWiresItToThePet) {
    ModelRig rig;
    int made = 0;
    rig.together = [&made] { return quietTogether(&made); };
    rig.model->start(LaunchOptions());
    ASSERT_TRUE(rig.model->together());
    EXPECT_EQ(made, 1);
    Together& together = rig.model->together()->controller();
    EXPECT_EQ(together.folder(), rig.data);
    EXPECT_FALSE(together.started());

    rig.model->enter();
    EXPECT_TRUE(together.started());
    ScriptedPet& pet = rig.pet();
    pet.answerStart(true);
    pet.onReady();
    // The ready stage is told what the pet carries (nothing yet).
    EXPECT_EQ(pet.count("send " + ShellText::carry("none")), 1u);
    // A gesture on the own pet still counts as a use after the controller had it.
    pet.onGesture("poke");
    EXPECT_EQ(made, 1);

    rig.model->set(&Profile::togetherPaused, true);
    EXPECT_TRUE(together.session().mode().settings().paused);
    rig.model->set(&Profile::autoAccept, true);
    EXPECT_TRUE(together.session().mode().settings().autoAccept);
}

TEST(AppModelTogether, AMeasuringRunMeetsNoPartner) {
    ModelRig rig;
    int made = 0;
    rig.together = [&made] { return quietTogether(&made); };
    rig.model->start(ModelRig::mode("measure"));
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(rig.model->together());
}

} // namespace
} // namespace pelorix::test
