/*
 * Reads the manifest of character packs and answers which characters can be chosen on a day. read
 * works in two passes: entryOf checks the shape of each element, where one failure refuses the
 * manifest, and then packs with an unusable id or character list are dropped one by one. For a
 * day, characters joins the lists of the packs that offered lets through, and resolve searches
 * that result. Days are compared as texts, so callers must pass them in the form isDay describes.
 */
#include "packs/PackCatalog.h"

#include "petlife/PetTime.h"
#include "platform/JSONText.h"
#include "platform/SafeText.h"
#include "storage/Profile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pelorix {

namespace {

using Json = nlohmann::json;

// An optional text member: missing or null is none, any other type spoils the manifest.
std::optional<std::string> text(const Json& object, const char* key, bool& bad) {
    // The flag is only ever set, not cleared, so one flag can gather the outcome of several calls
    // and be tested once at the end.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) {
        bad = true;
        return std::nullopt;
    }
    return found->get<std::string>();
}

// An element whose shape is right but whose id, characters and credit are still as the manifest
// gave them.
struct Entry {
    std::string id;
    std::vector<std::string> characters;
    PackCatalog::Kind kind = PackCatalog::Kind::own;
    std::optional<std::string> credit;
    std::optional<std::string> ends;
};

// One element of "packs", or absent when it does not have the shape the whole manifest needs.
std::optional<Entry> entryOf(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    const auto id = element.find("id");
    const auto characters = element.find("characters");
    const auto rights = element.find("rights");
    if (id == element.end() || !id->is_string() || characters == element.end() || !characters->is_array() ||
        rights == element.end())
        return std::nullopt;
    Entry entry;
    entry.id = id->get<std::string>();
    for (const auto& character : *characters) {
        if (!character.is_string()) return std::nullopt;
        entry.characters.push_back(character.get<std::string>());
    }
    bool bad = false;
    std::optional<std::string> rightsCredit;
    // Rights come either as the bare kind, such as "own", or as an object with a kind and perhaps
    // a credit and an end day.
    if (rights->is_string()) {
        const auto kind = fromRaw<PackCatalog::Kind>(rights->get<std::string>());
        if (!kind) return std::nullopt;
        entry.kind = *kind;
    } else if (rights->is_object()) {
        const auto kindText = text(*rights, "kind", bad);
        const auto kind = kindText ? fromRaw<PackCatalog::Kind>(*kindText) : std::nullopt;
        // Also covers an object without a kind, which is refused just like an unknown one.
        if (!kind) return std::nullopt;
        entry.kind = *kind;
        rightsCredit = text(*rights, "credit", bad);
        entry.ends = text(*rights, "ends", bad);
    } else {
        return std::nullopt;
    }
    const auto credit = text(element, "credit", bad);
    const auto end = text(element, "end", bad);
    if (bad) return std::nullopt;
    // The element's own values win over those inside its rights. The end day is called "end" on
    // the element but "ends" in the rights; with both given, "end" counts.
    entry.credit = credit ? credit : rightsCredit;
    if (end) entry.ends = end;
    return entry;
}

// The end day itself still counts: "2025-03-10" holds on that day and fails on "2025-03-11". A
// missing or malformed end day never holds, so a licensed pack without one is not offered.
bool endDayHolds(const PackCatalog::Pack& pack, std::string_view day) {
    return pack.ends && PackCatalog::isDay(*pack.ends) && day <= *pack.ends;
}

} // namespace

bool PackCatalog::Pack::offered(std::string_view day) const {
    switch (kind) {
    case Kind::own:
        return true;
    case Kind::licensed:
        return endDayHolds(*this, day);
    case Kind::pitch:
        return false;
    }
    // Reached only by a value outside the enum, as each named kind returns above.
    return false;
}

PackCatalog PackCatalog::initial() {
    return PackCatalog{{Pack{"default", {"fox"}, Kind::own, std::nullopt, std::nullopt}}, false};
}

std::optional<PackCatalog> PackCatalog::read(std::string_view bytes) {
    const auto parsed = JSONText::parseJson(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto list = parsed->find("packs");
    // No "packs" member means the fox's own pack, while an empty array gives a catalog that offers
    // nothing.
    if (list == parsed->end()) return initial();
    if (!list->is_array()) return std::nullopt;
    std::vector<Entry> entries;
    for (const auto& element : *list) {
        auto entry = entryOf(element);
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    PackCatalog catalog;
    for (auto& entry : entries) {
        // The test for an empty list is needed, as all_of is true when there is nothing to check.
        if (!Identifier::isValid(entry.id) || entry.characters.empty() ||
            !std::all_of(entry.characters.begin(), entry.characters.end(), Identifier::isValid))
            continue;
        std::optional<std::string> credit;
        // An absent credit stays absent and does not become an empty text.
        if (entry.credit) credit = SafeText::clean(*entry.credit, creditLimit);
        catalog.packs.push_back(
            {std::move(entry.id), std::move(entry.characters), entry.kind, std::move(credit), std::move(entry.ends)});
    }
    return catalog;
}

std::string PackCatalog::day(double moment, const UserCalendar& calendar) {
    return PetTime::day(moment, calendar);
}

// The fixed width with leading zeros is what makes text order the same as day order. The shape
// alone is checked, not whether the calendar has such a day.
bool PackCatalog::isDay(std::string_view text) {
    if (text.size() != 10) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 4 || i == 7;
        if (hyphen ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

std::vector<PackCatalog::Pack> PackCatalog::offered(std::string_view day) const {
    std::vector<Pack> out;
    for (const auto& pack : packs) {
        // Pitch packs go round Pack::offered, which refuses them by kind. They need showsPitch,
        // which read leaves false, as well as an end day that has not passed.
        const bool offer = pack.kind == Kind::pitch ? showsPitch && endDayHolds(pack, day) : pack.offered(day);
        if (offer) out.push_back(pack);
    }
    return out;
}

// Follows the order of the packs; a character found in two of them appears twice.
std::vector<std::string> PackCatalog::characters(std::string_view day) const {
    std::vector<std::string> out;
    for (const auto& pack : offered(day))
        out.insert(out.end(), pack.characters.begin(), pack.characters.end());
    return out;
}

PackCatalog::Resolved PackCatalog::resolve(std::string_view character, std::string_view day) const {
    const auto offeredToday = characters(day);
    if (std::find(offeredToday.begin(), offeredToday.end(), character) != offeredToday.end())
        return {std::string(character), false};
    // fellBack tells whether the character was really replaced: a dragon whose pack has ended
    // gives the fox with true, but asking for the fox gives false even when no pack offers it.
    return {"fox", character != "fox"};
}

} // namespace pelorix
