// The relay's sign-in and pack-file routes without sockets: what a login answers is what the app's
// sign-in values read, a session reaches only its account's packs and nothing outside the packs
// folder, the login limits hold, and no log line carries a secret.
#include "relaycore/AccountRoutes.h"
#include "relaycore/PackFolder.h"
#include "relaycore/PasswordChecker.h"

#include "packs/Account.h"
#include "pairing/WireBytes.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <QTemporaryDir>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <sys/stat.h>

namespace pelorix::relay::signin_test {

// Calls the login, logout and pack-file routes directly, with the time and the sender's address as
// arguments, so that expiry and hourly limits are tested without waiting. The fixture lays out a
// folder of packs with links and a pipe in it, and make() builds routes over it from the current
// limits; a test that changes a limit has to call make() again. Most logins go through http() in
// one call, while some tests take the steps apart: begin() gives a check, verify() compares the
// password, and finish(), abandon() or busy() hands the check back. The last tests cover the
// checker's queue and the accounts file.
constexpr std::int64_t nowMs = 1'800'000'000'000;
const std::string adaPassword = "correct horse battery";
// Long enough to be a valid password, so that using it for the wrong account gives 401 and not the
// 400 of a malformed login.
const std::string bobPassword = "another long secret";

// Fast hashes: the routes read the cost from the hash itself.
std::string quickHash(const std::string& password) {
    // The size libsodium asks for, with room for the closing zero at which the returned string
    // ends.
    char out[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    return out;
}

// Name and password are pasted in without escaping, so callers must not pass quotes or
// backslashes.
std::string loginBody(const std::string& name, const std::string& password) {
    return R"({"v":1,"username":")" + name + R"(","password":")" + password + "\"}";
}

// The stream is a temporary, so the file is closed and complete when the statement ends.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct SignIn : ::testing::Test {
    // Removes the whole tree when the fixture is destroyed.
    QTemporaryDir dir;
    std::filesystem::path root = std::filesystem::path(dir.path().toStdString()) / "packs";
    // Declared before routes, which is given a plain pointer to it, so that it is destroyed after
    // them.
    std::unique_ptr<PackFolder> folder;
    std::unique_ptr<AccountRoutes> routes;
    // Gathers lines over the whole test, across calls of make().
    std::vector<std::string> logged;
    // Stands for randomness: the first draw is all ones, the next all twos, so tokens differ and
    // are repeatable. make() does not reset it, so that new routes do not hand out an earlier
    // token again.
    std::uint8_t drawn = 0;
    AccountLimits limits;

    void SetUp() override {
        std::filesystem::create_directories(root / "autumn");
        std::filesystem::create_directories(root / "winter");
        writeFile(root / "autumn" / "fox_coat.glb", "glTF autumn coat");
        writeFile(root / "winter" / "scarf.json", "{\"winter\":true}");
        // Lies beside the packs folder, one level above anything the routes may serve.
        writeFile(std::filesystem::path(dir.path().toStdString()) / "secret.json", "outside");
        // A link's target is relative to the folder it stands in: two levels up from packs/autumn
        // is the folder that holds secret.json.
        std::filesystem::create_symlink("../../secret.json", root / "autumn" / "link.json");
        // Ada's account lists this pack, so the check of her packs lets it through and the folder
        // itself has to refuse the link.
        std::filesystem::create_directory_symlink(root / "winter", root / "linked");
        // Opening a pipe for reading normally blocks until someone writes to it, so a route that
        // opened it like a file would hang.
        ASSERT_EQ(::mkfifo((root / "autumn" / "pipe.bin").c_str(), 0600), 0);
        make();
    }

    // Builds fresh routes, without the sessions and counts of the earlier ones.
    void make() {
        std::string error;
        folder = PackFolder::open(root.string(), error);
        ASSERT_TRUE(folder) << error;
        // Ada comes first on purpose: the check for an unknown name borrows the first account's
        // hash.
        std::vector<Account> accounts{
            {"ada.tester", quickHash(adaPassword), "tester", {"autumn", "linked"}},
            {"bob", quickHash(bobPassword), "brand", {}},
        };
        routes = std::make_unique<AccountRoutes>(
            std::move(accounts), folder.get(),
            [this](std::size_t n) { return Bytes(n, ++drawn); }, limits);
        routes->setLog([this](const std::string& line) { logged.push_back(line); });
    }

    HttpAnswer login(const std::string& name, const std::string& password, const std::string& from = "192.0.2.1",
                     std::int64_t at = nowMs) {
        return routes->http("/v1/login", loginBody(name, password), from, at);
    }
    // Reads the answer as the app does. A failed login is recorded and gives an empty session, as
    // a fatal assertion cannot be used in a function that returns a value.
    AccountSession signIn(std::int64_t at = nowMs) {
        const HttpAnswer answer = login("ada.tester", adaPassword, "192.0.2.1", at);
        const auto outcome = LoginOutcome::read(answer.status, answer.body);
        const auto* in = std::get_if<LoginOutcome::SignedIn>(&outcome);
        if (!in) {
            ADD_FAILURE() << answer.status << " " << answer.body;
            return {};
        }
        return in->session;
    }
    // Sends from one fixed address; a test that needs another calls the routes itself.
    HttpAnswer fetch(const std::string& path, const std::string& authorization, std::int64_t at = nowMs) {
        return routes->file(path, authorization, "192.0.2.1", at);
    }
};

TEST_F(SignIn, ALoginIsReadAsASessionThatFetchesItsPacksAndEndsOnLogout) {
    const AccountSession session = signIn();
    EXPECT_EQ(session.role, AccountRole::tester);
    EXPECT_EQ(session.packs, (std::vector<std::string>{"autumn", "linked"}));
    // Expiry is in seconds: 1,800,000,000 plus the length of a session.
    EXPECT_EQ(session.expires, nowMs / 1000 + limits.sessionSeconds);

    const HttpAnswer coat = fetch(*session.packFilePath("autumn", "fox_coat.glb"), session.authorization());
    EXPECT_EQ(coat.status, 200);
    ASSERT_TRUE(coat.file);
    EXPECT_EQ(coat.file->size(), 16);
    // Asking for more than the file has gives what is there, here all 16 bytes.
    EXPECT_EQ(coat.file->read(0, 1 << 20), "glTF autumn coat");
    EXPECT_EQ(coat.file->read(5, 6), "autumn");
    // Reading from the very end gives nothing and is no error.
    EXPECT_EQ(coat.file->read(16, 6), "");
    // A pack the account does not list, though its files are there.
    const HttpAnswer scarf = fetch("/v1/packs/winter/scarf.json", session.authorization());
    EXPECT_EQ(scarf.status, 403);
    EXPECT_EQ(RelayError::read(scarf.body, scarf.status)->code, "forbidden");

    const HttpAnswer out = routes->http("/v1/logout", session.logoutBody(), "192.0.2.1", nowMs);
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(routes->sessions(), 0u);
    const HttpAnswer after = fetch("/v1/packs/autumn/fox_coat.glb", session.authorization());
    // The token was good a moment ago; once ended it is answered like one that was never given.
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(RelayError::read(after.body, after.status)->code, "unauthorized");
    // Ending it again is no error.
    EXPECT_EQ(routes->http("/v1/logout", session.logoutBody(), "192.0.2.1", nowMs).status, 200);
}

TEST_F(SignIn, BadLoginsAreRefusedWithTheCodeTheAppReads) {
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        int status;
        LoginOutcome::Outcome outcome;
    };
    // The relay does not lower-case a name or look past a version it does not know, even with the
    // right password. A wrong password and an unknown name get the same 401, so the answer does
    // not tell which accounts exist. The cases share one address and one hour, so the default
    // address limit has to leave room for them.
    const std::vector<Case> cases{
        {"not JSON", "/v1/login", "{\"v\":1,", 400, LoginOutcome::Refused{}},
        {"a JSON list", "/v1/login", "[1]", 400, LoginOutcome::Refused{}},
        {"a duplicate key", "/v1/login", R"({"v":1,"v":1,"username":"ada.tester","password":")" + adaPassword + "\"}",
         400, LoginOutcome::Refused{}},
        {"no password", "/v1/login", R"({"v":1,"username":"ada.tester"})", 400, LoginOutcome::Refused{}},
        {"a short password", "/v1/login", loginBody("ada.tester", "short"), 400, LoginOutcome::Refused{}},
        {"an upper-case name", "/v1/login", loginBody("Ada.Tester", adaPassword), 400, LoginOutcome::Refused{}},
        {"a later version", "/v1/login",
         R"({"v":2,"username":"ada.tester","password":")" + adaPassword + "\"}", 426, LoginOutcome::NeedsUpdate{}},
        {"the wrong password", "/v1/login", loginBody("ada.tester", bobPassword), 401, LoginOutcome::Failed{}},
        {"another account's password", "/v1/login", loginBody("bob", adaPassword), 401, LoginOutcome::Failed{}},
        {"an unknown name", "/v1/login", loginBody("nobody", adaPassword), 401, LoginOutcome::Failed{}},
        {"too long a body", "/v1/login", std::string(AccountRoutes::maxBodyBytes + 1, ' '), 400,
         LoginOutcome::Refused{}},
        {"a logout without a session", "/v1/logout", R"({"v":1})", 400, LoginOutcome::Refused{}},
        {"a logout with a short session", "/v1/logout", R"({"v":1,"session":"AAAA"})", 400, LoginOutcome::Refused{}},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = routes->http(c.path, c.body, "192.0.2.1", nowMs);
        EXPECT_EQ(answer.status, c.status) << c.what;
        // Compares the kind of outcome as well as the status, since the app acts on what it reads.
        EXPECT_EQ(LoginOutcome::read(answer.status, answer.body), c.outcome) << c.what << ": " << answer.body;
    }
    EXPECT_EQ(routes->sessions(), 0u);
}

TEST_F(SignIn, PackFilesOnlyByTheTemplateAndNeverOutsideTheFolder) {
    const AccountSession session = signIn();
    // The cases cut off the first 7 characters, "Bearer ", to reach the bare token.
    const std::string bearer = session.authorization();
    const std::string other(86, 'A');
    struct Case {
        const char* what;
        std::string path;
        std::string authorization;
        int status;
        const char* code;
    };
    // The cases stop at different steps: a path that does not fit the template gets 400, a pack
    // the account does not list 403, and a listed pack gets as far as the folder. There a link or
    // a pipe gets the same 404 as a missing file, so the answer does not tell that something is
    // there.
    const std::vector<Case> cases{
        {"no authorization", "/v1/packs/autumn/fox_coat.glb", "", 401, "unauthorized"},
        {"another scheme", "/v1/packs/autumn/fox_coat.glb", "Basic " + bearer.substr(7), 401, "unauthorized"},
        {"a short token", "/v1/packs/autumn/fox_coat.glb", "Bearer AAAA", 401, "unauthorized"},
        {"a token never given", "/v1/packs/autumn/fox_coat.glb", "Bearer " + other, 401, "unauthorized"},
        {"a dot-dot file", "/v1/packs/autumn/../winter/scarf.json", bearer, 400, "bad_request"},
        {"a dot-dot pack", "/v1/packs/../secret.json", bearer, 400, "bad_request"},
        {"an encoded dot-dot", "/v1/packs/autumn/%2e%2e%2fsecret.json", bearer, 400, "bad_request"},
        {"an encoded slash", "/v1/packs/autumn%2ffox_coat.glb", bearer, 400, "bad_request"},
        {"a query", "/v1/packs/autumn/fox_coat.glb?x=1", bearer, 400, "bad_request"},
        {"an upper-case extension", "/v1/packs/autumn/fox_coat.GLB", bearer, 400, "bad_request"},
        {"another level", "/v1/packs/autumn/a/fox_coat.glb", bearer, 400, "bad_request"},
        {"a pack not listed", "/v1/packs/winter/scarf.json", bearer, 403, "forbidden"},
        {"a missing file", "/v1/packs/autumn/hat.glb", bearer, 404, "not_found"},
        {"a file that is a link", "/v1/packs/autumn/link.json", bearer, 404, "not_found"},
        {"a pack folder that is a link", "/v1/packs/linked/scarf.json", bearer, 404, "not_found"},
        {"a pipe", "/v1/packs/autumn/pipe.bin", bearer, 404, "not_found"},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = fetch(c.path, c.authorization);
        EXPECT_EQ(answer.status, c.status) << c.what;
        const auto error = RelayError::read(answer.body, answer.status);
        // Stops the test here, because the next line reads the error's code.
        ASSERT_TRUE(error) << c.what << ": " << answer.body;
        EXPECT_EQ(error->code, c.code) << c.what;
    }
    // The scheme's name is not case-sensitive.
    EXPECT_EQ(fetch("/v1/packs/autumn/fox_coat.glb", "bearer " + bearer.substr(7)).status, 200);
}

TEST_F(SignIn, ASessionEndsAtItsExpiryAndAnAccountKeepsItsNewestSessions) {
    const AccountSession session = signIn();
    const std::string path = "/v1/packs/autumn/fox_coat.glb";
    // The session's last good millisecond is the one before its expiry; at the expiry itself it is
    // refused.
    EXPECT_EQ(fetch(path, session.authorization(), session.expires * 1000 - 1).status, 200);
    EXPECT_EQ(fetch(path, session.authorization(), session.expires * 1000).status, 401);

    limits.sessionsPerAccount = 2;
    make();
    // A millisecond apart, so that it is clear which session is the oldest.
    const AccountSession first = signIn(nowMs);
    const AccountSession second = signIn(nowMs + 1);
    const AccountSession third = signIn(nowMs + 2);
    // With room for two, the third login succeeds and pushes out the first, instead of being
    // refused.
    EXPECT_EQ(fetch(path, first.authorization()).status, 401);
    EXPECT_EQ(fetch(path, second.authorization()).status, 200);
    EXPECT_EQ(fetch(path, third.authorization()).status, 200);
}

TEST_F(SignIn, FailedLoginsOfOneNameAndLoginsOfOneAddressAreLimited) {
    limits.usernameFailuresPerHour = 3;
    // High enough that the logins from the other addresses below stay under it, so that their
    // refusals come from the name's limit.
    limits.addressLoginsPerHour = 8;
    make();
    // All three allowed failures are still answered 401; the login after them is the first that
    // has to wait.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login("ada.tester", bobPassword, "192.0.2.9").status, 401);
    // Now even the right password waits, from any address, while other names do not.
    const HttpAnswer limited = login("ada.tester", adaPassword, "198.51.100.1");
    EXPECT_EQ(limited.status, 429);
    const auto error = RelayError::read(limited.body, limited.status);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->limit, "username_logins");
    // The wait runs to the end of the clock's hour, not for an hour from the first failure. nowMs
    // falls on the start of an hour, as 1,800,000,000 divides by 3600, so it is the full 3600
    // seconds.
    EXPECT_EQ(limited.retrySeconds, std::optional<std::int64_t>(3600 - (nowMs / 1000) % 3600));
    EXPECT_EQ(LoginOutcome::read(limited.status, limited.body),
              LoginOutcome::Outcome(LoginOutcome::Limited{limited.retrySeconds}));
    // From the address that was just refused, which shows that the limit belongs to the name.
    EXPECT_EQ(login("bob", bobPassword, "198.51.100.1").status, 200);
    // The hour over, the name may try again.
    EXPECT_EQ(login("ada.tester", adaPassword, "198.51.100.1", nowMs + 3600 * 1000).status, 200);

    // Unknown names are counted the same way as known ones.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login("nobody", adaPassword, "198.51.100.2").status, 401);
    // If unknown names were not limited, reaching the limit would tell that an account exists.
    EXPECT_EQ(login("nobody", adaPassword, "198.51.100.2").status, 429);

    // Every post of one address counts, bad ones too.
    for (int i = 0; i < 8; ++i) routes->http("/v1/login", "{", "203.0.113.5", nowMs);
    // The ninth post from this address: the eight unreadable ones have used up its limit, so the
    // right password does not help.
    const HttpAnswer address = login("bob", bobPassword, "203.0.113.5");
    EXPECT_EQ(address.status, 429);
    EXPECT_EQ(RelayError::read(address.body, address.status)->limit, "address_logins");
}

// A few large files cost an address as much as many small ones: downloads are counted by their bytes too.
TEST_F(SignIn, AnAddressDownloadsUpToItsBytesPerMinute) {
    limits.addressFileBytesPerMinute = 100;
    make();
    // Written after the folder was opened, and still found when asked for.
    writeFile(root / "autumn" / "fox_tail.glb", std::string(40, 'x'));
    const AccountSession session = signIn();
    const std::string path = *session.packFilePath("autumn", "fox_tail.glb");
    EXPECT_EQ(fetch(path, session.authorization()).status, 200);
    // Brings the total to 80 of the 100 bytes. A third file would make it 120, so it is refused
    // although 20 bytes are left.
    EXPECT_EQ(fetch(path, session.authorization()).status, 200);
    const HttpAnswer third = fetch(path, session.authorization());
    EXPECT_EQ(third.status, 429);
    const auto error = RelayError::read(third.body, third.status);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->limit, "address_files");
    // nowMs also falls on the start of a minute, so the wait is the full 60 seconds.
    EXPECT_EQ(third.retrySeconds, std::optional<std::int64_t>(60 - (nowMs / 1000) % 60));
    // Another address, and the next minute, start afresh.
    EXPECT_EQ(routes->file(path, session.authorization(), "198.51.100.7", nowMs).status, 200);
    EXPECT_EQ(fetch(path, session.authorization(), nowMs + 60 * 1000).status, 200);
}

TEST_F(SignIn, NoLogLineHoldsATokenAPasswordOrAFailedName) {
    const AccountSession session = signIn();
    // With one failure allowed, the first wrong login below is answered as failed and the second
    // as limited, so that the lines of both are looked at.
    limits.usernameFailuresPerHour = 1;
    make();
    const AccountSession again = signIn();
    login("typed.password.here", adaPassword);
    login("typed.password.here", adaPassword);
    // A refused file, so that whatever this logs is searched too.
    fetch("/v1/packs/autumn/link.json", again.authorization());
    routes->http("/v1/logout", again.logoutBody(), "192.0.2.1", nowMs);
    // Without a single line the searches below would pass and prove nothing.
    ASSERT_FALSE(logged.empty());
    for (const std::string& line : logged) {
        EXPECT_EQ(line.find(adaPassword), std::string::npos) << line;
        // Searches for the bare token, without "Bearer " before it, so that it is found in
        // whatever form it was logged.
        EXPECT_EQ(line.find(again.authorization().substr(7)), std::string::npos) << line;
        EXPECT_EQ(line.find(session.authorization().substr(7)), std::string::npos) << line;
        EXPECT_EQ(line.find("typed.password.here"), std::string::npos) << line;
    }
}

TEST_F(SignIn, ChecksUnderWayCountAgainstTheNameAndALeftLoginMakesNoSession) {
    // Logins of one name that arrive together cannot carry it past its failures between them.
    std::vector<PasswordCheck> under;
    // Fills the name's limit with checks that are begun and not finished. Each comes from its own
    // address, so that the address limit plays no part.
    for (std::int64_t i = 0; i < limits.usernameFailuresPerHour; ++i) {
        // Gives either a check still to be made or, when the login is refused at once, the
        // finished answer.
        auto begun = routes->begin("/v1/login", loginBody("ada.tester", "wrong password " + std::to_string(i)),
                                   "192.0.2." + std::to_string(i + 1), nowMs);
        ASSERT_TRUE(std::holds_alternative<PasswordCheck>(begun)) << i;
        under.push_back(std::get<PasswordCheck>(std::move(begun)));
    }
    EXPECT_EQ(routes->checking(), under.size());
    // Refused although no login has failed yet and this password is right: each check under way
    // counts as a failure that may still come.
    auto one_more = routes->begin("/v1/login", loginBody("ada.tester", adaPassword), "198.51.100.7", nowMs);
    ASSERT_TRUE(std::holds_alternative<HttpAnswer>(one_more));
    EXPECT_EQ(RelayError::read(std::get<HttpAnswer>(one_more).body, 429)->limit, "username_logins");

    // Each check is taken back once: answered, left by its asker, or turned away.
    EXPECT_EQ(routes->finish(under[0], AccountRoutes::verify(under[0]), nowMs).status, 401);
    // The second argument is the result of the check, here a wrong password.
    routes->abandon(under[1], false, nowMs);
    // The answer for a check that found no room in the queue; it names the limit of the whole
    // relay, not that of the name.
    EXPECT_EQ(RelayError::read(routes->busy(under[2]).body, 429)->limit, "global_logins");
    for (std::size_t i = 3; i < under.size(); ++i) routes->finish(under[i], false, nowMs);
    // Three ways of handing a check back were used, and each took it off the count. One that was
    // not handed back would go on counting against its name.
    EXPECT_EQ(routes->checking(), 0u);

    // An asker that left with the right password gets no session in its name.
    auto good = routes->begin("/v1/login", loginBody("bob", bobPassword), "192.0.2.1", nowMs);
    ASSERT_TRUE(std::holds_alternative<PasswordCheck>(good));
    // Refers into the variant above, which has to stay unchanged while the check is used.
    const auto& check = std::get<PasswordCheck>(good);
    ASSERT_TRUE(AccountRoutes::verify(check));
    // The password was right, but nobody is left to receive the token, so the check is closed
    // without a session.
    routes->abandon(check, true, nowMs);
    EXPECT_EQ(routes->sessions(), 0u);
    EXPECT_EQ(routes->checking(), 0u);
}

TEST_F(SignIn, AnUnknownNameIsCheckedAgainstAStandInAndNeverPasses) {
    auto begun = routes->begin("/v1/login", loginBody("nobody", adaPassword), "192.0.2.1", nowMs);
    // An unknown name is not refused at once, which would give it away by a quicker answer.
    ASSERT_TRUE(std::holds_alternative<PasswordCheck>(begun));
    const auto& check = std::get<PasswordCheck>(begun);
    // The same full check as a known name's, with the first account's hash.
    EXPECT_FALSE(check.hash.empty());
    // The password is the right one for the first account, whose hash is borrowed, so a match with
    // the hash must not be enough.
    EXPECT_FALSE(AccountRoutes::verify(check));
    // Even when told that the password was good, finish() refuses, since there is no account to
    // sign in.
    EXPECT_EQ(routes->finish(check, true, nowMs).status, 401);
}

TEST(PasswordChecks, AFullQueueTurnsChecksAwayUntilItHasRoomAgain) {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::pair<std::uint64_t, bool>> heard;
    // Guarded by mutex, like heard. While it is true, the checker's thread stays inside the
    // callback.
    bool hold = true;
    PasswordCheck check{quickHash(adaPassword), adaPassword, 0, "username_logins:x", "192.0.2.1"};
    {
        PasswordChecker checker(
            [&](std::uint64_t ticket, bool good) {
                std::unique_lock lock(mutex);
                heard.emplace_back(ticket, good);
                wake.notify_all();
                // The one thread stays here while the test fills the queue behind it.
                wake.wait(lock, [&] { return !hold; });
            },
            1, 1);
        ASSERT_TRUE(checker.submit(1, check));
        {
            std::unique_lock lock(mutex);
            // Waits until the thread has taken check 1 out of the queue; before that, check 2
            // might find it full.
            wake.wait(lock, [&] { return heard.size() == 1; });
        }
        EXPECT_TRUE(checker.submit(2, check));
        // The thread is held with check 1 and check 2 fills the one place in the queue, so check 3
        // is turned away and is not heard of later.
        EXPECT_FALSE(checker.submit(3, check));
        {
            std::lock_guard lock(mutex);
            hold = false;
        }
        wake.notify_all();
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return heard.size() == 2; });
        // Set only after check 2 was heard and has passed the wait, so that the thread stops again
        // at check 4.
        hold = true;
        lock.unlock();
        EXPECT_TRUE(checker.submit(4, check));
        lock.lock();
        wake.wait(lock, [&] { return heard.size() == 3; });
        // Room again once the queue was taken; the end waits for the check under way.
        hold = false;
        wake.notify_all();
        // The checker's end waits for its thread, which needs this mutex to leave the callback.
        // Keeping the lock, or leaving hold set, would block both for good.
        lock.unlock();
    }
    // Ticket 3 is missing, and the others come in the order they were submitted.
    const std::vector<std::pair<std::uint64_t, bool>> expected{{1, true}, {2, true}, {4, true}};
    EXPECT_EQ(heard, expected);
}

TEST(SignInAccounts, TheAccountsFileIsCheckedWhole) {
    const std::string hash = quickHash(adaPassword);
    const auto account = [&](const std::string& fields) { return R"({"accounts":[{)" + fields + "}]}"; };
    std::string error;
    const auto good = AccountRoutes::readAccounts(
        account(R"("username":"ada.tester","passwordHash":")" + hash + R"(","role":"team","packs":["autumn"])"),
        error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->at(0).packs, std::vector<std::string>{"autumn"});
    EXPECT_EQ(good->at(0).role, "team");

    // A sound name and hash without a role. The cases that build on it add one fault each, so that
    // a refusal is due to that fault.
    const std::string named = R"("username":"ada.tester","passwordHash":")" + hash + "\"";
    const std::vector<std::pair<const char*, std::string>> bad{
        {"not JSON", "{\"accounts\":["},
        {"no list", R"({"accounts":{}})"},
        {"a bad name", account(R"("username":"A","passwordHash":")" + hash + R"(","role":"team")")},
        {"no role", account(named)},
        {"an unknown role", account(named + R"(,"role":"owner")")},
        {"a password in the clear", account(R"("username":"ada.tester","passwordHash":"hunter2hunter2","role":"team")")},
        {"a bad pack id", account(named + R"(,"role":"team","packs":["../up"])")},
        {"an unknown key", account(named + R"(,"role":"team","password":"x")")},
        {"a name twice", R"({"accounts":[{)" + named + R"(,"role":"team"},{)" + named + R"(,"role":"brand"}]})"},
    };
    for (const auto& [what, text] : bad) {
        // Cleared so that the text left by one case cannot pass for the error of the next.
        error.clear();
        EXPECT_FALSE(AccountRoutes::readAccounts(text, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(SignInAccounts, APasswordHashIsMadeOnlyForAPasswordTheAppCanSend) {
    // Eleven characters, one fewer than the shortest password accepted.
    EXPECT_FALSE(AccountRoutes::hashPassword("eleven char"));
    // Long enough, but refused for its line break.
    EXPECT_FALSE(AccountRoutes::hashPassword("twelve chars\n"));
    const auto hash = AccountRoutes::hashPassword("twelve chars");
    ASSERT_TRUE(hash);
    // Zero means that the password matches. The length 12 leaves out the closing zero of the
    // literal.
    EXPECT_EQ(crypto_pwhash_str_verify(hash->c_str(), "twelve chars", 12), 0);
}

} // namespace pelorix::relay::signin_test
