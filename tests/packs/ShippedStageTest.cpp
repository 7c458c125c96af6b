// The Collection and the wardrobe over the stage folder that ships with the app.
#include "packs/ClaimsFile.h"
#include "packs/Outfits.h"
#include "packs/PackCatalog.h"

#include "petlife/Growth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace pelorix;
namespace fs = std::filesystem;

namespace {

// The tests read the stage folder in the source tree, so editing a resource there can fail them
// with no code changed.
const fs::path shippedStage = fs::path(PELORIX_SOURCE_DIR) / "resources" / "stage";

// A file that cannot be opened fails the test and reads as an empty string.
std::string shippedBytes(const fs::path& relative) {
    std::ifstream in(shippedStage / relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Directory iteration has no set order, so the ids are sorted to keep the order of checks stable.
// A missing folder throws.
std::vector<std::string> shippedCharacters() {
    std::vector<std::string> ids;
    for (const auto& entry : fs::directory_iterator(shippedStage / "data" / "characters"))
        if (entry.path().extension() == ".json") ids.push_back(entry.path().stem().string());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Where a character stands for a user who spent `withFox` seconds with the fox, starting from no
// claims file, with the pet on the desktop and the growth given.
std::optional<PetCollection::Standing> standingOf(std::string_view character, std::string_view onDesktop,
                                                  const Growth& growth, std::int64_t withFox) {
    const auto item = PetCollection::item(character);
    // Characters that are not collection items have no standing at all; fox and sheep take this
    // way out.
    if (!item) return std::nullopt;
    // The day and the generated text are fixed, so the outcome depends only on the arguments of
    // standingOf.
    const auto opening = ClaimsFile::open(ClaimsFound{}, onDesktop, growth, "2026-12-17", [] { return "AAAA-BBBB"; });
    return PetCollection::standing(*item, opening.claims, withFox);
}

} // namespace

TEST(ShippedStage, EveryCharacterHasItsStandingFromThePetsGrowth) {
    using Standing = PetCollection::Standing;
    const auto catalog = PackCatalog::read(shippedBytes("assets/manifest.json"));
    ASSERT_TRUE(catalog);
    const auto offered = catalog->characters("2026-12-17");
    Growth grown;
    // Care is recorded under "dragon", not under a stage's id, and this one record makes all four
    // dragon stages count as taken.
    grown.progress["dragon"].care = 40;

    struct Expected {
        bool offered;
        int levels;
        bool sound;
        std::optional<Standing> fresh;        // an hour with the fox, no dragon care
        std::optional<Standing> day;          // a day with the fox, no dragon care
        std::optional<Standing> caredDragon;  // care given to the dragon before
    };
    // Waiting carries the seconds still to go: a day of 86400 less the hour already spent leaves
    // 82800.
    const Standing waitingHour{Standing::Kind::waiting, 86400 - 3600};
    const Standing ready{Standing::Kind::ready, 0};
    const Standing taken{Standing::Kind::taken, 0};
    const Expected dragonStage{true, 4, false, waitingHour, ready, taken};
    const std::map<std::string, Expected> expected{
        {"fox", {true, 1, true, std::nullopt, std::nullopt, std::nullopt}},
        {"dragon_hatchling", dragonStage},
        {"dragon_young", dragonStage},
        {"dragon_adult", dragonStage},
        {"dragon_elder", dragonStage},
        {"sheep", {false, 1, false, std::nullopt, std::nullopt, std::nullopt}},
    };
    const auto characters = shippedCharacters();
    // Equal sizes here and the lookup of each id below together prove that both sets match. A
    // character added to the stage folder fails until it gets a row above.
    ASSERT_EQ(characters.size(), expected.size());
    const auto manifest = nlohmann::json::parse(shippedBytes("assets/manifest.json"));
    for (const auto& id : characters) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(expected.count(id));
        const auto& want = expected.at(id);
        EXPECT_TRUE(manifest["characters"].contains(id));
        // Counting, instead of just finding, also catches a character that two packs offer at
        // once.
        EXPECT_EQ(std::count(offered.begin(), offered.end(), id), want.offered ? 1 : 0);
        EXPECT_EQ(catalog->resolve(id, "2026-12-17"), (PackCatalog::Resolved{want.offered ? id : "fox", !want.offered}));
        EXPECT_EQ(CharacterFacts::levels(id), want.levels);
        EXPECT_EQ(CharacterFacts::hasSound(id), want.sound);
        EXPECT_EQ(standingOf(id, "fox", Growth{}, 3600), want.fresh);
        EXPECT_EQ(standingOf(id, "fox", Growth{}, 86400), want.day);
        // No time with the fox is given here, so a taken dragon can only come from the recorded
        // care.
        EXPECT_EQ(standingOf(id, "fox", grown, 0), want.caredDragon);
        // A dragon stage on the desktop counts as grown even without care recorded.
        EXPECT_EQ(standingOf(id, id, Growth{}, 0), want.caredDragon);
    }
}

TEST(ShippedStage, TheWardrobeHasElevenPiecesAndTheWrappedSackOfItsPack) {
    const auto wardrobe = Wardrobe::read(shippedBytes("data/outfits.json"));
    ASSERT_EQ(wardrobe.items.size(), 11u);
    EXPECT_TRUE(wardrobe.shown());
    // The five slots must add up to the whole wardrobe; a piece in a slot not named here would
    // leave the sum short.
    EXPECT_EQ(wardrobe.itemsIn(OutfitSlot::head).size() + wardrobe.itemsIn(OutfitSlot::top).size() +
                  wardrobe.itemsIn(OutfitSlot::bottom).size() + wardrobe.itemsIn(OutfitSlot::feet).size() +
                  wardrobe.itemsIn(OutfitSlot::accessory).size(),
              11u);
    ASSERT_EQ(wardrobe.packs.size(), 1u);
    const auto& pack = wardrobe.packs[0];
    // Later lines dereference `gift`, so the test has to stop here when there is none.
    ASSERT_TRUE(pack.gift);
    EXPECT_LE(pack.bonus, static_cast<int>(pack.items.size()));
    EXPECT_GE(pack.bonus, 2);
    const auto* gift = wardrobe.item(*pack.gift);
    ASSERT_NE(gift, nullptr);
    const Outfit all{*pack.gift, pack.items[0]};
    // Without the pack's id the gift is taken off and only the ordinary piece stays; with the id
    // both may be worn. The expected side goes through clean so that both sides have the same
    // form.
    EXPECT_EQ(wardrobe.wearable(all, {}), wardrobe.clean({pack.items[0]}));
    EXPECT_EQ(wardrobe.wearable(all, {pack.id}), wardrobe.clean(all));
}
