#pragma once
// The relay's store in one SQLite file: write-ahead log and full synchronisation, so that every
// write the relay acknowledges survives a crash of the process or the machine. One object is used
// from one thread; the relay opens the file twice, once for its event loop and once for its writer.
#include "RelayStore.h"

#include <memory>
#include <string>

struct sqlite3;

namespace pelorix::relay {

class SqliteStore final : public RelayStore {
  public:
    // Opens or creates the file; absent with a reason in `error` when it cannot be used. With
    // `check`, the whole file is read first and a damaged one is refused.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error, bool check = true);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) override;
    Read<StoredPair> pair(const std::string& pair) override;
    Outcome endPair(const std::string& pair, int member, const std::string& notice) override;
    Outcome deletePair(const std::string& pair) override;
    Added addItem(const std::string& pair, int to, const StoredItem& item) override;
    Read<std::vector<StoredItem>> items(const std::string& pair, int to) override;
    Read<std::int64_t> itemCount(const std::string& pair, int to) override;
    Read<bool> hasItem(const std::string& pair, int to, const std::string& id) override;
    Outcome removeItem(const std::string& pair, int to, const std::string& id) override;
    Added addInvite(const std::string& signature, std::int64_t until) override;
    Read<bool> inviteSpent(const std::string& signature) override;
    Outcome forgetInvites(std::int64_t now) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    std::string lastError() const override { return lastError_; }

  private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    bool exec(const char* sql);
    // Notes SQLite's message for the log when `ok` is false; answers `ok`. Within a transaction the
    // first failure is the one kept: what fails after it (COMMIT of a transaction SQLite already
    // rolled back) only follows from it.
    bool note(bool ok);
    sqlite3* db_;
    std::string lastError_;
    bool inTransaction_ = false;
    bool failedInTransaction_ = false;
};

} // namespace pelorix::relay
