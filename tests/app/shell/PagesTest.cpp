// The splash, Welcome and delete pages: their figures and texts without a screen, then the window
// keeper building, reusing and forgetting their windows (Qt Quick on the software renderer).
#include "Support.h"
#include "shell/Windows.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace pelorix::test {
namespace {

TEST(SplashLook, TheIconBreathesAndTheBarFillsInThreeSeconds) {
    EXPECT_NEAR(SplashLook::breath(0.65, false), 1.022, 1e-9);
    EXPECT_NEAR(SplashLook::breath(1.95, false), 0.978, 1e-9);
    EXPECT_EQ(SplashLook::breath(0.65, true), 1);
    EXPECT_DOUBLE_EQ(SplashLook::fill(1.5) * SplashLook::barWidth, 60);
    EXPECT_EQ(SplashLook::fill(0), 0);
    EXPECT_EQ(SplashLook::fill(4), 1);
    EXPECT_EQ(SplashLook::fill(NAN), 0);
    const bool dark = true;
    EXPECT_EQ(Notebook::paper.in(dark), 0x1C1611u);
    EXPECT_EQ(Notebook::ink.in(dark), 0xF2EADDu);
    EXPECT_EQ(Notebook::ink2.in(dark), 0xB5A693u);
    EXPECT_EQ(Notebook::rule.in(dark), 0x3D3126u);
    EXPECT_EQ(Notebook::amber.in(dark), 0xF0963Cu);
    EXPECT_EQ(Notebook::paper.in(!dark), 0xEEEAE1u);
}

TEST(PageTexts, TheNeverListNamesTheUpdateServerAndTheDeleteResultListsWhatIsLeft) {
    const auto never = WelcomeTexts::never("updates.example.org");
    EXPECT_NE(never[3].find("Once a day the app also asks updates.example.org whether a newer version is out."),
              std::string::npos);
    // This desktop's words: a tray item and its menu, no menu bar, no "Settings ›" path.
    for (const std::string& text : {std::string(WelcomeTexts::intro), never[3]}) {
        EXPECT_EQ(text.find("menu bar"), std::string::npos) << text;
        EXPECT_EQ(text.find("\u203A"), std::string::npos) << text;
        EXPECT_NE(text.find("tray item's menu"), std::string::npos) << text;
    }
    EXPECT_EQ(DeleteTexts::outcome({}), "Everything was deleted.");
    EXPECT_FALSE(DeleteTexts::footnote({}));
    EXPECT_EQ(DeleteTexts::outcome({"a", "b"}), "Some of it could not be deleted.");
    EXPECT_EQ(DeleteTexts::footnote({"profile.json", "the keychain"}), "profile.json, the keychain");
}

TEST(WelcomePage, FinishingKeepsTheNameAsTypedAndMarksWelcomed) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    int closed = 0;
    WelcomePage page(*rig.model, [&closed] { ++closed; }, "updates.example.org");
    page.finish(QStringLiteral("  <b>Mochi</b> "));
    // The profile keeps names by its own rule (trimmed); markup stays as typed.
    EXPECT_EQ(rig.model->profile().petName, "<b>Mochi</b>");
    EXPECT_TRUE(rig.model->profile().welcomed);
    EXPECT_EQ(closed, 1);
    WelcomePage empty(*rig.model, nullptr, "x");
    empty.finish(QString());
    EXPECT_EQ(rig.model->profile().petName, "");
}

TEST(DeletePage, RunsOnceAndCancelDeletesNothing) {
    int runs = 0, closes = 0;
    DeletePage page([&runs] {
        ++runs;
        return std::vector<std::string>{"a", "b"};
    }, [&closes] { ++closes; });
    page.close();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(closes, 1);
    page.confirm();
    page.confirm();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(page.ran());
    EXPECT_EQ(page.footnote(), QStringLiteral("a, b"));
}

void picture(QQuickView* view, const char* name) {
    if (const char* out = std::getenv("PELORIX_PICTURES"))
        view->grabWindow().save(QString::fromLocal8Bit(out) + QLatin1Char('/') + QLatin1String(name));
}

QQuickItem* child(QQuickView* view, const char* name) {
    return view->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
}

struct Views : ::testing::Test {
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

TEST_F(Views, TheSplashRunsTheStartAfterItsTimeThenGoes) {
    Windows windows("updates.example.org");
    int started = 0;
    windows.showSplash([&started] { ++started; }, false, 0.4);
    ASSERT_NE(windows.splash(), nullptr);
    EXPECT_TRUE(windows.splash()->flags() & Qt::WindowTransparentForInput);
    EXPECT_EQ(windows.splash()->size(), QSize(340, 380));
    pump(200);
    picture(windows.splash(), "splash.png");
    EXPECT_EQ(started, 0);
    ASSERT_TRUE(pumpUntil([&] { return started == 1; }));
    EXPECT_NE(windows.splash(), nullptr); // still fading
    ASSERT_TRUE(pumpUntil([&] { return windows.splash() == nullptr; }));
}

TEST_F(Views, WelcomeIsBuiltOnceAndClosingItCountsAsWelcomed) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->set(&Profile::petName, std::string("Mochi"));
    Windows windows("updates.example.org");
    windows.showWelcome(*rig.model);
    QQuickView* first = windows.welcome();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->status(), QQuickView::Ready) << first->errors().value(0).toString().toStdString();
    windows.showWelcome(*rig.model);
    EXPECT_EQ(windows.welcome(), first);
    EXPECT_EQ(first->size(), QSize(460, 540));
    EXPECT_EQ(first->title(), QStringLiteral("Welcome"));
    EXPECT_EQ(child(first, "name")->property("text").toString(), QStringLiteral("Mochi"));
    pump(100);
    picture(first, "welcome.png");
    first->close();
    EXPECT_EQ(windows.welcome(), nullptr);
    EXPECT_TRUE(rig.model->profile().welcomed);
    windows.showWelcome(*rig.model);
    EXPECT_NE(windows.welcome(), nullptr);
}

TEST_F(Views, EachDeleteRequestBuildsAFreshPage) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    Windows windows("updates.example.org");
    windows.confirmDelete(*rig.model);
    QQuickView* first = windows.confirm();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->status(), QQuickView::Ready) << first->errors().value(0).toString().toStdString();
    pump(100);
    picture(first, "delete.png");
    windows.confirmDelete(*rig.model);
    ASSERT_NE(windows.confirm(), nullptr);
    EXPECT_NE(windows.confirm(), first);
    auto* page = windows.confirm()->rootContext()->contextProperty(QStringLiteral("page")).value<QObject*>();
    ASSERT_NE(page, nullptr);
    QMetaObject::invokeMethod(page, "confirm");
    EXPECT_TRUE(page->property("ran").toBool());
    pump(100);
    picture(windows.confirm(), "deleted.png");
    QMetaObject::invokeMethod(page, "close");
    EXPECT_EQ(windows.confirm(), nullptr);
}

TEST_F(Views, APausedLaunchWithoutATrayItemOffersToStartThePet) {
    ModelRig rig;
    fixture::writeText(rig.file("launches.json"), R"({"unfinished":2})");
    rig.model->start(LaunchOptions());
    rig.model->set(&Profile::welcomed, true);
    rig.model->enter();
    ASSERT_EQ(rig.model->scene(), SceneState::pausedAtLaunch);
    Windows windows("updates.example.org");

    // With a tray item, its menu offers the start: no window.
    windows.afterEntering(*rig.model, true);
    EXPECT_EQ(windows.paused(), nullptr);
    EXPECT_EQ(windows.welcome(), nullptr);

    windows.afterEntering(*rig.model, false);
    QQuickView* view = windows.paused();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->status(), QQuickView::Ready) << view->errors().value(0).toString().toStdString();
    EXPECT_TRUE(view->isVisible());
    pump(100);
    picture(view, "paused.png");
    ASSERT_NE(child(view, "resume"), nullptr);
    QMetaObject::invokeMethod(child(view, "resume"), "clicked");
    EXPECT_EQ(rig.model->scene(), SceneState::starting);
    EXPECT_EQ(rig.pets.size(), 1u);
    EXPECT_EQ(windows.paused(), nullptr);

    // A scene that is not paused asks for nothing.
    windows.afterEntering(*rig.model, false);
    EXPECT_EQ(windows.paused(), nullptr);
}

} // namespace
} // namespace pelorix::test
