/*
 * Keeps usage totals and install numbers in two SQLite tables through a single connection that the
 * object owns and closes. A report is added in one transaction, whose upserts fold each entry into
 * the row for its day, name and value. Queries use SQLite's step codes to tell a failed read from
 * an empty result. open() creates missing tables, while openReading() leaves the file as it is and
 * so needs them to exist.
 */
#include "UsageSqlite.h"

#include "SqliteStatement.h"

#include <sqlite3.h>

namespace pelorix::relay {

std::unique_ptr<UsageSqlite> UsageSqlite::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open";
        // A failed open can still hand back a handle that needs closing, and closing null does
        // nothing. The message is copied into error first, as it belongs to the handle.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns db, so the early return below closes it.
    std::unique_ptr<UsageSqlite> store(new UsageSqlite(db));
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    const char* totals = "CREATE TABLE IF NOT EXISTS usage_totals (day INTEGER NOT NULL, name TEXT NOT NULL, "
                         "value TEXT NOT NULL, reports INTEGER NOT NULL, total INTEGER NOT NULL, "
                         "PRIMARY KEY (day, name, value))";
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        totals,
        "CREATE TABLE IF NOT EXISTS usage_installs (install TEXT PRIMARY KEY, first_day INTEGER NOT NULL)",
    };
    for (const char* sql : setup)
        if (!store->exec(sql)) {
            error = sqlite3_errmsg(db);
            return nullptr;
        }
    return store;
}

std::unique_ptr<UsageSqlite> UsageSqlite::openReading(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<UsageSqlite> store(new UsageSqlite(db));
    sqlite3_busy_timeout(db, 5000);
    return store;
}

UsageSqlite::~UsageSqlite() { sqlite3_close(db_); }

bool UsageSqlite::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool UsageSqlite::addReport(std::int64_t day, const std::vector<UsageEntry>& entries,
                            const std::optional<std::string>& install) {
    // Taking the write lock at the start puts the wait for another writer here, before any entry
    // is added.
    if (!exec("BEGIN IMMEDIATE")) return false;
    const auto fail = [this] {
        // Ends the transaction, as a later BEGIN on this connection would fail inside an open one.
        exec("ROLLBACK");
        return false;
    };
    for (const auto& entry : entries) {
        // Counts of 5 and then 7 for one name on one day leave reports 2 and total 12.
        Statement one(db_, "INSERT INTO usage_totals (day, name, value, reports, total) VALUES (?1, ?2, ?3, 1, ?4) "
                       "ON CONFLICT (day, name, value) DO UPDATE SET reports = reports + 1, total = total + ?4");
        if (!one.ready()) return fail();
        one.integer(1, day);
        one.text(2, entry.name);
        one.text(3, entry.value);
        one.integer(4, entry.amount);
        if (one.step() != SQLITE_DONE) return fail();
    }
    if (install) {
        // DO NOTHING keeps the first day of a number already stored, so later reports do not
        // extend its keeping.
        Statement keep(db_, "INSERT INTO usage_installs (install, first_day) VALUES (?1, ?2) ON CONFLICT (install) DO NOTHING");
        if (!keep.ready()) return fail();
        keep.text(1, *install);
        keep.integer(2, day);
        if (keep.step() != SQLITE_DONE) return fail();
    }
    if (!exec("COMMIT")) return fail();
    return true;
}

bool UsageSqlite::firstDay(const std::string& install, std::optional<std::int64_t>& day) {
    Statement query(db_, "SELECT first_day FROM usage_installs WHERE install = ?1");
    if (!query.ready()) return false;
    query.text(1, install);
    const int step = query.step();
    if (step == SQLITE_ROW) {
        day = query.integerAt(0);
        return true;
    }
    day.reset();
    // No row is a good answer with day empty; any other code is a failed read.
    return step == SQLITE_DONE;
}

std::optional<std::vector<std::string>> UsageSqlite::versions(std::int64_t day) {
    Statement query(db_, "SELECT value FROM usage_totals WHERE day = ?1 AND name = 'ver' ORDER BY value");
    if (!query.ready()) return std::nullopt;
    query.integer(1, day);
    std::vector<std::string> out;
    int step = SQLITE_ROW;
    while ((step = query.step()) == SQLITE_ROW) out.push_back(query.textAt(0));
    // An error midway drops the rows read so far, so a short list is never taken for the whole.
    if (step != SQLITE_DONE) return std::nullopt;
    return out;
}

bool UsageSqlite::forget(const std::string& install) {
    Statement query(db_, "DELETE FROM usage_installs WHERE install = ?1");
    if (!query.ready()) return false;
    query.text(1, install);
    return query.step() == SQLITE_DONE;
}

bool UsageSqlite::prune(std::int64_t totalsFrom, std::int64_t installsFrom) {
    Statement totals(db_, "DELETE FROM usage_totals WHERE day < ?1");
    Statement installs(db_, "DELETE FROM usage_installs WHERE first_day < ?1");
    // Both statements are prepared before either runs, so if one cannot be prepared nothing is
    // deleted. Repeating the call with the same days is harmless.
    if (!totals.ready() || !installs.ready()) return false;
    totals.integer(1, totalsFrom);
    installs.integer(1, installsFrom);
    return totals.step() == SQLITE_DONE && installs.step() == SQLITE_DONE;
}

std::optional<std::vector<UsageTotal>> UsageSqlite::totals() {
    Statement query(db_, "SELECT day, name, value, reports, total FROM usage_totals ORDER BY day, name, value");
    if (!query.ready()) return std::nullopt;
    std::vector<UsageTotal> out;
    int step = SQLITE_ROW;
    while ((step = query.step()) == SQLITE_ROW)
        out.push_back({query.integerAt(0), query.textAt(1), query.textAt(2), query.integerAt(3), query.integerAt(4)});
    if (step != SQLITE_DONE) return std::nullopt;
    return out;
}

std::optional<std::int64_t> UsageSqlite::installs() {
    Statement query(db_, "SELECT COUNT(*) FROM usage_installs");
    // COUNT(*) gives one row even for an empty table, so no row means failure.
    if (!query.ready() || query.step() != SQLITE_ROW) return std::nullopt;
    return query.integerAt(0);
}

} // namespace pelorix::relay
