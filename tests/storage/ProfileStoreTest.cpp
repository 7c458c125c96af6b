/*
 * Checks that ProfileStore loads, saves and protects the one JSON file that holds the user's
 * profile. Loading returns a usable profile together with a note that says whether the file was
 * missing, fine, migrated from version 1 or moved aside as unreadable. Saving cleans the profile,
 * writes version 2 and refuses to replace anything it cannot read. Two tests kill a child process
 * during a save to show that a whole profile is left behind, old or new.
 */
#include "storage/ProfileStore.h"

#include "TempFolder.h"

#include <csignal>
#include <nlohmann/json.hpp>

using namespace pelorix;
using pelorix::fixture::TempFolder;
namespace fs = std::filesystem;
using Kind = ProfileStore::Note::Kind;

namespace {

// The fraction is there to show that it is dropped: 1700000123.75 gives a name ending in
// 1700000123.
constexpr double now = 1700000123.75;
const std::string asideName = "profile.json.corrupt-1700000123";

Profile named(const std::string& nickname) {
    Profile p;
    p.nickname = nickname;
    return p;
}

} // namespace

TEST(ProfileStore, NoFileGivesTheDefaultsAndCreatesNothing) {
    TempFolder folder;
    const ProfileStore store(folder / "data");
    const auto loaded = store.load(now);
    EXPECT_EQ(loaded.profile, Profile());
    EXPECT_EQ(loaded.note.kind, Kind::fresh);
    // Loading must not create the folder; that is left to the first save.
    EXPECT_FALSE(fs::exists(folder / "data"));
}

TEST(ProfileStore, SavesSortedIndentedVersionTwoAndLoadsItBack) {
    TempFolder folder;
    const ProfileStore store(folder / "data");
    Profile p = named("Ann");
    p.accent = Accent::mint;
    ASSERT_TRUE(store.save(p)); // makes the missing data folder
    const std::string text = fixture::readText(store.file());
    // Positions in the text show the order of the keys: profile comes before version, and accent
    // before wander.
    EXPECT_LT(text.find("\"profile\""), text.find("\"version\": 2"));
    EXPECT_LT(text.find("\"accent\""), text.find("\"wander\""));
    // Four spaces are two levels of two, since the nickname sits inside the profile object.
    EXPECT_NE(text.find("\n    \"nickname\": \"Ann\""), std::string::npos);
    const auto loaded = store.load(now);
    EXPECT_EQ(loaded.profile, p);
    EXPECT_EQ(loaded.note.kind, Kind::none);
}

TEST(ProfileStore, LoadingSanitizes) {
    TempFolder folder;
    const ProfileStore store(folder.path());
    fixture::writeText(store.file(), R"({"version":2,"profile":{"nickname":")" + std::string(40, 'n') +
                                         R"(","volume":9}})");
    const auto loaded = store.load(now);
    // The 40 letters are cut to 32, and the volume of 9 is lowered to its upper limit of 1.
    EXPECT_EQ(loaded.profile.nickname, std::string(32, 'n'));
    EXPECT_EQ(loaded.profile.volume, 1);
    // Values out of range are corrected quietly. They do not make the file unreadable, so it is
    // neither moved nor reported.
    EXPECT_EQ(store.load(now).note.kind, Kind::none);
    fixture::writeText(store.file(), R"({"version":2,"profile":{}})");
    EXPECT_EQ(store.load(now).profile, Profile());
}

TEST(ProfileStore, VersionOneFilesAreTakenOverAndRewrittenOnTheNextSave) {
    TempFolder folder;
    const ProfileStore store(folder.path());
    fixture::writeText(
        store.file(),
        R"({"version":1,"nickname":"Old","accent":"rose","volume":0.9,"petName":"Rex","sound":false})");
    const auto loaded = store.load(now);
    EXPECT_EQ(loaded.note, ProfileStore::Note::migratedFrom(1));
    // Only some of the old values are taken over. Nickname, pet name and accent survive, but the
    // stored volume 0.9 and sound false do not: they come out as 0.5 and true.
    EXPECT_EQ(loaded.profile.nickname, "Old");
    EXPECT_EQ(loaded.profile.petName, "Rex");
    EXPECT_EQ(loaded.profile.accent, Accent::rose);
    EXPECT_EQ(loaded.profile.volume, 0.5);
    EXPECT_TRUE(loaded.profile.sound);
    ASSERT_TRUE(store.save(loaded.profile));
    // Loading alone only converts in memory; the file becomes version 2 through the save above.
    EXPECT_EQ(ProfileStore::decode(fixture::readText(store.file()))->version, 2);
}

TEST(ProfileStore, UnreadableFilesAreMovedAsideAndTheDefaultsUsed) {
    // A file must be a JSON object with a whole-number version, and version 2 needs a profile
    // object. Version 3 is refused as well, since its meaning is unknown here. The 10000 open
    // brackets are a nesting test, which has to end in a refusal and not in a crash.
    const std::vector<std::string> bad = {
        "",
        " ",
        "not json",
        "{\"version\":2,\"profile\":{",
        R"({"version":2})",
        R"({"version":2,"profile":[]})",
        R"({"version":3,"profile":{}})",
        R"({"version":0})",
        R"({"version":-1})",
        R"({"version":"2","profile":{}})",
        R"({"version":2.5,"profile":{}})",
        R"({"profile":{}})",
        "[]",
        "\xFF\xFE{}",
        std::string(10000, '['),
        // Valid JSON, but larger than any profile.
        R"({"version":2,"profile":{"nickname":")" + std::string(65537, 'a') + "\"}}",
    };
    for (const auto& bytes : bad) {
        SCOPED_TRACE(bytes.substr(0, 40));
        TempFolder folder;
        const ProfileStore store(folder.path());
        fixture::writeText(store.file(), bytes);
        const auto loaded = store.load(now);
        EXPECT_EQ(loaded.profile, Profile());
        // Every kind of damage gives the same result: default values, and a note with the new name
        // of the file.
        EXPECT_EQ(loaded.note, ProfileStore::Note::movedAside(asideName));
        EXPECT_FALSE(fs::exists(store.file()));
        // The file is moved byte for byte, so its content can still be recovered by hand.
        EXPECT_EQ(fixture::readText(folder / asideName), bytes);
    }
}

TEST(ProfileStore, TheSizeLimitIsInclusive) {
    TempFolder folder;
    const ProfileStore store(folder.path());
    const std::string head = R"({"version":2,"profile":{"nickname":")";
    const std::string tail = "\"}}";
    // Head and tail take 36 and 3 bytes, so 65497 letters fill the file to exactly 65536. One byte
    // more would make it unreadable.
    const std::string exact = head + std::string(65536 - head.size() - tail.size(), 'a') + tail;
    ASSERT_EQ(exact.size(), 65536u);
    fixture::writeText(store.file(), exact);
    const auto loaded = store.load(now);
    EXPECT_EQ(loaded.note.kind, Kind::none);
    EXPECT_EQ(loaded.profile.nickname, std::string(32, 'a'));
}

TEST(ProfileStore, ASecondSetAsideInTheSameSecondLeavesTheFileInPlace) {
    TempFolder folder;
    const ProfileStore store(folder.path());
    fixture::writeText(store.file(), "bad one");
    EXPECT_EQ(store.load(now).note, ProfileStore::Note::movedAside(asideName));
    // Loaded with the same time, this file would get the same name as the first, which is already
    // taken. Both files must survive, so the second one stays where it is.
    fixture::writeText(store.file(), "bad two");
    const auto second = store.load(now);
    EXPECT_EQ(second.note, ProfileStore::Note::movedAside(""));
    EXPECT_EQ(second.profile, Profile());
    EXPECT_EQ(fixture::readText(store.file()), "bad two");
    EXPECT_EQ(fixture::readText(folder / asideName), "bad one");
    // The unreadable file is never written over: saving fails until it is gone.
    const auto saved = store.save(named("New"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.problem().kind, StorageError::Kind::inTheWay);
    EXPECT_EQ(fixture::readText(store.file()), "bad two");
}

TEST(ProfileStore, SavingNeverWritesOverWhatItCannotRead) {
    // The second content is 65537 blanks, one byte over the size limit. Saving applies the same
    // test of readability as loading does.
    for (const std::string& bytes : {std::string("not json"), std::string(65537, ' ')}) {
        TempFolder folder;
        const ProfileStore store(folder.path());
        fixture::writeText(store.file(), bytes);
        const auto saved = store.save(named("New"));
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.problem().kind, StorageError::Kind::inTheWay);
        EXPECT_EQ(fixture::readText(store.file()), bytes);
    }
    TempFolder folder;
    const ProfileStore store(folder.path());
    // A folder in the place of the file must not be removed or replaced either.
    fs::create_directory(store.file());
    EXPECT_FALSE(store.save(named("New")));
    EXPECT_TRUE(fs::is_directory(store.file()));
}

TEST(ProfileStore, SaveFailsWhenTheFolderCannotBeMade) {
    TempFolder folder;
    fixture::writeText(folder / "data", "a file where the folder should be");
    const ProfileStore store(folder / "data");
    const auto saved = store.save(Profile());
    ASSERT_FALSE(saved);
    // A different kind from inTheWay: here the file system refused, and no unreadable profile
    // stood in the way.
    EXPECT_EQ(saved.problem().kind, StorageError::Kind::system);
}

TEST(ProfileStore, SavingSanitizes) {
    TempFolder folder;
    const ProfileStore store(folder.path());
    Profile p;
    // Repeated and invalid items are dropped, which leaves a single hat. The volume of NaN falls
    // back to 0.5; JSON has no way to write NaN, so it has to be replaced before the text is made.
    p.outfit = {"hat", "hat", "Bad"};
    p.volume = std::nan("");
    ASSERT_TRUE(store.save(p));
    const auto decoded = ProfileStore::decode(fixture::readText(store.file()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->profile.outfit, std::vector<std::string>{"hat"});
    EXPECT_EQ(decoded->profile.volume, 0.5);
}

TEST(ProfileStore, AProcessKilledMidWriteLeavesTheOldProfile) {
    TempFolder folder;
    const ProfileStore store(folder.path());
    ASSERT_TRUE(store.save(named("Before")));
    // The child gets as far as the new file's bytes on disk under their temporary name, then dies.
    const int status = fixture::inChild([&] {
        // Takes only the first half of a save: the bytes are written, but the temporary file has
        // not yet been given the real name.
        auto pending = AtomicFile::writePending(store.file(), ProfileStore::encode(named("After")));
        // Leaves with an ordinary exit code, so that a failed write cannot pass for the intended
        // kill. The check for a signal in the parent then fails.
        if (!pending) ::_exit(3);
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto loaded = store.load(now);
    // The leftover temporary file does not disturb loading, and the profile still counts as
    // undamaged.
    EXPECT_EQ(loaded.note.kind, Kind::none);
    EXPECT_EQ(loaded.profile.nickname, "Before");
}

TEST(ProfileStore, KillsAtAnyMomentOfRepeatedSavesLeaveAWholeProfile) {
    TempFolder folder;
    const ProfileStore store(folder.path());
    ASSERT_TRUE(store.save(named("Start")));
    for (int round = 0; round < 5; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The loop has no end, so the child saves until it is killed and never runs into the
            // parent's part of the test.
            for (int i = 0;; ++i)
                (void)store.save(named("Saved " + std::to_string(i)));
        }
        ::usleep(2000 + 3000 * round);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // The child has been waited for, so nothing writes any more when the file is read. The
        // pauses before the kill grow from 2 to 14 milliseconds in steps of 3, to hit different
        // moments of a save.
        const auto loaded = store.load(now);
        ASSERT_EQ(loaded.note.kind, Kind::none) << "round " << round;
        // True for names that begin with S. Both "Start" and "Saved 12" do, and either is a whole
        // profile; the defaults would mean that the file was lost.
        EXPECT_EQ(loaded.profile.nickname.rfind("S", 0), 0u);
    }
}

TEST(ProfileStore, KeepAfterDeleteWritesOnlyWhatDiffersFromTheDefaults) {
    TempFolder folder;
    const ProfileStore store(folder.path());
    Profile old = named("Ann");
    // The nickname is personal data and is not kept. What remains equals the defaults, so no file
    // is written.
    auto kept = store.keepAfterDelete(old);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, Profile());
    EXPECT_FALSE(fs::exists(store.file()));
    // This choice is carried over, so that deleting everything does not turn the reports back on.
    old.usageReports = false;
    kept = store.keepAfterDelete(old);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->usageReports);
    // The returned profile and the file must agree, as the caller goes on with the returned one.
    EXPECT_EQ(store.load(now).profile, *kept);
}
