#pragma once
// The view logic of the Settings and Feedback windows: which tabs show and what each page lists,
// the name field's draft, the hour cells, the info button's hover-and-pin states and the feedback
// form, worked out in plain C++ so it is tested without a screen. The views (QML) draw what these
// values say and change the profile only through the app model.
#include "feedback/FeedbackMail.h"
#include "home/MenuParts.h"
#include "packs/Outfits.h"
#include "packs/PackCatalog.h"
#include "petlife/Calendar.h"
#include "petlife/Growth.h"
#include "platform/quick/InfoButton.h"
#include "platform/RawEnum.h"
#include "storage/Profile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

enum class SettingsTab { pet, time, characters, wardrobe, profile, together, about, history, help };

namespace Settings {

struct TabLook {
    SettingsTab tab;
    Text title;
    std::string symbol;
    Tone tone;
};
TabLook tabLook(SettingsTab tab);
// The chips, in order: every tab, Wardrobe only while the outfit catalogue has something to show.
std::vector<SettingsTab> shownTabs(bool wardrobeShown);
// The page a selection shows: a Wardrobe selection without a catalogue to show falls back to Pet.
SettingsTab pageOf(SettingsTab selected, bool wardrobeShown);

// --- the name field: edits a draft, stores it only when the edit ends, and only for the owner it
// was loaded for ---
struct NameDraft {
    std::string draft;
    std::string owner;
    std::string loaded;
    // On appearing, after each commit and whenever the owner changes: what is stored, for whom.
    void load(std::string stored, std::string forOwner);
    // The text to store when the edit ends, or none when the owner changed meanwhile or the draft
    // was never touched (a name changed elsewhere since is then kept, not overwritten by the field
    // going away). The caller loads the stored value again afterwards, so the field shows the
    // cleaned name.
    std::optional<std::string> commit(std::string_view currentOwner) const;
};

// --- the hour grids ---
struct HourCell {
    int hour = 0;
    std::string label;  // "07"
    std::string spoken; // "07:00"
    bool on = false;
};
std::vector<HourCell> hourCells(const HourSet& hours);
// The picked hours in words under a grid: its runs, "All day" or "No hours picked".
Text hoursSummary(const HourSet& hours, bool switchedOn);

// --- the Characters tab ---
struct Choice {
    std::string id;
    Text name;
};
struct PackGroup {
    std::string id;
    Text title;
    std::vector<Choice> choices;
};
struct GrowthStageGroup {
    Text title;
    std::vector<Choice> stages;
};
struct CharactersPage {
    bool fellBack = false;
    std::vector<PackGroup> packs;
    std::string choice; // the option shown selected in the pack lists
    std::optional<GrowthStageGroup> stages;
};
Text packTitle(const PackCatalog::Pack& pack);
CharactersPage charactersPage(const PackCatalog& catalog, std::string_view today, const std::string& character,
                              const Growth& growth, bool fellBack);

// --- the Wardrobe tab ---
struct WardrobeRow {
    OutfitSlot slot;
    Text title;
    std::vector<Choice> items; // without "None", which every row offers first
    std::optional<std::string> worn;
    std::optional<std::string> icon;
};
// One row per slot that has catalogue items, in slot order.
std::vector<WardrobeRow> wardrobeRows(const Wardrobe& wardrobe, const std::vector<std::string>& outfit);
// The item worn in a slot: the first worn id among the slot's catalogue items.
std::optional<std::string> worn(const Wardrobe& wardrobe, const std::vector<std::string>& outfit, OutfitSlot slot);

// --- the Profile tab ---
struct Swatch {
    Accent accent;
    Text name;
    std::uint32_t colour;
    bool selected = false;
};
std::vector<Swatch> swatches(Accent chosen, bool dark);

// --- the About tab ---
struct UpdateFacts {
    bool live = false;
    bool canCheck = false;
    std::optional<std::string> available;
    bool automaticallyChecks = false;
};
struct AboutPage {
    Text versionLine;
    // The rights holders' credits of licensed packs; empty: every character is the app's own.
    std::vector<std::string> credits;
    bool installSwitchEnabled = false;
    bool updateSwitchEnabled = false;
    Text updateButton;
    bool updateButtonEnabled = false;
    Text updateNote;
    std::optional<std::string> privacy;
    std::optional<std::string> terms;
};
// A web address a build setting gives: an absolute http(s) address without spaces or control
// characters, else none (and its row is left out).
std::optional<std::string> webAddress(std::string_view text);
AboutPage aboutPage(const PackCatalog& catalog, const std::string& version, const std::string& build,
                    const Profile& profile, const UpdateFacts& updates, std::string_view updateHost,
                    std::string_view privacy, std::string_view terms);

// --- the Version history tab ---
struct HistoryGroup {
    Text title;
    std::string summary;
    bool running = false;
    std::vector<std::string> items;
};
// Empty when the file is missing, unreadable or carries no notes for the language or English.
std::vector<HistoryGroup> historyPage(std::string_view file, std::string_view language, std::string_view running);

// --- the feedback form ---
struct TopicLook {
    FeedbackTopic topic;
    std::string symbol;
    Text title;
    Text prompt;
};
TopicLook topicLook(FeedbackTopic topic);
// The topics offered, in order: a problem with a payment only in a build that takes payments.
std::vector<FeedbackTopic> feedbackTopics(bool takesPayments);

struct FeedbackForm {
    std::optional<FeedbackTopic> topic;
    std::string message;
    bool withDetails = true;
    bool noMailApp = false;

    void pick(FeedbackTopic picked);
    bool canWrite() const { return topic.has_value(); }
    bool paymentNote() const { return topic == FeedbackTopic::payment; }
    Text prompt() const;
    // The mail to write, or none while no topic is picked.
    std::optional<FeedbackMail> mail(const FeedbackDetails& details) const;
    // What the last attempt came to: opened, the window closes; else the form says no mail app opened.
    void attempted(bool opened);
};

} // namespace Settings
} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::SettingsTab, "pet", "time", "characters", "wardrobe", "profile", "together", "about",
                  "history", "help");
