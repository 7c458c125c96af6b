/*
 * Checks the rule for key names and the store that keeps each secret in a file named after its
 * key, inside one keys folder. A read has three outcomes: a failure, a success without a value
 * when the key is missing, and a success with bytes, which may be none. That is why the tests
 * unwrap the result first and then compare the optional inside. Each test of the store works in
 * its own temporary folder and looks at the files directly where modes or leftovers matter.
 */
#include "storage/KeyStore.h"

#include "TempFolder.h"

using namespace pelorix;
using pelorix::fixture::TempFolder;
namespace fs = std::filesystem;

namespace {

// Takes ints so that the tests can list plain numbers; each is cut down to one byte.
SecretBytes bytes(std::initializer_list<int> values) {
    SecretBytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

} // namespace

TEST(KeyStores, Names) {
    // A name has 1 to 64 characters and starts with a lower-case letter or a digit; dots, dashes
    // and underscores may only follow. The last bad name ends in a two-byte UTF-8 letter, which
    // shows that letters beyond ASCII are out.
    for (const std::string& good : std::vector<std::string>{"identity.signing", "identity.agreement", "a",
                                                            "0-key_x.y", std::string(64, 'k')})
        EXPECT_TRUE(KeyStores::isName(good)) << good;
    for (const std::string& bad :
         std::vector<std::string>{"", std::string(65, 'k'), ".hidden", "-dash", "_under", "Upper",
                                  "with space", "a/b", "..", "k\xC3\xA9"})
        EXPECT_FALSE(KeyStores::isName(bad)) << bad;
}

TEST(FileKeyStore, WritesReadsReplacesAndDeletes) {
    TempFolder folder;
    const FileKeyStore store(folder / "data");
    // The data folder does not exist yet, and that reads as a missing key, not as an error.
    EXPECT_EQ(*store.read("identity.signing"), std::nullopt);
    ASSERT_TRUE(store.write("identity.signing", bytes({1, 2, 0, 255})));
    // The second secret is shorter than the first, so a leftover byte of the old one would show in
    // the read below.
    ASSERT_TRUE(store.write("identity.signing", bytes({9, 8})));
    EXPECT_EQ(*store.read("identity.signing"), bytes({9, 8}));
    ASSERT_TRUE(store.write("empty", {}));
    // An empty secret is a stored value and must not be taken for a missing key.
    EXPECT_EQ(*store.read("empty"), SecretBytes{});
    ASSERT_TRUE(store.remove("identity.signing"));
    EXPECT_EQ(*store.read("identity.signing"), std::nullopt);
    // Removing a key that is already gone succeeds, as does emptying a store that has no folder,
    // so clean-up can be repeated.
    EXPECT_TRUE(store.remove("identity.signing"));
    ASSERT_TRUE(store.deleteAll());
    EXPECT_FALSE(fs::exists(store.keys()));
    EXPECT_TRUE(store.deleteAll());
}

TEST(FileKeyStore, SecretsAreClosedToOthersWhateverTheUmask) {
    TempFolder folder;
    const FileKeyStore store(folder.path());
    // A umask of 0 takes no permission bits away, so the modes checked below come from the store
    // itself.
    const mode_t old = ::umask(0);
    ASSERT_TRUE(store.write("identity.agreement", bytes({7})));
    ::umask(old);
    EXPECT_EQ(fixture::permissions(store.keys()), 0700u);
    EXPECT_EQ(fixture::permissions(store.keys() / "identity.agreement"), 0600u);
    // Only the key's own file is there: no temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(store.keys()), fs::directory_iterator()), 1);
}

TEST(FileKeyStore, AnExistingOpenKeysFolderIsTightened) {
    TempFolder folder;
    const FileKeyStore store(folder.path());
    fs::create_directory(store.keys());
    ::chmod(store.keys().c_str(), 0755);
    ASSERT_TRUE(store.write("identity.signing", bytes({1})));
    EXPECT_EQ(fixture::permissions(store.keys()), 0700u);
}

TEST(FileKeyStore, AReadErrorIsNotAMissingKey) {
    TempFolder folder;
    const FileKeyStore store(folder.path());
    // A folder in the key's place exists but cannot be read as a file. If that passed for a
    // missing key, a caller could make a new key over one it merely failed to read.
    fs::create_directories(store.keys() / "identity.signing");
    const auto read = store.read("identity.signing");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.problem().kind, KeyStoreError::Kind::files);
    EXPECT_EQ(read.problem().status, EISDIR);

    // One byte over the limit is refused outright, not cut short.
    fixture::writeText(store.keys() / "identity.agreement",
                       std::string(FileKeyStore::largestSecret + 1, 'k'));
    EXPECT_FALSE(store.read("identity.agreement"));
}

TEST(FileKeyStore, BadNamesNeverReachTheFiles) {
    TempFolder folder;
    const FileKeyStore store(folder.path());
    // The status is 0 because the name is refused before any system call could fail.
    const KeyStoreError bad{KeyStoreError::Kind::badName, 0};
    EXPECT_EQ(store.write("../escape", bytes({1})).problem(), bad);
    EXPECT_EQ(store.read("../escape").problem(), bad);
    EXPECT_EQ(store.remove("").problem(), bad);
    EXPECT_FALSE(fs::exists(store.keys()));
    // From inside the keys folder, ../escape would land here.
    EXPECT_FALSE(fs::exists(folder / "escape"));
}

TEST(FileKeyStore, FailuresAreReported) {
    TempFolder folder;
    // A plain file blocks the folder's name, so the write must fail and leave that file as it was.
    fixture::writeText(folder / "keys", "a file where the folder should be");
    const FileKeyStore store(folder.path());
    const auto written = store.write("identity.signing", bytes({1}));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.problem().kind, KeyStoreError::Kind::files);
    EXPECT_EQ(fixture::readText(folder / "keys"), "a file where the folder should be");
}
