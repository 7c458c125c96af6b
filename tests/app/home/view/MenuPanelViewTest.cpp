// The menu panel on a (virtual) X desktop: the tray item's click opens it at the pointer, real
// pointer clicks (XTest) on a need card, the size ruler and the mute button reach the
// pet, and a click outside closes it. With PELORIX_SHOT_DIR set it also leaves pictures of the panel
// in the light and the dark scheme there.
#include "../../shell/PrivateBus.h"
#include "../../shell/Support.h"
#include "../../shell/ViewSupport.h"
#include "HomeViewApp.h"
#include "home/MenuBarMark.h"
#include "home/MenuPopup.h"
#include "platform/quick/SymbolImages.h"
#include "together/TogetherRuntime.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QToolTip>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <fstream>
#include <limits>
#include <set>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace pelorix {
namespace {

using test::find;
using test::ModelRig;
using test::pumpUntil;
using test::save;

// The leak check's suppressions for this program: the D-Bus library Qt loads keeps a buffer for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// Real pointer events through XTest, as a mouse makes them.
xcb_connection_t* display() {
    static xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    return c;
}

bool fake(std::uint8_t type, std::uint8_t detail, QPoint at = {}) {
    xcb_connection_t* c = display();
    if (xcb_connection_has_error(c)) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(at.x()),
                        static_cast<std::int16_t>(at.y()), 0);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

bool moveTo(QPoint at) {
    return fake(XCB_MOTION_NOTIFY, 0, at);
}

bool clickAt(QPoint at) {
    if (!moveTo(at)) return false;
    test::pump(60);
    const bool down = fake(XCB_BUTTON_PRESS, 1);
    test::pump(20);
    return down && fake(XCB_BUTTON_RELEASE, 1);
}

class MenuPanelView : public ::testing::Test {
  protected:
    void SetUp() override {
        test::makeHomeViewApplication();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X display";
        if (xcb_connection_has_error(display())) GTEST_SKIP() << "no X connection";
        ASSERT_TRUE(rig.startReady());
        rig.pet().onState(PetState::idle);
        rig.pet().onNeeds(Needs({{Need::hunger, 0.18}, {Need::energy, 0.62}, {Need::fun, 0.41}}));
        rig.model->renamePet("Juniper");
    }

    QQuickItem* item(const char* name) { return find(popup->view()->rootObject(), QString::fromUtf8(name)); }
    QPoint centre(const char* name) {
        QQuickItem* it = item(name);
        EXPECT_NE(it, nullptr) << name;
        if (!it) return {};
        return it->mapToGlobal(QPointF(it->width() / 2, it->height() / 2)).toPoint();
    }
    // The centre once it has stayed put for a tenth of a second: a page that has just opened may
    // still be sliding its rows into place, or its window growing, when the item first shows.
    QPoint steadyCentre(const char* name) {
        QPoint last = centre(name);
        for (int round = 0; round < 50; ++round) {
            test::pump(100);
            const QPoint now = centre(name);
            if (now == last) return now;
            last = now;
        }
        return last;
    }

    ModelRig rig;
    std::unique_ptr<MenuBarMark> mark;
    std::unique_ptr<MenuPopup> popup;
};

TEST_F(MenuPanelView, OpensOnTheTrayClickAndActsOnThePet) {
    int quits = 0;
    mark = std::make_unique<MenuBarMark>(*rig.model, MenuBarMark::Actions{});
    MenuPanel::Actions actions;
    actions.quit = [&quits] { ++quits; };
    popup = std::make_unique<MenuPopup>(*rig.model, actions);
    QRect trayPlace;
    QObject::connect(mark.get(), &MenuBarMark::opened, popup.get(), [this, &trayPlace](const QRect& place) {
        trayPlace = place;
        popup->toggle(place);
    });

    ASSERT_TRUE(moveTo({900, 30}));
    test::pump(100);
    mark->clicked();
    ASSERT_TRUE(popup->isOpen());
    QQuickView& view = *popup->view();
    ASSERT_TRUE(pumpUntil([&] { return view.isExposed(); }));
    test::pump(300);
    // Whole on the screen: under the tray item where a tray host tells its place, else under the
    // pointer.
    const QRect screen = view.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(view.geometry())) << view.geometry().x() << "," << view.geometry().y();
    const bool anchored = trayPlace.isValid() && !trayPlace.isEmpty();
    const int expectedX = anchored ? MenuPopup::placeFor(view.size(), trayPlace, {}, screen).x() + view.width() / 2 : 900;
    EXPECT_LE(std::abs(view.geometry().center().x() - expectedX), 2) << (anchored ? "under the tray item" : "at the pointer");
    save(view, "menu-light.png");

    // A click on the food card sends the pet to eat.
    ASSERT_TRUE(clickAt(centre("need0")));
    ASSERT_TRUE(pumpUntil([&] { return rig.pet().count("need hunger") == 1; }, 10000));

    // The ruler's third segment makes the pet large.
    ASSERT_TRUE(clickAt(centre("size2")));
    ASSERT_TRUE(pumpUntil([&] { return rig.model->profile().size == PetSize::large; }, 10000));
    EXPECT_EQ(rig.pet().count("resize 224"), 1u);

    // The speaker mutes the pet.
    ASSERT_TRUE(clickAt(centre("mute")));
    ASSERT_TRUE(pumpUntil([&] { return !rig.model->profile().sound; }, 10000));
    EXPECT_GE(rig.pet().count("sound"), 1u);

    // Dark colours, and a low need and a muted pet on show.
    popup->panel()->setDark(true);
    test::pump(300);
    save(view, "menu-dark.png");

    // The footer's Quit quits; Settings, without its window here, does nothing.
    ASSERT_TRUE(clickAt(centre("footer3")));
    ASSERT_TRUE(pumpUntil([&] { return quits == 1; }, 10000));
    ASSERT_TRUE(clickAt(centre("footer0")));
    test::pump(100);
    EXPECT_EQ(quits, 1);

    // A click outside closes the panel; its view goes with it, and the next click on the tray item
    // opens a new one.
    const QPointer<MenuPanel> panel(popup->panel());
    const QPointer<QQuickView> shown(&view);
    const QPoint outside = view.geometry().topLeft() - QPoint(40, -40);
    ASSERT_TRUE(clickAt(outside));
    ASSERT_TRUE(pumpUntil([&] { return !popup->isOpen(); }, 10000));
    EXPECT_TRUE(!panel || !panel->onScreen());
    EXPECT_TRUE(pumpUntil([&] { return !shown && !panel; }, 5000)) << "the closed panel's view is kept";
    mark->clicked();
    ASSERT_TRUE(popup->isOpen());
    ASSERT_TRUE(pumpUntil([&] { return popup->view()->isExposed() && popup->panel()->onScreen(); }));
    popup->close();
}

// A scene that could not start: the banner offers to start it, the games stay shut, and a long name
// is cut short. The time chip shows the time page.
TEST_F(MenuPanelView, StoppedSceneAndTheTimePage) {
    popup = std::make_unique<MenuPopup>(*rig.model, MenuPanel::Actions{});
    rig.model->renamePet(std::string(10000, 'W'));
    rig.pet().paused = true;
    rig.pet().onState(PetState::idle);
    ASSERT_TRUE(moveTo({300, 200}));
    test::pump(50);
    popup->open(QRect());
    QQuickView& view = *popup->view();
    ASSERT_TRUE(pumpUntil([&] { return view.isExposed(); }));
    const QVariantMap look = popup->panel()->look();
    if (rig.model->scene() == SceneState::running) GTEST_SKIP() << "the scripted pet did not stop";
    EXPECT_TRUE(look["sceneBanner"].toBool());
    EXPECT_FALSE(look["gamesEnabled"].toBool());
    QQuickItem* name = item("petName");
    ASSERT_NE(name, nullptr);
    EXPECT_LE(name->property("contentWidth").toDouble(), name->width() + 1);

    ASSERT_TRUE(clickAt(centre("game0")));
    test::pump(100);
    EXPECT_EQ(rig.pet().count("game fetch"), 0u);

    ASSERT_TRUE(clickAt(centre("chip_time")));
    ASSERT_TRUE(pumpUntil([&] { return rig.model->menuPage() == MenuPage::time; }, 10000));
    test::pump(500);
    save(view, "menu-stopped.png");
}

// The weather the feed brought: the place and the temperatures over the card's sky, the day's
// story under it; none of it before the weather arrives.
TEST_F(MenuPanelView, TheWeatherCardShowsTheReadoutAndTheStory) {
    popup = std::make_unique<MenuPopup>(*rig.model, MenuPanel::Actions{});
    popup->open(QRect());
    QQuickView& view = *popup->view();
    ASSERT_TRUE(pumpUntil([&] { return view.isExposed(); }));
    QQuickItem* readout = item("weatherReadout");
    ASSERT_NE(readout, nullptr);
    EXPECT_FALSE(readout->isVisible());
    EXPECT_EQ(popup->panel()->look()["weather"].toMap()["story"].toString(), QString("Up to three times a day"));

    ASSERT_EQ(rig.weatherAsks.size(), 1u);
    const std::string at = std::to_string(static_cast<long long>(rig.now));
    rig.weatherAsks[0](WeatherFeed::Answer{
        200,
        R"({"kind":"snow","level":3,"nextKind":"none","nextLevel":0,"nextAt":0,"laterKind":"none","laterLevel":0,)"
        R"("laterAt":0,"tempsAt":)" + at + R"(,"temps":"-41,-35","feels":"-88,-80","place":"Oulu"})",
        std::nullopt});
    ASSERT_TRUE(pumpUntil([&] { return readout->isVisible(); }));
    const QVariantMap weather = popup->panel()->look()["weather"].toMap();
    const QVariantMap shown = weather["readout"].toMap();
    EXPECT_EQ(shown["place"].toString(), QString("Oulu"));
    const bool fahrenheit = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    EXPECT_EQ(shown["now"].toString(), shownDegrees(-4.1, fahrenheit));
    EXPECT_EQ(shown["high"].toString(), shownDegrees(-3.5, fahrenheit));
    EXPECT_EQ(weather["kind"].toString(), QString("snow"));
    EXPECT_EQ(weather["symbol"].toString(), QString("cloud.snow.fill"));
    EXPECT_EQ(weather["story"].toString(), QString("Heavy snow all day."));
    test::pump(300);
    save(view, "menu-weather.png");
}

// Without a relay the Together page says so and offers no pairing; the Multiplayer switch stays.
TEST_F(MenuPanelView, TheTogetherPageWithoutARelayOffersNoPairing) {
    int pairings = 0;
    MenuPanel::Actions actions;
    actions.pairing = [&pairings] { ++pairings; };
    popup = std::make_unique<MenuPopup>(*rig.model, actions);
    popup->open(QRect());
    QQuickView& view = *popup->view();
    ASSERT_TRUE(pumpUntil([&] { return view.isExposed(); }));
    ASSERT_TRUE(clickAt(centre("chip_together")));
    ASSERT_TRUE(pumpUntil([&] { return item("togetherStatus") != nullptr; }, 10000));
    EXPECT_EQ(item("togetherStatus")->property("text").toString(), QString("Not available yet"));
    QQuickItem* pair = item("togetherPair");
    ASSERT_NE(pair, nullptr);
    EXPECT_FALSE(pair->isVisible());
    EXPECT_FALSE(item("togetherAway")->isVisible());
    ASSERT_NE(item("switch_multiplayer"), nullptr);
    EXPECT_TRUE(item("switch_multiplayer")->isVisible());
    EXPECT_EQ(pairings, 0);
}

// A relay address that answers nowhere: the controller is there, unpaired.
class MenuPanelWithRelay : public MenuPanelView {
  protected:
    MenuPanelWithRelay() {
        rig.together = [] {
            TogetherRuntime::Parts parts;
            parts.endpoint.base = QUrl(QStringLiteral("https://127.0.0.1:9"));
            parts.network = [](std::function<void()>) { return std::make_unique<QObject>(); };
            return std::make_unique<TogetherRuntime>(std::move(parts));
        };
    }
};

TEST_F(MenuPanelWithRelay, PairOpensThePairingAndTheSwitchTurnsMultiplayerOn) {
    ASSERT_NE(rig.model->together(), nullptr);
    int pairings = 0;
    MenuPanel::Actions actions;
    actions.pairing = [&pairings] { ++pairings; };
    popup = std::make_unique<MenuPopup>(*rig.model, actions);
    popup->open(QRect());
    QQuickView& view = *popup->view();
    ASSERT_TRUE(pumpUntil([&] { return view.isExposed(); }));
    ASSERT_TRUE(clickAt(centre("chip_together")));
    ASSERT_TRUE(pumpUntil([&] { return item("togetherPair") && item("togetherPair")->isVisible(); }, 10000));
    // The row's "How it works" button tells of Together; nothing to play without a friend.
    ASSERT_NE(item("togetherInfo"), nullptr);
    EXPECT_TRUE(item("togetherInfo")->isVisible());
    EXPECT_EQ(item("togetherInfo")->property("card").toMap()["title"].toString(), QString("Together"));
    EXPECT_FALSE(item("togetherPlayPlace")->isVisible());

    const bool wasOn = rig.model->profile().multiplayer;
    ASSERT_TRUE(clickAt(steadyCentre("switch_multiplayer")));
    ASSERT_TRUE(pumpUntil([&] { return rig.model->profile().multiplayer != wasOn; }, 10000));
    ASSERT_TRUE(pumpUntil([&] { return item("togetherStatus")->property("text").toString() ==
                                       QString(rig.model->profile().multiplayer ? "Not paired" : "Multiplayer is off"); }));
    test::pump(300);
    save(view, "menu-together.png");

    ASSERT_TRUE(clickAt(centre("togetherPair")));
    ASSERT_TRUE(pumpUntil([&] { return pairings == 1; }, 10000));
}

// A panel opened above a tray at the screen's bottom grows (a longer page): it is placed again, so
// it stays whole on the screen and above the tray.
TEST_F(MenuPanelView, APanelThatGrowsWhileOpenIsPlacedAgain) {
    popup = std::make_unique<MenuPopup>(*rig.model, MenuPanel::Actions{});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect tray(screen.center().x() - 12, screen.bottom() - 23, 24, 24);
    popup->open(tray);
    QQuickView& view = *popup->view();
    ASSERT_TRUE(pumpUntil([&] { return view.isExposed(); }));
    test::pump(200);
    QQuickItem* root = view.rootObject();
    ASSERT_NE(root, nullptr);
    const int grown = std::min(static_cast<int>(root->height()) + 120, screen.height() - 40);
    root->setHeight(grown);
    ASSERT_TRUE(pumpUntil([&] { return view.height() == grown && view.geometry().bottom() <= tray.top(); }, 5000))
        << view.geometry().y() << " + " << view.height();
    EXPECT_TRUE(screen.contains(view.geometry()));
    EXPECT_EQ(view.geometry().bottom(), tray.top() - 4 - 1);
}

// Each section title carries its topic's "How it works" button: a click pins the topic's card open.
TEST_F(MenuPanelView, SectionTitlesCarryTheirHowItWorksButtons) {
    popup = std::make_unique<MenuPopup>(*rig.model, MenuPanel::Actions{});
    popup->open(QRect());
    QQuickView& view = *popup->view();
    ASSERT_TRUE(pumpUntil([&] { return view.isExposed(); }));
    test::pump(200);
    for (const char* title : {"needsTitle", "gamesTitle", "petTitle"}) {
        QQuickItem* row = item(title);
        ASSERT_NE(row, nullptr) << title;
        auto* info = row->property("info").value<QQuickItem*>();
        ASSERT_NE(info, nullptr) << title;
        EXPECT_FALSE(info->property("shown").toBool());
        EXPECT_GE(info->property("card").toMap().value("rows").toList().size(), 2) << title;
    }
    EXPECT_EQ(item("needsTitle")->property("info").value<QQuickItem*>()->property("card").toMap().value("title").toString(),
              QStringLiteral("Needs"));
    ASSERT_NE(item("growInfo"), nullptr);

    QQuickItem* info = item("gamesTitle")->property("info").value<QQuickItem*>();
    const QPoint at = info->mapToGlobal(QPointF(info->width() / 2, info->height() / 2)).toPoint();
    ASSERT_TRUE(clickAt(at));
    ASSERT_TRUE(pumpUntil([&] { return info->property("pinned").toBool(); }, 5000));
    EXPECT_TRUE(info->property("shown").toBool());
    test::pump(300);
    save(view, "menu-info.png");
}

// The info button every window shows: a resting pointer opens the card after a quarter second, and
// a click on the pinned card closes it though the pointer stays on the button.
TEST_F(MenuPanelView, TheInfoButtonWaitsAQuarterSecondAndASecondClickClosesItsCard) {
    popup = std::make_unique<MenuPopup>(*rig.model, MenuPanel::Actions{});
    popup->open(QRect());
    QQuickView& view = *popup->view();
    ASSERT_TRUE(pumpUntil([&] { return view.isExposed(); }));
    test::pump(200);
    QQuickItem* info = item("needsTitle")->property("info").value<QQuickItem*>();
    ASSERT_NE(info, nullptr);
    QObject* state = info->findChild<QObject*>(QStringLiteral("infoState"));
    ASSERT_NE(state, nullptr) << "the button keeps no rule of its own";
    const QPoint at = info->mapToGlobal(QPointF(info->width() / 2, info->height() / 2)).toPoint();
    ASSERT_TRUE(moveTo(at));
    ASSERT_TRUE(pumpUntil([&] { return info->property("hovering").toBool(); }, 5000));
    auto* wait = state->findChild<QTimer*>();
    ASSERT_NE(wait, nullptr);
    EXPECT_GE(wait->interval(), 240);
    EXPECT_LE(wait->interval(), 250);
    ASSERT_TRUE(pumpUntil([&] { return info->property("shown").toBool(); }, 5000));
    EXPECT_FALSE(info->property("pinned").toBool());

    ASSERT_TRUE(clickAt(at));
    ASSERT_TRUE(pumpUntil([&] { return info->property("pinned").toBool(); }, 5000));
    EXPECT_TRUE(info->property("shown").toBool());
    ASSERT_TRUE(clickAt(at));
    ASSERT_TRUE(pumpUntil([&] { return !info->property("pinned").toBool(); }, 5000));
    test::pump(400);
    EXPECT_TRUE(info->property("hovering").toBool());
    EXPECT_FALSE(info->property("shown").toBool()) << "the second click closes the card while the pointer stays";
}

TEST_F(MenuPanelView, AMarkupNameIsShownAsTyped) {
    popup = std::make_unique<MenuPopup>(*rig.model, MenuPanel::Actions{});
    const std::string typed = "<b>Big</b><img src=\"file:///etc/passwd\">&amp;";
    rig.model->renamePet(typed);
    popup->open(QRect());
    QQuickView& view = *popup->view();
    ASSERT_TRUE(pumpUntil([&] { return view.isExposed(); }));
    QQuickItem* name = item("petName");
    ASSERT_NE(name, nullptr);
    // Laid out as plain text, every character of the name as it was typed: no tag is read.
    EXPECT_EQ(name->property("textFormat").toInt(), 0);
    EXPECT_NE(name->property("text").toString().indexOf(QStringLiteral("<b>Big</b>")), -1);
}

// A need's drift changes the need cards alone: the rest of the look, which every window showing it
// binds to in hundreds of places, stays as it was. A drift finer than any bar shows changes nothing.
TEST_F(MenuPanelView, ANeedsDriftChangesTheNeedCardsAndNotTheLook) {
    MenuPanel panel(*rig.model, MenuPanel::Actions{});
    int looks = 0, needs = 0;
    QObject::connect(&panel, &MenuPanel::lookChanged, [&] { ++looks; });
    QObject::connect(&panel, &MenuPanel::needsChanged, [&] { ++needs; });
    const auto hunger = [this](double level) {
        rig.pet().onNeeds(Needs({{Need::hunger, level}, {Need::energy, 0.62}, {Need::fun, 0.41}}));
        test::pump(50);
    };
    hunger(0.17);
    EXPECT_EQ(needs, 1);
    EXPECT_EQ(looks, 0);
    ASSERT_FALSE(panel.needs().isEmpty());
    EXPECT_NEAR(panel.needs()[0].toMap().value("level").toDouble(), 0.17, 1e-9);
    EXPECT_EQ(panel.needs()[0].toMap().value("percent").toString(), QStringLiteral("17%"));
    hunger(0.17 + 2e-5);
    EXPECT_EQ(needs, 1) << "a drift no bar shows";
    EXPECT_EQ(looks, 0);
}

// Every symbol the panel names has a drawing of ours that shows something.
TEST(MenuSymbols, EveryNameHasADrawing) {
    test::makeHomeViewApplication();
    std::set<std::string> names{"FoxMark", "arrow.up.forward", "moon.stars.fill", "arrow.up", "arrow.down",
                                "exclamationmark.triangle.fill"};
    for (const Need need : shownNeeds) names.insert(needCard(need, Needs()).symbol);
    for (const auto& game : gameCards("dragon_adult")) names.insert(game.symbol);
    for (const MenuPage page : {MenuPage::weather, MenuPage::pet, MenuPage::time, MenuPage::together})
        names.insert(pageLook(page).symbol);
    for (const bool on : {false, true}) {
        names.insert(showTile(on).symbol);
        names.insert(holdTile(true, on).symbol);
        names.insert(soundRow(on, 0.5).symbol);
    }
    for (const Mood mood : {Mood::held, Mood::hidden, Mood::away, Mood::stopped}) names.insert(portrait(mood, false).badge);
    for (const WeatherKind kind : {WeatherKind::none, WeatherKind::clear, WeatherKind::clouds, WeatherKind::rain,
                                   WeatherKind::snow, WeatherKind::storm, WeatherKind::fog})
        for (const int level : {0, 2, 3})
            for (const bool night : {false, true}) names.insert(weatherSymbol(WeatherNow{kind, level, {}, {}}, night));
    for (const auto& row : footerRows)
        for (const auto& button : footer(row)) names.insert(button.symbol);
    names.insert(updateBanner(true, std::string("1"), Placement::installed, true).symbol);
    names.insert(updateBanner(true, std::nullopt, Placement::elsewhere, true).symbol);
    names.insert("checkmark.seal.fill");
    names.insert("sparkles");
    names.insert("heart.fill");
    names.insert("star.fill");
    for (const auto& name : names) {
        const QImage image = SymbolImages::draw(QString::fromStdString(name), Qt::red, QSize(24, 24));
        ASSERT_FALSE(image.isNull()) << name;
        int covered = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) covered += image.pixelColor(x, y).alpha() > 128;
        EXPECT_GT(covered, 20) << name;
    }
    EXPECT_TRUE(SymbolImages::draw("no.such.symbol", Qt::red, QSize(24, 24)).isNull());
}

// The panel's texts in each language we ship: every text the view logic makes has a translation.
TEST(MenuTranslations, EveryTextIsTranslated) {
    test::makeHomeViewApplication();
    std::vector<Text> texts;
    for (const Need need : shownNeeds) texts.push_back(needCard(need, Needs()).name);
    for (const auto& game : gameCards("dragon_adult")) {
        texts.push_back(game.name);
        texts.push_back(game.hint);
    }
    for (const MenuPage page : {MenuPage::weather, MenuPage::pet, MenuPage::time, MenuPage::together})
        texts.push_back(pageLook(page).title);
    for (const SceneState scene : {SceneState::starting, SceneState::running, SceneState::pausedAtLaunch,
                                   SceneState::pausedByStage, SceneState::failed})
        for (const Mood mood : {Mood::awake, Mood::asleep, Mood::held, Mood::hidden, Mood::away})
            texts.push_back(statusText(scene, mood));
    for (const bool on : {false, true}) {
        texts.push_back(showTile(on).label);
        texts.push_back(holdTile(true, on).label);
        texts.push_back(soundRow(on, 0.5).label);
        texts.push_back(effectButton(on));
    }
    Growth grown;
    grown.progress["dragon"].care = Growth::maxCare;
    for (const auto& t : vitals("dragon_elder", grown, "2026-12-16").care.tooltip) texts.push_back(t);
    const VitalsLook v = vitals("dragon_elder", grown, "2026-12-16");
    texts.push_back(v.hp.name);
    texts.push_back(v.exp->name);
    texts.push_back(v.exp->value);
    for (const auto& row : footerRows)
        for (const auto& button : footer(row)) texts.push_back(button.text);
    for (const auto& segment : sizeRuler(PetSize::small)) texts.push_back(segment.name);
    const auto banner = updateBanner(true, std::string("2"), Placement::elsewhere, true);
    texts.push_back(*banner.version);
    texts.push_back(*banner.move);
    texts.push_back(dayTitle(std::nullopt));
    texts.push_back(dayTitle(3));
    texts.push_back(weatherStoryLine(std::nullopt));
    Profile p;
    texts.push_back(Names::hoursLine(p));
    p.quietOn = false;
    texts.push_back(Names::hoursLine(p));
    p.bedtimeOn = false;
    texts.push_back(Names::hoursLine(p));
    p.quietOn = true;
    texts.push_back(Names::hoursLine(p));
    for (const char* id : {"fox", "dragon", "fat_cat", "chaotic_goose"}) texts.push_back(Names::character(id));
    for (const char* name : {"Needs", "Games", "Pet"}) texts.push_back(sectionTitle(QString(name).toLower().toStdString()));

    for (const char* language : {"de", "es", "ja", "tr"}) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString(":/i18n/pelorix_") + language)) << language;
        for (const Text& text : texts) {
            if (text.plain) continue;
            EXPECT_FALSE(translator.translate("Menu", text.key.c_str()).isEmpty()) << language << ": " << text.key;
        }
    }
    QTranslator german;
    ASSERT_TRUE(german.load(":/i18n/pelorix_de"));
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(shownText(dayTitle(12)), QString::fromUtf8("Tag 12 bei dir"));
    EXPECT_EQ(shownText(Text::asIs("Awake")), QString("Awake"));
    EXPECT_EQ(shownText(statusText(SceneState::running, Mood::awake)), QString("Wach"));
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(shownText(statusText(SceneState::running, Mood::awake)), QString("Awake"));
}

// Percentages and temperatures are written as the user's locale and language write them.
TEST(MenuNumbers, PercentagesAndDegreesFollowTheUsersLocale) {
    test::makeHomeViewApplication();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    EXPECT_EQ(shownPercent(0.424, english), QStringLiteral("42%"));
    EXPECT_EQ(shownPercent(0.424, arabic), QString::fromUtf8("\u0664\u0662%"));
    EXPECT_EQ(shownDegrees(20.5, false, english), QString::fromUtf8("21\u00B0"));
    EXPECT_EQ(shownDegrees(20.5, false, arabic), QString::fromUtf8("\u0662\u0661\u00B0"));
    EXPECT_EQ(shownDegrees(-0.4, false, arabic), QString::fromUtf8("\u0660\u00B0"));
    EXPECT_EQ(shownDegrees(std::numeric_limits<double>::quiet_NaN(), true, english), QString::fromUtf8("\u2013\u00B0"));
    const struct {
        const char* language;
        QLocale locale;
        QString shown;
    } cases[] = {{"de", QLocale(QLocale::German, QLocale::Germany), QString::fromUtf8("42\u00A0%")},
                 {"tr", QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("%42")},
                 {"ja", QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("42%")}};
    for (const auto& c : cases) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString(":/i18n/pelorix_") + c.language));
        QCoreApplication::installTranslator(&translator);
        EXPECT_EQ(shownPercent(0.424, c.locale), c.shown) << c.language;
        QCoreApplication::removeTranslator(&translator);
    }
}

// The hours line as the Home window's weather card lays it out (11 px, wrapped at word boundaries or
// anywhere), in every language, at every width where each half fits but the whole does not: no line
// begins with hours, away from the name they belong to.
TEST(MenuTranslations, TheHoursLineNeverBreaksBetweenANameAndItsHours) {
    test::makeHomeViewApplication();
    Profile p;
    p.bedtimeOn = true;
    p.bedtimeHours = HourSet::ofHours({23, 0, 1, 2, 3, 4, 5, 6});
    p.quietOn = true;
    p.quietHours = HourSet::ofHours({22, 23, 0, 1, 2, 3, 4, 5, 6, 7});
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    for (const std::string language : {"en", "de", "es", "ja", "tr"}) {
        QTranslator translator;
        if (language != "en") {
            ASSERT_TRUE(translator.load(QString::fromStdString(":/i18n/pelorix_" + language))) << language;
            QCoreApplication::installTranslator(&translator);
        }
        const QString line = shownText(Names::hoursLine(p));
        QCoreApplication::removeTranslator(&translator);
        const qsizetype dot = line.indexOf(QChar(0x00B7));
        ASSERT_GT(dot, 2) << language;
        const int least =
            int(std::max(metrics.horizontalAdvance(line.left(dot + 1)), metrics.horizontalAdvance(line.mid(dot + 2)))) + 2;
        for (int width = least; width < int(metrics.horizontalAdvance(line)); ++width) {
            for (const qsizetype start : test::lineStarts(line, font, width)) {
                const QString rest = line.mid(start).remove(QChar(0x2060));
                EXPECT_FALSE(start > 0 && !rest.isEmpty() && rest.front().isDigit())
                    << language << " at " << width << " px: a line begins \"" << rest.toStdString() << "\"";
            }
        }
    }
}

// Every translator's note written beside a text in the panel's sources reaches each language's file.
TEST(MenuTranslations, TheTranslatorsNotesReachTheFiles) {
    std::vector<Text> noted;
    for (const Need need : shownNeeds) noted.push_back(needCard(need, Needs()).name);
    for (const auto& game : gameCards("dragon_adult")) {
        noted.push_back(game.name);
        noted.push_back(game.hint);
    }
    Growth grown;
    grown.progress["dragon"].care = Growth::maxCare;
    const VitalsLook v = vitals("dragon_elder", grown, "2026-12-16");
    for (const auto& t : v.care.tooltip) noted.push_back(t);
    noted.push_back(v.hp.name);
    noted.push_back(v.exp->name);
    noted.push_back(Names::item("santa_hat"));
    for (const auto& button : footer(footerRows[0])) noted.push_back(button.text);
    std::erase_if(noted, [](const Text& t) { return t.note.empty(); });
    ASSERT_GT(noted.size(), 10u);
    const auto xml = [](std::string text) {
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}})
            for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
                text.replace(at, from.size(), to);
        return text;
    };
    for (const char* language : {"de", "es", "ja", "tr"}) {
        std::ifstream in(std::string(PELORIX_SOURCE_DIR) + "/app/home/i18n/pelorix_" + language + ".ts");
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(file.empty()) << language;
        for (const Text& t : noted)
            EXPECT_NE(file.find("<source>" + xml(t.key) + "</source>\n        <extracomment>" + xml(t.note) +
                                "</extracomment>"),
                      std::string::npos)
                << language << ": " << t.key;
    }
}

TEST_F(MenuPanelView, TheTrayMarkFollowsThePanelsScheme) {
    mark = std::make_unique<MenuBarMark>(*rig.model, MenuBarMark::Actions{});
    const auto inkLightness = [this] {
        const QImage image = mark->plainIcon().pixmap(32, 32).toImage();
        int best = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() == 255) best = std::max(best, image.pixelColor(x, y).lightness());
        return best;
    };
    EXPECT_LT(inkLightness(), 80);
    mark->setDark(true);
    EXPECT_GT(inkLightness(), 200);
    mark->setDark(false);
    EXPECT_LT(inkLightness(), 80);
}

// The greyed "Check for Updates…" says why in a tool tip when the pointer rests on it: beside the
// menu, level with the entry, wherever the menu opens, and never over the menu's other entries.
TEST_F(MenuPanelView, TheGreyedUpdateEntrysTipLiesBesideTheMenu) {
    mark = std::make_unique<MenuBarMark>(*rig.model, MenuBarMark::Actions{});
    QMenu* menu = mark->menu();
    QAction* update = nullptr;
    for (QAction* action : menu->actions())
        if (!action->isEnabled() && !action->toolTip().isEmpty() && action->toolTip() != action->text()) update = action;
    ASSERT_NE(update, nullptr) << "no greyed entry that says why";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto shownTip = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible()) return w;
        return nullptr;
    };
    int round = 0;
    for (const QPoint at : {QPoint(screen.left() + 200, screen.top() + 200), QPoint(screen.right() - 150, screen.top() + 200)}) {
        moveTo(at + QPoint(0, -60));
        menu->popup(at);
        ASSERT_TRUE(pumpUntil([&] { return menu->isVisible(); }, 3000));
        test::pump(100);
        const QRect entry = menu->actionGeometry(update);
        const QPoint middle = menu->mapToGlobal(entry.center());
        ASSERT_TRUE(moveTo(middle));
        QWidget* tip = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (tip = shownTip()) != nullptr; }, 5000)) << "no tool tip at " << at.x();
        test::pump(50);
        EXPECT_EQ(tip->property("text").toString(), update->toolTip());
        EXPECT_FALSE(tip->geometry().intersects(menu->geometry()))
            << "tip " << tip->geometry().x() << "," << tip->geometry().y() << " " << tip->width() << "x" << tip->height()
            << " over the menu " << menu->geometry().x() << "," << menu->geometry().y() << " " << menu->width() << "x"
            << menu->height();
        EXPECT_LE(std::abs(tip->geometry().center().y() - middle.y()), entry.height()) << "level with its entry";
        EXPECT_TRUE(screen.contains(tip->geometry())) << "on the screen";
        if (const QByteArray dir = qgetenv("PELORIX_SHOT_DIR"); !dir.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(dir) +
                                                                 QStringLiteral("/tray-menu-tip-%1.png").arg(++round));
        menu->hide();
        QToolTip::hideText();
        test::pump(50);
    }
}

// A tray host whose watcher is on the bus but refuses the item: asking it again on every change of the
// settings would hold the program up to seconds each time.
TEST_F(MenuPanelView, ATrayHostThatRefusesTheItemIsNotAskedAgainOnEveryChangeOfTheSettings) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    // The watcher's name without its object: every registration is refused.
    QDBusConnection host = bus.connect(QStringLiteral("refusing-host"));
    ASSERT_TRUE(host.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    test::Recording log;
    const std::string refused = "the tray host did not take the tray item";
    mark = std::make_unique<MenuBarMark>(*rig.model, MenuBarMark::Actions{}, bus.connect(QStringLiteral("program")));
    ASSERT_TRUE(pumpUntil([&] { return log.recorder->count(refused) >= 1; }, 10000));
    for (const bool wander : {false, true, false})
        rig.model->set(&Profile::wander, wander);
    test::pump(300);
    EXPECT_EQ(log.recorder->count(refused), 1u);
}

TEST(MenuPopupPlace, KeptOnTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize panel(408, 700);
    // Under a tray at the top, centred on it.
    EXPECT_EQ(MenuPopup::placeFor(panel, QRect(1000, 0, 24, 24), {}, screen), QPoint(807, 28));
    // Near the right edge: pulled in.
    EXPECT_EQ(MenuPopup::placeFor(panel, QRect(1260, 0, 20, 24), {}, screen).x(), 1280 - 408);
    // A tray at the bottom opens the panel above it.
    EXPECT_EQ(MenuPopup::placeFor(panel, QRect(600, 776, 24, 24), {}, screen).y(), 776 - 4 - 700);
    // No tray place: at the pointer, above it when there is no room below.
    EXPECT_EQ(MenuPopup::placeFor(panel, QRect(), QPoint(300, 700), screen), QPoint(96, 0));
    // A screen too small: the top-left corner stays on it.
    EXPECT_EQ(MenuPopup::placeFor(panel, QRect(), QPoint(100, 100), QRect(0, 0, 300, 400)), QPoint(0, 0));
}

// A panel that grows taller than the room under its tray item keeps hanging from the item: it never
// covers it. A desktop panel's strut moves it below the panel's edge.
TEST(MenuPopupPlace, AnchoredToItsTrayItemAsItGrows) {
    const QRect whole(0, 0, 1280, 800);
    const QRect item(1000, 0, 24, 24);
    for (const int height : {700, 772, 790, 900}) {
        const QPoint at = MenuPopup::placeFor(QSize(408, height), item, {}, whole);
        EXPECT_EQ(at.y(), 28) << height;
    }
    // Under a top panel 32 px high, the panel starts where the work area does.
    EXPECT_EQ(MenuPopup::placeFor(QSize(408, 790), QRect(1000, 10, 1, 1), {}, QRect(0, 32, 1280, 768)).y(), 32);
    // A tray at the bottom: the panel's lower edge stays above the item.
    EXPECT_EQ(MenuPopup::placeFor(QSize(408, 900), QRect(600, 776, 24, 24), {}, whole).y(), 776 - 4 - 900);
}

} // namespace
} // namespace pelorix
