// A running chore frame by frame: the walk to the spot, the scene's frame carried into the body and the
// placement, the scene's named moments, the prop in the frame record, presses on the prop or the pet,
// the line on a long way and the celebration shower.
#include "activities/StageChores.h"
#include "character/Body.h"
#include "life/SpeechLines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix::Brain::Activity {

namespace {

double flag(bool b) { return b ? 1 : 0; }

} // namespace

void StageChores::frameAfterWalker(const View& v, Orders& o, Host& h, double dt) {
    choreFrame(v, o, h, dt);
    ladderFrame(v, o, h, dt);
}

void StageChores::choreFrame(const View& v, Orders& o, Host& h, double dt) {
    const double now = v.now();
    if (chores.queued && now >= chores.poll) {
        chores.poll = now + 0.2;
        choreLater(v, o, h);
    }
    const auto& walker = v.walker();
    if (!chore || !walker) return;
    using Mode = Placement::Walker::Mode;
    const auto mode = walker->mode();
    if (chore->hunt) {
        if (chore->step == ChoreRun::Step::play) {
            huntFrame(v, o, h);
        } else if (mode != Mode::stand) {
            endChore(v, o, h, "declined");
        } else if (h.lifeFree() && !h.sulking()) {
            beginHunt(v, o, h);
        }
        return;
    }
    if (chore->step == ChoreRun::Step::go) {
        if (chore->nap) {
            if (mode != Mode::stand) endChore(v, o, h, "declined");
            return;
        }
        if (mode == Mode::walk) {
            // A spot the walk never reaches would hold the pet in this step for good.
            if (now - chore->setOff > walkTimeout) {
                o.apply(Order::Stop{});
                o.apply(Order::Motion{"idle"});
                endChore(v, o, h, "declined");
                return;
            }
            wayLine(o, h);
        } else if (mode == Mode::stand) {
            if (std::abs(walker->px - chore->spot) > 2) {
                endChore(v, o, h, "declined");
            } else if (h.lifeFree() && !h.sulking() && chore->ready) {
                beginChore(v, o, h);
            }
        } else {
            endChore(v, o, h, "declined");
        }
        return;
    }
    playStep(v, o, h, dt);
}

void StageChores::playStep(const View& v, Orders& o, Host& h, double dt) {
    if (!chore->prop || !chore->play) return;
    const double H = v.shownHeight();
    auto stepped = chore->play->step(v.now());
    for (const auto& s : stepped.sounds) sound(o, s);
    const auto feet = feetPoint(v);
    const auto shift = h.feetShift();
    const double fx = feet.x + shift.x;
    const Pet& pet = stepped.frame.pet;
    auto& r = *chore;
    r.frame = stepped.frame;
    r.phase = stepped.frame.phase;
    r.shaking = stepped.frame.shake > 0;
    r.shown = stepped.frame.prop;
    r.lift = pet.lift;
    r.at = {fx, feet.y};
    r.spray = 0;
    r.laid = pet.lieSelf && h.chores().liesSelf ? 0 : pet.lie;
    double target = 0;
    if (pet.face)
        target = *pet.face;
    else if (pet.walking && pet.heading != 0)
        target = pet.heading * std::numbers::pi * 0.5;
    else if (pet.back)
        target = backTurn(r.scene);
    r.turned = target + (r.turned - target) * std::exp(-12 * dt);
    if (r.scene == "falls" && pet.edge == 0 && !pet.walking && std::abs(r.turned) < 0.05) {
        if (const auto head = h.head()) {
            const double x0 = r.drawn ? r.drawn->x : fx;
            const double shifted = (head->x - x0) / H;
            if (std::isfinite(shifted)) r.headShift = std::clamp(shifted, -0.2, 0.2);
        }
    }
    const double hs = r.headShift.value_or(0);
    const double sx = H * ((1 - std::cos(r.turned) * hs / 0.3) * pet.edge + pet.aside);
    const double sy = H * -pet.lift;
    o.apply(Order::Shift{sx, sy});
    r.drawn = Point{fx + sx, feet.y + sy};
    if (pet.rest != r.rest) {
        r.rest = pet.rest;
        if (r.nap && v.body().asleep)
            o.apply(Order::SleepIn{r.rest == "idle" ? std::nullopt : std::optional<std::string>(r.rest)});
        else
            o.apply(Order::Rest{r.rest});
    }
    if (pet.walking != r.walking) {
        r.walking = pet.walking;
        o.apply(Order::Motion{r.walking ? "walk" : "idle"});
    }
    for (const auto& m : stepped.moments) moment(v, o, h, m);
    if (stepped.frame.done && chore) endChore(v, o, h, "done");
}

void StageChores::moment(const View& v, Orders& o, Host& h, std::string_view name) {
    const bool r = v.reducedMotion();
    const double H = v.shownHeight();
    Point A;
    if (chore && chore->drawn) {
        A = *chore->drawn;
    } else {
        const auto f = feetPoint(v);
        const auto s = h.feetShift();
        A = {f.x + s.x, f.y + s.y};
    }
    const auto burst = [&](std::string_view kind, double n) { o.apply(Order::Burst{std::string(kind), n}); };
    const auto pose = [&](std::string_view kind, double amount, double seconds) {
        o.apply(Order::Pose{std::string(kind), amount, seconds});
    };
    const auto spray = [&](double n) {
        if (chore) chore->spray = n;
    };
    using Numbers = FrameDescription::Numbers;
    if (name == "crumbs") {
        burst("crumbs", r ? 1 : 11);
    } else if (name == "bite") {
        pose("munch", r ? 0.4 : 1, 1.4);
    } else if (name == "glad") {
        burst("hearts", r ? 1 : 7);
        sound(o, "happy");
    } else if (name == "zzz") {
        burst("sleep", 1);
    } else if (name == "yawn") {
        pose("yawn", 0.8, 1.4);
        sound(o, "sleepy");
    } else if (name == "stretch") {
        pose("stretch", r ? 0.35 : 0.8, 1.2);
    } else if (name == "splash") {
        if (!r) pose("squash", 0.6, 0.5);
        spray(r ? 6 : 18);
        sound(o, "surprise");
    } else if (name == "faceup") {
        pose("yawn", r ? 0.3 : 0.7, 2.2);
    } else if (name == "glee") {
        if (!r) pose("hop", 0.5, 0.9);
        spray(r ? 6 : 24);
        sound(o, "happy");
    } else if (name == "shakeoff") {
        if (!r) pose("hop", 0.35, 0.6);
        spray(r ? 8 : 46);
    } else if (name == "laugh") {
        if (!r) pose("hop", 0.35, 0.45);
        burst("sparkles", r ? 1 : 3);
        sound(o, "happy");
    } else if (name == "puff") {
        const double n = r ? 1 : 2;
        o.apply(Order::Effect{FrameDescription::Effect{"puff", A.x - 0.12 * H, A.y - 0.5 * H, Numbers{{"count", n}}}});
    } else if (name == "sand") {
        const double n = r ? 1 : 4;
        const double x = A.x + 0.24 * H;
        const double y = A.y - 0.1 * H;
        o.apply(Order::Effect{FrameDescription::Effect{"sand", x, y, Numbers{{"count", n}}}});
        o.apply(Order::Effect{FrameDescription::Effect{"dust", x, y, Numbers{{"count", 1}}}});
    }
}

void StageChores::wayLine(Orders& o, Host& h) {
    if (!chore || !h.speechQuiet() || chore->way > 1) return;
    ++chore->way;
    o.apply(Order::LineSoon{std::string(Speech::LINES::way)});
}

void StageChores::props(const View& v, Host& h, std::vector<FrameDescription::Prop>& out) const {
    if (chore) {
        if (chore->hunt) {
            huntProps(v, h, out);
        } else if (chore->prop && chore->frame) {
            const auto& f = *chore->frame;
            const auto& pet = f.pet;
            FrameDescription::Numbers n{
                {"fade", f.prop},
                {"door", f.door},
                {"shake", f.shake},
                {"quilt", f.quilt},
                {"food", f.food},
                {"screen", flag(f.screen)},
                {"lift", pet.lift},
                {"progress", f.progress},
                {"wet", f.wet},
                {"water.head", f.water ? f.water->head : -1},
                {"water.tail", f.water ? f.water->tail : -1},
                {"channel", chore->channel},
                {"spray", chore->spray},
                {"pet.shown", flag(pet.shown)},
                {"pet.turned", chore->turned},
                {"pet.laid", chore->laid},
                {"pet.lie", pet.lie},
                {"pet.lieSelf", flag(pet.lieSelf)},
                {"pet.edge", pet.edge},
                {"pet.eyesShut", flag(pet.eyesShut)},
                {"pet.scale", pet.scale},
                {"pet.before", pet.before ? 0.4 : 0},
                {"pet.step", pet.step},
                {"tall", flag(chore->prop->tall)},
            };
            out.emplace_back("chore", chore->scene, chore->at.x, chore->at.y, 0, v.shownHeight(), f.phase,
                             chore->scene, std::move(n));
        }
    }
    ladderProps(v, out);
}

bool StageChores::choreOnPet(Host& h, double x, double y) const {
    if (chore && chore->step == ChoreRun::Step::play && chore->frame && !chore->frame->pet.shown) return false;
    return h.pick(x, y);
}

bool StageChores::onProp(const View& v, Host& h, double x, double y) const {
    if (!chore) return false;
    if (chore->hunt && chore->step == ChoreRun::Step::play) return h.pick(x, y);
    if (chore->prop && chore->shown > 0) {
        const double H = v.shownHeight();
        const auto f = feetPoint(v);
        const auto& p = *chore->prop;
        if (std::abs(x - f.x - p.x * H) <= p.w * H * 0.5 && f.y - p.h * H <= y && y <= f.y)
            return !p.drawn || h.pick(x, y);
    }
    return choreOnPet(h, x, y);
}

bool StageChores::button(const View& v, Orders& o, Host& h, bool down, double x, double y) {
    if (ladder && ladder->step == LadderRun::Step::play) {
        if (down) ladderClick(v, o, h, x, y);
        return true;
    }
    if (!chore) return false;
    const bool playing = chore->step == ChoreRun::Step::play;
    const bool held = chore->nap && playing && chore->play && chore->play->holding();
    const bool onBody = down && held && choreOnPet(h, x, y);
    const auto route = Nap::pressRoute(down ? Nap::PressKind::down : Nap::PressKind::up, playing, held, onBody,
                                       h.petPressed());
    if (route == Nap::PressTarget::pet) return false;
    if (!down || !std::isfinite(x) || !std::isfinite(y)) return true;
    const double now = v.now();
    const bool prop = onProp(v, h, x, y);
    if ((prop || choreOnPet(h, x, y)) && chore->play && chore->play->rouse(now)) {
        o.apply(Order::Line{std::string(Speech::LINES::woken), false});
        sound(o, "grumble");
        return true;
    }
    if (prop && chore->play) {
        const auto answer = chore->play->poke(now);
        if (answer == "busy")
            o.apply(Order::Message{Bridge::StageMessage(StageSpeak{PetLine::busy})});
        else if (answer == "grumble")
            sound(o, "grumble");
        else if (answer == "channel")
            chore->channel += 1;
    }
    return true;
}

std::optional<bool> StageChores::cursor(const View& v, Orders& o, Host& h, double x, double y, double at) {
    if (ladder && ladder->step == LadderRun::Step::play) {
        const bool on = h.pick(x, y);
        ladderSwipe(v, o, x, at, on);
        return on;
    }
    if (chore && chore->step == ChoreRun::Step::play) {
        const bool held = chore->nap && chore->play && chore->play->holding();
        if (!held) return onProp(v, h, x, y);
    }
    return std::nullopt;
}

bool StageChores::cursorOnNapProp(const View& v, Host& h, double x, double y) const {
    if (!chore || !chore->nap || chore->step != ChoreRun::Step::play || !chore->play || !chore->play->holding())
        return false;
    return onProp(v, h, x, y);
}

void StageChores::shower(const View& v, Orders& o, Host& h, std::string_view kind) {
    if (!v.initial() || v.state() == PetState::hidden) return;
    const bool r = v.reducedMotion();
    const bool petals = kind == "petals";
    const double n = r ? 3 : h.lowPower() ? 20 : petals ? 64 : 85;
    o.apply(Order::Burst{petals ? "petals" : "shower", n});
    if (petals)
        o.apply(Order::Burst{"hearts", r ? 1.0 : 8.0});
    else
        o.apply(Order::Burst{"confetti", r ? 1.0 : 30.0});
}

} // namespace pelorix::Brain::Activity
