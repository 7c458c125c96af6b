// The app model's Collection and wardrobe: the shipped stage's packs and outfits read at start, the
// claims file opened, and the take, name, wear and open-gift actions changing everything or nothing.
#include "Support.h"
#include "packs/ClaimsFile.h"
#include "petlife/TimeFile.h"
#include "protocol/ShellText.h"

#include <fstream>

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::ModelRig;
using test::Recording;

// The constructor writes the time file because the model reads the data folder when it starts. The
// amount passed in decides whether the dragon can be taken: 0 leaves it waiting, 86400 is enough.
// The stage is the one in the source tree, so changing the shipped packs can break these tests.
struct CollectionRig : ModelRig {
    explicit CollectionRig(std::int64_t withFox) {
        stage = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage";
        PetTime time;
        time.begin(now, *calendar);
        time.count(DayCount::withFox, withFox, now, *calendar);
        TimeFile::write(time, data);
    }
    // Separate from the constructor so that a test can first put its own claims file or profile
    // into the data folder, where the start will find it.
    void begin() {
        model->start(LaunchOptions());
        model->enter();
        pet().answerStart(true);
    }
    // Gives the file's raw bytes, so a test can compare the exact JSON text. A file that cannot be
    // opened yields an empty string instead of an error.
    std::string claimsFile() {
        std::ifstream in(file("claims.json"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Compared for equality with the item read from the shipped stage, so this value has to follow
// that pack if its character or required time changes.
const CollectionItem dragon{"dragon", 86400};

TEST(CollectionModel, ReadsTheShippedPacksAndOutfits) {
    CollectionRig rig(0);
    rig.begin();
    EXPECT_TRUE(rig.model->collection().wardrobe().shown());
    ASSERT_EQ(rig.model->collection().items().size(), 1u);
    EXPECT_EQ(rig.model->collection().items()[0], dragon);
    EXPECT_EQ(rig.model->collection().standing(dragon).kind, PetCollection::Standing::Kind::waiting);
    EXPECT_EQ(rig.claimsFile(), R"({"lines":{},"schema":1})") << "a missing file is made at once";
}

TEST(CollectionModel, TakingAReadyCharacterNamesItAndPutsItOnTheDesktop) {
    CollectionRig rig(86400);
    Recording log;
    rig.begin();
    // The same character but with 864000 asked for, ten times the 86400 the rig has counted, so
    // the claim must fail and leave the claims empty.
    EXPECT_FALSE(rig.model->collection().claim(CollectionItem{"dragon", 86400 * 10}, "Too early")) << "not ready: refused";
    EXPECT_TRUE(rig.model->collection().claims().taken.empty());

    ASSERT_TRUE(rig.model->collection().claim(dragon, "  Ember\u202E  "));
    const Claim* claim = rig.model->collection().claims().claim("dragon");
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->name, "Ember") << "trimmed, the direction override dropped";
    EXPECT_TRUE(PetID::isValid(claim->id));
    // The profile's character is compared through Growth::choice, while the next check uses the
    // raw profile value, because that is the text the pet is sent.
    EXPECT_EQ(Growth::choice(rig.model->profile().character), "dragon");
    EXPECT_EQ(rig.pet().count("character " + rig.model->profile().character), 1u);
    EXPECT_EQ(rig.model->shownName(), "Ember");
    EXPECT_NE(rig.claimsFile().find("\"name\":\"Ember\""), std::string::npos);
    EXPECT_EQ(log.recorder->count("a character of the Collection was taken"), 1u);

    // A second take (a double click on "Name It") changes nothing.
    const Claims before = rig.model->collection().claims();
    // The whole claims value is compared with a copy taken beforehand, so a refused take that
    // altered the id or the day would fail here as well as one that altered the name.
    EXPECT_FALSE(rig.model->collection().claim(dragon, "Other"));
    EXPECT_EQ(rig.model->collection().claims(), before);

    // A name of 10000 letters is cut to 24, not refused.
    rig.model->collection().name(dragon, std::string(10000, 'z'));
    EXPECT_EQ(rig.model->collection().claims().claim("dragon")->name, std::string(24, 'z'));
    // One message in total after a successful take, a refused take and a rename: only the rename
    // sends it.
    EXPECT_EQ(rig.pet().count("send " + std::string(ShellText::named)), 1u) << "the pet on the desktop hears of it";
}

TEST(CollectionModel, NamingAnUntakenLineChangesNothing) {
    CollectionRig rig(0);
    rig.begin();
    // The dragon has not been taken, so there is no claim to name. Naming must not create one, nor
    // send the pet a message.
    rig.model->collection().name(dragon, "Ghost");
    EXPECT_TRUE(rig.model->collection().claims().taken.empty());
    EXPECT_EQ(rig.pet().count("send " + std::string(ShellText::named)), 0u);
}

TEST(CollectionModel, AnUnreadableClaimsFileIsNotWrittenOverAtStart) {
    CollectionRig rig(86400);
    {
        // The inner scope closes the stream, which flushes the text to disk before the start reads
        // it. The JSON itself parses; the id and the day are what is malformed.
        std::ofstream out(rig.file("claims.json"));
        out << R"({"schema":1,"lines":{"dragon":{"id":"lower-case","day":"2026/01/01"}}})";
    }
    Recording log;
    rig.begin();
    EXPECT_EQ(log.recorder->count("the claims"), 1u);
    EXPECT_TRUE(rig.model->collection().claims().taken.empty());
    // The damaged file went aside, and the log says so as it does of every other file.
    bool aside = false;
    // The new name of the moved file is not fixed here: any entry that begins with "claims" and is
    // not claims.json itself counts.
    for (const auto& entry : std::filesystem::directory_iterator(rig.data))
        aside = aside || (entry.path().filename().string().rfind("claims", 0) == 0 && entry.path().filename() != "claims.json");
    EXPECT_EQ(log.recorder->count("the claims file could not be read and was moved aside"), aside ? 1u : 0u);
    EXPECT_TRUE(aside) << "a damaged claims file is moved aside at start";
}

TEST(CollectionModel, ClaimsOfUnknownCharactersAreKeptOutOfTheCollection) {
    CollectionRig rig(0);
    {
        std::ofstream out(rig.file("claims.json"));
        // The id and day are in order, unlike in the damaged file above, so the entry is left out
        // because the stage has no such character.
        out << R"({"lines":{"unicorn":{"day":"2026-01-01","id":"AB12-CD34"}},"schema":1})";
    }
    rig.begin();
    EXPECT_TRUE(rig.model->collection().claims().taken.empty());
    EXPECT_EQ(rig.model->collection().standing(dragon).kind, PetCollection::Standing::Kind::waiting);
}

TEST(CollectionModel, WearingAndTheGiftRule) {
    CollectionRig rig(0);
    rig.begin();
    AppModel& m = *rig.model;
    m.collection().wear(std::string("crown"), OutfitSlot::head);
    m.collection().wear(std::string("glasses"), OutfitSlot::accessory);
    EXPECT_EQ(m.collection().wornOutfit(), (Outfit{"crown", "glasses"}));
    m.collection().wear(std::string("santa_hat"), OutfitSlot::head);
    EXPECT_EQ(m.collection().worn(OutfitSlot::head), "santa_hat") << "a piece replaces the slot's piece";

    // A refusal must leave the slot as it was: the glasses stay on, they are not taken off to make
    // room.
    m.collection().wear(std::string("gift_sack"), OutfitSlot::accessory);
    EXPECT_EQ(m.collection().worn(OutfitSlot::accessory), "glasses") << "a wrapped gift is refused";
    ASSERT_TRUE(m.collection().wrappedGift("gift_sack"));

    // A gift is opened by its pack's name, while wearing and wrappedGift take the piece's name.
    // The profile records the pack.
    m.collection().openGift("christmas");
    EXPECT_EQ(m.profile().giftsOpened, (std::vector<std::string>{"christmas"}));
    EXPECT_EQ(m.collection().worn(OutfitSlot::accessory), "gift_sack") << "opening puts the gift on";
    EXPECT_FALSE(m.collection().wrappedGift("gift_sack"));

    // Opened already (here or by another version): nothing changes, nothing is worn again.
    m.collection().wear(std::nullopt, OutfitSlot::accessory);
    m.collection().openGift("christmas");
    EXPECT_EQ(m.collection().worn(OutfitSlot::accessory), std::nullopt);
    EXPECT_EQ(m.profile().giftsOpened.size(), 1u);
    // An unknown pack must not be recorded either, so the list still holds the one entry.
    m.collection().openGift("no_such_pack");
    EXPECT_EQ(m.profile().giftsOpened.size(), 1u);
}

// A piece of a pack missing for one run is not worn, and not lost: the stored outfit keeps it through
// the run's saves and changes of other slots, and a piece put on in its slot since wins it.
TEST(CollectionModel, AStoredPieceTheWardrobeDoesNotKnowIsKeptButNotWorn) {
    CollectionRig rig(0);
    {
        Profile profile;
        // The unknown piece is put first on purpose: it starts at index 0 with the crown at 1, so
        // the order checked at the end can come about only if the crown is moved ahead.
        profile.outfit = {"vanished_hat", "crown", "bow"};
        ASSERT_TRUE(ProfileStore(rig.data).save(profile).ok());
    }
    rig.begin();
    EXPECT_EQ(rig.model->collection().wornOutfit(), (Outfit{"crown"}));
    // Flipping any setting makes the model save the profile, which is the first chance to lose the
    // unknown piece; the change of the other slot is the second.
    rig.model->set(&Profile::sound, !rig.model->profile().sound);
    rig.model->collection().wear(std::string("glasses"), OutfitSlot::accessory);
    EXPECT_EQ(rig.model->collection().wornOutfit(), (Outfit{"crown", "glasses"}));
    // Read back from disk through a new store, so the check covers what was saved and not what the
    // model holds in memory.
    const Outfit stored = ProfileStore(rig.data).load(rig.now).profile.outfit;
    EXPECT_NE(std::find(stored.begin(), stored.end(), "vanished_hat"), stored.end()) << "the piece was lost";
    // Gives the index of a piece, or the list's size if it is absent, so a missing crown also
    // fails the comparison below.
    const auto at = [&](const char* id) { return std::find(stored.begin(), stored.end(), id) - stored.begin(); };
    EXPECT_LT(at("crown"), at("vanished_hat")) << "the piece worn now comes first in its slot";
}

} // namespace
} // namespace pelorix
