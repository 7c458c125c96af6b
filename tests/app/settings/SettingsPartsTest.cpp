// What the Settings and Feedback windows show, worked out without a screen: the tab chips, the
// name field's draft, the hour cells, the Characters and Wardrobe lists, the About and History
// pages, the info button's states on a fake clock and the feedback form.
#include "settings/SettingsParts.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using namespace Settings;

std::vector<std::string> raw(const std::vector<SettingsTab>& tabs) {
    std::vector<std::string> out;
    for (const SettingsTab tab : tabs) out.emplace_back(rawValue(tab));
    return out;
}

TEST(SettingsTabs, WardrobeShowsOnlyWithSomethingToWear) {
    EXPECT_EQ(raw(shownTabs(false)), (std::vector<std::string>{"pet", "time", "characters", "profile", "together",
                                                                 "about", "history", "help"}));
    EXPECT_EQ(raw(shownTabs(true)), (std::vector<std::string>{"pet", "time", "characters", "wardrobe", "profile",
                                                                "together", "about", "history", "help"}));
    EXPECT_EQ(pageOf(SettingsTab::wardrobe, false), SettingsTab::pet);
    EXPECT_EQ(pageOf(SettingsTab::wardrobe, true), SettingsTab::wardrobe);
    EXPECT_EQ(pageOf(SettingsTab::time, false), SettingsTab::time);
}

TEST(SettingsTabs, RawValuesAreExactAndEveryTabHasItsLook) {
    EXPECT_EQ(fromRaw<SettingsTab>("pet"), SettingsTab::pet);
    EXPECT_FALSE(fromRaw<SettingsTab>("Pet"));
    EXPECT_EQ(tabLook(SettingsTab::help).tone.light, tabLook(SettingsTab::characters).tone.light);
    EXPECT_EQ(tabLook(SettingsTab::help).tone.dark, tabLook(SettingsTab::characters).tone.dark);
    EXPECT_EQ(tabLook(SettingsTab::history).title.english(), "History");
    EXPECT_FALSE(tabLook(SettingsTab::history).title.note.empty());
    EXPECT_EQ(tabLook(SettingsTab::about).tone.light, Tones::slate.light);
}

TEST(NameDraft, CommitsOnlyForTheOwnerItWasLoadedFor) {
    NameDraft field;
    field.load("Juniper", "fox");
    field.draft = "Bramble";
    EXPECT_EQ(field.commit("fox"), "Bramble");
    // The character changed from elsewhere before the edit ended: the typed name goes nowhere.
    EXPECT_FALSE(field.commit("dragon"));
    // An untouched field going away keeps a name changed elsewhere meanwhile.
    field.load("Juniper", "fox");
    EXPECT_FALSE(field.commit("fox"));
    // Emptying a name is an edit like any other.
    field.draft = "";
    EXPECT_EQ(field.commit("fox"), "");
}

// What the app model keeps of a typed name: the name field hands every text through unchanged and
// shows the stored one afterwards, so each of these reaches the profile's cleaning.
TEST(NameDraft, HostileNamesAreStoredCleanedAndNothingIsLost) {
    struct Case {
        std::string typed;
        std::string stored;
    };
    const std::vector<Case> cases{
        {"  Juniper  ", "Juniper"},
        {"Ju\nni\tper\x07", "Juniper"},
        {"<b>Bold</b> & \"co\"", "<b>Bold</b> & \"co\""}, // shown as plain text, never as markup
        {"\u202Erepiniuj", "repiniuj"},                   // a direction override is a format character
        {"\u05D9\u05D5\u05E0\u05D9", "\u05D9\u05D5\u05E0\u05D9"}, // right-to-left letters stay
        {std::string(10000, 'a'), std::string(24, 'a')},
        {"     ", ""},
    };
    for (const Case& c : cases) {
        NameDraft field;
        field.load("Old", "fox");
        field.draft = c.typed;
        Profile profile;
        profile.petName = *field.commit("fox");
        EXPECT_EQ(profile.sanitized().petName, c.stored) << c.typed.substr(0, 40);
    }
}

TEST(HourCells, TwentyFourCellsFollowTheSetWhateverItHolds) {
    const auto cells = hourCells(HourSet::bedtime());
    ASSERT_EQ(cells.size(), 24u);
    EXPECT_EQ(cells[7].label, "07");
    EXPECT_EQ(cells[7].spoken, "07:00");
    EXPECT_FALSE(cells[7].on);
    EXPECT_TRUE(cells[6].on);
    EXPECT_TRUE(cells[23].on);
    for (const auto& cell : hourCells(HourSet::all())) EXPECT_TRUE(cell.on);
    for (const auto& cell : hourCells(HourSet())) EXPECT_FALSE(cell.on);
}

TEST(HourCells, SummarySaysWhatTheGridHolds) {
    EXPECT_EQ(hoursSummary(HourSet::all(), true).english(), "All day.");
    EXPECT_EQ(hoursSummary(HourSet(), true).english(), "No hours picked.");
    EXPECT_EQ(hoursSummary(HourSet::bedtime(), true).english(), "23:00\u2060\u2013\u206007:00");
    EXPECT_NE(hoursSummary(HourSet::bedtime(), false).english().find("kept"), std::string::npos);
    // Bedtime and quiet hours may overlap or cover the day: each grid keeps exactly its own hours.
    Profile profile;
    profile.bedtimeHours = HourSet::all();
    profile.quietHours = HourSet::all().toggled(12);
    const Profile kept = profile.sanitized();
    EXPECT_EQ(kept.bedtimeHours, HourSet::all());
    EXPECT_EQ(kept.quietHours, HourSet::all().toggled(12));
}

PackCatalog catalog() {
    PackCatalog c;
    c.packs.push_back({"default", {"fox", "dragon_hatchling", "dragon_young"}, PackCatalog::Kind::own, {}, {}});
    c.packs.push_back({"cats", {"fat_cat"}, PackCatalog::Kind::licensed, "\u00A9 Cat Studio", "2026-12-17"});
    c.packs.push_back({"old", {"trash_ceo"}, PackCatalog::Kind::licensed, "Old Ltd", "2026-01-01"});
    c.packs.push_back({"plain", {"chaotic_goose", "fox"}, PackCatalog::Kind::licensed, std::nullopt, "2027-01-01"});
    return c;
}

std::vector<std::string> ids(const std::vector<Choice>& choices) {
    std::vector<std::string> out;
    for (const auto& c : choices) out.push_back(c.id);
    return out;
}

TEST(CharactersPage, OffersTodaysPacksWithGrowthLinesListedOnce) {
    const auto page = charactersPage(catalog(), "2026-12-17", "fox", Growth{}, false);
    ASSERT_EQ(page.packs.size(), 3u);
    EXPECT_EQ(page.packs[0].title.english(), "Included");
    EXPECT_EQ(ids(page.packs[0].choices), (std::vector<std::string>{"fox", "dragon"}));
    EXPECT_EQ(page.packs[1].title.english(), "\u00A9 Cat Studio");
    EXPECT_TRUE(page.packs[1].title.plain);
    EXPECT_EQ(page.packs[2].title.english(), "Included"); // licensed without a credit
    EXPECT_EQ(ids(page.packs[2].choices), (std::vector<std::string>{"chaotic_goose", "fox"}));
    EXPECT_EQ(page.choice, "fox");
    EXPECT_FALSE(page.stages);
    // The day after its licence ended, the cats' pack is gone.
    EXPECT_EQ(charactersPage(catalog(), "2026-12-18", "fox", Growth{}, false).packs.size(), 2u);
}

TEST(CharactersPage, ADragonChoosesAmongTheStagesItReached) {
    Growth growth;
    growth.progress["dragon"].care = 5 * Growth::carePerDay;
    const auto page = charactersPage(catalog(), "2026-12-17", "dragon_young", growth, true);
    EXPECT_TRUE(page.fellBack);
    EXPECT_EQ(page.choice, "dragon");
    ASSERT_TRUE(page.stages);
    EXPECT_EQ(page.stages->title.english(), "Dragon");
    EXPECT_EQ(ids(page.stages->stages), (std::vector<std::string>{"dragon_hatchling", "dragon_young"}));
}

Wardrobe wardrobe() {
    Wardrobe w;
    w.items = {{"straw_hat", OutfitSlot::head}, {"party_hat", OutfitSlot::head}, {"red_scarf", OutfitSlot::accessory}};
    return w;
}

TEST(WardrobeRows, OneRowPerSlotWithItemsShowingWhatIsWorn) {
    const auto rows = wardrobeRows(wardrobe(), {"gone_item", "party_hat"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].slot, OutfitSlot::head);
    EXPECT_EQ(rows[0].title.english(), "Head");
    EXPECT_EQ(ids(rows[0].items), (std::vector<std::string>{"straw_hat", "party_hat"}));
    EXPECT_EQ(rows[0].worn, "party_hat");
    EXPECT_EQ(rows[1].slot, OutfitSlot::accessory);
    EXPECT_FALSE(rows[1].worn); // an id naming no catalogue item belongs to no row
    EXPECT_FALSE(rows[1].icon);
}

TEST(WardrobeRows, AnUnknownItemIsNamedFromItsId) {
    Wardrobe w;
    w.items = {{"big_blue_boots", OutfitSlot::feet}, {"x", OutfitSlot::feet}};
    EXPECT_EQ(wardrobeRows(w, {})[0].items[0].name.english(), "Big Blue Boots");
}

TEST(Swatches, ExactlyTheChosenAccentIsSelected) {
    const auto all = swatches(Accent::ocean, false);
    ASSERT_EQ(all.size(), 7u);
    int selected = 0;
    for (const auto& s : all) selected += s.selected;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(all[4].selected);
    EXPECT_EQ(all[4].name.english(), "Ocean");
}

TEST(AboutPage, CreditsUsageSwitchesUpdatesAndLinks) {
    Profile profile;
    profile.usageReports = false;
    profile.usageInstall = true; // kept, but not to be changed while reports are off
    const auto page = aboutPage(catalog(), "0.1.0", "7", profile, UpdateFacts{true, false, std::nullopt, true},
                                "updates.example.org", "https://example.org/privacy", "javascript:alert(1)");
    EXPECT_EQ(page.versionLine.english(), "Version 0.1.0 (7)");
    EXPECT_EQ(page.credits, (std::vector<std::string>{"\u00A9 Cat Studio", "Old Ltd"}));
    EXPECT_FALSE(page.installSwitchEnabled);
    EXPECT_TRUE(page.updateSwitchEnabled);
    EXPECT_FALSE(page.updateButtonEnabled);
    EXPECT_EQ(page.updateButton.english(), "Check for Updates\u2026");
    EXPECT_NE(page.updateNote.english().find("updates.example.org"), std::string::npos);
    EXPECT_EQ(page.privacy, "https://example.org/privacy");
    EXPECT_FALSE(page.terms);

    const auto found = aboutPage(PackCatalog::initial(), "0.1.0", "7", Profile{},
                                 UpdateFacts{true, true, "0.2.0", true}, "h", "", "");
    EXPECT_TRUE(found.credits.empty());
    EXPECT_TRUE(found.installSwitchEnabled);
    EXPECT_EQ(found.updateButton.english(), "Update to 0.2.0\u2026");
    EXPECT_TRUE(found.updateButtonEnabled);
    EXPECT_FALSE(found.privacy);
}

// A build without an update feed greys "Check for Updates…" and says why, naming no server.
TEST(AboutPage, WithoutAnUpdateFeedTheNoteSaysNothingIsChecked) {
    const auto page = aboutPage(catalog(), "0.1.0", "7", Profile{}, UpdateFacts{}, "the update server", "", "");
    EXPECT_FALSE(page.updateButtonEnabled);
    EXPECT_EQ(page.updateNote.english(), "This build has no update feed, so it cannot check for updates.");
}

TEST(AboutPage, OnlyPlainWebAddressesMakeLinks) {
    for (const char* bad : {"", "example.org", "https://", "https:///x", "http://a b", "https://x\n", "file:///etc"})
        EXPECT_FALSE(webAddress(bad)) << bad;
    EXPECT_TRUE(webAddress("http://example.org/terms?lang=en"));
}

TEST(HistoryPage, NotesInTheLanguageOrEnglishWithTheRunningVersionMarked) {
    const std::string file = R"({"versions":[
        {"version":"0.2.0","notes":{"en":{"summary":"Two","items":["a","a"]},"de":{"summary":"Zwei","items":[]}}},
        {"version":"0.1.0","notes":{"en":{"summary":"One","items":["b"]}}}]})";
    const auto de = historyPage(file, "de", "0.1.0");
    ASSERT_EQ(de.size(), 2u);
    EXPECT_EQ(de[0].summary, "Zwei");
    EXPECT_TRUE(de[0].items.empty());
    EXPECT_FALSE(de[0].running);
    EXPECT_EQ(de[1].summary, "One");
    EXPECT_TRUE(de[1].running);
    EXPECT_EQ(de[1].title.english(), "Version 0.1.0");
    EXPECT_EQ(historyPage(file, "en", "9")[0].items, (std::vector<std::string>{"a", "a"}));
    EXPECT_TRUE(historyPage("{\"versions\": [", "en", "0.1.0").empty());
    EXPECT_TRUE(historyPage("", "en", "0.1.0").empty());
}

TEST(InfoButton, TheCardOpensOnlyAfterThePointerRests) {
    InfoButtonState s;
    s.enter(10.0);
    s.tick(10.2);
    EXPECT_FALSE(s.shown);
    s.leave(); // passed over in less than the wait
    s.tick(10.3);
    EXPECT_FALSE(s.shown);
    s.enter(11.0);
    s.tick(11.25);
    EXPECT_TRUE(s.shown);
    s.leave();
    EXPECT_FALSE(s.shown);
}

TEST(InfoButton, AClickPinsAndASecondClickOrADismissalUnpins) {
    InfoButtonState s;
    s.enter(0);
    s.click(); // while waiting: pinned at once
    EXPECT_TRUE(s.shown && s.pinned);
    s.tick(1); // the wait that follows changes nothing
    s.leave();
    EXPECT_TRUE(s.shown); // a pinned card stays when the pointer leaves
    s.enter(2);
    s.click();
    EXPECT_FALSE(s.shown || s.pinned);
    s.click();
    s.dismissed(); // a click elsewhere closes and unpins
    EXPECT_FALSE(s.shown || s.pinned);
    s.enter(5);
    s.tick(5.3);
    EXPECT_TRUE(s.shown);
    s.leave();
    EXPECT_FALSE(s.shown);
}

TEST(HelpTab, EightTopicsWithTheirRows) {
    std::vector<std::size_t> counts;
    for (int t = 0; t <= static_cast<int>(HelpTopic::together); ++t)
        counts.push_back(helpCard(static_cast<HelpTopic>(t)).rows.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{4, 3, 3, 2, 2, 4, 5, 3}));
}

TEST(FeedbackForm, WritesOnlyWithATopicAndSaysWhenNoMailAppOpened) {
    const FeedbackDetails details{"0.1.0", "Linux", "en", "fox"};
    FeedbackForm form;
    EXPECT_FALSE(form.canWrite());
    EXPECT_FALSE(form.mail(details));
    EXPECT_EQ(form.prompt().english(), "What would you like to tell us?");
    form.pick(FeedbackTopic::payment);
    EXPECT_TRUE(form.paymentNote());
    EXPECT_EQ(form.prompt().english(), "What happened with the payment?");
    form.message = "  charged twice ";
    form.withDetails = false;
    const auto mail = form.mail(details);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->body(), "charged twice");
    form.attempted(false);
    EXPECT_TRUE(form.noMailApp);
    form.message = "charged twice!";
    EXPECT_TRUE(form.noMailApp); // editing keeps the warning
    form.pick(FeedbackTopic::payment);
    EXPECT_FALSE(form.noMailApp); // picking, even the same topic, clears it
    form.withDetails = true;
    EXPECT_EQ(form.mail(details)->body(), "charged twice!\n\n--\nApp 0.1.0 \u00B7 Linux \u00B7 en \u00B7 fox");
}

} // namespace
} // namespace pelorix
