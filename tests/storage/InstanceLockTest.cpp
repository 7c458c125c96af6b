#include "storage/InstanceLock.h"

#include "TempFolder.h"

#include <csignal>
#include <functional>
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

// A data folder the user cannot write to: the lock moves to the file already there, or to a stand-in
// file in the runtime folder, and a second holder is still refused. Run by an unprivileged user (a
// child that gives up root first when the tests run as root, since root writes anywhere).
TEST(InstanceLock, AReadOnlyFolderStillKeepsOneInstance) {
    TempFolder folder;
    const fs::path data = folder / "data";
    const fs::path runtime = folder / "runtime";
    fs::create_directories(data);
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), 0777);
    ::chmod(folder.path().c_str(), 0755);
    const auto asUser = [](const std::function<void()>& body) {
        return fixture::inChild([&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
            body();
        });
    };
    const auto expect = [](bool ok) {
        if (!ok) ::_exit(1);
    };

    // No lock file yet: a stand-in in the runtime folder, named after the data folder.
    ::chmod(data.c_str(), 0555);
    int status = asUser([&] {
        expect(std::holds_alternative<InstanceLock::Unavailable>(InstanceLock::take(data)));
        auto first = InstanceLock::take(data, runtime);
        expect(isTaken(first));
        expect(isHeld(InstanceLock::take(data, runtime)));
        expect(isHeld(InstanceLock::take(folder / "." / "data", runtime)));
        expect(fs::exists(runtime / InstanceLock::standInName(data)));
        ::_exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(data / "instance.lock"));

    // The file left by an earlier start (made while the folder was writable) is locked as it is.
    ::chmod(data.c_str(), 0755);
    fixture::writeText(data / "instance.lock", "");
    ::chmod((data / "instance.lock").c_str(), 0644);
    ::chmod(data.c_str(), 0555);
    auto writer = InstanceLock::take(data); // root, or the owner: the ordinary way
    ASSERT_TRUE(isTaken(writer));
    status = asUser([&] {
        expect(isHeld(InstanceLock::take(data, runtime)));
        ::_exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod(data.c_str(), 0755);
}
