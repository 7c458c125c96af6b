#pragma once
// The view logic of the Collection and Wardrobe windows: every text, state and choice their cards,
// tabs, naming form, pack cards and gift box show, worked out in plain C++ so it is tested without a
// screen. The views (QML) draw what these values say and call the model's actions.
#include "home/MenuParts.h"
#include "packs/Collection.h"
#include "packs/Outfits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

namespace CollectionPalette {
inline constexpr std::uint32_t foxTop = 0xFBE6CB, foxBottom = 0xF3CFA2, foxInk = 0x4A2C14;
inline constexpr std::uint32_t tealLight = 0x2F7B72, tealMid = 0x173F3B, tealDeep = 0x0C2321, ember = 0xF08A3C;
inline constexpr std::uint32_t plumLight = 0x7A4F9E, plumMid = 0x452A63, plumDeep = 0x1F1330, rose = 0xEF6FA6;
inline constexpr std::uint32_t mysteryTop = 0x242D4D, mysteryMid = 0x13182E, mysteryDeep = 0x090C18;
inline constexpr std::uint32_t mysteryGold = 0xD9A64E, mysteryIndigo = 0x6C7FF0;
// The wardrobe's own blue: its header box and the tint of pieces not worn.
inline constexpr Tone wardrobeBlue{0x3276B0, 0x77B6EC};
} // namespace CollectionPalette

enum class CollectionTab { characters, wardrobe };

// The tab the window shows: the wardrobe only while the wardrobe is shown at all.
CollectionTab shownTab(CollectionTab selected, const Wardrobe& wardrobe);

// ---------------------------------------------------------------- card pieces

struct StandingLook {
    enum class Kind { waiting, ready, comingSoon };
    Kind kind = Kind::comingSoon;
    std::string symbol; // empty: no icon
    Text caption;
    bool enabled = false;
    friend bool operator==(const StandingLook&, const StandingLook&) = default;
};
StandingLook waitingStanding(std::int64_t secondsLeft);
StandingLook readyStanding();
StandingLook comingSoonStanding();

struct HoursLook {
    std::int64_t goal = 1;  // whole hours
    std::int64_t done = 0;  // whole hours, at most the goal
    double fraction = 0;    // of the bar, follows seconds
    Text line;
    friend bool operator==(const HoursLook&, const HoursLook&) = default;
};
HoursLook hours(std::int64_t done, std::int64_t of);

struct FactsLook {
    std::optional<std::int64_t> levels; // none: the view shows an en dash
    std::string soundSymbol;
    Text sound;              // "Yes", "No" or an en dash
    friend bool operator==(const FactsLook&, const FactsLook&) = default;
};
FactsLook facts(const std::optional<std::string>& character);

// ---------------------------------------------------------------- the character cards

struct CardButtonLook {
    Text text;
    bool enabled = false;
    friend bool operator==(const CardButtonLook&, const CardButtonLook&) = default;
};

// Whether the card's character is the one on the desktop (any stage of a line counts as the line).
bool onDesktop(const std::string& cardCharacter, const std::string& profileCharacter);

struct FoxCardLook {
    Text with;      // "with you for N h"
    Text name;
    CardButtonLook button;
    friend bool operator==(const FoxCardLook&, const FoxCardLook&) = default;
};
FoxCardLook foxCard(const std::string& profileCharacter, std::int64_t foxSeconds);

struct ItemCardLook {
    bool yours = false;               // the "Yours" pill
    Text name;                        // the claim's name as stored, else the display name
    PetCollection::Standing::Kind standing = PetCollection::Standing::Kind::waiting;
    std::optional<HoursLook> hours;   // waiting and ready
    std::optional<StandingLook> standingButton;
    std::optional<Text> idLine;       // taken with a claim
    std::optional<CardButtonLook> button; // taken
    friend bool operator==(const ItemCardLook&, const ItemCardLook&) = default;
};
ItemCardLook itemCard(const CollectionItem& item, const PetCollection::Standing& standing, const Claim* claim,
                      const std::string& profileCharacter);

// The picture of a character to come.
std::string comingPicture(const std::string& id);

// ---------------------------------------------------------------- the naming form

namespace NameDraft {
inline constexpr std::size_t limit = 24;
// User-perceived characters: a base with its combining marks, variation selectors, skin tones,
// joined emoji and flag pairs counts once.
std::size_t characters(std::string_view text);
// The draft kept to its first `limit` characters (a longer paste is cut, a 25th character is
// dropped); invalid UTF-8 is replaced rather than kept.
std::string kept(std::string_view text);
// "Name It" and Return act only while something other than white space is typed.
bool canFinish(std::string_view text);
} // namespace NameDraft

// ---------------------------------------------------------------- the wardrobe

// The slots that hold at least one piece, in slot order.
std::vector<OutfitSlot> filledSlots(const Wardrobe& wardrobe);

// The wardrobe's filter: all pieces, the packs, or one slot.
struct WardrobeFilter {
    bool packs = false;
    std::optional<OutfitSlot> slot;
    friend bool operator==(const WardrobeFilter&, const WardrobeFilter&) = default;
};

struct FilterChip {
    std::string id; // "all", "packs" or the slot's raw name
    Text title;
    std::string symbol;
    bool chosen = false;
    WardrobeFilter sets;
    friend bool operator==(const FilterChip&, const FilterChip&) = default;
};
// Empty when there is nothing to filter (one slot and no packs).
std::vector<FilterChip> filterChips(const Wardrobe& wardrobe, const WardrobeFilter& filter);
// Whether the filter shows the packs view in place of the grid.
bool showsPacks(const Wardrobe& wardrobe, const WardrobeFilter& filter);
std::vector<Wardrobe::Item> visibleItems(const Wardrobe& wardrobe, const WardrobeFilter& filter);

// The first pack, in catalogue order, whose gift is this piece and is not opened yet.
const Wardrobe::Pack* wrappedGift(const Wardrobe& wardrobe, std::string_view id, const std::vector<std::string>& opened);
// The piece worn in a slot: the first of the worn outfit that is one of the slot's pieces.
std::optional<std::string> wornIn(const Wardrobe& wardrobe, const Outfit& worn, OutfitSlot slot);

struct WardrobeCardLook {
    enum class Action { wear, takeOff, openGift };
    bool worn = false;
    Text slot;
    std::optional<Text> standing; // "Wearing" or "Gift"
    Text name;
    std::optional<std::string> icon;
    Action action = Action::wear;
    Text button;
    std::optional<std::string> giftPack; // the pack to open
    friend bool operator==(const WardrobeCardLook&, const WardrobeCardLook&) = default;
};
WardrobeCardLook wardrobeCard(const Wardrobe& wardrobe, const Wardrobe::Item& item, const Outfit& worn,
                              const std::vector<std::string>& opened);

// What a press on a piece's button does: what the button said when the user aimed at it. A label
// that changed (by this window's own press, or in another window) is what the user aims at only once
// the window has drawn it and a moment has gone by; until then the button does what it said before.
// So a double click on "Wear", "Wear" pressed in two windows at once, or a press on a window not yet
// drawn anew wears the piece once and never takes it off.
struct ButtonAim {
    using Action = WardrobeCardLook::Action;
    Action said = Action::wear;
    std::optional<Action> before;  // what it said until its last change; none while it never changed
    std::optional<double> drawnAt; // when the window first drew what it says now (seconds, steady)
    // The button says `action` from now on.
    void show(Action action);
    // The window drew a frame at `now`.
    void drawn(double now);
    // The action of a press at `now`; `moment`: how long a drawn label takes to be the aim.
    Action aimed(double now, double moment) const;
    friend bool operator==(const ButtonAim&, const ButtonAim&) = default;
};

struct WornChip {
    std::string id;
    OutfitSlot slot = OutfitSlot::head;
    Text name;
    std::optional<std::string> icon;
    friend bool operator==(const WornChip&, const WornChip&) = default;
};
// One chip per worn piece the wardrobe knows, in the worn order.
std::vector<WornChip> wornChips(const Wardrobe& wardrobe, const Outfit& worn);

// ---------------------------------------------------------------- packs

struct PackColors {
    std::uint32_t deep = 0, bright = 0, glow = 0xFFFFFF;
    double deepAlpha = 1; // other packs' deep is the accent at 0.9
    friend bool operator==(const PackColors&, const PackColors&) = default;
};
PackColors packColors(std::string_view packId, std::uint32_t accent);
// "Christmas" for its pack; any other id with underscores as spaces and each word capitalised.
Text packTitle(const std::string& id);

struct PackTileLook {
    std::string id;
    OutfitSlot slot = OutfitSlot::head;
    Text name;
    std::optional<std::string> icon;
    bool gift = false;     // the pack's own gift
    bool wearable = false;
    bool worn = false;
    std::string badge;     // "gift.fill", "lock.fill" or empty
    // "Wear", "Take Off", "Gift" (a text without a button) or nothing.
    std::optional<Text> action;
    bool button = false;
    friend bool operator==(const PackTileLook&, const PackTileLook&) = default;
};

struct PackCardLook {
    std::string id;
    Text title;
    Text subtitle;
    std::optional<std::string> gift;
    bool open = false;
    int worn = 0;
    int target = 2;
    bool complete = false;
    Text goal;
    Text count;
    double fraction = 0;
    std::vector<PackTileLook> tiles;
    friend bool operator==(const PackCardLook&, const PackCardLook&) = default;
};
PackCardLook packCard(const Wardrobe& wardrobe, const Wardrobe::Pack& pack, const Outfit& worn,
                      const std::vector<std::string>& opened);

// ---------------------------------------------------------------- the gift box

// The unwrapping of one pack's gift: wrapped, opening (the lid off), open. A press on a wrapped box
// opens the gift at once (recorded and put on, so every window shows it taken and a choice made
// after it wins); with motion the box then shows its opening a moment before it stands open. A
// press while opening or open does nothing.
struct GiftOpening {
    enum class Phase { wrapped, opening, open };
    static constexpr double waitSeconds = 0.65;

    Phase phase = Phase::wrapped;

    // The box as the profile says: an opened pack's box starts open.
    static GiftOpening of(bool opened) { return {opened ? Phase::open : Phase::wrapped}; }
    // Whether the press opens the gift now.
    bool press(bool reduceMotion);
    // The box's moment of opening is over.
    void waited();
    // The profile now says opened (here or elsewhere).
    void opened() { phase = Phase::open; }
    bool shown() const { return phase != Phase::wrapped; }
    // The box rocks once when it comes on screen, only while wrapped and motion is not reduced.
    bool wiggles(bool reduceMotion) const { return phase == Phase::wrapped && !reduceMotion; }
    friend bool operator==(const GiftOpening&, const GiftOpening&) = default;
};

} // namespace pelorix
