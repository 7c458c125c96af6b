/*
 * Builds the wardrobe from the outfits file and works out which pieces can be worn together. read
 * takes the items through readItems first and then gives them to the drawing side's pack reader,
 * so packs are judged against accepted items only. clean is the base of the outfit operations:
 * wear and wearable start from its result and rely on each id in it being known. Which gifts are
 * unwrapped is not stored here; the caller passes the ids of the opened packs.
 */
#include "packs/Outfits.h"

#include "character/Wardrobe.h"
#include "storage/Profile.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace pelorix {

namespace {

// The items of the file, all or nothing: one element that is no object, lacks a text id or names
// no slot spoils the whole list, as the file is then not the one the app was made with.
std::optional<std::vector<Wardrobe::Item>> readItems(const nlohmann::json& top) {
    std::vector<Wardrobe::Item> items;
    const auto found = top.find("outfits");
    // A file without the member is no failure: the list is empty and read goes on.
    if (found == top.end()) return items;
    if (!found->is_array()) return std::nullopt;
    std::set<std::string> seen;
    for (const auto& entry : *found) {
        if (!entry.is_object()) return std::nullopt;
        const auto id = entry.find("id");
        const auto slotText = entry.find("slot");
        if (id == entry.end() || !id->is_string() || slotText == entry.end() || !slotText->is_string())
            return std::nullopt;
        const auto slot = fromRaw<OutfitSlot>(slotText->get<std::string>());
        if (!slot) return std::nullopt;
        auto text = id->get<std::string>();
        // A bad id or a repeat costs only its own entry, unlike the shape tests above; of two
        // entries with the same id the first stays. The set takes a copy, as the text is moved
        // into the item below.
        if (!Identifier::isValid(text) || !seen.insert(text).second) continue;
        items.push_back({std::move(text), *slot});
    }
    return items;
}

} // namespace

Wardrobe Wardrobe::read(std::string_view bytes) {
    const auto raw = Brain::Wardrobe::Raw::parse(bytes);
    if (!raw || raw->kind() != Brain::Wardrobe::Raw::Kind::object) return {};
    const auto& top = raw->json();
    // Packs may be missing, but a member of another type empties the whole wardrobe, items
    // included.
    if (const auto packs = top.find("packs"); packs != top.end() && !packs->is_array()) return {};
    auto items = readItems(top);
    if (!items) return {};
    // The packs follow the drawing side's rules exactly (the first sixteen entries looked at, bad
    // ones skipped), so the app and the pet never disagree on which packs exist.
    std::vector<Brain::Wardrobe::Item> known;
    // Copies the ids, because the items themselves are moved into the wardrobe below. The point
    // and the empty last value are the same for each item and not read from the file.
    for (const auto& item : *items)
        known.push_back({item.id, std::string(rawValue(item.slot)), Brain::Wardrobe::Point::head, {}});
    Wardrobe wardrobe;
    wardrobe.items = std::move(*items);
    for (auto& pack : Brain::Wardrobe::readPacks(raw, known))
        wardrobe.packs.push_back({std::move(pack.id), std::move(pack.items), std::move(pack.gift), pack.bonus});
    return wardrobe;
}

// The pointer leads into items and ends when that list changes or the wardrobe goes.
const Wardrobe::Item* Wardrobe::item(std::string_view id) const {
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

// A piece listed in several packs gives the earliest one.
const Wardrobe::Pack* Wardrobe::pack(std::string_view itemId) const {
    const auto found = std::find_if(packs.begin(), packs.end(), [&](const Pack& pack) {
        return std::find(pack.items.begin(), pack.items.end(), itemId) != pack.items.end();
    });
    return found == packs.end() ? nullptr : &*found;
}

std::vector<Wardrobe::Item> Wardrobe::itemsIn(OutfitSlot slot) const {
    std::vector<Item> out;
    std::copy_if(items.begin(), items.end(), std::back_inserter(out), [&](const Item& item) { return item.slot == slot; });
    return out;
}

Outfit Wardrobe::clean(const Outfit& outfit) const {
    // Indexed by the slot's enum value, so OutfitSlot must count up from 0 without gaps and
    // allOutfitSlots must hold every slot.
    std::array<const std::string*, allOutfitSlots.size()> bySlot{};
    for (const auto& id : outfit) {
        const Item* known = item(id);
        if (!known) continue;
        auto& place = bySlot[static_cast<std::size_t>(known->slot)];
        // The first piece of a slot wins. For boots, cap, hat, with cap and hat both for the head,
        // the result is cap, boots.
        if (!place) place = &known->id;
    }
    Outfit out;
    for (const auto* id : bySlot)
        if (id) out.push_back(*id);
    return out;
}

Outfit Wardrobe::wear(const std::optional<std::string>& id, OutfitSlot slot, const Outfit& outfit) const {
    Outfit out = clean(outfit);
    // item cannot give null here, as clean has dropped unknown ids. The old piece has to go before
    // the new one is added, or the last clean would keep the old one, which stands first.
    std::erase_if(out, [&](const std::string& worn) { return item(worn)->slot == slot; });
    if (id)
        if (const Item* piece = item(*id); piece && piece->slot == slot) out.push_back(piece->id);
    // Moves the added piece from the end to its slot's place: hat, boots and a new shirt become
    // hat, shirt, boots.
    return clean(out);
}

bool Wardrobe::mayWear(std::string_view id, const std::vector<std::string>& opened) const {
    // A piece that is no pack's gift is free to wear; one that is the gift of two packs needs both
    // opened.
    return std::none_of(packs.begin(), packs.end(), [&](const Pack& pack) {
        return pack.gift == id && std::find(opened.begin(), opened.end(), pack.id) == opened.end();
    });
}

Outfit Wardrobe::wearable(const Outfit& outfit, const std::vector<std::string>& opened) const {
    Outfit out = clean(outfit);
    std::erase_if(out, [&](const std::string& id) { return !mayWear(id, opened); });
    return out;
}

} // namespace pelorix
