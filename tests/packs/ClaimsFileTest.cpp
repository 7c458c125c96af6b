/*
 * Checks how claims are turned into bytes and back, and then how the file behaves in a real
 * folder. The first tests need only encode and decode; those on ClaimsFolder write files and
 * follow the usual order, in which find looks at the folder, open turns what was found into the
 * claims to start with, and write saves them. The rule behind the folder tests is that bytes which
 * could not be read are kept, either moved aside by find or left in place while write refuses.
 */
#include "packs/ClaimsFile.h"

#include "petlife/Growth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelorix;
namespace fs = std::filesystem;

namespace {

// It ends up as whole seconds in the name of a file set aside, which is why the tests below expect
// claims.json.corrupt-1767225600.
constexpr double claimsNow = 1767225600; // 2026-01-01 00:00 UTC

// The member is pasted in as raw JSON, so a test can give the dragon a value of any shape: "7"
// makes {"schema":1,"lines":{"dragon":7}}.
std::string dragonFile(const std::string& member) {
    return R"({"schema":1,"lines":{"dragon":)" + member + "}}";
}

// Gives each test an empty folder of its own. The process id and the test name are part of the
// path, so tests running side by side do not share files, and SetUp clears what an earlier run may
// have left under the same path.
class ClaimsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("pelorix-claims-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The stream is a temporary, so it is closed at the end of the statement and the bytes are in
    // the file before the test goes on.
    void put(const std::string& bytes) const { std::ofstream(folder / "claims.json", std::ios::binary) << bytes; }
    std::string content(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sorted because a directory iterator gives its entries in no fixed order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path folder;
};

// The same claim as the JSON texts below, so the values must change together.
Claims namedDragon() {
    Claims claims;
    claims.taken["dragon"] = Claim{"dragon", "7K3M-ZX09", "Ember", "2026-01-02"};
    return claims;
}


TEST(ClaimsFile, EncodesSortedAndCompactAndReadsItBack) {
    const auto claims = namedDragon();
    const auto bytes = ClaimsFile::encode(claims);
    // Members come in alphabetical order without spaces, so equal claims give equal bytes.
    EXPECT_EQ(bytes, R"({"lines":{"dragon":{"day":"2026-01-02","id":"7K3M-ZX09","name":"Ember"}},"schema":1})");
    EXPECT_EQ(*ClaimsFile::decode(bytes), claims);
    Claims unnamed = claims;
    // A claim without a name leaves the member out and does not write null.
    unnamed.taken["dragon"].name.reset();
    EXPECT_EQ(ClaimsFile::encode(unnamed), R"({"lines":{"dragon":{"day":"2026-01-02","id":"7K3M-ZX09"}},"schema":1})");
    EXPECT_EQ(ClaimsFile::encode(Claims{}), R"({"lines":{},"schema":1})");
}

TEST(ClaimsFile, DecodesOnlyTheDragonStrictlyAndIgnoresOtherLines) {
    EXPECT_EQ(*ClaimsFile::decode(R"({"schema":1,"lines":{}})"), Claims{});
    // What stands under another line is not looked at, whatever its type; a dragon entry of the
    // wrong type would refuse the whole file.
    EXPECT_EQ(*ClaimsFile::decode(R"({"schema":1,"lines":{"cat":"garbage"}})"), Claims{});
    const auto withCat = ClaimsFile::decode(
        R"({"schema":1,"lines":{"cat":[1,2],"dragon":{"id":"7K3M-ZX09","day":"2026-01-02","name":"Ember"}},"extra":true})");
    EXPECT_EQ(*withCat, namedDragon());
}

TEST(ClaimsFile, RefusesEachKindOfBadFileWithItsReason) {
    // Left without its closing brace, so that a row can add a name member before closing it.
    const std::string good = R"({"id":"7K3M-ZX09","day":"2026-01-02")";
    // The schema is judged before the lines: 17 is newer even though its lines are a string, while
    // a schema that is 0, missing or given as text is corrupt. In the dragon entry the id and the
    // day are required, and a name may be left out but must be clean if it is there.
    const std::vector<std::pair<std::string, ClaimsRefusal>> cases{
        {R"({"schema":2,"lines":{}})", ClaimsRefusal::newer},
        {R"({"schema":17,"lines":"whatever this version cannot know"})", ClaimsRefusal::newer},
        {R"({"schema":"1","lines":{}})", ClaimsRefusal::corrupt},
        {R"({"schema":0,"lines":{}})", ClaimsRefusal::corrupt},
        {R"({"lines":{}})", ClaimsRefusal::corrupt},
        {R"({"schema":1})", ClaimsRefusal::corrupt},
        {R"({"schema":1,"lines":[]})", ClaimsRefusal::corrupt},
        {"not json", ClaimsRefusal::corrupt},
        {"[1]", ClaimsRefusal::corrupt},
        {dragonFile(R"({"id":"7K3M-ZX09","day":"2026/01/02"})"), ClaimsRefusal::corrupt},
        {dragonFile(R"({"id":"7k3m-zx09","day":"2026-01-02"})"), ClaimsRefusal::corrupt},
        {dragonFile(R"({"day":"2026-01-02"})"), ClaimsRefusal::corrupt},
        {dragonFile(R"({"id":"7K3M-ZX09"})"), ClaimsRefusal::corrupt},
        {dragonFile(good + R"(,"name":")" + std::string(25, 'a') + R"("})"), ClaimsRefusal::corrupt},
        {dragonFile(good + R"(,"name":"Ember "})"), ClaimsRefusal::corrupt},
        {dragonFile(good + R"(,"name":""})"), ClaimsRefusal::corrupt},
        {dragonFile(good + R"(,"name":5})"), ClaimsRefusal::corrupt},
        {dragonFile("7"), ClaimsRefusal::corrupt},
    };
    for (const auto& [bytes, reason] : cases) {
        const auto decoded = ClaimsFile::decode(bytes);
        ASSERT_FALSE(decoded) << bytes;
        EXPECT_EQ(decoded.problem(), reason) << bytes;
    }
    // A name of 24 letters is the longest accepted; the table above refuses 25.
    EXPECT_TRUE(ClaimsFile::decode(dragonFile(good + R"(,"name":")" + std::string(24, 'a') + R"("})")));
}

TEST(ClaimsFile, AFileOverTheLimitIsRefusedWhateverItHolds) {
    std::string bytes = R"({"schema":1,"lines":{}})";
    // The spaces go in before the closing brace. The parts add up to (size - 1) + (maxBytes -
    // size) + 1 = maxBytes, so the text is exactly at the limit and still valid JSON.
    const std::string padded = bytes.substr(0, bytes.size() - 1) + std::string(ClaimsFile::maxBytes - bytes.size(), ' ') + "}";
    ASSERT_EQ(padded.size(), ClaimsFile::maxBytes);
    EXPECT_TRUE(ClaimsFile::decode(padded));
    // One more space would be harmless to the JSON, so the size alone causes the refusal.
    EXPECT_EQ(ClaimsFile::decode(padded + " ").problem(), ClaimsRefusal::corrupt);
}

TEST_F(ClaimsFolder, WritesAndFindsTheClaims) {
    ASSERT_TRUE(ClaimsFile::write(namedDragon(), folder));
    // Also shows that writing leaves no other file behind in the folder.
    EXPECT_EQ(names(), (std::vector<std::string>{"claims.json"}));
    const auto found = ClaimsFile::find(folder, claimsNow);
    EXPECT_EQ(found.kind, ClaimsFound::Kind::read);
    EXPECT_EQ(found.claims, namedDragon());
    EXPECT_EQ(ClaimsFile::read(folder), namedDragon());
    // The dragon is already claimed, so its id, name and day stay, the id from the maker is not
    // used, and there is nothing to carry over or write.
    const auto opening = ClaimsFile::open(found, "dragon_young", Growth{}, "2026-02-01", [] { return "AAAA-BBBB"; });
    EXPECT_EQ(opening, (ClaimsOpening{namedDragon(), false, false}));
}

TEST_F(ClaimsFolder, AMissingFileStartsFreshAndIsWrittenAtOnce) {
    const auto found = ClaimsFile::find(folder, claimsNow);
    EXPECT_EQ(found.kind, ClaimsFound::Kind::absent);
    EXPECT_EQ(ClaimsFile::read(folder), std::nullopt);
    // A fox with no growth brings no dragon along, yet the empty claims are still to be written,
    // so that a file exists from then on.
    const auto withFox = ClaimsFile::open(found, "fox", Growth{}, "2026-02-01", [] { return "AAAA-BBBB"; });
    EXPECT_EQ(withFox, (ClaimsOpening{Claims{}, false, true}));
    // A dragon on screen without a claim gets one here, with the id from the maker, the day passed
    // in and no name.
    const auto withDragon = ClaimsFile::open(found, "dragon_hatchling", Growth{}, "2026-02-01", [] { return "AAAA-BBBB"; });
    EXPECT_TRUE(withDragon.carried);
    EXPECT_TRUE(withDragon.write);
    EXPECT_EQ(withDragon.claims.taken.at("dragon"), (Claim{"dragon", "AAAA-BBBB", std::nullopt, "2026-02-01"}));
}

TEST_F(ClaimsFolder, ACorruptOrNewerFileIsSetAsideAndNeverWrittenOver) {
    for (const auto& [bytes, reason] : std::vector<std::pair<std::string, ClaimsRefusal>>{
             {R"({"schema":2,"lines":{"dragon":{"id":"7K3M-ZX09","day":"2030-01-01","name":"Ember","hue":3}}})",
              ClaimsRefusal::newer},
             {R"({"schema":1,"lines":{"dragon":{"id":"7K3M-ZX0)", ClaimsRefusal::corrupt},
             {std::string(ClaimsFile::maxBytes + 1, ' '), ClaimsRefusal::corrupt}}) {
        // All passes use the same claimsNow and so the same aside name; without a fresh folder the
        // file from the pass before would still be there.
        fs::remove_all(folder);
        fs::create_directories(folder);
        put(bytes);
        const auto found = ClaimsFile::find(folder, claimsNow);
        EXPECT_EQ(found.kind, ClaimsFound::Kind::unreadable);
        EXPECT_EQ(found.refusal, reason);
        ASSERT_TRUE(found.aside);
        // A newer file gets the same "corrupt" name as a broken one; only the refusal tells them
        // apart.
        EXPECT_EQ(*found.aside, "claims.json.corrupt-1767225600");
        EXPECT_EQ(content(folder / *found.aside), bytes);
        const auto opening = ClaimsFile::open(found, "dragon_elder", Growth{}, "2026-02-01", [] { return "AAAA-BBBB"; });
        // The dragon is given a claim for now, but it counts neither as carried over nor as due
        // for writing, because the real claim may be in the bytes just set aside.
        EXPECT_FALSE(opening.carried);
        EXPECT_FALSE(opening.write);
        EXPECT_TRUE(opening.claims.has("dragon"));
        // The next save makes a new file beside the old bytes, which stay as they were.
        ASSERT_TRUE(ClaimsFile::write(opening.claims, folder));
        EXPECT_EQ(names(), (std::vector<std::string>{"claims.json", "claims.json.corrupt-1767225600"}));
        EXPECT_EQ(content(folder / *found.aside), bytes);
    }
}

TEST_F(ClaimsFolder, AFileStillInTheWayIsNeverReplaced) {
    const std::string newer = R"({"schema":3,"lines":{}})";
    put(newer);
    // No find ran first, so nothing moved the newer file away. write must notice it and refuse, or
    // a claim made by a newer version would be lost.
    const auto written = ClaimsFile::write(namedDragon(), folder);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.problem().kind, StorageError::Kind::inTheWay);
    EXPECT_EQ(content(folder / "claims.json"), newer);
    // read gives the same empty answer for a refused file as for a missing one; find is the call
    // that tells them apart.
    EXPECT_EQ(ClaimsFile::read(folder), std::nullopt);
}

TEST_F(ClaimsFolder, AFileThatCannotBeOpenedIsLeftWhereItIs) {
    // A folder under the file's name can't be read as a file. There are no bytes to judge, so find
    // neither calls it corrupt nor renames it.
    fs::create_directories(folder / "claims.json");
    const auto found = ClaimsFile::find(folder, claimsNow);
    EXPECT_EQ(found.kind, ClaimsFound::Kind::unreadable);
    EXPECT_EQ(found.refusal, ClaimsRefusal::unreadable);
    EXPECT_EQ(found.aside, std::nullopt);
    EXPECT_TRUE(fs::is_directory(folder / "claims.json"));
    EXPECT_FALSE(ClaimsFile::write(namedDragon(), folder));
}

} // namespace
