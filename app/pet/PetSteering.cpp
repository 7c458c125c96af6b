// The app model's steering of the pet: showing, size, requests, the state message and the screens.
#include "pet/PetController.h"
#include "pet/PetInside.h"

#include "protocol/ShellText.h"

namespace pelorix {

// The state is decided last, after the panels have been ordered in or out. Hiding also ends the
// voice clip, the ball's display and a running stage-up show.
void PetController::show(bool shown) {
    if (shown) {
        panels_->stagePanel().orderFront();
        panels_->petPanel().orderFront();
        in_->stage.linkFrames();
    } else {
        panels_->petPanel().orderOut();
        panels_->stagePanel().orderOut();
        in_->sounds.hush();
        pointer_->showBall(std::nullopt);
        if (stageShow_) stageShow_->cancel();
    }
    panels_->updateMark();
    if (panels_->petPanel().changed) panels_->petPanel().changed();
    reconsiderState();
}

void PetController::overFullScreen(bool over) {
    panels_->petPanel().setOverFullScreen(over);
    panels_->stagePanel().setOverFullScreen(over);
}

// With no loads held and a growing text from the link, the running stage is only told of the new
// height. Otherwise the link takes the height first, the panels move to its placement and the
// stage loads again.
void PetController::resize(double h) {
    StageLink& link = in_->session.link;
    if (h == link.petHeight()) return;
    feed_->petHeight = h;
    feed_->setPaceHeight(h);
    if (in_->stage.loadsHeld == 0) {
        if (const auto text = link.grow(h)) {
            relay(*text);
            return;
        }
    }
    link.resize(h);
    panels_->move(link.placement());
    loadStage();
}

// A request that cannot be met now is dropped, not kept for later.
void PetController::sendNeed(Need need) {
    if (options_.mode == LaunchOptions::Mode::measure || !ready() || state_ == PetState::hidden ||
        in_->session.link.recovery().paused)
        return;
    const double now = desktop_.uptime();
    // Waking comes before the relay, so the state has been decided again by the time the stage
    // hears of the activity.
    if (PetActivity::wakesFor(state_)) {
        touch(now);
        reconsiderState();
    }
    const NeedActivity kind = pelorix::activity(need);
    record("activity." + std::string(rawValue(kind)) + ".asked", now);
    relay(ShellText::activity(kind));
}

void PetController::playGame(SoloGame game) {
    if (options_.mode == LaunchOptions::Mode::measure || !ready() || state_ == PetState::hidden ||
        in_->session.link.recovery().paused)
        return;
    record("game." + std::string(rawValue(game)) + ".asked", desktop_.uptime());
    relay(ShellText::game(game));
}

// The stage holder is told even before the pet is ready. Heat or low power alone is enough for
// stepped drawing, while the text carries the two apart.
void PetController::sendState() {
    const bool hot = desktop_.thermalHot();
    const bool lowPower = desktop_.lowPower();
    in_->stage.show(state_, lowPower || hot);
    if (ready() && in_->stage.talks()) relay(ShellText::state(state_, lowPower, hot));
}

void PetController::screensChanged() {
    ++counts_.worlds;
    panels_->sendPlaced(in_->session.link.world(desktop_.displays()));
    panels_->move(in_->session.link.placement());
}

} // namespace pelorix
