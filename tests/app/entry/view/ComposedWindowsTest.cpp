// The windows and the app model as the program composes them, over a data folder of their own: what
// one window changes, the others and the files show.
#include "Composed.h"

#include "../../../platform/FailingCalls.h"

#include "collection/views/CollectionPage.h"
#include "feedback/FeedbackMail.h"
#include "packs/ClaimsFile.h"
#include "pairing/PairStore.h"
#include "petlife/GrowthFile.h"
#include "petlife/TimeFile.h"
#include "shell/SystemCalendar.h"
#include "pet/PetController.h"
#include "pet/PetProbe.h"
#include "pet/StageHolder.h"
#include "pet/StageSession.h"
#include "pet/qt/QtPetDesktop.h"
#include "rig/NativeStagePlan.h"
#include "weather/Weather.h"
#include "storage/DataFolder.h"
#include "storage/ProfileStore.h"

#include <QClipboard>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QQmlContext>

#include <gtest/gtest.h>

#include <fstream>

namespace pelorix {
namespace {

using test::click;
using test::Composed;
using test::someTime;
using test::takenDragon;
using test::item;
using test::pump;
using test::pumpUntil;
using test::showing;

namespace fs = std::filesystem;

// LeakSanitizer asks a function of this name for extra rules and takes them as one string with a
// rule on each line. A leak: rule drops a report when a frame of the allocation's stack matches
// the name given, so these cover memory allocated through the listed system libraries.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libQt6Quick.so\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n";
}



// Starts from a default Profile, so the file holds defaults apart from what `change` sets, and an
// earlier profile is not merged in. Call it from Composed's `prepare`, before the model is built.
// The ASSERT returns from this helper alone: after a failed save the test is marked failed but
// still runs on.
void writeProfile(const fs::path& data, const std::function<void(Profile&)>& change) {
    Profile profile;
    change(profile);
    ASSERT_TRUE(ProfileStore(data).save(profile));
}

// Reads the map the window's QML is given, through the "panel" context property, so a test sees
// what the window was told and not what the model holds. A window that was never opened, or one
// without that property, gives an empty map, which reads as nothing worn.
QVariantMap lookOf(QQuickView* view) {
    if (!view) return {};
    QObject* page = view->rootContext()->contextProperty(QStringLiteral("panel")).value<QObject*>();
    return page ? page->property("look").toMap() : QVariantMap();
}

// Flattens packs and their choices into one list and keeps their order, so a test that compares
// with {"fox", "dragon"} also checks that the fox comes first. A missing key reads as an empty
// list and not as an error.
QStringList characterChoices(const QVariantMap& look) {
    QStringList ids;
    for (const QVariant& pack : look["packs"].toList())
        for (const QVariant& choice : pack.toMap()["choices"].toList()) ids << choice.toMap()["id"].toString();
    return ids;
}

// The piece each Settings row shows as worn, by slot (rows showing "None" are left out).
std::map<std::string, std::string> settingsWorn(const QVariantMap& look) {
    std::map<std::string, std::string> worn;
    for (const QVariant& value : look["wardrobeRows"].toList()) {
        const QVariantMap row = value.toMap();
        // "current" is an index into "ids". value() returns an empty string when the index is out
        // of range, so such a row is left out in the same way as one whose chosen id is empty.
        const QString id = row["ids"].toStringList().value(row["current"].toInt());
        if (!id.isEmpty()) worn[row["slot"].toString().toStdString()] = id.toStdString();
    }
    return worn;
}

// The chips are sorted by id so that the order in which the window lists them does not matter. An
// expected list must therefore be written in alphabetical order, as in {"crown", "gift_sack"}.
std::vector<std::string> collectionWorn(const QVariantMap& look) {
    std::vector<std::string> worn;
    for (const QVariant& chip : look["wardrobe"].toMap()["worn"].toList())
        worn.push_back(chip.toMap()["id"].toString().toStdString());
    std::sort(worn.begin(), worn.end());
    return worn;
}

std::vector<std::string> sorted(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

class ComposedWindows : public ::testing::Test {
  protected:
    // Some tests open a connection to the private system bus before they construct a Composed, so
    // the application and its environment variables have to be in place before the test body
    // starts. Composed makes the same call again; the static flag there keeps the bus's teardown
    // from being added twice.
    void SetUp() override { test::makeComposedApplication(); }
};

// Two names are in play: the claim holds the dragon's, "Ember", and the profile holds the fox's,
// "Juniper". With the dragon on the desktop, a rename has to land in the claim and leave the
// profile's name alone, whichever window it comes from.
TEST_F(ComposedWindows, RenamingATakenCharacterRenamesItsClaimFromSettingsAndHome) {
    Composed c([](const fs::path& data) { takenDragon(data, "Ember"); });
    ASSERT_EQ(c.model->shownName(), "Ember");

    c.settingsWindow(SettingsTab::pet);
    SettingsPage* page = c.settings->settingsPage();
    // Besides the new text, the call passes whom the field names and what it was filled with. Both
    // are read just before the call, so this stands for an edit begun and ended on the same
    // character.
    page->commitName(QStringLiteral("petName"), QStringLiteral("Blaze"), page->nameOwner(QStringLiteral("petName")),
                     page->storedName(QStringLiteral("petName")));
    EXPECT_EQ(c.model->shownName(), "Blaze");
    EXPECT_EQ(page->storedName(QStringLiteral("petName")), "Blaze") << "the field would snap back";
    const auto claims = ClaimsFile::read(c.data);
    ASSERT_TRUE(claims);
    // The claim was stored under "dragon" but is looked up here by the character the profile
    // holds, "dragon_hatchling". Both ids have to lead to the same claim.
    ASSERT_TRUE(claims->claim("dragon_hatchling"));
    EXPECT_EQ(claims->claim("dragon_hatchling")->name, std::optional<std::string>("Blaze"));
    EXPECT_EQ(ProfileStore(c.data).load(someTime).profile.petName, "Juniper") << "the fox's name stays the fox's";

    QQuickView& home = c.homeWindow();
    QObject* homeView = home.rootContext()->contextProperty(QStringLiteral("home")).value<QObject*>();
    ASSERT_TRUE(homeView);
    // The pet card's field, filled with "Blaze" for the dragon, ends an edit with "Cinder".
    ASSERT_TRUE(QMetaObject::invokeMethod(homeView, "rename", Q_ARG(QString, QStringLiteral("Cinder")),
                                          Q_ARG(QString, QStringLiteral("dragon")), Q_ARG(QString, QStringLiteral("Blaze"))));
    EXPECT_EQ(c.model->shownName(), "Cinder");
    EXPECT_EQ(ClaimsFile::read(c.data)->claim("dragon")->name, std::optional<std::string>("Cinder"));
    EXPECT_EQ(homeView->property("look").toMap()["pet"].toMap()["name"].toString(), "Cinder");
}

TEST_F(ComposedWindows, SettingsOffersTheModelsCharactersAndOnlyTakenCollectionOnes) {
    {
        // The inner scope ends this program before the next one is built. Composed sets HOME and
        // the XDG folders for the whole process, so with two alive at once, a path the first
        // looked up late would point into the second's folder.
        Composed c;
        c.settingsWindow(SettingsTab::characters);
        const QVariantMap look = c.settings->settingsPage()->look();
        EXPECT_EQ(characterChoices(look), QStringList{"fox"}) << "the dragon is not taken yet";
        EXPECT_TRUE(look["collection"].toMap()["shown"].toBool());
        EXPECT_TRUE(look["collection"].toMap()["locked"].toBool());
    }
    Composed c([](const fs::path& data) { takenDragon(data, "Ember"); });
    QQuickView& view = c.settingsWindow(SettingsTab::characters);
    const QVariantMap look = c.settings->settingsPage()->look();
    // The dragon is offered because its claim was written before the model was built. The fox
    // keeps the first place.
    EXPECT_EQ(characterChoices(look), (QStringList{"fox", "dragon"}));
    EXPECT_FALSE(look["collection"].toMap()["locked"].toBool());
    pump(600); // the tab's page comes in
    test::save(view, QStringLiteral("settings-characters.png"));
}

TEST_F(ComposedWindows, SettingsOpensTheCollectionAndTheWardrobe) {
    Composed c;
    QQuickView& characters = c.settingsWindow(SettingsTab::characters);
    QQuickItem* openCollection = item(characters, QStringLiteral("openCollection"));
    // Check for null before calling showing(): its loop does not run for a null item and it
    // returns true, so a missing button would pass as a visible one.
    ASSERT_TRUE(openCollection);
    EXPECT_TRUE(showing(openCollection));
    click(characters, openCollection);
    ASSERT_TRUE(c.windows->collection());
    EXPECT_EQ(c.windows->collectionTabs()->selected(), 0);

    // This asks for another tab of Settings while the Collection opened above is still there. The
    // Wardrobe has an accessor of its own, so the check at the end cannot be met by the Collection
    // window.
    QQuickView& wardrobe = c.settingsWindow(SettingsTab::wardrobe);
    QQuickItem* openWardrobe = item(wardrobe, QStringLiteral("openWardrobe"));
    ASSERT_TRUE(openWardrobe);
    EXPECT_TRUE(showing(openWardrobe));
    pump(600); // the tab's page comes in
    test::save(wardrobe, QStringLiteral("settings-wardrobe.png"));
    click(wardrobe, openWardrobe);
    EXPECT_TRUE(c.windows->wardrobe());
}

TEST_F(ComposedWindows, SettingsWearsThroughTheModelSoAWrappedGiftIsNeitherOfferedNorWorn) {
    Composed c;
    c.settingsWindow(SettingsTab::wardrobe);
    SettingsPage* page = c.settings->settingsPage();
    for (const QVariant& row : page->look()["wardrobeRows"].toList())
        EXPECT_FALSE(row.toMap()["ids"].toStringList().contains("gift_sack")) << "the gift is still wrapped";
    // Calls the page directly with a piece that no row offers. Hiding the gift from the list is
    // not enough to pass: the request itself has to be refused, in the model, in the stored file
    // and in what the page shows.
    page->wear(QStringLiteral("accessory"), QStringLiteral("gift_sack"));
    EXPECT_TRUE(c.model->profile().outfit.empty());
    EXPECT_TRUE(ProfileStore(c.data).load(someTime).profile.outfit.empty());
    EXPECT_TRUE(settingsWorn(page->look()).empty());
    // The counterpart to the refusal: an ordinary piece goes through the same call and is worn.
    // Without it, a wear() that did nothing would pass the checks above.
    page->wear(QStringLiteral("head"), QStringLiteral("crown"));
    EXPECT_EQ(c.model->profile().outfit, std::vector<std::string>{"crown"});
}

TEST_F(ComposedWindows, SettingsTheWardrobeAndTheProfileAgreeOnWhatIsWorn) {
    // An outfit stored with a gift that was never opened: it is not worn, and no window says it is.
    Composed c([](const fs::path& data) {
        writeProfile(data, [](Profile& p) { p.outfit = {"gift_sack", "crown"}; });
    });
    c.settingsWindow(SettingsTab::wardrobe);
    // The Wardrobe has to be open before the first comparison, since lookOf gives an empty map for
    // a null view and the lists would differ.
    c.windows->openWardrobe(*c.model);
    // Compares three sources with one expected list: the Settings rows, the Wardrobe's chips and
    // the model's worn outfit. They come in different orders, Settings by slot name for instance,
    // so each is sorted first and `expected` must be sorted too.
    const auto agree = [&](const std::vector<std::string>& expected, const char* when) {
        std::vector<std::string> fromSettings;
        for (const auto& [slot, id] : settingsWorn(c.settings->settingsPage()->look())) fromSettings.push_back(id);
        EXPECT_EQ(sorted(fromSettings), expected) << when;
        EXPECT_EQ(collectionWorn(lookOf(c.windows->wardrobe())), expected) << when;
        EXPECT_EQ(sorted(c.model->collection().wornOutfit()), expected) << when;
    };
    agree({"crown"}, "at start");
    // Worn in the Wardrobe, then the gift opened: the gift takes its slot in every window.
    c.model->collection().wear(std::string("glasses"), OutfitSlot::accessory);
    // The glasses hold the accessory slot until the gift is opened; then gift_sack replaces them
    // there, while the crown stays on the head. That is why the expected list has two pieces and
    // no glasses.
    c.model->collection().openGift("christmas");
    agree({"crown", "gift_sack"}, "after the gift");
    EXPECT_EQ(sorted(ProfileStore(c.data).load(someTime).profile.outfit), (std::vector<std::string>{"crown", "gift_sack"}));
    // An empty id takes off what the slot holds. The glasses that the gift displaced do not come
    // back, so the crown alone is left.
    c.settings->settingsPage()->wear(QStringLiteral("accessory"), QString());
    agree({"crown"}, "after taking it off in Settings");
}

TEST_F(ComposedWindows, TheHomeMastheadOpensTheWardrobeAndTheCollection) {
    Composed c;
    QQuickView& home = c.homeWindow();
    QQuickItem* wardrobe = item(home, QStringLiteral("masthead-wardrobe"));
    QQuickItem* collection = item(home, QStringLiteral("masthead-collection"));
    // Both items are looked up and checked before the first click, so a missing button fails here
    // and not after another window has opened.
    ASSERT_TRUE(wardrobe);
    ASSERT_TRUE(collection);
    EXPECT_TRUE(showing(wardrobe));
    EXPECT_TRUE(showing(collection));
    test::save(home, QStringLiteral("home-masthead.png"));
    click(home, wardrobe);
    EXPECT_TRUE(c.windows->wardrobe());
    click(home, collection);
    EXPECT_TRUE(c.windows->collection());
    EXPECT_EQ(c.windows->collectionTabs()->selected(), 0);
}

TEST_F(ComposedWindows, TheHomePetCardChoosesAmongTheCharactersOfToday) {
    Composed c([](const fs::path& data) {
        Claims claims;
        // Only the claim is written, not a profile as takenDragon does. The dragon is thus free to
        // choose but not yet on the desktop, and the click below has something to change.
        claims.taken["dragon"] = Claim{"dragon", PetID::make(), std::string("Ember"), "2025-06-01"};
        ASSERT_TRUE(ClaimsFile::write(claims, data));
    });
    QQuickView& home = c.homeWindow();
    // Tall enough that the pet card at the page's foot is in view.
    home.resize(1100, 2000);
    // Lets the resized window lay itself out before an item is looked up and clicked: click()
    // works out the item's centre from its current position.
    pump(100);
    QQuickItem* row = item(home, QStringLiteral("characterRow"));
    ASSERT_TRUE(row);
    // The Home window's pet card, not the menu panel's row of the same name.
    QQuickItem* card = item(home, QStringLiteral("petCard"));
    ASSERT_TRUE(card);
    QQuickItem* dragon = test::find(card, QStringLiteral("character-dragon"));
    ASSERT_TRUE(dragon);
    EXPECT_TRUE(showing(dragon));
    EXPECT_TRUE(test::find(card, QStringLiteral("character-fox")));
    test::save(home, QStringLiteral("home-pet-card.png"));
    click(home, dragon);
    // The profile can hold a growth stage's id, such as "dragon_hatchling", so it is reduced to
    // the choice it belongs to before the comparison. The next line asks the same of the stored
    // file, to show that the click was saved.
    EXPECT_EQ(Growth::choice(c.model->profile().character), "dragon");
    EXPECT_EQ(Growth::choice(ProfileStore(c.data).load(someTime).profile.character), "dragon");
}

TEST_F(ComposedWindows, DeleteEverythingRemovesTheSetAsideCopiesToo) {
    // Each name is a data file's own name followed by ".corrupt-" and a number, the form in which
    // a damaged file is set aside.
    const std::vector<std::string> aside = {"growth.json.corrupt-1750000000",  "pet-time.json.corrupt-1750000001",
                                            "pet-memory.json.corrupt-1750000002", "pet-needs.json.corrupt-1750000003",
                                            "claims.json.corrupt-1750000004",  "profile.json.corrupt-1750000005"};
    Composed c([&](const fs::path& data) {
        for (const auto& name : aside) std::ofstream(data / name) << "{";
        std::ofstream(data / "notes.txt") << "the user's own";
    });
    const std::vector<std::string> left = c.model->deleteEverything();
    // The result names what could not be removed. An empty list passes as well as one that holds
    // "keys"; any other name fails and is printed.
    for (const auto& name : left) EXPECT_EQ(name, "keys") << "left: " << name;
    for (const auto& name : aside) EXPECT_FALSE(fs::exists(c.data / name)) << name;
    EXPECT_TRUE(fs::exists(c.data / "notes.txt")) << "only what the program keeps goes";
}

TEST_F(ComposedWindows, TheUsageReportSaysWhetherThisComputerIsPaired) {
    {
        Composed c;
        const auto context = c.model->feeds().usage().core().context();
        ASSERT_TRUE(context);
        EXPECT_FALSE(context->paired);
    }
    Composed c([](const fs::path& data) {
        const PairRecord record{std::vector<std::uint8_t>(16, 0xAB), Wire::Role::b, std::vector<std::uint8_t>(32, 1),
                                std::vector<std::uint8_t>(32, 2)};
        // The pairing is saved before the model is built, so the program finds it on disk as a
        // later run would. No pairing takes place in this test.
        ASSERT_TRUE(PairFile::save(record, data));
    });
    ASSERT_TRUE(c.model->together());
    const auto context = c.model->feeds().usage().core().context();
    ASSERT_TRUE(context);
    EXPECT_TRUE(context->paired);
}

// The Characters tab tells of the dragon as it stands: free after a day with the fox, then free to
// take once that day is spent.
TEST_F(ComposedWindows, SettingsSaysTheDragonIsFreeNowOnceItsDayWithTheFoxIsSpent) {
    // One hour (3600 s) falls short of the day of 86400 s, so the note still asks for 24 hours
    // with the fox. A day and a minute (86460 s) is past it, so the dragon is free now. The extra
    // minute keeps the second case off the exact limit.
    for (const std::int64_t withFox : {std::int64_t{3600}, std::int64_t{86400 + 60}}) {
        Composed c([withFox](const fs::path& data) {
            const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
            const SystemCalendar calendar;
            PetTime time;
            // The record begins exactly `withFox` seconds before now, so the time counted next
            // fits between its beginning and the present. The present is the real clock's, not
            // someTime.
            time.begin(now - static_cast<double>(withFox), calendar);
            time.count(DayCount::withFox, withFox, now, calendar);
            ASSERT_TRUE(TimeFile::write(time, data));
        });
        c.model->enter();
        c.settingsWindow(SettingsTab::characters);
        const QString note = c.settings->settingsPage()->look()["collection"].toMap()["lockedNote"].toString();
        EXPECT_EQ(note, withFox < 86400 ? QStringLiteral("The dragon is free after 24 hours with the fox.")
                                        : QStringLiteral("The dragon is free now: take it in the Collection."))
            << withFox;
    }
}

// The program sells nothing, so Feedback does not offer to tell of a problem with a payment.
TEST_F(ComposedWindows, FeedbackOffersNoPaymentTopicInABuildThatSellsNothing) {
    Composed c;
    c.settings->openFeedback();
    QStringList titles;
    for (const QVariant& topic : c.settings->feedbackPage()->look()["topics"].toList())
        titles << topic.toMap()["title"].toString();
    EXPECT_EQ(titles, (QStringList{"A character I'd like", "A feature I'd like", "Something doesn't work", "Something else"}));
    QQuickView& view = *c.settings->feedback();
    // The items are numbered from zero, so topic_3 is the fourth title in the list above,
    // "Something else". Clicking it has to give FeedbackTopic::other.
    QQuickItem* last = item(view, QStringLiteral("topic_3"));
    ASSERT_TRUE(last);
    click(view, last);
    EXPECT_EQ(c.settings->feedbackPage()->form().topic, FeedbackTopic::other);
    EXPECT_FALSE(c.settings->feedbackPage()->look()["paymentNote"].toBool());
}

TEST_F(ComposedWindows, FeedbackWithoutAnAddressOffersTheTextAndConfirmsTheCopy) {
    // The address belongs to the build, not to the data folder, so a test cannot take it away. A
    // build that has one skips this test.
    if (!FeedbackMail::address().empty()) GTEST_SKIP() << "this build has a feedback address";
    Composed c;
    c.settings->openFeedback();
    QQuickView& view = *c.settings->feedback();
    FeedbackPage* page = c.settings->feedbackPage();
    // A topic and a message are both set before the page is looked at, so what it offers next is
    // for a filled form and not for an empty one.
    page->pick(0);
    page->setMessage(QStringLiteral("The fox sat on my clock."));
    pump(30);
    EXPECT_TRUE(page->look()["noAddress"].toBool());
    QQuickItem* write = item(view, QStringLiteral("write"));
    ASSERT_TRUE(write);
    // The button is in the item tree but hidden, so the check is on its visibility and not on its
    // absence.
    EXPECT_FALSE(showing(write)) << "there is no one to write to";
    QQuickItem* said = item(view, QStringLiteral("noMailApp"));
    ASSERT_TRUE(said);
    EXPECT_TRUE(showing(said));
    EXPECT_TRUE(said->property("text").toString().contains("no feedback address")) << said->property("text").toString().toStdString();
    QQuickItem* copy = item(view, QStringLiteral("copy"));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(showing(copy));
    click(view, copy);
    // Checks that the message is contained in the copied text, which leaves room for other lines
    // around it.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("The fox sat on my clock."));
    EXPECT_TRUE(page->look()["copied"].toBool());
    EXPECT_EQ(copy->property("text").toString(), "Copied");
    test::save(view, QStringLiteral("feedback-no-address.png"));
}

// A stand-in for the power-profiles daemon: answers the active profile and tells its changes.
class PowerDaemon : public QDBusVirtualObject {
  public:
    QString profile = QStringLiteral("balanced");
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Answers just the "Get" of the D-Bus properties interface, whatever property is asked
        // for. Returning false leaves a call unhandled, and Qt then answers it with an error.
        if (message.member() != QLatin1String("Get")) return false;
        // Properties.Get is defined to return a variant, so the string is wrapped in QDBusVariant.
        // A bare string would give the reply another signature.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(profile))));
        return true;
    }
    // The stored profile changes before the signal goes out, so a listener that answers the signal
    // with a new Get reads the same value. The signal carries what PropertiesChanged prescribes:
    // the interface, the changed values and the list of invalidated names, here empty.
    void change(QDBusConnection& bus, const QString& to) {
        profile = to;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/net/hadess/PowerProfiles"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal.setArguments({QStringLiteral("net.hadess.PowerProfiles"),
                             QVariantMap{{QStringLiteral("ActiveProfile"), to}}, QStringList()});
        bus.send(signal);
    }
};

TEST_F(ComposedWindows, LowPowerReachesThePetAndTheWeatherThroughOneWatch) {
    ASSERT_TRUE(test::systemBus().ready()) << "no dbus-daemon";
    QDBusConnection daemon = test::systemBus().connect(QStringLiteral("power-daemon"));
    PowerDaemon fake;
    // The object is registered before the service name is taken, so whoever sees the name appear
    // finds something to ask at the path.
    ASSERT_TRUE(daemon.registerVirtualObject(QStringLiteral("/net/hadess/PowerProfiles"), &fake));
    ASSERT_TRUE(daemon.registerService(QStringLiteral("net.hadess.PowerProfiles")));
    Composed c;
    // The pet's desktop as the program makes it, on the watch the weather hears.
    std::shared_ptr<PowerMode> power = Weather::power();
    QtPetDesktop desktop(power);
    int told = 0;
    desktop.onPower = [&] { ++told; };
    std::vector<bool> weatherHeard;
    const auto listening = power->listen([&](bool low) { weatherHeard.push_back(low); });
    // Gives the watch time to take its first reading, "balanced", before anything changes. `told`
    // is 1 after the first change below, so that reading must not have been reported as a change.
    pump(200);
    EXPECT_FALSE(desktop.lowPower());
    fake.change(daemon, QStringLiteral("power-saver"));
    ASSERT_TRUE(pumpUntil([&] { return desktop.lowPower(); }));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(weatherHeard, std::vector<bool>{true});
    EXPECT_EQ(Weather::power(), power) << "one watch for everyone";
    fake.change(daemon, QStringLiteral("balanced"));
    ASSERT_TRUE(pumpUntil([&] { return !desktop.lowPower(); }));
    EXPECT_EQ(told, 2);
    // The private bus outlives this test, so the name and the object are withdrawn; otherwise a
    // later program in the same run would still find this daemon.
    daemon.unregisterService(QStringLiteral("net.hadess.PowerProfiles"));
    daemon.unregisterObject(QStringLiteral("/net/hadess/PowerProfiles"));
}

// A stand-in for the power-profiles daemon under one of its two names only.
class NamedPowerDaemon : public QDBusVirtualObject {
  public:
    explicit NamedPowerDaemon(PowerProfiles::Daemon name) : name_(name) {}
    QString profile = QStringLiteral("balanced");
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // The first argument of Get is the interface asked for. A question under the other
        // daemon's interface goes unhandled, so a watch that mixes up the two names gets no
        // profile from here.
        if (message.member() != QLatin1String("Get") ||
            message.arguments().value(0).toString() != QLatin1String(name_.interface))
            return false;
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(profile))));
        return true;
    }
    // Stops at the first failure: if the path cannot be registered, the name is not requested.
    // close() goes the other way round, giving up the name before the object goes.
    bool open(QDBusConnection& bus) {
        return bus.registerVirtualObject(QString::fromLatin1(name_.path), this) &&
               bus.registerService(QString::fromLatin1(name_.service));
    }
    void close(QDBusConnection& bus) {
        bus.unregisterService(QString::fromLatin1(name_.service));
        bus.unregisterObject(QString::fromLatin1(name_.path));
    }
    void change(QDBusConnection& bus, const QString& to) {
        profile = to;
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(name_.path),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal.setArguments({QString::fromLatin1(name_.interface),
                             QVariantMap{{QStringLiteral("ActiveProfile"), to}}, QStringList()});
        bus.send(signal);
    }

  private:
    PowerProfiles::Daemon name_;
};

// The pet as the program makes it: while the system saves power, its stage steps its frames.
TEST_F(ComposedWindows, ThePetRestsWhileEitherPowerDaemonSavesPower) {
    ASSERT_TRUE(test::systemBus().ready()) << "no dbus-daemon";
    int round = 0;
    for (const PowerProfiles::Daemon name : {PowerProfiles::newer, PowerProfiles::older}) {
        SCOPED_TRACE(name.service);
        // Every round opens a connection under a new name, power-daemon-1 and then power-daemon-2,
        // so the second daemon does not reuse the first one's connection.
        QDBusConnection daemon = test::systemBus().connect(QStringLiteral("power-daemon-%1").arg(++round));
        NamedPowerDaemon fake(name);
        ASSERT_TRUE(fake.open(daemon));
        // Declared outside the program's scope, so it still records while the program shuts down
        // and can be counted afterwards. A new one in each round keeps the counts at one per
        // daemon.
        test::Recording log;
        {
            Composed c;
            c.model->enter();
            auto* pet = dynamic_cast<PetController*>(c.model->pet());
            ASSERT_NE(pet, nullptr);
            // The rate the stage is shown at, and the one it would have in the pet's state and the power.
            const auto rate = [&] {
                // Without a native stage the rate is -1, which keeps "no stage yet" apart from a
                // real rate while the wait below polls.
                return PetProbe(*pet).stage().native() ? PetProbe(*pet).stage().native()->framesPerSecond()
                                                       : -1;
            };
            const auto rateWhile = [&](bool saving) {
                // Works out the rate from the state the pet is in at the moment of the call,
                // because the pet can change state by itself while the test pumps events.
                return NativeStagePlan::framesPerSecond(PetProbe(*pet).state(), false, saving);
            };
            const auto awake = [&] {
                return PetProbe(*pet).state() == PetState::idle || PetProbe(*pet).state() == PetState::active;
            };
            // Waits until three things hold together: the session is ready, the pet is idle or
            // active, and the stage runs at its normal rate. Starting from another state could
            // leave nothing to compare, as the check on the two rates below needs them to differ.
            ASSERT_TRUE(pumpUntil(
                [&] { return PetProbe(*pet).session().ready() && awake() && rate() == rateWhile(false); },
                30000))
                << "state " << rawValue(PetProbe(*pet).state()) << ", rate " << rate();

            // The watch the program made tells the pet at once, not at its next change of state.
            const std::shared_ptr<PowerMode> power = Weather::power();
            fake.change(daemon, QStringLiteral("power-saver"));
            // Waits for the watch and not for the stage's rate. The rate is then compared with no
            // further pumping, so a pet that caught up later would fail.
            ASSERT_TRUE(pumpUntil([&] { return power->lowPower(); }, 5000));
            // Guards the next check: if saving power made no difference in this state, an
            // unchanged rate would pass as a correct one.
            EXPECT_NE(rateWhile(true), rateWhile(false)) << "state " << rawValue(PetProbe(*pet).state());
            EXPECT_EQ(rate(), rateWhile(true)) << "state " << rawValue(PetProbe(*pet).state());
            fake.change(daemon, QStringLiteral("balanced"));
            ASSERT_TRUE(pumpUntil([&] { return !power->lowPower(); }, 5000));
            EXPECT_EQ(rate(), rateWhile(false)) << "state " << rawValue(PetProbe(*pet).state());
        }
        // Exactly one note each way per round, so a change reported twice fails as surely as one
        // that was missed.
        EXPECT_EQ(log.recorder->count("note|lifecycle|low power began"), 1u);
        EXPECT_EQ(log.recorder->count("note|lifecycle|low power ended"), 1u);
        fake.close(daemon);
    }
}

// The program's own saves while every call of the file writer fails, as on a disk that broke: the
// failure is logged, the old file stays whole, and the change is kept by the next save that lands.
TEST_F(ComposedWindows, ASaveThatFailsIsReportedAndItsChangeLandsWithTheNextSave) {
    Composed c([](const fs::path& data) { writeProfile(data, [](Profile& p) { p.petName = "Juniper"; }); });
    const fs::path file = c.data / "profile.json";
    std::ifstream in(file, std::ios::binary);
    // The file is read as raw bytes so that it can be compared byte for byte after the failed
    // save. The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(before.find("Juniper"), std::string::npos);
    test::Recording log;
    {
        // The failures last as long as this scope, so the save made after it reaches the disk
        // again.
        fixture::FailingCalls failing(fixture::FailingCalls::Mode::forGood, 1);
        c.model->renamePet("Blaze");
        // Shows that the rename did try to write. Without this, an unchanged file could simply
        // mean that no save was attempted.
        EXPECT_GT(failing.failures(), 0) << "the rename wrote nothing";
    }
    EXPECT_EQ(log.recorder->count("problem|storage|the profile was not saved"), 1u);
    std::ifstream kept(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), before);
    // The model keeps the new name although the file still says "Juniper", and this is what lets a
    // later save carry it.
    EXPECT_EQ(c.model->shownName(), "Blaze");
    // The disk is well again: the next setting saved carries the rename with it.
    c.model->set(&Profile::volume, 0.25);
    // Read back through a new store, so the name and the volume come from the disk and not from
    // the model. 0.25 is exact in binary, so comparing it with equality is sound.
    const Profile saved = ProfileStore(c.data).load(someTime).profile;
    EXPECT_EQ(saved.petName, "Blaze");
    EXPECT_EQ(saved.volume, 0.25);
}

TEST_F(ComposedWindows, WithoutARelayAddressTheTogetherTabSaysWhereToSetOne) {
    Composed c;
    c.settingsWindow(SettingsTab::together);
    const QString footnote =
        c.settings->settingsPage()->look()["together"].toMap()["multiplayerFootnote"].toString();
    EXPECT_TRUE(footnote.contains("No relay address is set")) << footnote.toStdString();
    EXPECT_TRUE(footnote.contains("PELORIX_RELAY_BASE")) << footnote.toStdString();
    // A missing address must not be described as a relay that is down: the two call for different
    // steps from the user.
    EXPECT_FALSE(footnote.contains("not running")) << footnote.toStdString();
}

TEST_F(ComposedWindows, ARunThatChangesNothingMovesNoDamagedFileAside) {
    const std::vector<std::string> files = {"profile.json", "growth.json", "pet-time.json", "pet-memory.json",
                                            "claims.json"};
    for (const auto mode : {LaunchOptions::Mode::hidden, LaunchOptions::Mode::measure}) {
        LaunchOptions options;
        options.mode = mode;
        // The damaged text is not valid JSON, so each of these files fails to parse when it is
        // read. Composed starts the model within its constructor, so the run has already met them
        // by the time the checks begin.
        Composed c([&](const fs::path& data) {
            for (const auto& name : files) std::ofstream(data / name) << "{ damaged";
        }, options);
        // Goes through the whole data folder and not just the five names, since a file moved aside
        // gets a new name that ends in a number.
        for (const auto& entry : fs::directory_iterator(c.data))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "moved aside: " << entry.path().filename();
        for (const auto& name : files) {
            std::ifstream in(c.data / name);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // An unchanged name is not enough: the bytes must be the same too, so a run that
            // replaced a damaged file with a fresh one fails here.
            EXPECT_EQ(bytes, "{ damaged") << name;
        }
    }
}

} // namespace
} // namespace pelorix
