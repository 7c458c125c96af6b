#include "pet/PetPointer.h"

#include "protocol/ShellText.h"

#include <cmath>

namespace pelorix {

PetPointer::PetPointer(PetDesktop& desktop, PetPanel& panel, StageSession& session, StageHolder& stage,
                       CursorFeed& feed, PetCounts& counts, bool takesClicks, double born)
    : desktop_(desktop), panel_(panel), session_(session), stage_(stage), feed_(feed), counts_(counts),
      takesClicks_(takesClicks), born_(born), ball_(desktop, takesClicks) {
    const std::weak_ptr<bool> alive = alive_;
    ball_.onButton = [this, alive](bool down) {
        if (alive.lock()) ballButton(down, desktop_.mouse());
    };
}

PetPointer::~PetPointer() { *alive_ = false; }

// ---- Cursor samples ----

void PetPointer::sample(WorldPoint p, double now) {
    const WorldRect frame = panel_.frame();
    ball_.lease(p);
    const auto step = cursor_.sample(p, frame, session_.link.lease().pressed || ball_.pressed(), now);
    if (step.tell) sendCursor(p, frame, now);
    if (!step.away) return;
    session_.link.leave();
    apply(now, now, Flip::Cause::left);
}

void PetPointer::sendCursor(WorldPoint p, const WorldRect& frame, double now) {
    const double x = p.x - frame.x, y = p.y - frame.y;
    stage_.aim(x, y);
    if (!stage_.talks()) return;
    const auto text = session_.link.cursor(x, y, now, now - born_);
    if (!text) return;
    ++counts_.cursorSent;
    stage_.send(*text);
}

void PetPointer::panelMoved() {
    if (const auto p = cursor_.again()) sample(*p, desktop_.uptime());
    else feed_.windowMoved();
}

void PetPointer::forget() {
    cursor_.reset();
    showBall(std::nullopt);
}

// ---- Answers, presses and the click state ----

void PetPointer::answer(const StageMessage::Hit& hit, double now) {
    // No cursor sample is ever numbered below 1: a negative number answers none.
    if (hit.seq < 0) {
        ++counts_.staleAnswers;
        return;
    }
    const auto answered = session_.link.hit(hit.on, std::uint64_t(hit.seq));
    if (!answered.applied) {
        ++counts_.staleAnswers;
        return;
    }
    apply(now, answered.sampledAt, Flip::Cause::answer);
}

void PetPointer::button(bool down, double x, double y) {
    const double now = desktop_.uptime();
    if (down) {
        session_.link.press(now);
        touched(now);
    } else {
        session_.link.release();
    }
    stage_.send(ShellText::button(down, x, y));
    apply(now, now, Flip::Cause::other);
    changed();
}

void PetPointer::endLostPresses(double now) {
    const bool buttonsUp = desktop_.pressedButtons() == 0;
    StageLink& link = session_.link;
    if (ball_.pressed() && buttonsUp) ballButton(false, cursor_.lastOr(desktop_.mouse()));
    if (link.lease().pressed && buttonsUp) {
        ++counts_.pressesEnded;
        link.release();
        const WorldPoint p = cursor_.lastOr(desktop_.mouse());
        const WorldRect frame = panel_.frame();
        stage_.send(ShellText::button(false, p.x - frame.x, p.y - frame.y));
        apply(now, now, Flip::Cause::other);
    }
}

void PetPointer::recheck(double now) { apply(now, now, Flip::Cause::other); }

void PetPointer::apply(double now, double from, Flip::Cause cause) {
    // The lease ran out by itself under a pointer still over the pet's panel. The pointer rests, so
    // the feed's fresh samples are on their way, unless the main loop was held up past the lease and
    // has not sent or heard them yet: the stage is asked again before the panel lets go. An answer
    // about the pet that came after its lease (only such an answer leaves the lease run out) behind
    // questions as old shows the loop held up past them too: they are asked afresh.
    const ClickLease& lease = session_.link.lease();
    if (cause != Flip::Cause::other && clicks_.lapsed(lease, now) && cursor_.inside()) {
        const auto waiting = session_.link.waitingSince();
        const bool behind = cause == Flip::Cause::answer && waiting && now >= *waiting + lease.duration;
        if (!waiting || behind)
            if (const auto p = cursor_.last()) {
                const auto before = session_.link.seq();
                sendCursor(*p, panel_.frame(), now);
                if (behind && session_.link.seq() != before) clicks_.askedAgain = now;
            }
    }
    if (const auto turned = clicks_.decide(session_.link.lease(), now, session_.link.waitingSince())) {
        const bool taking = *turned;
        if (takesClicks_) panel_.setIgnoresMouse(!taking);
        const double t = desktop_.uptime();
        if (recordFlips) flips.push_back({taking, t - from, t, cause});
        if (afterWrite) afterWrite(taking, t);
        changed();
    }
    scheduleExpiry(now);
}

void PetPointer::scheduleExpiry(double now) {
    const double in = clicks_.expiresIn(session_.link.lease(), now, session_.link.waitingSince());
    if (expiry_ && expiry_->valid()) {
        expiry_->fireIn(in);
        return;
    }
    if (std::isinf(in) || stopped_) return;
    const std::weak_ptr<bool> alive = alive_;
    expiry_ = desktop_.repeating(1000000, 0.005, [this, alive] {
        if (!alive.lock()) return;
        ++counts_.timerFires;
        // A loop held up between a question and its answer may run this timer before the answer the
        // stage queued meanwhile: a taking panel hears what is queued before it lets go.
        if (clicks_.lapsed(session_.link.lease(), desktop_.uptime()) && session_.link.waitingSince()) {
            desktop_.later(0, [this, alive] {
                if (alive.lock() && !stopped_) expire();
            });
            return;
        }
        expire();
    });
    expiry_->fireIn(in);
}

void PetPointer::expire() {
    const double t = desktop_.uptime();
    apply(t, clicks_.endsAt(session_.link.lease(), t, session_.link.waitingSince()).value_or(t), Flip::Cause::expiry);
}

void PetPointer::stop() {
    stopped_ = true;
    expiry_.reset();
}

// ---- The ball ----

void PetPointer::showBall(const std::optional<StageBall>& ball) {
    if (PetBall::hides(ball, panel_.visible())) {
        const bool had = ball_.forget();
        if (ball_.pressed()) ballButton(false, cursor_.lastOr(desktop_.mouse()));
        ball_.close();
        if (had) feed_.wake();
        return;
    }
    if (ball_.show(*ball, panel_.alpha())) feed_.wake();
    ball_.lease(desktop_.mouse());
}

void PetPointer::ballButton(bool down, WorldPoint p) {
    const double now = desktop_.uptime();
    if (!ball_.press(down)) return;
    if (down) {
        touched(now);
        feed_.wake();
    }
    const WorldRect frame = panel_.frame();
    stage_.send(ShellText::button(down, p.x - frame.x, p.y - frame.y));
    ball_.lease(p);
    changed();
}

} // namespace pelorix
