// The Home window drawn offscreen on Qt Quick's software backend, over a real app model with a
// scripted pet: every card shows the pet's values, clicks on a need, a game, a behaviour row, a swatch
// and the pace reach the pet and the profile, and the window keeps its cards apart from its least size
// to a 4K screen. With PELORIX_SHOT_DIR set it leaves pictures of the window in both schemes there.
#include "../../shell/Support.h"
#include "../../shell/ViewSupport.h"
#include "home/HeroStill.h"
#include "home/HomeView.h"
#include "home/MenuPanel.h"
#include "shell/Windows.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>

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
        rig.model->start(LaunchOptions());
        rig.model->enter();
        ASSERT_FALSE(rig.pets.empty());
        rig.pet().answerStart(true);
        rig.pet().onReady();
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
        view = makeHomeWindow(*rig.model, {nullptr, nullptr, nullptr, nullptr, [this] { ++quits; }}, dark, stage);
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
    Windows windows("updates.example");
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
    first->close();
    settle();
    EXPECT_EQ(windows.home(), nullptr);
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
                            Text::of("Behavior & Schedule"), Text::of("All Settings\u2026"), Text::of("Name"),
                            Text::of("Your pet's name"), Text::of("Color"), Text::of("Stage"), Text::of("Walking Speed")};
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
            EXPECT_FALSE(translator.translate("Menu", text.key.c_str()).isEmpty()) << language << ": " << text.key;
    }
}

} // namespace
} // namespace pelorix
