/*
 * Exercises the key store over the Secret Service, with a service that answers and with none in
 * reach, and checks which store the factory picks for each kind of run. The unreachable case
 * starts this same program again as a child with a changed environment, and a mark in that
 * environment keeps its test skipped in an ordinary run. The round trip first probes the service
 * and skips itself when nothing answers.
 */
#include "platform/keychain/KeychainKeyStore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace pelorix;

namespace {

// The test keys live under their own names so that a real keychain's other items are never touched
// by the round trip; deleteAll is tried only when the store held nothing of ours before.
constexpr std::string_view testKey = "pelorix-test.key";

// Probes with a read. Any outcome but "unavailable" counts as a running service, even another
// error, so such an error shows up as a failed round trip rather than a skip.
bool serviceRuns() {
    const KeychainKeyStore store;
    const auto probe = store.read(testKey);
    return probe.ok() || probe.problem().kind != KeyStoreError::Kind::unavailable;
}

// Runs one test of this program in a child process with a changed environment; answers its status.
int runChild(const std::string& filter, const std::vector<std::string>& environment) {
    // On Linux this link leads to the running program itself, whatever the working folder or
    // argv[0].
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::vector<std::string> args = {self, "--gtest_filter=" + filter};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The inherited bus address must go, or the child would have two entries of that name.
        // DISPLAY goes too, since D-Bus can find a session bus through the X display.
        if (entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    // These hold bare pointers into the strings of args and env, so neither of those vectors may
    // change from here until the spawn.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // The result is a raw wait status, to be read with WIFEXITED and WEXITSTATUS. The -1 of a
    // failed spawn does not count as a normal exit there, so the caller's first assertion catches
    // it.
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace

TEST(KeychainKeyStore, BadNamesAreRefusedBeforeTheServiceIsAsked) {
    const KeychainKeyStore store;
    // The whole error is compared, including its 0, for a name with a capital, one with a slash
    // and an empty one. This holds with or without a service.
    const KeyStoreError bad{KeyStoreError::Kind::badName, 0};
    EXPECT_EQ(store.read("Identity").problem(), bad);
    EXPECT_EQ(store.write("a/b", {1}).problem(), bad);
    EXPECT_EQ(store.remove("").problem(), bad);
}

TEST(KeychainKeyStore, WithoutASecretServiceEveryOperationIsUnavailable) {
    const int status =
        runChild("KeychainUnreachable.*",
                 {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/pelorix-bus", "PELORIX_KEYCHAIN_CHILD=1"});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Run only as the child of the test above, with a session bus that cannot be reached.
TEST(KeychainUnreachable, ReportsUnavailableAndKeepsNothingElsewhere) {
    if (!std::getenv("PELORIX_KEYCHAIN_CHILD")) GTEST_SKIP() << "runs inside the unavailable-service test";
    const auto home =
        std::filesystem::temp_directory_path() / ("pelorix-keychain-" + std::to_string(::getpid()));
    // Starts out empty, so the count of entries below must still be 0 after the four refused
    // operations.
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    const KeychainKeyStore store;
    EXPECT_EQ(store.read("identity.signing").problem().kind, KeyStoreError::Kind::unavailable);
    EXPECT_EQ(store.write("identity.signing", {1, 2, 3}).problem().kind, KeyStoreError::Kind::unavailable);
    EXPECT_EQ(store.remove("identity.signing").problem().kind, KeyStoreError::Kind::unavailable);
    EXPECT_EQ(store.deleteAll().problem().kind, KeyStoreError::Kind::unavailable);
    // Nothing was written in the clear anywhere under the home folder.
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(home),
                            std::filesystem::recursive_directory_iterator()),
              0);
    std::filesystem::remove_all(home);
}

TEST(KeychainKeyStore, RoundTripWithARunningSecretService) {
    if (!serviceRuns()) GTEST_SKIP() << "no Secret Service on this session bus";
    const KeychainKeyStore store;
    ASSERT_TRUE(store.write(testKey, {1, 2, 0, 255}));
    // Writing to a name already in use replaces the value: the read below gives {9}, not the four
    // bytes from before.
    ASSERT_TRUE(store.write(testKey, {9}));
    EXPECT_EQ(*store.read(testKey), SecretBytes{9});
    ASSERT_TRUE(store.remove(testKey));
    // A missing key is a success that holds no value, not an error. Removing it once more succeeds
    // as well.
    EXPECT_EQ(*store.read(testKey), std::nullopt);
    EXPECT_TRUE(store.remove(testKey));
    EXPECT_EQ(*store.read("pelorix-test.never-written"), std::nullopt);
}

TEST(KeyStores, DebugRunsUseFilesAndNormalRunsTheKeychain) {
    const auto files = KeyStores::make(true, "/tmp/pelorix-unused");
    // Must stop the test on failure, since the next line dereferences the same cast.
    ASSERT_NE(dynamic_cast<FileKeyStore*>(files.get()), nullptr);
    EXPECT_EQ(dynamic_cast<FileKeyStore*>(files.get())->keys(),
              std::filesystem::path("/tmp/pelorix-unused/keys"));
    EXPECT_NE(dynamic_cast<KeychainKeyStore*>(KeyStores::make(false, "/tmp/pelorix-unused").get()), nullptr);
}
