// The stage's construction, the one place where the parts' orders are applied, and the small
// operations around its stored state: the outbox, what was drawn, the worn items and whether the pet
// is free to start something of its own.
#include "engine/Stage.h"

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

// Gathers the call operators of several lambdas into one overload set, so std::visit picks the
// handler by the order's type. Without a catch-all, an alternative that no handler accepts fails
// to compile.
template <class... Fn> struct Cases : Fn... {
    using Fn::operator()...;
};
template <class... Fn> Cases(Fn...) -> Cases<Fn...>;

// Where a burst of particles starts.
enum class Start { mouth, feet, sky, head };

// Names are matched exactly; one that is not listed starts at the head.
Start startOf(std::string_view effect) {
    if (effect == "crumbs") return Start::mouth;
    if (effect == "dust" || effect == "sand") return Start::feet;
    if (effect == "shower" || effect == "petals" || effect == "sparks") return Start::sky;
    return Start::head;
}

} // namespace

// The body is built while the setup still holds its clips; only then is the setup moved into the
// stage.
std::unique_ptr<Stage> Stage::make(Setup setup) {
    auto body = Body::make(setup.clips, setup.clipLists);
    if (!body) return nullptr;
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<Stage>(new Stage(std::move(setup), std::move(*body)));
}

// The parameter is moved from at once, so every later initializer, lifeAt() included, reads
// setup_, which must stay declared before them. The height of 140 serves until the shell's "init"
// brings the real one.
Stage::Stage(Setup setup, Body body)
    : setup_(withSources(std::move(setup))), body_(std::move(body)), size_(Placement::windowSize(140, 1)),
      weather_(setup_.random), parts_{lifeAt(140, 0),
                                      SpeechState(setup_.speech, setup_.random),
                                      {},
                                      {},
                                      StageScenes(setup_.togetherSetup, setup_.catalog),
                                      {}} {}

Stage::Life Stage::lifeAt(double height, double now) const {
    return Life(setup_.gestures, setup_.catalog, setup_.rows, setup_.random, setup_.timeZone, height, now);
}

// Takes the order by value so that a handler can move its message out. A return inside a handler
// leaves only that handler: with no walker, the answer still reaches the end, with no event and
// taken false.
Answer Stage::apply(AnyOrder order) {
    using W = Placement::Walker;
    Answer answer;
    std::visit(
        Cases{
            [&](Order::Walk& o) {
                if (!walker_) return;
                // changeWalker() dereferences the walker, hence the test before it. A refused walk
                // leaves the current one as it was.
                answer.event = changeWalker([&](W& w) { return w.walkTo(o.x, o.how); }, Keep::whenAnswered);
                played(answer.event);
            },
            [&](Order::Stop&) { stopWalking(); },
            [&](Order::Launch& o) {
                if (!walker_) return;
                answer.event = changeWalker([&](W& w) { return w.launch(o.vx, o.vy, o.keep, o.gravity); },
                                            Keep::whenAnswered);
            },
            [&](Order::Carry& o) {
                if (!walker_) return;
                // Carrying and releasing act on the walker itself, not on a copy, so what they
                // change stays even when no event comes back.
                answer.event = walker_->carry(o.x, o.y);
                played(answer.event);
            },
            [&](Order::Release& o) {
                if (!walker_) return;
                answer.event = walker_->release(o.vx, o.vy, o.floor);
                played(answer.event);
            },
            [&](Order::Turn& o) {
                if (walker_) walker_->turn(o.facing);
            },
            [&](Order::Clip& o) { answer.seconds = body_.perform(o.slot, o.fade, o.from, o.rate); },
            [&](Order::Motion& o) { body_.motion(o.name); },
            [&](Order::Hold& o) { body_.hold(o.on); },
            [&](Order::Pose& o) { body_.pose(o.name, o.amount, o.seconds); },
            [&](Order::Rest& o) { body_.rest(o.slot); },
            [&](Order::Sleep& o) { body_.sleep(o.on, o.fade); },
            [&](Order::Mouth& o) {
                using Driver = Procedural::MouthDriver;
                // No value lets go of the speech driver, while a value of 0 keeps it driving the
                // mouth at 0.
                if (o.open)
                    body_.mouth.drive(Driver::speech, *o.open, 0);
                else
                    body_.mouth.stop(Driver::speech);
            },
            [&](Order::Burst& o) {
                // A given point is used as it is and the shift is ignored; otherwise burst() finds
                // the place from the effect's name.
                if (o.at)
                    effects_.emplace_back(o.name, o.at->first, o.at->second,
                                          o.partner ? FrameDescription::Numbers{{"count", o.count}, {"partner", 1}}
                                                    : FrameDescription::Numbers{{"count", o.count}});
                else
                    burst(o.name, o.count, o.shift);
            },
            [&](Order::Fade& o) {
                // Fades travel in the effects list under a prefixed name: "sand" over 2 seconds
                // becomes "fade:sand" with seconds 2.
                effects_.emplace_back("fade:" + o.name, 0, 0, FrameDescription::Numbers{{"seconds", o.seconds}});
            },
            [&](Order::Clear&) { effects_.emplace_back("clear", 0, 0); },
            [&](Order::Message& o) { queue(std::move(o.message)); },
            [&](Order::Sound& o) {
                if (!parts_.speech.voiceTakes(*this, *this, o.name, true)) queue(Bridge::StageMessage::Sound{o.name});
            },
            [&](Order::Heard& o) {
                // Noted before speech hears it, so takeSaid() reports the moment whatever speech
                // makes of it.
                saidLines_.push_back(o.moment);
                parts_.speech.heard(*this, *this, o.moment);
            },
            [&](Order::Window&) { want(); },
            [&](Order::Occupy& o) {
                // A two-pet scene takes the stage from everyday life and gives it back.
                const bool staged = occupancy_.scene();
                // Everyday life is told only when this assignment starts or ends a scene; a change
                // from one scene to another passes silently.
                occupancy_.by = o.by;
                if (staged != occupancy_.scene()) parts_.life.staged(occupancy_.scene(), now_);
            },
        },
        order);
    // Taken reflects the walker's event alone: a clip order fills in seconds and still reads as
    // not taken.
    answer.taken = answer.event.has_value();
    return answer;
}

void Stage::burst(std::string_view name, double count, double shift) {
    const auto drawn = drawnNow();
    // The shift moves only this anchor, so a burst placed by a seen mouth or head does not follow
    // it.
    const Point anchor = drawn ? Point{drawn->ax + shift, drawn->ay} : Point{size_.ax + shift, size_.ay};
    const double h = parts_.life.height;
    Point at = anchor;
    FrameDescription::Numbers numbers{{"count", count}};
    switch (startOf(name)) {
    case Start::mouth:
        if (sight_.mouth) {
            at = *sight_.mouth;
            break;
        }
        // With no mouth in sight, crumbs start above the head.
        [[fallthrough]];
    case Start::head:
        // At a height of 140 the gap is 11.2, so a head seen at y 100 gives 88.8. With no head in
        // sight, the shown height is taken off the anchor first: 200 - 140 - 11.2 = 48.8.
        at = sight_.head ? Point{sight_.head->first, sight_.head->second - 0.08 * h}
                         : Point{anchor.first, anchor.second - shownHeight_ - 0.08 * h};
        break;
    case Start::feet:
        break;
    case Start::sky:
        // The room grows for the effect and gives its sky's edges here (the effects room).
        break;
    }
    effects_.emplace_back(std::string(name), at.first, at.second, std::move(numbers));
}

// The view points into the setup's own table, so it must not outlive the stage; an unknown slot
// gives an empty view.
std::string_view Stage::clipName(std::string_view slot) const {
    const auto clip = setup_.clipNames.find(slot);
    return clip != setup_.clipNames.end() ? std::string_view(clip->second) : std::string_view();
}

std::optional<StageView::Room> Stage::knockRoom() const {
    if (!walker_ || grow_.active || partnerShown() || togetherActive() || occupancy_.chore() || occupancy_.ladder() ||
        occupancy_.game() || roomKept())
        return std::nullopt;
    // The wider side of the anchor counts for both edges: a window 200 wide with its anchor at 80
    // gives 120, so a visible area from 0 to 1000 leaves 120 to 880.
    const double half = std::max(size_.ax, size_.w - size_.ax);
    const auto& v = walker_->display().visible;
    double left = v.x + half;
    double right = v.x + v.w - half;
    // An area too narrow for that leaves one spot, its middle: 200 wide gives 120 and 80, and both
    // become 100.
    if (left > right) left = right = v.x + v.w / 2;
    return Room{left, right, v.y + size_.ay};
}

// A message that is not acceptable is dropped without telling the caller.
void Stage::queue(Bridge::StageMessage message) {
    if (Bridge::acceptable(message)) outbox_.push_back(std::move(message));
}

// The exchange empties the outbox, so each message is handed over once.
std::vector<Bridge::StageMessage> Stage::takeMessages() { return std::exchange(outbox_, {}); }

std::vector<std::string> Stage::takeSaid() { return std::exchange(saidLines_, {}); }

// Replaces the whole sight: a mouth or head missing from the new one is forgotten, and burst()
// falls back accordingly.
void Stage::see(Sight sight) { sight_ = std::move(sight); }

void Stage::know(std::vector<Prey> prey) { preyKnown_ = std::move(prey); }

bool Stage::knows(std::string_view partner) const { return parts_.scenes.knows(partner); }

void Stage::know(const std::string& partner, Setup::Clips clips) { parts_.scenes.know(partner, std::move(clips)); }

std::vector<std::string> Stage::wornNow(const std::vector<std::string>& ids) const {
    // With no item table there is nothing to filter by, so the ids count as worn unchanged.
    if (setup_.outfitItems.empty()) return ids;
    std::vector<std::string> worn;
    for (const auto& w : Wardrobe::wornOn(setup_.outfitItems, ids, setup_.character)) worn.push_back(w.item.id);
    return worn;
}

// Setting anyMode waives the show-mode test and nothing else; everyday life's step asks both ways.
// Before "init" or without a walker the pet is not free.
bool Stage::free(bool anyMode) const {
    if (!walker_ || !initial_) return false;
    if (!anyMode && mode_ != RunMode::show) return false;
    if (!awake()) return false;
    if (walker_->mode() != Placement::Walker::Mode::stand) return false;
    if (body_.busy(false)) return false;
    if (weather_.active() || grow_.active) return false;
    return !occupancy_.chore() && !occupancy_.ladder() && !occupancy_.game();
}

} // namespace pelorix::Brain
