#pragma once
// The wardrobe as the app shows it: the pieces the pet can wear, one slot each, and the packs that
// group them. Read once from the stage's outfits file; every operation is pure and keeps an outfit
// valid (known pieces only, one per slot, in slot order). The drawing side reads the same file for
// fits and attachment points on its own.
#include "platform/RawEnum.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

enum class OutfitSlot { head, top, bottom, feet, accessory };

inline constexpr std::array<OutfitSlot, 5> allOutfitSlots = {OutfitSlot::head, OutfitSlot::top, OutfitSlot::bottom,
                                                            OutfitSlot::feet, OutfitSlot::accessory};

using Outfit = std::vector<std::string>;

struct Wardrobe {
    struct Item {
        std::string id;
        OutfitSlot slot = OutfitSlot::head;
        friend bool operator==(const Item&, const Item&) = default;
    };

    struct Pack {
        std::string id;
        std::vector<std::string> items;  // at least two, no repeats, all known items
        std::optional<std::string> gift; // one of items: worn only once the user has opened it
        int bonus = 2;                   // pieces worn at once that complete the set, 2 to items.size()
        friend bool operator==(const Pack&, const Pack&) = default;
    };

    static constexpr std::size_t maxPacks = 16;

    std::vector<Item> items;
    std::vector<Pack> packs;

    // Never fails: bytes that do not read as a whole (not JSON, an item without a known slot) give
    // the empty wardrobe; bad entries that still read are dropped one by one.
    static Wardrobe read(std::string_view bytes);

    bool shown() const { return items.size() >= 2; }
    const Item* item(std::string_view id) const;
    const Pack* pack(std::string_view itemId) const;
    std::vector<Item> itemsIn(OutfitSlot slot) const;

    Outfit clean(const Outfit& outfit) const;
    // The outfit with the piece put on in the slot; with no id, or one that is no piece of that
    // slot, the slot is left empty.
    Outfit wear(const std::optional<std::string>& id, OutfitSlot slot, const Outfit& outfit) const;
    // A piece that is the gift of a pack not yet opened stays wrapped.
    bool mayWear(std::string_view id, const std::vector<std::string>& opened) const;
    Outfit wearable(const Outfit& outfit, const std::vector<std::string>& opened) const;

    friend bool operator==(const Wardrobe&, const Wardrobe&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::OutfitSlot, "head", "top", "bottom", "feet", "accessory");
