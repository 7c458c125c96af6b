// The menu panel's Together row with its play panel and games panel on Qt Quick's software renderer,
// offscreen, over two controllers on the relay in memory: the two people click the buttons as they
// would, and each side's panel follows what the other did. With PELORIX_PICTURES set it leaves
// pictures of the two-sided states there.
#include "../../shell/ViewSupport.h"
#include "../TogetherWorld.h"
#include "platform/quick/InfoButton.h"
#include "platform/quick/SymbolImages.h"
#include "together/views/TogetherBridge.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

// Texts in failures as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pelorix {
namespace {

void settle(int ms = 10) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the Together row reads of the menu panel, as the panel gives it while playing together is
// possible, and the bridge as `panel.together`.
QVariantMap lookOf(bool dark, const QString& status) {
    const QColor primary = dark ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1C, 0x1C, 0x1E);
    const QColor secondary = dark ? QColor(0xA4, 0xA4, 0xAC) : QColor(0x68, 0x68, 0x6E);
    return QVariantMap{{"dark", dark},
                       {"primary", primary},
                       {"secondary", secondary},
                       {"window", dark ? QColor(0x1F, 0x1F, 0x22) : QColor::fromRgbF(0.975f, 0.97f, 0.96f)},
                       {"accent", dark ? QColor(0xE2, 0xBC, 0x62) : QColor(0xA6, 0x78, 0x1E)},
                       {"reduceMotion", false},
                       {"help", QVariantMap{{"together", QVariantMap{{"title", "Together"}, {"label", "How it works"}}}}},
                       {"together", QVariantMap{{"title", "Together"},
                                                {"status", status},
                                                {"quick", "appearAway"},
                                                {"pairText", "Pair…"},
                                                {"pairEnabled", true},
                                                {"awayText", "Appear away"},
                                                {"away", false},
                                                {"multiplayer", true},
                                                {"multiplayerText", "Multiplayer"},
                                                {"playShown", true}}}};
}

// One person's menu page: the Together row over that side's controller.
struct Panel {
    togethertest::World& world;
    std::unique_ptr<TogetherBridge> bridge;
    std::unique_ptr<QQmlPropertyMap> panel;
    // Goes first, while what it shows is still there.
    std::unique_ptr<QQuickView> view;

    Panel(togethertest::World& w, int side, bool dark = false) : world(w) {
        bridge = std::make_unique<TogetherBridge>(
            w.at(side), TogetherScreens::Settings{.relay = true, .multiplayer = true});
        bridge->clock = [&w] { return w.clock; };
        panel = std::make_unique<QQmlPropertyMap>();
        const auto look = [this, dark, side] {
            const auto line = TogetherScreens::statusLine(bridge->settings(), world.at(side).published());
            panel->insert("look", lookOf(dark, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))));
        };
        look();
        QObject::connect(bridge.get(), &TogetherBridge::changed, panel.get(), look);
        panel->insert("together", QVariant::fromValue<QObject*>(bridge.get()));
        // The row's help button is a type the menu panel registers before it loads its page; a test run
        // on its own has no menu panel that did.
        InfoButtonModel::registerType();
        view = std::make_unique<QQuickView>();
        view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImages);
        view->rootContext()->setContextProperty(QStringLiteral("panel"), panel.get());
        view->setColor(dark ? QColor(0x1F, 0x1F, 0x22) : QColor(0xF9, 0xF8, 0xF5));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl(QStringLiteral("qrc:/home/qml/TogetherRow.qml")));
        EXPECT_TRUE(view->errors().isEmpty()) << "the view loads whole";
        view->resize(372, 250);
        view->show();
        settle(20);
    }

    QVariantMap play() const { return bridge->play(); }
    QQuickItem* item(const QString& name) const { return test::find(view->rootObject(), name); }
    bool shows(const QString& name) const {
        const QQuickItem* found = item(name);
        if (!found) return false;
        for (const QQuickItem* at = found; at; at = at->parentItem())
            if (!at->isVisible()) return false;
        return true;
    }
    QString text(const QString& name) const {
        const QQuickItem* found = item(name);
        return shows(name) ? found->property("text").toString() : QString();
    }
    bool usable(const QString& name) const { return shows(name) && item(name)->property("usable").toBool(); }
    void mouse(QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    QPointF centre(const QString& name) const {
        QQuickItem* found = item(name);
        return found->mapToScene(QPointF(found->width() / 2, found->height() / 2));
    }
    // A click where the control is now, as a person makes it; what the relay says is delivered after.
    void click(const QString& name) {
        ASSERT_TRUE(shows(name)) << name.toStdString();
        clickAt(centre(name));
        world.clock += 500;
    }
    void clickAt(QPointF at) {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
        world.pump();
        settle(1);
    }
    // Two clicks at one place within the double-click time, the second on whatever is there by then.
    void doubleClick(const QString& name) {
        ASSERT_TRUE(shows(name)) << name.toStdString();
        const QPointF at = centre(name);
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
        settle(1);
        world.clock += 120;
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonDblClick, at);
        mouse(QEvent::MouseButtonRelease, at);
        world.pump();
        settle(1);
        world.clock += 500;
    }
    void picture(const char* name) const {
        settle(20);
        if (const char* out = std::getenv("PELORIX_PICTURES"))
            view->grabWindow().save(QString::fromLocal8Bit(out) + QLatin1Char('/') + QLatin1String(name));
    }
};

// Two people paired and both here: Ada on side 0, Bea on side 1.
class TogetherPlayView : public ::testing::Test {
  protected:
    void SetUp() override {
        world.sides[1].together->mine = [] { return PartnerCard::Mine{"Bea", "Tux", "fox", Accent::mint, "1.0.0"}; };
        for (auto& side : world.sides) side.begin();
        ASSERT_TRUE(world.pairAndMeet());
        ada = std::make_unique<Panel>(world, 0);
        bea = std::make_unique<Panel>(world, 1, true);
    }
    // Both sides playing together, the greeting that starts it over.
    void playingTogether() {
        ada->click("playTogether");
        bea->click("playAccept");
        ASSERT_EQ(ada->play()["phase"], "on");
        ASSERT_EQ(bea->play()["phase"], "on");
        world.pass(TogetherMode::sceneMs + 2000);
    }
    std::size_t told(int side, std::string_view piece) const { return world.sides[side].told(piece); }

    togethertest::World world;
    std::unique_ptr<Panel> ada;
    std::unique_ptr<Panel> bea;
};

TEST_F(TogetherPlayView, TwoPeopleAskAnswerPlayASceneAndEnd) {
    EXPECT_TRUE(ada->shows("togetherInfo")) << "the row's \"How it works\" button";
    EXPECT_TRUE(ada->usable("playTogether"));
    EXPECT_FALSE(ada->shows("playLine")) << "the friend is here: nothing to explain";
    ada->picture("together-play-off-light.png");

    ada->click("playTogether");
    EXPECT_EQ(ada->text("playAsking"), "Asking Bea…");
    EXPECT_TRUE(ada->shows("playCancel"));
    EXPECT_EQ(bea->text("playAsked"), "Ada asks to play together");
    EXPECT_TRUE(bea->shows("playDecline"));
    bea->picture("together-play-asked-dark.png");

    bea->click("playAccept");
    for (Panel* p : {ada.get(), bea.get()}) {
        EXPECT_TRUE(p->shows("scene-greet"));
        EXPECT_TRUE(p->shows("emote-heart"));
        EXPECT_TRUE(p->shows("playEnd"));
        EXPECT_TRUE(p->shows("gamesCaption"));
    }
    world.pass(TogetherMode::sceneMs + 2000);
    EXPECT_TRUE(ada->usable("scene-tag"));
    ada->picture("together-play-on-light.png");

    ada->click("scene-tag");
    // The scene holds the buttons from the moment it is asked for, on both sides once it plays.
    EXPECT_FALSE(ada->usable("scene-tag"));
    EXPECT_FALSE(ada->usable("scene-greet"));
    world.pass(2000);
    EXPECT_FALSE(bea->usable("scene-picnic"));
    EXPECT_EQ(told(0, R"("name":"tag")"), 1u);
    EXPECT_EQ(told(1, R"("name":"tag")"), 1u);
    world.pass(TogetherMode::sceneMs);
    EXPECT_TRUE(ada->usable("scene-tag"));

    const auto hearts = told(1, R"("name":"heart")");
    ada->click("emote-heart");
    EXPECT_EQ(told(1, R"("name":"heart")"), hearts + 1) << "the heart reaches Bea's pet";

    bea->click("playEnd");
    EXPECT_TRUE(bea->shows("playTogether"));
    EXPECT_TRUE(ada->shows("playTogether"));
    EXPECT_EQ(ada->text("playLine"), "Bea ended playing together.");
    ada->picture("together-play-ended-light.png");
}

TEST_F(TogetherPlayView, ARequestDeclinedOrUnansweredSaysSo) {
    ada->click("playTogether");
    bea->click("playDecline");
    EXPECT_TRUE(ada->shows("playTogether"));
    EXPECT_EQ(ada->text("playLine"), "Bea said no.");

    ada->click("playTogether");
    EXPECT_TRUE(ada->shows("playCancel"));
    world.pass(TogetherMode::askMs + 1000);
    EXPECT_TRUE(ada->shows("playTogether"));
    EXPECT_EQ(ada->text("playLine"), "Bea did not answer.");
    EXPECT_TRUE(bea->shows("playTogether")) << "the request ran out on Bea's side too";
    ada->picture("together-play-no-answer-light.png");

    // Withdrawn by the asking side: both back where they started.
    ada->click("playTogether");
    ada->click("playCancel");
    EXPECT_TRUE(ada->shows("playTogether"));
    EXPECT_TRUE(bea->shows("playTogether"));
}

TEST_F(TogetherPlayView, TheChoiceGameShowsBothPicksAndTheRoundThenStops) {
    playingTogether();
    ada->click("gameChoice");
    EXPECT_EQ(ada->text("gameAsking"), "Asking Bea to play Choice spar…");
    EXPECT_TRUE(ada->shows("gameCancel"));
    EXPECT_EQ(bea->text("gameAsked"), "Ada asks to play Choice spar");
    bea->picture("together-play-game-asked-dark.png");
    bea->click("gameAccept");
    for (Panel* p : {ada.get(), bea.get()}) {
        EXPECT_TRUE(p->shows("move-pounce"));
        EXPECT_TRUE(p->shows("gameQuit"));
    }
    EXPECT_EQ(ada->item("gameScore")->property("text").toString(), "You 0, Bea 0");

    ada->click("move-pounce");
    EXPECT_FALSE(ada->shows("move-dodge"));
    EXPECT_EQ(ada->text("gameHint"), "Waiting for Bea to pick…");
    bea->click("move-swat");
    world.pass(500);
    const QString adaRound = ada->text("gameRound");
    const QString beaRound = bea->text("gameRound");
    EXPECT_TRUE(adaRound.startsWith("You: Pounce. Bea: Swat. ")) << adaRound.toStdString();
    EXPECT_TRUE(beaRound.startsWith("You: Swat. Ada: Pounce. ")) << beaRound.toStdString();
    // One round's outcome, told from each side.
    EXPECT_EQ(adaRound.endsWith("You take the round."), beaRound.endsWith("Ada takes the round."));
    EXPECT_TRUE(ada->shows("move-pounce")) << "the next turn";
    ada->picture("together-play-choice-light.png");

    ada->click("gameQuit");
    EXPECT_EQ(ada->text("gameEnd"), "You stopped the game.");
    EXPECT_EQ(ada->text("gameRound"), adaRound) << "the last round stays above the end";
    EXPECT_EQ(bea->text("gameEnd"), "Ada stopped the game.");
    EXPECT_TRUE(ada->usable("gameChoice"));
    ada->picture("together-play-choice-stopped-light.png");
}

TEST_F(TogetherPlayView, TheBallGameCountsCatchesAndEndsWhenTheFriendLeaves) {
    playingTogether();
    bea->click("gameBall");
    ada->click("gameAccept");
    for (Panel* p : {ada.get(), bea.get()}) {
        EXPECT_EQ(p->item("gameScore")->property("text").toString(), "Catches: 0");
        EXPECT_EQ(p->text("gameHint"), "Click your pet as the ball reaches it.");
        EXPECT_FALSE(p->shows("move-pounce"));
    }
    // The ball flies to Ada's pet, which catches it.
    for (int i = 0; i < 40 && told(0, R"("what":"hold")") == 0; ++i) {
        world.pass(100);
        world.at(0).petTouched("poke");
    }
    ASSERT_GE(told(0, R"("what":"hold")"), 1u);
    settle(1);
    ada->picture("together-play-ball-light.png");

    // Bea's program stops mid-game, and its link goes with it.
    bea.reset();
    world.sides[1].together.reset();
    world.relay.disconnect(1);
    world.pump();
    settle(1);
    // The games go with playing together; the line says why.
    EXPECT_FALSE(ada->shows("gameQuit"));
    EXPECT_FALSE(ada->shows("gamesPlay"));
    EXPECT_EQ(ada->text("playLine"), "Bea left, so playing together ended.");
    EXPECT_TRUE(ada->shows("playTogether"));
    EXPECT_FALSE(ada->usable("playTogether")) << "Bea is gone";
    ada->picture("together-play-friend-left-light.png");
}

TEST_F(TogetherPlayView, PausedVisitsDisableStartingButNotAnswering) {
    playingTogether();
    ada->bridge->setSettings({.relay = true, .multiplayer = true, .togetherPaused = true});
    settle(1);
    EXPECT_TRUE(ada->shows("gameChoice"));
    EXPECT_FALSE(ada->usable("gameChoice"));
    EXPECT_FALSE(ada->usable("gameBall"));
    ada->click("gameBall");
    EXPECT_TRUE(ada->shows("gameBall")) << "nothing was asked";
    EXPECT_TRUE(bea->shows("gameBall"));
    EXPECT_EQ(ada->text("playLine"), "Visits are paused in Settings.");
    ada->picture("together-play-paused-light.png");

    bea->click("gameChoice");
    EXPECT_TRUE(ada->usable("gameAccept")) << "the friend's invitation can still be answered";
    ada->click("gameDecline");
    EXPECT_EQ(bea->text("gameEnd"), "Ada said no to the game.");

    // Off, paused: no asking to play together either.
    ada->click("playEnd");
    EXPECT_FALSE(ada->usable("playTogether"));
    ada->click("playTogether");
    EXPECT_TRUE(bea->shows("playTogether"));
}

// A double click acts once: the second click finds either the same control, or the one the first
// click put in its place, and neither acts.
TEST_F(TogetherPlayView, ADoubleClickActsOnce) {
    ada->doubleClick("playTogether");
    EXPECT_TRUE(ada->shows("playCancel"));
    EXPECT_FALSE(ada->shows("playLine")) << "no second ask, so no \"not sent\"";
    bea->doubleClick("playAccept");
    ASSERT_EQ(bea->play()["phase"], "on");
    world.pass(TogetherMode::sceneMs + 2000);

    const auto hearts = told(1, R"("name":"heart")");
    ada->doubleClick("emote-heart");
    EXPECT_EQ(told(1, R"("name":"heart")"), hearts + 1);

    // "Ball pass" sits where "Cancel" comes; "Accept" where the second move comes.
    ada->doubleClick("gameBall");
    EXPECT_TRUE(ada->shows("gameCancel")) << "still asking";
    bea->doubleClick("gameDecline");
    EXPECT_EQ(ada->text("gameEnd"), "Bea said no to the game.");
    ada->doubleClick("gameChoice");
    bea->doubleClick("gameAccept");
    EXPECT_TRUE(bea->shows("move-dodge")) << "no move picked by the second click";
    ada->doubleClick("move-dodge");
    EXPECT_EQ(ada->text("gameHint"), "Waiting for Bea to pick…");

    // Deliberate clicks apart act each time.
    ada->click("gameQuit");
    ada->click("gameChoice");
    EXPECT_TRUE(ada->shows("gameCancel"));
}

// The friend stops the game just as Ada clicks "Quit": "Ball pass" has come to that place, and the
// click, aimed at the button before, starts nothing.
TEST_F(TogetherPlayView, AClickJustAfterTheFriendMovedTheButtonsStartsNothing) {
    playingTogether();
    ada->click("gameBall");
    bea->click("gameAccept");
    const QPointF quit = ada->centre("gameQuit");
    bea->clickAt(bea->centre("gameQuit"));
    ASSERT_TRUE(ada->shows("gameBall"));
    EXPECT_EQ(ada->text("gameEnd"), "Bea stopped the game.");
    world.clock += 200;
    ada->clickAt(quit);
    EXPECT_TRUE(ada->shows("gameBall")) << "nothing was asked";
    EXPECT_TRUE(bea->shows("gameBall"));
    world.clock += 500;
    ada->click("gameBall");
    EXPECT_TRUE(ada->shows("gameCancel"));
}

} // namespace
} // namespace pelorix
