#pragma once
// What the relay keeps across restarts: the pairs it made, the sealed items waiting for a member,
// the unpair notices waiting to be seen and the invite signatures already spent. Rooms, sockets and
// counters live in memory only. The interface is small so that a store shared by several relay
// processes can take its place.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pelorix::relay {

using Bytes = std::vector<std::uint8_t>;

// One pair: the members' signing keys, member 0 being the side of role a. `endedBy` names the
// member that ended the pairing; `notice` is the "unpaired" text the other member has not seen.
struct StoredPair {
    Bytes sk[2];
    std::optional<int> endedBy;
    std::optional<std::string> notice;
};

struct StoredItem {
    std::string id; // 32 lowercase hex digits
    Bytes item;
    friend bool operator==(const StoredItem&, const StoredItem&) = default;
};

// How an operation of the store went. `absent` (nothing of that name is stored) is an answer;
// `failed` means the store itself could not answer, and must never be taken for `absent`.
enum class Outcome { done, absent, failed };

// A read's answer: the value when `outcome` is `done`.
template <class T> struct Read {
    Outcome outcome = Outcome::absent;
    T value{};
    bool found() const { return outcome == Outcome::done; }
    bool failed() const { return outcome == Outcome::failed; }
};

// What a pair's link needs of the store for one message, read at once: the pair, and the items
// waiting for each member (read only when the pair is stored; failed when it could not be read).
struct PairView {
    Read<StoredPair> pair;
    Read<std::vector<StoredItem>> items[2] = {{Outcome::failed, {}}, {Outcome::failed, {}}};
    std::string error; // the store's message when a read failed
};

// Every write returns only once it is durable (or, between `begin` and `commit`, once the commit
// is); `failed` when it could not be made.
class RelayStore {
  public:
    virtual ~RelayStore() = default;
    virtual bool addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) = 0;
    virtual Read<StoredPair> pair(const std::string& pair) = 0;
    // Marks the pair ended by `member` and keeps the notice for the other member.
    virtual Outcome endPair(const std::string& pair, int member, const std::string& notice) = 0;
    // Forgets the pair with everything kept for it.
    virtual Outcome deletePair(const std::string& pair) = 0;

    enum class Added { added, duplicate, failed };
    // An item for member `to`; an id already waiting for that member is a duplicate.
    virtual Added addItem(const std::string& pair, int to, const StoredItem& item) = 0;
    // The items waiting for member `to`, oldest first.
    virtual Read<std::vector<StoredItem>> items(const std::string& pair, int to) = 0;
    virtual Read<std::int64_t> itemCount(const std::string& pair, int to) = 0;
    virtual Read<bool> hasItem(const std::string& pair, int to, const std::string& id) = 0;
    virtual Outcome removeItem(const std::string& pair, int to, const std::string& id) = 0;

    // The signatures of invites already taken, each kept until `until` (seconds since 1970): a
    // duplicate is a replay.
    virtual Added addInvite(const std::string& signature, std::int64_t until) = 0;
    virtual Read<bool> inviteSpent(const std::string& signature) = 0;
    // Forgets the signatures whose `until` lies before `now`.
    virtual Outcome forgetInvites(std::int64_t now) = 0;

    // The views of several pairs, read together (a crowd coming back reads all its pairs at once).
    // One pair at a time unless the store can do better.
    virtual std::map<std::string, PairView> pairViews(const std::vector<std::string>& pairs) {
        std::map<std::string, PairView> out;
        for (const auto& id : pairs) {
            PairView& view = out[id];
            view.pair = pair(id);
            if (view.pair.found())
                for (int to = 0; to < 2; ++to) view.items[to] = items(id, to);
            if (view.pair.failed() || (view.pair.found() && (view.items[0].failed() || view.items[1].failed())))
                view.error = lastError();
        }
        return out;
    }

    // Groups the writes up to `commit` into one transaction, made durable at once.
    virtual bool begin() { return true; }
    virtual bool commit() { return true; }
    virtual void rollback() {}
    // What went wrong last, for the log (no stored content): empty when nothing did.
    virtual std::string lastError() const { return {}; }
};

// The counts of the limits that hold for the whole service rather than for one process (the global
// ones, and a name's failed logins): kept in the shared store when several relay processes use it,
// so that adding processes does not multiply them.
class SharedCounts {
  public:
    virtual ~SharedCounts() = default;
    // A fixed-window count of `key` (windows start at multiples of `windowSeconds` since 1970):
    // absent while the window has room, counting one more when `add`; otherwise the seconds to wait.
    // `failed` when the store could not count.
    virtual Read<std::optional<std::int64_t>> count(const std::string& key, std::int64_t limit,
                                                    std::int64_t windowSeconds, std::int64_t nowSeconds,
                                                    bool add = true) = 0;
};

// Sign-in sessions where every relay process sharing the store finds them, by the SHA-256 hash
// of their token (the token itself is never kept).
class SharedSessions {
  public:
    virtual ~SharedSessions() = default;
    // Keeps a session of the account (by its name) until `expires` (seconds since 1970), made at
    // `made`; the account's oldest beyond `perAccount` end. False when it could not be kept.
    virtual bool addSession(const Bytes& hash, const std::string& account, std::int64_t expires, std::int64_t made,
                            std::int64_t perAccount) = 0;
    // The account of the live session of that hash: absent when there is none, failed when the
    // store could not answer.
    virtual Read<std::string> sessionAccount(const Bytes& hash, std::int64_t nowSeconds) = 0;
    virtual bool endSession(const Bytes& hash) = 0;
};

// The store of the fuzz target and of tests that need no file. `failing` makes every operation
// fail as a damaged file would.
class MemoryStore final : public RelayStore {
  public:
    bool failing = false;

    bool addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) override {
        if (failing) return false;
        pairs_[pair] = StoredPair{{skA, skB}, std::nullopt, std::nullopt};
        return true;
    }
    Read<StoredPair> pair(const std::string& pair) override {
        if (failing) return {Outcome::failed, {}};
        const auto it = pairs_.find(pair);
        if (it == pairs_.end()) return {};
        return {Outcome::done, it->second};
    }
    Outcome endPair(const std::string& pair, int member, const std::string& notice) override {
        if (failing) return Outcome::failed;
        const auto it = pairs_.find(pair);
        if (it == pairs_.end()) return Outcome::absent;
        it->second.endedBy = member;
        it->second.notice = notice;
        return Outcome::done;
    }
    Outcome deletePair(const std::string& pair) override {
        if (failing) return Outcome::failed;
        const bool had = pairs_.erase(pair) > 0;
        for (int to = 0; to < 2; ++to) items_.erase({pair, to});
        return had ? Outcome::done : Outcome::absent;
    }
    Added addItem(const std::string& pair, int to, const StoredItem& item) override {
        if (failing) return Added::failed;
        auto& list = items_[{pair, to}];
        for (const auto& kept : list)
            if (kept.id == item.id) return Added::duplicate;
        list.push_back(item);
        return Added::added;
    }
    Read<std::vector<StoredItem>> items(const std::string& pair, int to) override {
        if (failing) return {Outcome::failed, {}};
        const auto it = items_.find({pair, to});
        return {Outcome::done, it == items_.end() ? std::vector<StoredItem>{} : it->second};
    }
    Read<std::int64_t> itemCount(const std::string& pair, int to) override {
        if (failing) return {Outcome::failed, 0};
        const auto it = items_.find({pair, to});
        return {Outcome::done, it == items_.end() ? 0 : static_cast<std::int64_t>(it->second.size())};
    }
    Read<bool> hasItem(const std::string& pair, int to, const std::string& id) override {
        if (failing) return {Outcome::failed, false};
        const auto it = items_.find({pair, to});
        return {Outcome::done, it != items_.end() && std::any_of(it->second.begin(), it->second.end(),
                                                                 [&](const StoredItem& kept) { return kept.id == id; })};
    }
    Outcome removeItem(const std::string& pair, int to, const std::string& id) override {
        if (failing) return Outcome::failed;
        const auto it = items_.find({pair, to});
        if (it == items_.end()) return Outcome::absent;
        return std::erase_if(it->second, [&](const StoredItem& kept) { return kept.id == id; }) > 0 ? Outcome::done
                                                                                                   : Outcome::absent;
    }
    Added addInvite(const std::string& signature, std::int64_t until) override {
        if (failing) return Added::failed;
        return invites_.emplace(signature, until).second ? Added::added : Added::duplicate;
    }
    Read<bool> inviteSpent(const std::string& signature) override {
        if (failing) return {Outcome::failed, false};
        return {Outcome::done, invites_.contains(signature)};
    }
    Outcome forgetInvites(std::int64_t now) override {
        if (failing) return Outcome::failed;
        std::erase_if(invites_, [&](const auto& entry) { return entry.second < now; });
        return Outcome::done;
    }
    std::size_t invitesKept() const { return invites_.size(); }

  private:
    std::map<std::string, StoredPair> pairs_;
    std::map<std::pair<std::string, int>, std::vector<StoredItem>> items_;
    std::map<std::string, std::int64_t> invites_;
};

} // namespace pelorix::relay
