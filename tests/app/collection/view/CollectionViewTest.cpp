// The Collection and Wardrobe windows on Qt Quick's software renderer, offscreen, over a model of
// the shipped stage: their cards and tabs, taking and naming the dragon, wearing from a card, and
// opening a pack's gift with and without motion. With PELORIX_PICTURES set they leave pictures of
// both tabs in the light and the dark scheme there.
#include "../../shell/Support.h"
#include "../../shell/ViewSupport.h"
#include "collection/views/CollectionPage.h"
#include "collection/views/CollectionParts.h"
#include "home/MenuPanel.h"
#include "petlife/TimeFile.h"
#include "storage/ProfileStore.h"
#include "shell/Windows.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTranslator>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::ModelRig;
using test::pump;
using test::pumpUntil;

// Writes the time with the fox to disk first, then starts the model over it, so the model comes up
// as if that time had passed in an earlier run. The second argument becomes the base rig's answer
// to whether motion is reduced.
struct Rig : ModelRig {
    explicit Rig(std::int64_t withFox, bool reduce = false) : ModelRig([reduce] { return reduce; }) {
        stage = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage";
        PetTime time;
        time.begin(now, *calendar);
        // The seconds are counted at the rig's own clock and calendar, the same ones the tests
        // later use to tell more time.
        time.count(DayCount::withFox, withFox, now, *calendar);
        (void)TimeFile::write(time, data);
        // Has to come after the time file is written: the hours the cards show at opening come
        // from that file.
        model->start(LaunchOptions());
        model->enter();
        pet().answerStart(true);
    }
};

// Owns one real window for a test and reads its state through the page's look(). The page belongs
// to the view and goes with it. The model and the tabs are only lent, so tests declare them before
// the Window and they are destroyed after it.
struct Window {
    std::unique_ptr<QQuickView> view;
    CollectionPage* page = nullptr;
    // The checks here are EXPECTs because gtest's ASSERT macros return from the function they
    // stand in, which a constructor does not allow. Tests that cannot go on after a load error
    // assert on the errors again themselves.
    Window(AppModel& model, bool wardrobeOnly, CollectionTabs* tabs, bool dark)
        : view(CollectionPage::makeWindow(model, wardrobeOnly, tabs, dark)) {
        page = view->findChild<CollectionPage*>();
        EXPECT_TRUE(view->errors().isEmpty()) << "the view loads whole";
        EXPECT_NE(view->rootObject(), nullptr);
        view->show();
        pump(60);
    }
    // Tests read this map by key. A key that is not in it reads as false, zero or empty, so a
    // check for false also holds for a misspelt key: rename keys here and in the page together.
    QVariantMap look() const { return page->look(); }
    // The frames the window draws in the next `ms`.
    int framesOver(int ms) const {
        int frames = 0;
        const auto counting =
            QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [&frames] { ++frames; });
        pump(ms);
        // The lambda counts into a local variable, so the connection must end before the function
        // returns.
        QObject::disconnect(counting);
        return frames;
    }
    // Whether the window comes to draw nothing in half a second, its cards' springs settled after its
    // first pictures (within five seconds).
    bool standsStill() const {
        // Ten rounds of half a second each. The first round without a frame ends the wait, so a
        // window already at rest costs 500 ms, while one that keeps animating uses all ten and
        // gives false.
        for (int settling = 0; settling < 10; ++settling)
            if (framesOver(500) == 0) return true;
        return false;
    }
    QQuickItem* item(const QString& name) const { return view->rootObject()->findChild<QQuickItem*>(name); }
    void picture(const char* name) const {
        // Leaves before the pump, so a run without pictures does not spend the 700 ms.
        if (!std::getenv("PELORIX_PICTURES")) return;
        pump(700); // springs settled
        if (const char* out = std::getenv("PELORIX_PICTURES"))
            view->grabWindow().save(QString::fromLocal8Bit(out) + QLatin1Char('/') + QLatin1String(name));
    }
};

// Finds a pack by its id in the page's look. An unknown id gives an empty map, whose "open" and
// "opening" both read as false, just like a pack nobody has pressed.
QVariantMap packOf(const QVariantMap& look, const QString& id) {
    for (const QVariant& p : look["wardrobe"].toMap()["packs"].toList())
        if (p.toMap()["id"] == id) return p.toMap();
    return {};
}

TEST(CollectionView, CharactersGridInOrderAndTheDesktopBadge) {
    // Three hours with the fox out of the 24 the dragon asks for, which leaves the 21 hours the
    // caption below must name.
    Rig rig(3 * 3600);
    CollectionTabs tabs;
    Window w(*rig.model, false, &tabs, false);
    ASSERT_TRUE(w.view->errors().isEmpty());
    const QVariantList cards = w.look()["cards"].toList();
    QStringList kinds;
    for (const QVariant& c : cards) kinds << c.toMap()["kind"].toString();
    // The order matters beyond this test: others take the dragon's card by its place, index 1,
    // right after the fox.
    EXPECT_EQ(kinds, (QStringList{"fox", "item", "coming", "coming", "coming", "custom"}));
    EXPECT_EQ(cards[1].toMap()["standing"].toMap()["caption"].toString(), QStringLiteral("Can be taken in 21 hours"));
    EXPECT_EQ(w.look()["desktopName"].toString(), QStringLiteral("Fox"));
    EXPECT_TRUE(w.look()["tabsShown"].toBool());
    w.picture("collection-characters-light.png");
}

TEST(CollectionView, TakingAndNamingTheGrownDragon) {
    // 90000 seconds are 25 hours, past the 86400 the dragon needs, so its card is ready to take.
    Rig rig(90000);
    CollectionTabs tabs;
    Window w(*rig.model, false, &tabs, true);
    // Taking a ready item only opens the naming form. The claim is made by finishName, which is
    // why the claims are still empty after the blank name below.
    w.page->take(QStringLiteral("dragon"));
    ASSERT_TRUE(w.look()["naming"].toBool());
    w.picture("collection-naming-dark.png");
    // Blank and markup names: the first does nothing, the second is kept as plain text.
    w.page->finishName(QStringLiteral("    "));
    EXPECT_TRUE(w.look()["naming"].toBool());
    EXPECT_TRUE(rig.model->collection().claims().taken.empty());
    // A kept name is cut to 24 characters, however long the typed one is.
    EXPECT_EQ(w.page->keptName(QString(10000, QLatin1Char('x'))).size(), 24);
    w.page->finishName(QStringLiteral("<i>Ember</i>"));
    EXPECT_FALSE(w.look()["naming"].toBool());
    // Asserted because the next line reads the name through this result.
    ASSERT_TRUE(rig.model->collection().claims().claim("dragon"));
    EXPECT_EQ(rig.model->collection().claims().claim("dragon")->name, "<i>Ember</i>");
    EXPECT_EQ(Growth::choice(rig.model->profile().character), "dragon");
    const QVariantMap dragon = w.look()["cards"].toList()[1].toMap();
    EXPECT_EQ(dragon["name"].toString(), QStringLiteral("<i>Ember</i>"));
    EXPECT_EQ(dragon["button"].toString(), QStringLiteral("On your desktop"));
    // The desktop badge names the kind of character, while the card carries the name the user
    // gave.
    EXPECT_EQ(w.look()["desktopName"].toString(), QStringLiteral("Dragon"));
    // A late second "Name It" (a double click) takes nothing more.
    w.page->finishName(QStringLiteral("Again"));
    EXPECT_EQ(rig.model->collection().claims().claim("dragon")->name, "<i>Ember</i>");
    w.picture("collection-taken-dark.png");
}

TEST(CollectionView, TheTabFollowsTheOpenerAndCancelTakesNothing) {
    Rig rig(90000);
    CollectionTabs tabs;
    Window w(*rig.model, false, &tabs, false);
    // The tab is changed from both sides here: first by the page, then through the CollectionTabs
    // object it was opened with. The page must follow either way.
    w.page->showTab(QStringLiteral("wardrobe"));
    EXPECT_EQ(w.look()["tab"].toString(), QStringLiteral("wardrobe"));
    // The header's line speaks of what the tab shows.
    EXPECT_EQ(w.look()["subtitle"].toString(), QStringLiteral("Every item fits every character."));
    tabs.setSelected(0);
    EXPECT_EQ(w.look()["tab"].toString(), QStringLiteral("characters"));
    EXPECT_EQ(w.look()["subtitle"].toString(), QStringLiteral("The characters you have and can take"));
    w.page->take(QStringLiteral("dragon"));
    w.page->cancelName();
    EXPECT_FALSE(w.look()["naming"].toBool());
    EXPECT_TRUE(rig.model->collection().claims().taken.empty());
    w.page->take(QStringLiteral("unicorn"));
    EXPECT_FALSE(w.look()["naming"].toBool()) << "only a ready item opens the form";
}

// The time with the fox moves on by the second while the window is open. Its cards show that time in
// hours and a bar, so a second that shows nothing new draws no frame; an hour more does.
TEST(CollectionView, DrawsNoFrameForATimeThatShowsNothingNew) {
    Rig rig(3 * 3600);
    Window w(*rig.model, false, nullptr, false);
    // Frames may be counted only from a window at rest. Otherwise the springs of the first
    // pictures would count as frames drawn for the time.
    ASSERT_TRUE(w.standsStill()) << "the window never stood still";
    int frames = 0;
    QObject::connect(w.view.get(), &QQuickWindow::frameSwapped, w.view.get(), [&frames] { ++frames; });
    // Tells the record a new total, not an addition: each call builds a fresh PetTime holding all
    // the seconds. The rig's clock stays where it is, so only the time with the fox changes.
    const auto withFox = [&](std::int64_t seconds) {
        PetTime time;
        time.begin(rig.now, *rig.calendar);
        time.count(DayCount::withFox, seconds, rig.now, *rig.calendar);
        rig.model->record().told(time, rig.now, *rig.calendar);
        pump(100);
    };
    // After the first step 20 hours, 59 minutes and 59 seconds are left, and still nothing may be
    // redrawn. The caption therefore has to stay at 21 hours, which rounding the rest down would
    // break.
    for (int s = 1; s <= 20; ++s) withFox(3 * 3600 + s);
    EXPECT_EQ(rig.model->record().foxSeconds(), 3 * 3600 + 20);
    EXPECT_EQ(frames, 0);
    // At four hours the rest is exactly 20 hours, so both the caption and the bar have something
    // new to show.
    withFox(4 * 3600);
    pump(300);
    EXPECT_GT(frames, 0) << "an hour more shows";
    EXPECT_EQ(w.look()["cards"].toList()[1].toMap()["standing"].toMap()["caption"].toString(),
              QStringLiteral("Can be taken in 20 hours"));
}

// The Wardrobe tab's portrait of the pet breathes while the pet is awake; on the characters tab it is
// not shown, and the window draws nothing for it.
TEST(CollectionView, ThePortraitOfATabNotShownDrawsNoFrame) {
    Rig rig(3 * 3600);
    rig.pet().onReady();
    // The pet is awake before the window opens, so the stillness checked next comes from the
    // hidden tab and not from a sleeping pet.
    rig.pet().onState(PetState::idle);
    CollectionTabs tabs;
    Window w(*rig.model, false, &tabs, false);
    EXPECT_TRUE(w.standsStill()) << "the characters tab never stood still";
    EXPECT_EQ(w.framesOver(2000), 0);
    w.page->showTab(QStringLiteral("wardrobe"));
    // Lets the change of tab play out first, so that its frames are not mistaken for breathing.
    pump(1000);
    EXPECT_GT(w.framesOver(4000), 0) << "shown, the portrait breathes";
}

// A static list behind a function, because the message handler below is a plain function pointer
// and its lambda can capture nothing. It lives as long as the process, so a test clears it before
// use.
QStringList& bindingWarnings() {
    static QStringList warnings;
    return warnings;
}

// The wearing bar's portrait of the pet binds to what the Wardrobe window has: nothing in the log.
TEST(WardrobeView, ThePortraitBindsWithoutWarnings) {
    Rig rig(90000);
    // An awake pet: its portrait breathes.
    rig.pet().onReady();
    rig.pet().onState(PetState::idle);
    bindingWarnings().clear();
    // While this handler is installed it takes the place of the previous one and passes nothing
    // on, so other Qt messages are dropped. Only the QML engine's complaint about a value it
    // cannot bind is kept.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QLatin1String("Unable to assign"))) bindingWarnings().push_back(m);
    });
    // Each window is also destroyed inside the loop, with the handler still in place, so warnings
    // given while it is torn down count too.
    for (const bool wardrobeOnly : {true, false}) {
        CollectionTabs tabs;
        tabs.setSelected(1);
        Window w(*rig.model, wardrobeOnly, &tabs, false);
        pump(200);
    }
    // Restored before the check, so that messages from here on reach the log again.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(bindingWarnings().isEmpty()) << bindingWarnings().join(QLatin1Char('\n')).toStdString();
}

TEST(WardrobeView, WearingFromACardShowsOnThePet) {
    Rig rig(0);
    CollectionTabs tabs;
    tabs.setSelected(1);
    Window w(*rig.model, false, &tabs, false);
    // Starting the model may already have sent outfits to the pet, so the test compares with the
    // count before the press rather than with a fixed number.
    const std::size_t before = rig.pet().count("outfit");
    w.page->wear(QStringLiteral("crown"));
    // The page's wear goes through the collection, which changes the outfit and tells the pet. No
    // pump stands between the press and these checks, so all of it must happen within the call.
    EXPECT_EQ(rig.model->collection().wornOutfit(), (Outfit{"crown"}));
    EXPECT_EQ(rig.pet().count("outfit"), before + 1) << "the pet is told at once";
    w.page->wear(QStringLiteral("glasses"));
    EXPECT_EQ(w.look()["wardrobe"].toMap()["worn"].toList().size(), 2);
    w.picture("collection-wardrobe-light.png");
    w.page->wear(QStringLiteral("crown"));
    EXPECT_EQ(rig.model->collection().wornOutfit(), (Outfit{"crown", "glasses"})) << "Wear twice is Wear once";
    w.page->takeOff(QStringLiteral("crown"));
    w.page->takeOff(QStringLiteral("crown"));
    EXPECT_EQ(rig.model->collection().wornOutfit(), (Outfit{"glasses"})) << "Take Off twice is Take Off once";
    w.page->takeAllOff();
    EXPECT_TRUE(rig.model->collection().wornOutfit().empty());
}

TEST(WardrobeView, TheGiftOpensAtThePressShowsItsLidFlyAndOpensOnlyOnce) {
    Rig rig(0);
    // Motion is not reduced in this rig, so the box passes through two states: "opening" while the
    // lid flies, then "open" alone once it is done.
    Window w(*rig.model, true, nullptr, true);
    w.page->filter(QStringLiteral("packs"));
    ASSERT_TRUE(w.look()["wardrobe"].toMap()["packsShown"].toBool());
    w.picture("wardrobe-packs-dark.png");
    w.page->openGift(QStringLiteral("christmas"));
    EXPECT_TRUE(packOf(w.look(), "christmas")["opening"].toBool());
    EXPECT_FALSE(packOf(w.look(), "christmas")["open"].toBool()) << "the box shows its lid fly first";
    EXPECT_EQ(rig.model->profile().giftsOpened, (std::vector<std::string>{"christmas"})) << "taken at the press";
    // The gift is put on the pet as it is taken, in the accessory slot, without waiting for the
    // lid.
    EXPECT_EQ(rig.model->collection().worn(OutfitSlot::accessory), "gift_sack");
    w.page->openGift(QStringLiteral("christmas")); // a click during the animation
    // Long enough to catch the lid in flight for the picture, and it gives the second press time
    // to do harm if it were not ignored.
    pump(250);
    w.picture("wardrobe-gift-opening-dark.png");
    ASSERT_TRUE(pumpUntil([&] { return packOf(w.look(), "christmas")["open"].toBool(); }, 3000));
    EXPECT_FALSE(packOf(w.look(), "christmas")["opening"].toBool());
    // Still a single entry: the press during the animation added no second one.
    EXPECT_EQ(rig.model->profile().giftsOpened, (std::vector<std::string>{"christmas"}));
    w.picture("wardrobe-gift-open-dark.png");
}

TEST(WardrobeView, AGiftClosedWindowStillOpensAndReducedMotionOpensAtOnce) {
    Rig rig(0);
    {
        // The window lives only for this block, so it is destroyed straight after the press,
        // before any animation can run.
        Window w(*rig.model, true, nullptr, false);
        w.page->openGift(QStringLiteral("christmas"));
    }
    ASSERT_TRUE(pumpUntil([&] { return !rig.model->profile().giftsOpened.empty(); }, 3000));

    Rig reduced(0, true);
    Window w(*reduced.model, true, nullptr, false);
    w.page->openGift(QStringLiteral("christmas"));
    EXPECT_EQ(reduced.model->profile().giftsOpened, (std::vector<std::string>{"christmas"}));
}

// The ids in the order the row shows them, so comparing the list checks both who is offered and in
// what order.
QStringList chipIds(const MenuPanel& panel) {
    QStringList ids;
    for (const QVariant& chip : panel.look()["characters"].toList()) ids << chip.toMap()["id"].toString();
    return ids;
}

TEST(CharacterRow, OffersTheDragonOnceTakenAndLinksToBothWindows) {
    Rig rig(90000);
    int collections = 0, wardrobes = 0;
    MenuPanel::Actions actions;
    actions.collection = [&] { ++collections; };
    actions.wardrobe = [&] { ++wardrobes; };
    MenuPanel panel(*rig.model, actions);
    EXPECT_EQ(chipIds(panel), QStringList{"fox"}) << "a character still to earn is not picked from the row";
    const QVariantMap links = panel.look()["links"].toMap();
    EXPECT_TRUE(links["wardrobe"].toBool());
    EXPECT_TRUE(links["collection"].toBool());
    panel.openCollection();
    panel.openWardrobe();
    EXPECT_EQ(collections, 1);
    EXPECT_EQ(wardrobes, 1);

    // Claims straight through the model, without the Collection window. The panel made earlier
    // must offer the dragon at its next look, without being built anew.
    ASSERT_TRUE(rig.model->collection().claim(CollectionItem{"dragon", 86400}, "Ember"));
    EXPECT_EQ(chipIds(panel), (QStringList{"fox", "dragon"}));

    // A link is shown only if the panel was given an action for it.
    MenuPanel bare(*rig.model, MenuPanel::Actions{});
    EXPECT_FALSE(bare.look()["links"].toMap()["collection"].toBool()) << "no window to open, no link";
}

// A dragon grown before the Collection existed: claimed at start without a name, and asked for one
// once, in a window of its own.
struct CarriedRig : ModelRig {
    // A member of the derived rig, so it is destroyed before the base and its model, which the
    // windows use.
    Windows windows{WelcomeTexts::Build{}};
    CarriedRig() {
        stage = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage";
        Profile profile;
        // A profile that already has a dragon but no claim for it. It must be saved before the
        // model starts, since the claim is made at start.
        profile.character = "dragon_young";
        profile.welcomed = true;
        EXPECT_TRUE(ProfileStore(data).save(profile).ok());
        // Must be set before afterEntering, which asks for the naming window. The page gets the
        // close callback so it can end its window after a name or a cancel.
        windows.setNamingMaker([](AppModel& owner, std::function<void()> close) {
            return CollectionPage::makeNamingWindow(owner, std::move(close), false);
        });
        model->start(LaunchOptions());
        model->enter();
        pet().answerStart(true);
        windows.afterEntering(*model, true);
    }
    // Null when no naming window is open, so tests assert on it before they use the page.
    CollectionPage* page() { return windows.naming() ? windows.naming()->findChild<CollectionPage*>() : nullptr; }
};

TEST(NamingWindow, NamesTheCarriedDragonOnceAndCloses) {
    CarriedRig rig;
    ASSERT_TRUE(rig.model->collection().unnamedCarried());
    ASSERT_NE(rig.windows.naming(), nullptr);
    EXPECT_EQ(rig.windows.naming()->size(), QSize(420, 480));
    ASSERT_TRUE(rig.page());
    EXPECT_TRUE(rig.windows.naming()->errors().isEmpty());
    EXPECT_TRUE(rig.page()->look()["carried"].toBool());
    if (const char* out = std::getenv("PELORIX_PICTURES")) {
        pump(700);
        rig.windows.naming()->grabWindow().save(QString::fromLocal8Bit(out) + QStringLiteral("/naming-carried.png"));
    }
    // The spaces around the name are trimmed before it is kept.
    rig.page()->finishName(QStringLiteral("  Smaug  "));
    EXPECT_EQ(rig.model->collection().claims().claim("dragon")->name, "Smaug");
    EXPECT_FALSE(rig.model->collection().unnamedCarried());
    // The pet hears of the naming exactly once.
    EXPECT_EQ(rig.pet().count("send " + std::string(R"({"t":"named"})")), 1u);
    // The window may go only after finishName has returned, so the test runs the event loop until
    // it is gone.
    ASSERT_TRUE(pumpUntil([&] { return rig.windows.naming() == nullptr; }));
}

TEST(NamingWindow, CancelOrCloseLeavesTheDragonUnnamedAndAsksNoMore) {
    CarriedRig rig;
    ASSERT_TRUE(rig.page());
    rig.page()->cancelName();
    ASSERT_TRUE(pumpUntil([&] { return rig.windows.naming() == nullptr; }));
    // False although the dragon has no name, as checked below: unnamedCarried tells whether the
    // user is still to be asked, not whether a name is there.
    EXPECT_FALSE(rig.model->collection().unnamedCarried());
    ASSERT_TRUE(rig.model->collection().claims().claim("dragon"));
    EXPECT_FALSE(rig.model->collection().claims().claim("dragon")->name);

    // A fresh rig, because the first has already had its answer.
    CarriedRig closed;
    ASSERT_NE(closed.windows.naming(), nullptr);
    closed.windows.naming()->close();
    // Checked without pumping: closing the window has to count as the answer within the close
    // itself.
    EXPECT_FALSE(closed.model->collection().unnamedCarried()) << "the close button counts as cancel";
    closed.windows.afterEntering(*closed.model, true);
    EXPECT_EQ(closed.windows.naming(), nullptr) << "not asked again";
}

TEST(WardrobeView, BothTabsInBothSchemes) {
    if (!std::getenv("PELORIX_PICTURES")) GTEST_SKIP() << "pictures only";
    Rig rig(90000);
    rig.model->collection().wear(std::string("crown"), OutfitSlot::head);
    rig.model->collection().wear(std::string("knit_scarf"), OutfitSlot::top);
    for (const bool dark : {false, true}) {
        CollectionTabs tabs;
        Window characters(*rig.model, false, &tabs, dark);
        characters.view->resize(920, 1150); // every card in one picture
        characters.picture(dark ? "collection-characters-dark.png" : "collection-characters-light.png");
        tabs.setSelected(1);
        // The same window, moved to its second tab through the shared tabs object. Some of these
        // file names are also used by tests above. In gtest's default order this test runs later,
        // so its pictures are the ones that stay.
        characters.picture(dark ? "collection-wardrobe-dark.png" : "collection-wardrobe-light.png");
        Window wardrobe(*rig.model, true, nullptr, dark);
        wardrobe.page->filter(QStringLiteral("packs"));
        wardrobe.picture(dark ? "wardrobe-packs-dark.png" : "wardrobe-packs-light.png");
    }
}

} // namespace
} // namespace pelorix

// The dragon card's hours line wraps as the card's width asks, but never inside its figure: "0 / 24 h"
// broken before the "h" or the "/" reads as two things. In every language, at every width from the
// figure's own to the whole line's.
TEST(CollectionView, TheHoursFigureOfTheDragonCardStaysOnOneLine) {
    QFont font;
    font.setPixelSize(13);
    const QFontMetricsF metrics(font);
    for (const std::string language : {"en", "de", "es", "ja", "tr"}) {
        QTranslator translator;
        // English is the language of the source texts and needs no translator.
        if (language != "en") {
            ASSERT_TRUE(translator.load(QString::fromStdString(":/i18n/pelorix_" + language))) << language;
            QCoreApplication::installTranslator(&translator);
        }
        const QString line = pelorix::shownText(pelorix::hours(0, 86400).line);
        // Removed as soon as the line is built, so the next language starts from the plain texts
        // and no translator is left installed when this one is destroyed.
        QCoreApplication::removeTranslator(&translator);
        // The figure runs from its first digit after the colon to the end.
        const qsizetype colon = std::max(line.lastIndexOf(QLatin1Char(':')), line.lastIndexOf(QChar(0xFF1A)));
        // The position is -1 when the line has neither the plain colon nor the full-width one, so
        // a translation without a colon stops here instead of giving a wrong figure.
        ASSERT_GT(colon, 0) << language << ": " << line.toStdString();
        qsizetype figure = colon + 1;
        while (figure < line.size() && !line.at(figure).isDigit()) ++figure;
        ASSERT_LT(figure, line.size()) << language;
        // The conversion cuts off the fraction, so two pixels are added to be sure the figure
        // fits: a width of 61.4 gives 63.
        const int least = int(metrics.horizontalAdvance(line.mid(figure))) + 2;
        for (int width = least; width < int(metrics.horizontalAdvance(line)) + 2; ++width) {
            // A wrapped line may begin exactly at the figure, which puts the whole figure on a
            // line of its own. A start beyond it means the break fell inside the figure.
            for (const qsizetype start : pelorix::test::lineStarts(line, font, width))
                EXPECT_FALSE(start > figure) << language << " at " << width << " px: a line begins \""
                                             << line.mid(start).toStdString() << "\"";
        }
    }
}

// The leak check's suppressions for this program: the D-Bus library Qt loads keeps a buffer for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() {
    // The leak sanitizer looks this function up by its name, hence the C linkage and the place
    // outside the namespaces.
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is made, so this has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // mkdtemp writes the real name over the X's in place, so the template must be a string of our
    // own that can be written to.
    std::string settings = (std::filesystem::temp_directory_path() / "pelorix-settings-XXXXXX").string();
    // Points the configuration folder at the temporary one before Qt starts, so that settings are
    // not read from or written to the user's own.
    if (::mkdtemp(settings.data()) != nullptr) ::setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    // The renderer must be chosen before the first Quick window is made.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // The result is kept so the temporary folder can be removed before it is returned. The error
    // code overload keeps a failed removal from throwing and changing the outcome of the run.
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(settings, ignored);
    return status;
}
