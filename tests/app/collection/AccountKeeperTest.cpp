// The account session's owner without threads, network or keychain: fake stores that are locked,
// absent or failing, a fake poster that answers when the test says, and jobs run by hand.
#include "collection/AccountKeeper.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace pelorix {
namespace {

// The fake clock's first reading, in seconds. It lies 3600 before the default expiry in
// sessionFor, so such a session is good for one more hour.
constexpr double startedAt = 1'800'000'000.0;

// A secret store in memory; each operation may be made to fail with the keychain's errors.
class FakeStore final : public SecretStore {
  public:
    // Mutable because write and remove are const in the interface. The transparent std::less<>
    // lets find take a string_view without building a string.
    mutable std::map<std::string, SecretBytes, std::less<>> items;
    std::optional<KeyStoreError> readFails, writeFails, removeFails;

    // An item that is not there is a success holding an empty optional; only readFails makes an
    // error. The keeper's tests rely on that difference.
    Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view name) const override {
        if (readFails) return fail(*readFails);
        const auto found = items.find(name);
        if (found == items.end()) return std::optional<SecretBytes>();
        return std::optional<SecretBytes>(found->second);
    }
    Result<Done, KeyStoreError> write(std::string_view name, const SecretBytes& secret) const override {
        if (writeFails) return fail(*writeFails);
        items[std::string(name)] = secret;
        return Done{};
    }
    // Removing a name that is not there succeeds too. A failing remove leaves the item in place,
    // since the error returns before the lookup.
    Result<Done, KeyStoreError> remove(std::string_view name) const override {
        if (removeFails) return fail(*removeFails);
        if (const auto found = items.find(name); found != items.end()) items.erase(found);
        return Done{};
    }
    // Looks into the map directly instead of through read, so a test can still see the item while
    // readFails is set.
    std::optional<std::string> kept() const {
        const auto found = items.find(AccountSessionStore::name);
        if (found == items.end()) return std::nullopt;
        return std::string(found->second.begin(), found->second.end());
    }
};

// The fill byte makes up the whole 64-byte token, so two sessions with different fills can be told
// apart even when their other fields agree.
AccountSession sessionFor(std::vector<std::string> packs, std::uint8_t fill = 7, std::int64_t expires = 1'800'003'600) {
    AccountSession session;
    session.token.assign(64, fill);
    session.expires = expires;
    session.role = AccountRole::tester;
    session.packs = std::move(packs);
    return session;
}

struct Exchange {
    std::string what; // route or path
    std::string body; // body or authorization
    AccountKeeper::Answer answer;
};

// Stands in for everything the keeper talks to. Its requests and jobs only pile up in the queues
// here, and a test moves them on with runJobs and answer, so it decides the order in which things
// finish. The service functions capture this, so a World has to stay where it was built.
struct World {
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::deque<AccountKeeper::Job> jobs;
    std::deque<std::function<void()>> steps;
    std::deque<Exchange> posts, gets;
    double clock = startedAt;
    int changes = 0;
    // Declared last so that it is destroyed first, while the queues, clock and counter its
    // callbacks refer to still exist.
    std::unique_ptr<AccountKeeper> keeper;

    World() {
        AccountKeeper::Services services;
        services.store = store;
        services.now = [this] { return clock; };
        services.work = [this](AccountKeeper::Job job) { jobs.push_back(std::move(job)); };
        services.post = [this](const std::string& route, const std::string& body, AccountKeeper::Answer done) {
            posts.push_back({route, body, std::move(done)});
        };
        services.get = [this](const std::string& path, const std::string& authorization, AccountKeeper::Answer done) {
            gets.push_back({path, authorization, std::move(done)});
        };
        keeper = std::make_unique<AccountKeeper>(std::move(services));
        // Hooked up after construction, so the count covers what happens from start() on.
        keeper->changed = [this] { ++changes; };
    }
    // Puts the session into the map without going through write, so it works whatever writeFails
    // says and is not counted as the keeper's own save. It has to come before the load job runs.
    void keep(const AccountSession& session) {
        const std::string stored = session.stored();
        store->items[std::string(AccountSessionStore::name)] = SecretBytes(stored.begin(), stored.end());
    }
    // Runs every queued job, then its step, as the worker and the event loop would.
    void runJobs() {
        // The queue is looked at afresh on each turn, so a job queued by a step runs in the same
        // call. Each job is taken off the queue before it runs, and it may return an empty step,
        // which is skipped.
        while (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            if (auto step = job()) step();
        }
    }
    // Answers the oldest request, with no status standing for no reply. The exchange leaves the
    // queue before its callback runs, so the callback may post again. The ASSERT returns from this
    // helper only, not from the test that called it.
    void answer(std::deque<Exchange>& queue, std::optional<int> status, std::string body = {}) {
        ASSERT_FALSE(queue.empty());
        auto exchange = std::move(queue.front());
        queue.pop_front();
        exchange.answer({status, std::move(body)});
    }
};

// A login reply has the same text form as a stored session, so one string serves both.
std::string loginReply(const AccountSession& session) { return session.stored(); }

TEST(AccountKeeper, StartLoadsTheKeptSessionOffTheCallAndCountsAsSignedOutUntilThen) {
    World world;
    const auto session = sessionFor({"autumn"});
    world.keep(session);
    world.keeper->start();
    EXPECT_EQ(world.keeper->state(), AccountKeeper::State::loading);
    EXPECT_EQ(world.keeper->session(), nullptr);
    // start() has only queued the read; until runJobs the keeper cannot know whether a session is
    // kept.
    ASSERT_EQ(world.jobs.size(), 1u);
    world.runJobs();
    EXPECT_EQ(world.keeper->state(), AccountKeeper::State::signedIn);
    ASSERT_NE(world.keeper->session(), nullptr);
    EXPECT_EQ(*world.keeper->session(), session);
    EXPECT_GT(world.changes, 0);

    // Past its expiry it is no longer used, with nothing asked of the keychain.
    world.clock = static_cast<double>(session.expires);
    // The clock stands exactly at the expiry, 1,800,003,600, so a session is good only while the
    // time is below it. No job was run in between: the getters compare against the clock
    // themselves.
    EXPECT_EQ(world.keeper->session(), nullptr);
    EXPECT_EQ(world.keeper->state(), AccountKeeper::State::signedOut);
}

TEST(AccountKeeper, ALockedAbsentOrFailingKeychainIsNoSessionAndKeepsItsItem) {
    const std::vector<std::pair<const char*, KeyStoreError>> cases{
        {"locked or dismissed", {KeyStoreError::Kind::keychain, 2}},
        {"no secret service", {KeyStoreError::Kind::unavailable, 0}},
        {"bad name", {KeyStoreError::Kind::badName, 0}},
    };
    for (const auto& [what, error] : cases) {
        World world;
        world.keep(sessionFor({"autumn"}));
        world.store->readFails = error;
        world.keeper->start();
        world.runJobs();
        // A failed read says nothing about the item itself, so the keeper works as signed out but
        // leaves the item for a later start. Removing it here would lose a good session whenever
        // the keychain happened to be locked.
        EXPECT_EQ(world.keeper->state(), AccountKeeper::State::signedOut) << what;
        EXPECT_TRUE(world.store->kept()) << what;
    }
    // A kept session that expired or cannot be read is removed.
    for (const std::string& stored : {sessionFor({}, 7, 1'700'000'000).stored(), std::string("{\"session\":")}) {
        // The first text is a whole session that ran out 100,000,000 seconds before the clock, the
        // second is JSON cut off in the middle. Both reads succeed, so here the content is known
        // to be of no use.
        World world;
        world.store->items[std::string(AccountSessionStore::name)] = SecretBytes(stored.begin(), stored.end());
        world.keeper->start();
        world.runJobs();
        EXPECT_EQ(world.keeper->state(), AccountKeeper::State::signedOut);
        EXPECT_FALSE(world.store->kept());
    }
}

TEST(AccountKeeper, SignsInKeepsTheSessionAndSignsOut) {
    World world;
    world.keeper->start();
    world.runJobs();
    std::optional<LoginOutcome::Outcome> seen;
    // The name is typed with spaces and capitals; the body compared below is built from
    // "ada.tester", so signIn has to trim and lower-case it before sending.
    ASSERT_TRUE(world.keeper->signIn("  Ada.Tester ", "correct horse battery",
                                     [&](const LoginOutcome::Outcome& outcome) { seen = outcome; }));
    EXPECT_EQ(world.keeper->state(), AccountKeeper::State::signingIn);
    ASSERT_EQ(world.posts.size(), 1u);
    EXPECT_EQ(world.posts.front().what, "login");
    EXPECT_EQ(world.posts.front().body, LoginRequest::make("ada.tester", "correct horse battery")->body());

    const auto session = sessionFor({"autumn", "winter"});
    world.answer(world.posts, 200, loginReply(session));
    // The outcome reaches the caller before any job has run. Saving to the keychain is a separate
    // job, which is why the store is looked at only after runJobs.
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, LoginOutcome::Outcome(LoginOutcome::SignedIn{session}));
    EXPECT_EQ(world.keeper->state(), AccountKeeper::State::signedIn);
    world.runJobs();
    EXPECT_EQ(world.store->kept(), session.stored());
    EXPECT_FALSE(world.keeper->unkept());

    std::optional<bool> ended;
    world.keeper->signOut([&](bool relay) { ended = relay; });
    // Gone here at once, whatever the relay says.
    EXPECT_EQ(world.keeper->state(), AccountKeeper::State::signedOut);
    // The logout request needs the token, so its body has to be made from the session before the
    // keeper lets go of it. Removing the kept item is again a job.
    ASSERT_EQ(world.posts.size(), 1u);
    EXPECT_EQ(world.posts.front().what, "logout");
    EXPECT_EQ(world.posts.front().body, session.logoutBody());
    world.runJobs();
    EXPECT_FALSE(world.store->kept());
    world.answer(world.posts, std::nullopt);
    // Comparing the optional with false also proves that the callback ran, because an empty
    // optional is not equal to false.
    EXPECT_EQ(ended, false);
}

TEST(AccountKeeper, RefusedLoginsKeepNothing) {
    struct Case {
        const char* what;
        std::optional<int> status;
        std::string body;
        LoginOutcome::Outcome outcome;
    };
    // The retry value of a 429 is carried into Limited. The last case has status 200 and an expiry
    // an hour ahead, yet a session text too short to be a token, so a good status alone does not
    // sign anyone in.
    const std::vector<Case> cases{
        {"wrong password", 401, R"({"error":"login_failed"})", LoginOutcome::Failed{}},
        {"limited", 429, R"({"error":"rate_limited","retry":30})", LoginOutcome::Limited{30}},
        {"old version", 426, R"({"error":"version_unsupported"})", LoginOutcome::NeedsUpdate{}},
        {"no answer", std::nullopt, "", LoginOutcome::Unavailable{}},
        {"short token", 200, R"({"session":"AAAA","expires":1800003600,"role":"tester","packs":""})",
         LoginOutcome::Unavailable{}},
    };
    for (const Case& c : cases) {
        World world;
        world.keeper->start();
        world.runJobs();
        std::optional<LoginOutcome::Outcome> seen;
        ASSERT_TRUE(world.keeper->signIn("ada.tester", "correct horse battery",
                                         [&](const LoginOutcome::Outcome& outcome) { seen = outcome; }));
        world.answer(world.posts, c.status, c.body);
        EXPECT_EQ(seen, c.outcome) << c.what;
        EXPECT_EQ(world.keeper->state(), AccountKeeper::State::signedOut) << c.what;
        world.runJobs();
        EXPECT_FALSE(world.store->kept()) << c.what;
    }
}

TEST(AccountKeeper, NamesAndPasswordsThatDoNotFitAreNeverSent) {
    World world;
    // A false return means nothing was posted and no callback is to be expected. The refused
    // inputs are a name of two letters, a password of 11 characters and one with a line break.
    EXPECT_FALSE(world.keeper->signIn("ab", "correct horse battery"));
    EXPECT_FALSE(world.keeper->signIn("ada.tester", "eleven char"));
    EXPECT_FALSE(world.keeper->signIn("ada.tester", "line\nbreak in it"));
    EXPECT_TRUE(world.posts.empty());
}

TEST(AccountKeeper, ALoadThatEndsAfterASignInDoesNotUndoIt) {
    World world;
    // Fill 1 marks the kept session and fill 2 the new one. The load is queued first but runs
    // after the login was answered, so its result is out of date by the time it arrives.
    world.keep(sessionFor({"old"}, 1));
    world.keeper->start();
    ASSERT_TRUE(world.keeper->signIn("ada.tester", "correct horse battery"));
    const auto fresh = sessionFor({"autumn"}, 2);
    world.answer(world.posts, 200, loginReply(fresh));
    world.runJobs(); // the load, then the save
    ASSERT_NE(world.keeper->session(), nullptr);
    EXPECT_EQ(*world.keeper->session(), fresh);
    // The store is checked as well as the keeper, as a late load could otherwise remove or restore
    // the wrong item while memory looked right.
    EXPECT_EQ(world.store->kept(), fresh.stored());
}

TEST(AccountKeeper, ASessionTheKeychainCannotKeepLastsThisRunOnly) {
    World world;
    world.store->writeFails = KeyStoreError{KeyStoreError::Kind::unavailable, 0};
    world.keeper->start();
    world.runJobs();
    ASSERT_TRUE(world.keeper->signIn("ada.tester", "correct horse battery"));
    world.answer(world.posts, 200, loginReply(sessionFor({"autumn"})));
    world.runJobs();
    EXPECT_EQ(world.keeper->state(), AccountKeeper::State::signedIn);
    // A failed save does not end the session. unkept() is how the rest of the program can learn
    // that it will be gone at the next start.
    EXPECT_TRUE(world.keeper->unkept());
}

TEST(AccountKeeper, FetchesPackFilesWithTheBearerTokenAndReadsRefusals) {
    const auto session = sessionFor({"autumn"});
    struct Case {
        std::optional<int> status;
        std::string body;
        AccountKeeper::Fetched result;
        bool stillSignedIn;
    };
    // Of these statuses only 401 ends the session, and it also clears the kept item. The others
    // are about one file or a passing state, so signing the user out for them would throw away a
    // good token. No reply counts the same as 503.
    const std::vector<Case> cases{
        {200, "glTF-bytes", AccountKeeper::Fetched(std::string("glTF-bytes")), true},
        {401, "", fail(AccountKeeper::Refusal::ended), false},
        {403, "", fail(AccountKeeper::Refusal::forbidden), true},
        {404, "", fail(AccountKeeper::Refusal::missing), true},
        {503, "", fail(AccountKeeper::Refusal::unavailable), true},
        {std::nullopt, "", fail(AccountKeeper::Refusal::unavailable), true},
    };
    for (const Case& c : cases) {
        World world;
        world.keep(session);
        world.keeper->start();
        world.runJobs();
        std::optional<AccountKeeper::Fetched> got;
        world.keeper->fetch("autumn", "fox_coat.glb", [&](AccountKeeper::Fetched result) { got = std::move(result); });
        ASSERT_EQ(world.gets.size(), 1u);
        EXPECT_EQ(world.gets.front().what, "/v1/packs/autumn/fox_coat.glb");
        EXPECT_EQ(world.gets.front().body, session.authorization());
        world.answer(world.gets, c.status, c.body);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.result) << c.status.value_or(0);
        EXPECT_EQ(world.keeper->session() != nullptr, c.stillSignedIn) << c.status.value_or(0);
        world.runJobs();
        EXPECT_EQ(world.store->kept().has_value(), c.stillSignedIn) << c.status.value_or(0);
    }

    // Packs it may not see and names that are no pack file's are never asked for.
    World world;
    std::vector<AccountKeeper::Fetched> got;
    const auto into = [&](AccountKeeper::Fetched result) { got.push_back(std::move(result)); };
    // Asked before start(), so there is no session yet and the refusal is notSignedIn instead of
    // notListed.
    world.keeper->fetch("autumn", "fox_coat.glb", into);
    world.keep(session);
    world.keeper->start();
    world.runJobs();
    // The session lists only "autumn". The two names after this fail on their form: one climbs out
    // of the pack's folder, the other has its extension in capitals. No job or answer follows, so
    // these refusals have to arrive inside the call.
    world.keeper->fetch("winter", "scarf.json", into);
    world.keeper->fetch("autumn", "../secret.json", into);
    world.keeper->fetch("autumn", "coat.GLB", into);
    EXPECT_TRUE(world.gets.empty());
    const std::vector<AccountKeeper::Fetched> expected{
        fail(AccountKeeper::Refusal::notSignedIn), fail(AccountKeeper::Refusal::notListed),
        fail(AccountKeeper::Refusal::notListed), fail(AccountKeeper::Refusal::notListed)};
    EXPECT_EQ(got, expected);
}

} // namespace
} // namespace pelorix
