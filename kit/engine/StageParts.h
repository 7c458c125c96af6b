#pragma once
// The stage's feature parts behind the one part interface (engine/StagePart.h): each slot hands its
// part the view, the orders and what the part reads beyond them, and takes the steps the part joins.
// Only the stage's own files include this.
#include "engine/Stage.h"
#include "engine/StageActivities.h"
#include "engine/StagePart.h"

#include "character/Zones.h"

#include <cmath>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix::Brain {

namespace StageSlots {

template <class... Fn> struct Cases : Fn... {
    using Fn::operator()...;
};
template <class... Fn> Cases(Fn...) -> Cases<Fn...>;

// The distance to a mouth zone, and a named list of zones of the recognizer's table.
inline std::optional<double> mouthDistance(const std::vector<Zones::FlatZone>& zones, double x, double y) {
    for (const auto& z : zones)
        if (z.id == "mouth") return Zones::distance(z, x, y);
    return std::nullopt;
}
inline const std::vector<std::string>& zoneList(const Gestures::Table& table, std::string_view name) {
    static const std::vector<std::string> none;
    const auto found = table.zones.find(name);
    return found == table.zones.end() ? none : found->second;
}

} // namespace StageSlots

// Everyday life: the shell's messages of its own, the pointer after the parts that claim it, the frame
// step, a shiver, the state and its share of the record.
struct Stage::LifeSlot final : StagePart {
    Stage& s;
    explicit LifeSlot(Stage& stage) : s(stage) {}

    void receive(const Bridge::ShellMessage& message, Reply&) override {
        using M = Bridge::ShellMessage;
        auto& life = s.parts_.life;
        std::visit(StageSlots::Cases{
                       // The pet's height is known from the shell's "init" on.
                       [&](const M::Init& m) { life = s.lifeAt(m.petHeight, s.now_); },
                       [&](const M::Kept&) { life.receive(s, s, message, s.now_); },
                       [&](const M::Emote&) { life.receive(s, s, message, s.now_); },
                       [&](const M::Away&) { life.receive(s, s, message, s.now_); },
                       [&](const M::Daytime&) { life.receive(s, s, message, s.now_); },
                       [&](const M::Fun&) { life.receive(s, s, message, s.now_); },
                       [&](const M::Celebrate&) { life.receive(s, s, message, s.now_); },
                       [&](const M::Levelup&) { life.receive(s, s, message, s.now_); },
                       [&](const M::Ask&) { life.receive(s, s, message, s.now_); },
                       // A touch from the partner comes from the side it stands on.
                       [&](const M::Felt& m) { life.feltFrom(s, s, m, s.facts().partnerSide); },
                       [](const auto&) {},
                   },
                   message.value);
    }
    void pointer(const Pointer& p) override {
        if (p.press)
            s.parts_.life.button(s, s, p.down, p.x, p.y, p.zone);
        else
            s.parts_.life.cursor(s, s, p.sample, p.world);
    }
    void step(Step step, const Tick& tick) override {
        switch (step) {
        case Step::live: {
            const bool freeShow = s.free(false);
            const bool calm = s.free(true);
            s.parts_.life.step(s, s, s.now_, tick.dt, freeShow, calm, std::exchange(s.pendingWelcome_, false));
            break;
        }
        case Step::walked:
            s.parts_.life.walked(s, s, tick.motion);
            break;
        case Step::staged:
            s.parts_.life.staged(s.occupancy_.scene(), s.now_);
            break;
        case Step::shiver:
            s.parts_.life.shiver(s, s);
            break;
        case Step::stateHeard:
            if (s.state_ == PetState::hidden && tick.was != PetState::hidden) s.parts_.life.hidden(s);
            break;
        case Step::stateShown:
            if (s.parts_.life.shown(s, s, tick.was == PetState::hidden)) s.pendingWelcome_ = true;
            break;
        default:
            break;
        }
    }
    bool heed(const AnyOrder& order) override {
        const auto* o = std::get_if<Order::Asleep>(&order);
        if (!o) return false;
        s.parts_.life.sleep(s, s, o->on, o->drawing);
        return true;
    }
    // The spin of a toss or a knock's wobble, laid over the body unless a chore or a climb runs.
    void record(Share share, FrameDescription& record) override {
        if (share == Share::overlay) s.parts_.life.record(s, record);
    }
};

// Speech: the shell's "say", the frame step, the state deciding whether bubbles show, the bubble.
struct Stage::SpeechSlot final : StagePart {
    Stage& s;
    explicit SpeechSlot(Stage& stage) : s(stage) {}

    void receive(const Bridge::ShellMessage& message, Reply&) override {
        if (const auto* m = std::get_if<Bridge::ShellMessage::Say>(&message.value))
            s.parts_.speech.say(s, s, m->text, m->tone);
    }
    // The lines of the moments the parts reached, the texts they say, the bubble emptied, and the
    // sounds the voice takes.
    bool heed(const AnyOrder& order) override {
        auto& speech = s.parts_.speech;
        return std::visit(StageSlots::Cases{
                              [&](const Order::Sound& o) { return speech.voiceTakes(s, s, o.name, true); },
                              [&](const Order::Heard& o) {
                                  speech.heard(s, s, o.moment);
                                  return true;
                              },
                              [&](const Order::Line& o) {
                                  speech.said(s, s, o.moment, o.first);
                                  return true;
                              },
                              [&](const Order::LineSoon& o) {
                                  speech.saidSoon(s, s, o.moment);
                                  return true;
                              },
                              [&](const Order::Say& o) {
                                  speech.say(s, s, o.text, o.tone);
                                  return true;
                              },
                              [&](const Order::Hush&) {
                                  speech.bubble.clear();
                                  speech.speak(s, s, false);
                                  return true;
                              },
                              [](const auto&) { return false; },
                          },
                          order);
    }
    void step(Step step, const Tick&) override {
        if (step == Step::live) s.parts_.speech.frame(s, s);
        if (step == Step::stateSpoken) s.parts_.speech.speak(s, s, false);
    }
    void record(Share share, FrameDescription& record) override {
        if (share == Share::bubble) record.bubble = s.parts_.speech.record(s);
    }
};

// Games and flight: the shell's "game", "flyNow" and "debug"; the pointer and the button first while a
// game runs; the state; flight before the walker steps, the games after it; the ball, the bug and the
// flight's spin in the record.
struct Stage::GamesSlot final : StagePart {
    Stage& s;
    explicit GamesSlot(Stage& stage) : s(stage) {}

    void receive(const Bridge::ShellMessage& message, Reply& reply) override {
        using M = Bridge::ShellMessage;
        auto& games = s.parts_.games;
        std::visit(StageSlots::Cases{
                       [&](const M::Game& m) {
                           // A game the catalogue does not know could not be answered.
                           const auto name = fromRaw<SoloGame>(m.name);
                           if (!name) return;
                           const auto facts = s.gameFacts();
                           reply = Bridge::StageMessage(games.start(s, s, facts, *name));
                       },
                       [&](const M::FlyNow&) {
                           const auto facts = s.gameFacts();
                           games.flyNow(s, s, facts);
                       },
                       [&](const M::DebugSwitch& m) { games.debugSwitch(m.name, m.on); },
                       // A clip shown on request halts a game.
                       [&](const M::Clip&) { games.halt(s, s); },
                       [](const auto&) {},
                   },
                   message.value);
    }
    std::optional<Hit> claimCursor(double x, double y, double at) override {
        if (!s.parts_.games.game) return std::nullopt;
        const auto facts = s.gameFacts();
        return s.parts_.games.cursor(s, facts, x, y, at);
    }
    bool claimButton(bool down, double x, double y) override {
        if (!s.parts_.games.game) return false;
        const auto facts = s.gameFacts();
        return s.parts_.games.button(s, s, facts, down, x, y);
    }
    // The gestures the recognizer made, for the games that play with them.
    bool heed(const AnyOrder& order) override {
        const auto* o = std::get_if<Order::Gesture>(&order);
        if (!o) return false;
        s.parts_.games.gesture(s, s, o->name);
        return true;
    }
    void step(Step step, const Tick& tick) override {
        if (step == Step::stateHeard && s.state_ != tick.was) {
            const auto facts = s.gameFacts();
            s.parts_.games.stateChanged(s, s, facts);
        }
        if (step == Step::beforeWalker) {
            const auto facts = s.gameFacts();
            s.parts_.games.flightStep(s, s, facts, tick.dt);
        }
        if (step == Step::play && (s.walker_ || s.parts_.games.game)) {
            const auto facts = s.gameFacts();
            s.parts_.games.frame(s, s, facts, tick.dt);
        }
    }
    void record(Share share, FrameDescription& record) override {
        if (share == Share::overlay) s.parts_.games.record(s, record);
    }
};

// Chores and naps, with the ladder: the shell's "activity", "ladder", "shower" and the level-up; the
// pointer and the button first, and a point off the pet on a nap's prop; the state (naps follow
// sleep); the frame step after speech, after the walker and at the anchor; the props and the level-up
// ring in the record; what the running chore shows.
struct Stage::ChoresSlot final : StagePart {
    Stage& s;
    explicit ChoresSlot(Stage& stage) : s(stage) {}

    void receive(const Bridge::ShellMessage& message, Reply& reply) override {
        using M = Bridge::ShellMessage;
        auto& chores = s.parts_.chores;
        std::visit(StageSlots::Cases{
                       [&](const M::Activity& m) {
                           // A kind the catalogue does not know could not be answered.
                           const auto kind = fromRaw<NeedActivity>(m.kind);
                           if (!kind) return;
                           ActivityLink link(s);
                           const auto phase = fromRaw<ActivityPhase>(chores.activity(s, s, link, m.kind));
                           reply = Bridge::StageMessage(StageActivity{*kind, phase.value_or(ActivityPhase::declined)});
                       },
                       // The activities show the level-up; everyday life celebrates its arrival.
                       [&](const M::Levelup& m) { chores.levelUp(s, m.phase, s.lowPower_); },
                       [&](const M::Shower& m) {
                           ActivityLink link(s);
                           chores.shower(s, s, link, m.kind);
                       },
                       [&](const M::Ladder&) {
                           ActivityLink link(s);
                           chores.ladderAsked(s, s, link);
                       },
                       // A ladder climb ends when a partner arrives: the window is about to hold two pets.
                       [&](const M::Partner& m) {
                           if (!m.on || !s.walker_) return;
                           ActivityLink link(s);
                           chores.endLadder(s, s, link, false);
                       },
                       [](const auto&) {},
                   },
                   message.value);
    }
    std::optional<Hit> claimCursor(double x, double y, double at) override {
        ActivityLink link(s);
        if (const auto on = s.parts_.chores.cursor(s, s, link, x, y, at)) return Hit{*on, "none", 0};
        return std::nullopt;
    }
    bool claimButton(bool down, double x, double y) override {
        ActivityLink link(s);
        return s.parts_.chores.button(s, s, link, down, x, y);
    }
    bool claimOffPet(double x, double y) override {
        ActivityLink link(s);
        return s.parts_.chores.cursorOnNapProp(s, link, x, y);
    }
    void step(Step step, const Tick& tick) override {
        ActivityLink link(s);
        auto& chores = s.parts_.chores;
        switch (step) {
        case Step::live:
            chores.frameAfterSpeech(s, s, link);
            break;
        case Step::afterWalker:
            if (s.walker_) chores.frameAfterWalker(s, s, link, tick.dt);
            break;
        case Step::anchor:
            chores.onFloor(s, link, tick.anchorY);
            break;
        case Step::stateHeard:
            chores.state(s, s, link, tick.was);
            break;
        case Step::stateSleep:
            chores.sleepFollows(s, s, link, tick.drawing);
            break;
        default:
            break;
        }
    }
    void record(Share share, FrameDescription& record) override {
        // The ladder's floor line, which the feet stand on while it shows.
        if (share == Share::place) record.place.floor = s.parts_.chores.ladders.floor;
        if (share == Share::props) {
            ActivityLink link(s);
            s.parts_.chores.props(s, link, record.props);
        }
        if (share == Share::levelup) record.levelup = s.parts_.chores.levelRecord(s.now_);
    }
    void show(StageFacts& facts) const override {
        const auto& chores = s.parts_.chores;
        facts.petHidden = chores.hidesPet();
        facts.lift = chores.lift();
        facts.propHeight = chores.shownPropHeight();
        facts.ladderToward = chores.ladderToward();
    }
};

// Two-pet scenes: the shell's "carry", "duo" and "sceneStop"; the partner's recognizer takes the
// pointer and the button; the partner run's feet offset and carrying in the frame; the partner and its
// props in the record; whether the partner side is busy.
struct Stage::ScenesSlot final : StagePart {
    Stage& s;
    explicit ScenesSlot(Stage& stage) : s(stage) {}

    void receive(const Bridge::ShellMessage& message, Reply&) override {
        using M = Bridge::ShellMessage;
        auto& scenes = s.parts_.scenes;
        std::visit(StageSlots::Cases{
                       [&](const M::Carry& m) { scenes.carry(s, s, m.what); },
                       [&](const M::Duo& m) { scenes.duo(s, s, Duo::Message{m.what, m.ms, m.height, m.outcome}); },
                       [&](const M::SceneStop&) { scenes.sceneStop(s, s); },
                       // A partner arrived or left: the window takes the shape for one pet or two.
                       [&](const M::Partner& m) {
                           if (scenes.partner(s, s, m.on, m.character, m.known)) s.partnerWindow();
                       },
                       [](const auto&) {},
                   },
                   message.value);
    }
    // The partner pet's recognizer takes the same pointer, made out for the partner, unless the user
    // carries the pet.
    void pointer(const Pointer& p) override {
        auto& scenes = s.parts_.scenes;
        if (!scenes.shown() || s.occupancy_.carried()) return;
        const auto& life = s.parts_.life;
        if (p.press) {
            Gestures::Sample beside;
            beside.t = life.shellAt + (s.now_ - life.pageAt);
            beside.x = p.x;
            beside.y = p.y;
            beside.zone = p.partnerZone;
            scenes.button(s, s, p.down, beside, life.table, life.height);
            return;
        }
        const auto& zones = scenes.partnerZones();
        const auto partnerHead = scenes.together->head.value_or(Point{p.x, p.y});
        const auto& table = life.gestures.table();
        Gestures::Sample beside = p.sample;
        beside.zone = p.partnerZone;
        beside.mouth = StageSlots::mouthDistance(zones, p.x, p.y);
        beside.head = std::hypot(p.x - partnerHead.x, p.y - partnerHead.y);
        beside.face = Zones::nearest(zones, StageSlots::zoneList(table, "face"), p.x, p.y);
        scenes.cursor(s, s, beside, life.table, life.height);
    }
    void step(Step step, const Tick& tick) override {
        if (step == Step::partnerRun) s.apply(Order::Shift{s.parts_.scenes.step(s, s, tick.dt), 0});
        if (step == Step::carry) s.parts_.scenes.carryFrame(s, s.feetShift_);
        // A playing two-pet scene turns the pet its own way.
        if (step == Step::facing)
            if (const auto facing = s.parts_.scenes.facing()) s.body_.facing = *facing;
    }
    void record(Share share, FrameDescription& record) override {
        auto& scenes = s.parts_.scenes;
        if (share == Share::props) {
            auto visit = scenes.togetherProps(s);
            record.props.insert(record.props.end(), std::make_move_iterator(visit.begin()),
                                std::make_move_iterator(visit.end()));
        }
        if (share == Share::partner) {
            record.partner = scenes.partnerFrame(s);
            if (auto friendProp = scenes.friendProp(record.partner, s.now_)) record.props.push_back(std::move(*friendProp));
        }
    }
    void show(StageFacts& facts) const override {
        facts.partnerBusy = s.parts_.scenes.active(s.now_);
        facts.partnerSide = s.parts_.scenes.side();
    }
};

// The effects room: the shell's "debug" switch of the room, the frame step that keeps the room open
// while its effects show, a burst's room and the room given up.
struct Stage::RoomSlot final : StagePart {
    Stage& s;
    explicit RoomSlot(Stage& stage) : s(stage) {}

    void receive(const Bridge::ShellMessage& message, Reply&) override {
        const auto* m = std::get_if<Bridge::ShellMessage::DebugSwitch>(&message.value);
        if (m && m->name == "room" && s.parts_.room.debugSwitch(s, m->on)) s.apply(Order::Resend{});
    }
    void step(Step step, const Tick&) override {
        if (step == Step::live && s.parts_.room.frame(s, s.roomFacts(), s.effects_)) s.apply(Order::Resend{});
    }
    // A burst born at a point grows the room for it; a part that lays out a wide window of its own
    // closes the room.
    bool heed(const AnyOrder& order) override {
        auto& room = s.parts_.room;
        return std::visit(StageSlots::Cases{
                              [&](const Order::BurstAt& o) {
                                  if (room.burst(s, s.roomFacts(), o.name, o.count, {o.x, o.y}))
                                      s.apply(Order::Window{});
                                  return true;
                              },
                              [&](const Order::CloseRoom&) {
                                  room.course = {};
                                  return true;
                              },
                              [](const auto&) { return false; },
                          },
                          order);
    }
};

} // namespace pelorix::Brain
