#include "storage/InstanceLock.h"

#include "TempFolder.h"

#include <csignal>
#include <fcntl.h>

using namespace pelorix;
using pelorix::fixture::TempFolder;
namespace fs = std::filesystem;

namespace {

bool isTaken(const InstanceLock::Outcome& outcome) {
    return std::holds_alternative<InstanceLock::Taken>(outcome);
}
bool isHeld(const InstanceLock::Outcome& outcome) {
    return std::holds_alternative<InstanceLock::Held>(outcome);
}

ino_t inode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

} // namespace

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstReleases) {
    TempFolder folder;
    auto first = InstanceLock::take(folder.path());
    ASSERT_TRUE(isTaken(first));
    const auto file = folder / "instance.lock";
    EXPECT_EQ(fixture::permissions(file), 0600u);
    const ino_t made = inode(file);
    const int fd = std::get<InstanceLock::Taken>(first).lock->descriptor();
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);

    EXPECT_TRUE(isHeld(InstanceLock::take(folder.path())));
    first = InstanceLock::Held{}; // drops the lock object
    EXPECT_TRUE(isTaken(InstanceLock::take(folder.path())));
    EXPECT_EQ(inode(file), made);
}

TEST(InstanceLock, AnotherProcessIsHeldOffAndAKilledHolderFreesTheLock) {
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(ready[0]);
        auto outcome = InstanceLock::take(folder.path());
        const char answer = isTaken(outcome) ? 't' : 'x';
        (void)!::write(ready[1], &answer, 1);
        ::pause(); // holds the lock until killed
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 't');

    EXPECT_TRUE(isHeld(InstanceLock::take(folder.path())));

    // A process that dies without any clean-up leaves the file behind, but not its lock.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(fs::exists(folder / "instance.lock"));
    EXPECT_TRUE(isTaken(InstanceLock::take(folder.path())));
}

TEST(InstanceLock, TheSecondProcessSeesHeldWhileTheFirstRuns) {
    TempFolder folder;
    auto mine = InstanceLock::take(folder.path());
    ASSERT_TRUE(isTaken(mine));
    const int status = fixture::inChild([&] {
        auto outcome = InstanceLock::take(folder.path());
        ::_exit(isHeld(outcome) ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(InstanceLock, AFolderThatCannotHoldTheFileIsUnavailable) {
    TempFolder folder;
    fixture::writeText(folder / "data", "a file, not a folder");
    EXPECT_TRUE(std::holds_alternative<InstanceLock::Unavailable>(InstanceLock::take(folder / "data")));
    EXPECT_TRUE(std::holds_alternative<InstanceLock::Unavailable>(InstanceLock::take(folder / "missing")));
}

TEST(InstanceLock, AnExistingFileKeepsItsPermissionsAndContent) {
    TempFolder folder;
    const auto file = folder / "instance.lock";
    fixture::writeText(file, "left by someone");
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(isTaken(InstanceLock::take(folder.path())));
    EXPECT_EQ(fixture::permissions(file), 0644u);
    EXPECT_EQ(fixture::readText(file), "left by someone");
}
