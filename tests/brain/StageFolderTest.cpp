/*
 * Checks that a stage folder read from disk hands out the bytes of regular files, empty ones
 * included, and nothing for a missing file, a directory or a named pipe. Each test builds real
 * files in a temporary folder and does the risky read on a second thread, so a read that blocks on
 * the pipe becomes a failed expectation. The second test carries this through to the stage's
 * setup, which has to report the unreadable file by its path.
 */
#include "StageSupport.h"

#include "../storage/TempFolder.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelorix::Brain {
namespace {

namespace fs = std::filesystem;
using fixture::TempFolder;

// The test stage folder written out to disk, so that the reader sees real files.
void writeGoodFolder(const fs::path& root) {
    for (const auto& [path, bytes] : testing::goodFiles()) {
        fs::create_directories((root / path).parent_path());
        fixture::writeText(root / path, bytes);
    }
}

// Runs `read` on a thread; when it is still waiting after a while, opens the pipe for writing so that
// the blocked reader wakes and the test fails instead of hanging.
template <class Read> auto withoutWaiting(const fs::path& pipe, Read read) {
    auto reading = std::async(std::launch::async, read);
    const bool ready = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ready) {
        // Without O_NONBLOCK this open would itself wait for a reader; with it, it fails at once
        // when nobody reads. Opening and closing gives a blocked reader its end of file.
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    return std::make_pair(ready, reading.get());
}

TEST(StageFolderOnDisk, ServesRegularFilesOnly) {
    TempFolder folder;
    fixture::writeText(folder / "plain.json", "{\"a\": 1}");
    fixture::writeText(folder / "empty.json", "");
    fs::create_directory(folder / "folder.json");
    ASSERT_EQ(::mkfifo((folder / "pipe.json").c_str(), 0600), 0);
    const auto stage = StageFolder::onDisk(folder.path().string());

    struct Case {
        const char* path;
        // No value means the file is refused, which differs from an empty string, the right answer
        // for an empty file.
        std::optional<std::string> bytes;
    };
    for (const Case& c : {Case{"plain.json", "{\"a\": 1}"}, Case{"empty.json", ""}, Case{"missing.json", std::nullopt},
                          Case{"folder.json", std::nullopt}, Case{"pipe.json", std::nullopt}}) {
        const auto [ready, bytes] = withoutWaiting(folder / "pipe.json", [&] { return stage(c.path); });
        EXPECT_TRUE(ready) << c.path << ": the read waited";
        EXPECT_EQ(bytes, c.bytes) << c.path;
    }
}

TEST(StageFolderOnDisk, APipeForARequiredFileFailsTheStartInsteadOfHanging) {
    TempFolder folder;
    writeGoodFolder(folder.path());
    // The untouched folder must start first; otherwise the failure below could have a cause other
    // than the pipe.
    ASSERT_TRUE(StageFolder::setup(StageFolder::onDisk(folder.path().string()), "fox", false, seeded(1)));

    const fs::path actions = folder / "data/actions.json";
    fs::remove(actions);
    ASSERT_EQ(::mkfifo(actions.c_str(), 0600), 0);
    const auto [ready, setup] = withoutWaiting(actions, [&] {
        return StageFolder::setup(StageFolder::onDisk(folder.path().string()), "fox", false, seeded(1));
    });
    EXPECT_TRUE(ready) << "the start waited on the pipe";
    ASSERT_FALSE(setup);
    EXPECT_EQ(setup.problem().text, "data/actions.json: the file cannot be read");
}

} // namespace
} // namespace pelorix::Brain
