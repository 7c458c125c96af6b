// The pet's name in every window that edits it, as the program composes them over a data folder of
// their own: an untouched field shows the name given elsewhere, an edit that ends without a change
// writes nothing, and the friend is told the name of the character on the desktop.
#include "Composed.h"

#include "packs/ClaimsFile.h"
#include "pairing/PairStore.h"
#include "storage/ProfileStore.h"
#include "together/TogetherRuntime.h"

#include <QQmlContext>

#include <gtest/gtest.h>

// A namespace of its own: the test program may be compiled as one source.
namespace pelorix::name_fields {
namespace {

using test::click;
using test::Composed;
using test::someTime;
using test::takenDragon;
using test::item;
using test::key;
using test::pump;
using test::textOf;

namespace fs = std::filesystem;



std::string claimedName(const fs::path& data) {
    const auto claims = ClaimsFile::read(data);
    if (!claims || !claims->claim("dragon")) return "<no claim>";
    return claims->claim("dragon")->name.value_or("<no name>");
}

std::string storedPetName(const fs::path& data) {
    return ProfileStore(data).load(someTime).profile.petName;
}

class NameFields : public ::testing::Test {
  protected:
    void SetUp() override { test::makeComposedApplication(); }

    // The Home window tall enough that its pet card is in view, and the card's name field.
    static QQuickItem* homeField(Composed& c) {
        QQuickView& home = c.homeWindow();
        home.resize(1100, 2000);
        pump(100);
        QQuickItem* card = item(home, QStringLiteral("petCard"));
        return card ? test::find(card, QStringLiteral("nameField")) : nullptr;
    }
    // The window the user works in is the active one: its field's edit ends when the focus leaves.
    static void activate(QQuickView& view) {
        view.requestActivate();
        EXPECT_TRUE(test::pumpUntil([&] { return view.isActive(); }, 3000)) << "the window was not activated";
    }
    // A click into the field, then Tab: the edit ends with nothing typed.
    static void visit(QQuickView& view, QQuickItem* field) {
        activate(view);
        click(view, field);
        EXPECT_TRUE(field->hasActiveFocus());
        key(view, Qt::Key_Tab);
        EXPECT_FALSE(field->hasActiveFocus()) << "Tab left the field";
    }
    // Typed over, then Tab.
    static void retype(QQuickView& view, QQuickItem* field, const QString& name) {
        activate(view);
        click(view, field);
        field->setProperty("text", name);
        key(view, Qt::Key_Tab);
        EXPECT_FALSE(field->hasActiveFocus()) << "Tab left the field";
    }
    static WelcomePage* welcomePage(Composed& c) {
        QQuickView* view = c.windows->welcome();
        return view ? view->rootContext()->contextProperty(QStringLiteral("page")).value<WelcomePage*>() : nullptr;
    }
    static void renameInSettings(Composed& c, const QString& name) {
        c.settingsWindow(SettingsTab::pet);
        SettingsPage* page = c.settings->settingsPage();
        page->commitName(QStringLiteral("petName"), name, page->nameOwner(QStringLiteral("petName")),
                         page->storedName(QStringLiteral("petName")));
    }
};

TEST_F(NameFields, TheHomeFieldShowsTheNameGivenInTheWelcomeOrSettingsAndAVisitWritesNothing) {
    Composed c;
    QQuickItem* field = homeField(c);
    ASSERT_TRUE(field);
    QQuickView& home = *c.windows->home();
    EXPECT_EQ(textOf(field), "");

    c.windows->showWelcome(*c.model);
    ASSERT_TRUE(welcomePage(c));
    welcomePage(c)->finish(QStringLiteral("Biscuit"));
    pump(30);
    EXPECT_EQ(textOf(field), "Biscuit");
    visit(home, field);
    EXPECT_EQ(c.model->profile().petName, "Biscuit");
    EXPECT_EQ(storedPetName(c.data), "Biscuit");

    renameInSettings(c, QStringLiteral("Mochi"));
    EXPECT_EQ(textOf(field), "Mochi");
    visit(home, field);
    EXPECT_EQ(storedPetName(c.data), "Mochi");

    // A real edit is stored, and the field shows what was stored.
    retype(home, field, QStringLiteral("  Pip  "));
    EXPECT_EQ(storedPetName(c.data), "Pip");
    EXPECT_EQ(textOf(field), "Pip");
}

TEST_F(NameFields, ATakenDragonsNameStaysWhatItWasLastNamedInEitherWindow) {
    Composed c([](const fs::path& data) { takenDragon(data, "Ember"); });
    QQuickItem* field = homeField(c);
    ASSERT_TRUE(field);
    QQuickView& home = *c.windows->home();
    EXPECT_EQ(textOf(field), "Ember");

    // Settings' field has the cursor in it, untouched, while Home renames: it shows the new name.
    QQuickView& settings = c.settingsWindow(SettingsTab::pet);
    QQuickItem* settingsField = item(settings, QStringLiteral("nameField"));
    ASSERT_TRUE(settingsField);
    activate(settings);
    click(settings, settingsField);
    ASSERT_TRUE(settingsField->hasFocus());
    retype(home, field, QStringLiteral("Cinder"));
    EXPECT_EQ(claimedName(c.data), "Cinder");
    EXPECT_EQ(textOf(settingsField), "Cinder");

    renameInSettings(c, QStringLiteral("Blaze"));
    EXPECT_EQ(textOf(field), "Blaze");
    visit(home, field);
    EXPECT_EQ(claimedName(c.data), "Blaze");
    EXPECT_EQ(storedPetName(c.data), "Juniper") << "the fox's name stays the fox's";
}

TEST_F(NameFields, TheWelcomesUntouchedFieldTakesANameGivenMeanwhileAndDoneKeepsIt) {
    Composed c;
    c.windows->showWelcome(*c.model);
    QQuickView* welcome = c.windows->welcome();
    ASSERT_TRUE(welcome);
    QQuickItem* field = item(*welcome, QStringLiteral("name"));
    ASSERT_TRUE(field);
    EXPECT_EQ(textOf(field), "");
    renameInSettings(c, QStringLiteral("Mochi"));
    EXPECT_EQ(textOf(field), "Mochi");
    click(*welcome, item(*welcome, QStringLiteral("done")));
    EXPECT_TRUE(c.model->profile().welcomed);
    EXPECT_EQ(storedPetName(c.data), "Mochi");
}

TEST_F(NameFields, TheFriendIsToldTheNameOfTheCharacterOnTheDesktop) {
    Composed c([](const fs::path& data) {
        takenDragon(data, "Ember");
        const PairRecord record{std::vector<std::uint8_t>(16, 0xAB), Wire::Role::b, std::vector<std::uint8_t>(32, 1),
                                std::vector<std::uint8_t>(32, 2)};
        ASSERT_TRUE(PairFile::save(record, data));
    });
    ASSERT_TRUE(c.model->together());
    const auto told = [&] { return c.model->together()->controller().mine().petName; };
    EXPECT_EQ(told(), "Ember");
    renameInSettings(c, QStringLiteral("Blaze"));
    EXPECT_EQ(told(), "Blaze");
    c.model->choose("fox");
    EXPECT_EQ(told(), "Juniper");
}

} // namespace
} // namespace pelorix::name_fields
