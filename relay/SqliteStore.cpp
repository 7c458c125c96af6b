/*
 * Keeps pairs and waiting items in two tables of one SQLite database. The file is opened, set up
 * and checked before a store is handed out; after that each operation prepares its own statement,
 * binds the values, steps it and judges the outcome by the step's result or the count of changed
 * rows. The operations share one connection opened without SQLite's own mutex, so calls must not
 * overlap between threads. Single statements commit by themselves, while forgetting a pair touches
 * both tables and needs an explicit transaction.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

namespace pelorix::relay {

namespace {

// One prepared statement, finalised when it goes out of scope.
class Statement {
  public:
    // A failed prepare leaves the pointer null, which is what ready() tests; finalising null does
    // nothing, so the destructor needs no check.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ready() const { return stmt_ != nullptr; }
    void text(int at, const std::string& value) {
        // Parameters count from 1, result columns from 0. SQLITE_TRANSIENT makes SQLite copy the
        // bytes, so the value need not outlive this call.
        sqlite3_bind_text(stmt_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void blob(int at, const Bytes& value) {
        sqlite3_bind_blob(stmt_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void integer(int at, std::int64_t value) { sqlite3_bind_int64(stmt_, at, value); }
    int step() { return sqlite3_step(stmt_); }
    bool isNull(int column) { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string textAt(int column) {
        const auto* data = sqlite3_column_text(stmt_, column);
        return data ? std::string(reinterpret_cast<const char*>(data),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    Bytes blobAt(int column) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
        return data ? Bytes(data, data + size) : Bytes();
    }
    std::int64_t integerAt(int column) { return sqlite3_column_int64(stmt_, column); }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite can give a handle even when opening fails; the handle holds the message, so it is
        // read before the close.
        error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    // The store owns the connection from here, so the early returns below close it; `mode`,
    // declared later, is finalised first, as closing requires.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    // Set before the first statement, so that setup too waits up to 5 seconds for another
    // connection's lock.
    sqlite3_busy_timeout(db, 5000);
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS pairs (pair TEXT PRIMARY KEY, ska BLOB NOT NULL, skb BLOB NOT NULL, "
        "ended INTEGER, notice TEXT)",
        "CREATE TABLE IF NOT EXISTS items (seq INTEGER PRIMARY KEY AUTOINCREMENT, pair TEXT NOT NULL, "
        "member INTEGER NOT NULL, id TEXT NOT NULL, item BLOB NOT NULL, UNIQUE (pair, member, id))",
    };
    for (const char* sql : setup)
        if (!store->exec(sql)) {
            error = sqlite3_errmsg(db);
            return nullptr;
        }
    // journal_mode answers the mode it took; a file system without shared memory stays in another.
    Statement mode(db, "PRAGMA journal_mode");
    if (!mode.ready() || mode.step() != SQLITE_ROW || mode.textAt(0) != "wal") {
        error = "the database could not use a write-ahead log";
        return nullptr;
    }
    return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

bool SqliteStore::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool SqliteStore::addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) {
    // Adding a known pair again replaces its keys and clears its ended mark and notice; its
    // waiting items stay, being in the other table.
    Statement put(db_, "INSERT OR REPLACE INTO pairs (pair, ska, skb, ended, notice) VALUES (?, ?, ?, NULL, NULL)");
    if (!put.ready()) return false;
    put.text(1, pair);
    put.blob(2, skA);
    put.blob(3, skB);
    return put.step() == SQLITE_DONE;
}

std::optional<StoredPair> SqliteStore::pair(const std::string& pair) {
    Statement get(db_, "SELECT ska, skb, ended, notice FROM pairs WHERE pair = ?");
    if (!get.ready()) return std::nullopt;
    get.text(1, pair);
    if (get.step() != SQLITE_ROW) return std::nullopt;
    StoredPair stored;
    stored.sk[0] = get.blobAt(0);
    stored.sk[1] = get.blobAt(1);
    // NULL has to be told apart from 0 here: integerAt gives 0 for both, and 0 is a real member.
    if (!get.isNull(2)) stored.endedBy = static_cast<int>(get.integerAt(2));
    if (!get.isNull(3)) stored.notice = get.textAt(3);
    return stored;
}

bool SqliteStore::endPair(const std::string& pair, int member, const std::string& notice) {
    Statement end(db_, "UPDATE pairs SET ended = ?, notice = ? WHERE pair = ?");
    if (!end.ready()) return false;
    end.integer(1, member);
    end.text(2, notice);
    end.text(3, pair);
    // An update that matches no row also ends in SQLITE_DONE; the change count is what makes an
    // unknown pair return false.
    return end.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool SqliteStore::deletePair(const std::string& pair) {
    // IMMEDIATE takes the write lock at once, so any wait for another writer happens before the
    // first delete. Deleting an unknown pair succeeds.
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    for (const char* sql : {"DELETE FROM items WHERE pair = ?", "DELETE FROM pairs WHERE pair = ?"}) {
        Statement drop(db_, sql);
        ok = ok && drop.ready();
        if (!ok) break;
        drop.text(1, pair);
        ok = drop.step() == SQLITE_DONE;
    }
    if (!ok) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

RelayStore::Added SqliteStore::addItem(const std::string& pair, int to, const StoredItem& item) {
    Statement put(db_, "INSERT OR IGNORE INTO items (pair, member, id, item) VALUES (?, ?, ?, ?)");
    if (!put.ready()) return Added::failed;
    put.text(1, pair);
    put.integer(2, to);
    put.text(3, item.id);
    put.blob(4, item.item);
    if (put.step() != SQLITE_DONE) return Added::failed;
    // A repeated (pair, member, id) meets the UNIQUE constraint and is ignored, changing 0 rows: a
    // duplicate. The same id for members 0 and 1 makes two rows, both added.
    return sqlite3_changes(db_) == 1 ? Added::added : Added::duplicate;
}

std::vector<StoredItem> SqliteStore::items(const std::string& pair, int to) {
    std::vector<StoredItem> out;
    // AUTOINCREMENT gives each new row a larger seq than any before, even after deletions, so this
    // order is the order of arrival.
    Statement get(db_, "SELECT id, item FROM items WHERE pair = ? AND member = ? ORDER BY seq");
    if (!get.ready()) return out;
    get.text(1, pair);
    get.integer(2, to);
    while (get.step() == SQLITE_ROW) out.push_back({get.textAt(0), get.blobAt(1)});
    return out;
}

std::int64_t SqliteStore::itemCount(const std::string& pair, int to) {
    Statement count(db_, "SELECT COUNT(*) FROM items WHERE pair = ? AND member = ?");
    if (!count.ready()) return 0;
    count.text(1, pair);
    count.integer(2, to);
    return count.step() == SQLITE_ROW ? count.integerAt(0) : 0;
}

bool SqliteStore::removeItem(const std::string& pair, int to, const std::string& id) {
    Statement drop(db_, "DELETE FROM items WHERE pair = ? AND member = ? AND id = ?");
    if (!drop.ready()) return false;
    drop.text(1, pair);
    drop.integer(2, to);
    drop.text(3, id);
    return drop.step() == SQLITE_DONE && sqlite3_changes(db_) > 0;
}

} // namespace pelorix::relay
