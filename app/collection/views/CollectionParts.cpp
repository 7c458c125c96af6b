/*
 * Turns the pet collection's standings, the wardrobe, the worn outfit and the opened packs into
 * plain values that a view can draw without further decisions. Apart from ButtonAim and
 * GiftOpening, which carry state from one call to the next, the functions work from their
 * arguments alone, so calling them again with the same data is harmless. Character cards are put
 * together from the smaller hours, standing and desktop button pieces. The naming form rests on
 * one walker that finds where each perceived character ends. Wardrobe and pack cards share wornIn
 * for the rule that one piece counts as worn in a slot.
 */
#include "collection/views/CollectionParts.h"

#include "petlife/Growth.h"
#include "platform/Utf.h"

#include <algorithm>
#include <array>

namespace pelorix {

namespace {

// Each word of a plain id's spaced form with its first letter upper case and the rest lower case.
std::string titledWords(std::string text) {
    // Only ASCII letters change, so the bytes of any other UTF-8 character pass through untouched.
    // Only a space starts a new word: a digit uses up the start, so "2nd" stays "2nd".
    bool start = true;
    for (char& c : text) {
        if (c == ' ') {
            start = true;
            continue;
        }
        if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (!start && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        start = false;
    }
    return text;
}

} // namespace

// The selection itself is not changed, so a caller that keeps it gets the wardrobe tab back once
// the wardrobe is shown again.
CollectionTab shownTab(CollectionTab selected, const Wardrobe& wardrobe) {
    return wardrobe.shown() ? selected : CollectionTab::characters;
}

// ---------------------------------------------------------------- card pieces

StandingLook waitingStanding(std::int64_t secondsLeft) {
    StandingLook look;
    look.kind = StandingLook::Kind::waiting;
    look.symbol = "lock.fill";
    // A negative remainder counts as zero. Hours are rounded up, so the caption never promises too
    // early: 3600 seconds left still reads "within the hour", while 3601 gives (3601 + 3599) /
    // 3600 = 2 hours. The counted text therefore starts at 2.
    const std::int64_t left = std::max<std::int64_t>(secondsLeft, 0);
    if (left + 3599 < 7200)
        look.caption = Text::of("Can be taken within the hour");
    else
        look.caption = Text::count("Can be taken in %1 hours", "A Collection card: whole hours until it can be taken",
                                   {(left + 3599) / 3600});
    return look;
}

StandingLook readyStanding() {
    return {StandingLook::Kind::ready, "", Text::of("Take and Name", "A Collection card: take the character"), true};
}

StandingLook comingSoonStanding() {
    return {StandingLook::Kind::comingSoon, "clock.fill", Text::of("COMING SOON"), false};
}

// The figures are whole hours rounded down, while the bar follows the seconds: 5400 done of 86400
// reads 1 of 24 with the bar at 0.0625. A goal under one hour shows as 1, and a goal of zero or
// less is divided as 1 second, which avoids a division by zero. In the text %1 is the goal and %2
// the hours done, so the order of the arguments matters.
HoursLook hours(std::int64_t done, std::int64_t of) {
    HoursLook look;
    look.goal = of >= 3600 ? of / 3600 : 1;
    look.done = done < 0 ? 0 : std::min(done / 3600, look.goal);
    const double spent = static_cast<double>(std::max<std::int64_t>(done, 0));
    const double need = static_cast<double>(of > 0 ? of : 1);
    look.fraction = std::min(1.0, spent / need);
    // The figure stays on one line: "0 / 24 h" broken before its "h" reads as two things.
    look.line = Text::count("Spend %1 hours with the fox: %2\u00A0/\u00A0%1\u00A0h",
                            "A Collection card: hours with the fox, done of the goal", {look.goal, look.done});
    return look;
}

FactsLook facts(const std::optional<std::string>& character) {
    // With no character, levels stays empty and the sound is a bare en dash, passed as it is
    // because there is nothing to translate.
    if (!character) return {std::nullopt, "speaker.wave.2.fill", Text::asIs("\u2013")};
    FactsLook look;
    look.levels = CharacterFacts::levels(*character);
    if (CharacterFacts::hasSound(*character)) {
        look.soundSymbol = "speaker.wave.2.fill";
        look.sound = Text::of("Yes", "A Collection card's sound effects plate: the character has them");
    } else {
        look.soundSymbol = "speaker.slash.fill";
        look.sound = Text::of("No", "A Collection card's sound effects plate: the character has none");
    }
    return look;
}

// ---------------------------------------------------------------- the character cards

bool onDesktop(const std::string& cardCharacter, const std::string& profileCharacter) {
    // Only the profile's side goes through Growth::choice, so the card's side must already be the
    // id of a line, as "fox" and item.line are at the calls below.
    return Growth::choice(profileCharacter) == cardCharacter;
}

namespace {
CardButtonLook desktopButton(bool there) {
    if (there) return {Text::of("On your desktop"), false};
    return {Text::of("Bring to the Desktop"), true};
}
} // namespace

FoxCardLook foxCard(const std::string& profileCharacter, std::int64_t foxSeconds) {
    FoxCardLook look;
    // Rounded down, so 7199 seconds show as 1 h; a negative time shows as 0.
    const std::int64_t h = foxSeconds < 0 ? 0 : foxSeconds / 3600;
    look.with = Text::count("with you for %1 h", "The fox card: whole hours spent with the fox", {h});
    look.name = Names::character("fox");
    look.button = desktopButton(onDesktop("fox", profileCharacter));
    return look;
}

// `claim` may be null, even for a taken item: the card then falls back to the display name and
// leaves out the id line, but keeps its desktop button. Parts that do not belong to the standing
// stay empty, which tells the view not to draw them.
ItemCardLook itemCard(const CollectionItem& item, const PetCollection::Standing& standing, const Claim* claim,
                      const std::string& profileCharacter) {
    ItemCardLook look;
    look.standing = standing.kind;
    look.yours = standing.kind == PetCollection::Standing::Kind::taken;
    // A stored name is the user's own: shown exactly, never translated.
    look.name = look.yours && claim && claim->name ? Text::asIs(*claim->name) : Names::character(item.line);
    switch (standing.kind) {
    case PetCollection::Standing::Kind::waiting:
        // The time spent is the goal less what is left. With a goal of 86400 and 82800 left, 3600
        // are done: the plate reads 1 of 24 and the button says 23 hours. Rounding one down and
        // the other up keeps the two figures adding up to a goal of whole hours.
        look.hours = hours(item.withFox - standing.left, item.withFox);
        look.standingButton = waitingStanding(standing.left);
        break;
    case PetCollection::Standing::Kind::ready:
        // The goal is passed as the time done too, so the plate shows the goal as reached however
        // much longer the user has spent.
        look.hours = hours(item.withFox, item.withFox);
        look.standingButton = readyStanding();
        break;
    case PetCollection::Standing::Kind::taken:
        if (claim)
            look.idLine = Text::of("Id %1 \u00B7 on this computer only", "A taken Collection card: its pet id", {claim->id});
        look.button = desktopButton(onDesktop(item.line, profileCharacter));
        break;
    }
    return look;
}

// Any id other than the two named here gets the goose, so a new character to come needs its own
// line.
std::string comingPicture(const std::string& id) {
    if (id == "fat_cat") return "CollectionFatCat";
    if (id == "trash_ceo") return "CollectionRaccoon";
    return "CollectionGoose";
}

// ---------------------------------------------------------------- the naming form

namespace NameDraft {

namespace {

// Marks that lean on the character before them.
bool extends(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || c == 0x200D ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// Regional indicators are kept apart from the marks above because whether one attaches depends on
// how many came before it.
bool regional(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Walks the text by user-perceived characters; `each` gets the end of each one.
template <class Each>
void walk(std::string_view text, Each each) {
    // A character's end is known only when the next one starts, so `each` is called with the
    // offset where the following character begins. Offsets are bytes into `text`, and the walk has
    // no way to stop early.
    std::size_t at = 0;
    bool joined = false;
    int regionalRun = 0; // flags are pairs of regional indicators
    bool first = true;
    while (at < text.size()) {
        std::size_t length = 1;
        const char32_t code = Utf::decodeAt(text, at, length);
        // The first code point always starts a character, even if it is a combining mark. An
        // indicator attaches only after an odd run, so four in a row give two flags: the second
        // joins the first, the third starts anew with the run back at 1, and the fourth joins it.
        const bool attach = !first && (extends(code) || joined || (regional(code) && regionalRun % 2 == 1));
        if (!attach && !first) each(at);
        regionalRun = regional(code) ? (attach ? regionalRun + 1 : 1) : 0;
        // The joiner attaches to what precedes it and also pulls in whatever follows, so two emoji
        // with a joiner between them count once.
        joined = code == 0x200D;
        first = false;
        at += length;
    }
    // Nothing follows the last character to close it, so it is closed here. Empty text makes no
    // call at all.
    if (!first) each(at);
}

std::string cleanUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    Utf::forEachScalar(text, [&](char32_t code, std::size_t, std::size_t) { Utf::appendUtf8(out, code); });
    return out;
}

} // namespace

std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    walk(text, [&](std::size_t) { ++n; });
    return n;
}

std::string kept(std::string_view text) {
    // The offsets from the walk are used to cut this same cleaned copy; they would not fit the raw
    // text, where replaced bytes can have another length.
    const std::string clean = cleanUtf8(text);
    std::size_t n = 0;
    std::size_t cut = clean.size();
    bool done = false;
    walk(clean, [&](std::size_t end) {
        if (done) return;
        // The walk runs on after the limit, so `done` keeps later characters from counting. The
        // cut falls after the marks of the 24th character, never between a base and its accent; 30
        // plain letters are cut at byte 24. A shorter text never reaches this point and keeps its
        // full size.
        if (++n == limit) {
            cut = end;
            done = true;
        }
    });
    return clean.substr(0, cut);
}

bool canFinish(std::string_view text) {
    const std::string clean = cleanUtf8(text);
    std::size_t at = 0;
    while (at < clean.size()) {
        std::size_t length = 1;
        const char32_t code = Utf::decodeAt(clean, at, length);
        // These are the code points Unicode classes as white space, so a name made only of
        // no-break or ideographic spaces does not pass either.
        const bool blank = code == ' ' || (code >= 0x09 && code <= 0x0D) || code == 0x85 || code == 0xA0 ||
                           code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 ||
                           code == 0x2029 || code == 0x202F || code == 0x205F || code == 0x3000;
        if (!blank) return true;
        at += length;
    }
    return false;
}

} // namespace NameDraft

// ---------------------------------------------------------------- the wardrobe

std::vector<OutfitSlot> filledSlots(const Wardrobe& wardrobe) {
    std::vector<OutfitSlot> filled;
    for (const OutfitSlot slot : allOutfitSlots)
        if (!wardrobe.itemsIn(slot).empty()) filled.push_back(slot);
    return filled;
}

namespace {
std::string slotSymbol(OutfitSlot slot) {
    switch (slot) {
    case OutfitSlot::head: return "crown.fill";
    case OutfitSlot::top: return "tshirt.fill";
    case OutfitSlot::bottom: return "figure.stand";
    case OutfitSlot::feet: return "shoeprints.fill";
    case OutfitSlot::accessory: return "eyeglasses";
    }
    // The switch has no default, which lets a compiler warn when a slot is added without a symbol.
    // This return only serves a value outside the enum.
    return "tshirt.fill";
}

Text slotName(OutfitSlot slot) {
    switch (slot) {
    case OutfitSlot::head: return Text::of("Head");
    case OutfitSlot::top: return Text::of("Top");
    case OutfitSlot::bottom: return Text::of("Bottom");
    case OutfitSlot::feet: return Text::of("Feet");
    case OutfitSlot::accessory: return Text::of("Accessory");
    }
    return Text::of("Head");
}
} // namespace

std::vector<FilterChip> filterChips(const Wardrobe& wardrobe, const WardrobeFilter& filter) {
    const std::vector<OutfitSlot> filled = filledSlots(wardrobe);
    // One slot with a pack still gets chips, since there is then a choice between All, Packs and
    // the slot.
    if (filled.size() <= 1 && wardrobe.packs.empty()) return {};
    std::vector<FilterChip> chips;
    chips.push_back({"all", Text::of("All"), "square.grid.2x2.fill", !filter.packs && !filter.slot, {}});
    if (!wardrobe.packs.empty()) chips.push_back({"packs", Text::of("Packs"), "gift.fill", filter.packs, {true, {}}});
    // While `packs` is set no slot chip is chosen, even if the filter also carries a slot, so the
    // Packs chip and a slot chip are never lit together.
    for (const OutfitSlot slot : filled)
        chips.push_back({std::string(rawValue(slot)), slotName(slot), slotSymbol(slot),
                         !filter.packs && filter.slot == slot, {false, slot}});
    return chips;
}

bool showsPacks(const Wardrobe& wardrobe, const WardrobeFilter& filter) {
    // The filter can still say packs when the wardrobe has none; the answer is then no, and the
    // grid is shown.
    return filter.packs && !wardrobe.packs.empty();
}

std::vector<Wardrobe::Item> visibleItems(const Wardrobe& wardrobe, const WardrobeFilter& filter) {
    // `packs` is not looked at here, so showsPacks has to be asked first to know whether the grid
    // applies. Without a slot the pieces come grouped in slot order.
    if (filter.slot) return wardrobe.itemsIn(*filter.slot);
    std::vector<Wardrobe::Item> items;
    for (const OutfitSlot slot : allOutfitSlots)
        for (auto& item : wardrobe.itemsIn(slot)) items.push_back(std::move(item));
    return items;
}

// The result points into `wardrobe.packs`, so it is good only while that wardrobe lives and its
// packs are unchanged. A piece that is the gift of two packs stays wrapped until both are opened.
// Null means the piece is no gift or has no unopened pack left.
const Wardrobe::Pack* wrappedGift(const Wardrobe& wardrobe, std::string_view id, const std::vector<std::string>& opened) {
    for (const auto& pack : wardrobe.packs)
        if (pack.gift && *pack.gift == id && std::find(opened.begin(), opened.end(), pack.id) == opened.end())
            return &pack;
    return nullptr;
}

std::optional<std::string> wornIn(const Wardrobe& wardrobe, const Outfit& worn, OutfitSlot slot) {
    for (const auto& id : worn)
        if (const auto* item = wardrobe.item(id); item && item->slot == slot) return id;
    return std::nullopt;
}

WardrobeCardLook wardrobeCard(const Wardrobe& wardrobe, const Wardrobe::Item& item, const Outfit& worn,
                              const std::vector<std::string>& opened) {
    WardrobeCardLook look;
    // If the outfit holds two pieces of one slot, only the first counts, so the other's card
    // offers "Wear".
    look.worn = wornIn(wardrobe, worn, item.slot) == item.id;
    look.slot = slotName(item.slot);
    look.name = Names::item(item.id);
    look.icon = Names::itemIcon(item.id);
    // This must come before the worn check, as its early return keeps a wrapped gift from ever
    // offering "Take Off".
    if (const Wardrobe::Pack* pack = wrappedGift(wardrobe, item.id, opened)) {
        // A wrapped gift is never worn, whatever the stored outfit says.
        look.worn = false;
        look.standing = Text::of("Gift");
        look.action = WardrobeCardLook::Action::openGift;
        look.button = Text::of("Open the Gift");
        look.giftPack = pack->id;
        return look;
    }
    if (look.worn) {
        look.standing = Text::of("Wearing");
        look.action = WardrobeCardLook::Action::takeOff;
        look.button = Text::of("Take Off");
    } else {
        look.action = WardrobeCardLook::Action::wear;
        look.button = Text::of("Wear");
    }
    return look;
}

std::vector<WornChip> wornChips(const Wardrobe& wardrobe, const Outfit& worn) {
    std::vector<WornChip> chips;
    for (const auto& id : worn)
        if (const auto* item = wardrobe.item(id)) chips.push_back({id, item->slot, Names::item(id), Names::itemIcon(id)});
    return chips;
}

void ButtonAim::show(Action action) {
    // Showing the same action again must leave `drawnAt` alone; otherwise each refresh would
    // restart the wait and the new label might never become the aim.
    if (action == said) return;
    before = said;
    said = action;
    drawnAt.reset();
}

void ButtonAim::drawn(double now) {
    // Only the first frame after a change counts. Taking the time of every frame would keep moving
    // the start of the wait forward.
    if (!drawnAt) drawnAt = now;
}

ButtonAim::Action ButtonAim::aimed(double now, double moment) const {
    // With a moment of 0.5, a label that changed from wear to takeOff and was drawn at 10.0 still
    // gives wear at 10.3 and gives takeOff from 10.5. Before the first frame the old action holds
    // without a time limit; a button that never changed acts on its label at once.
    return before && (!drawnAt || now - *drawnAt < moment) ? *before : said;
}

// ---------------------------------------------------------------- packs

PackColors packColors(std::string_view packId, std::uint32_t accent) {
    if (packId == "christmas") return {0x143D27, 0xB3202C, 0xF2C14E, 1};
    return {accent, accent, 0xFFFFFF, 0.9};
}

Text packTitle(const std::string& id) {
    if (id == "christmas") return Text::of("Christmas", "The wardrobe's Christmas pack: its name on the Packs tab");
    // An id without a title of its own is shown as it is, not translated: "summer_beach" becomes
    // "Summer Beach".
    std::string spaced = id;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return Text::asIs(titledWords(spaced));
}

PackCardLook packCard(const Wardrobe& wardrobe, const Wardrobe::Pack& pack, const Outfit& worn,
                      const std::vector<std::string>& opened) {
    PackCardLook look;
    look.id = pack.id;
    look.title = packTitle(pack.id);
    const auto count = static_cast<std::int64_t>(pack.items.size());
    // Only a pack that holds a gift says so.
    look.subtitle = pack.gift ? Text::count("%1 pieces \u00B7 one is a gift", "A pack card: its size", {count})
                              : Text::count("%1 pieces", "A pack card without a gift: its size", {count});
    look.gift = pack.gift;
    look.open = std::find(opened.begin(), opened.end(), pack.id) != opened.end();
    for (const auto& id : worn)
        if (std::find(pack.items.begin(), pack.items.end(), id) != pack.items.end()) ++look.worn;
    // At least 1, because the fraction below divides by it. With a bonus of 3 and 2 pieces worn,
    // the card reads "2 of 3 worn" with the bar at two thirds. With 4 worn, the text and the bar
    // stop at 3 of 3 and 1.0, while `worn` itself stays 4.
    look.target = std::max(1, pack.bonus);
    look.complete = look.worn >= look.target;
    look.goal = look.complete ? Text::of("Set complete!")
                              : Text::count("Wear %1 at once for a surprise", "A pack card's goal", {look.target});
    look.count = Text::count("%1 of %2 worn", "A pack card: pieces worn of the goal",
                             {std::min(look.worn, look.target), look.target});
    look.fraction = std::min(1.0, static_cast<double>(look.worn) / look.target);
    for (const auto& id : pack.items) {
        const Wardrobe::Item* item = wardrobe.item(id);
        // An id the wardrobe does not know has no slot to show, so it gets no tile.
        if (!item) continue;
        PackTileLook tile;
        tile.id = id;
        tile.slot = item->slot;
        tile.name = Names::item(id);
        tile.icon = Names::itemIcon(id);
        tile.gift = pack.gift == id;
        tile.wearable = wardrobe.mayWear(id, opened);
        // Being wearable comes first, so a piece that may not be worn never shows as worn, even if
        // the stored outfit lists it.
        tile.worn = tile.wearable && wornIn(wardrobe, worn, item->slot) == id;
        // The gift badge wins over the lock and stays after the gift is opened.
        tile.badge = tile.gift ? "gift.fill" : (tile.wearable ? "" : "lock.fill");
        // A wearable piece gets a button, a gift that is not yet wearable gets only the word, and
        // any other locked piece gets neither.
        if (tile.wearable) {
            tile.action = tile.worn ? Text::of("Take Off") : Text::of("Wear");
            tile.button = true;
        } else if (tile.gift) {
            tile.action = Text::of("Gift");
        }
        look.tiles.push_back(std::move(tile));
    }
    return look;
}

// ---------------------------------------------------------------- the gift box

bool GiftOpening::press(bool reduceMotion) {
    // True comes back only for the press that leaves the wrapped phase, so a caller that records
    // the gift on true does so once per box. With reduced motion the box goes straight to open and
    // needs no call to waited.
    if (phase != Phase::wrapped) return false;
    phase = reduceMotion ? Phase::open : Phase::opening;
    return true;
}

void GiftOpening::waited() {
    // The check makes a late or repeated call harmless: it cannot open a box that is still
    // wrapped, and it changes nothing once opened() has already set the phase.
    if (phase == Phase::opening) phase = Phase::open;
}

} // namespace pelorix
