// The stage's construction, the one place where the parts' orders are applied, and the small
// operations around its stored state: the outbox, what was drawn, the worn items and whether the pet
// is free to start something of its own.
#include "brain/StageInside.h"
#include "brain/StageActivities.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

// The frame step, the weather and the window call the setup's sources without asking whether they
// are there; an empty one is filled here, as the reactor and the alone timer read a missing random
// source: draws of 0, the system clock, and no offset from UTC.
StageSetup withSources(StageSetup setup) {
    if (!setup.random) setup.random = [] { return 0.0; };
    if (!setup.wall) setup.wall = StageSetup::defaultWall;
    if (!setup.timeZone) setup.timeZone = [](double) { return 0.0; };
    return setup;
}

// Where a burst of particles starts.
enum class Start { mouth, feet, sky, head };

Start startOf(std::string_view effect) {
    if (effect == "crumbs") return Start::mouth;
    if (effect == "dust" || effect == "sand") return Start::feet;
    if (effect == "shower" || effect == "petals" || effect == "sparks") return Start::sky;
    return Start::head;
}

} // namespace

std::unique_ptr<StageInside> StageInside::make(Setup setup) {
    auto body = Body::make(setup.clips, setup.clipLists);
    if (!body) return nullptr;
    return std::unique_ptr<StageInside>(new StageInside(std::move(setup), std::move(*body)));
}

StageInside::StageInside(Setup setup, Body body)
    : setup_(withSources(std::move(setup))), body_(std::move(body)), size_(Placement::windowSize(140, 1)),
      weather_(setup_.random), parts_{lifeAt(140, 0),
                                      SpeechState(setup_.speech, setup_.random),
                                      {},
                                      {},
                                      StageScenes(setup_.togetherSetup, setup_.catalog),
                                      {}} {
    const auto& actions = setup_.catalog.actions();
    const auto particle = actions.find("particle");
    const auto* kinds = particle != actions.end() && particle->second.object()
                            ? [&]() -> const Reactions::Value* {
                                  const auto k = particle->second.object()->find("kinds");
                                  return k != particle->second.object()->end() ? &k->second : nullptr;
                              }()
                            : nullptr;
    if (kinds && kinds->object())
        for (const auto& [name, value] : *kinds->object())
            if (const auto n = value.number()) particleKinds_[name] = *n;
    activities_ = std::make_unique<ActivityLink>(*this);
    parts_.games.gatherFrom(*this);
    parts_.chores.hostedBy(*activities_);
    parts_.room.readFrom(*this);
    order_ = {&parts_.life, &parts_.speech, &parts_.games, &parts_.chores, &parts_.scenes, &parts_.room};
    yielding_ = order_;
    std::stable_sort(yielding_.begin(), yielding_.end(),
                     [](const StagePart* a, const StagePart* b) { return a->yieldRank() < b->yieldRank(); });
}

StageInside::~StageInside() = default;

void StageInside::walk(StagePart::Step step, const StagePart::Tick& tick) {
    for (auto* part : order_) part->step(*this, *this, step, tick);
}

void StageInside::share(StagePart::Share share, FrameDescription& record) {
    for (auto* part : order_) part->record(*this, share, record);
}

StageRoom::Facts StageInside::roomFacts() const {
    StageRoom::Facts facts;
    facts.listed = &particleKinds_;
    facts.own = ownShape();
    facts.lastSize = lastSize_;
    facts.lowPower = lowPower_;
    facts.flying = parts_.games.air.flight.has_value();
    // A hunt lays out its own wide window, which the room must not take over.
    facts.hunt = parts_.chores.chores.run && parts_.chores.hunting.run;
    return facts;
}

void StageInside::roomFor(std::string_view name, double count, Point at) {
    const AnyOrder grow = Order::BurstAt{std::string(name), count, at.x, at.y};
    for (auto* part : order_)
        if (part->heed(*this, *this, grow)) return;
}

GameFacts StageInside::gameFacts() {
    GameFacts facts;
    facts.head = sight_.head;
    facts.mouth = sight_.mouth;
    facts.pick = sight_.pick;
    auto& life = parts_.life;
    const auto& chores = parts_.chores.chores.state;
    facts.busy = life.running || life.calling || occupancy_.scene() || life.pressHeld() || weather_.active() ||
                 grow_.active || chores.shrink.has_value() || chores.heldSize != 0;
    facts.choreQueued = chores.queued.has_value();
    facts.partnerBusy = partnerBusy();
    facts.partnerShown = partnerShown();
    facts.bodyBusy = body_.busy(false);
    facts.sulks = [this] {
        parts_.life.mood.step(now_);
        return parts_.life.mood.state.sulking;
    };
    facts.night = life.time.bed || life.time.hour == "night";
    facts.lowPower = lowPower_ || thermal_;
    facts.restUntil = restUntil_;
    facts.wanders = wanders_;
    facts.flies = setup_.air.flies;
    facts.fastWalk = fastWalk_;
    facts.feetShift = feetShift_;
    facts.random = &setup_.random;
    return facts;
}

StageInside::Life StageInside::lifeAt(double height, double now) const {
    return Life(setup_.gestures, setup_.catalog, setup_.rows, setup_.random, setup_.timeZone, height, now);
}

Answer StageInside::apply(AnyOrder order) {
    Answer answer;
    if (!walkerTakes(order, answer) && !bodyTakes(order, answer) && !effectsTake(order)) coreTakes(order);
    answer.taken = answer.taken || answer.event.has_value();
    return answer;
}

bool StageInside::walkerTakes(AnyOrder& order, Answer& answer) {
    using W = Placement::Walker;
    return std::visit(
        StageCases{
            [&](Order::Walk& o) {
                if (!walker_) return true;
                answer.event = changeWalker([&](W& w) { return w.walkTo(o.x, o.how); }, Keep::whenAnswered);
                played(answer.event);
                return true;
            },
            [&](Order::Stop&) {
                stopWalking();
                return true;
            },
            [&](Order::Launch& o) {
                if (!walker_) return true;
                answer.event = changeWalker([&](W& w) { return w.launch(o.vx, o.vy, o.keep, o.gravity); },
                                            Keep::whenAnswered);
                return true;
            },
            [&](Order::Carry& o) {
                if (!walker_) return true;
                answer.event = walker_->carry(o.x, o.y);
                played(answer.event);
                return true;
            },
            [&](Order::Release& o) {
                if (!walker_) return true;
                answer.event = walker_->release(o.vx, o.vy, o.floor);
                played(answer.event);
                return true;
            },
            [&](Order::Turn& o) {
                if (walker_) walker_->turn(o.facing);
                return true;
            },
            [&](Order::Fly& o) {
                if (walker_) answer.event = walker_->fly(o.x, o.y);
                return true;
            },
            [&](Order::Alight&) {
                if (walker_) answer.event = walker_->alight();
                return true;
            },
            [&](Order::Place& o) {
                if (walker_) (void)walker_->place(o.x);
                return true;
            },
            [](auto&) { return false; },
        },
        order);
}

bool StageInside::bodyTakes(AnyOrder& order, Answer& answer) {
    return std::visit(
        StageCases{
            [&](Order::Clip& o) {
                answer.seconds = body_.perform(o.slot, o.fade, o.from, o.rate);
                return true;
            },
            [&](Order::Motion& o) {
                body_.motion(o.name);
                return true;
            },
            [&](Order::Hold& o) {
                body_.hold(o.on);
                return true;
            },
            [&](Order::Pose& o) {
                body_.pose(o.name, o.amount, o.seconds);
                return true;
            },
            [&](Order::Rest& o) {
                body_.rest(o.slot);
                return true;
            },
            [&](Order::Sleep& o) {
                body_.sleep(o.on, o.fade);
                return true;
            },
            [&](Order::Mouth& o) {
                using Driver = Procedural::MouthDriver;
                if (o.open)
                    body_.mouth.drive(Driver::speech, *o.open, 0);
                else
                    body_.mouth.stop(Driver::speech);
                return true;
            },
            // A loop the body had counts as taken.
            [&](Order::Loop& o) {
                answer.taken = body_.loop(o.slot, o.rate, o.variant);
                return true;
            },
            [&](Order::Snap&) {
                body_.update(0, true);
                return true;
            },
            [&](Order::SleepIn& o) {
                body_.sleepIn(std::move(o.slot));
                return true;
            },
            [](auto&) { return false; },
        },
        order);
}

bool StageInside::effectsTake(AnyOrder& order) {
    return std::visit(
        StageCases{
            [&](Order::Burst& o) {
                if (o.at) {
                    roomFor(o.name, o.count, {o.at->first, o.at->second});
                    effects_.emplace_back(o.name, o.at->first, o.at->second,
                                          o.partner ? FrameDescription::Numbers{{"count", o.count}, {"partner", 1}}
                                                    : FrameDescription::Numbers{{"count", o.count}});
                } else {
                    burst(o.name, o.count, o.shift);
                }
                return true;
            },
            [&](Order::Fade& o) {
                effects_.emplace_back("fade:" + o.name, 0, 0, FrameDescription::Numbers{{"seconds", o.seconds}});
                return true;
            },
            [&](Order::Clear&) {
                effects_.emplace_back("clear", 0, 0);
                return true;
            },
            // The room grows for a burst born at a point.
            [&](Order::BurstAt& o) {
                roomFor(o.name, o.count, {o.x, o.y});
                effects_.emplace_back(o.name, o.x, o.y, FrameDescription::Numbers{{"count", o.count}});
                return true;
            },
            [&](Order::Effect& o) {
                effects_.push_back(std::move(o.effect));
                return true;
            },
            [](auto&) { return false; },
        },
        order);
}

void StageInside::coreTakes(AnyOrder& order) {
    // The orders no step of the core's own carries out go to the parts in order, and the first that
    // takes one carries it out.
    const auto toParts = [&] {
        for (auto* part : order_)
            if (part->heed(*this, *this, order)) return true;
        return false;
    };
    std::visit(StageCases{
                   [&](Order::Message& o) { queue(std::move(o.message)); },
                   // The voice may take a sound; the shell plays the rest.
                   [&](Order::Sound& o) {
                       if (!toParts()) queue(Bridge::StageMessage::Sound{o.name});
                   },
                   // A moment reached or a line said is logged before speech takes it.
                   [&](Order::Heard& o) {
                       logSaid(o.moment);
                       (void)toParts();
                   },
                   [&](Order::Line& o) {
                       logSaid(o.moment);
                       (void)toParts();
                   },
                   [&](Order::LineSoon& o) {
                       logSaid(o.moment);
                       (void)toParts();
                   },
                   [&](Order::Window&) {
                       lastWant_.clear();
                       want();
                   },
                   [&](Order::Occupy& o) {
                       // A two-pet scene takes the stage from everyday life and gives it back.
                       const bool staged = occupancy_.scene();
                       if (o.on)
                           occupancy_.take(o.by);
                       else
                           occupancy_.release(o.by);
                       if (staged != occupancy_.scene()) walk(StagePart::Step::staged, {});
                   },
                   [&](Order::Calm& o) { restUntil_ = o.until; },
                   [&](Order::Shift& o) {
                       feetShift_.x += o.dx;
                       feetShift_.y += o.dy;
                   },
                   [&](Order::Shape& o) { size_ = o.size; },
                   [&](Order::Resend&) { lastWant_.clear(); },
                   [&](Order::Height& o) { resize(o.height); },
                   [&](Order::PairWindow&) { partnerWindow(); },
                   // Speech's "say" and "hush", the games' gestures, everyday life's sleep and the room's
                   // close.
                   [&](auto&) { (void)toParts(); },
               },
               order);
}

void StageInside::burst(std::string_view name, double count, double shift) {
    const auto drawn = drawnNow();
    const Point anchor = drawn ? Point{drawn->ax + shift, drawn->ay} : Point{size_.ax + shift, size_.ay};
    // Lifted above the head by the pet's own height, which the recognizer is scaled to.
    const double h = facts().recognizer.height;
    Point at = anchor;
    FrameDescription::Numbers numbers{{"count", count}};
    switch (startOf(name)) {
    case Start::mouth:
        if (sight_.mouth) {
            at = *sight_.mouth;
            break;
        }
        [[fallthrough]];
    case Start::head:
        at = sight_.head ? Point{sight_.head->x, sight_.head->y - 0.08 * h}
                         : Point{anchor.x, anchor.y - shownHeight_ - 0.08 * h};
        break;
    case Start::feet:
        break;
    case Start::sky:
        break;
    }
    roomFor(name, count, at);
    effects_.emplace_back(std::string(name), at.x, at.y, std::move(numbers));
}

std::pair<bool, bool> StageInside::mayHold() const {
    // Held only while every part holds still; unseen when one of them hides the pet then.
    bool still = true;
    bool unseen = false;
    for (const auto* part : order_) {
        const auto s = part->stillness(*this);
        still = still && s.still;
        unseen = unseen || s.unseen;
    }
    return {still, still && unseen};
}

StageFacts StageInside::facts() const {
    StageFacts facts;
    for (const auto* part : order_) part->show(*this, facts);
    return facts;
}

std::string_view StageInside::clipName(std::string_view slot) const {
    const auto clip = setup_.clipNames.find(slot);
    return clip != setup_.clipNames.end() ? std::string_view(clip->second) : std::string_view();
}

std::optional<StageView::Room> StageInside::knockRoom() const {
    if (!walker_ || grow_.active || occupancy_.chore() || occupancy_.ladder() || occupancy_.game()) return std::nullopt;
    for (const auto* part : order_)
        if (part->holdsRoom(*this)) return std::nullopt;
    const double half = std::max(size_.ax, size_.w - size_.ax);
    const auto& v = walker_->display().visible;
    double left = v.x + half;
    double right = v.x + v.w - half;
    if (left > right) left = right = v.x + v.w / 2;
    return Room{left, right, v.y + size_.ay};
}

void StageInside::queue(Bridge::StageMessage message) {
    if (Bridge::acceptable(message)) outbox_.push_back(std::move(message));
}

std::vector<Bridge::StageMessage> StageInside::takeMessages() { return std::exchange(outbox_, {}); }

std::vector<std::string> StageInside::takeSaid() { return std::exchange(saidLines_, {}); }

void StageInside::logSaid(std::string_view moment) {
    // An owner that never takes the log must not make it grow for the life of the stage.
    if (saidLines_.size() >= Stage::saidKept) saidLines_.erase(saidLines_.begin());
    saidLines_.emplace_back(moment);
}

void StageInside::see(Sight sight) {
    sight_ = std::move(sight);
    // A stage that lays its window itself draws the pet at the window's new place before the shell
    // hears of the move. Until the shell places it there, its questions come in the numbers of the
    // window it placed last, which a walking pet has left a step or more behind: each is looked up
    // where that point lies in this picture, not as many pixels ahead of the pointer.
    if (windowRect_.w > 0 && sight_.window && sight_.pick &&
        (sight_.window->x != windowRect_.x || sight_.window->y != windowRect_.y)) {
        sight_.pick = [picture = std::move(sight_.pick), dx = windowRect_.x - sight_.window->x,
                       dy = windowRect_.y - sight_.window->y](double x, double y) { return picture(x + dx, y + dy); };
    }
}

std::optional<StageView::Head> StageInside::drawnHead() const {
    const auto headX = sight_.head ? std::optional<double>(sight_.head->x) : std::nullopt;
    const auto top = Zones::headTop(sight_.zones, headX);
    if (!top) return std::nullopt;
    return Head{top->x, top->y};
}

void StageInside::know(std::vector<Prey> prey) { preyKnown_ = std::move(prey); }

bool StageInside::knows(std::string_view partner) const { return parts_.scenes.knows(partner); }

void StageInside::know(const std::string& partner, Setup::Clips clips) { parts_.scenes.know(partner, std::move(clips)); }

std::vector<std::string> StageInside::wornNow(const std::vector<std::string>& ids) const {
    if (setup_.outfitItems.empty()) return ids;
    std::vector<std::string> worn;
    for (const auto& w : Wardrobe::wornOn(setup_.outfitItems, ids, setup_.character)) worn.push_back(w.item.id);
    return worn;
}

bool StageInside::free(bool anyMode) const {
    if (!walker_ || !initial_) return false;
    if (!anyMode && mode_ != RunMode::show) return false;
    if (!awake()) return false;
    if (walker_->mode() != Placement::Walker::Mode::stand) return false;
    if (body_.busy(false)) return false;
    if (weather_.active() || grow_.active) return false;
    return !occupancy_.chore() && !occupancy_.ladder() && !occupancy_.game();
}

} // namespace pelorix::Brain
