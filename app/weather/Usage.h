#pragma once
// The usage feed on the main thread: the minute timer that drives the feed's decisions while it is
// on, and the relay posts that carry its reports and forget requests. Everything it decides is in
// UsageFeedCore; this layer only gives it time and the network.
#include "usage/UsageFeedCore.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <memory>

namespace pelorix {

class RelayHTTP;
class UserCalendar;

class UsageFeed : public QObject {
  public:
    // The feed's clock, day key, random wait and poster, and how long its minute is (a test
    // compresses it).
    struct Services {
        UsageFeedCore::Services core;
        std::chrono::milliseconds minute{60000};
    };

    // The application's services: the system clock, the user's calendar, the system's random
    // source and the shared relay poster.
    static Services standard(std::shared_ptr<const UserCalendar> calendar, std::function<double()> now);
    // Posts through the given poster, which must outlive the feed.
    static std::function<void(const std::string&, const std::string&, UsageFeedCore::Done)> poster(RelayHTTP& http);
    // A wait from 60 to 3600 s, drawn uniformly from the system's secure random source.
    static std::int64_t randomWait();
    // The outfit catalogue of a stage folder as the report reads it; empty when it cannot be read.
    static UsageWardrobe readWardrobe(const std::filesystem::path& stage);

    // The facts of the installation a report starts with: the application's version, the major
    // number of the running system's kernel, and the user's language when the application speaks
    // it (else "en").
    static std::string appVersion();
    static std::int64_t osMajor();
    static std::string language();

    explicit UsageFeed(Services services, QObject* parent = nullptr);

    UsageFeedCore& core() { return core_; }
    const UsageFeedCore& core() const { return core_; }
    // The outfit catalogue the owner read at start; the report and the change counts read it.
    UsageWardrobe wardrobe;

    bool live() const { return core_.live(); }
    // On: the minute timer runs and the numbers to forget are tried at once. Off: no more looks; an
    // exchange already in flight finishes.
    void switched(bool on);
    void changed(const Profile& from, const Profile& to) { core_.changed(from, to); }
    void deleted() { core_.deleted(); }
    void count(std::string_view name) { core_.count(name); }
    void flush() { core_.flush(); }

  private:
    UsageFeedCore core_;
    QTimer timer_;
};

} // namespace pelorix
