// Clicks and click-through of the pet panel, cursor samples, the ball and the panels' placement.
#include "pet/PetController.h"

#include "protocol/ShellText.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

// ---- Cursor samples ----

void PetController::sample(WorldPoint p, double now) {
    const WorldRect frame = panel_->frame();
    ballLease(p);
    const bool in = screenRect(frame).contains(screenPoint(p)) || link_.lease().pressed || ballPressed_;
    if (in) {
        inside_ = true;
        lastPoint_ = p;
        if (policy_.shouldSend(screenPoint(p), screenRect(frame), now)) sendCursor(p, frame, now);
        return;
    }
    if (inside_) {
        inside_ = false;
        sendCursor(p, frame, now);
        policy_.reset();
    }
    link_.leave();
    apply(now, now, Flip::Cause::left);
}

void PetController::sendCursor(WorldPoint p, const WorldRect& frame, double now) {
    const double x = p.x - frame.x, y = p.y - frame.y;
    if (!brain_ && native_) native_->aim(x, y);
    if (!brain_ && !host_) return;
    const auto text = link_.cursor(x, y, now, now - born_);
    if (!text) return;
    ++counts_.cursorSent;
    relay(*text);
}

// ---- Answers, presses and the click state ----

void PetController::answer(bool on, std::uint64_t seq, double now) {
    const auto answered = link_.hit(on, seq);
    if (!answered.applied) {
        ++counts_.staleAnswers;
        return;
    }
    if (on) {
        lastHitSample_ = answered.sampledAt;
        lastHitAnswer_ = now;
    }
    apply(now, answered.sampledAt, Flip::Cause::answer);
}

void PetController::button(bool down, double x, double y) {
    const double now = desktop_.uptime();
    if (down) {
        link_.press(now);
        touch(now);
    } else {
        link_.release();
    }
    relay(ShellText::button(down, x, y));
    apply(now, now, Flip::Cause::other);
    reconsiderState();
}

void PetController::apply(double now, double from, Flip::Cause cause) {
    const bool taking = link_.lease().isTaking(now);
    if (taking != decided_) {
        decided_ = taking;
        if (takesClicks_) panel_->setIgnoresMouse(!taking);
        const double t = desktop_.uptime();
        if (recordFlips) flips.push_back({taking, t - from, t, cause});
        if (afterWrite) afterWrite(taking, t);
        reconsiderState();
    }
    scheduleExpiry(now);
}

void PetController::scheduleExpiry(double now) {
    const ClickLease& lease = link_.lease();
    double in = std::numeric_limits<double>::infinity();
    if (decided_ && !lease.pressed && lease.expiresAt) in = std::max(0.0, *lease.expiresAt - now);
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
        apply(t, link_.lease().expiresAt.value_or(t), Flip::Cause::expiry);
    });
    expiry_->fireIn(in);
}

// ---- The ball ----

void PetController::ballLease(WorldPoint p) {
    if (!ball_) {
        if (ballTaking_) {
            ballTaking_ = false;
            if (takesClicks_ && ballPanel_) ballPanel_->setIgnoresMouse(true);
        }
        return;
    }
    bool taking = ballTaking_;
    if (ballPressed_)
        taking = true;
    else
        taking = ball_->takes(p.x, p.y);
    if (taking == ballTaking_) return;
    ballTaking_ = taking;
    if (takesClicks_ && ballPanel_) ballPanel_->setIgnoresMouse(!ballTaking_);
}

void PetController::showBall(const std::optional<StageBall>& ball) {
    const std::optional<StageBall> old = ball_;
    const bool hide = !ball || !ball->on || !(ball->r > 0) || !std::isfinite(ball->r) || !std::isfinite(ball->x) ||
                      !std::isfinite(ball->y) || !panel_->visible();
    if (hide) {
        ball_.reset();
        ballLook_.hidden();
        if (ballPressed_) ballButton(false, lastPoint_ ? *lastPoint_ : desktop_.mouse());
        if (ballPanel_) ballPanel_->orderOut();
        if (ballTaking_) {
            ballTaking_ = false;
            if (takesClicks_ && ballPanel_) ballPanel_->setIgnoresMouse(true);
        }
        if (old) feed_->wake();
        return;
    }
    ball_ = ball;
    if (!ballPanel_) {
        ballPanel_ = desktop_.makePanel(PetDesktop::PanelKind::ball, {0, 0, 24, 24}, panel_->alpha());
        const std::weak_ptr<bool> alive = weak();
        ballPanel_->onButton = [this, alive](bool down, double, double) {
            if (alive.lock()) ballButton(down, desktop_.mouse());
        };
    }
    const double reach = std::max(12.0, 1.8 * ball->r);
    const double side = 2 * reach;
    const WorldRect frame{ball->x - reach, ball->y - reach, side, side};
    if (!(ballPanel_->frame() == frame)) ballPanel_->setFrame(frame);
    ballLook_.show(*ball);
    ballPanel_->drawBall(ballLook_);
    if (!ballPanel_->visible()) ballPanel_->orderFront();
    if (!old || !old->on) feed_->wake();
    ballLease(desktop_.mouse());
}

void PetController::ballButton(bool down, WorldPoint p) {
    const double now = desktop_.uptime();
    if (down) {
        ballPressed_ = true;
        touch(now);
        feed_->wake();
    } else {
        if (!ballPressed_) return;
        ballPressed_ = false;
    }
    const WorldRect frame = panel_->frame();
    relay(ShellText::button(down, p.x - frame.x, p.y - frame.y));
    ballLease(p);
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
    const WorldRect target = StagePage::rect(link_.placement().rect, link_.displays());
    if (pinned_ && *pinned_ == target) return;
    pinned_ = target;
    if (native_) {
        const auto before = native_->page();
        native_->setPage(target);
        if ((!before || !(*before == target)) && native_->framesPerSecond() == 0) native_->drawSoon();
    }
    if (!(stagePanel_->frame() == target)) {
        ++counts_.pageMoves;
        // The native stage's panel is the pet's own window, which the stage places and draws in one
        // go: its page only moves where its numbers start, and a fade would blank the pet for every
        // frame of the wait (a pet thrown or walking across screens). A web page needs the wait.
        const bool fades = !native_;
        if (fades) stagePanel_->setAlpha(0);
        stagePanel_->setFrame(target);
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
        if (native_) native_->place(placement);
        return;
    }
    if (frame.w != old.w || frame.h != old.h) ++counts_.resizes;
    panel_->setFrame(frame);
    if (inside_ && lastPoint_) {
        policy_.reset();
        sample(*lastPoint_, desktop_.uptime());
    }
    if (native_) native_->place(placement);
}

} // namespace pelorix
