// The outfit as the program composes its windows over a data folder of their own: each button does
// what it says however fast it is pressed, in one window or two; an opened gift is the user's at
// once; a stored piece whose pack is missing for a run is not worn and not lost.
#include "Composed.h"

#include "collection/views/CollectionPage.h"
#include "storage/ProfileStore.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <algorithm>

// A namespace of its own: the test program may be compiled as one source.
namespace pelorix::wardrobe_buttons {
namespace {

using test::click;
using test::Composed;
using test::someTime;
using test::item;
using test::pump;
using test::pumpUntil;

namespace fs = std::filesystem;


CollectionPage* pageOf(QQuickView* view) {
    return view ? view->rootContext()->contextProperty(QStringLiteral("panel")).value<CollectionPage*>() : nullptr;
}

Outfit sorted(Outfit ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

class WardrobeButtons : public ::testing::Test {
  protected:
    void SetUp() override { test::makeComposedApplication(); }

    // The Collection on its wardrobe tab and the Wardrobe window, both open.
    static void openBoth(Composed& c) {
        c.windows->openCollection(*c.model, 1);
        c.windows->openWardrobe(*c.model);
        ASSERT_TRUE(c.windows->collection() && c.windows->wardrobe());
        for (QQuickView* view : {c.windows->collection(), c.windows->wardrobe()}) view->resize(1400, 1600);
        pump(200);
    }
    // A press on a piece's card button once the card stands still (a worn row coming in moves the
    // cards below it), as a user aims.
    static void press(QQuickView& view, const char* piece) {
        QQuickItem* button = item(view, QStringLiteral("wear-") + QLatin1String(piece));
        ASSERT_TRUE(button) << piece;
        QPointF was(-1, -1);
        for (int i = 0; i < 100; ++i) {
            const QPointF at = button->mapToScene(QPointF(0, 0));
            if (at == was) break;
            was = at;
            pump(60);
        }
        click(view, button);
    }
    // The moment after which a changed label is what the user aims at.
    static void aMomentLater() { pump(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150); }
    Outfit worn(Composed& c) const { return sorted(c.model->collection().wornOutfit()); }
};

TEST_F(WardrobeButtons, WearAndTakeOffDoWhatTheySaidHoweverOftenAndInHowManyWindows) {
    Composed c;
    openBoth(c);
    QQuickView& collection = *c.windows->collection();
    QQuickView& wardrobe = *c.windows->wardrobe();

    // "Wear" pressed in both windows at once.
    press(collection, "glasses");
    click(wardrobe, item(wardrobe, QStringLiteral("wear-glasses")));
    EXPECT_EQ(worn(c), (Outfit{"glasses"}));

    // A double click on "Wear".
    press(wardrobe, "crown");
    click(wardrobe, item(wardrobe, QStringLiteral("wear-crown")));
    EXPECT_EQ(worn(c), (Outfit{"crown", "glasses"}));

    // Once the buttons say "Take Off", they take off, twice being once.
    aMomentLater();
    press(collection, "glasses");
    click(wardrobe, item(wardrobe, QStringLiteral("wear-glasses")));
    EXPECT_EQ(worn(c), (Outfit{"crown"}));
    EXPECT_EQ(ProfileStore(c.data).load(someTime).profile.outfit, (Outfit{"crown"}));
}

TEST_F(WardrobeButtons, AnOpenedGiftIsTakenAtThePressAndAChoiceMadeAfterItWins) {
    Composed c;
    c.windows->openWardrobe(*c.model);
    CollectionPage* page = pageOf(c.windows->wardrobe());
    ASSERT_TRUE(page);
    ASSERT_FALSE(c.model->reduceMotion()) << "the box's opening plays with motion only";
    page->openGift(QStringLiteral("christmas"));
    EXPECT_EQ(c.model->profile().giftsOpened, (std::vector<std::string>{"christmas"}));
    EXPECT_EQ(c.model->collection().worn(OutfitSlot::accessory), "gift_sack");

    // The red nose, chosen in Settings while the box still opens.
    c.settingsWindow(SettingsTab::wardrobe);
    c.settings->settingsPage()->wear(QStringLiteral("accessory"), QStringLiteral("red_nose"));
    pump(1200);
    EXPECT_EQ(c.model->collection().worn(OutfitSlot::accessory), "red_nose");
    EXPECT_EQ(ProfileStore(c.data).load(someTime).profile.outfit, (Outfit{"red_nose"}));
}

TEST_F(WardrobeButtons, APieceOfAPackMissingForARunIsNotWornAndNotLost) {
    Composed c([](const fs::path& data) {
        Profile profile;
        profile.outfit = {"vanished_hat", "crown"};
        ASSERT_TRUE(ProfileStore(data).save(profile));
    });
    c.windows->openWardrobe(*c.model);
    CollectionPage* page = pageOf(c.windows->wardrobe());
    ASSERT_TRUE(page);
    EXPECT_EQ(c.model->collection().wornOutfit(), (Outfit{"crown"}));
    // The run goes on: a setting saved, a piece of another slot put on.
    c.model->set(&Profile::sound, !c.model->profile().sound);
    page->wear(QStringLiteral("glasses"));
    EXPECT_EQ(worn(c), (Outfit{"crown", "glasses"}));
    const Outfit stored = ProfileStore(c.data).load(someTime).profile.outfit;
    EXPECT_NE(std::find(stored.begin(), stored.end(), "vanished_hat"), stored.end()) << "the piece was lost";
}

} // namespace
} // namespace pelorix::wardrobe_buttons
