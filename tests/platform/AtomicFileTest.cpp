/*
 * Checks that a file is replaced as a whole or not at all, and that reads are bounded. A write
 * goes to a temporary file in the target's folder, which is flushed and then renamed over the
 * target; the tests stop that sequence at different points and look at what remains. Crashes and
 * size limits are tried in a child process so that the test program survives them. Reading and
 * setting aside damaged files are covered at the end.
 */
#include "platform/AtomicFile.h"

#include "../storage/TempFolder.h"
#include "FailingCalls.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

using namespace pelorix;
using pelorix::fixture::entries;
using pelorix::fixture::TempFolder;
namespace fs = std::filesystem;

TEST(AtomicFile, WritesAndReplacesWholeFilesLeavingNoTemporaryFile) {
    TempFolder folder;
    const auto file = folder / "a.json";
    ASSERT_TRUE(AtomicFile::write(file, "first"));
    ASSERT_TRUE(AtomicFile::write(file, "second, longer"));
    EXPECT_EQ(fixture::readText(file), "second, longer");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"a.json"});
    ASSERT_TRUE(AtomicFile::write(file, ""));
    EXPECT_EQ(fixture::readText(file), "");
}

TEST(AtomicFile, SecretsAreOwnerOnlyAndOrdinaryFilesFollowTheUmask) {
    TempFolder folder;
    // The umask is fixed so that the result does not depend on the environment: 0666 without 022
    // is 0644. It belongs to the whole process, so it is put back before the checks.
    const mode_t old = ::umask(022);
    ASSERT_TRUE(AtomicFile::write(folder / "secret", "k", AtomicFile::secret));
    ASSERT_TRUE(AtomicFile::write(folder / "plain", "p"));
    ::umask(old);
    EXPECT_EQ(fixture::permissions(folder / "secret"), 0600u);
    EXPECT_EQ(fixture::permissions(folder / "plain"), 0644u);
}

TEST(AtomicFile, APendingWriteIsInvisibleUntilCommittedAndRemovedWhenDropped) {
    TempFolder folder;
    const auto file = folder / "b.json";
    fixture::writeText(file, "old");
    {
        // Leaving this block without a commit destroys the pending write, which must take its
        // temporary file along.
        auto pending = AtomicFile::writePending(file, "new");
        ASSERT_TRUE(pending);
        EXPECT_TRUE(fs::exists(pending->temporary()));
        // The temporary file has to share the target's folder, because a rename cannot cross file
        // systems.
        EXPECT_EQ(pending->temporary().parent_path(), folder.path());
        EXPECT_EQ(fixture::readText(file), "old");
    }
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"b.json"});
    auto pending = AtomicFile::writePending(file, "new");
    ASSERT_TRUE(pending);
    ASSERT_TRUE(pending->commit());
    EXPECT_EQ(fixture::readText(file), "new");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"b.json"});
}

TEST(AtomicFile, AProcessKilledBeforeTheRenameLeavesTheOldFile) {
    TempFolder folder;
    const auto file = folder / "c.json";
    fixture::writeText(file, "old and whole");
    // SIGKILL cannot be caught, so no destructor runs in the child. An early exit with 3 would
    // show up as a normal exit and fail the signal check. The leftover temporary file is not
    // checked for, as a killed process cannot remove it.
    const int status = fixture::inChild([&] {
        auto pending = AtomicFile::writePending(file, std::string(1 << 20, 'n'));
        if (!pending) ::_exit(3);
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(fixture::readText(file), "old and whole");
}

TEST(AtomicFile, AWriteThatRunsOutOfSpaceFailsAndKeepsTheOldFile) {
    TempFolder folder;
    const auto file = folder / "d.json";
    fixture::writeText(file, "old");
    // A file-size limit makes the write fail part way, as a full disk does.
    const int status = fixture::inChild([&] {
        // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write return EFBIG, which is what the writer has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit status carries the outcome to the parent: 0 if the write passed, 7 for the
        // expected EFBIG and 8 for another error.
        auto written = AtomicFile::write(file, std::string(4096, 'x'));
        ::_exit(written ? 0 : (written.problem().code == EFBIG ? 7 : 8));
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(fixture::readText(file), "old");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"d.json"});
}

TEST(AtomicFile, WritesThatCannotLandFailWithoutLeavingAnything) {
    TempFolder folder;
    // The writer does not create a missing folder; it reports the system's own error.
    const auto missing = AtomicFile::write(folder / "no-such-folder" / "e.json", "x");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.problem(), StorageError::system(ENOENT));

    // A file cannot be renamed over a folder, so this fails only at the last step, after the
    // temporary file was written. That file must be gone again.
    fs::create_directory(folder / "f.json");
    fixture::writeText(folder / "f.json" / "inside", "kept");
    const auto overFolder = AtomicFile::write(folder / "f.json", "x");
    ASSERT_FALSE(overFolder);
    EXPECT_EQ(overFolder.problem().kind, StorageError::Kind::system);
    EXPECT_EQ(fixture::readText(folder / "f.json" / "inside"), "kept");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"f.json"});
}

TEST(AtomicFile, FlushesTheBytesBeforeNamingThemAndTheNameBeforeAnswering) {
    using Kind = fixture::FailingCalls::Kind;
    TempFolder folder;
    const auto file = folder / "h.json";
    fixture::writeText(file, "old");
    // Recording starts after the old content is in place, so only the calls of the write under
    // test are listed.
    fixture::FailingCalls calls;
    ASSERT_TRUE(AtomicFile::write(file, "new bytes"));
    // Writes in a row are merged into one, since the number of calls needed for the bytes is not
    // part of the rule.
    std::vector<Kind> order;
    for (const auto& call : calls.calls())
        if (order.empty() || call.kind != Kind::write || order.back() != Kind::write) order.push_back(call.kind);
    // The file is flushed before the rename, or a crash could leave the new name on missing bytes.
    // The folder is then opened and flushed, since the rename itself is lost if its entry does not
    // reach the disk.
    EXPECT_EQ(order, (std::vector<Kind>{Kind::open, Kind::write, Kind::syncFile, Kind::close, Kind::rename,
                                        Kind::open, Kind::syncFolder}));
    EXPECT_EQ(calls.breaches(), "");
    EXPECT_EQ(fixture::readText(file), "new bytes");
}

// A flush that fails is a write that failed: of the file before the rename, the old file stays; of
// the folder after it, the new file is in place but not known to be kept, and the writer says so.
TEST(AtomicFile, AFailedFlushFailsTheWrite) {
    using Kind = fixture::FailingCalls::Kind;
    for (const Kind flush : {Kind::syncFile, Kind::syncFolder}) {
        TempFolder folder;
        const auto file = folder / "i.json";
        fixture::writeText(file, "old");
        int at = 0;
        {
            // A dry run finds the position of the wanted flush, counted from 1, among the recorded
            // calls. The block ends the recording before the failing run is set up.
            fixture::FailingCalls dry;
            ASSERT_TRUE(AtomicFile::write(file, "new"));
            for (const auto& call : dry.calls()) {
                ++at;
                if (call.kind == flush) break;
            }
        }
        // The dry run has replaced the content, so the old text is restored; otherwise old and new
        // could not be told apart afterwards.
        fixture::writeText(file, "old");
        fixture::FailingCalls calls(fixture::FailingCalls::Mode::once, at);
        const auto written = AtomicFile::write(file, "new");
        // Without this check a position that was missed would look like a write that wrongly
        // succeeded.
        ASSERT_EQ(calls.failures(), 1);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.problem(), StorageError::system(EIO));
        EXPECT_EQ(fixture::readText(file), flush == Kind::syncFile ? "old" : "new");
        EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"i.json"});
    }
}

TEST(AtomicFile, ReadsWholeFilesUpToTheLimit) {
    TempFolder folder;
    fixture::writeText(folder / "g", std::string(100, 'g'));
    EXPECT_EQ(*AtomicFile::read(folder / "g", 100), std::string(100, 'g'));
    // The limit is inclusive: 100 bytes fit a limit of 100, and with 99 the read is refused, not
    // cut short.
    EXPECT_EQ(AtomicFile::read(folder / "g", 99).problem().kind, AtomicFile::ReadError::Kind::tooLarge);
    EXPECT_EQ(AtomicFile::read(folder / "none", 10).problem().kind, AtomicFile::ReadError::Kind::missing);
    fs::create_directory(folder / "dir");
    EXPECT_EQ(AtomicFile::read(folder / "dir", 10).problem().kind, AtomicFile::ReadError::Kind::unreadable);
    fixture::writeText(folder / "empty", "");
    EXPECT_EQ(*AtomicFile::read(folder / "empty", 10), "");
}

TEST(AtomicFile, RefusesANamedPipeWithoutWaitingForAWriter) {
    TempFolder folder;
    const auto pipe = folder / "profile.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, so the read runs on its own thread
    // with a time limit. The future's destructor waits for that thread, so a blocked read has to
    // be released before the test can return.
    auto reading = std::async(std::launch::async, [&] { return AtomicFile::read(pipe, 100); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Release the blocked reader so the test fails instead of hanging.
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        FAIL() << "the read waited on the pipe";
    }
    const auto answer = reading.get();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.problem().kind, AtomicFile::ReadError::Kind::unreadable);
}

TEST(AtomicFile, SettingAsideNeverReplacesAnEarlierSetAsideFile) {
    TempFolder folder;
    const auto file = folder / "profile.json";
    fixture::writeText(file, "first bad");
    EXPECT_EQ(AtomicFile::setAside(file, 1700000000), "profile.json.corrupt-1700000000");
    EXPECT_FALSE(fs::exists(file));
    fixture::writeText(file, "second bad");
    // The same second gives the same name, which is taken, so the file stays where it is and both
    // contents survive.
    EXPECT_EQ(AtomicFile::setAside(file, 1700000000), std::nullopt);
    EXPECT_EQ(fixture::readText(file), "second bad");
    EXPECT_EQ(fixture::readText(folder / "profile.json.corrupt-1700000000"), "first bad");
    EXPECT_EQ(AtomicFile::setAside(folder / "gone", 1), std::nullopt);
}

TEST(AtomicFile, StampsAreWholeSecondsSince1970) {
    EXPECT_EQ(AtomicFile::stampOf(1700000000.9), 1700000000);
    // Fractions are cut off, not rounded; negative and NaN moments become 0, so a name can be
    // formed in any case.
    EXPECT_EQ(AtomicFile::stampOf(0.5), 0);
    EXPECT_EQ(AtomicFile::stampOf(-5), 0);
    EXPECT_EQ(AtomicFile::stampOf(std::nan("")), 0);
    EXPECT_EQ(AtomicFile::asideName("x.json", 42), "x.json.corrupt-42");
}
