// The Settings window's Together tab drawn offscreen with the software renderer, over two Together
// controllers on the relay in memory: what it offers without a relay, unpaired and paired, Unpair
// asking first, the note kept to its limit, a quick second Send sending nothing, a kept letter
// showing its note only once opened, and muting notes asking first. With PELORIX_SHOT_DIR set it
// leaves pictures of the tab.
#include "../../shell/Support.h"
#include "../../shell/ViewSupport.h"
#include "../../together/TogetherWorld.h"
#include "platform/Unicode.h"
#include "settings/SettingsWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace pelorix::togethertabtest {

// The window's model, and when `relay` the first of two controllers on the relay in memory as the
// tab's controller.
class TogetherTabView : public ::testing::Test {
  protected:
    void SetUp() override {
        test::makeApplication<QApplication>("test_app_settings_view", [] {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qputenv("QT_QUICK_BACKEND", "software");
        });
        rig.model->start(LaunchOptions());
        rig.model->enter();
        for (auto& side : world.sides) side.begin();
    }
    void TearDown() override { windows.reset(); }

    // Opens Settings on the Together tab.
    QQuickView& open(bool relay) {
        SettingsServices services;
        services.openPairing = [this] { ++pairings; };
        if (relay) {
            services.together = &world.at(0);
            services.relay = true;
        }
        windows = std::make_unique<SettingsWindows>(*rig.model, std::move(services));
        windows->openSettings(SettingsTab::together);
        QQuickView& view = *windows->settings();
        EXPECT_TRUE(test::pumpUntil([&] { return item("togetherStatus") != nullptr; }, 5000));
        test::pump(30);
        return view;
    }
    // Popups are drawn over the window's content, outside the page's own items.
    QQuickItem* item(const QString& name) const {
        return test::find(windows->settings()->contentItem(), name);
    }
    bool shows(const QString& name) const {
        const QQuickItem* found = item(name);
        return found && found->isVisible() && found->opacity() > 0;
    }
    QString text(const QString& name) const {
        const QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString("<missing>");
    }
    QVariantMap look() const { return windows->settingsPage()->look()["together"].toMap(); }
    // A real press and release at the middle of an item, as the pointer makes them.
    void click(const QString& name) {
        test::pump(30);
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        QQuickView& view = *windows->settings();
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at.toPoint()), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at.toPoint()), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &release);
        test::pump(20);
    }
    void picture(const char* name) {
        if (qgetenv("PELORIX_SHOT_DIR").isEmpty()) return;
        test::pump(200);
        test::save(*windows->settings(), QString::fromLatin1(name));
    }
    Together& mine() { return world.at(0); }

    test::ModelRig rig;
    togethertest::World world;
    std::unique_ptr<SettingsWindows> windows;
    int pairings = 0;
};

TEST_F(TogetherTabView, WithoutARelayItSaysSoAndOffersNeitherPairingNorSending) {
    open(false);
    EXPECT_EQ(text("togetherStatus"), "Not available yet");
    EXPECT_EQ(text("multiplayerFootnote"),
              "No relay address is set, so nothing leaves this computer. Set one in PELORIX_RELAY_BASE, or as "
              "relay/base in ~/.config/pelorix/pelorix.conf, and start the app again.");
    EXPECT_FALSE(shows("pairButton"));
    EXPECT_FALSE(shows("unpairButton"));
    EXPECT_FALSE(shows("unpairFootnote")) << "nothing to unpair and nothing can be paired";
    EXPECT_FALSE(shows("giftNote"));
    EXPECT_FALSE(shows("sendGift"));
    EXPECT_EQ(text("sendFootnote"), "Sending gifts and letters needs a relay address, and none is set.");
    windows->settingsPage()->openPairing();
    EXPECT_EQ(pairings, 0);
    // The switch still keeps the setting.
    const bool was = rig.model->profile().multiplayer;
    click("switch_multiplayer");
    EXPECT_NE(rig.model->profile().multiplayer, was);
    picture("settings-together-no-relay.png");
}

TEST_F(TogetherTabView, UnpairedPairOpensThePairingWindowAndNothingCanBeSent) {
    rig.model->set(&Profile::multiplayer, true);
    open(true);
    EXPECT_EQ(text("togetherStatus"), "Not paired");
    EXPECT_TRUE(shows("pairButton"));
    EXPECT_FALSE(shows("unpairButton"));
    EXPECT_FALSE(shows("unpairFootnote")) << "there is nothing to unpair";
    EXPECT_EQ(text("sendFootnote"), "Pair with a friend to send gifts and letters.");
    EXPECT_FALSE(look()["gifts"].toMap()["canSend"].toBool());
    click("pairButton");
    EXPECT_EQ(pairings, 1);
    picture("settings-together-unpaired.png");
}

TEST_F(TogetherTabView, UnpairAsksFirstAndOnlyItsConfirmationUnpairs) {
    rig.model->set(&Profile::multiplayer, true);
    ASSERT_TRUE(world.pairAndMeet());
    open(true);
    EXPECT_FALSE(item("pairButton")->isEnabled());
    EXPECT_TRUE(shows("unpairButton"));
    EXPECT_EQ(text("unpairFootnote"),
              "Unpairing works without a connection. Your friend is told as soon as the relay can be reached.");
    EXPECT_TRUE(shows("unpairFootnote"));
    picture("settings-together-paired.png");

    click("unpairButton");
    ASSERT_TRUE(test::pumpUntil([&] { return shows("unpairDialog_confirm"); }, 2000));
    EXPECT_TRUE(mine().published().paired) << "asking unpairs nothing";
    picture("settings-together-unpair.png");
    click("unpairDialog_cancel");
    EXPECT_TRUE(test::pumpUntil([&] { return !shows("unpairDialog_confirm"); }, 2000));
    EXPECT_FALSE(look()["askUnpair"].toBool());
    EXPECT_TRUE(mine().published().paired);

    click("unpairButton");
    ASSERT_TRUE(test::pumpUntil([&] { return shows("unpairDialog_confirm"); }, 2000));
    click("unpairDialog_confirm");
    EXPECT_FALSE(mine().published().paired);
    EXPECT_TRUE(test::pumpUntil([&] { return !shows("unpairButton"); }, 2000));
    EXPECT_TRUE(item("pairButton")->isEnabled());
    EXPECT_FALSE(shows("unpairDialog_confirm"));
    // The signed notice waits for the relay, and the footnote goes once the relay took it.
    EXPECT_TRUE(test::pumpUntil(
        [&] { return text("noticeFootnote") == "A notice that you unpaired is waiting to reach the relay."; }, 2000));
    EXPECT_FALSE(shows("untoldFootnote"));
    for (int round = 0; round < 20 && mine().published().noticesWaiting > 0; ++round) {
        world.pass(500);
        while (!world.sides[0].host.posts.empty()) world.answer(0);
    }
    EXPECT_EQ(mine().published().noticesWaiting, 0);
    EXPECT_TRUE(test::pumpUntil([&] { return !shows("noticeFootnote"); }, 2000));
    // Under "Not paired" nothing speaks of unpairing any more: the friend was told.
    EXPECT_EQ(text("togetherStatus"), "Not paired");
    EXPECT_FALSE(shows("unpairFootnote"));
    picture("settings-together-unpaired-told.png");
}

TEST_F(TogetherTabView, TheNoteKeepsItsFirst280CharactersAndMarkupAsTyped) {
    open(true);
    QQuickItem* field = item("giftNote");
    ASSERT_NE(field, nullptr);
    const QString markup = QStringLiteral("<b>hi</b> <a href='https://example.org'>x</a>");
    field->setProperty("text", markup + QString(10000, QLatin1Char('a')));
    const QString kept = field->property("text").toString();
    EXPECT_EQ(Unicode::graphemeCount(kept.toStdString()), 280u);
    EXPECT_TRUE(kept.startsWith(markup));
    EXPECT_EQ(windows->settingsPage()->togetherNote(), kept);
    // Flags are one character each as people see them, though each is two code points.
    QString flags;
    for (int i = 0; i < 300; ++i) flags += QString::fromUtf8("🇫🇷");
    field->setProperty("text", flags);
    EXPECT_EQ(Unicode::graphemeCount(field->property("text").toString().toStdString()), 280u);
}

TEST_F(TogetherTabView, AGiftSentTwiceFastGoesOnceAndClearsTheNote) {
    rig.model->set(&Profile::multiplayer, true);
    ASSERT_TRUE(world.pairAndMeet());
    open(true);
    click("segment_gift_1");
    EXPECT_EQ(windows->settingsPage()->togetherForm().composer.what(), "rose");
    item("giftNote")->setProperty("text", QStringLiteral("for you"));
    ASSERT_TRUE(item("sendGift")->isEnabled());
    click("sendGift");
    click("sendGift");
    EXPECT_EQ(mine().published().outbox.entries.size(), 1u);
    EXPECT_EQ(text("giftNote"), "");
    EXPECT_FALSE(item("sendGift")->isEnabled()) << "held while the post has no answer";
    // A press that reaches the page directly sends nothing either.
    windows->settingsPage()->sendGift();
    EXPECT_EQ(mine().published().outbox.entries.size(), 1u);

    world.pump();
    // The friend is here: the relay hands it over at once, and the line says so.
    EXPECT_TRUE(test::pumpUntil([&] { return text("sentLine") == "Sent: the relay hands it to your friend now."; }))
        << text("sentLine").toStdString();
    ASSERT_EQ(world.at(1).published().keepsakes.items.size(), 1u);
    EXPECT_EQ(world.at(1).published().keepsakes.items[0].item, "rose");
    EXPECT_EQ(world.at(1).published().keepsakes.items[0].note, "for you");
    EXPECT_TRUE(item("sendGift")->isEnabled());
}

TEST_F(TogetherTabView, AKeptLetterShowsItsNoteOnlyOnceOpenedAndAsPlainText) {
    rig.model->set(&Profile::multiplayer, true);
    ASSERT_TRUE(world.pairAndMeet());
    world.at(1).gifts().send(std::nullopt, "<b>see</b> you");
    world.pump();
    ASSERT_EQ(mine().published().keepsakes.items.size(), 1u);
    const QString id = QString::fromStdString(mine().published().keepsakes.items[0].id);
    open(true);
    EXPECT_EQ(text("receivedFootnote"), "Your pet holds one for you: click it to open.");
    EXPECT_TRUE(shows("notOpened_" + id));
    EXPECT_FALSE(shows("note_" + id));
    EXPECT_EQ(text("note_" + id), "");

    mine().petTouched("pet");
    ASSERT_TRUE(test::pumpUntil([&] { return shows("note_" + id); }, 2000));
    EXPECT_EQ(text("note_" + id), "<b>see</b> you");
    EXPECT_EQ(item("note_" + id)->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_FALSE(shows("notOpened_" + id));
    picture("settings-together-letter.png");

    // Muting asks first while a note would be forgotten; cancelling keeps the notes.
    click("switch_muteNotes");
    ASSERT_TRUE(test::pumpUntil([&] { return shows("muteDialog_confirm"); }, 2000));
    click("muteDialog_cancel");
    EXPECT_FALSE(mine().published().keepsakes.muted);
    click("switch_muteNotes");
    ASSERT_TRUE(test::pumpUntil([&] { return shows("muteDialog_confirm"); }, 2000));
    click("muteDialog_confirm");
    EXPECT_TRUE(mine().published().keepsakes.muted);
    EXPECT_TRUE(test::pumpUntil([&] { return !shows("note_" + id); }, 2000));

    click("remove_" + id);
    EXPECT_TRUE(mine().published().keepsakes.items.empty());
    EXPECT_TRUE(test::pumpUntil(
        [&] { return text("receivedFootnote") == "Nothing yet. What your friend sends is kept here, on this computer."; }));
}

} // namespace pelorix::togethertabtest
