// The Home window drawn offscreen on Qt Quick's software backend, over a real app model with a
// scripted pet: every card shows the pet's values, clicks on a need, a game, a behaviour row, a swatch
// and the pace reach the pet and the profile, and the window keeps its cards apart from its least size
// to a 4K screen. With PELORIX_SHOT_DIR set it leaves pictures of the window in both schemes there.
#include "../../shell/Support.h"
#include "../../shell/ViewSupport.h"
#include "../../together/TogetherWorld.h"
#include "home/HeroStill.h"
#include "home/HomeTogetherCard.h"
#include "home/HomeView.h"
#include "home/MenuPanel.h"
#include "shell/Windows.h"
#include "together/views/TogetherScreens.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QTranslator>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pelorix {
namespace {

using test::find;
using test::ModelRig;

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "test_app_home_window";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
        // The window keeper keeps the window's frame in the settings: the test's own, not the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((std::filesystem::temp_directory_path() / "pelorix-home-window").string()));
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// The texts of an item and everything inside it, in order.
void textsIn(QQuickItem* from, QStringList& out) {
    if (!from || !from->isVisible()) return;
    const QVariant text = from->property("text");
    if (text.isValid() && text.typeId() == QMetaType::QString && !text.toString().isEmpty()) out << text.toString();
    for (QQuickItem* child : from->childItems()) textsIn(child, out);
}

class HomeWindowView : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        ASSERT_TRUE(rig.startReady());
        rig.pet().onState(PetState::idle);
        rig.pet().onNeeds(Needs({{Need::hunger, 0.18}, {Need::energy, 0.62}, {Need::fun, 0.41}}));
        rig.model->renamePet("Juniper");
    }
    void TearDown() override { delete view; }

    // `drawn`: the hero's picture is drawn from the shipped stage folder (slow on a software renderer);
    // otherwise the drawn portrait stands in.
    void open(bool dark = false, bool drawn = false) {
        std::optional<std::filesystem::path> stage;
        if (drawn) stage = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage";
        MenuPanel::Actions actions{nullptr, nullptr, nullptr, nullptr, [this] { ++quits; }};
        actions.pairing = [this] { ++pairings; };
        view = makeHomeWindow(*rig.model, std::move(actions), dark, stage, [this] { ++keepsakes; });
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->errors().isEmpty()) << view->errors().front().toString().toStdString();
        view->show();
        settle();
    }
    void settle() { test::pump(30); }
    QQuickItem* item(const char* name) { return find(view->rootObject(), QString::fromUtf8(name)); }
    std::string text(const char* name) {
        QQuickItem* it = item(name);
        return it ? it->property("text").toString().toStdString() : "<no " + std::string(name) + ">";
    }
    QStringList texts(const char* name) {
        QStringList out;
        textsIn(item(name), out);
        return out;
    }
    // A click of the left button at the item's centre, as the window system hands it to the view.
    void click(const char* name) {
        QQuickItem* it = item(name);
        ASSERT_NE(it, nullptr) << name;
        ASSERT_TRUE(it->isVisible()) << name;
        const QPointF at = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
        ASSERT_TRUE(QRectF(QPointF(0, 0), QSizeF(view->size())).contains(at)) << name << " lies outside the window";
        const QPointF global = view->mapToGlobal(at.toPoint());
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
        settle();
    }
    bool told(const std::string& call) {
        const auto& calls = rig.pet().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Scrolls the page so the item is in sight.
    void reveal(const char* name) {
        QQuickItem* cards = item("cards");
        QQuickItem* it = item(name);
        ASSERT_TRUE(cards && it);
        const double y = it->mapToItem(cards->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
        const double most = std::max(0.0, cards->property("contentHeight").toDouble() - cards->height());
        cards->setProperty("contentY", std::clamp(y - 20, 0.0, most));
        settle();
    }
    void shot(const char* name) { test::save(*view, name); }

    ModelRig rig;
    QQuickView* view = nullptr;
    int quits = 0;
    int pairings = 0;
    int keepsakes = 0;
};

TEST_F(HomeWindowView, EveryCardShowsTheLivePet) {
    open(false, true);
    EXPECT_EQ(text("heroName"), "Juniper");
    EXPECT_EQ(text("heroStatus"), "Awake");
    EXPECT_EQ(text("diaryPlaceholder"), "On your desktop");
    const QStringList needs = texts("needsCard");
    EXPECT_TRUE(needs.contains("Food") && needs.contains("18%") && needs.contains("62%")) << needs.join("|").toStdString();
    const QStringList games = texts("gamesCard");
    EXPECT_TRUE(games.contains("Fetch") && games.contains("Hide and Seek")) << games.join("|").toStdString();
    EXPECT_FALSE(item("wakePill")->isVisible());
    EXPECT_TRUE(texts("atmosphereCard").contains("Up to three times a day"));
    EXPECT_FALSE(item("dayBadge")->isVisible());
    // No weather has come yet: the sky shows without a readout over it.
    EXPECT_EQ(item("skySlot")->height(), 94);
    EXPECT_FALSE(item("weatherReadout")->isVisible());
    EXPECT_TRUE(texts("behaviourCard").contains("Goes to bed at bedtime"));
    EXPECT_TRUE(texts("petCard").contains("Walking Speed"));
    EXPECT_FALSE(item("stageRow")->isVisible());
    EXPECT_FALSE(item("sceneBanner")->isVisible());
    EXPECT_EQ(item("version")->childItems().front()->property("text").toString().toStdString(), "v0.1.0");
    // The hero's picture is the fox as the stage draws it, where this machine can draw off screen.
    test::pumpUntil([this] { return item("heroStill")->isVisible(); }, 3000);
    shot("home-light.png");
    setHomeDark(view, true);
    test::pump(300);
    shot("home-dark.png");
    setHomeDark(view, false);

    // The model's changes reach the cards.
    rig.pet().onState(PetState::asleepIdle);
    settle();
    EXPECT_EQ(text("heroStatus"), "Asleep");
    EXPECT_TRUE(item("wakePill")->isVisible());
    EXPECT_EQ(text("diaryPlaceholder"), "Your pet's day");
    // Held, the pet's picture keeps a fifth of its colours.
    rig.model->setHeld(true);
    settle();
    EXPECT_TRUE(item("heroStill")->property("source").toString().contains("?s=0.2&"));
    EXPECT_EQ(text("heroStatus"), "Paused");
}

// A still card is shown from a picture of itself while the window's moving parts draw their frames:
// the picture must show the card as it is drawn directly, at its own size and with its shadow.
TEST_F(HomeWindowView, StillCardsLookTheSameShownFromTheirPictures) {
    // No need low enough to pulse: both pictures are of one moment.
    rig.pet().onNeeds(Needs({{Need::hunger, 0.9}, {Need::energy, 0.9}, {Need::fun, 0.9}}));
    open();
    const std::vector<const char*> names{"needsCard", "gamesCard", "togetherCard", "petCard", "behaviourCard"};
    // Where the cards and their shadows lie (the hero and the sky beside them move on).
    std::vector<QRectF> cards;
    for (const char* name : names) {
        QQuickItem* card = item(name);
        ASSERT_NE(card, nullptr) << name;
        cards.push_back(card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).adjusted(-14, -14, 14, 14));
    }
    const auto drawn = [&](bool still) {
        for (const char* name : names) item(name)->setProperty("moves", !still);
        settle();
        return view->grabWindow().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage direct = drawn(false);
    const QImage pictured = drawn(true);
    ASSERT_EQ(direct.size(), pictured.size());
    // Compared in blocks of 8 × 8 pixels: the glyphs' edges may be smoothed a little otherwise in a
    // picture (a few blocks), but a plate, a shadow or a line of text out of place changes many.
    const int block = 8;
    const QSize blocks = direct.size() / block;
    const QImage a = direct.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = pictured.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int compared = 0, differ = 0;
    for (int y = 0; y < blocks.height(); ++y)
        for (int x = 0; x < blocks.width(); ++x) {
            const QPointF centre((x + 0.5) * block, (y + 0.5) * block);
            if (std::none_of(cards.begin(), cards.end(), [&](const QRectF& r) { return r.contains(centre); })) continue;
            ++compared;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 6)
                ++differ;
        }
    EXPECT_GT(compared, blocks.width() * blocks.height() / 4);
    // A shadow cut off at the card's edge changes a few hundred blocks, a card drawn squeezed into
    // its own bounds thousands.
    EXPECT_LE(differ, compared / 200) << differ << " of " << compared << " blocks of the cards differ";
}

// The hero's endless motions run on one slow clock that stops while the window is minimised, and
// the picture's breath changes what is drawn only in steps a pixel can show.
TEST_F(HomeWindowView, TheHeroRestsWhileMinimisedAndBreathesInPixelSteps) {
    open(false, true);
    QObject* pace = view->rootObject()->findChild<QObject*>(QStringLiteral("heroPace"));
    ASSERT_NE(pace, nullptr);
    EXPECT_TRUE(test::pumpUntil([pace] { return pace->property("running").toBool(); }, 2000));
    view->showMinimized();
    EXPECT_TRUE(test::pumpUntil([pace] { return !pace->property("running").toBool(); }, 2000));
    view->showNormal();
    EXPECT_TRUE(test::pumpUntil([pace] { return pace->property("running").toBool(); }, 2000));

    ASSERT_TRUE(test::pumpUntil([this] { return item("heroStill")->isVisible(); }, 3000));
    QQuickItem* still = item("heroStill");
    ASSERT_TRUE(test::pumpUntil([still] { return still->property("breath").toDouble() > 0; }, 8000));
    // No events from here on: the clock cannot write between the sweep's steps.
    still->setProperty("breath", 0.0);
    double shown = still->scale();
    EXPECT_DOUBLE_EQ(shown, 1.0);
    int changes = 0;
    for (int i = 1; i <= 1000; ++i) {
        still->setProperty("breath", i / 1000.0);
        if (still->scale() != shown) ++changes;
        shown = still->scale();
    }
    EXPECT_NEAR(shown, 1.03, 1e-9);
    EXPECT_GE(changes, 2);
    EXPECT_LE(changes, 3 * int(std::ceil(view->effectiveDevicePixelRatio())));

    // Asleep, the picture stands still and the letters rise on the same clock; with nobody at the
    // computer, they rest.
    rig.pet().onState(PetState::asleepPresent);
    settle();
    EXPECT_TRUE(test::pumpUntil([still] { return still->scale() == 1.0; }, 2000));
    EXPECT_TRUE(pace->property("running").toBool());
    rig.pet().onState(PetState::asleepIdle);
    EXPECT_TRUE(test::pumpUntil([pace] { return !pace->property("running").toBool(); }, 2000));
    rig.pet().onState(PetState::asleepPresent);
    EXPECT_TRUE(test::pumpUntil([pace] { return pace->property("running").toBool(); }, 2000));
    view->showMinimized();
    EXPECT_TRUE(test::pumpUntil([pace] { return !pace->property("running").toBool(); }, 2000));
}

TEST_F(HomeWindowView, FeedingAGameAndTheSettingsGoThroughTheModel) {
    open();
    reveal("needsCard");
    click("need0");
    EXPECT_TRUE(told("need hunger"));
    reveal("gamesCard");
    click("homeGame0");
    EXPECT_TRUE(told("game fetch"));

    reveal("behaviourCard");
    const Profile before = rig.model->profile();
    click("behaviour3");
    EXPECT_EQ(rig.model->profile().wander, !before.wander);
    click("behaviour0");
    EXPECT_EQ(rig.model->profile().bedtimeOn, !before.bedtimeOn);
    // The weather card's hours line follows the same profile.
    EXPECT_EQ(text("hours").rfind(before.bedtimeOn ? "Bedtime off" : "Bedtime ", 0), 0u) << text("hours");

    reveal("petCard");
    click("swatch4");
    EXPECT_EQ(rig.model->profile().accent, Accent::ocean);
    click("segment_pace_1");
    EXPECT_EQ(rig.model->profile().walkPace, WalkPace::fast);

    click("showButton");
    EXPECT_FALSE(rig.model->shown());
    EXPECT_EQ(text("heroStatus"), "Hidden");
    // Games wait for the pet: a click on a tile now does nothing.
    rig.pet().calls.clear();
    reveal("gamesCard");
    click("homeGame1");
    EXPECT_FALSE(told("game copycat"));
}

TEST_F(HomeWindowView, BadNamesAndAStoppedSceneStaySound) {
    rig.model->renamePet(std::string(200, 'W'));
    open(true);
    QQuickItem* name = item("heroName");
    QQuickItem* hero = item("heroCard");
    ASSERT_TRUE(name && hero);
    EXPECT_LE(name->mapToItem(hero, QPointF(name->width(), 0)).x(), hero->width());
    // A right-to-left name is shown as typed, markup and all.
    rig.model->renamePet("\u05E9\u05DC\u05D5\u05DD <b>x</b>");
    settle();
    EXPECT_EQ(text("heroName"), rig.model->shownName());
    rig.model->renamePet("");
    settle();
    EXPECT_EQ(text("heroName"), "Fox");
}

TEST_F(HomeWindowView, CardsKeepApartFromTheLeastSizeToA4KScreen) {
    open();
    for (const QSize size : {QSize(860, 600), QSize(980, 860), QSize(1600, 1000), QSize(3840, 2160)}) {
        view->resize(size);
        settle();
        const auto rect = [this](const char* name) {
            QQuickItem* it = item(name);
            return it ? it->mapRectToScene(QRectF(0, 0, it->width(), it->height())) : QRectF();
        };
        const QRectF hero = rect("heroCard"), sky = rect("atmosphereCard"), needs = rect("needsCard"),
                     pet = rect("petCard"), games = rect("gamesCard"), behaviour = rect("behaviourCard");
        for (const QRectF& r : {hero, sky, needs, pet, games, behaviour}) {
            EXPECT_GT(r.width(), 300) << size.width();
            EXPECT_LE(r.right(), size.width() - 19) << size.width();
        }
        EXPECT_FALSE(hero.intersects(sky)) << size.width();
        EXPECT_FALSE(needs.intersects(pet)) << size.width();
        EXPECT_FALSE(games.intersects(behaviour)) << size.width();
        EXPECT_LE(hero.bottom(), needs.top()) << size.width();
        EXPECT_GE(sky.width(), 332);
        EXPECT_LE(sky.width(), 382);
        const QImage image = view->grabWindow();
        EXPECT_EQ(image.size(), size * view->devicePixelRatio());
        if (size.width() == 860) shot("home-least.png");
    }
}

// The window keeper holds one Home window: asking again brings the same one; closing it forgets it.
TEST_F(HomeWindowView, TheKeeperKeepsOneHomeWindow) {
    Windows windows(WelcomeTexts::Build{});
    int made = 0;
    windows.setHomeMaker([&made](AppModel& model) {
        ++made;
        return makeHomeWindow(model, {}, false);
    });
    windows.openHome(*rig.model);
    QQuickView* first = windows.home();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_GE(first->width(), HomeSize::minWidth);
    windows.openHome(*rig.model);
    EXPECT_EQ(windows.home(), first);
    EXPECT_EQ(made, 1);
    // Closed, the window gives back its view and the view's engine.
    QPointer<QQuickView> closed(first);
    QPointer<QQmlEngine> engine(first->engine());
    first->close();
    EXPECT_EQ(windows.home(), nullptr);
    EXPECT_TRUE(test::pumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed.isNull() && engine.isNull();
    }, 2000));
    windows.openHome(*rig.model);
    EXPECT_EQ(made, 2);
}

// Only a character of the stage folder is drawn; anything else leaves the drawn portrait in its place.
TEST(HomeHeroStill, OnlyCharactersOfTheStageFolderAreDrawn) {
    const std::filesystem::path stage = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage";
    EXPECT_TRUE(stillDrawable(stage, "fox"));
    for (const char* id : {"whale", "../fox", "", "Fox", "fox/../fox"}) EXPECT_FALSE(stillDrawable(stage, id)) << id;
    EXPECT_FALSE(stillDrawable(std::nullopt, "fox"));
    EXPECT_TRUE(heroStill(stage, "whale", {}, 64).isNull());
    EXPECT_TRUE(heroStill(stage, "fox", {}, 0).isNull());
}

// The window's own texts in each language we ship.
TEST(HomeTranslations, EveryTextOfTheWindowIsTranslated) {
    application();
    std::vector<Text> texts{masthead("1", "2", false, 0).spoken, Text::of("Click a card to send"), Text::of("Wake to play"),
                            Text::of("Behaviour & Schedule"), Text::of("All Settings\u2026"), Text::of("Name"),
                            Text::of("Your pet's name"), Text::of("Colour"), Text::of("Stage"), Text::of("Walking Speed")};
    for (const Mood mood : {Mood::awake, Mood::asleep}) {
        texts.push_back(hero("", "fox", 1, {}, SceneState::running, mood, false, Accent::amber).placeholder);
        texts.push_back(*hero("", "fox", 1, {}, SceneState::running, mood, false, Accent::amber).day);
    }
    for (const auto& row : behaviourRows(Profile())) {
        texts.push_back(row.text);
        for (const auto& option : row.options) texts.push_back(option);
    }
    for (const auto& pace : homePetCard(Profile(), Growth(), {}).paces) texts.push_back(pace);
    texts.push_back(updateButton(true, true, std::nullopt).text);
    texts.push_back(updateButton(true, true, std::string("2")).text);
    for (const char* language : {"de", "es", "ja", "tr"}) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QString(":/i18n/pelorix_") + language)) << language;
        for (const Text& text : texts)
            EXPECT_FALSE(translator.translate("Menu", text.key.c_str(), text.meaning.empty() ? nullptr : text.meaning.c_str())
                             .isEmpty())
                << language << ": " << text.key;
    }
    // The pet's normal pace is not its normal size: Japanese words them apart.
    QTranslator japanese;
    ASSERT_TRUE(japanese.load(QStringLiteral(":/i18n/pelorix_ja")));
    QCoreApplication::installTranslator(&japanese);
    const QString pace = shownText(homePetCard(Profile(), Growth(), {}).paces.at(0));
    const QString size = shownText(Names::size(PetSize::normal));
    QCoreApplication::removeTranslator(&japanese);
    EXPECT_NE(pace, size) << pace.toStdString();
}


// The Together card over two controllers on the relay in memory: this window shows side 0.
class HomeTogetherView : public HomeWindowView {
  protected:
    void SetUp() override {
        HomeWindowView::SetUp();
        world.sides[1].together->mine = [] { return PartnerCard::Mine{"<b>Ada</b>", "Pip", "fox", Accent::rose, "1.0.0"}; };
        for (auto& side : world.sides) side.begin();
    }
    HomeTogetherCard& card() { return *view->findChild<HomeTogetherCard*>(); }
    // The card reads this side's controller, as with a relay address set.
    void attach(int side = 0, bool relay = true) {
        card().attach(&world.at(side), relay);
        // Each press comes a second after the last, as a person's would: none is taken for the
        // second half of a double click.
        if (TogetherBridge* bridge = card().togetherBridge()) bridge->clock = [this] { return pressMs += 1000; };
        settle();
    }
    bool shows(const char* name) {
        QQuickItem* it = item(name);
        return it && it->isVisible();
    }
    bool usable(const char* name) { return item(name) && item(name)->property("usable").toBool(); }
    void pairAndMeet() {
        ASSERT_TRUE(world.pairAndMeet());
        settle();
    }
    void clickIn(const char* name) {
        reveal(name);
        click(name);
    }
    QRectF rect(const char* name) {
        QQuickItem* it = item(name);
        return it ? it->mapRectToScene(QRectF(0, 0, it->width(), it->height())) : QRectF();
    }

    togethertest::World world;
    std::int64_t pressMs = 0;
};

// The showcase's one button leads to the next step of each state; the header holds what that state
// offers and the Multiplayer switch always.
TEST_F(HomeTogetherView, TheShowcaseLeadsToTheNextStep) {
    open();
    // No relay: nothing to pair with, and the switch still works.
    reveal("togetherCard");
    EXPECT_EQ(text("togetherCardStatus"), "Not available yet");
    EXPECT_TRUE(shows("togetherShowcase"));
    EXPECT_FALSE(shows("togetherNext"));
    EXPECT_FALSE(shows("togetherCardPair"));
    EXPECT_FALSE(shows("togetherCardAway"));
    click("switch_cardMultiplayer");
    EXPECT_TRUE(rig.model->profile().multiplayer);
    EXPECT_TRUE(shows("togetherShowcase"));
    click("switch_cardMultiplayer");
    EXPECT_FALSE(rig.model->profile().multiplayer);

    // A relay, not paired, Multiplayer off or on: both buttons open the pairing window, nothing else.
    attach();
    for (const bool multiplayer : {false, true}) {
        rig.model->set(&Profile::multiplayer, multiplayer);
        settle();
        SCOPED_TRACE(multiplayer);
        EXPECT_EQ(text("togetherCardStatus"), multiplayer ? "Not paired" : "Multiplayer is off");
        EXPECT_EQ(item("togetherNext")->property("text").toString(), "Pair with a Friend\u2026");
        const int before = pairings;
        clickIn("togetherNext");
        clickIn("togetherCardPair");
        EXPECT_EQ(pairings, before + 2);
        EXPECT_EQ(rig.model->profile().multiplayer, multiplayer);
        EXPECT_TRUE(shows("togetherShowcase"));
    }
    shot("home-together-showcase.png");

    // Paired with Multiplayer off: the button turns it on and the live deck takes the showcase's place.
    rig.model->set(&Profile::multiplayer, false);
    pairAndMeet();
    EXPECT_FALSE(shows("togetherCardPair"));
    EXPECT_FALSE(shows("togetherCardAway"));
    EXPECT_EQ(item("togetherNext")->property("text").toString(), "Turn Multiplayer On");
    EXPECT_EQ(item("togetherDeck"), nullptr);
    clickIn("togetherNext");
    EXPECT_TRUE(rig.model->profile().multiplayer);
    EXPECT_FALSE(shows("togetherShowcase"));
    EXPECT_TRUE(shows("togetherDeck"));
    EXPECT_TRUE(shows("togetherCardAway"));
    EXPECT_EQ(pairings, 4);
}

// Paired, with the friend here: ask, be answered, play a scene and an emote, appear away, answer the
// friend's request and end; the friend's name is shown as text.
TEST_F(HomeTogetherView, TheLiveDeckPlaysWithTheFriendWhoIsHere) {
    rig.model->set(&Profile::multiplayer, true);
    open();
    attach();
    pairAndMeet();
    reveal("togetherDeck");
    EXPECT_EQ(text("togetherCardStatus"), "Your friend is here");
    EXPECT_TRUE(shows("togetherDot"));
    EXPECT_EQ(text("deckFriend"), "<b>Ada</b>");
    EXPECT_EQ(item("deckFriend")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_FALSE(shows("deckLine"));
    shot("home-together-deck.png");

    clickIn("deckPlay");
    EXPECT_TRUE(std::holds_alternative<TogetherMode::Asking>(world.at(0).published().phase));
    EXPECT_TRUE(shows("deckAsking"));
    EXPECT_EQ(text("deckAskingText"), "Asking <b>Ada</b>\u2026");
    world.pump();
    world.at(1).session().answer(true);
    world.pump();
    settle();
    ASSERT_TRUE(shows("deckOn"));
    EXPECT_TRUE(shows("deckGames"));
    clickIn("deckEmote0");
    EXPECT_EQ(world.sides[0].told("heart"), 1u);
    // The greeting that starts playing together is a scene: the others wait until it ends.
    EXPECT_TRUE(world.at(0).published().sceneOn);
    EXPECT_FALSE(usable("deckScene1"));
    world.pass(TogetherMode::sceneMs + 1000);
    settle();
    ASSERT_FALSE(world.at(0).published().sceneOn);
    EXPECT_TRUE(usable("deckScene1"));
    clickIn("deckScene1");
    world.pass(TogetherMode::sceneDelayMs + 200);
    settle();
    EXPECT_TRUE(world.at(0).published().sceneOn);
    EXPECT_FALSE(usable("deckScene0")) << "one scene at a time";
    shot("home-together-playing.png");
    // The dark scheme takes every tone's dark colour at once.
    setHomeDark(view, true);
    settle();
    EXPECT_EQ(card().look()["tone"].value<QColor>(), QColor(0x9CC273));
    EXPECT_EQ(card().look()["dotColor"].value<QColor>(), QColor(0x34C759));
    shot("home-together-playing-dark.png");
    setHomeDark(view, false);
    settle();
    EXPECT_EQ(card().look()["tone"].value<QColor>(), QColor(0x5B7D38));
    // The two-player games sit in the deck: a choice game asked here and accepted there.
    clickIn("gameChoice");
    EXPECT_TRUE(std::holds_alternative<GameRoom::Asking>(world.at(0).published().game));
    world.pump();
    world.at(1).games().answer(true);
    world.pump();
    settle();
    EXPECT_TRUE(shows("gameScore"));
    EXPECT_TRUE(rect("deckGames").contains(rect("gameScore")));
    clickIn("deckEnd");
    world.pump();
    settle();
    EXPECT_TRUE(shows("deckOff"));
    EXPECT_FALSE(world.at(1).session().mode().isOn());

    // Appearing away: no dot, no asking, and the line says why.
    clickIn("togetherCardAway");
    EXPECT_TRUE(rig.model->profile().appearAway);
    EXPECT_FALSE(shows("togetherDot"));
    EXPECT_FALSE(usable("deckPlay"));
    EXPECT_EQ(text("deckLine"), "You can play together when your friend is here.");
    clickIn("deckPlay");
    EXPECT_TRUE(std::holds_alternative<TogetherMode::Off>(world.at(0).published().phase));
    clickIn("togetherCardAway");

    // The friend asks; declining tells the friend.
    world.at(1).session().ask();
    world.pump();
    settle();
    ASSERT_TRUE(shows("deckAsked"));
    EXPECT_EQ(text("deckAskedText"), "<b>Ada</b> asks to play together");
    clickIn("deckDecline");
    world.pump();
    EXPECT_EQ(world.at(1).published().note, TogetherMode::Note::declined);

    // Unpaired: the showcase is back with the way to pair again.
    world.at(0).unpair();
    settle();
    EXPECT_EQ(item("togetherDeck"), nullptr);
    EXPECT_EQ(item("togetherNext")->property("text").toString(), "Pair with a Friend\u2026");
}

// The gifts strip's short form: a pasted long note is cut, a double press sends once, the note
// arrives as typed, markup and all, and the friend's pet then holds one.
TEST_F(HomeTogetherView, TheGiftsStripSendsOnceAndKeepsNotesAsText) {
    rig.model->set(&Profile::multiplayer, true);
    open();
    attach();
    pairAndMeet();
    EXPECT_FALSE(shows("stripComposer"));
    EXPECT_FALSE(shows("stripHint"));
    clickIn("stripCompose");
    ASSERT_TRUE(shows("stripComposer"));
    EXPECT_EQ(item("segment_gift_0")->childItems().front()->property("text").toString(), "Yarn");
    EXPECT_EQ(item("segment_gift_2")->childItems().front()->property("text").toString(), "Letter");
    EXPECT_EQ(item("stripChoice")->property("chosen").toInt(), 0);

    // A note of 10,000 characters pasted into the field is cut to its first 280.
    clickIn("stripNote");
    QGuiApplication::clipboard()->setText(QString(10000, QLatin1Char('n')));
    item("stripNote")->forceActiveFocus();
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(view, &paste);
    settle();
    EXPECT_EQ(item("stripNote")->property("text").toString(), QString(280, QLatin1Char('n')));

    const QString markup = QStringLiteral("<b>hi</b> <a href='https://example.org'>there</a>");
    item("stripNote")->setProperty("text", markup);
    clickIn("segment_gift_2");
    EXPECT_EQ(item("stripChoice")->property("chosen").toInt(), 2);
    clickIn("stripSend");
    clickIn("stripSend");
    EXPECT_EQ(world.at(0).published().outbox.entries.size(), 1u) << "a double press sends once";
    EXPECT_EQ(item("stripNote")->property("text").toString(), "");
    world.pump();
    settle();
    EXPECT_EQ(text("stripSentence"), "Sent: the relay hands it to your friend now.") << "the friend is here";
    const auto& kept = world.at(1).published().keepsakes.items;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().kind, Keepsake::Kind::letter);
    EXPECT_EQ(kept.front().note, markup.toStdString());
    shot("home-together-gifts.png");

    clickIn("stripKeepsakes");
    EXPECT_EQ(keepsakes, 1);

    // On the friend's side the pet holds one; the form starts anew there.
    attach(1);
    EXPECT_TRUE(shows("stripHint"));
    EXPECT_EQ(text("stripHint"), "Your pet holds one for you: click it to open.");
    EXPECT_FALSE(shows("stripComposer"));
}

// The card stays within its column and clear of the cards beside it, and its own rows keep apart,
// from the window's least size to a 4K screen, with the showcase and with the deck at its tallest.
TEST_F(HomeTogetherView, TheCardKeepsApartFromTheLeastSizeToA4KScreen) {
    rig.model->set(&Profile::multiplayer, true);
    open();
    attach();
    const auto apart = [this](QSize size) {
        view->resize(size);
        settle();
        SCOPED_TRACE(size.width());
        const QRectF together = rect("togetherCard");
        EXPECT_GT(together.width(), 300);
        EXPECT_LE(together.right(), size.width() / 2 + 10);
        for (const char* other : {"gamesCard", "needsCard", "petCard", "behaviourCard"}) EXPECT_FALSE(together.intersects(rect(other))) << other;
        EXPECT_LE(rect("togetherCardStatus").right(),
                  shows("togetherCardAway") ? rect("togetherCardAway").left() : rect("switch_cardMultiplayer").left());
        const auto inside = [&](const char* name) {
            if (!shows(name)) return;
            EXPECT_TRUE(together.contains(rect(name))) << name;
        };
        for (const char* name : {"togetherHeader", "togetherTile0", "togetherTile3", "togetherNext", "togetherLock",
                                 "deckScene0", "deckScene3", "deckEmote1", "deckEnd", "stripSend", "stripNote",
                                 "stripKeepsakes", "deckGames"})
            inside(name);
        if (shows("togetherNext")) {
            EXPECT_FALSE(rect("togetherNext").intersects(rect("togetherLock")));
            EXPECT_FALSE(rect("togetherTile0").intersects(rect("togetherTile1")));
            EXPECT_FALSE(rect("togetherTile0").intersects(rect("togetherTile2")));
        }
        if (shows("deckScene0")) {
            const char* scenes[] = {"deckScene0", "deckScene1", "deckScene2", "deckScene3"};
            for (int i = 0; i < 3; ++i) EXPECT_LE(rect(scenes[i]).right(), rect(scenes[i + 1]).left()) << i;
            EXPECT_LE(rect("stripNote").right(), rect("stripSend").left());
        }
    };
    for (const QSize size : {QSize(860, 600), QSize(3840, 2160)}) apart(size);

    pairAndMeet();
    ASSERT_TRUE(world.together());
    settle();
    clickIn("stripCompose");
    for (const QSize size : {QSize(860, 600), QSize(3840, 2160)}) apart(size);
}

// The pet's name field holds its whole prompt in every language (the field grows with it), and
// stays beside its label inside the card.
TEST_F(HomeWindowView, TheNameFieldHoldsItsPromptInEachLanguage) {
    for (const QString language : {"de", "es", "ja", "tr"}) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/pelorix_") + language)) << language.toStdString();
        QCoreApplication::installTranslator(&translator);
        open();
        QQuickItem* field = item("nameField");
        ASSERT_NE(field, nullptr);
        const QString prompt = field->property("placeholderText").toString();
        EXPECT_NE(prompt, QStringLiteral("Your pet's name")) << language.toStdString();
        const qreal room = field->width() - field->property("leftPadding").toReal() - field->property("rightPadding").toReal();
        EXPECT_GE(room, QFontMetricsF(field->property("font").value<QFont>()).horizontalAdvance(prompt))
            << language.toStdString() << ": \"" << prompt.toStdString() << "\" is cut";
        const QRectF card = item("petCard")->mapRectToScene(QRectF(0, 0, item("petCard")->width(), item("petCard")->height()));
        EXPECT_TRUE(card.contains(field->mapRectToScene(QRectF(0, 0, field->width(), field->height())))) << language.toStdString();
        test::save(*view, QStringLiteral("home-name-%1.png").arg(language));
        delete view;
        view = nullptr;
        QCoreApplication::removeTranslator(&translator);
    }
}

// The footer's shortcut hints name the keys as the user's keyboard does: Strg in German.
TEST_F(HomeWindowView, KeyHintsNameTheKeysAsTheLanguageDoes) {
    const auto hints = [this] {
        MenuPanel panel(*rig.model, MenuPanel::Actions{});
        QStringList keys;
        for (const QVariant& row : panel.look().value(QStringLiteral("footer")).toList())
            for (const QVariant& button : row.toList()) keys << button.toMap().value(QStringLiteral("keys")).toString();
        return keys;
    };
    EXPECT_TRUE(hints().contains(QStringLiteral("Ctrl+Q"))) << hints().join(u'|').toStdString();
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/i18n/pelorix_de")));
    QCoreApplication::installTranslator(&german);
    const QStringList keys = hints();
    EXPECT_TRUE(keys.contains(QStringLiteral("Strg+,")) && keys.contains(QStringLiteral("Strg+Q"))) << keys.join(u'|').toStdString();
    QCoreApplication::removeTranslator(&german);
}

// Headings set in capitals follow the language's own rules: Turkish keeps the dot of its i.
TEST_F(HomeWindowView, HeadingsInCapitalsKeepTheTurkishDottedI) {
    QTranslator turkish;
    ASSERT_TRUE(turkish.load(QStringLiteral(":/i18n/pelorix_tr")));
    QCoreApplication::installTranslator(&turkish);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    MenuPanel panel(*rig.model, MenuPanel::Actions{});
    const QVariantMap titles = panel.look().value(QStringLiteral("titles")).toMap();
    QLocale::setDefault(before);
    QCoreApplication::removeTranslator(&turkish);
    EXPECT_EQ(titles.value(QStringLiteral("pet")).toString(), QString::fromUtf8("EVCİL HAYVAN"));
    EXPECT_EQ(titles.value(QStringLiteral("needs")).toString(), QString::fromUtf8("İHTİYAÇLAR"));
}

// Welcome on the windows' shared building blocks in both schemes: the page's texts, the name field,
// the bedtime note only at bedtime, and everything inside the window above its button.
TEST(WelcomeWindow, BuiltOnTheSharedBlocksInBothSchemes) {
    application();
    for (const bool dark : {false, true})
        for (const bool bedtime : {false, true}) {
            ModelRig rig;
            // The rig's clock stands at 15:06; five past midnight is the default bedtime.
            if (bedtime) rig.now += 9 * 3600;
            rig.model->start(LaunchOptions());
            rig.model->set(&Profile::petName, std::string("Mochi"));
            Windows windows(WelcomeTexts::Build{});
            windows.setWelcomeMaker([dark](AppModel& owner, WelcomePage* page) { return makeWelcomeWindow(owner, page, dark, Windows::iconImages()); });
            windows.showWelcome(*rig.model);
            QQuickView* view = windows.welcome();
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->status(), QQuickView::Ready) << view->errors().value(0).toString().toStdString();
            windows.showWelcome(*rig.model);
            EXPECT_EQ(windows.welcome(), view) << "built once";
            EXPECT_EQ(view->size(), QSize(460, qCeil(view->rootObject()->implicitHeight())))
                << "the page's own size, which fits this screen";
            EXPECT_EQ(view->title(), QStringLiteral("Welcome"));
            QQuickItem* root = view->rootObject();
            EXPECT_EQ(find(root, "name")->property("text").toString(), QStringLiteral("Mochi"));
            EXPECT_EQ(find(root, "bedtime")->isVisible(), bedtime);
            EXPECT_EQ(root->property("color").value<QColor>().lightness() < 128, dark);
            test::pump(100);
            const auto rect = [&](const char* name) {
                QQuickItem* item = find(root, name);
                return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
            };
            EXPECT_LT(rect("never3").bottom(), rect("name").top());
            EXPECT_LT(rect("name").bottom(), rect("done").top()) << "the name field runs under the button";
            EXPECT_LE(rect("done").bottom(), view->height());
            test::save(*view, QStringLiteral("welcome-%1%2.png").arg(dark ? "dark" : "light", bedtime ? "-bedtime" : ""));
            view->close();
            EXPECT_EQ(windows.welcome(), nullptr);
            EXPECT_TRUE(rig.model->profile().welcomed) << "closing counts as welcomed";
        }
}

// The longest Welcome (a build with a relay and an update feed, at bedtime) in each language: the
// window grows to the page's height as far as the screen's work area allows, and on a screen too
// short for it the page scrolls above the Done button, which stays in view. Scrolled to its end, the
// last sentence and the name field stand clear above the button.
TEST(WelcomeWindow, TheLongestWelcomeFitsInEachLanguage) {
    application();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QString language : {"en", "de", "es", "ja", "tr"}) {
        QTranslator translator;
        if (language != u"en") {
            ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/pelorix_") + language)) << language.toStdString();
            QCoreApplication::installTranslator(&translator);
        }
        const QLocale before;
        QLocale::setDefault(QLocale(language));
        for (const bool dark : {false, true}) {
            const std::string in = language.toStdString() + (dark ? " dark" : "");
            ModelRig rig;
            rig.now += 9 * 3600; // five past midnight: bedtime
            rig.model->start(LaunchOptions());
            Windows windows(WelcomeTexts::Build{true, std::string("updates.example.org")});
            windows.setWelcomeMaker([dark](AppModel& owner, WelcomePage* page) {
                return makeWelcomeWindow(owner, page, dark, Windows::iconImages());
            });
            windows.showWelcome(*rig.model);
            QQuickView* view = windows.welcome();
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->status(), QQuickView::Ready) << view->errors().value(0).toString().toStdString();
            EXPECT_EQ(view->title() == QStringLiteral("Welcome"), language == u"en") << in;
            QQuickItem* root = view->rootObject();
            ASSERT_TRUE(find(root, "bedtime")->isVisible()) << in;
            EXPECT_NE(find(root, "never3")->property("text").toString().indexOf(QStringLiteral("updates.example.org")), -1) << in;
            test::pump(100);
            const int wanted = qCeil(root->implicitHeight());
            EXPECT_EQ(view->width(), 460) << in;
            EXPECT_EQ(view->height(), std::min(wanted, area.height())) << in << ": as tall as the page, within the screen";
            QQuickItem* page = find(root, "page");
            ASSERT_NE(page, nullptr);
            const auto rect = [&](const char* name) {
                QQuickItem* item = find(root, name);
                return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
            };
            // The whole page where the screen has room; then on a screen 420 px tall.
            for (const int height : {view->height(), 420}) {
                const std::string at = in + " at " + std::to_string(height) + " px";
                view->resize(460, height);
                page->setProperty("contentY", 0);
                test::pump(50);
                const qreal overflow = page->property("contentHeight").toReal() - page->height();
                EXPECT_EQ(overflow > 0.5, wanted > height) << at << ": scrolls only where the window is too short";
                EXPECT_LE(rect("page").bottom(), rect("done").top()) << at << ": the page runs under the button";
                EXPECT_LE(rect("done").bottom(), height) << at;
                const QString shot = QStringLiteral("welcome-%1-%2-%3").arg(language, dark ? "dark" : "light").arg(height);
                test::save(*view, shot + QStringLiteral(".png"));
                if (overflow > 0) {
                    page->setProperty("contentY", overflow);
                    test::pump(50);
                    test::save(*view, shot + QStringLiteral("-end.png"));
                }
                EXPECT_LT(rect("never3").bottom(), rect("name").top()) << at;
                EXPECT_LE(rect("name").bottom(), rect("page").bottom()) << at << ": the end of the page cannot be reached";
                EXPECT_GE(rect("done").top() - rect("name").bottom(), 16) << at << ": the name field touches the button";
            }
            view->close();
        }
        QLocale::setDefault(before);
        QCoreApplication::removeTranslator(&translator);
    }
}

// The rose a friend sends and the accent colour Rose share their English word; in German they are
// "Rose" and "Rosa", each found by its own lookup.
TEST(Words, TheGiftRoseIsNotTheAccentColourRose) {
    application();
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/i18n/pelorix_de")));
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(TogetherScreens::giftName(std::string("rose")), "Rose");
    EXPECT_EQ(shownText(Names::accent(Accent::rose)), QStringLiteral("Rosa"));
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(TogetherScreens::giftName(std::string("rose")), "Rose") << "the English without a translation";
}

} // namespace
} // namespace pelorix
