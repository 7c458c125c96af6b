/*
 * Turns the profile, the catalogues and the build's facts into lists, labels and flags that a page
 * can draw as they are. The page functions keep nothing between calls, so a page is renewed by
 * calling them again with the current values. The name draft and the feedback form do hold state:
 * a draft is loaded before it is committed, and a topic is picked before a mail can be made. Texts
 * leave as Text values, and turning them into the user's language is left to the caller.
 */
#include "settings/SettingsParts.h"

#include "storage/VersionHistory.h"

#include <algorithm>
#include <cstdio>

namespace pelorix::Settings {

namespace {

// SettingsWindow.cpp repeats these pairs as literals, all but blue, for its Together tab and the
// running release; a colour changed here has to be changed there too.
constexpr Tone brown{0xB5623E, 0xE69C7C};
constexpr Tone indigo{0x585EB3, 0x9DA2EE};
constexpr Tone violet{0x8D56A3, 0xC99CDD};
constexpr Tone blue{0x3276B0, 0x77B6EC};
constexpr Tone teal{0x2B827C, 0x5CC6BE};
constexpr Tone green{0x5B7D38, 0x9CC273};

std::string twoDigits(int hour) {
    // Pads to two places, so 7 gives "07" and 23 gives "23"; the buffer has ample room for an hour
    // of the day.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", hour);
    return buffer;
}

Text slotName(OutfitSlot slot) {
    switch (slot) {
    case OutfitSlot::head:
        return Text::of("Head");
    case OutfitSlot::top:
        return Text::of("Top");
    case OutfitSlot::bottom:
        return Text::of("Bottom");
    case OutfitSlot::feet:
        return Text::of("Feet");
    case OutfitSlot::accessory:
        return Text::of("Accessory");
    }
    // With no default case above, a compiler that checks switches can name a slot added later and
    // not handled; such a value would get an empty title here.
    return Text::asIs({});
}

} // namespace

TabLook tabLook(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::pet:
        return {tab, Text::of("Pet"), "pawprint.fill", brown};
    case SettingsTab::time:
        return {tab, Text::of("Time"), "moon.stars.fill", indigo};
    case SettingsTab::characters:
        return {tab, Text::of("Characters"), "theatermasks.fill", violet};
    case SettingsTab::wardrobe:
        return {tab, Text::of("Wardrobe"), "tshirt.fill", blue};
    case SettingsTab::profile:
        return {tab, Text::of("Profile"), "person.crop.circle.fill", teal};
    case SettingsTab::together:
        return {tab, Text::of("Together"), "person.2.fill", green};
    case SettingsTab::about:
        return {tab, Text::of("About"), "info.circle.fill", Tones::slate};
    case SettingsTab::history:
        return {tab, Text::of("History", "Settings' tab after About, short for Version History: what each release brought"),
                "clock.arrow.circlepath", Tones::exp};
    case SettingsTab::help:
        return {tab, Text::of("Help", "Settings' tab and the menu's button: how to play, short"),
                "questionmark.circle.fill", violet};
    }
    // A value outside the enum borrows the Pet look but keeps its own tab in the result.
    return {tab, Text::of("Pet"), "pawprint.fill", brown};
}

std::vector<SettingsTab> shownTabs(bool wardrobeShown) {
    std::vector<SettingsTab> tabs;
    for (const SettingsTab tab : allCases<SettingsTab>())
        if (tab != SettingsTab::wardrobe || wardrobeShown) tabs.push_back(tab);
    return tabs;
}

SettingsTab pageOf(SettingsTab selected, bool wardrobeShown) {
    // The stored selection is not touched, so a Wardrobe selection shows its own page again once
    // the catalogue has something to show.
    return selected == SettingsTab::wardrobe && !wardrobeShown ? SettingsTab::pet : selected;
}

// ---------------------------------------------------------------- name field

void NameDraft::load(std::string stored, std::string forOwner) {
    // The copy comes before the move: the other way round, loaded would take a moved-from string
    // and commit could see an edit nobody made.
    loaded = stored;
    draft = std::move(stored);
    owner = std::move(forOwner);
}

std::optional<std::string> NameDraft::commit(std::string_view currentOwner) const {
    // Loaded as "Mo" and left alone, the draft gives none; changed to "Moe" for the same owner, it
    // gives "Moe". A draft emptied by the user differs from what was loaded, so it is given back
    // as an empty text.
    if (owner != currentOwner || draft == loaded) return std::nullopt;
    return draft;
}

// ---------------------------------------------------------------- hours

std::vector<HourCell> hourCells(const HourSet& hours) {
    std::vector<HourCell> cells;
    cells.reserve(24);
    // The index of a cell equals its hour: cell 7 is labelled "07", spoken "07:00", and is on when
    // the set contains 7.
    for (int h = 0; h < 24; ++h) cells.push_back({h, twoDigits(h), twoDigits(h) + ":00", hours.contains(h)});
    return cells;
}

Text hoursSummary(const HourSet& hours, bool switchedOn) {
    // Being switched off is tested first, so picked hours are not summed up as if they were in
    // force.
    if (!switchedOn) return Text::of("Off: the hours you picked are kept for when you turn it on.");
    if (hours.isEmpty()) return Text::of("No hours picked.");
    if (hours == HourSet::all()) return Text::of("All day.");
    return Text::asIs(Names::hourRuns(hours));
}

// ---------------------------------------------------------------- characters

Text packTitle(const PackCatalog::Pack& pack) {
    // A licensed pack that names no credit falls through to "Included". The credit is passed on as
    // it is, not as a phrase to translate.
    if (pack.kind == PackCatalog::Kind::licensed && pack.credit) return Text::asIs(*pack.credit);
    return Text::of("Included");
}

CharactersPage charactersPage(const PackCatalog& catalog, std::string_view today, const std::string& character,
                              const Growth& growth, bool fellBack) {
    CharactersPage page;
    page.fellBack = fellBack;
    // The profile may hold the id of a growth stage, as the stage picker writes it; the pack lists
    // are matched against the id that Growth::choice gives for it.
    page.choice = Growth::choice(character);
    const std::vector<std::string> offered = catalog.characters(today);
    for (const auto& pack : catalog.offered(today)) {
        // A pack on offer may hold ids that are not on offer today; those are dropped, and the
        // rest keep the pack's own order.
        std::vector<std::string> kept;
        for (const auto& id : pack.characters)
            if (std::find(offered.begin(), offered.end(), id) != offered.end()) kept.push_back(id);
        PackGroup group{pack.id, packTitle(pack), {}};
        for (const auto& id : Growth::choices(kept)) group.choices.push_back({id, Names::character(id)});
        // The group is added even when none of its characters were kept, so a reader has to expect
        // an empty choices list.
        page.packs.push_back(std::move(group));
    }
    // A character without a growth line gives null here, and stages then stays absent rather than
    // being an empty group.
    if (const GrowthLine* line = Growth::line(character)) {
        GrowthStageGroup stages{Names::character(line->id), {}};
        for (const auto& id : growth.unlocked(*line)) stages.stages.push_back({id, Names::character(id)});
        page.stages = std::move(stages);
    }
    return page;
}

// ---------------------------------------------------------------- wardrobe

std::optional<std::string> worn(const Wardrobe& wardrobe, const std::vector<std::string>& outfit, OutfitSlot slot) {
    const auto items = wardrobe.itemsIn(slot);
    // The outfit's order decides, not the catalogue's: with an outfit of b, a and both in this
    // slot, b is the answer. Ids the slot does not know are passed over.
    for (const auto& id : outfit)
        for (const auto& item : items)
            if (item.id == id) return id;
    return std::nullopt;
}

std::vector<WardrobeRow> wardrobeRows(const Wardrobe& wardrobe, const std::vector<std::string>& outfit) {
    std::vector<WardrobeRow> rows;
    for (const OutfitSlot slot : allCases<OutfitSlot>()) {
        const auto items = wardrobe.itemsIn(slot);
        if (items.empty()) continue;
        WardrobeRow row{slot, slotName(slot), {}, worn(wardrobe, outfit, slot), std::nullopt};
        for (const auto& item : items) row.items.push_back({item.id, Names::item(item.id)});
        // An empty slot has no icon of its own here; the field stays absent and the view has to
        // cope with that.
        if (row.worn) row.icon = Names::itemIcon(*row.worn);
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---------------------------------------------------------------- profile

std::vector<Swatch> swatches(Accent chosen, bool dark) {
    // SettingsPage::setAccent reads a click's index against the same allCases order, so leaving
    // one out or sorting here would select the wrong accent.
    std::vector<Swatch> out;
    for (const Accent accent : allCases<Accent>())
        out.push_back({accent, Names::accent(accent), Names::color(accent, dark), accent == chosen});
    return out;
}

// ---------------------------------------------------------------- about

std::optional<std::string> webAddress(std::string_view text) {
    const bool secure = text.rfind("https://", 0) == 0;
    if (!secure && text.rfind("http://", 0) != 0) return std::nullopt;
    const std::string_view rest = text.substr(secure ? 8 : 7);
    if (rest.empty() || rest.front() == '/') return std::nullopt;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Beyond blanks and control characters this drops each byte from 0x7F up, so an address
        // with an umlaut has to come percent-encoded or in Punycode.
        if (u <= 0x20 || u >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\') return std::nullopt;
    }
    return std::string(text);
}

AboutPage aboutPage(const PackCatalog& catalog, const std::string& version, const std::string& build,
                    const Profile& profile, const UpdateFacts& updates, std::string_view updateHost,
                    std::string_view privacy, std::string_view terms) {
    AboutPage page;
    page.versionLine = Text::of("Version %1 (%2)", {}, {version, build});
    // Credits are gathered from the whole catalogue without asking the date, unlike the packs on
    // the Characters page.
    for (const auto& pack : catalog.packs)
        if (pack.kind == PackCatalog::Kind::licensed && pack.credit) page.credits.push_back(*pack.credit);
    // SettingsPage::setSwitch refuses the install switch under the same condition, so the two have
    // to change together.
    page.installSwitchEnabled = profile.usageReports;
    page.updateSwitchEnabled = updates.live;
    // The wording depends on a known newer version alone; whether the button can be pressed is
    // settled separately below.
    page.updateButton = updates.available ? Text::of("Update to %1\u2026", {}, {*updates.available})
                                          : Text::of("Check for Updates\u2026");
    page.updateButtonEnabled = updates.live && updates.canCheck;
    // A build without an update feed checks nothing: the note says so instead of naming a server.
    page.updateNote = !updates.live
                          ? Names::noUpdateFeed()
                          : Text::of("At most once a day the app asks %1 whether a newer version is out, and fetches a "
                                     "new version's notes from it. The request carries the app's version, your "
                                     "system's languages and the address your connection comes from; no identifier. "
                                     "Every update is signed and checked before it is installed.",
                                     {}, {std::string(updateHost)});
    page.privacy = webAddress(privacy);
    page.terms = webAddress(terms);
    return page;
}

// ---------------------------------------------------------------- version history

std::vector<HistoryGroup> historyPage(std::string_view file, std::string_view language, std::string_view running) {
    std::vector<HistoryGroup> groups;
    // The list that read returns lives until the loop ends, so summary and items can be moved out
    // of it. The version is left in place, because the running test still reads it.
    for (auto& entry : VersionHistory::read(file, language))
        groups.push_back({Text::of("Version %1", {}, {entry.version}), std::move(entry.summary),
                          entry.version == running, std::move(entry.items)});
    return groups;
}

// ---------------------------------------------------------------- feedback

TopicLook topicLook(FeedbackTopic topic) {
    switch (topic) {
    case FeedbackTopic::character:
        return {topic, "pawprint.fill", Text::of("A character I'd like"), Text::of("Which animal or character would you like?")};
    case FeedbackTopic::feature:
        return {topic, "lightbulb", Text::of("A feature I'd like"), Text::of("What would you like it to do?")};
    case FeedbackTopic::payment:
        return {topic, "creditcard", Text::of("A problem with a payment"), Text::of("What happened with the payment?")};
    case FeedbackTopic::bug:
        return {topic, "ladybug.fill", Text::of("Something doesn't work"),
                Text::of("What happened, and what did you expect?")};
    case FeedbackTopic::other:
        return {topic, "ellipsis.bubble", Text::of("Something else"), Text::of("What would you like to tell us?")};
    }
    return {topic, "ellipsis.bubble", Text::of("Something else"), Text::of("What would you like to tell us?")};
}

std::vector<FeedbackTopic> feedbackTopics(bool takesPayments) {
    std::vector<FeedbackTopic> topics;
    // FeedbackPage::pick turns an index into a topic by calling this again, so both calls need the
    // same flag.
    for (const FeedbackTopic topic : allCases<FeedbackTopic>())
        if (takesPayments || topic != FeedbackTopic::payment) topics.push_back(topic);
    return topics;
}

void FeedbackForm::pick(FeedbackTopic picked) {
    topic = picked;
    // The note about a missing mail app belongs to the last attempt, so a new topic clears it.
    noMailApp = false;
}

Text FeedbackForm::prompt() const {
    return topic ? topicLook(*topic).prompt : Text::of("What would you like to tell us?");
}

std::optional<FeedbackMail> FeedbackForm::mail(const FeedbackDetails& details) const {
    if (!topic) return std::nullopt;
    // With the switch off the mail is built with no details at all, whatever the caller passed in.
    return FeedbackMail(*topic, message, withDetails ? std::optional<FeedbackDetails>(details) : std::nullopt,
                        "Pelorix");
}

void FeedbackForm::attempted(bool opened) {
    // Success does not clear an earlier failure; pick does.
    if (!opened) noMailApp = true;
}

} // namespace pelorix::Settings
