#pragma once
// The usage totals in an SQLite file of their own, apart from the pairs, so that neither waits for
// the other's writes: write-ahead log and full synchronisation, every answered report durable.
#include "UsageStore.h"

#include <memory>
#include <string>

struct sqlite3;

namespace pelorix::relay {

class UsageSqlite final : public UsageStore {
  public:
    // Opens or creates the file; absent with a reason in `error` when it cannot be used.
    static std::unique_ptr<UsageSqlite> open(const std::string& path, std::string& error);
    // Opens an existing file for reading only (the report tool).
    static std::unique_ptr<UsageSqlite> openReading(const std::string& path, std::string& error);
    ~UsageSqlite() override;
    UsageSqlite(const UsageSqlite&) = delete;
    UsageSqlite& operator=(const UsageSqlite&) = delete;

    bool addReport(std::int64_t day, const std::vector<UsageEntry>& entries,
                   const std::optional<std::string>& install) override;
    bool firstDay(const std::string& install, std::optional<std::int64_t>& day) override;
    std::optional<std::vector<std::string>> versions(std::int64_t day) override;
    bool forget(const std::string& install) override;
    bool prune(std::int64_t totalsFrom, std::int64_t installsFrom) override;
    std::optional<std::vector<UsageTotal>> totals() override;
    std::optional<std::int64_t> installs() override;

  private:
    explicit UsageSqlite(sqlite3* db) : db_(db) {}
    bool exec(const char* sql);
    sqlite3* db_;
};

} // namespace pelorix::relay
