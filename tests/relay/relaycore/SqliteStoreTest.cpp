// The relay's stores, SQLite's file and the shared PostgreSQL database: what they keep is there
// after they are opened again, in order, once.
#include "../PostgresServer.h"
#include "ReadAhead.h"
#include "relaycore/PairClaims.h"
#include "relaycore/PostgresStore.h"
#include "relaycore/RelayCore.h"
#include "relaycore/SqliteStore.h"

#include "pairing/Crypto.h"
#include "pairing/Identity.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace pelorix::relay {
namespace {

struct StoreFile : ::testing::Test {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("relay-store-" + NumberText::integerText(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
    void TearDown() override {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
    }
    std::unique_ptr<SqliteStore> open() {
        std::string error;
        auto store = SqliteStore::open(path.string(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }
};

// The same table of cases on each kind of store.
enum class Kind { sqlite, postgres };

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::sqlite ? "Sqlite" : "Postgres";
}

struct AnyStore : ::testing::TestWithParam<Kind> {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("relay-store-" + NumberText::integerText(::getpid()) + "-" +
                                  std::to_string(std::hash<std::string>()(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name())) +
                                  ".sqlite");
    std::optional<test::PostgresDatabase> database;
    void SetUp() override {
        if (GetParam() == Kind::postgres) {
            database = test::PostgresDatabase::make();
            ASSERT_TRUE(database);
        }
    }
    void TearDown() override {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
    }
    // Opens the store again, as a new process would.
    std::unique_ptr<RelayStore> open() {
        std::string error;
        std::unique_ptr<RelayStore> store;
        if (GetParam() == Kind::sqlite) store = SqliteStore::open(path.string(), error);
        else if (database) store = PostgresStore::open(database->conninfo, error);
        EXPECT_TRUE(store) << error;
        return store;
    }
};

TEST_P(AnyStore, PairsItemsAndNoticesOutliveTheProcess) {
    const Bytes skA(32, 1), skB(32, 2);
    {
        auto store = open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->addPair("p1", skA, skB));
        ASSERT_TRUE(store->addPair("p2", skB, skA));
        EXPECT_EQ(store->addItem("p1", 1, {"i2", Bytes(120, 2)}), RelayStore::Added::added);
        EXPECT_EQ(store->addItem("p1", 1, {"i1", Bytes(120, 1)}), RelayStore::Added::added);
        EXPECT_EQ(store->addItem("p1", 1, {"i2", Bytes(120, 2)}), RelayStore::Added::duplicate);
        // The same id for the other member is another item.
        EXPECT_EQ(store->addItem("p1", 0, {"i2", Bytes(120, 2)}), RelayStore::Added::added);
        ASSERT_EQ(store->endPair("p2", 0, "notice"), Outcome::done);
    }
    auto store = open();
    ASSERT_TRUE(store);
    const auto p1 = store->pair("p1");
    ASSERT_TRUE(p1.found());
    EXPECT_EQ(p1.value.sk[0], skA);
    EXPECT_EQ(p1.value.sk[1], skB);
    EXPECT_FALSE(p1.value.endedBy);
    const auto items = store->items("p1", 1).value;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, "i2");
    EXPECT_EQ(items[1].item, Bytes(120, 1));
    EXPECT_EQ(store->itemCount("p1", 0).value, 1);
    const auto p2 = store->pair("p2");
    ASSERT_TRUE(p2.found());
    EXPECT_EQ(p2.value.endedBy, 0);
    EXPECT_EQ(p2.value.notice, "notice");

    EXPECT_EQ(store->removeItem("p1", 1, "i2"), Outcome::done);
    EXPECT_EQ(store->removeItem("p1", 1, "i2"), Outcome::absent);
    EXPECT_EQ(store->deletePair("p1"), Outcome::done);
    EXPECT_EQ(store->pair("p1").outcome, Outcome::absent);
    EXPECT_EQ(store->itemCount("p1", 0).value, 0);
    EXPECT_EQ(store->endPair("p1", 1, "notice"), Outcome::absent);
}

INSTANTIATE_TEST_SUITE_P(Stores, AnyStore, ::testing::Values(Kind::sqlite, Kind::postgres), kindName);

// A disk that fills while a batch of posts is committed: the log must name why the COMMIT failed,
// not the rollback that follows it (SQLite has already rolled the transaction back by then).
TEST_F(StoreFile, ACommitOnAFullDiskReportsTheCommitsOwnError) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->addPair(std::string(32, 'a'), Bytes(32, 1), Bytes(32, 2)));
    ASSERT_TRUE(store->begin());
    for (int i = 0; i < 100; ++i) {
        const std::string id = NumberText::integerText(1000 + i) + std::string(28, 'b');
        ASSERT_EQ(store->addItem(std::string(32, 'a'), 1, {id, Bytes(1500, static_cast<std::uint8_t>(i))}),
                  RelayStore::Added::added);
    }
    // The write-ahead log cannot grow past a few pages: as on a full disk, its writes fail.
    struct sigaction ignore{}, before{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &before);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool made = store->commit();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_FALSE(made);
    EXPECT_EQ(store->lastError().find("cannot rollback"), std::string::npos) << store->lastError();
    EXPECT_NE(store->lastError().find("disk"), std::string::npos) << store->lastError();
    // Nothing of the batch was kept, and the store goes on.
    const auto count = store->itemCount(std::string(32, 'a'), 1);
    ASSERT_TRUE(count.found());
    EXPECT_EQ(count.value, 0);
    EXPECT_EQ(store->addItem(std::string(32, 'a'), 1, {std::string(32, 'c'), Bytes(200, 3)}), RelayStore::Added::added);
}

TEST_F(StoreFile, AFileThatIsNoDatabaseIsRefused) {
    {
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        ASSERT_TRUE(file);
        std::fputs("this is not a database file, but it is long enough to look like one to a reader", file);
        std::fclose(file);
    }
    std::string error;
    EXPECT_FALSE(SqliteStore::open(path.string(), error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace pelorix::relay

namespace pelorix::relay {
namespace {

// Writes a few hundred items so that the file has many pages, then overwrites the middle of it.
TEST_F(StoreFile, ADamagedFileIsRefusedAtOpening) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->addPair("p1", Bytes(32, 1), Bytes(32, 2)));
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(store->addItem("p1", 1, {"item" + NumberText::integerText(i), Bytes(900, static_cast<std::uint8_t>(i))}),
                      RelayStore::Added::added);
    }
    const auto size = std::filesystem::file_size(path);
    ASSERT_GT(size, 64u * 1024);
    {
        std::FILE* file = std::fopen(path.string().c_str(), "r+b");
        ASSERT_TRUE(file);
        std::fseek(file, static_cast<long>(size / 2), SEEK_SET);
        const std::string garbage(8192, '\x5a');
        std::fwrite(garbage.data(), 1, garbage.size(), file);
        std::fclose(file);
    }
    std::string error;
    EXPECT_FALSE(SqliteStore::open(path.string(), error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST_P(AnyStore, AnInviteIsRefusedAsAReplayAfterARestart) {
    const Identity id = Identity::generate();
    const std::int64_t now = 1'700'000'000'000;
    const std::int64_t t = now / 1000;
    const std::string body = *RelayMessage::request(
        "invite", {{"v", std::int64_t{1}}, {"sk", id.sk()}, {"t", t},
                   {"sig", *id.sign(Wire::inviteLayout(id.sk(), static_cast<std::uint64_t>(t)))}});
    const auto random = [](std::size_t n) { return Crypto::randomBytes(n); };
    Effects told;
    {
        auto store = open();
        ASSERT_TRUE(store);
        RelayCore core(*store, Settings{}, random);
        EXPECT_EQ(core.http("/v1/invite", body, "192.0.2.1", now, told).status, 200);
    }
    auto store = open();
    ASSERT_TRUE(store);
    RelayCore core(*store, Settings{}, random);
    const auto replayed = core.http("/v1/invite", body, "192.0.2.1", now + 1000, told);
    EXPECT_EQ(replayed.status, 400);
    EXPECT_EQ(replayed.body, R"({"error":"bad_request"})");
}

} // namespace
} // namespace pelorix::relay

#include "HeldStore.h"

#include <condition_variable>

namespace pelorix::relay {
namespace {

TEST_P(AnyStore, SpentInvitesAreForgottenOnlyAfterTheirLastSecond) {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->addInvite("sig", 100), RelayStore::Added::added);
    EXPECT_EQ(store->addInvite("sig", 100), RelayStore::Added::duplicate);
    EXPECT_EQ(store->forgetInvites(100), Outcome::done);
    EXPECT_TRUE(store->inviteSpent("sig").value);
    EXPECT_EQ(store->forgetInvites(101), Outcome::done);
    EXPECT_FALSE(store->inviteSpent("sig").value);
    EXPECT_TRUE(store->inviteSpent("sig").found());
}

TEST_P(AnyStore, WritesBetweenBeginAndRollbackAreNotKept) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->begin());
    EXPECT_EQ(store->addItem("p", 1, {"a", Bytes(10, 1)}), RelayStore::Added::added);
    EXPECT_EQ(store->deletePair("p"), Outcome::done); // its savepoint nests in the transaction
    store->rollback();
    ASSERT_TRUE(store->begin());
    EXPECT_EQ(store->addItem("p", 1, {"b", Bytes(10, 2)}), RelayStore::Added::added);
    ASSERT_TRUE(store->commit());
    EXPECT_FALSE(store->hasItem("p", 1, "a").value);
    EXPECT_TRUE(store->hasItem("p", 1, "b").value);
}

// A crowd's pairs read together answer what each pair read alone answers: the pair, and the
// items of each member in their order; a pair not stored is absent.
TEST_P(AnyStore, PairsReadTogetherAreReadAsOneByOne) {
    auto store = open();
    ASSERT_TRUE(store);
    const std::string pairs[3] = {std::string(32, 'a'), std::string(32, 'b'), std::string(32, 'c')};
    ASSERT_TRUE(store->addPair(pairs[0], Bytes(32, 1), Bytes(32, 2)));
    ASSERT_TRUE(store->addPair(pairs[1], Bytes(32, 3), Bytes(32, 4)));
    ASSERT_EQ(store->endPair(pairs[1], 1, "{\"t\":\"unpaired\"}"), Outcome::done);
    for (const char* id : {"i2", "i1", "i3"}) ASSERT_EQ(store->addItem(pairs[0], 1, {id, Bytes(20, 7)}), RelayStore::Added::added);
    ASSERT_EQ(store->addItem(pairs[0], 0, {"j", Bytes(5, 9)}), RelayStore::Added::added);
    ASSERT_EQ(store->addItem(pairs[1], 0, {"k", Bytes(5, 8)}), RelayStore::Added::added);
    const auto views = store->pairViews({pairs[0], pairs[1], pairs[2], pairs[0]});
    ASSERT_EQ(views.size(), 3u);
    for (const auto& pair : pairs) {
        const PairView& view = views.at(pair);
        const auto alone = store->pair(pair);
        ASSERT_EQ(view.pair.outcome, alone.outcome) << pair;
        if (!alone.found()) continue;
        EXPECT_EQ(view.pair.value.sk[0], alone.value.sk[0]);
        EXPECT_EQ(view.pair.value.sk[1], alone.value.sk[1]);
        EXPECT_EQ(view.pair.value.endedBy, alone.value.endedBy);
        EXPECT_EQ(view.pair.value.notice, alone.value.notice);
        for (int to = 0; to < 2; ++to) {
            ASSERT_TRUE(view.items[to].found());
            EXPECT_EQ(view.items[to].value, store->items(pair, to).value) << pair << " " << to;
        }
    }
    EXPECT_FALSE(views.at(pairs[2]).pair.found());
    EXPECT_FALSE(views.at(pairs[2]).pair.failed());
}

// Collects what the writer reports, from its thread.
struct Reports {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Written> got;
    std::function<void(std::vector<Written>)> sink() {
        return [this](std::vector<Written> outcomes) {
            std::lock_guard lock(mutex);
            got.insert(got.end(), outcomes.begin(), outcomes.end());
            wake.notify_all();
        };
    }
    bool waitFor(std::size_t n) {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, std::chrono::seconds(30), [&] { return got.size() >= n; });
    }
};

Write itemWrite(std::uint64_t ticket, const std::string& id) {
    return Write{Write::Kind::addItem, ticket, "p", 1, {id, Bytes(10, 1)}, 0, {}, {}};
}

TEST(StoreWriter, WritesThatWaitTogetherShareOneTransaction) {
    test::HeldStore store;
    Reports reports;
    {
        StoreWriter writer(store, reports.sink());
        store.hold();
        writer.submit(itemWrite(1, "a"));
        for (int i = 0; i < 200 && store.waiting.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(store.waiting.load(), 1);
        // Nothing is reported while the first transaction is being made.
        for (std::uint64_t t = 2; t <= 11; ++t) writer.submit(itemWrite(t, t == 11 ? "a" : "id" + NumberText::integerText(t)));
        EXPECT_TRUE(reports.got.empty());
        store.release();
        ASSERT_TRUE(reports.waitFor(11));
        EXPECT_EQ(writer.transactions(), 2u);
    }
    ASSERT_EQ(reports.got.size(), 11u);
    for (std::size_t i = 0; i < reports.got.size(); ++i) EXPECT_EQ(reports.got[i].ticket, i + 1);
    EXPECT_EQ(reports.got[1].outcome, RelayStore::Added::added);
    EXPECT_EQ(reports.got[10].outcome, RelayStore::Added::duplicate);
}

TEST(StoreWriter, ATransactionThatCannotBeCommittedFailsEveryWriteInIt) {
    test::HeldStore store;
    store.failCommit = true;
    Reports reports;
    std::vector<std::string> logged;
    std::mutex logMutex;
    {
        StoreWriter writer(store, reports.sink(), [&](const std::string& line) {
            std::lock_guard lock(logMutex);
            logged.push_back(line);
        });
        writer.submit(itemWrite(1, "a"));
        ASSERT_TRUE(reports.waitFor(1));
    }
    EXPECT_EQ(reports.got.at(0).outcome, RelayStore::Added::failed);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("failed 1 of 1"), std::string::npos) << logged[0];
}

// A pair's view is read after every write submitted before it, and told after their outcomes:
// a member admitted from it neither misses an item already answered nor hears one twice.
TEST(StoreWriter, AViewFollowsTheWritesBeforeIt) {
    test::HeldStore store;
    ASSERT_TRUE(store.addPair("p", Bytes(32, 1), Bytes(32, 2)));
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::string> told; // "w<ticket>" and "v<ticket>", in the order the writer told them
    std::vector<Viewed> views;
    {
        StoreWriter writer(
            store,
            [&](std::vector<Written> outcomes) {
                std::lock_guard lock(mutex);
                for (const auto& written : outcomes) told.push_back("w" + NumberText::integerText(static_cast<std::int64_t>(written.ticket)));
                wake.notify_all();
            },
            {},
            [&](std::vector<Viewed> done) {
                std::lock_guard lock(mutex);
                for (auto& view : done) {
                    told.push_back("v" + NumberText::integerText(static_cast<std::int64_t>(view.ticket)));
                    views.push_back(std::move(view));
                }
                wake.notify_all();
            });
        store.hold();
        writer.submit(itemWrite(1, "a"));
        for (int i = 0; i < 200 && store.waiting.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(store.waiting.load(), 1);
        // Asked while the first write is being made, and after a second write.
        writer.read(7, "p");
        writer.submit(itemWrite(2, "b"));
        writer.read(8, "p");
        writer.read(9, "q");
        store.release();
        std::unique_lock lock(mutex);
        ASSERT_TRUE(wake.wait_for(lock, std::chrono::seconds(30), [&] { return views.size() == 3; }));
    }
    ASSERT_EQ(told.size(), 5u);
    // Each view is told after the outcomes of the writes made before it was read.
    const auto at = [&](const std::string& what) { return std::find(told.begin(), told.end(), what) - told.begin(); };
    EXPECT_LT(at("w1"), at("v7"));
    EXPECT_LT(at("w2"), at("v8"));
    EXPECT_LT(at("v7"), at("v8"));
    for (const Viewed& view : views) {
        if (view.pair == "q") {
            EXPECT_FALSE(view.view.pair.found());
            continue;
        }
        ASSERT_TRUE(view.view.pair.found());
        std::vector<std::string> ids;
        for (const auto& item : view.view.items[1].value) ids.push_back(item.id);
        // What a view shows is exactly what was written when it was read.
        const bool sawSecond = at("w2") < at("v" + NumberText::integerText(static_cast<std::int64_t>(view.ticket)));
        const std::vector<std::string> expected = sawSecond ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"a"};
        EXPECT_EQ(ids, expected) << view.ticket;
    }
}

// While a view is in use, the reads of its pair are answered from it; a write of the pair ends it,
// and other pairs are read from the store.
TEST(ReadAhead, AViewAnswersItsPairUntilThePairIsWritten) {
    MemoryStore inner;
    ASSERT_TRUE(inner.addPair("p", Bytes(32, 1), Bytes(32, 2)));
    ASSERT_TRUE(inner.addPair("o", Bytes(32, 3), Bytes(32, 4)));
    ReadAhead ahead(inner);
    PairView view;
    view.pair = inner.pair("p");
    view.items[0] = {Outcome::done, {}};
    view.items[1] = {Outcome::done, {{"x", Bytes(3, 1)}}};
    const auto before = ahead.writes();
    ahead.use("p", view);
    // The store has changed since the view was read; the view is what is answered.
    inner.failing = true;
    EXPECT_TRUE(ahead.pair("p").found());
    EXPECT_EQ(ahead.itemCount("p", 1).value, 1);
    EXPECT_TRUE(ahead.hasItem("p", 1, "x").value);
    EXPECT_FALSE(ahead.hasItem("p", 0, "x").value);
    EXPECT_TRUE(ahead.pair("o").failed());
    inner.failing = false;
    EXPECT_EQ(ahead.endPair("p", 0, "notice"), Outcome::done);
    EXPECT_GT(ahead.writes(), before);
    EXPECT_EQ(ahead.pair("p").value.endedBy, 0);
    EXPECT_EQ(ahead.itemCount("p", 1).value, 0);
    // A view that could not be read answers "failed", with the store's reason.
    PairView failed;
    failed.pair = {Outcome::failed, {}};
    failed.error = "the database is unreachable";
    ahead.use("p", failed);
    EXPECT_TRUE(ahead.pair("p").failed());
    EXPECT_EQ(ahead.lastError(), "the database is unreachable");
    ahead.forget();
    EXPECT_TRUE(ahead.pair("p").found());
}

} // namespace
} // namespace pelorix::relay

namespace pelorix::relay {
namespace {

// The processes sharing one database: opened twice, as two relay processes would.
struct SharedDatabase : ::testing::Test {
    std::optional<test::PostgresDatabase> database;
    std::unique_ptr<PostgresStore> first, second;
    void SetUp() override {
        database = test::PostgresDatabase::make();
        ASSERT_TRUE(database);
        std::string error;
        first = PostgresStore::open(database->conninfo, error);
        ASSERT_TRUE(first) << error;
        second = PostgresStore::open(database->conninfo, error);
        ASSERT_TRUE(second) << error;
    }
};

TEST_F(SharedDatabase, AGlobalLimitCountsEveryProcessInOneWindow) {
    const std::int64_t now = 1'700'000'040;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(first->count("global_invites", 5, 60, now).value);
        if (i < 2) {
            EXPECT_FALSE(second->count("global_invites", 5, 60, now).value);
        }
    }
    // Five counted between them: the sixth waits for the window's end, whoever asks, and looking
    // does not count.
    const auto full = second->count("global_invites", 5, 60, now + 5);
    ASSERT_TRUE(full.found());
    EXPECT_EQ(full.value, 55);
    EXPECT_EQ(first->count("global_invites", 5, 60, now + 5, false).value, 55);
    EXPECT_FALSE(first->count("global_redeems", 5, 60, now + 5).value);
    // A new window starts empty.
    EXPECT_FALSE(first->count("global_invites", 5, 60, now + 60).value);
}

TEST_F(SharedDatabase, APairLivesInOneLiveProcessUntilThatOneIsGone) {
    ASSERT_TRUE(first->addPair("p1", Bytes(32, 1), Bytes(32, 2)));
    first->announce("0a0a");
    second->announce("0b0b");
    ASSERT_TRUE(first->beat("0a0a").found());
    ASSERT_TRUE(second->beat("0b0b").found());
    EXPECT_EQ(first->claimPair("p1", "0a0a").value, "0a0a");
    EXPECT_EQ(second->claimPair("p1", "0b0b").value, "0a0a");
    const auto live = second->liveNodes();
    ASSERT_TRUE(live.found());
    EXPECT_TRUE(live.value.contains("0a0a") && live.value.contains("0b0b"));
    // A pair not stored is not claimed anywhere; the one asking answers it.
    EXPECT_EQ(second->claimPair("p2", "0b0b").value, "0b0b");
    EXPECT_EQ(second->pairHome("p1").value, "0a0a");
    // node-a's process ends: node-b takes the pair.
    first.reset();
    for (int i = 0; i < 100 && second->liveNodes().value.contains("0a0a"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(second->liveNodes().value.contains("0a0a"));
    EXPECT_TRUE(second->liveNodes().value.contains("0b0b"));
    EXPECT_EQ(second->claimPair("p1", "0b0b").value, "0b0b");
    EXPECT_EQ(second->pairHome("p1").value, "0b0b");
}

// A process whose session stays connected but that says nothing (it is frozen) is gone once its
// last word is older than the others wait: its pairs are taken. Its next word tells it how long it
// was silent, and it counts as alive again from then.
TEST_F(SharedDatabase, AProcessSilentPastItsDeadlineIsGoneThoughItsSessionStays) {
    ASSERT_TRUE(first->addPair("p1", Bytes(32, 1), Bytes(32, 2)));
    first->announce("0a0a");
    second->announce("0b0b");
    ASSERT_FALSE(first->beat("0a0a").value) << "a process's first word has nothing before it";
    ASSERT_TRUE(second->beat("0b0b").found());
    EXPECT_EQ(first->claimPair("p1", "0a0a").value, "0a0a");
    // The process of "0a0a" spoke last a little longer ago than the others wait.
    PgConnection db(database->conninfo);
    ASSERT_TRUE(db.run("UPDATE relay_nodes SET beat = clock_timestamp() - make_interval(secs => $1::double precision / 1000) "
                       "WHERE node = '0a0a'",
                       {PostgresStore::beatDeadlineMs + 500})
                    .ok())
        << db.lastError();
    const auto live = second->liveNodes();
    ASSERT_TRUE(live.found());
    EXPECT_FALSE(live.value.contains("0a0a"));
    EXPECT_TRUE(live.value.contains("0b0b"));
    EXPECT_EQ(second->claimPair("p1", "0b0b").value, "0b0b");

    const auto woken = first->beat("0a0a");
    ASSERT_TRUE(woken.found() && woken.value);
    EXPECT_GT(*woken.value, PostgresStore::beatDeadlineMs);
    EXPECT_TRUE(second->liveNodes().value.contains("0a0a"));
    EXPECT_EQ(first->claimPair("p1", "0a0a").value, "0b0b");
}

// A crowd of sockets coming back at once (their process was lost): their pairs are claimed in a
// few statements off the caller's thread, each by the live process that has it or by the asker.
TEST_F(SharedDatabase, ACrowdsClaimsAreMadeTogether) {
    std::vector<std::string> pairs;
    for (int i = 0; i < 300; ++i) {
        const std::string pair = WireBytes::hex(Crypto::randomBytes(16));
        ASSERT_TRUE(first->addPair(pair, Bytes(32, 1), Bytes(32, 2)));
        pairs.push_back(pair);
    }
    first->announce("0a0a");
    second->announce("0b0b");
    ASSERT_TRUE(first->beat("0a0a").found());
    ASSERT_TRUE(second->beat("0b0b").found());
    // The first pair already lives in the other live process.
    EXPECT_EQ(first->claimPair(pairs[0], "0a0a").value, "0a0a");
    std::string error;
    auto own = PostgresStore::open(database->conninfo, error);
    ASSERT_TRUE(own) << error;
    std::mutex mutex;
    std::map<std::string, std::string> homes;
    PairClaims claims(std::move(own), "0b0b", [&](std::vector<PairClaims::Claimed> done) {
        std::lock_guard lock(mutex);
        for (const auto& claimed : done) {
            EXPECT_TRUE(claimed.home.found());
            homes[claimed.pair] = claimed.home.value;
        }
    });
    for (const auto& pair : pairs) claims.claim(pair);
    claims.claim(std::string(32, 'f')); // not stored: the asker answers it
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(mutex);
            if (homes.size() == pairs.size() + 1) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(homes.size(), pairs.size() + 1);
    EXPECT_EQ(homes[pairs[0]], "0a0a");
    for (std::size_t i = 1; i < pairs.size(); ++i) EXPECT_EQ(homes[pairs[i]], "0b0b") << i;
    EXPECT_EQ(homes[std::string(32, 'f')], "0b0b");
    EXPECT_EQ(second->pairHome(pairs[1]).value, "0b0b");
    EXPECT_LE(claims.batches(), 10u);
}

TEST_F(SharedDatabase, RoutesLastUntilTheirTime) {
    ASSERT_TRUE(first->addRoute("c:7K3M9QXR", "node-a", 100));
    EXPECT_EQ(second->route("c:7K3M9QXR", 100).value, "node-a");
    EXPECT_EQ(second->route("c:7K3M9QXR", 101).outcome, Outcome::absent);
    EXPECT_EQ(second->route("c:ANOTHER1", 50).outcome, Outcome::absent);
}

TEST_F(SharedDatabase, SessionsAreFoundByEveryProcessAndAnAccountKeepsItsNewest) {
    const std::int64_t now = 1'700'000'000'000;
    ASSERT_TRUE(first->addSession(Bytes(32, 1), "ada", now / 1000 + 100, now, 2));
    ASSERT_TRUE(second->addSession(Bytes(32, 2), "ada", now / 1000 + 100, now + 1, 2));
    ASSERT_TRUE(first->addSession(Bytes(32, 3), "bob", now / 1000 + 100, now + 2, 2));
    EXPECT_EQ(second->sessionAccount(Bytes(32, 1), now / 1000).value, "ada");
    // A third session of ada ends her oldest; bob's is not hers to end.
    ASSERT_TRUE(second->addSession(Bytes(32, 4), "ada", now / 1000 + 100, now + 3, 2));
    EXPECT_EQ(first->sessionAccount(Bytes(32, 1), now / 1000).outcome, Outcome::absent);
    EXPECT_EQ(first->sessionAccount(Bytes(32, 2), now / 1000).value, "ada");
    EXPECT_EQ(first->sessionAccount(Bytes(32, 3), now / 1000).value, "bob");
    // Expired, or ended by any process: gone.
    EXPECT_EQ(first->sessionAccount(Bytes(32, 2), now / 1000 + 100).outcome, Outcome::absent);
    ASSERT_TRUE(second->endSession(Bytes(32, 3)));
    EXPECT_EQ(first->sessionAccount(Bytes(32, 3), now / 1000).outcome, Outcome::absent);
}

TEST(PostgresSetting, APasswordInTheConnectionSettingIsRefused) {
    std::string error;
    EXPECT_FALSE(PostgresStore::open("host=127.0.0.1 port=1 dbname=x user=relay password=secret", error));
    EXPECT_NE(error.find("PGPASSWORD"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    EXPECT_FALSE(PostgresStore::open("postgresql://relay:secret@127.0.0.1:1/x", error));
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

TEST(PostgresSetting, AServerThatIsNotThereIsAFailureNotAnAbsence) {
    auto database = test::PostgresDatabase::make();
    ASSERT_TRUE(database);
    std::string error;
    auto store = PostgresStore::open(database->conninfo, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->addPair("p1", Bytes(32, 1), Bytes(32, 2)));
    ASSERT_TRUE(database->server->halt(error)) << error;
    EXPECT_EQ(store->pair("p1").outcome, Outcome::failed);
    EXPECT_EQ(store->addItem("p1", 1, {"a", Bytes(10, 1)}), RelayStore::Added::failed);
    EXPECT_TRUE(store->count("global_invites", 5, 60, 1'700'000'000).failed());
    EXPECT_FALSE(store->lastError().empty());
    ASSERT_TRUE(database->server->resume(error)) << error;
    // It comes back by itself (tried again at most once a second).
    Read<StoredPair> again;
    for (int i = 0; i < 30 && !again.found(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        again = store->pair("p1");
    }
    EXPECT_TRUE(again.found());
}

} // namespace
} // namespace pelorix::relay
