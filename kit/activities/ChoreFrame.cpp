// A running chore frame by frame: the walk to the spot, the scene's frame carried into the body and the
// placement, the scene's named moments, the prop in the frame record, presses on the prop or the pet,
// and the line on a long way.
#include "activities/Chores.h"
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

void Chores::frame(const View& v, Orders& o, Host& h, double dt) {
    const double now = v.now();
    if (state.queued && now >= state.poll) {
        state.poll = now + 0.2;
        later(v, o, h);
    }
    const auto& walker = v.walker();
    if (!run || !walker) return;
    using Mode = Placement::Walker::Mode;
    const auto mode = walker->mode();
    if (crew_.hunting.run) {
        if (run->step == ChoreRun::Step::play) {
            crew_.hunting.frame(v, o, h);
        } else if (mode != Mode::stand) {
            end(v, o, h, "declined");
        } else if (h.lifeFree() && !h.sulking()) {
            crew_.hunting.begin(v, o, h);
        }
        return;
    }
    if (run->step == ChoreRun::Step::go) {
        if (crew_.naps.run) {
            if (mode != Mode::stand) end(v, o, h, "declined");
            return;
        }
        if (mode == Mode::walk) {
            // A spot the walk never reaches would hold the pet in this step for good.
            if (now - run->setOff > walkTimeout) {
                o.apply(Order::Stop{});
                o.apply(Order::Motion{"idle"});
                end(v, o, h, "declined");
                return;
            }
            wayLine(o, h);
        } else if (mode == Mode::stand) {
            if (std::abs(walker->px - run->spot) > 2) {
                end(v, o, h, "declined");
            } else if (h.lifeFree() && !h.sulking() && run->ready) {
                begin(v, o, h);
            }
        } else {
            end(v, o, h, "declined");
        }
        return;
    }
    playStep(v, o, h, dt);
}

void Chores::playStep(const View& v, Orders& o, Host& h, double dt) {
    if (!run->prop || !run->play) return;
    const double H = v.shownHeight();
    auto stepped = run->play->step(v.now());
    for (const auto& s : stepped.sounds) playSound(o, s);
    const auto feet = feetPoint(v);
    const auto shift = h.feetShift();
    const double fx = feet.x + shift.x;
    const Pet& pet = stepped.frame.pet;
    auto& r = *run;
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
        if (crew_.naps.run && v.body().asleep)
            o.apply(Order::SleepIn{r.rest == "idle" ? std::nullopt : std::optional<std::string>(r.rest)});
        else
            o.apply(Order::Rest{r.rest});
    }
    if (pet.walking != r.walking) {
        r.walking = pet.walking;
        o.apply(Order::Motion{r.walking ? "walk" : "idle"});
    }
    for (const auto& m : stepped.moments) moment(v, o, h, m);
    if (stepped.frame.done && run) end(v, o, h, "done");
}

void Chores::moment(const View& v, Orders& o, Host& h, std::string_view name) {
    const bool r = v.reducedMotion();
    const double H = v.shownHeight();
    Point A;
    if (run && run->drawn) {
        A = *run->drawn;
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
        if (run) run->spray = n;
    };
    using Numbers = FrameDescription::Numbers;
    if (name == "crumbs") {
        burst("crumbs", r ? 1 : 11);
    } else if (name == "bite") {
        pose("munch", r ? 0.4 : 1, 1.4);
    } else if (name == "glad") {
        burst("hearts", r ? 1 : 7);
        playSound(o, "happy");
    } else if (name == "zzz") {
        burst("sleep", 1);
    } else if (name == "yawn") {
        pose("yawn", 0.8, 1.4);
        playSound(o, "sleepy");
    } else if (name == "stretch") {
        pose("stretch", r ? 0.35 : 0.8, 1.2);
    } else if (name == "splash") {
        if (!r) pose("squash", 0.6, 0.5);
        spray(r ? 6 : 18);
        playSound(o, "surprise");
    } else if (name == "faceup") {
        pose("yawn", r ? 0.3 : 0.7, 2.2);
    } else if (name == "glee") {
        if (!r) pose("hop", 0.5, 0.9);
        spray(r ? 6 : 24);
        playSound(o, "happy");
    } else if (name == "shakeoff") {
        if (!r) pose("hop", 0.35, 0.6);
        spray(r ? 8 : 46);
    } else if (name == "laugh") {
        if (!r) pose("hop", 0.35, 0.45);
        burst("sparkles", r ? 1 : 3);
        playSound(o, "happy");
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

void Chores::wayLine(Orders& o, Host& h) {
    if (!run || !h.speechQuiet() || run->way > 1) return;
    ++run->way;
    o.apply(Order::LineSoon{std::string(Speech::LINES::way)});
}

void Chores::props(const View& v, Host& h, std::vector<FrameDescription::Prop>& out) const {
    if (run) {
        if (crew_.hunting.run) {
            crew_.hunting.props(v, h, out);
        } else if (run->prop && run->frame) {
            const auto& f = *run->frame;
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
                {"channel", run->channel},
                {"spray", run->spray},
                {"pet.shown", flag(pet.shown)},
                {"pet.turned", run->turned},
                {"pet.laid", run->laid},
                {"pet.lie", pet.lie},
                {"pet.lieSelf", flag(pet.lieSelf)},
                {"pet.edge", pet.edge},
                {"pet.eyesShut", flag(pet.eyesShut)},
                {"pet.scale", pet.scale},
                {"pet.before", pet.before ? 0.4 : 0},
                {"pet.step", pet.step},
                {"tall", flag(run->prop->tall)},
            };
            out.emplace_back("chore", run->scene, run->at.x, run->at.y, 0, v.shownHeight(), f.phase,
                             run->scene, std::move(n));
        }
    }
}

bool Chores::onPet(Host& h, double x, double y) const {
    if (run && run->step == ChoreRun::Step::play && run->frame && !run->frame->pet.shown) return false;
    return h.pick(x, y);
}

bool Chores::onProp(const View& v, Host& h, double x, double y) const {
    if (!run) return false;
    if (crew_.hunting.run && run->step == ChoreRun::Step::play) return h.pick(x, y);
    if (run->prop && run->shown > 0) {
        const double H = v.shownHeight();
        const auto f = feetPoint(v);
        const auto& p = *run->prop;
        if (std::abs(x - f.x - p.x * H) <= p.w * H * 0.5 && f.y - p.h * H <= y && y <= f.y)
            return !p.drawn || h.pick(x, y);
    }
    return onPet(h, x, y);
}

bool Chores::button(const View& v, Orders& o, Host& h, bool down, double x, double y) {
    if (!run) return false;
    const bool playing = run->step == ChoreRun::Step::play;
    const bool held = crew_.naps.run && playing && run->play && run->play->holding();
    const bool onBody = down && held && onPet(h, x, y);
    const auto route = Nap::pressRoute(down ? Nap::PressKind::down : Nap::PressKind::up, playing, held, onBody,
                                       h.petPressed());
    if (route == Nap::PressTarget::pet) return false;
    if (!down || !std::isfinite(x) || !std::isfinite(y)) return true;
    const double now = v.now();
    const bool prop = onProp(v, h, x, y);
    if ((prop || onPet(h, x, y)) && run->play && run->play->rouse(now)) {
        o.apply(Order::Line{std::string(Speech::LINES::woken), false});
        playSound(o, "grumble");
        return true;
    }
    if (prop && run->play) {
        const auto answer = run->play->poke(now);
        if (answer == "busy")
            o.apply(Order::Message{Bridge::StageMessage(StageSpeak{PetLine::busy})});
        else if (answer == "grumble")
            playSound(o, "grumble");
        else if (answer == "channel")
            run->channel += 1;
    }
    return true;
}

std::optional<bool> Chores::cursor(const View& v, Host& h, double x, double y) {
    if (run && run->step == ChoreRun::Step::play) {
        const bool held = crew_.naps.run && run->play && run->play->holding();
        if (!held) return onProp(v, h, x, y);
    }
    return std::nullopt;
}


} // namespace pelorix::Brain::Activity
