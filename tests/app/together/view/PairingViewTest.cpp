// The pairing window on Qt Quick's software renderer, offscreen, over two controllers on the relay
// in memory: a code got on one side and typed on the other as a person would, the pictures shown
// large on both, "Pair" held until the window has been the active one long enough, and a window
// closed mid-pairing ending the pairing. With PELORIX_PICTURES set it leaves pictures of each step
// there.
#include "../TogetherWorld.h"
#include "together/window/PairingPage.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

namespace pelorix {
namespace {

void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Window {
    std::unique_ptr<QQuickView> view;
    PairingPage* page = nullptr;
    int closes = 0;
    Window(Together& together, bool relay, bool dark = false)
        : view(PairingPage::makeWindow(together, relay, [this] { ++closes; }, dark)) {
        page = view->findChild<PairingPage*>();
        EXPECT_TRUE(view->errors().isEmpty()) << "the view loads whole";
        EXPECT_NE(view->rootObject(), nullptr);
        view->show();
        pump(20);
    }
    QVariantMap look() const { return page->look(); }
    QQuickItem* item(const QString& name) const { return view->rootObject()->findChild<QQuickItem*>(name); }
    bool shows(const QString& name) const {
        const QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    void picture(const char* name) const {
        pump(20);
        if (const char* out = std::getenv("PELORIX_PICTURES"))
            view->grabWindow().save(QString::fromLocal8Bit(out) + QLatin1Char('/') + QLatin1String(name));
    }
};

TEST(PairingView, TwoPeoplePairByACodeTypedAsTheyWouldTypeIt) {
    togethertest::World world;
    for (auto& side : world.sides) side.begin();
    Window first(world.at(0), true);
    Window second(world.at(1), true, true);
    EXPECT_EQ(first.look()["step"], "start");
    EXPECT_TRUE(first.shows("getCode"));
    EXPECT_FALSE(first.look()["joinEnabled"].toBool());
    first.picture("pairing-start-light.png");

    first.page->getCode();
    world.answer(0);
    pump(10);
    ASSERT_EQ(first.look()["step"], "invite");
    const QString code = first.look()["code"].toString();
    ASSERT_EQ(code.size(), 9);
    EXPECT_EQ(code[4], QLatin1Char(' '));
    EXPECT_EQ(first.item("code")->property("text").toString(), code);
    first.picture("pairing-code-light.png");

    // Typed in lower case with a hyphen where the space is shown.
    QString typed = code.toLower();
    typed[4] = QLatin1Char('-');
    second.page->type(typed);
    EXPECT_TRUE(second.look()["joinEnabled"].toBool());
    second.page->join();
    world.answer(1);
    world.pump();
    pump(10);
    for (Window* w : {&first, &second}) {
        ASSERT_EQ(w->look()["step"], "compare");
        EXPECT_EQ(w->look()["pictures"].toStringList().size(), 4);
        EXPECT_FALSE(w->look()["pairEnabled"].toBool());
    }
    EXPECT_EQ(first.look()["pictures"], second.look()["pictures"]);
    second.picture("pairing-pictures-dark.png");

    // A yes before "Pair" is armed is not taken.
    second.page->consent(true);
    EXPECT_EQ(second.look()["step"], "compare");
    for (Window* w : {&first, &second}) w->page->active(true);
    world.clock += 1100;
    for (int s = 0; s < 2; ++s) world.at(s).pairing().armFired();
    for (Window* w : {&first, &second}) {
        EXPECT_TRUE(w->look()["pairEnabled"].toBool());
        w->page->consent(true);
    }
    world.pump();
    for (Window* w : {&first, &second}) EXPECT_EQ(w->look()["step"], "done");
    EXPECT_TRUE(world.at(0).published().paired);
    first.picture("pairing-done-light.png");
    first.page->close();
    EXPECT_EQ(first.closes, 1);
}

TEST(PairingView, AWrongCodeSaysSoAndTryAgainKeepsTheField) {
    togethertest::World world;
    for (auto& side : world.sides) side.begin();
    Window w(world.at(1), true);
    w.page->type(QStringLiteral("  ab-cd "));
    w.page->join();
    ASSERT_EQ(w.look()["step"], "ended");
    EXPECT_EQ(w.look()["message"], "That code did not work. Check it with your friend, or ask for a new one.");
    EXPECT_TRUE(w.shows("tryAgain"));
    w.picture("pairing-wrong-light.png");
    w.page->cancel();
    EXPECT_EQ(w.look()["step"], "start");
    EXPECT_EQ(w.look()["typed"], "  ab-cd ");
}

TEST(PairingView, WithoutARelayOnlyCloseIsOffered) {
    togethertest::World world;
    for (auto& side : world.sides) side.host.configured = false;
    for (auto& side : world.sides) side.begin();
    Window w(world.at(0), false);
    EXPECT_EQ(w.look()["start"], "notAvailable");
    EXPECT_TRUE(w.shows("closeStart"));
    EXPECT_FALSE(w.shows("getCode"));
    EXPECT_FALSE(w.shows("codeField"));
    w.picture("pairing-no-relay-light.png");
}

TEST(PairingView, ClosingTheWindowMidPairingEndsThePairing) {
    togethertest::World world;
    for (auto& side : world.sides) side.begin();
    {
        Window w(world.at(0), true);
        w.page->getCode();
        world.answer(0);
        ASSERT_EQ(w.look()["step"], "invite");
    }
    EXPECT_TRUE(std::holds_alternative<PairingWindow::Idle>(world.at(0).published().pairing));
    EXPECT_FALSE(world.at(0).published().pairArmed);
    // A window opened later starts with an empty field.
    Window again(world.at(0), true);
    EXPECT_EQ(again.look()["typed"], "");
}

} // namespace
} // namespace pelorix

// The leak check's suppressions for this program: the D-Bus library Qt loads keeps a buffer for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
