// The program itself: bad options, a second instance and a clean quit on a termination signal.
#include "../../storage/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pelorix {
namespace {

namespace fs = std::filesystem;
using fixture::readText;
using fixture::TempFolder;

struct Launched {
    pid_t pid = -1;
    int out = -1;
};

// Starts the program with a home of its own on the offscreen platform; its standard output is
// kept for reading.
Launched launch(const TempFolder& home, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // With a display at hand, Qt's offscreen platform reaches for it through GLX and trips over
        // its own window there: the launched program must not see one.
        ::unsetenv("DISPLAY");
        ::setenv("LSAN_OPTIONS", "suppressions=" PELORIX_TEST_DIR "/quick-leaks.supp", 1);
        // No journal and no buses of the user's session for a test run.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        std::vector<char*> argv{const_cast<char*>(PELORIX_PROGRAM)};
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(PELORIX_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool eventually(const std::function<bool()>& check) {
    for (int i = 0; i < 200; ++i) {
        if (check()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return check();
}

// Whether the process catches the termination signal yet (its handler is installed).
bool catchesTerm(pid_t pid) {
    const std::string status = readText("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    const unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
    return (mask & (1ull << (SIGTERM - 1))) != 0;
}

TEST(Launch, BadOptionsPrintTheirProblemsAndExitTwoBeforeAnyFileIsMade) {
    TempFolder home;
    const Launched run = launch(home, {"-pelorixHeight", "900", "-pelorixMode", "bogus"});
    const std::string out = drain(run.out);
    EXPECT_EQ(waitFor(run.pid), 2);
    EXPECT_EQ(out, "problem -pelorixHeight 900; -pelorixMode bogus\n");
    EXPECT_FALSE(fs::exists(home.path() / "data"));
}

// Options the program does not know are passed over, not refused: the known ones beside them
// still count (here a hidden run, which makes no data folder).
TEST(Launch, UnknownOptionsAreIgnoredAndTheKnownOnesStillTakeEffect) {
    TempFolder home;
    const Launched run =
        launch(home, {"-pelorixColor", "red", "--verbose", "stray", "-pelorixmode", "show", "-pelorixMode", "hidden"});
    ASSERT_TRUE(eventually([&] { return catchesTerm(run.pid); })) << "the run did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(run.pid, SIGTERM);
    EXPECT_EQ(waitFor(run.pid), 0);
    EXPECT_EQ(drain(run.out), "");
    EXPECT_FALSE(fs::exists(home.path() / "data" / "pelorix" / "data"));
}

TEST(Launch, ASecondInstanceExitsZeroAndTheFirstQuitsCleanlyOnTerm) {
    TempFolder home;
    const fs::path data = home.path() / "data" / "pelorix" / "data";
    const Launched first = launch(home, {});
    ASSERT_TRUE(eventually([&] { return fs::exists(data / "launches.json"); })) << "the first instance did not start";

    const Launched second = launch(home, {});
    EXPECT_EQ(drain(second.out), "");
    EXPECT_EQ(waitFor(second.pid), 0);

    EXPECT_EQ(::kill(first.pid, 0), 0); // untouched
    ::kill(first.pid, SIGTERM);
    EXPECT_EQ(waitFor(first.pid), 0);
    EXPECT_EQ(drain(first.out), "");
    EXPECT_EQ(readText(data / "launches.json"), R"({"unfinished":0})");
}

TEST(Launch, ATestModeRunTouchesNeitherTheLockNorTheUsersData) {
    TempFolder home;
    const Launched run = launch(home, {"-pelorixMode", "hidden"});
    ASSERT_TRUE(eventually([&] { return catchesTerm(run.pid); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(run.pid, SIGTERM);
    EXPECT_EQ(waitFor(run.pid), 0);
    drain(run.out);
    EXPECT_FALSE(fs::exists(home.path() / "data" / "pelorix" / "data"));
}

} // namespace
} // namespace pelorix
