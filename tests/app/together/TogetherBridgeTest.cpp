// The bridge between the Together views and the controller: one press per double click and none
// just after the controls moved, and a button that reaches it after the state it was shown for has
// gone does nothing.
#include "TogetherWorld.h"
#include "together/views/TogetherBridge.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(PressGuard, TakesOnePressPerDoubleClickAndNoneJustAfterTheControlsMoved) {
    // A press at a time, and whether it is taken; `moved` marks the controls moving then.
    struct Event {
        std::int64_t at;
        bool taken = true;
        bool moved = false;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"a lone press", {{1000}}},
        {"a double click", {{1000}, {1150, false}}},
        {"just inside the time", {{1000}, {1399, false}}},
        {"at the time", {{1000}, {1400}}},
        {"a triple click: the refused press does not hold the next", {{1000}, {1200, false}, {1410}}},
        {"presses apart", {{1000}, {2000}, {3000}}},
        {"a clock that went back", {{5000}, {1000}}},
        {"a press just after the controls moved", {{1000, true, true}, {1300, false}, {1400}}},
        {"a press well after they moved", {{1000, true, true}, {2000}}},
        {"the first press of a double click moves the controls", {{1000}, {1000, true, true}, {1399, false}}},
    };
    for (const Case& c : cases) {
        PressGuard guard(400);
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            if (e.moved) {
                guard.moved(e.at);
                continue;
            }
            EXPECT_EQ(guard.take(e.at), e.taken) << c.what << ", event " << i;
        }
    }
}

class Bridge : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto& side : world.sides) side.begin();
        ASSERT_TRUE(world.pairAndMeet());
        for (int s = 0; s < 2; ++s) {
            bridges[s] = std::make_unique<TogetherBridge>(world.at(s), TogetherScreens::Settings{.relay = true, .multiplayer = true});
            bridges[s]->clock = [this] { return world.clock; };
        }
    }
    // Each press a deliberate click of its own.
    TogetherBridge& at(int s) {
        world.clock += 1000;
        return *bridges[s];
    }

    togethertest::World world;
    std::unique_ptr<TogetherBridge> bridges[2];
};

TEST_F(Bridge, AButtonOfAStateGoneDoesNothing) {
    at(0).askTogether();
    world.pump();
    ASSERT_EQ(at(0).play()["phase"], "asking");
    // "Play Together" once more, from a view a frame behind: no second ask, no "not sent" line.
    at(0).askTogether();
    EXPECT_EQ(at(0).play()["line"], "");
    // Answers belong to the asked side only.
    at(0).answerTogether(true);
    EXPECT_EQ(at(0).play()["phase"], "asking");
    at(1).answerTogether(true);
    world.pump();
    ASSERT_EQ(at(0).play()["phase"], "on");

    // A game is started only from the "Games" row, and not while visits are paused.
    at(0).askGame("ball", true);
    at(0).askGame("darts", false);
    EXPECT_EQ(at(0).games("Bea", false)["step"], "off");
    at(0).askGame("choice", false);
    world.pump();
    EXPECT_EQ(at(0).games("Bea", false)["step"], "asking");
    at(0).askGame("ball", false);
    at(0).pickMove("pounce");
    EXPECT_EQ(at(0).games("Bea", false)["caption"], "Asking Bea to play Choice spar…");
    at(1).answerGame(true);
    world.pump();
    // A move that is not one of the three is no move.
    at(0).pickMove("bite");
    EXPECT_EQ(at(0).games("Bea", false)["movesShown"], true);
    at(0).pickMove("dodge");
    EXPECT_EQ(at(0).games("Bea", false)["movesShown"], false);
}

TEST_F(Bridge, SettingsThatChangeWhatIsShownAreShownAtOnce) {
    int changes = 0;
    QObject::connect(bridges[0].get(), &TogetherBridge::changed, [&changes] { ++changes; });
    bridges[0]->setSettings({.relay = true, .multiplayer = true});
    EXPECT_EQ(changes, 0) << "the same settings again";
    bridges[0]->setSettings({.relay = true, .multiplayer = true, .togetherPaused = true});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bridges[0]->play()["playEnabled"], false);
    EXPECT_EQ(bridges[0]->play()["line"], "Visits are paused in Settings.");
    bridges[0]->setSettings(TogetherBridge::settingsOf(Profile{}, true));
    EXPECT_EQ(bridges[0]->play()["paused"], false);
}

} // namespace
} // namespace pelorix
