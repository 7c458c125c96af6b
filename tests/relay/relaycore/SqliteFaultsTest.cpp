// The relay's SQLite store while its file writes fail: every write, flush and truncation of a round
// of posts fails in turn, alone and then with all after it, until a round meets no failure. A post
// the store acknowledged is there when the file is opened again, the file stays sound, and the
// store takes the next post once the disk is well again.
#include "FailingVfs.h"
#include "relaycore/SqliteStore.h"
#include "relaycore/StoreWriter.h"

#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace pelorix::relay {
namespace {

using test::FailingVfs;

struct StoreUnderFaults : ::testing::Test {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("relay-faults-" + NumberText::integerText(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
    void remove() {
        for (const char* end : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path.string() + end);
    }
    void TearDown() override { remove(); }
    std::unique_ptr<SqliteStore> open() {
        std::string error;
        auto store = SqliteStore::open(path.string(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }
};

const std::string faultedPair(32, 'p');

StoredItem item(const std::string& id) { return {id, Bytes(600, static_cast<std::uint8_t>(id.back()))}; }

std::set<std::string> ids(SqliteStore& store) {
    std::set<std::string> found;
    for (const auto& stored : store.items(faultedPair, 1).value) found.insert(stored.id);
    return found;
}

// A round of posts as the relay makes them: one on the event loop's store outside a transaction,
// then a batch on the writer's thread. Answers the ids the store said were kept.
std::set<std::string> round(SqliteStore& store) {
    std::set<std::string> kept;
    if (store.addItem(faultedPair, 1, item("loop-1")) == RelayStore::Added::added) kept.insert("loop-1");
    std::vector<Written> outcomes;
    {
        StoreWriter writer(store, [&](std::vector<Written> written) {
            outcomes.insert(outcomes.end(), written.begin(), written.end());
        });
        for (std::uint64_t ticket = 1; ticket <= 3; ++ticket)
            writer.submit(Write{Write::Kind::addItem, ticket, faultedPair, 1, item("batch-" + NumberText::integerText(ticket)), 0, {}, {}});
    }
    for (const Written& written : outcomes)
        if (written.outcome == RelayStore::Added::added) kept.insert("batch-" + NumberText::integerText(written.ticket));
    return kept;
}

TEST_F(StoreUnderFaults, WhateverWriteFailsNoAcknowledgedPostIsLostAndTheStoreGoesOn) {
    FailingVfs vfs;
    for (const auto mode : {FailingVfs::Mode::once, FailingVfs::Mode::forGood}) {
        const char* how = mode == FailingVfs::Mode::once ? "alone" : "for good";
        for (int at = 1;; ++at) {
            ASSERT_LT(at, 500) << "a round that never ends";
            SCOPED_TRACE("write " + NumberText::integerText(at) + " failing " + how);
            remove();
            auto store = open();
            ASSERT_TRUE(store);
            ASSERT_TRUE(store->addPair(faultedPair, Bytes(32, 1), Bytes(32, 2)));
            ASSERT_EQ(store->addItem(faultedPair, 1, item("before")), RelayStore::Added::added);

            vfs.fail(mode, at);
            const std::set<std::string> kept = round(*store);
            const int failures = vfs.failures();
            vfs.fail(FailingVfs::Mode::none, 0);

            // The disk is well again: the same store takes the next post.
            EXPECT_EQ(store->addItem(faultedPair, 1, item("after")), RelayStore::Added::added) << store->lastError();
            store.reset();
            auto again = open();
            ASSERT_TRUE(again) << "the file must stay sound";
            const std::set<std::string> found = ids(*again);
            for (const char* id : {"before", "after"}) EXPECT_TRUE(found.count(id)) << id;
            for (const auto& id : kept) EXPECT_TRUE(found.count(id)) << "acknowledged and lost: " << id;
            if (failures == 0) {
                EXPECT_EQ(kept.size(), 4u) << "nothing failed, everything is kept";
                break;
            }
            EXPECT_LT(kept.size(), 4u) << "a failed write left every post acknowledged";
        }
    }
}

// The store says a post is kept only once the log holding it is flushed to the disk.
TEST_F(StoreUnderFaults, APostIsFlushedBeforeItIsAcknowledged) {
    FailingVfs vfs;
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->addPair(faultedPair, Bytes(32, 1), Bytes(32, 2)));
    const auto flushedLast = [&](std::size_t from) {
        const auto calls = vfs.calls();
        bool flushed = false;
        for (std::size_t i = from; i < calls.size(); ++i) {
            if (calls[i].file != "wal") continue;
            if (calls[i].kind == FailingVfs::Kind::write) flushed = false;
            if (calls[i].kind == FailingVfs::Kind::sync) flushed = true;
        }
        return flushed;
    };
    std::size_t from = vfs.calls().size();
    ASSERT_EQ(store->addItem(faultedPair, 1, item("one")), RelayStore::Added::added);
    EXPECT_TRUE(flushedLast(from)) << "a post outside a transaction";
    from = vfs.calls().size();
    ASSERT_TRUE(store->begin());
    ASSERT_EQ(store->addItem(faultedPair, 1, item("two")), RelayStore::Added::added);
    ASSERT_TRUE(store->commit());
    EXPECT_TRUE(flushedLast(from)) << "a batch";
}

} // namespace
} // namespace pelorix::relay
