// The window keeper's Collection and Wardrobe windows: one of each, an opening of the Collection
// sets the shared tab, and a closed window is forgotten so the next opening builds it anew.
#include "Support.h"
#include "shell/Windows.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::ModelRig;

TEST(CollectionWindows, OneOfEachTheTabFollowsTheOpenerAndClosingForgets) {
    ModelRig rig;
    Windows windows(WelcomeTexts::Build{});
    int built = 0;
    std::vector<bool> kinds;
    windows.setCollectionMaker([&](AppModel&, bool wardrobeOnly, CollectionTabs* tabs) {
        ++built;
        kinds.push_back(wardrobeOnly);
        EXPECT_EQ(tabs != nullptr, !wardrobeOnly) << "only the Collection shares the tab";
        return new QQuickView();
    });
    windows.openCollection(*rig.model, 1);
    EXPECT_EQ(windows.collectionTabs()->selected(), 1);
    windows.openCollection(*rig.model, 0);
    EXPECT_EQ(windows.collectionTabs()->selected(), 0) << "an open window switches to the asked tab";
    windows.openWardrobe(*rig.model);
    windows.openWardrobe(*rig.model);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(kinds, (std::vector<bool>{false, true}));

    // Closed, the window is deleted with its view's engine, not kept hidden.
    QPointer<QQuickView> closed(windows.collection());
    QPointer<QQmlEngine> engine(closed->engine());
    windows.collection()->close();
    EXPECT_EQ(windows.collection(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(engine.isNull());
    windows.openCollection(*rig.model);
    EXPECT_EQ(built, 3);
    EXPECT_NE(windows.wardrobe(), nullptr);
}

TEST(CollectionWindows, WithoutAMakerNothingOpens) {
    ModelRig rig;
    Windows windows(WelcomeTexts::Build{});
    windows.openCollection(*rig.model);
    windows.openWardrobe(*rig.model);
    EXPECT_EQ(windows.collection(), nullptr);
    EXPECT_EQ(windows.wardrobe(), nullptr);
}

} // namespace
} // namespace pelorix
