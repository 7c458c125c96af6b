#include "pet/CursorFeed.h"

namespace pelorix {

CursorFeed::CursorFeed(LaunchOptions::Feed kind, PetDesktop& desktop) : kind_(kind), desktop_(desktop) {
    read = [this] { return desktop_.mouse(); };
}

WorldPoint CursorFeed::readCounted() {
    ++counts_.reads;
    const WorldPoint p = read ? read() : WorldPoint{};
    if (!last_ || !(*last_ == p)) {
        last_ = p;
        lastMoveAt_ = desktop_.uptime();
    }
    return p;
}

void CursorFeed::reconsider() {
    Rate rate = Rate::stopped();
    if (!stopped() && window) {
        const WorldPoint cursor = last_ ? *last_ : readCounted();
        const std::optional<WorldRect> ball = ballFrame ? ballFrame() : std::nullopt;
        rate = CursorFeedPolicy::rate(state_, screenPoint(cursor), screenRect(window->frame()),
                                      ball ? std::optional<ScreenRect>(screenRect(*ball)) : std::nullopt);
    } else if (state_ == PetState::asleepIdle && window && last_ &&
               screenRect(window->frame()).contains(screenPoint(*last_))) {
        // The pet fell asleep under a pointer that rests on it (nobody moved for a minute): the
        // stage keeps being asked at the heartbeat's pace, so the click that wakes it still lands.
        rate = Rate::every(CursorFeedPolicy::heartbeat);
    }
    // A pet asleep with nobody there reads nothing, but a pointer that comes to it is the user back:
    // the watch hears the first move, so a click on the sleeping pet lands without waiting for the
    // pet's next look at the user's presence.
    const bool watchAsleep = state_ == PetState::asleepIdle && window && rate == Rate::stopped();
    if (kind_ == LaunchOptions::Feed::mix) {
        // Without a watch on the pointer nothing would wake a sleeping feed: it stays awake instead.
        if (dormant_ && !(rate == Rate::stopped())) {
            setMonitors(true);
            if (!watch_) dormant_ = false;
        }
        setTick(dormant_ ? Rate::stopped() : rate);
        setMonitors(rate == Rate::stopped() ? watchAsleep : dormant_);
    } else {
        setMonitors(watchAsleep);
        setTick(rate);
    }
}

void CursorFeed::windowMoved() {
    if (!window || !last_) return;
    if (stopped() && state_ != PetState::asleepIdle) return;
    // The pointer has not moved since it was last read (a move would have woken the feed): the pet's
    // window came to it. Asleep or dormant, nothing would read it again until the next move, and a
    // click there would fall through to the desktop.
    const auto pointer = screenPoint(*last_);
    const auto frame = screenRect(window->frame());
    if (!CursorFeedPolicy::isNear(pointer, frame)) return;
    if (dormant_) {
        dormant_ = false;
        ++counts_.wakes;
    }
    if (state_ == PetState::asleepIdle && frame.contains(pointer)) {
        sample();
        return;
    }
    reconsider();
}

void CursorFeed::setTick(Rate rate) {
    if (rate == rate_) return;
    link_.reset();
    timer_.reset();
    rate_ = rate;
    std::weak_ptr<bool> alive = alive_;
    switch (rate.kind) {
    case Rate::Kind::stopped:
        return;
    case Rate::Kind::display:
        if (!window) {
            rate_ = Rate::stopped();
            return;
        }
        pace_ = CursorFeedPolicy::NearPace(petHeight);
        link_ = desktop_.displayLink([this, alive](double timestamp, double duration) {
            if (alive.lock()) linkTick(timestamp, duration);
        });
        return;
    case Rate::Kind::every:
        timer_ = desktop_.repeating(rate.seconds, rate.seconds / 10, [this, alive] {
            if (!alive.lock()) return;
            ++counts_.timerTicks;
            sample();
        });
        return;
    }
}

void CursorFeed::setMonitors(bool on) {
    if (!on) {
        watch_.reset();
        return;
    }
    if (watch_) return;
    std::weak_ptr<bool> alive = alive_;
    watch_ = desktop_.watchPointer([this, alive] {
        if (alive.lock()) moved();
    });
}

void CursorFeed::moved() {
    // The desktop's watch sees every move of the pointer, over our windows and elsewhere alike.
    ++counts_.globalEvents;
    if (kind_ == LaunchOptions::Feed::mix && dormant_) {
        dormant_ = false;
        ++counts_.wakes;
        sample();
    } else if (state_ == PetState::asleepIdle && rate_ == Rate::stopped()) {
        // Someone moved the pointer while the pet sleeps alone: read where it went.
        sample();
    }
}

void CursorFeed::linkTick(double timestamp, double duration) {
    ++counts_.linkTicks;
    const bool held = desktop_.pressedButtons() != 0;
    const WorldPoint cursor = read ? read() : WorldPoint{};
    if (pace_.reads(timestamp, screenPoint(cursor), duration, held)) sample();
}

void CursorFeed::sample() {
    const WorldPoint p = readCounted();
    const double now = desktop_.uptime();
    if (onSample) onSample(p, now);
    if (kind_ == LaunchOptions::Feed::mix && window && !screenRect(window->frame()).contains(screenPoint(p)) &&
        !(ballFrame && ballFrame()) && now - lastMoveAt_ >= 1)
        dormant_ = true;
    reconsider();
}

void CursorFeed::setState(PetState state) {
    state_ = state;
    dormant_ = false;
    if (!stopped()) readCounted();
    reconsider();
}

void CursorFeed::wake() {
    if (stopped()) return;
    dormant_ = false;
    reconsider();
}

void CursorFeed::stop() {
    state_ = PetState::hidden;
    dormant_ = false;
    setTick(Rate::stopped());
    setMonitors(false);
}

} // namespace pelorix
