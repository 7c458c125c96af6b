// Clicks and click-through of the pet panel, cursor samples, the ball and the panels' placement.
#include "pet/PetController.h"

#include "protocol/ShellText.h"

#include <cmath>

namespace pelorix {

// ---- Cursor samples ----

void PetController::sample(WorldPoint p, double now) {
    const WorldRect frame = panel_->frame();
    ball_.lease(p);
    const auto step = cursor_.sample(p, frame, session_.link.lease().pressed || ball_.pressed(), now);
    if (step.tell) sendCursor(p, frame, now);
    if (!step.away) return;
    session_.link.leave();
    apply(now, now, Flip::Cause::left);
}

void PetController::sendCursor(WorldPoint p, const WorldRect& frame, double now) {
    const double x = p.x - frame.x, y = p.y - frame.y;
    stage_.aim(x, y);
    if (!stage_.talks()) return;
    const auto text = session_.link.cursor(x, y, now, now - born_);
    if (!text) return;
    ++counts_.cursorSent;
    relay(*text);
}

// ---- Answers, presses and the click state ----

void PetController::answer(bool on, std::uint64_t seq, double now) {
    const auto answered = session_.link.hit(on, seq);
    if (!answered.applied) {
        ++counts_.staleAnswers;
        return;
    }
    apply(now, answered.sampledAt, Flip::Cause::answer);
}

void PetController::button(bool down, double x, double y) {
    const double now = desktop_.uptime();
    if (down) {
        session_.link.press(now);
        touch(now);
    } else {
        session_.link.release();
    }
    relay(ShellText::button(down, x, y));
    apply(now, now, Flip::Cause::other);
    reconsiderState();
}

void PetController::apply(double now, double from, Flip::Cause cause) {
    if (const auto turned = clicks_.decide(session_.link.lease(), now)) {
        const bool taking = *turned;
        if (takesClicks_) panel_->setIgnoresMouse(!taking);
        const double t = desktop_.uptime();
        if (recordFlips) flips.push_back({taking, t - from, t, cause});
        if (afterWrite) afterWrite(taking, t);
        reconsiderState();
    }
    scheduleExpiry(now);
}

void PetController::scheduleExpiry(double now) {
    const double in = clicks_.expiresIn(session_.link.lease(), now);
    if (expiry_ && expiry_->valid()) {
        expiry_->fireIn(in);
        return;
    }
    if (std::isinf(in) || discarded_) return;
    const std::weak_ptr<bool> alive = weak();
    expiry_ = desktop_.repeating(1000000, 0.005, [this, alive] {
        if (!alive.lock()) return;
        ++counts_.timerFires;
        const double t = desktop_.uptime();
        apply(t, session_.link.lease().expiresAt.value_or(t), Flip::Cause::expiry);
    });
    expiry_->fireIn(in);
}

// ---- The ball ----

void PetController::showBall(const std::optional<StageBall>& ball) {
    if (PetBall::hides(ball, panel_->visible())) {
        const bool had = ball_.forget();
        if (ball_.pressed()) ballButton(false, cursor_.lastOr(desktop_.mouse()));
        ball_.close();
        if (had) feed_->wake();
        return;
    }
    if (ball_.show(*ball, panel_->alpha())) feed_->wake();
    ball_.lease(desktop_.mouse());
}

void PetController::ballButton(bool down, WorldPoint p) {
    const double now = desktop_.uptime();
    if (!ball_.press(down)) return;
    if (down) {
        touch(now);
        feed_->wake();
    }
    const WorldRect frame = panel_->frame();
    relay(ShellText::button(down, p.x - frame.x, p.y - frame.y));
    ball_.lease(p);
    reconsiderState();
}

// ---- Placement ----

void PetController::sendPinned(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        if (text.rfind("{\"t\":\"placed\"", 0) == 0) pin();
        relay(text);
    }
}

void PetController::pin() {
    const WorldRect target = StagePage::rect(session_.link.placement().rect, session_.link.displays());
    if (pinned_ && *pinned_ == target) return;
    pinned_ = target;
    stage_.setPage(target);
    if (!(stagePanel_->frame() == target)) {
        ++counts_.pageMoves;
        // The native stage's panel is the pet's own window, which the stage places and draws in one
        // go: its page only moves where its numbers start, and a fade would blank the pet for every
        // frame of the wait (a pet thrown or walking across screens). A web page needs the wait.
        const bool fades = !stage_.native();
        if (fades) stagePanel_->setAlpha(0);
        stagePanel_->setFrame(target);
        if (mark_) mark_->update();
        if (fades) {
            const int generation = ++revealing_;
            const std::weak_ptr<bool> alive = weak();
            // The stage gets time to draw for its new page before it shows.
            desktop_.later(0.15, [this, alive, generation] {
                if (alive.lock() && revealing_ == generation) stagePanel_->setAlpha(panel_->alpha());
            });
        }
    }
    relay(ShellText::page(target));
}

void PetController::move(const WorldPlacement& placement) {
    const WorldRect frame = placement.rect;
    const WorldRect old = panel_->frame();
    if (frame == old) {
        stage_.place(placement);
        return;
    }
    if (frame.w != old.w || frame.h != old.h) ++counts_.resizes;
    panel_->setFrame(frame);
    if (mark_) mark_->update();
    if (const auto p = cursor_.again()) sample(*p, desktop_.uptime());
    else feed_->windowMoved();
    stage_.place(placement);
}

} // namespace pelorix
