// The relay's SQLite store: what it keeps is there after the file is opened again, in order, once.
#include "RelayCore.h"
#include "SqliteStore.h"

#include "pairing/Crypto.h"
#include "pairing/Identity.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"

#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace pelorix::relay {
namespace {

// Checks that a relay store keeps pairs, items, notices and spent invites in its file, and that a
// writer thread groups waiting writes into transactions. The store tests close a store by ending
// its scope and open the same path again, so that what they then read has come from the file. The
// writer tests submit from the test's thread to a store that can be held or made to fail, and
// collect the outcomes in Reports, which must outlive the writer. The fixture gives each test its
// own path and removes what was left there.
struct StoreFile : ::testing::Test {
    // The process id keeps test programs running side by side apart, and the test's name does the
    // same within one program.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("relay-store-" + platform::integerText(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
    void TearDown() override {
        // The empty ending is the database itself; the other two are SQLite's write-ahead files.
        // Removing one that does not exist is no error.
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
    }
    // Returns null when opening fails, with the failure already recorded: a fatal assertion cannot
    // be used in a function that returns a value.
    std::unique_ptr<SqliteStore> open() {
        std::string error;
        auto store = SqliteStore::open(path.string(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }
};

TEST_F(StoreFile, PairsItemsAndNoticesOutliveTheProcess) {
    // Different fill bytes, so that two keys stored in the wrong order would show.
    const Bytes skA(32, 1), skB(32, 2);
    {
        auto store = open();
        ASSERT_TRUE(store->addPair("p1", skA, skB));
        ASSERT_TRUE(store->addPair("p2", skB, skA));
        // i2 goes in before i1, so that reading i2 first below shows the order of arrival and not
        // of ids.
        EXPECT_EQ(store->addItem("p1", 1, {"i2", Bytes(120, 2)}), RelayStore::Added::added);
        EXPECT_EQ(store->addItem("p1", 1, {"i1", Bytes(120, 1)}), RelayStore::Added::added);
        EXPECT_EQ(store->addItem("p1", 1, {"i2", Bytes(120, 2)}), RelayStore::Added::duplicate);
        // The same id for the other member is another item.
        EXPECT_EQ(store->addItem("p1", 0, {"i2", Bytes(120, 2)}), RelayStore::Added::added);
        ASSERT_EQ(store->endPair("p2", 0, "notice"), Outcome::done);
    }
    auto store = open();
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
    // The second removal finds nothing and says so, which a caller can tell from a removal that
    // was done.
    EXPECT_EQ(store->removeItem("p1", 1, "i2"), Outcome::absent);
    // Deleting the pair takes its items along: member 0 still had one, and the count below falls
    // from 1 to 0.
    EXPECT_EQ(store->deletePair("p1"), Outcome::done);
    EXPECT_EQ(store->pair("p1").outcome, Outcome::absent);
    EXPECT_EQ(store->itemCount("p1", 0).value, 0);
    EXPECT_EQ(store->endPair("p1", 1, "notice"), Outcome::absent);
}

TEST_F(StoreFile, AFileThatIsNoDatabaseIsRefused) {
    {
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        ASSERT_TRUE(file);
        std::fputs("this is not a database file, but it is long enough to look like one to a reader", file);
        std::fclose(file);
    }
    std::string error;
    // A refusal is a null store together with a filled error text.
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
        // 300 items of 900 bytes are 270,000 bytes, well past the 64 KiB asked for below. The fill
        // byte wraps round after item 255.
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(store->addItem("p1", 1, {"item" + platform::integerText(i), Bytes(900, static_cast<std::uint8_t>(i))}),
                      RelayStore::Added::added);
    }
    // The store is closed by now. Pages still in a write-ahead log would be missing from the file
    // that is measured and overwritten here.
    const auto size = std::filesystem::file_size(path);
    ASSERT_GT(size, 64u * 1024);
    {
        // This mode writes in place; "wb" would empty the file first.
        std::FILE* file = std::fopen(path.string().c_str(), "r+b");
        ASSERT_TRUE(file);
        // The start of the file stays as it was, so it still looks like a database, and the damage
        // has to be found by checking further in.
        std::fseek(file, static_cast<long>(size / 2), SEEK_SET);
        const std::string garbage(8192, '\x5a');
        std::fwrite(garbage.data(), 1, garbage.size(), file);
        std::fclose(file);
    }
    std::string error;
    EXPECT_FALSE(SqliteStore::open(path.string(), error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

TEST_F(StoreFile, AnInviteIsRefusedAsAReplayAfterARestart) {
    const Identity id = Identity::generate();
    const std::int64_t now = 1'700'000'000'000;
    // The invite carries seconds, 1,700,000,000 here, while the core is given milliseconds. The
    // signature covers the same t as the body.
    const std::int64_t t = now / 1000;
    const std::string body = *RelayMessage::request(
        "invite", {{"v", std::int64_t{1}}, {"sk", id.sk()}, {"t", t},
                   {"sig", *id.sign(Wire::inviteLayout(id.sk(), static_cast<std::uint64_t>(t)))}});
    const auto random = [](std::size_t n) { return Crypto::randomBytes(n); };
    Effects told;
    {
        // This core and its store are gone before the second pair is made, so what the second core
        // knows of the invite comes from the file.
        auto store = open();
        RelayCore core(*store, Settings{}, random);
        EXPECT_EQ(core.http("/v1/invite", body, "192.0.2.1", now, told).status, 200);
    }
    auto store = open();
    RelayCore core(*store, Settings{}, random);
    const auto replayed = core.http("/v1/invite", body, "192.0.2.1", now + 1000, told);
    EXPECT_EQ(replayed.status, 400);
    // The answer is a plain bad_request and does not tell the sender that the invite was seen
    // before.
    EXPECT_EQ(replayed.body, R"({"error":"bad_request"})");
}

} // namespace
} // namespace pelorix::relay

#include "HeldStore.h"

#include <condition_variable>

namespace pelorix::relay {
namespace {

TEST_F(StoreFile, SpentInvitesAreForgottenOnlyAfterTheirLastSecond) {
    auto store = open();
    EXPECT_EQ(store->addInvite("sig", 100), RelayStore::Added::added);
    EXPECT_EQ(store->addInvite("sig", 100), RelayStore::Added::duplicate);
    // The bound itself is kept: an invite stored with 100 outlives forgetInvites(100) and goes
    // with 101.
    EXPECT_EQ(store->forgetInvites(100), Outcome::done);
    EXPECT_TRUE(store->inviteSpent("sig").value);
    EXPECT_EQ(store->forgetInvites(101), Outcome::done);
    EXPECT_FALSE(store->inviteSpent("sig").value);
    // The lookup still counts as found for an unknown invite: the question was answered, and the
    // answer was no.
    EXPECT_TRUE(store->inviteSpent("sig").found());
}

TEST_F(StoreFile, WritesBetweenBeginAndRollbackAreNotKept) {
    auto store = open();
    ASSERT_TRUE(store->begin());
    EXPECT_EQ(store->addItem("p", 1, {"a", Bytes(10, 1)}), RelayStore::Added::added);
    EXPECT_EQ(store->deletePair("p"), Outcome::done); // its savepoint nests in the transaction
    store->rollback();
    // SQLite does not nest BEGIN, so this works only if the rollback left no transaction open.
    ASSERT_TRUE(store->begin());
    EXPECT_EQ(store->addItem("p", 1, {"b", Bytes(10, 2)}), RelayStore::Added::added);
    ASSERT_TRUE(store->commit());
    EXPECT_FALSE(store->hasItem("p", 1, "a").value);
    EXPECT_TRUE(store->hasItem("p", 1, "b").value);
}

// Collects what the writer reports, from its thread.
struct Reports {
    // Guards got, which the writer's thread fills while the test's thread waits on it.
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Written> got;
    // The returned function keeps a pointer to this object, so the tests declare Reports before
    // the writer that calls it.
    std::function<void(std::vector<Written>)> sink() {
        return [this](std::vector<Written> outcomes) {
            std::lock_guard lock(mutex);
            got.insert(got.end(), outcomes.begin(), outcomes.end());
            wake.notify_all();
        };
    }
    // False after 30 seconds. It accepts more than n, since one call of the sink may bring several
    // outcomes.
    bool waitFor(std::size_t n) {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, std::chrono::seconds(30), [&] { return got.size() >= n; });
    }
};

// Pair and member are the same for every write, so two writes with one id are duplicates of each
// other.
Write itemWrite(std::uint64_t ticket, const std::string& id) {
    return Write{Write::Kind::addItem, ticket, "p", 1, {id, Bytes(10, 1)}, 0};
}

TEST(StoreWriter, WritesThatWaitTogetherShareOneTransaction) {
    test::HeldStore store;
    Reports reports;
    {
        StoreWriter writer(store, reports.sink());
        store.hold();
        writer.submit(itemWrite(1, "a"));
        // Waits up to 10 seconds until the writer is stopped inside the store with ticket 1 alone;
        // the later tickets then have to pile up behind it.
        for (int i = 0; i < 200 && store.waiting.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(store.waiting.load(), 1);
        // Nothing is reported while the first transaction is being made.
        for (std::uint64_t t = 2; t <= 11; ++t) writer.submit(itemWrite(t, t == 11 ? "a" : "id" + platform::integerText(t)));
        EXPECT_TRUE(reports.got.empty());
        store.release();
        ASSERT_TRUE(reports.waitFor(11));
        // Ticket 1 makes the first transaction, tickets 2 to 11 together the second.
        EXPECT_EQ(writer.transactions(), 2u);
    }
    ASSERT_EQ(reports.got.size(), 11u);
    for (std::size_t i = 0; i < reports.got.size(); ++i) EXPECT_EQ(reports.got[i].ticket, i + 1);
    EXPECT_EQ(reports.got[1].outcome, RelayStore::Added::added);
    // Ticket 11 repeats the id of ticket 1. It is told of the duplicate on its own, while the
    // others in its transaction are added.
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
    // The outcome reported is that of the commit, whatever adding the item had answered before it.
    EXPECT_EQ(reports.got.at(0).outcome, RelayStore::Added::failed);
    // Read after the writer's scope has ended: the report's arrival alone does not show that the
    // line was logged.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("failed 1 of 1"), std::string::npos) << logged[0];
}

} // namespace
} // namespace pelorix::relay
