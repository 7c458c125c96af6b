// Arbitrary bytes through the readers of the wardrobe, the character packs, the claims file and the
// pack files' JSON: none crashes, and what each keeps holds its promises (valid ids, packs in
// range, claims that read back as written, numbers as doubles no deeper than the limit).
#include "FuzzInput.h"
#include "packs/ClaimsFile.h"
#include "packs/JSONReader.h"
#include "packs/Outfits.h"
#include "packs/PackCatalog.h"
#include "storage/Profile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

namespace {

using pelorix::fuzzing::require;

void checkWardrobe(std::string_view bytes) {
    const auto wardrobe = pelorix::Wardrobe::read(bytes);
    std::set<std::string> ids;
    for (const auto& item : wardrobe.items)
        require(pelorix::Identifier::isValid(item.id) && ids.insert(item.id).second);
    require(wardrobe.packs.size() <= pelorix::Wardrobe::maxPacks);
    for (const auto& pack : wardrobe.packs) {
        require(pelorix::Identifier::isValid(pack.id) && ids.insert(pack.id).second);
        require(pack.items.size() >= 2 && pack.bonus >= 2 && pack.bonus <= static_cast<int>(pack.items.size()));
        require(std::set<std::string>(pack.items.begin(), pack.items.end()).size() == pack.items.size());
        for (const auto& piece : pack.items)
            require(wardrobe.item(piece) != nullptr);
        require(!pack.gift || std::count(pack.items.begin(), pack.items.end(), *pack.gift) == 1);
    }
    std::vector<std::string> outfit;
    for (const auto& item : wardrobe.items)
        outfit.push_back(item.id);
    const auto cleaned = wardrobe.clean(outfit);
    require(cleaned.size() <= pelorix::allOutfitSlots.size() && wardrobe.clean(cleaned) == cleaned);
}

void checkCatalog(std::string_view bytes) {
    const auto catalog = pelorix::PackCatalog::read(bytes);
    if (!catalog) return;
    for (const auto& pack : catalog->packs) {
        require(pelorix::Identifier::isValid(pack.id) && !pack.characters.empty());
        require(std::all_of(pack.characters.begin(), pack.characters.end(), pelorix::Identifier::isValid));
    }
    const auto resolved = catalog->resolve("dragon_young", "2026-12-17");
    require(!resolved.fellBack || resolved.character == "fox");
}

void checkClaims(std::string_view bytes) {
    const auto claims = pelorix::ClaimsFile::decode(bytes);
    if (!claims) return;
    const auto again = pelorix::ClaimsFile::decode(pelorix::ClaimsFile::encode(*claims));
    require(again.ok() && *again == *claims);
}

int depthOf(const nlohmann::json& value) {
    int deepest = 0;
    if (value.is_structured())
        for (const auto& inner : value)
            deepest = std::max(deepest, depthOf(inner));
    return deepest + (value.is_structured() ? 1 : 0);
}

bool onlyDoubles(const nlohmann::json& value) {
    if (value.is_number()) return value.is_number_float();
    if (!value.is_structured()) return true;
    return std::all_of(value.begin(), value.end(), onlyDoubles);
}

void checkJSON(std::string_view bytes) {
    const auto object = pelorix::JSONReader::object(bytes);
    if (!object) return;
    require(object->is_object() && depthOf(*object) <= 64 && onlyDoubles(*object));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        checkWardrobe(bytes);
        break;
    case 1:
        checkCatalog(bytes);
        break;
    case 2:
        checkClaims(bytes);
        break;
    default:
        checkJSON(bytes);
        break;
    }
    return 0;
}
