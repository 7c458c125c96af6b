#pragma once
// What the relay keeps across restarts: the pairs it made, the sealed items waiting for a member
// and the unpair notices waiting to be seen. Rooms, sockets and counters live in memory only. The
// interface is small so that a store shared by several relay processes can take its place.
#include <cstdint>
#include <map>
#include <optional>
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
};

// Every write returns only once it is durable; false when it could not be made.
class RelayStore {
  public:
    virtual ~RelayStore() = default;
    virtual bool addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) = 0;
    virtual std::optional<StoredPair> pair(const std::string& pair) = 0;
    // Marks the pair ended by `member` and keeps the notice for the other member.
    virtual bool endPair(const std::string& pair, int member, const std::string& notice) = 0;
    // Forgets the pair with everything kept for it.
    virtual bool deletePair(const std::string& pair) = 0;

    enum class Added { added, duplicate, failed };
    // An item for member `to`; an id already waiting for that member is a duplicate.
    virtual Added addItem(const std::string& pair, int to, const StoredItem& item) = 0;
    // The items waiting for member `to`, oldest first.
    virtual std::vector<StoredItem> items(const std::string& pair, int to) = 0;
    virtual std::int64_t itemCount(const std::string& pair, int to) = 0;
    virtual bool removeItem(const std::string& pair, int to, const std::string& id) = 0;
};

// The store of the fuzz target and of tests that need no file.
class MemoryStore final : public RelayStore {
  public:
    bool addPair(const std::string& pair, const Bytes& skA, const Bytes& skB) override {
        pairs_[pair] = StoredPair{{skA, skB}, std::nullopt, std::nullopt};
        return true;
    }
    std::optional<StoredPair> pair(const std::string& pair) override {
        const auto it = pairs_.find(pair);
        if (it == pairs_.end()) return std::nullopt;
        return it->second;
    }
    bool endPair(const std::string& pair, int member, const std::string& notice) override {
        const auto it = pairs_.find(pair);
        if (it == pairs_.end()) return false;
        it->second.endedBy = member;
        it->second.notice = notice;
        return true;
    }
    bool deletePair(const std::string& pair) override {
        pairs_.erase(pair);
        for (int to = 0; to < 2; ++to) items_.erase({pair, to});
        return true;
    }
    Added addItem(const std::string& pair, int to, const StoredItem& item) override {
        auto& list = items_[{pair, to}];
        for (const auto& kept : list)
            if (kept.id == item.id) return Added::duplicate;
        list.push_back(item);
        return Added::added;
    }
    std::vector<StoredItem> items(const std::string& pair, int to) override {
        const auto it = items_.find({pair, to});
        return it == items_.end() ? std::vector<StoredItem>{} : it->second;
    }
    std::int64_t itemCount(const std::string& pair, int to) override {
        const auto it = items_.find({pair, to});
        return it == items_.end() ? 0 : static_cast<std::int64_t>(it->second.size());
    }
    bool removeItem(const std::string& pair, int to, const std::string& id) override {
        const auto it = items_.find({pair, to});
        if (it == items_.end()) return false;
        return std::erase_if(it->second, [&](const StoredItem& kept) { return kept.id == id; }) > 0;
    }

  private:
    std::map<std::string, StoredPair> pairs_;
    std::map<std::pair<std::string, int>, std::vector<StoredItem>> items_;
};

} // namespace pelorix::relay
