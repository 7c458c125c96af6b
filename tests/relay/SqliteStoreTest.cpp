// The relay's SQLite store: what it keeps is there after the file is opened again, in order, once.
#include "SqliteStore.h"

#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace pelorix::relay {
namespace {

struct StoreFile : ::testing::Test {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("relay-store-" + platform::integerText(::getpid()) + "-" +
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

TEST_F(StoreFile, PairsItemsAndNoticesOutliveTheProcess) {
    const Bytes skA(32, 1), skB(32, 2);
    {
        auto store = open();
        ASSERT_TRUE(store->addPair("p1", skA, skB));
        ASSERT_TRUE(store->addPair("p2", skB, skA));
        EXPECT_EQ(store->addItem("p1", 1, {"i2", Bytes(120, 2)}), RelayStore::Added::added);
        EXPECT_EQ(store->addItem("p1", 1, {"i1", Bytes(120, 1)}), RelayStore::Added::added);
        EXPECT_EQ(store->addItem("p1", 1, {"i2", Bytes(120, 2)}), RelayStore::Added::duplicate);
        // The same id for the other member is another item.
        EXPECT_EQ(store->addItem("p1", 0, {"i2", Bytes(120, 2)}), RelayStore::Added::added);
        ASSERT_TRUE(store->endPair("p2", 0, "notice"));
    }
    auto store = open();
    const auto p1 = store->pair("p1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->sk[0], skA);
    EXPECT_EQ(p1->sk[1], skB);
    EXPECT_FALSE(p1->endedBy);
    const auto items = store->items("p1", 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, "i2");
    EXPECT_EQ(items[1].item, Bytes(120, 1));
    EXPECT_EQ(store->itemCount("p1", 0), 1);
    const auto p2 = store->pair("p2");
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->endedBy, 0);
    EXPECT_EQ(p2->notice, "notice");

    EXPECT_TRUE(store->removeItem("p1", 1, "i2"));
    EXPECT_FALSE(store->removeItem("p1", 1, "i2"));
    EXPECT_TRUE(store->deletePair("p1"));
    EXPECT_FALSE(store->pair("p1"));
    EXPECT_EQ(store->itemCount("p1", 0), 0);
    EXPECT_FALSE(store->endPair("p1", 1, "notice"));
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
