/*
 * Checks what a pairing leaves behind and how it is ended: the pair file and the unpair notices in
 * a folder, and the identity keys in a secret store. Ending a pairing joins them, since it reads
 * the pair file, signs a notice with the stored identity, saves that notice and then removes the
 * pairing folder. The switch and the notice sender hold only state in memory and are driven by
 * plain calls with made-up times. A result that failed is kept apart throughout from one that
 * succeeded but is empty, and many checks turn on that difference.
 */
#include "Hex.h"
#include "PairFixture.h"
#include "pairing/PairStore.h"
#include "pairing/UnpairNotices.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace pelorix {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Named secrets in memory; a store can be told to fail its reads or writes as a locked or missing
// keychain would.
struct MemoryKeys : SecretStore {
    // Mutable because the store's interface is const even for writing. The transparent comparison
    // lets read look up a string_view directly.
    mutable std::map<std::string, SecretBytes, std::less<>> items;
    std::optional<KeyStoreError> failReads;
    std::optional<KeyStoreError> failWrites;
    // Counts successful writes only, as a told failure returns before it. Making one identity
    // takes two.
    mutable int writes = 0;

    // A missing name is a success with an empty optional, not an error. IdentityStore depends on
    // this: it may create keys when they are absent, but not when reading failed.
    Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view name) const override {
        if (failReads) return fail(*failReads);
        const auto found = items.find(name);
        if (found == items.end()) return std::optional<SecretBytes>();
        return std::optional<SecretBytes>(found->second);
    }
    Result<Done, KeyStoreError> write(std::string_view name, const SecretBytes& secret) const override {
        if (failWrites) return fail(*failWrites);
        ++writes;
        items[std::string(name)] = secret;
        return Done{};
    }
    // Fails together with write, through the same switch. Removing a name that is not there still
    // succeeds.
    Result<Done, KeyStoreError> remove(std::string_view name) const override {
        if (failWrites) return fail(*failWrites);
        items.erase(std::string(name));
        return Done{};
    }
};

const KeyStoreError unavailable{KeyStoreError::Kind::unavailable, 0};

struct Folder : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        // Shared by all tests of the process, so each gets its own folder; the process id keeps
        // parallel runs apart. SetUp still clears the folder, as an earlier process may have had
        // the same id.
        static int count = 0;
        folder = fs::temp_directory_path() /
                 ("pelorix-pairstore-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, not as a failure.
    std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The two keys hold different bytes, so a mix-up between them while saving or loading would show
// in the comparison.
const PairRecord record{Bytes(16, 0xAB), Wire::Role::b, Bytes(32, 1), Bytes(32, 2)};

TEST_F(Folder, PairFileRoundTripsOwnerOnly) {
    ASSERT_TRUE(PairFile::save(record, folder));
    const auto loaded = PairFile::load(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, record);
    const std::string text = read(PairFile::url(folder));
    EXPECT_EQ(text.rfind("{\"pair\":", 0), 0u);
    EXPECT_TRUE(text.ends_with("\"version\":1}"));
    struct stat info {};
    ASSERT_EQ(::stat(PairFile::url(folder).c_str(), &info), 0);
    // The mask keeps only the permission bits: nobody but the owner may read the file or enter its
    // folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder / "pairing").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(Folder, PairFileRefusals) {
    const std::string good = *PairFile::encode(record);
    // Replaces the first match in a good file. If the wanted text is not there, replace throws, so
    // a case cannot pass by leaving the file unchanged.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string sk31 = WireBytes::base64url(Bytes(31, 1));
    // The flag says whether a record comes out. Each bad text differs from the good one in one
    // point, such as 30 hex digits for 15 bytes instead of 16, or a key of 31 bytes. Unknown
    // members are ignored. Trailing spaces are valid JSON, so the file padded to 4097 bytes fails
    // by its size alone.
    const std::vector<std::pair<std::string, bool>> cases{
        {good, true},
        {with("\"version\":1", "\"version\":2"), false},
        {with("\"role\":\"b\"", "\"role\":\"B\""), false},
        {with("\"role\":\"b\"", "\"role\":\"c\""), false},
        {with(WireBytes::hex(record.pair), std::string(30, 'a')), false},
        {with(WireBytes::base64url(record.partnerSk), sk31), false},
        {with(",\"partnerDk\":\"" + WireBytes::base64url(record.partnerDk) + "\"", ""), false},
        {with("{", "{\"extra\":[1],"), true},
        {good + std::string(4097 - good.size(), ' '), false},
        {"[]", false},
    };
    for (const auto& [text, loads] : cases) {
        write(PairFile::url(folder), text);
        const auto loaded = PairFile::load(folder);
        // Bad content still loads without an error and merely holds no record. An error is
        // reserved for a file that could not be read.
        ASSERT_TRUE(loaded) << text;
        EXPECT_EQ(loaded->has_value(), loads) << text;
    }
}

TEST_F(Folder, AMissingPairFileIsNoPairingButAnUnreadableOneIsAnError) {
    const auto missing = PairFile::load(folder);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
    fs::create_directories(PairFile::url(folder)); // something that cannot be read as a file
    EXPECT_FALSE(PairFile::load(folder));
}

TEST_F(Folder, RemovingThePairingFolder) {
    EXPECT_TRUE(PairFile::remove(folder));
    ASSERT_TRUE(PairFile::save(record, folder));
    // The whole folder goes, including files that PairFile did not write. Removing it when it is
    // already gone succeeds as well.
    write(folder / "pairing" / "outbox.json", "[]");
    EXPECT_TRUE(PairFile::remove(folder));
    EXPECT_FALSE(fs::exists(folder / "pairing"));
    EXPECT_TRUE(EndPairing::partnerEnded(folder));
}

TEST(IdentityStore, MakesKeysOnceAndKeepsThem) {
    MemoryKeys keys;
    EXPECT_FALSE(IdentityStore::load(keys));
    const auto first = IdentityStore::loadOrCreate(keys);
    ASSERT_TRUE(first);
    const auto again = IdentityStore::loadOrCreate(keys);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sk(), first->sk());
    EXPECT_EQ(again->dk(), first->dk());
    EXPECT_EQ(keys.items.at("identity.signing").size(), 32u);
    ASSERT_TRUE(IdentityStore::remove(keys));
    const auto fresh = IdentityStore::loadOrCreate(keys);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->sk(), first->sk());
    // A stored key of the wrong length makes the whole identity unusable, even though the signing
    // key beside it is intact.
    keys.items["identity.agreement"] = SecretBytes(31, 1);
    EXPECT_FALSE(IdentityStore::load(keys));
}

TEST(IdentityStore, AStoreThatCannotBeReadIsNeverOverwritten) {
    MemoryKeys keys;
    ASSERT_TRUE(IdentityStore::loadOrCreate(keys));
    const auto held = keys.items;
    // Only reading fails here and writing would still work, so unchanged items and a count still
    // at 2 show that loadOrCreate stopped at the error. New keys written now would replace an
    // identity the partner already knows.
    keys.failReads = KeyStoreError{KeyStoreError::Kind::keychain, -25308};
    const auto made = IdentityStore::loadOrCreate(keys);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.problem(), *keys.failReads);
    EXPECT_EQ(keys.items, held);
    EXPECT_EQ(keys.writes, 2);
}

TEST(IdentityStore, WithoutAKeychainThereIsNoIdentity) {
    MemoryKeys keys;
    keys.failReads = unavailable;
    keys.failWrites = unavailable;
    const auto made = IdentityStore::loadOrCreate(keys);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.problem().kind, KeyStoreError::Kind::unavailable);
    EXPECT_TRUE(keys.items.empty());
    // Writable but a failing second write: the first item stays, and the next attempt starts over.
    MemoryKeys half;
    // Half an identity does not load, and the half that is left is not completed: both keys are
    // made anew, so the old signing key is replaced.
    half.items["identity.signing"] = SecretBytes(32, 3);
    EXPECT_FALSE(IdentityStore::load(half));
    ASSERT_TRUE(IdentityStore::loadOrCreate(half));
    EXPECT_NE(half.items.at("identity.signing"), SecretBytes(32, 3));
}

// starting(false) finds the setting off and claims it, and only that claim lets ended ask for it
// to be turned off again. The claim is used up by the first ended(false), is not acted on by
// ended(true), and never arises when the setting was already on.
TEST(PairSwitch, TurnsTheSettingBackOffOnlyIfItTurnedItOn) {
    PairSwitch a;
    EXPECT_TRUE(a.starting(false));
    EXPECT_TRUE(a.ended(false));
    EXPECT_FALSE(a.ended(false));
    PairSwitch b;
    b.starting(false);
    EXPECT_FALSE(b.ended(true));
    PairSwitch c;
    EXPECT_FALSE(c.starting(true));
    EXPECT_FALSE(c.ended(false));
}

TEST(UnpairNotice, SignsTheLayoutTheRelayChecks) {
    const auto identity = Identity::generate();
    EXPECT_FALSE(UnpairNotice::sign(record, identity, -1));
    const auto notice = UnpairNotice::sign(record, identity, 1700000000);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->pair, WireBytes::hex(record.pair));
    // A signature of 64 bytes takes 86 characters in base64url without padding.
    EXPECT_EQ(notice->sig.size(), 86u);
    EXPECT_TRUE(Wire::verify(identity.sk(), *WireBytes::fromBase64url(notice->sig, 64),
                             Wire::unpairLayout(record.pair, 1700000000)));
    EXPECT_EQ(notice->body(), R"({"v":1,"pair":")" + notice->pair + R"(","sk":")" + notice->sk +
                                  R"(","at":1700000000,"sig":")" + notice->sig + "\"}");
    auto broken = *notice;
    // The right length and valid hex digits, but in upper case, which body refuses. It checks the
    // fields again itself, so a notice altered after signing gives no text.
    broken.pair = std::string(32, 'A');
    EXPECT_FALSE(broken.body());
    broken = *notice;
    broken.at = 9007199254740992;
    EXPECT_FALSE(broken.body());
}

TEST_F(Folder, NoticeFileKeepsTheLastEightValidNotices) {
    const auto identity = Identity::generate();
    std::vector<UnpairNotice> notices;
    for (int i = 0; i < 10; ++i)
        notices.push_back(*UnpairNotice::sign(record, identity, 1000 + i));
    ASSERT_TRUE(NoticeFile::save(notices, folder));
    const auto loaded = NoticeFile::load(folder);
    // Ten notices with times 1000 to 1009 are saved and the oldest two fall away, leaving 1002 to
    // 1009 in their order.
    ASSERT_EQ(loaded.size(), 8u);
    EXPECT_EQ(loaded.front().at, 1002);
    EXPECT_EQ(loaded.back().at, 1009);
    std::string text = read(folder / "unpair-notices.json");
    // Put right after the opening bracket as a first element. One unreadable notice is skipped and
    // does not cost the others.
    text.insert(1, R"({"pair":"zz","sk":"x","at":1,"sig":"y"},)");
    write(folder / "unpair-notices.json", text);
    EXPECT_EQ(NoticeFile::load(folder).size(), 8u);
    write(folder / "unpair-notices.json", "[" + std::string(16384, ' ') + "]");
    EXPECT_TRUE(NoticeFile::load(folder).empty());
    // Saving an empty list removes the file instead of writing "[]", and does so without complaint
    // when there is none.
    ASSERT_TRUE(NoticeFile::save({}, folder));
    EXPECT_FALSE(fs::exists(folder / "unpair-notices.json"));
    EXPECT_TRUE(NoticeFile::save({}, folder));
}

TEST(NoticeSender, RetriesByTheBackoffAndStopsForANewerVersion) {
    NoticeSender sender;
    EXPECT_TRUE(sender.due(0));
    EXPECT_EQ(sender.answered(std::nullopt, std::nullopt, 0, 1000), NoticeSender::Answer::retry);
    // The first failure waits 500 ms, from 1000 to 1500. With a stated retry of 30 the delay is
    // taken in seconds and the backoff is set aside: 2000 + 30 * 1000 = 32000.
    EXPECT_EQ(sender.nextAt(), 1500);
    EXPECT_FALSE(sender.due(1499));
    EXPECT_EQ(sender.answered(503, 30, 0, 2000), NoticeSender::Answer::retry);
    EXPECT_EQ(sender.nextAt(), 32000);
    sender.soon(2500);
    EXPECT_TRUE(sender.due(2500));
    // A 404 settles the notice as much as a success would, and it resets the backoff.
    EXPECT_EQ(sender.answered(404, std::nullopt, 0, 3000), NoticeSender::Answer::done);
    EXPECT_EQ(sender.backoff().attempt(), 0);
    EXPECT_EQ(sender.answered(426, std::nullopt, 0, 4000), NoticeSender::Answer::needsUpdate);
    // After a 426 the sender stays stopped: neither time passing nor a call to soon makes it due
    // again.
    EXPECT_FALSE(sender.due(1000000));
    sender.soon(5000);
    EXPECT_FALSE(sender.due(5000));
}

TEST_F(Folder, EndingAPairingKeepsANoticeAndForgetsThePair) {
    MemoryKeys keys;
    // No pair: nothing to tell, nothing written.
    const auto none = EndPairing::keepNotice(folder, keys, 100);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_FALSE(fs::exists(folder / "unpair-notices.json"));
    // A pair but no identity: the notice cannot be kept, yet the pair is forgotten.
    ASSERT_TRUE(PairFile::save(record, folder));
    // The pair is removed even though signing failed, so the user is never held in a pairing for
    // lack of a notice. The error still tells the caller that the partner will not hear of it this
    // way.
    const auto notKept = EndPairing::unpair(folder, keys, 100);
    ASSERT_FALSE(notKept);
    EXPECT_TRUE(std::holds_alternative<EndPairing::NoticeNotKept>(notKept.problem()));
    EXPECT_FALSE(fs::exists(folder / "pairing"));
    // With both, a second notice for the same pair replaces the first.
    const auto identity = IdentityStore::loadOrCreate(keys);
    ASSERT_TRUE(PairFile::save(record, folder));
    ASSERT_TRUE(EndPairing::keepNotice(folder, keys, 200));
    const auto ended = EndPairing::unpair(folder, keys, 300);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(*ended);
    EXPECT_EQ((*ended)->at, 300);
    // Exactly one notice is left, the one from 300: the notice from 200 was for the same pair and
    // has been replaced.
    EXPECT_EQ(NoticeFile::load(folder), std::vector<UnpairNotice>{**ended});
    EXPECT_FALSE(fs::exists(folder / "pairing"));
    // A pair file that cannot be read is not taken for no pairing.
    fs::create_directories(PairFile::url(folder));
    EXPECT_FALSE(EndPairing::keepNotice(folder, keys, 400));
}

} // namespace
} // namespace pelorix
