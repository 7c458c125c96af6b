// The open panel's endless accents (the glow, the portrait's breath, the status dot's ripple) still
// run from their first look to their last, but hand the window a new value only when a pixel would
// change: a sweep of each one's animated value through a thousand small steps changes what is drawn
// a few times, not a thousand.
#include "../../shell/Support.h"
#include "../../shell/ViewSupport.h"
#include "HomeViewApp.h"
#include "home/MenuPopup.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace pelorix {
namespace {

struct Accent {
    const char* item;
    const char* driver;  // the value the endless animation moves from 0 to 1
    const char* watched; // the property the window draws
    double first, last;
    int most;            // the most changes a whole sweep may make
};

// The menu panel open on screen beside an awake pet.
class PanelSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        test::makeHomeViewApplication();
        ASSERT_TRUE(rig.startReady());
        rig.pet().onState(PetState::idle);
        popup = std::make_unique<MenuPopup>(*rig.model, MenuPanel::Actions{});
        popup->open(QRect(900, 0, 24, 24));
        ASSERT_TRUE(popup->isOpen());
        QQuickView& view = *popup->view();
        ASSERT_TRUE(test::pumpUntil([&] { return view.isExposed() && popup->panel()->onScreen(); }));
    }

    test::ModelRig rig;
    std::unique_ptr<MenuPopup> popup;
};

TEST_F(PanelSteps, TheAccentsReachTheirEndsInFewSteps) {
    QQuickView& view = *popup->view();

    // Glow: one level of its strongest colour (light scheme: strength 0.14, about eleven levels);
    // ripple and portrait: half a device pixel of their rims.
    const Accent accents[] = {
        {"glow", "breath", "opacity", 0.7, 1.0, 12},
        {"ripple", "spread", "width", 7.0, 7 * 2.6, 12 * int(std::ceil(view.effectiveDevicePixelRatio()))},
        {"portraitFace", "breath", "scale", 1.0, 1.045, 3 * int(std::ceil(view.effectiveDevicePixelRatio()))},
    };
    for (const Accent& a : accents) {
        SCOPED_TRACE(a.item);
        QQuickItem* item = test::find(view.rootObject(), QString::fromUtf8(a.item));
        ASSERT_NE(item, nullptr);
        // The animation on screen moves the driver, not the drawn property itself.
        ASSERT_TRUE(test::pumpUntil([&] { return item->property(a.driver).toDouble() > 0; }, 8000));
        // No events from here on: the animation cannot write between the sweep's steps.
        int changes = 0;
        item->setProperty(a.driver, 0.0);
        double shown = item->property(a.watched).toDouble();
        EXPECT_NEAR(shown, a.first, 1e-9);
        for (int i = 1; i <= 1000; ++i) {
            item->setProperty(a.driver, i / 1000.0);
            const double now = item->property(a.watched).toDouble();
            if (now != shown) ++changes;
            shown = now;
        }
        EXPECT_NEAR(shown, a.last, 1e-9);
        EXPECT_GE(changes, 2);
        EXPECT_LE(changes, a.most);
    }
    popup->close();
}

// The portrait's sleep letters share the clock of its breath. While the pet is awake they are hidden,
// and a hidden item that still moves has its window drawn again: on every tick of the breath's clock
// the panel was drawn though nothing on it had changed. Hidden, they rest; asleep, they rise.
TEST_F(PanelSteps, HiddenSleepLettersRestWhileTheBreathTicks) {
    QQuickView& view = *popup->view();

    QQuickItem* face = test::find(view.rootObject(), QStringLiteral("portraitFace"));
    ASSERT_NE(face, nullptr);
    std::vector<QQuickItem*> letters;
    for (int i = 0; i < 3; ++i) {
        QQuickItem* letter = test::find(view.rootObject(), QStringLiteral("sleepLetter%1").arg(i));
        ASSERT_NE(letter, nullptr);
        letters.push_back(letter);
    }
    int moves = 0;
    for (QQuickItem* letter : letters)
        for (auto changed : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::opacityChanged})
            QObject::connect(letter, changed, &view, [&moves] { ++moves; });
    // The breath's clock ticks on: seen as new values of the face's breath.
    const auto ticks = [face](int count) {
        double last = face->property("breath").toDouble();
        int seen = 0;
        return test::pumpUntil(
            [&] {
                const double now = face->property("breath").toDouble();
                if (now != last) ++seen;
                last = now;
                return seen >= count;
            },
            8000);
    };
    ASSERT_TRUE(ticks(6));
    EXPECT_FALSE(letters[0]->isVisible());
    EXPECT_EQ(moves, 0);

    rig.pet().onState(PetState::asleepPresent);
    ASSERT_TRUE(test::pumpUntil([&] { return letters[0]->isVisible(); }, 3000));
    ASSERT_TRUE(test::pumpUntil([&] { return moves > 0; }, 8000));
    // Halfway up, as the user sees them.
    ASSERT_TRUE(test::pumpUntil([&] { return letters[0]->y() < 4; }, 8000));
    test::save(view, QStringLiteral("menu-asleep.png"));
    popup->close();
}

} // namespace
} // namespace pelorix
