#pragma once
// The relay's store in one SQLite file: write-ahead log and full synchronisation, so that every
// write the relay acknowledges survives a crash of the process or the machine.
#include "RelayStore.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace pelorix::relay {

class SqliteStore final : public RelayStore {
  public:
    // Opens or creates the file; absent with a reason in `error` when it cannot be used.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) override;
    std::optional<StoredPair> pair(const std::string& pair) override;
    bool endPair(const std::string& pair, int member, const std::string& notice) override;
    bool deletePair(const std::string& pair) override;
    Added addItem(const std::string& pair, int to, const StoredItem& item) override;
    std::vector<StoredItem> items(const std::string& pair, int to) override;
    std::int64_t itemCount(const std::string& pair, int to) override;
    bool removeItem(const std::string& pair, int to, const std::string& id) override;

  private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    bool exec(const char* sql);
    sqlite3* db_;
};

} // namespace pelorix::relay
