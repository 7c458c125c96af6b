#pragma once
// The decisions of the usage feed, without timers or network: while the user allows it, it keeps
// the usage counts, sends the day's report at most once a day after the pet has been on screen for
// a random while, and asks the relay to forget every install number the user took back until the
// relay confirms. The owner calls look() once a minute while the feed is on; the clock, the day key,
// the random wait and the poster are handed in, so a test drives every step.
#include "usage/UsageReport.h"
#include "usage/UsageState.h"

#include "storage/Profile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

class UsageFeedCore {
  public:
    // The answer of one post: the HTTP status, absent when no HTTP answer came.
    using Done = std::function<void(std::optional<int> status)>;
    struct Services {
        std::function<double()> now;                      // seconds since 1970
        std::function<std::string(double moment)> day;    // the day key of a moment in the user's calendar
        std::function<std::int64_t()> wait;               // the wait before a day's report, 60 to 3600 s
        // Posts the body to the route and calls `done` once, later, never from inside the call.
        std::function<void(const std::string& route, const std::string& body, Done done)> post;
    };

    static constexpr double minute = 60;
    static constexpr double forgetRetry = 600;

    explicit UsageFeedCore(Services services);

    // Set by the owner.
    std::function<std::optional<UsageContext>()> context;
    std::function<Profile()> profile;
    std::function<UsageWardrobe()> wardrobe;
    std::function<bool()> onScreen;
    std::optional<std::filesystem::path> folder;
    UsageState state;

    void switched(bool on);
    void changed(const Profile& from, const Profile& to);
    void deleted();
    void count(std::string_view name);
    void flush() { save(); }
    // The minute look.
    void look();

    bool live() const { return live_; }
    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    bool sending() const { return sending_; }
    bool forgetting() const { return forgetting_; }
    std::int64_t round() const { return round_; }
    std::optional<double> forgetNotBefore() const { return forgetNotBefore_; }

  private:
    bool reportsOn() const;
    void save();
    void send(const Profile& profile);
    void reported(std::optional<int> status, const std::map<std::string, std::int64_t>& sent, std::int64_t round,
                  const std::optional<std::string>& day);
    void forget();
    void forgot(std::optional<int> status, const std::string& number, std::int64_t round);

    Services services_;
    bool live_ = false;
    std::int64_t round_ = 0;
    bool sending_ = false;
    bool forgetting_ = false;
    std::optional<double> forgetNotBefore_;
    bool dirty_ = false;
    // Answers that come back after the feed is gone change nothing.
    std::shared_ptr<UsageFeedCore*> self_;
};

} // namespace pelorix
