/*
 * Keeps a relay's pairs, kept items, invites, counters, sessions and process routes in PostgreSQL
 * tables, and the usage totals beside them through a second class with its own connection. Opening
 * refuses connection text that names a password, queues the session settings, then connects and
 * makes the tables under a server-wide lock. After that a method is mostly one SQL statement, and
 * races between processes are settled by the server through unique keys and row locks, not by
 * state held here. Answers keep a database failure apart from a missing row. Which process owns a
 * pair depends on `announce` and `beat`: `liveNodes` needs both, and the claiming methods build on
 * it.
 */
#include "PostgresStore.h"

namespace pelorix::relay {

namespace {

// Processes starting together must not make the tables at the same moment: the server would
// refuse one of two identical CREATEs. The key is any fixed number of our own.
constexpr std::int64_t schemaLock = 0x70656c6f72697831;

// IF NOT EXISTS makes a repeated start harmless, but it does not alter a table that is already
// there, so a column added to this text does not reach an existing database. The ON CONFLICT
// clauses further down name the keys declared here; dropping one, such as UNIQUE (pair, member,
// id), makes those inserts fail. `seq` records the order in which items are handed back.
const char* const schema[] = {
    "CREATE TABLE IF NOT EXISTS relay_pairs (pair text PRIMARY KEY, ska bytea NOT NULL, skb bytea NOT NULL, "
    "ended integer, notice text, home text)",
    "CREATE TABLE IF NOT EXISTS relay_items (seq bigserial PRIMARY KEY, pair text NOT NULL, member integer NOT NULL, "
    "id text NOT NULL, item bytea NOT NULL, UNIQUE (pair, member, id))",
    "CREATE TABLE IF NOT EXISTS relay_invites (sig text PRIMARY KEY, until bigint NOT NULL)",
    "CREATE TABLE IF NOT EXISTS relay_counts (key text PRIMARY KEY, window_start bigint NOT NULL, used bigint NOT NULL)",
    "CREATE TABLE IF NOT EXISTS relay_routes (key text PRIMARY KEY, node text NOT NULL, until bigint NOT NULL)",
    "CREATE TABLE IF NOT EXISTS relay_nodes (node text PRIMARY KEY, beat timestamptz NOT NULL)",
    "CREATE TABLE IF NOT EXISTS relay_sessions (hash bytea PRIMARY KEY, account text NOT NULL, expires bigint NOT NULL, "
    "made bigint NOT NULL)",
    "CREATE TABLE IF NOT EXISTS usage_totals (day bigint NOT NULL, name text NOT NULL, value text NOT NULL, "
    "reports bigint NOT NULL, total bigint NOT NULL, PRIMARY KEY (day, name, value))",
    "CREATE TABLE IF NOT EXISTS usage_installs (install text PRIMARY KEY, first_day bigint NOT NULL)",
};

// Runs the CREATEs one by one outside a transaction, so tables made before a failure stay and the
// next start goes on from there. The wait for the lock counts against the session's statement
// timeout, so a process that waits longer than that answers false.
bool makeSchema(PgConnection& db, std::string& error) {
    if (!db.ready() || !db.run("SELECT pg_advisory_lock($1)", {schemaLock}).ok()) {
        error = db.lastError();
        return false;
    }
    bool ok = true;
    for (const char* sql : schema)
        if (!db.exec(sql)) {
            // Leaving by `break` and not by `return` matters: the unlock below must still run. The
            // reason is copied now, before that further statement uses the connection.
            ok = false;
            error = db.lastError();
            break;
        }
    // An advisory lock taken this way belongs to the session and not to a transaction, and the
    // store keeps its connection open. Without this line other processes would wait at their start
    // for as long as this one stays connected.
    db.run("SELECT pg_advisory_unlock($1)", {schemaLock});
    return ok;
}

} // namespace

namespace {

// Set again after every reconnection: durable before answered, whatever the server's default, and
// no statement holds the relay's loop for long when the server stalls.
void sessionSettings(PgConnection& db) {
    db.onConnect("SET synchronous_commit TO on");
    // The number is in milliseconds, so a statement is cancelled after 10 seconds and comes back
    // as not ok. Inside a transaction that also spoils the transaction, which then can end only in
    // a rollback.
    db.onConnect("SET statement_timeout TO 10000");
}

} // namespace

// Nothing connects here. The settings are queued so that the first connection, made later by
// `makeSchema`, already has them.
PostgresStore::PostgresStore(std::string conninfo) : db_(std::move(conninfo)) { sessionSettings(db_); }

UsagePostgres::UsagePostgres(std::string conninfo) : db_(std::move(conninfo)) { sessionSettings(db_); }

// The password check comes before the object exists, so refused text is not used to connect. On a
// null answer `error` holds the reason, and a half-opened store is released by its `unique_ptr`.
std::unique_ptr<PostgresStore> PostgresStore::open(const std::string& conninfo, std::string& error) {
    if (PgConnection::namesPassword(conninfo, error)) return nullptr;
    std::unique_ptr<PostgresStore> store(new PostgresStore(conninfo));
    if (!store->setUp(error)) return nullptr;
    return store;
}

bool PostgresStore::setUp(std::string& error) { return makeSchema(db_, error); }

bool PostgresStore::begin() { return db_.exec("BEGIN"); }

bool PostgresStore::commit() {
    // A transaction in which a statement failed ends in ROLLBACK although COMMIT was asked.
    const PgResult done = db_.run("COMMIT");
    return done.ok() && done.tag() == "COMMIT";
}

void PostgresStore::rollback() { db_.exec("ROLLBACK"); }

// Adding a pair that exists replaces both keys and clears `ended`, `notice` and `home`, so it is
// open again and belongs to no process. Its rows in `relay_items` are not touched.
bool PostgresStore::addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) {
    return db_
        .run("INSERT INTO relay_pairs (pair, ska, skb) VALUES ($1, $2, $3) ON CONFLICT (pair) DO UPDATE SET "
             "ska = excluded.ska, skb = excluded.skb, ended = NULL, notice = NULL, home = NULL",
             {pair, skA, skB})
        .ok();
}

Read<StoredPair> PostgresStore::pair(const std::string& pair) {
    const PgResult got = db_.run("SELECT ska, skb, ended, notice FROM relay_pairs WHERE pair = $1", {pair});
    if (!got.ok()) return {Outcome::failed, {}};
    // No row is a different answer from a failed query: the default value stands for absent, as in
    // the other reads here that answer `{}`.
    if (got.rows() == 0) return {};
    StoredPair stored;
    stored.sk[0] = got.bytes(0, 0);
    stored.sk[1] = got.bytes(0, 1);
    // NULL means that nobody ended the pair. It has to be tested before reading, since member 0 is
    // a valid value and must not be confused with "not ended".
    if (!got.isNull(0, 2)) stored.endedBy = static_cast<int>(got.integer(0, 2));
    if (!got.isNull(0, 3)) stored.notice = got.text(0, 3);
    return {Outcome::done, std::move(stored)};
}

// Marks the pair and keeps its row, keys and items; `deletePair` is what removes them. Ending it
// again overwrites the earlier member and notice. `pair` is the primary key, so the count of
// changed rows is 0 or 1.
Outcome PostgresStore::endPair(const std::string& pair, int member, const std::string& notice) {
    const PgResult done = db_.run("UPDATE relay_pairs SET ended = $1, notice = $2 WHERE pair = $3",
                                  {std::int64_t{member}, notice, pair});
    if (!done.ok()) return Outcome::failed;
    return done.changed() == 1 ? Outcome::done : Outcome::absent;
}

Outcome PostgresStore::deletePair(const std::string& pair) {
    // One statement, so that it is one step also outside the writer's transaction.
    const PgResult done = db_.run("WITH i AS (DELETE FROM relay_items WHERE pair = $1 RETURNING 1), "
                                  "p AS (DELETE FROM relay_pairs WHERE pair = $1 RETURNING 1) "
                                  "SELECT (SELECT count(*) FROM i) + (SELECT count(*) FROM p)",
                                  {pair});
    // The number is items plus pair rows removed: a pair with three kept items gives 3 + 1 = 4, an
    // unknown one gives 0 and is absent. Items left without a pair row still count as done.
    if (!done.ok() || done.rows() != 1) return Outcome::failed;
    return done.integer(0, 0) > 0 ? Outcome::done : Outcome::absent;
}

// An id is unique per pair and receiving member, so the same id may be kept for both members. DO
// NOTHING leaves the first item as it was and reports the repeat as zero changed rows; a plain
// unique violation would instead abort the transaction opened by `begin` and lose its other
// writes.
RelayStore::Added PostgresStore::addItem(const std::string& pair, int to, const StoredItem& item) {
    const PgResult done = db_.run("INSERT INTO relay_items (pair, member, id, item) VALUES ($1, $2, $3, $4) "
                                  "ON CONFLICT (pair, member, id) DO NOTHING",
                                  {pair, std::int64_t{to}, item.id, item.item});
    if (!done.ok()) return Added::failed;
    return done.changed() == 1 ? Added::added : Added::duplicate;
}

Read<std::vector<StoredItem>> PostgresStore::items(const std::string& pair, int to) {
    const PgResult got =
        db_.run("SELECT id, item FROM relay_items WHERE pair = $1 AND member = $2 ORDER BY seq", {pair, std::int64_t{to}});
    if (!got.ok()) return {Outcome::failed, {}};
    Read<std::vector<StoredItem>> out{Outcome::done, {}};
    for (int row = 0; row < got.rows(); ++row) out.value.push_back({got.text(row, 0), got.bytes(row, 1)});
    return out;
}

// Reads many pairs with two queries where it can. The answer has an entry for each id asked for in
// hex, whether stored or not, and a failed query marks those entries as failed while the ones read
// singly keep their own result.
std::map<std::string, PairView> PostgresStore::pairViews(const std::vector<std::string>& pairs) {
    // Pair ids are hex (the link's path is checked): they need no quoting in the array. Any other
    // is read alone, with its parameter bound.
    std::vector<std::string> others;
    std::string ids = "{";
    for (const auto& pair : pairs) {
        // Only lowercase hex goes into the array text. A comma, brace or quote in an id would
        // change how the server splits the array, so such ids take the slower way.
        if (pair.empty() || pair.find_first_not_of("0123456789abcdef") != std::string::npos) {
            others.push_back(pair);
            continue;
        }
        ids += (ids.size() > 1 ? "," : "") + pair;
    }
    ids += "}";
    std::map<std::string, PairView> out = RelayStore::pairViews(others);
    // A length of 2 is the bare "{}", meaning that no hex id was asked for, so both queries can be
    // skipped.
    if (ids.size() == 2) return out;
    // Two statements for the whole crowd. Items are written only by the thread that reads these,
    // so nothing of theirs changes between the two.
    const PgResult got = db_.run("SELECT pair, ska, skb, ended, notice FROM relay_pairs WHERE pair = ANY($1::text[])", {ids});
    // The second query runs only when the first worked, so `lastError` below still tells of the
    // one that failed.
    const PgResult kept = got.ok() ? db_.run("SELECT pair, member, id, item FROM relay_items WHERE pair = ANY($1::text[]) "
                                             "ORDER BY seq",
                                             {ids})
                                   : PgResult();
    for (const auto& pair : pairs) {
        // Skips ids already read singly and ids that occur twice in the request.
        if (out.contains(pair)) continue;
        PairView& view = out[pair];
        if (!got.ok() || !kept.ok()) {
            view.pair = {Outcome::failed, {}};
            view.error = db_.lastError();
        } else {
            // The item lists start as read and empty, since a pair without items returns no rows.
            // `view.pair` keeps its default, so a pair without a row of its own stays absent.
            view.items[0] = view.items[1] = {Outcome::done, {}};
        }
    }
    if (!got.ok() || !kept.ok()) return out;
    for (int row = 0; row < got.rows(); ++row) {
        const auto it = out.find(got.text(row, 0));
        if (it == out.end()) continue;
        StoredPair stored;
        stored.sk[0] = got.bytes(row, 1);
        stored.sk[1] = got.bytes(row, 2);
        if (!got.isNull(row, 3)) stored.endedBy = static_cast<int>(got.integer(row, 3));
        if (!got.isNull(row, 4)) stored.notice = got.text(row, 4);
        it->second.pair = {Outcome::done, std::move(stored)};
    }
    // Rows of different pairs come mixed, but in `seq` order overall, so appending keeps the right
    // order within each member's list.
    for (int row = 0; row < kept.rows(); ++row) {
        const auto it = out.find(kept.text(row, 0));
        const std::int64_t member = kept.integer(row, 1);
        // `member` indexes a two-element array, so a value other than 0 or 1 must be dropped
        // before it is used.
        if (it == out.end() || member < 0 || member > 1) continue;
        it->second.items[member].value.push_back({kept.text(row, 2), kept.bytes(row, 3)});
    }
    return out;
}

Read<std::int64_t> PostgresStore::itemCount(const std::string& pair, int to) {
    const PgResult got =
        db_.run("SELECT count(*) FROM relay_items WHERE pair = $1 AND member = $2", {pair, std::int64_t{to}});
    if (!got.ok() || got.rows() != 1) return {Outcome::failed, 0};
    return {Outcome::done, got.integer(0, 0)};
}

Read<bool> PostgresStore::hasItem(const std::string& pair, int to, const std::string& id) {
    const PgResult got = db_.run("SELECT 1 FROM relay_items WHERE pair = $1 AND member = $2 AND id = $3",
                                 {pair, std::int64_t{to}, id});
    if (!got.ok()) return {Outcome::failed, false};
    return {Outcome::done, got.rows() > 0};
}

Outcome PostgresStore::removeItem(const std::string& pair, int to, const std::string& id) {
    const PgResult done = db_.run("DELETE FROM relay_items WHERE pair = $1 AND member = $2 AND id = $3",
                                  {pair, std::int64_t{to}, id});
    if (!done.ok()) return Outcome::failed;
    return done.changed() > 0 ? Outcome::done : Outcome::absent;
}

// The insert itself decides who spends an invite: when two processes bring the same signature at
// once, one gets `added` and the other `duplicate`. A repeat does not change the stored `until`.
RelayStore::Added PostgresStore::addInvite(const std::string& signature, std::int64_t until) {
    const PgResult done =
        db_.run("INSERT INTO relay_invites (sig, until) VALUES ($1, $2) ON CONFLICT (sig) DO NOTHING", {signature, until});
    if (!done.ok()) return Added::failed;
    return done.changed() == 1 ? Added::added : Added::duplicate;
}

// Does not look at `until`: an invite past its time still counts as spent until `forgetInvites`
// removes the row.
Read<bool> PostgresStore::inviteSpent(const std::string& signature) {
    const PgResult got = db_.run("SELECT 1 FROM relay_invites WHERE sig = $1", {signature});
    if (!got.ok()) return {Outcome::failed, false};
    return {Outcome::done, got.rows() > 0};
}

// Stops at the first failing DELETE. Outside a transaction the earlier ones stay done, and the
// next call catches up because the conditions depend on time alone.
Outcome PostgresStore::forgetInvites(std::int64_t now) {
    // The counts and routes that ran out go with the invites, once a minute, and the beats of
    // processes gone for a day (a process's name is never used again).
    if (!db_.run("DELETE FROM relay_invites WHERE until < $1", {now}).ok()) return Outcome::failed;
    // Two days are 172800 seconds. A window passed to `count` must not be longer than that, or its
    // row could be deleted while it still runs and the count would start again from zero.
    if (!db_.run("DELETE FROM relay_counts WHERE window_start < $1", {now - 2 * 86400}).ok()) return Outcome::failed;
    if (!db_.run("DELETE FROM relay_routes WHERE until < $1", {now}).ok()) return Outcome::failed;
    if (!db_.exec("DELETE FROM relay_nodes WHERE beat < clock_timestamp() - interval '1 day'")) return Outcome::failed;
    return Outcome::done;
}

Read<std::optional<std::int64_t>> PostgresStore::count(const std::string& key, std::int64_t limit,
                                                       std::int64_t windowSeconds, std::int64_t nowSeconds, bool add) {
    // Windows are aligned to multiples of their length, not to the first use: at second 1000 with
    // a 60 second window, 1000 % 60 is 40 and the window began at 960. `windowSeconds` must not be
    // zero, and a key should keep one length, since a different start resets its count.
    const std::int64_t start = nowSeconds - nowSeconds % windowSeconds;
    // The count stops one past the limit, so the answer alone tells whether this one fitted: a
    // full window stays full, whichever process asks.
    const PgResult got = db_.run(
        "INSERT INTO relay_counts AS c (key, window_start, used) VALUES ($1, $2, LEAST($4::bigint, $3::bigint + 1)) "
        "ON CONFLICT (key) DO UPDATE SET window_start = $2, "
        "used = LEAST(CASE WHEN c.window_start = $2 THEN c.used ELSE 0 END + $4::bigint, $3::bigint + 1) "
        "RETURNING used",
        {key, start, limit, std::int64_t{add ? 1 : 0}});
    if (!got.ok() || got.rows() != 1) return {Outcome::failed, std::nullopt};
    const std::int64_t used = got.integer(0, 0);
    // With a limit of 5, the fifth use stores 5 and fits; the sixth stores 6 and is refused, and
    // later ones stay at 6. Without `add` the question is whether one more would fit, so 5 is
    // already full. Such a question still writes the row, adding 0.
    const bool full = add ? used > limit : used >= limit;
    // The answer is the seconds until the next window: for the window from 960 to 1020, asked at
    // 1000, it is 20. No value means that the use fitted.
    if (full) return {Outcome::done, start + windowSeconds - nowSeconds};
    return {Outcome::done, std::nullopt};
}

// Opens and ends its own transaction, so it must not be called between `begin` and `commit`: its
// COMMIT would end the outer one. Clearing expired sessions, adding the new one and trimming the
// account succeed together or not at all. A hash already stored makes the insert fail and so
// undoes the whole step.
bool PostgresStore::addSession(const Bytes& hash, const std::string& account, std::int64_t expires,
                               std::int64_t made, std::int64_t perAccount) {
    if (!db_.exec("BEGIN")) return false;
    // `made` is in milliseconds and `expires` in seconds, hence the division. The finer `made`
    // orders an account's sessions, and `hash` settles ties so that the choice of which to drop is
    // definite.
    const bool ok =
        db_.run("DELETE FROM relay_sessions WHERE expires <= $1", {made / 1000}).ok() &&
        db_.run("INSERT INTO relay_sessions (hash, account, expires, made) VALUES ($1, $2, $3, $4)",
                {hash, account, expires, made})
            .ok() &&
        // One more session than an account may have ends its oldest.
        db_.run("DELETE FROM relay_sessions WHERE account = $1 AND hash NOT IN (SELECT hash FROM relay_sessions "
                "WHERE account = $1 ORDER BY made DESC, hash LIMIT $2)",
                {account, perAccount})
            .ok();
    if (!ok) {
        db_.exec("ROLLBACK");
        return false;
    }
    const PgResult done = db_.run("COMMIT");
    return done.ok() && done.tag() == "COMMIT";
}

// A session is over at the very second of `expires`, the same bound by which `addSession` deletes.
// Expired rows may linger until then, so the condition is needed here too.
Read<std::string> PostgresStore::sessionAccount(const Bytes& hash, std::int64_t nowSeconds) {
    const PgResult got =
        db_.run("SELECT account FROM relay_sessions WHERE hash = $1 AND expires > $2", {hash, nowSeconds});
    if (!got.ok()) return {Outcome::failed, {}};
    if (got.rows() == 0) return {};
    return {Outcome::done, got.text(0, 0)};
}

// True means that the statement ran, also when no such session existed.
bool PostgresStore::endSession(const Bytes& hash) {
    return db_.run("DELETE FROM relay_sessions WHERE hash = $1", {hash}).ok();
}

void PostgresStore::announce(const std::string& node) {
    const std::string name = sessionName(node);
    // Queued for later connections and run at once for the present one; with just one of the two,
    // the process would drop out of `liveNodes` either now or after a reconnection. The `false`
    // makes the name last for the session and not just the transaction. PostgreSQL shortens long
    // application names, so a node name must stay short enough to survive whole after the prefix.
    db_.onConnect("SELECT set_config('application_name', $1, false)", {name});
    db_.run("SELECT set_config('application_name', $1, false)", {name});
}

Read<std::optional<std::int64_t>> PostgresStore::beat(PgConnection& db, const std::string& node) {
    // Both parts of the statement see the table as it was before it ran, so `old` holds the
    // previous beat although the row is being overwritten. A last beat 0.3 seconds ago gives 300.
    // `clock_timestamp()` is the real time even inside a transaction, where `now()` would stand
    // still.
    const PgResult got = db.run("WITH old AS (SELECT beat FROM relay_nodes WHERE node = $1) "
                                "INSERT INTO relay_nodes (node, beat) VALUES ($1, clock_timestamp()) "
                                "ON CONFLICT (node) DO UPDATE SET beat = excluded.beat "
                                "RETURNING (SELECT floor(extract(epoch FROM clock_timestamp() - old.beat) * 1000)::bigint "
                                "FROM old)",
                                {node});
    if (!got.ok() || got.rows() != 1) return {Outcome::failed, {}};
    // NULL comes from an empty `old`: the node had no row before this beat.
    if (got.isNull(0, 0)) return {Outcome::done, std::nullopt};
    return {Outcome::done, got.integer(0, 0)};
}

Read<std::set<std::string>> PostgresStore::liveNodes() {
    // The prefix is 14 characters long, so the node's name starts at position 15; changing
    // `sessionName` means changing both literals here. DISTINCT is needed because several sessions
    // may carry the same node name. The deadline is divided by 1000 to give 1.5 seconds.
    const PgResult got = db_.run("SELECT DISTINCT n.node FROM pg_stat_activity a JOIN relay_nodes n "
                                 "ON n.node = substr(a.application_name, 15) "
                                 "WHERE starts_with(a.application_name, 'pelorix-relay ') "
                                 "AND n.beat > clock_timestamp() - make_interval(secs => $1::double precision / 1000)",
                                 {beatDeadlineMs});
    if (!got.ok()) return {Outcome::failed, {}};
    Read<std::set<std::string>> out{Outcome::done, {}};
    for (int row = 0; row < got.rows(); ++row) out.value.insert(got.text(row, 0));
    return out;
}

namespace {

// The live nodes as a PostgreSQL array. Node names are our own hex; others are left out of the list
// rather than quoted.
std::string nodeArray(const std::set<std::string>& live) {
    // Two names give "{a1,b2}". An empty set gives "{}", which matches no home, so a claim then
    // takes the pair.
    std::string names = "{";
    for (const auto& name : live)
        if (!name.empty() && name.find_first_not_of("0123456789abcdef") == std::string::npos)
            names += (names.size() > 1 ? "," : "") + name;
    names += "}";
    return names;
}

} // namespace

Read<std::string> PostgresStore::claimPair(const std::string& pair, const std::string& node) {
    // A failed read must stop the claim. Treated as an empty list, it would take pairs away from
    // processes that are alive.
    const auto live = liveNodes();
    if (live.failed()) return {Outcome::failed, {}};
    const std::string names = nodeArray(live.value);
    // One statement under the pair's row lock: two processes claiming at once agree on one.
    const PgResult got = db_.run("UPDATE relay_pairs SET home = CASE WHEN home = ANY($3::text[]) THEN home ELSE $2 END "
                                 "WHERE pair = $1 RETURNING home",
                                 {pair, node, names});
    if (!got.ok()) return {Outcome::failed, {}};
    if (got.rows() == 0) return {Outcome::done, node};
    return {Outcome::done, got.text(0, 0)};
}

Read<std::map<std::string, std::string>> PostgresStore::claimPairs(const std::vector<std::string>& pairs,
                                                                   const std::string& node) {
    const auto live = liveNodes();
    if (live.failed()) return {Outcome::failed, {}};
    const std::string names = nodeArray(live.value);
    // Pair ids are hex (checked by the caller's path): they need no quoting in the array.
    std::string ids = "{";
    for (const auto& pair : pairs)
        if (!pair.empty() && pair.find_first_not_of("0123456789abcdef") == std::string::npos)
            ids += (ids.size() > 1 ? "," : "") + pair;
    ids += "}";
    // As `claimPair`, for many pairs in one statement: a crowd coming back costs one round trip. The
    // rows are locked in one order, so that two processes claiming crowds at once cannot deadlock.
    const PgResult got = db_.run("UPDATE relay_pairs SET home = CASE WHEN home = ANY($3::text[]) THEN home ELSE $2 END "
                                 "WHERE pair IN (SELECT pair FROM relay_pairs WHERE pair = ANY($1::text[]) "
                                 "ORDER BY pair FOR UPDATE) RETURNING pair, home",
                                 {ids, node, names});
    if (!got.ok()) return {Outcome::failed, {}};
    Read<std::map<std::string, std::string>> out{Outcome::done, {}};
    // Filled with `node` first, then overwritten by the rows that came back, so an id without a
    // returned row answers `node`, as in `claimPair`.
    for (const auto& pair : pairs) out.value[pair] = node;
    for (int row = 0; row < got.rows(); ++row) out.value[got.text(row, 0)] = got.text(row, 1);
    return out;
}

// Reads without claiming and does not check that the process is still alive. An unknown pair and
// an unclaimed one both answer absent.
Read<std::string> PostgresStore::pairHome(const std::string& pair) {
    const PgResult got = db_.run("SELECT home FROM relay_pairs WHERE pair = $1 AND home IS NOT NULL", {pair});
    if (!got.ok()) return {Outcome::failed, {}};
    if (got.rows() == 0) return {};
    return {Outcome::done, got.text(0, 0)};
}

// The latest call wins: it replaces both the node and the time, even by an earlier `until`.
bool PostgresStore::addRoute(const std::string& key, const std::string& node, std::int64_t until) {
    return db_
        .run("INSERT INTO relay_routes (key, node, until) VALUES ($1, $2, $3) ON CONFLICT (key) DO UPDATE SET "
             "node = excluded.node, until = excluded.until",
             {key, node, until})
        .ok();
}

Read<std::string> PostgresStore::route(const std::string& key, std::int64_t nowSeconds) {
    // A route still holds at the second `until` itself, which agrees with the `until < now` that
    // `forgetInvites` deletes by.
    const PgResult got = db_.run("SELECT node FROM relay_routes WHERE key = $1 AND until >= $2", {key, nowSeconds});
    if (!got.ok()) return {Outcome::failed, {}};
    if (got.rows() == 0) return {};
    return {Outcome::done, got.text(0, 0)};
}

// ---- usage totals ----

std::unique_ptr<UsagePostgres> UsagePostgres::open(const std::string& conninfo, std::string& error) {
    if (PgConnection::namesPassword(conninfo, error)) return nullptr;
    std::unique_ptr<UsagePostgres> store(new UsagePostgres(conninfo));
    // Makes the whole set of tables, the relay's as well, so either store may be opened first.
    if (!makeSchema(store->db_, error)) return nullptr;
    return store;
}

// Books one report in one transaction, so that a failure halfway leaves no partial totals. Amounts
// of 5 and then 3 for the same day, name and value end as `reports` 2 and `total` 8; an entry
// listed twice in one report is counted twice.
bool UsagePostgres::addReport(std::int64_t day, const std::vector<UsageEntry>& entries,
                              const std::optional<std::string>& install) {
    if (!db_.exec("BEGIN")) return false;
    // After a failed statement the server refuses further ones until the transaction ends, so each
    // early exit must roll back or the connection stays unusable for the next call.
    const auto fail = [this] {
        db_.exec("ROLLBACK");
        return false;
    };
    for (const auto& entry : entries)
        if (!db_.run("INSERT INTO usage_totals (day, name, value, reports, total) VALUES ($1, $2, $3, 1, $4) "
                     "ON CONFLICT (day, name, value) DO UPDATE SET reports = usage_totals.reports + 1, "
                     "total = usage_totals.total + excluded.total",
                     {day, entry.name, entry.value, entry.amount})
                 .ok())
            return fail();
    // DO NOTHING keeps the day first stored for this install, which `firstDay` and `prune` rely
    // on.
    if (install && !db_.run("INSERT INTO usage_installs (install, first_day) VALUES ($1, $2) ON CONFLICT (install) "
                            "DO NOTHING",
                            {*install, day})
                        .ok())
        return fail();
    const PgResult done = db_.run("COMMIT");
    return done.ok() && done.tag() == "COMMIT";
}

// False means that the query failed and leaves `day` as it was. True with an empty `day` means
// that the install is not known.
bool UsagePostgres::firstDay(const std::string& install, std::optional<std::int64_t>& day) {
    const PgResult got = db_.run("SELECT first_day FROM usage_installs WHERE install = $1", {install});
    if (!got.ok()) return false;
    if (got.rows() > 0) day = got.integer(0, 0);
    else day.reset();
    return true;
}

std::optional<std::vector<std::string>> UsagePostgres::versions(std::int64_t day) {
    // The key (day, name, value) already makes the values distinct. The "C" collation sorts by
    // bytes, so the order does not depend on the database's locale.
    const PgResult got =
        db_.run("SELECT value FROM usage_totals WHERE day = $1 AND name = 'ver' ORDER BY value COLLATE \"C\"", {day});
    if (!got.ok()) return std::nullopt;
    std::vector<std::string> out;
    for (int row = 0; row < got.rows(); ++row) out.push_back(got.text(row, 0));
    return out;
}

// Removes just the install's row. The totals hold no install id, so what it reported stays
// counted.
bool UsagePostgres::forget(const std::string& install) {
    return db_.run("DELETE FROM usage_installs WHERE install = $1", {install}).ok();
}

// Rows of the bounding days themselves are kept. If the first DELETE fails the second is not
// tried; if only the second fails, the first may already be committed.
bool UsagePostgres::prune(std::int64_t totalsFrom, std::int64_t installsFrom) {
    return db_.run("DELETE FROM usage_totals WHERE day < $1", {totalsFrom}).ok() &&
           db_.run("DELETE FROM usage_installs WHERE first_day < $1", {installsFrom}).ok();
}

std::optional<std::vector<UsageTotal>> UsagePostgres::totals() {
    const PgResult got = db_.run("SELECT day, name, value, reports, total FROM usage_totals "
                                 "ORDER BY day, name COLLATE \"C\", value COLLATE \"C\"");
    if (!got.ok()) return std::nullopt;
    std::vector<UsageTotal> out;
    for (int row = 0; row < got.rows(); ++row)
        out.push_back({got.integer(row, 0), got.text(row, 1), got.text(row, 2), got.integer(row, 3), got.integer(row, 4)});
    return out;
}

std::optional<std::int64_t> UsagePostgres::installs() {
    const PgResult got = db_.run("SELECT count(*) FROM usage_installs");
    if (!got.ok() || got.rows() != 1) return std::nullopt;
    return got.integer(0, 0);
}

} // namespace pelorix::relay
