#pragma once
// The system-state watcher: whether nobody is at the computer (it or its screens sleep, or the
// user's session is not the one in front) and whether the pet cannot be seen (the person is away,
// or the pet's panel is entirely covered). It reports the pair whenever it changes.
//
// The watcher is plain C++: the desktop's signals (logind, the screensaver, the window system)
// reach it through SystemState, and tests call the same entry points directly.
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace pelorix {

class Lifecycle {
  public:
    // The watched pet panel as the watcher sees it. Its owner calls `changed` when the panel's
    // visibility or exposure changes.
    class Panel {
      public:
        virtual ~Panel() = default;
        virtual bool visible() const = 0;
        // Some part of the panel can be seen (it is not fully covered).
        virtual bool exposed() const = 0;
        std::function<void()> changed;
    };

    Lifecycle() = default;
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;
    ~Lifecycle();

    // (unseen, personAway)
    using OnChange = std::function<void(bool unseen, bool personAway)>;

    // Points the watcher at a panel and a receiver; replaces any earlier watch and always reports
    // once right away.
    void watch(std::weak_ptr<Panel> panel, OnChange onChange);

    // The desktop's signals. Before the first watch they are not listened to.
    void willSleep();
    void didWake();
    void screensSlept();
    void screensWoke();
    void sessionResigned();
    void sessionBecameActive();
    void spaceChanged();
    void panelChanged();

    bool personAway() const { return asleep_ || screensAsleep_ || sessionAway_; }
    bool unseen() const { return personAway() || covered_; }
    bool watching() const { return watching_; }

  private:
    void computeCovered();
    void report();

    bool asleep_ = false;
    bool screensAsleep_ = false;
    bool sessionAway_ = false;
    bool covered_ = false;
    bool watching_ = false;
    std::weak_ptr<Panel> panel_;
    OnChange onChange_;
    std::optional<std::pair<bool, bool>> last_;
};

} // namespace pelorix
