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
#include <map>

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

// The fourth sentence says only what this build sends: the relay's weather and usage report where
// it has a relay address, the update check where it has an update feed, neither where it has none.
TEST(PageTexts, TheNeverListSaysOnlyWhatThisBuildSends) {
    struct Case {
        WelcomeTexts::Build build;
        std::vector<std::string> says;
        std::vector<std::string> never;
    };
    const std::vector<Case> cases = {
        {{true, "updates.example.org"},
         {"the weather where you are", "usage report", "Once a day the app also asks updates.example.org whether a",
          "You can turn the report and the update check off on the About page of Settings, which also links to the "
          "privacy policy.",
          "Nothing else leaves this computer unless you pair with a friend."},
         {}},
        {{true, std::nullopt},
         {"the weather where you are", "You can turn the report off on the About page of Settings",
          "unless you pair with a friend"},
         {"newer version", "update check"}},
        {{false, "updates.example.org"},
         {"Once a day the app asks updates.example.org whether a newer version is out.",
          "You can turn the update check off", "Nothing else leaves this computer."},
         {"weather", "usage report", "relay", "pair"}},
        {{false, std::nullopt}, {"Nothing leaves this computer"}, {"weather", "usage report", "newer version", "relay"}},
    };
    for (const auto& c : cases) {
        const auto never = WelcomeTexts::never(c.build);
        ASSERT_EQ(never.size(), 4u);
        for (const auto& part : c.says) EXPECT_NE(never[3].find(part), std::string::npos) << part << " in " << never[3];
        for (const auto& part : c.never) EXPECT_EQ(never[3].find(part), std::string::npos) << part << " in " << never[3];
        // This desktop's words: no menu bar, no "Settings ›" path, no Mac.
        for (const std::string& text : {std::string(WelcomeTexts::intro), never[3]}) {
            EXPECT_EQ(text.find("menu bar"), std::string::npos) << text;
            EXPECT_EQ(text.find("\u203A"), std::string::npos) << text;
            EXPECT_EQ(text.find("Mac"), std::string::npos) << text;
        }
    }
    EXPECT_NE(std::string(WelcomeTexts::intro).find("tray item's menu"), std::string::npos);
    EXPECT_EQ(DeleteTexts::outcome({}), "Everything was deleted.");
    EXPECT_FALSE(DeleteTexts::footnote({}));
    EXPECT_EQ(DeleteTexts::outcome({"a", "b"}), "Some of it could not be deleted.");
    EXPECT_EQ(DeleteTexts::footnote({"profile.json", "the keychain"}), "profile.json, the keychain");
}

// A new user who arrives at the pet's bedtime is told why it sleeps and that a click wakes it.
TEST(PageTexts, TheBedtimeNoteOnlyAtBedtime) {
    Profile profile; // bedtime 23:00 to 07:00, on
    EXPECT_EQ(WelcomeTexts::bedtimeNote(profile, 23),
              "It is your pet's bedtime (23:00\u201307:00), so it soon goes to sleep. A click on it wakes it.");
    EXPECT_TRUE(WelcomeTexts::bedtimeNote(profile, 6));
    EXPECT_FALSE(WelcomeTexts::bedtimeNote(profile, 7));
    EXPECT_FALSE(WelcomeTexts::bedtimeNote(profile, 15));
    EXPECT_FALSE(WelcomeTexts::bedtimeNote(profile, std::nullopt));
    profile.bedtimeOn = false;
    EXPECT_FALSE(WelcomeTexts::bedtimeNote(profile, 23));
}

// The Welcome's sentences are whole texts in the user's language: the update server's name and the
// bedtime hours go into the language's own sentence, wherever it puts them.
TEST(PageTexts, TheWelcomeSentencesGoThroughTheLookupWhole) {
    const std::map<std::string, std::string> german{
        {"It never takes a click outside its own body.", "Es nimmt nie einen Klick au\u00DFerhalb seines Körpers an."},
        {"Once a day the app asks %1 whether a newer version is out. You can turn the update check off on the About "
         "page of Settings, which also links to the privacy policy. Nothing else leaves this computer.",
         "Einmal am Tag fragt die App %1. Sonst nichts."},
        {"It is your pet's bedtime (%1), so it soon goes to sleep. A click on it wakes it.", "Schlafenszeit (%1): es schl\u00E4ft."},
    };
    const WelcomeTexts::Lookup lookup = [&](const char* english) {
        const auto found = german.find(english);
        return found == german.end() ? std::string("?") : found->second;
    };
    const auto never = WelcomeTexts::never({false, "updates.example.org"}, lookup);
    ASSERT_EQ(never.size(), 4u);
    EXPECT_EQ(never[1], german.at("It never takes a click outside its own body."));
    EXPECT_EQ(never[3], "Einmal am Tag fragt die App updates.example.org. Sonst nichts.");
    EXPECT_EQ(WelcomeTexts::bedtimeNote(Profile{}, 23, lookup), "Schlafenszeit (23:00\u201307:00): es schl\u00E4ft.");
}

TEST(WelcomePage, FinishingKeepsTheNameAsTypedAndMarksWelcomed) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    int closed = 0;
    WelcomePage page(*rig.model, [&closed] { ++closed; }, WelcomeTexts::Build{});
    page.finish(QStringLiteral("  <b>Mochi</b> "));
    // The profile keeps names by its own rule (trimmed); markup stays as typed.
    EXPECT_EQ(rig.model->profile().petName, "<b>Mochi</b>");
    EXPECT_TRUE(rig.model->profile().welcomed);
    EXPECT_EQ(closed, 1);
    WelcomePage empty(*rig.model, nullptr, WelcomeTexts::Build{});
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
    Windows windows(WelcomeTexts::Build{});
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

// The pet starts when the splash's time is up; the splash stays over its start until its first frame.
TEST_F(Views, TheSplashStaysUntilThePetsFirstFrame) {
    Windows windows(WelcomeTexts::Build{});
    int started = 0;
    bool drawn = false;
    windows.showSplash([&started] { ++started; }, false, 0.2, std::nullopt, [&drawn] { return !drawn; });
    ASSERT_TRUE(pumpUntil([&] { return started == 1; }));
    pump(800);
    EXPECT_NE(windows.splash(), nullptr) << "gone before the pet drew";
    EXPECT_DOUBLE_EQ(windows.splash()->opacity(), 1.0) << "fading before the pet drew";
    drawn = true;
    ASSERT_TRUE(pumpUntil([&] { return windows.splash() == nullptr; }));
}

// The splash in the desktop's scheme, as the other windows are, however the palette reads (a dark
// desktop whose portal answers while the splash already shows included): no light card on a dark
// desktop, and its words stay readable on its paper.
TEST_F(Views, TheSplashTakesTheDesktopsSchemeEvenWhenItIsHeardLate) {
    const auto lightness = [](QQuickView* view, QPoint at) { return view->grabWindow().pixelColor(at).lightness(); };
    const QPoint paper(40, 200);
    for (const bool dark : {true, false}) {
        Windows windows(WelcomeTexts::Build{});
        windows.showSplash([] {}, true, 30, dark);
        ASSERT_NE(windows.splash(), nullptr);
        pump(100);
        picture(windows.splash(), dark ? "splash-dark.png" : "splash-light.png");
        EXPECT_EQ(lightness(windows.splash(), paper) < 100, dark);
        // The desktop's scheme turns while the splash shows.
        windows.setSplashDark(!dark);
        pump(100);
        EXPECT_EQ(lightness(windows.splash(), paper) < 100, !dark) << "still in the scheme it started with";
    }
}

TEST_F(Views, EachDeleteRequestBuildsAFreshPage) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    Windows windows(WelcomeTexts::Build{});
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
    Windows windows(WelcomeTexts::Build{});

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
