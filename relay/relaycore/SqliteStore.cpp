/*
 * Keeps pairs, waiting items and spent invites in three tables of one SQLite database. Each
 * operation prepares its own statement, binds, steps, and turns the result code into done, absent
 * or failed. Results pass through note(), which saves SQLite's message for the log, so a failure
 * stays distinct from an empty answer. Writes stand alone, or are grouped when begin() comes
 * before them and commit() or rollback() after.
 */
#include "SqliteStore.h"

#include "SqliteStatement.h"

#include <sqlite3.h>

namespace pelorix::relay {

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error, bool check) {
    sqlite3* db = nullptr;
    // With NOMUTEX SQLite does not serialise calls on this connection, so two threads must not use
    // one store at the same time.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open";
        // A failed open usually still hands back a handle, which has to be closed; closing a null
        // one does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // The store owns the connection from here, so the early returns below close it through the
    // destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    // A lock held by another connection is waited for up to 5000 ms before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    // A damaged file answers reads with errors that would otherwise pass for "no such pair": it is
    // refused here, before anyone is told anything from it.
    if (check) {
        // The argument 1 stops the check at the first problem. A sound file gives a single row
        // "ok"; otherwise the row's text describes the damage and goes into the error.
        Statement quick(db, "PRAGMA quick_check(1)");
        const int step = quick.ready() ? quick.step() : SQLITE_ERROR;
        if (step != SQLITE_ROW || quick.textAt(0) != "ok") {
            error = "the file is damaged (" + (step == SQLITE_ROW ? quick.textAt(0) : std::string(sqlite3_errmsg(db))) +
                    "); restore it from a backup or move it away";
            return nullptr;
        }
    }
    // FULL syncs the log at each commit, which the interface's promise of durable writes rests on.
    // UNIQUE (pair, member, id) is what lets addItem recognise a duplicate, and the growing seq
    // records arrival order for items(). IF NOT EXISTS keeps the tables of an earlier run.
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS pairs (pair TEXT PRIMARY KEY, ska BLOB NOT NULL, skb BLOB NOT NULL, "
        "ended INTEGER, notice TEXT)",
        "CREATE TABLE IF NOT EXISTS items (seq INTEGER PRIMARY KEY AUTOINCREMENT, pair TEXT NOT NULL, "
        "member INTEGER NOT NULL, id TEXT NOT NULL, item BLOB NOT NULL, UNIQUE (pair, member, id))",
        "CREATE TABLE IF NOT EXISTS invites (sig TEXT PRIMARY KEY, until INTEGER NOT NULL)",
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

bool SqliteStore::exec(const char* sql) { return note(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK); }

// Passes `ok` through and saves the message of a failure. Inside a transaction the first failure
// sticks: if an insert fails on a full disk and a later statement fails as a consequence, the
// insert's message remains. Outside one, each failure replaces the last. Call it directly after
// the SQLite call it judges, since sqlite3_errmsg describes the most recent one.
bool SqliteStore::note(bool ok) {
    if (!ok && !failedInTransaction_) {
        lastError_ = sqlite3_errmsg(db_);
        failedInTransaction_ = inTransaction_;
    }
    return ok;
}

bool SqliteStore::begin() {
    failedInTransaction_ = false;
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at
    // the first write of the group.
    inTransaction_ = exec("BEGIN IMMEDIATE");
    return inTransaction_;
}
bool SqliteStore::commit() {
    // The flags are cleared after COMMIT has run, so the message of an earlier failed write in
    // this transaction is not replaced by COMMIT's own.
    const bool made = exec("COMMIT");
    inTransaction_ = false;
    failedInTransaction_ = false;
    if (made) return true;
    // A COMMIT that fails on a full disk may already have rolled the transaction back; what the
    // log must say is why the COMMIT failed, so the rollback never takes the error's place.
    rollback();
    return false;
}
void SqliteStore::rollback() {
    inTransaction_ = false;
    failedInTransaction_ = false;
    // Autocommit is off only while a transaction is open, and ROLLBACK without one is an error.
    // The direct call bypasses note(), leaving lastError_ as it was.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteStore::addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) {
    // REPLACE makes a pair that is already stored live again with the new keys, its end and notice
    // cleared; its waiting items are in another table and stay.
    Statement put(db_, "INSERT OR REPLACE INTO pairs (pair, ska, skb, ended, notice) VALUES (?, ?, ?, NULL, NULL)");
    if (!note(put.ready())) return false;
    put.text(1, pair);
    put.blob(2, skA);
    put.blob(3, skB);
    return note(put.step() == SQLITE_DONE);
}

Read<StoredPair> SqliteStore::pair(const std::string& pair) {
    Statement get(db_, "SELECT ska, skb, ended, notice FROM pairs WHERE pair = ?");
    if (!note(get.ready())) return {Outcome::failed, {}};
    get.text(1, pair);
    const int step = get.step();
    // No row is an ordinary answer, so it returns the default `absent` before note() could record
    // it as an error.
    if (step == SQLITE_DONE) return {};
    if (!note(step == SQLITE_ROW)) return {Outcome::failed, {}};
    StoredPair stored;
    stored.sk[0] = get.blobAt(0);
    stored.sk[1] = get.blobAt(1);
    // NULL must be tested first: integerAt() reads it as 0, which would name member 0 as the one
    // that ended the pair.
    if (!get.isNull(2)) stored.endedBy = static_cast<int>(get.integerAt(2));
    if (!get.isNull(3)) stored.notice = get.textAt(3);
    return {Outcome::done, std::move(stored)};
}

Outcome SqliteStore::endPair(const std::string& pair, int member, const std::string& notice) {
    Statement end(db_, "UPDATE pairs SET ended = ?, notice = ? WHERE pair = ?");
    if (!note(end.ready())) return Outcome::failed;
    end.integer(1, member);
    end.text(2, notice);
    end.text(3, pair);
    if (!note(end.step() == SQLITE_DONE)) return Outcome::failed;
    // Rows matched by the WHERE count as changed even if the values are the same, so ending a pair
    // twice gives `done` and keeps the later member and notice.
    return sqlite3_changes(db_) == 1 ? Outcome::done : Outcome::absent;
}

Outcome SqliteStore::deletePair(const std::string& pair) {
    // A savepoint, so that it also nests inside the writer's transaction.
    if (!exec("SAVEPOINT forget_pair")) return Outcome::failed;
    bool ok = true;
    // Sums the rows of both deletes: three waiting items and the pair's row make 4, so `done`; 0
    // means nothing was stored.
    int changed = 0;
    for (const char* sql : {"DELETE FROM items WHERE pair = ?", "DELETE FROM pairs WHERE pair = ?"}) {
        Statement drop(db_, sql);
        ok = note(drop.ready());
        if (!ok) break;
        drop.text(1, pair);
        ok = note(drop.step() == SQLITE_DONE);
        if (!ok) break;
        changed += sqlite3_changes(db_);
    }
    if (!ok) {
        // ROLLBACK TO undoes the deletes but leaves the savepoint open; RELEASE then removes it.
        exec("ROLLBACK TO forget_pair");
        exec("RELEASE forget_pair");
        return Outcome::failed;
    }
    // Outside a transaction, releasing the outermost savepoint is the commit itself, so its
    // failure counts as a failed delete.
    if (!exec("RELEASE forget_pair")) return Outcome::failed;
    return changed > 0 ? Outcome::done : Outcome::absent;
}

RelayStore::Added SqliteStore::addItem(const std::string& pair, int to, const StoredItem& item) {
    Statement put(db_, "INSERT OR IGNORE INTO items (pair, member, id, item) VALUES (?, ?, ?, ?)");
    if (!note(put.ready())) return Added::failed;
    put.text(1, pair);
    put.integer(2, to);
    put.text(3, item.id);
    put.blob(4, item.item);
    if (!note(put.step() == SQLITE_DONE)) return Added::failed;
    // An ignored insert also ends in SQLITE_DONE; the change count of 0 reveals the duplicate, and
    // the item stored first stays untouched.
    return sqlite3_changes(db_) == 1 ? Added::added : Added::duplicate;
}

Read<std::vector<StoredItem>> SqliteStore::items(const std::string& pair, int to) {
    Read<std::vector<StoredItem>> out{Outcome::done, {}};
    Statement get(db_, "SELECT id, item FROM items WHERE pair = ? AND member = ? ORDER BY seq");
    if (!note(get.ready())) return {Outcome::failed, {}};
    get.text(1, pair);
    get.integer(2, to);
    int step = SQLITE_ROW;
    while ((step = get.step()) == SQLITE_ROW) out.value.push_back({get.textAt(0), get.blobAt(1)});
    // The loop also ends on an error partway through, and the rows read so far are then dropped so
    // that a partial list cannot pass for the whole.
    if (!note(step == SQLITE_DONE)) return {Outcome::failed, {}};
    return out;
}

Read<std::int64_t> SqliteStore::itemCount(const std::string& pair, int to) {
    Statement count(db_, "SELECT COUNT(*) FROM items WHERE pair = ? AND member = ?");
    if (!note(count.ready())) return {Outcome::failed, 0};
    count.text(1, pair);
    count.integer(2, to);
    // COUNT(*) gives a row even when nothing matches, so an empty queue is `done` with 0 and a
    // missing row is a failure.
    if (!note(count.step() == SQLITE_ROW)) return {Outcome::failed, 0};
    return {Outcome::done, count.integerAt(0)};
}

Read<bool> SqliteStore::hasItem(const std::string& pair, int to, const std::string& id) {
    Statement get(db_, "SELECT 1 FROM items WHERE pair = ? AND member = ? AND id = ?");
    if (!note(get.ready())) return {Outcome::failed, false};
    get.text(1, pair);
    get.integer(2, to);
    get.text(3, id);
    const int step = get.step();
    // Both a row and no row are answers here; any other code is a failure and must not read as
    // "not waiting".
    if (!note(step == SQLITE_ROW || step == SQLITE_DONE)) return {Outcome::failed, false};
    return {Outcome::done, step == SQLITE_ROW};
}

Outcome SqliteStore::removeItem(const std::string& pair, int to, const std::string& id) {
    Statement drop(db_, "DELETE FROM items WHERE pair = ? AND member = ? AND id = ?");
    if (!note(drop.ready())) return Outcome::failed;
    drop.text(1, pair);
    drop.integer(2, to);
    drop.text(3, id);
    if (!note(drop.step() == SQLITE_DONE)) return Outcome::failed;
    return sqlite3_changes(db_) > 0 ? Outcome::done : Outcome::absent;
}

RelayStore::Added SqliteStore::addInvite(const std::string& signature, std::int64_t until) {
    Statement put(db_, "INSERT OR IGNORE INTO invites (sig, until) VALUES (?, ?)");
    if (!note(put.ready())) return Added::failed;
    put.text(1, signature);
    put.integer(2, until);
    if (!note(put.step() == SQLITE_DONE)) return Added::failed;
    // For a repeated signature the first `until` stays in place, so a replay cannot extend or
    // shorten it.
    return sqlite3_changes(db_) == 1 ? Added::added : Added::duplicate;
}

Read<bool> SqliteStore::inviteSpent(const std::string& signature) {
    Statement get(db_, "SELECT 1 FROM invites WHERE sig = ?");
    if (!note(get.ready())) return {Outcome::failed, false};
    get.text(1, signature);
    const int step = get.step();
    if (!note(step == SQLITE_ROW || step == SQLITE_DONE)) return {Outcome::failed, false};
    return {Outcome::done, step == SQLITE_ROW};
}

Outcome SqliteStore::forgetInvites(std::int64_t now) {
    // The bound is strict: an invite with `until` 100 is still kept at `now` 100 and goes at 101.
    // Removing none is also `done`.
    Statement drop(db_, "DELETE FROM invites WHERE until < ?");
    if (!note(drop.ready())) return Outcome::failed;
    drop.integer(1, now);
    return note(drop.step() == SQLITE_DONE) ? Outcome::done : Outcome::failed;
}

} // namespace pelorix::relay
