/*
 * Folds the sleep, screen, session and panel signals into flags and passes on the pair derived
 * from them. Each handler updates its flag and then calls report, which drops a pair equal to the
 * last one sent. Until watch has run, the handlers return without changing anything.
 */
#include "shell/Lifecycle.h"

#include "storage/Log.h"

namespace pelorix {

Lifecycle::~Lifecycle() {
    // The panel's callback holds a bare this, so a panel that outlives the watcher must lose it
    // here.
    if (const auto panel = panel_.lock()) panel->changed = nullptr;
}

void Lifecycle::watch(std::weak_ptr<Panel> panel, OnChange onChange) {
    if (const auto earlier = panel_.lock()) earlier->changed = nullptr;
    panel_ = std::move(panel);
    onChange_ = std::move(onChange);
    // Forgetting the last pair makes the report below go out even when the new panel gives the
    // same answer.
    last_.reset();
    watching_ = true;
    if (const auto watched = panel_.lock()) watched->changed = [this] { panelChanged(); };
    computeCovered();
    report();
}

void Lifecycle::willSleep() {
    if (!watching_) return;
    asleep_ = true;
    Log::note(Log::Category::lifecycle, "the computer sleeps");
    report();
}

void Lifecycle::didWake() {
    if (!watching_) return;
    asleep_ = false;
    Log::note(Log::Category::lifecycle, "the computer woke");
    report();
}

void Lifecycle::screensSlept() {
    if (!watching_) return;
    screensAsleep_ = true;
    report();
}

void Lifecycle::screensWoke() {
    if (!watching_) return;
    screensAsleep_ = false;
    report();
}

void Lifecycle::sessionResigned() {
    if (!watching_) return;
    sessionAway_ = true;
    Log::note(Log::Category::lifecycle, "the session is not in front");
    report();
}

void Lifecycle::sessionBecameActive() {
    if (!watching_) return;
    sessionAway_ = false;
    report();
}

void Lifecycle::spaceChanged() {
    if (!watching_) return;
    computeCovered();
    report();
}

void Lifecycle::panelChanged() {
    if (!watching_) return;
    computeCovered();
    report();
}

void Lifecycle::computeCovered() {
    // A panel that is gone keeps the last answer; a hidden one is never "covered".
    if (const auto panel = panel_.lock()) covered_ = panel->visible() && !panel->exposed();
}

void Lifecycle::report() {
    const std::pair<bool, bool> now{unseen(), personAway()};
    if (last_ == now) return;
    // Stored before the call, so a signal raised inside the receiver is compared with the pair
    // being delivered.
    last_ = now;
    if (onChange_) onChange_(now.first, now.second);
}

} // namespace pelorix
