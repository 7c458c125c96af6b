#pragma once
// The relay's store in a PostgreSQL database that several relay processes share: the pairs, the
// kept items, unpair notices and spent invites, the counts of the service-wide limits, and what
// the processes need to find each other (which are alive, and which one a pair or a pairing room
// lives in). Every write is committed (synchronously, as the server is set up to) before it is
// answered. One object is used from one thread; each thread of a relay opens its own.
#include "PgConnection.h"
#include "RelayStore.h"
#include "UsageStore.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pelorix::relay {

class PostgresStore final : public RelayStore, public SharedCounts, public SharedSessions {
  public:
    // Connects and makes the tables when missing; absent with a reason in `error` when the
    // database cannot be used.
    static std::unique_ptr<PostgresStore> open(const std::string& conninfo, std::string& error);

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
    std::map<std::string, PairView> pairViews(const std::vector<std::string>& pairs) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    std::string lastError() const override { return db_.lastError(); }

    Read<std::optional<std::int64_t>> count(const std::string& key, std::int64_t limit, std::int64_t windowSeconds,
                                            std::int64_t nowSeconds, bool add = true) override;

    bool addSession(const Bytes& hash, const std::string& account, std::int64_t expires, std::int64_t made,
                    std::int64_t perAccount) override;
    Read<std::string> sessionAccount(const Bytes& hash, std::int64_t nowSeconds) override;
    bool endSession(const Bytes& hash) override;

    // ---- the processes sharing the store ----
    // A process is alive while its session named `sessionName(node)` is connected to the server
    // (the server ends the session as soon as the process is gone, even killed) and it has said so
    // (`beat`) within `beatDeadlineMs`, by the server's clock: a process that stopped (frozen,
    // its event loop stuck) keeps its session but says nothing.
    static std::string sessionName(const std::string& node) { return "pelorix-relay " + node; }
    static constexpr std::int64_t beatEveryMs = 250;
    static constexpr std::int64_t beatDeadlineMs = 1500;
    // Writes that `node` is alive now; answers how long before it had last said so (ms), none when
    // it never had.
    static Read<std::optional<std::int64_t>> beat(PgConnection& db, const std::string& node);
    Read<std::optional<std::int64_t>> beat(const std::string& node) { return beat(db_, node); }
    // Names this store's own session after `node` (also after a reconnection).
    void announce(const std::string& node);
    // The processes alive now.
    Read<std::set<std::string>> liveNodes();
    // The process a pair lives in: its present one while that is alive, else `node`, which takes
    // it. `node` too for a pair that is not stored (the caller refuses it).
    Read<std::string> claimPair(const std::string& pair, const std::string& node);
    // The same for many pairs at once (their ids in lowercase hex): each pair's process.
    Read<std::map<std::string, std::string>> claimPairs(const std::vector<std::string>& pairs, const std::string& node);
    // The process a pair lives in, absent when none claimed it.
    Read<std::string> pairHome(const std::string& pair);
    // A pairing room's or an invite code's process, kept until `until` (seconds since 1970).
    bool addRoute(const std::string& key, const std::string& node, std::int64_t until);
    Read<std::string> route(const std::string& key, std::int64_t nowSeconds);

  private:
    explicit PostgresStore(std::string conninfo);
    bool setUp(std::string& error);
    PgConnection db_;
};

// The usage totals in the shared database (the same rules as the SQLite file of one relay).
class UsagePostgres final : public UsageStore {
  public:
    static std::unique_ptr<UsagePostgres> open(const std::string& conninfo, std::string& error);

    bool addReport(std::int64_t day, const std::vector<UsageEntry>& entries,
                   const std::optional<std::string>& install) override;
    bool firstDay(const std::string& install, std::optional<std::int64_t>& day) override;
    std::optional<std::vector<std::string>> versions(std::int64_t day) override;
    bool forget(const std::string& install) override;
    bool prune(std::int64_t totalsFrom, std::int64_t installsFrom) override;
    std::optional<std::vector<UsageTotal>> totals() override;
    std::optional<std::int64_t> installs() override;

  private:
    explicit UsagePostgres(std::string conninfo);
    PgConnection db_;
};

} // namespace pelorix::relay
