/*
 * Checks two small tables: which action starts a scene from each state, and what each app place
 * shows and opens. The functions depend on their argument alone, so no order of calls matters.
 */
#include "storage/ScenePlace.h"

#include <gtest/gtest.h>

using namespace pelorix;

TEST(SceneState, StartActions) {
    // Nothing is left to start while a scene is starting or running, so the answer is empty.
    EXPECT_EQ(start(SceneState::starting), std::nullopt);
    EXPECT_EQ(start(SceneState::running), std::nullopt);
    EXPECT_EQ(start(SceneState::pausedAtLaunch), SceneStart::begin);
    EXPECT_EQ(start(SceneState::pausedByStage), SceneStart::restart);
    EXPECT_EQ(start(SceneState::failed), SceneStart::retry);
    // A sixth state fails here until its action is added above.
    EXPECT_EQ(allCases<SceneState>().size(), 5u);
}

TEST(AppPlace, RawValuesAndWhatEachPlaceShows) {
    EXPECT_EQ(fromRaw<AppPlace>("menuBar"), AppPlace::menuBar);
    EXPECT_EQ(fromRaw<AppPlace>("dock"), AppPlace::dock);
    EXPECT_EQ(fromRaw<AppPlace>("both"), AppPlace::both);
    for (const char* bad : {"MenuBar", "", "tray"})
        EXPECT_EQ(fromRaw<AppPlace>(bad), std::nullopt);
    EXPECT_EQ(allCases<AppPlace>(), (std::array{AppPlace::menuBar, AppPlace::dock, AppPlace::both}));
    EXPECT_TRUE(menuBarItem(defaultAppPlace));
    EXPECT_FALSE(dockIcon(defaultAppPlace));
    EXPECT_FALSE(menuBarItem(AppPlace::dock));
    EXPECT_TRUE(dockIcon(AppPlace::both) && menuBarItem(AppPlace::both));
    // Without a dock icon the app opens nothing at launch, yet reopening it gives a window in each
    // place.
    EXPECT_EQ(atLaunch(AppPlace::menuBar), AppOpening::nothing);
    EXPECT_EQ(atLaunch(AppPlace::dock), AppOpening::window);
    EXPECT_EQ(atLaunch(AppPlace::both), AppOpening::window);
    for (auto place : allCases<AppPlace>())
        EXPECT_EQ(onReopen(place), AppOpening::window);
}
