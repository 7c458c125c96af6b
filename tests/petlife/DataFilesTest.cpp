// The four files of the pet life model read and written in a folder: each file the same way, so one
// typed test runs over all of them.
#include "petlife/GrowthFile.h"
#include "petlife/NeedsFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"

#include "../storage/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pelorix;
using pelorix::fixture::entries;
using pelorix::fixture::TempFolder;
namespace fs = std::filesystem;

namespace {

// One of four adapters that give the typed tests the same static calls for different files. The
// two values must differ, or the second write in the round trip could do nothing and still pass.
// Reading returns an optional value, while loading also takes the time in seconds and reports what
// it found.
struct NeedsCase {
    static constexpr auto& name = NeedsFile::fileName;
    static Needs value() { return Needs({{Need::hunger, 0.25}, {Need::fun, 0.5}}); }
    static Needs other() { return Needs({{Need::rest, 0.75}}); }
    static auto read(const fs::path& folder) { return NeedsFile::read(folder); }
    static auto load(const fs::path& folder, double now) { return NeedsFile::load(folder, now); }
    static bool write(const Needs& v, const fs::path& folder) { return NeedsFile::write(v, folder); }
};

struct GrowthCase {
    static constexpr auto& name = GrowthFile::fileName;
    // Filled through the model's own call for adding care, so nested progress is written and read
    // back as well as the plain counter.
    static Growth value() {
        Growth growth;
        growth.add(CareSource::play, 2, "fox", "2026-01-04");
        growth.seen = 7;
        return growth;
    }
    // An untouched model must survive the round trip too, and read back as a value and not as an
    // absent file.
    static Growth other() { return Growth{}; }
    static auto read(const fs::path& folder) { return GrowthFile::read(folder); }
    static auto load(const fs::path& folder, double now) { return GrowthFile::load(folder, now); }
    static bool write(const Growth& v, const fs::path& folder) { return GrowthFile::write(v, folder); }
};

struct MemoryCase {
    static constexpr auto& name = PetMemory::fileName;
    // One whole number and one with a fraction, so a file that kept integers alone would fail.
    static PetMemory::Numbers value() { return {{"count.pets", 12}, {"count.treats", 3.5}}; }
    static PetMemory::Numbers other() { return {{"count.pets", 13}}; }
    static auto read(const fs::path& folder) { return PetMemory::read(folder); }
    static auto load(const fs::path& folder, double now) { return PetMemory::load(folder, now); }
    static bool write(const PetMemory::Numbers& v, const fs::path& folder) { return PetMemory::write(v, folder); }
};

struct TimeCase {
    static constexpr auto& name = TimeFile::fileName;
    // Covers a date, a large time value and a nested map of counts per day.
    static PetTime value() {
        PetTime time;
        time.since = "2026-01-02";
        time.shown = 1767400000;
        time.days["2026-01-02"] = {{"pets", 4}};
        return time;
    }
    static PetTime other() { return PetTime{}; }
    static auto read(const fs::path& folder) { return TimeFile::read(folder); }
    static auto load(const fs::path& folder, double now) { return TimeFile::load(folder, now); }
    static bool write(const PetTime& v, const fs::path& folder) { return TimeFile::write(v, folder); }
};

// Empty on purpose: the parameter only names the adapter, which the tests reach as TypeParam, and
// each test makes its own folder.
template <class File>
class DataFile : public ::testing::Test {};

using Files = ::testing::Types<NeedsCase, GrowthCase, MemoryCase, TimeCase>;
// Runs every typed test below once for each adapter in the list; a new file needs an adapter and
// an entry there.
TYPED_TEST_SUITE(DataFile, Files);

} // namespace

TYPED_TEST(DataFile, WritesAndReadsBackUnderItsName) {
    TempFolder folder;
    ASSERT_TRUE(TypeParam::write(TypeParam::value(), folder.path()));
    // Exactly one entry: a temporary file left behind by the write would show up here.
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{std::string(TypeParam::name)});
    EXPECT_EQ(TypeParam::read(folder.path()), TypeParam::value());
    // The second write replaces an existing file, which is a different case from creating the
    // first one.
    ASSERT_TRUE(TypeParam::write(TypeParam::other(), folder.path()));
    EXPECT_EQ(TypeParam::read(folder.path()), TypeParam::other());
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{std::string(TypeParam::name)});
}

TYPED_TEST(DataFile, AbsentWhenMissingUndecodableOrNotAFile) {
    TempFolder folder;
    EXPECT_EQ(TypeParam::read(folder.path()), std::nullopt);
    const fs::path file = folder / std::string(TypeParam::name);
    fixture::writeText(file, "{\"schema\":");
    EXPECT_EQ(TypeParam::read(folder.path()), std::nullopt);
    EXPECT_EQ(fixture::readText(file), "{\"schema\":"); // reading alone moves nothing
    // The name has to be free, because mkfifo fails on a path that exists.
    fs::remove(file);
    // A plain open of a pipe for reading blocks until a writer comes, so a reader that did not
    // refuse it would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(TypeParam::read(folder.path()), std::nullopt); // refused, not waited on
}

TYPED_TEST(DataFile, AFailedWriteCreatesNoFolderAndKeepsWhatIsThere) {
    TempFolder folder;
    EXPECT_FALSE(TypeParam::write(TypeParam::value(), folder / "absent"));
    EXPECT_FALSE(fs::exists(folder / "absent"));

    const fs::path inTheWay = folder / std::string(TypeParam::name);
    fs::create_directory(inTheWay);
    // With something inside, the directory cannot be replaced by a rename or removed by a simple
    // delete, so the write has to fail.
    fixture::writeText(inTheWay / "inside", "kept");
    EXPECT_FALSE(TypeParam::write(TypeParam::value(), folder.path()));
    EXPECT_EQ(fixture::readText(inTheWay / "inside"), "kept");
    // The failed write must also clean up after itself and leave no temporary file beside the
    // directory.
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{std::string(TypeParam::name)});
}

// Walks one folder through the results of a load in order: missing, set aside, read, and in the
// way. The steps build on each other, since the stamped file made early on is what blocks the
// later move.
TYPED_TEST(DataFile, ABrokenFileIsMovedAsideAtLoadAndNeverWrittenOver) {
    TempFolder folder;
    const std::string name(TypeParam::name);
    const fs::path file = folder / name;
    EXPECT_EQ(TypeParam::load(folder.path(), 1700000000.9).found, FileFound::missing);

    // A file cut short by a crash: its bytes are kept under a stamped name, and a fresh start may
    // write the file anew.
    fixture::writeText(file, "{\"schema\":1,\"da");
    auto loaded = TypeParam::load(folder.path(), 1700000000.9);
    EXPECT_EQ(loaded.found, FileFound::setAside);
    EXPECT_EQ(loaded.value, std::nullopt);
    // The stamp is the load time cut to whole seconds, so 1700000000.9 gives 1700000000.
    EXPECT_EQ(loaded.aside, name + ".corrupt-1700000000");
    EXPECT_EQ(fixture::readText(folder / loaded.aside), "{\"schema\":1,\"da");
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(TypeParam::write(TypeParam::value(), folder.path()));

    // Read back: nothing moves.
    loaded = TypeParam::load(folder.path(), 1700000000.9);
    EXPECT_EQ(loaded.found, FileFound::read);
    EXPECT_EQ(loaded.value, TypeParam::value());

    // When the stamped name is taken the broken file stays, and no write replaces it.
    fixture::writeText(file, "garbage");
    // Same whole second as before, so the stamped name is the one already in use. Moving the file
    // there would destroy the bytes kept earlier.
    loaded = TypeParam::load(folder.path(), 1700000000);
    EXPECT_EQ(loaded.found, FileFound::inTheWay);
    EXPECT_FALSE(TypeParam::write(TypeParam::value(), folder.path()));
    EXPECT_EQ(fixture::readText(file), "garbage");
    EXPECT_EQ(fixture::readText(folder / (name + ".corrupt-1700000000")), "{\"schema\":1,\"da");

    // Something that cannot be read at all is left alone too.
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // One second later the stamped name is free, so it is the pipe itself that stops the load and
    // not a name already taken.
    EXPECT_EQ(TypeParam::load(folder.path(), 1700000001).found, FileFound::inTheWay);
    EXPECT_FALSE(TypeParam::write(TypeParam::value(), folder.path()));
    // A write that renamed a new file over the path would have left a regular file here.
    EXPECT_TRUE(fs::is_fifo(file));
}

TEST(DataFile, AGrowthThatCannotBeEncodedLeavesTheOldFile) {
    TempFolder folder;
    ASSERT_TRUE(GrowthFile::write(GrowthCase::value(), folder.path()));
    const std::string before = fixture::readText(folder / "growth.json");
    Growth bad;
    // The byte 0xff never occurs in valid UTF-8, so this day cannot be put into JSON text.
    bad.progress["fox"] = {1, "2026-01-0\xff", 1, {}};
    EXPECT_FALSE(GrowthFile::write(bad, folder.path()));
    // Encoding has to fail before the old file is opened for writing or replaced; otherwise it
    // would be lost or cut short.
    EXPECT_EQ(fixture::readText(folder / "growth.json"), before);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"growth.json"});
}
