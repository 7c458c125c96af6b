/*
 * Checks where the program's data lives and what a full wipe takes away. The path tests work on a
 * made-up base folder and create nothing in it. The wipe tests mostly fill a temporary folder, put
 * a fake key store and chosen callbacks in place of the pairing, notice and usage code, and run
 * DeleteEverything once. They then judge three things: the files left on disk, the returned list
 * of steps that failed, where an empty list means success, and how often the key store was
 * emptied.
 */
#include "storage/DataFolder.h"

#include "TempFolder.h"

using namespace pelorix;
using pelorix::fixture::entries;
using pelorix::fixture::TempFolder;
namespace fs = std::filesystem;

TEST(DataFolder, Resolves) {
    const fs::path base = "/home/u/.local/share/pelorix";
    // Without isolation the name is ignored, so even one that would be refused below gives the
    // ordinary folder.
    EXPECT_EQ(DataFolder::resolve(base, false, "anything at all"), base / "data");
    EXPECT_EQ(DataFolder::resolve(base, true, "main"), base / "isolated" / "main");
    // The name becomes a folder under isolated, so a slash or a climb upwards must be refused. An
    // empty name, a capital letter and 33 characters are refused as well, and the answer is then
    // no path at all, not the ordinary folder.
    for (const std::string& bad :
         std::vector<std::string>{std::string(), std::string("Main"), std::string(33, 'a'),
                                  std::string("../up"), std::string("a/b")})
        EXPECT_EQ(DataFolder::resolve(base, true, bad), std::nullopt) << bad;
}

// The check goes by whole path components after dots and a trailing slash are resolved. The folder
// itself and whatever lies below it count as real.
TEST(DataFolder, TellsTheRealFolderAndWhatIsInsideIt) {
    const fs::path base = "/home/u/.local/share/pelorix";
    EXPECT_TRUE(DataFolder::isReal(base / "data", base));
    EXPECT_TRUE(DataFolder::isReal("/home/u/.local/share/pelorix/data/", base));
    EXPECT_TRUE(DataFolder::isReal(base / "data" / "pairing", base));
    EXPECT_TRUE(DataFolder::isReal("/home/u/.local/share/pelorix/isolated/../data/keys", base));
    EXPECT_FALSE(DataFolder::isReal(base, base));
    // As text this starts with the real folder's path, so a plain prefix comparison would get it
    // wrong.
    EXPECT_FALSE(DataFolder::isReal(base / "data-old", base));
    EXPECT_FALSE(DataFolder::isReal(base / "isolated" / "main", base));
    // This path passes through data but ends at the base, which is not the real folder.
    EXPECT_FALSE(DataFolder::isReal(base / "data" / "..", base));
}

namespace {

// A key store whose reads or emptying can be made to fail.
class TestKeys final : public KeyStore {
  public:
    bool readFails = false;
    bool emptyFails = false;
    // Counts the calls of deleteAll, failed ones included. It is mutable because the interface's
    // methods are const.
    mutable int emptied = 0;

    Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view) const override {
        if (readFails) return fail(KeyStoreError{KeyStoreError::Kind::keychain, -1});
        // A success that holds nothing means there is no such key, which is a different answer
        // from the failure above.
        return std::optional<SecretBytes>();
    }
    Result<Done, KeyStoreError> write(std::string_view, const SecretBytes&) const override { return Done{}; }
    Result<Done, KeyStoreError> remove(std::string_view) const override { return Done{}; }
    Result<Done, KeyStoreError> deleteAll() const override {
        ++emptied;
        if (emptyFails) return fail(KeyStoreError{KeyStoreError::Kind::keychain, -2});
        return Done{};
    }
};

// Lays out a used data folder. Each top-level file holds its own name as text, and the set mixes
// files that must go with ones that must stay: the numbered corrupt copies go, while the
// unnumbered one and notes.txt are not the wipe's to remove.
void fill(const fs::path& folder) {
    for (const char* name : {"instance.lock", "launches.json", "profile.json", "pet-memory.json",
                             "pet-needs.json", "pet-time.json", "growth.json", "claims.json", "weather.json",
                             "usage.json", "keepsakes.json", "unpair-notices.json", "profile.json.corrupt-1",
                             "profile.json.corrupt-2", "profile.json.corrupt", "notes.txt"})
        fixture::writeText(folder / name, name);
    fs::create_directories(folder / "pairing");
    fixture::writeText(folder / "pairing" / "pair.json", "pair");
    fixture::writeText(folder / "pairing" / "outbox.json", "outbox");
    fs::create_directories(folder / "rules");
    fixture::writeText(folder / "rules" / "stage", "rules");
}

// The top-level names left after a wipe, in sorted order, because the whole list is compared at
// once.
const std::vector<std::string> whatStays = {"instance.lock",        "launches.json", "notes.txt",
                                            "profile.json.corrupt", "rules",         "unpair-notices.json"};

} // namespace

TEST(DeleteEverything, RemovesTheUsersFilesAndLeavesWhatIsOwedOrInUse) {
    TempFolder folder;
    fill(folder.path());
    TestKeys keys;
    std::int64_t noticeAt = 0;
    DeleteEverything::Neighbours neighbours;
    // Looks at the disk when it is asked, so the question has to come before the pairing folder is
    // removed. Asked later, it would say no, and no notice would be kept.
    neighbours.hasPair = [](const fs::path& f) { return fs::exists(f / "pairing" / "pair.json"); };
    neighbours.hasIdentity = [](const SecretStore&) { return true; };
    neighbours.keepNotice = [&](const fs::path& f, const KeyStore&, std::int64_t at) {
        noticeAt = at;
        fixture::writeText(f / "unpair-notices.json", "notice kept");
        return true;
    };
    EXPECT_TRUE(DeleteEverything::run(folder.path(), keys, 1234, neighbours).empty());
    EXPECT_EQ(noticeAt, 1234);
    EXPECT_EQ(entries(folder.path()), whatStays);
    // The notice written during the run replaced the old text and was not swept away by the steps
    // after it.
    EXPECT_EQ(fixture::readText(folder / "unpair-notices.json"), "notice kept");
    EXPECT_EQ(keys.emptied, 1);
}

TEST(DeleteEverything, AnEmptyFolderLeavesNothing) {
    TempFolder folder;
    TestKeys keys;
    // Callbacks left unset are allowed, and files that are not there do not count as failures.
    EXPECT_TRUE(DeleteEverything::run(folder.path(), keys, 0, {}).empty());
    keys.emptyFails = true;
    EXPECT_EQ(DeleteEverything::run(folder.path(), keys, 0, {}), std::vector<std::string>{"keys"});
}

TEST(DeleteEverything, AnOwedNoticeThatCannotBeKeptSparesThePairingAndTheKeys) {
    TempFolder folder;
    fill(folder.path());
    TestKeys keys;
    keys.readFails = true; // the store fails, so the notice counts as owed
    DeleteEverything::Neighbours neighbours;
    neighbours.hasPair = [](const fs::path&) { return true; };
    // The notice is owed but cannot be stored, so the run must hold back. Pairing and keys stay
    // for a later attempt, while the user's other files still go.
    neighbours.keepNotice = [](const fs::path&, const KeyStore&, std::int64_t) { return false; };
    const auto left = DeleteEverything::run(folder.path(), keys, 0, neighbours);
    EXPECT_EQ(left, std::vector<std::string>{"notice"});
    EXPECT_TRUE(fs::exists(folder / "pairing" / "pair.json"));
    EXPECT_EQ(keys.emptied, 0);
    EXPECT_FALSE(fs::exists(folder / "profile.json"));
    EXPECT_FALSE(fs::exists(folder / "profile.json.corrupt-2"));
}

TEST(DeleteEverything, APairWithoutAnIdentityOwesNoNotice) {
    TempFolder folder;
    fill(folder.path());
    TestKeys keys;
    DeleteEverything::Neighbours neighbours;
    neighbours.hasPair = [](const fs::path&) { return true; };
    neighbours.hasIdentity = [](const SecretStore&) { return false; };
    // Would block the wipe if a notice were owed, as in the test above. The empty list therefore
    // shows that a pair without an identity owes none.
    neighbours.keepNotice = [](const fs::path&, const KeyStore&, std::int64_t) { return false; };
    EXPECT_TRUE(DeleteEverything::run(folder.path(), keys, 0, neighbours).empty());
    EXPECT_FALSE(fs::exists(folder / "pairing"));
    EXPECT_EQ(keys.emptied, 1);
}

TEST(DeleteEverything, PendingForgetRequestsAreWrittenBack) {
    TempFolder folder;
    fixture::writeText(folder / "usage.json", R"({"counts":{"menu":3},"forget":["abc"]})");
    TestKeys keys;
    std::optional<std::string> seen;
    DeleteEverything::Neighbours neighbours;
    // Receives the text of the usage file and returns what must outlive the wipe. Here the counts
    // are dropped and the forget list is written back to the same file.
    neighbours.forgetOnly =
        [&](std::optional<std::string_view> usage) -> Result<std::optional<std::string>, StorageError> {
        // The view is copied into a string, since it may not outlast the call.
        seen = usage ? std::optional<std::string>(*usage) : std::nullopt;
        return std::optional<std::string>(R"({"forget":["abc"]})");
    };
    EXPECT_TRUE(DeleteEverything::run(folder.path(), keys, 0, neighbours).empty());
    EXPECT_EQ(seen, R"({"counts":{"menu":3},"forget":["abc"]})");
    EXPECT_EQ(fixture::readText(folder / "usage.json"), R"({"forget":["abc"]})");
}

TEST(DeleteEverything, AnOversizedUsageFileCountsAsEmpty) {
    TempFolder folder;
    // One byte more than 16 KiB. The file is not handed over in part: the callback gets no text,
    // as if there were no file.
    fixture::writeText(folder / "usage.json", std::string(16385, ' '));
    TestKeys keys;
    // Starts false, so the test also fails if the callback is never called.
    bool sawNothing = false;
    DeleteEverything::Neighbours neighbours;
    neighbours.forgetOnly =
        [&](std::optional<std::string_view> usage) -> Result<std::optional<std::string>, StorageError> {
        sawNothing = !usage.has_value();
        return std::optional<std::string>();
    };
    EXPECT_TRUE(DeleteEverything::run(folder.path(), keys, 0, neighbours).empty());
    EXPECT_TRUE(sawNothing);
    EXPECT_FALSE(fs::exists(folder / "usage.json"));
}

TEST(DeleteEverything, FailuresAreListedAndTheRestStillGoes) {
    TempFolder folder;
    fill(folder.path());
    TestKeys keys;
    keys.emptyFails = true;
    DeleteEverything::Neighbours neighbours;
    neighbours.forgetOnly =
        [](std::optional<std::string_view>) -> Result<std::optional<std::string>, StorageError> {
        return fail(StorageError{StorageError::Kind::encoding, 0});
    };
    const auto left = DeleteEverything::run(folder.path(), keys, 0, neighbours);
    // The failures come in the order of the steps, and the first does not stop the second. The
    // usage file is gone too, though its forget list could not be worked out.
    EXPECT_EQ(left, (std::vector<std::string>{"forget", "keys"}));
    EXPECT_EQ(entries(folder.path()), whatStays);
}
