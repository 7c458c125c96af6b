/*
 * Keeps a panel centred on the ball and switches its click-taking on and off. show() stores the
 * ball and makes the panel once, then reuses it. lease() and frame() answer from that stored ball;
 * after forget() the panel stays up until close().
 */
#include "pet/PetBall.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

bool PetBall::hides(const std::optional<StageBall>& ball, bool petVisible) {
    // The negated test also hides a ball whose radius is NaN.
    return !ball || !ball->on || !(ball->r > 0) || !std::isfinite(ball->r) || !std::isfinite(ball->x) ||
           !std::isfinite(ball->y) || !petVisible;
}

bool PetBall::forget() {
    const bool had = ball_.has_value();
    ball_.reset();
    look_.hidden();
    return had;
}

void PetBall::close() {
    if (panel_) panel_->orderOut();
    take(false);
}

bool PetBall::show(const StageBall& ball, double alpha) {
    // Must be read before `ball_` is overwritten, since it compares with the previous ball.
    const bool appears = !ball_ || !ball_->on;
    ball_ = ball;
    if (!panel_) {
        panel_ = desktop_.makePanel(PetDesktop::PanelKind::ball, {0, 0, 24, 24}, alpha);
        panel_->onButton = [this](bool down, double, double) {
            if (onButton) onButton(down);
        };
    }
    // A radius of 5 gets the least reach, 12, and a side of 24; a radius of 10 gets 18 and 36.
    const double reach = std::max(12.0, 1.8 * ball.r);
    const double side = 2 * reach;
    const WorldRect frame{ball.x - reach, ball.y - reach, side, side};
    if (!(panel_->frame() == frame)) panel_->setFrame(frame);
    look_.show(ball);
    panel_->drawBall(look_);
    if (!panel_->visible()) panel_->orderFront();
    return appears;
}

void PetBall::lease(WorldPoint p) {
    if (!ball_) {
        take(false);
        return;
    }
    // A pressed ball keeps taking clicks even when the pointer slips off it.
    take(pressed_ || ball_->takes(p.x, p.y));
}

bool PetBall::press(bool down) {
    if (down) {
        pressed_ = true;
        return true;
    }
    // A release with no press before it changes nothing.
    if (!pressed_) return false;
    pressed_ = false;
    return true;
}

std::optional<WorldRect> PetBall::frame() const {
    if (ball_ && ball_->on && panel_ && panel_->visible()) return panel_->frame();
    return std::nullopt;
}

void PetBall::take(bool taking) {
    if (taking == taking_) return;
    taking_ = taking;
    if (takesClicks_ && panel_) panel_->setIgnoresMouse(!taking);
}

} // namespace pelorix
