// The visit and the scenes the two pets act out: a partner arriving and leaving, a scene's start, its
// frames and its end with the slide home, performing one entry for either pet, the ball's events and
// the parcel the pet carries.
#include "scenes/StageScenes.h"

#include "life/Reactions.h"
#include "platform/Numeric.h"
#include "protocol/Bridge.h"
#include "scenes/Cast.h"
#include "scenes/Timeline.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

using Entry = Scenes::Entry;

// A key the step lacks comes as null and matches nothing.
bool named(const std::string* text, std::string_view wanted) { return text && *text == wanted; }

// Every slot of a body as a scene's plan asks for it.
Scenes::Value::Object slotValuesOf(const Body& body) {
    Scenes::Value::Object slots;
    for (const auto& [name, lengths] : body.slots()) slots.insert_or_assign(name, Scenes::Value(true));
    return slots;
}

// A facing as the body and the record hold it: -1, 0 or 1, and 0 for one that is no number.
std::int64_t wholeFacing(double facing) {
    // Rounding comes before the cast: 0.6 gives 1, 0.4 gives 0 and -3 gives -1. NaN has to be
    // caught first, since converting it to an integer is undefined.
    return std::isfinite(facing) ? static_cast<std::int64_t>(std::clamp(std::round(facing), -1.0, 1.0)) : 0;
}

// Where the pet is drawn now wins; the anchor from the stage's size serves until there is such a
// place.
StageScenes::Point anchorOf(const StageView& stage) {
    if (const auto drawn = stage.drawnNow()) return {drawn->ax, drawn->ay};
    return {stage.size().ax, stage.size().ay};
}

} // namespace

// The clip tables, the listed names and the catalogue are all copied, so the part does not depend
// on how long its arguments live.
StageScenes::StageScenes(const Scenes::TogetherSetup& setup, const Reactions::Catalog& catalog)
    : file_(setup.scenes), characters_(setup.characters.begin(), setup.characters.end()), listed_(setup.listed),
      catalog_(catalog) {}

double StageScenes::gap() const { return file_ ? file_->gap : plainGap; }

bool StageScenes::knows(std::string_view character) const { return characters_.find(character) != characters_.end(); }

void StageScenes::know(const std::string& character, Scenes::TogetherSetup::Clips clips) {
    // An empty table is ignored, so it neither makes a character known nor replaces a table learnt
    // earlier.
    if (clips.empty()) return;
    characters_.insert_or_assign(character, std::move(clips));
}

// ---- The partner ----

std::optional<StageScenes::Friend> StageScenes::makeFriend(const std::string& character, bool known, double side) {
    // `together` must already exist, as the counters are kept there. The answer is empty only if
    // even the placeholder's body cannot be made.
    std::optional<Friend> made;
    // A visitor's id comes from the paired peer: only a character the folder lists is ever drawn, as
    // it names the model's file; anything else is the placeholder.
    const auto table = characters_.find(character);
    // A clip table alone is not enough, even one learnt through know(): the character must also be
    // listed and the caller must say it is known. If its body cannot be made, the placeholder
    // steps in too.
    if (known && listed_.count(character) && table != characters_.end())
        if (auto body = Body::make(table->second, {})) {
            // The slots have to be read before the next line moves the body away.
            const auto slots = slotValuesOf(*body);
            made = Friend{character, std::move(*body), std::nullopt, slots, {0, 0}, -side};
        }
    if (!made) {
        // The placeholder still owns a body, with a single "idle" clip, so code that updates or
        // turns the visitor needs no special case. Its `slots` stay empty, unlike those of a real
        // visitor.
        auto body = Body::make({{"idle", {1}}}, {});
        if (!body) return std::nullopt;
        made = Friend{character, std::move(*body), StandIn{}, std::nullopt, {0, 0}, -side};
        ++together->seen.standIns;
    }
    made->body.facing = wholeFacing(-side);
    ++together->seen.partners;
    return made;
}

bool StageScenes::partner(const StageView& stage, Orders& orders, bool on, const std::string& character,
                          bool known) {
    const auto& walker = stage.walker();
    if (!walker) return false;
    if (on) {
        const auto& visible = walker->display().visible;
        // The visitor goes where there is more room. In a visible area from 0 to 1000, a pet at
        // 300 gets it on the right (1), and one at 500 or beyond on the left (-1).
        const double side = walker->px < visible.x + visible.w / 2 ? 1 : -1;
        if (!together) together.emplace();
        // A repeated arrival keeps the visitor and side already there, yet still answers true.
        if (!together->friendPet) {
            together->friendPet = makeFriend(character, known, side);
            together->side = side;
        }
        return true;
    }
    // The scene has to end while the visitor still exists, since finishScene() puts both pets to
    // rest and starts the own pet's slide home.
    finishScene(stage, orders);
    if (!together) together.emplace();
    together->duo.apply(Duo::Message{"end", 0, "", ""});
    together->ball.reset();
    together->friendPet.reset();
    partnerZones_.clear();
    return true;
}

void StageScenes::seePartner(std::vector<Zones::FlatZone> zones, std::optional<Point> head) {
    // Zones can still arrive after the visitor has left. Dropping them keeps the pointer from
    // hitting a pet that is gone, and the check also guards the use of `together` below.
    if (!shown()) {
        partnerZones_.clear();
        return;
    }
    partnerZones_ = std::move(zones);
    together->head = head;
}

bool StageScenes::active(double now) const {
    if (!together) return false;
    const FriendRun& run = *together;
    if (run.play || run.back.left > 0 || run.duo.moving()) return true;
    if (!run.friendPet) return false;
    if (!run.friendPet->standIn) return run.friendPet->body.busy(false);
    const StandIn& s = *run.friendPet->standIn;
    // A time of minus infinity makes the difference infinite, so a hop, squash or wobble that
    // never happened does not count as busy. The squash has no length of its own, hence the fixed
    // half second.
    return s.walking || now - s.hopAt < s.hopSeconds || now - s.squashAt < 0.5 || now - s.wobbleAt < s.wobbleSeconds;
}

// ---- Scenes ----

bool StageScenes::takesScene(const StageView& stage) const {
    return together && together->friendPet && stage.state() != PetState::hidden;
}

void StageScenes::scene(const StageView& stage, Orders& orders, std::string_view name, std::uint32_t seed,
                        std::string_view role, double intoMs) {
    if (!takesScene(stage)) return;
    // A walk is cut off before the scenes file and the name are looked at, so the pet stops even
    // if no scene follows.
    if (stage.walker() && stage.walker()->mode() == Placement::Walker::Mode::walk) {
        orders.apply(Order::Stop{});
        orders.apply(Order::Motion{"idle"});
    }
    if (!file_) return;
    // The running scene ends before the new timeline is built. If none comes back for this name,
    // the pet slides home from the old scene.
    if (together->play) finishScene(stage, orders);
    const auto pace = stage.reducedMotion() ? std::optional<Scenes::Pace>(Scenes::Pace::walk) : std::nullopt;
    const auto timeline = Scenes::timeline(*file_, name, seed, pace);
    if (!timeline) return;
    // Late by this many seconds; a time that is no number is not late at all.
    const double s = intoMs > 0 ? intoMs / 1000 : 0;
    // Any role other than "lead" is played as the follower.
    const auto cast =
        Scenes::cast(*timeline, role == "lead" ? Scenes::Role::lead : Scenes::Role::follow, together->side, file_->gap);

    FriendRun& run = *together;
    Play play;
    play.name = std::string(name);
    // A length that is no number leaves nothing "staged" for ever: such a scene ends at once.
    play.seconds = finiteOr(std::max(0.0, timeline->seconds - s), 0);
    // `play.t` starts at 0 for a late joiner too, so the length and both entry lists are shifted
    // by the time missed. A 10-second scene joined 4 seconds in has 6 left.
    play.own = Scenes::from(cast.own, s);
    play.partner = Scenes::from(cast.partner, s);
    play.ownHome = cast.ownHome;
    play.partnerHome = cast.partnerHome;
    // The pets start face to face: the own pet looks toward the visitor's side, the visitor back
    // at it.
    play.ownFacing = run.side;
    play.partnerFacing = -run.side;
    for (const auto& prop : timeline->props)
        if (std::find(Scenes::props.begin(), Scenes::props.end(), prop) != Scenes::props.end())
            play.props.push_back(prop);
    run.play = std::move(play);
    // Ending an earlier scene may just have set up a slide home, and the new scene takes its
    // place.
    run.back = {};
    ++run.seen.scenes;
    // The room is taken and held only if no scene has it yet. finishScene() gives both back under
    // the matching test, so the orders stay paired.
    if (!stage.occupancy().scene()) {
        orders.apply(Order::Occupy{Occupant::scene});
        orders.apply(Order::Hold{true});
    }
}

void StageScenes::sceneStop(const StageView& stage, Orders& orders) {
    if (!together || !together->play) return;
    // Only a scene cut short is counted here; one that runs out ends through finishScene()
    // directly.
    ++together->seen.stopped;
    finishScene(stage, orders);
}

void StageScenes::finishScene(const StageView& stage, Orders& orders) {
    if (!together || !together->play) return;
    FriendRun& run = *together;
    const Play& play = *run.play;
    // `play` refers into `run.play`, so the offset must be worked out before the reset below. A
    // pet at 0.125 whose home is -0.375 has 0.5 pet heights to slide back.
    const double offset = finiteOr(Scenes::placeAt(play.own, play.t, play.ownHome) - play.ownHome, 0);
    run.play.reset();
    orders.apply(Order::Rest{"idle"});
    // The walk covers the slide home, and step() orders "idle" once the slide is over.
    orders.apply(Order::Motion{offset == 0 ? "idle" : "walk"});
    // The visitor gets no slide: with no scene running, step() puts it straight back at its place
    // across the gap.
    if (run.friendPet) {
        if (run.friendPet->standIn) {
            run.friendPet->standIn->walking = false;
            run.friendPet->standIn->sitting = false;
        } else {
            run.friendPet->body.rest("idle");
            run.friendPet->body.motion("idle");
        }
    }
    run.back = {offset, slideHome};
    if (stage.occupancy().scene()) {
        orders.apply(Order::Occupy{Occupant::scene, false});
        orders.apply(Order::Hold{false});
    }
}

std::string StageScenes::walkAt(const StageView& stage, const std::vector<Entry>& entries, double t) const {
    for (const Entry& entry : entries) {
        const double travel = entry.travel.value_or(0);
        // A walk includes its start but not its end: with `at` 2 and `travel` 1.5 it lasts from 2
        // up to just before 3.5. The negated comparisons also skip an entry whose times are NaN.
        if (!entry.x || !(travel > 0) || !(entry.at <= t) || !(t < entry.at + travel)) continue;
        return !stage.reducedMotion() && named(entry.step.string("pace"), "run") ? "run" : "walk";
    }
    return "idle";
}

// Answers a facing only for "face" and "move"; for other actions it is empty and the caller keeps
// the facing it had.
std::optional<double> StageScenes::scenePerform(const StageView& stage, Orders& orders, const Entry& entry, bool own) {
    Friend* pal = together && together->friendPet ? &*together->friendPet : nullptr;
    if (!own && !pal) return std::nullopt;
    std::optional<Scenes::Value::Object> slots;
    if (own)
        slots = slotValuesOf(stage.body());
    else
        slots = pal->slots;
    Scenes::Step step = entry.step;
    // The step is reduced first, so that the slot check sees the step that will really be played.
    if (stage.reducedMotion()) step = Reactions::reduce(step, catalog_);
    step = Scenes::performable(step, slots);
    const std::string* action = step.action();
    if (!action) return std::nullopt;
    const std::string* slotText = step.string("slot");
    const double now = stage.now();
    // Set only for a placeholder. The branches below rely on this order: the own pet goes through
    // orders, then the placeholder through its fields, then a real visitor through its body.
    // Testing `own` first matters, as `pal` may be null for the own pet.
    StandIn* figure = own || !pal->standIn ? nullptr : &*pal->standIn;

    if (*action == "play") {
        const std::string slot = slotText ? *slotText : std::string();
        const double fade = step.number("fade").value_or(0.2);
        if (own) {
            orders.apply(Order::Clip{slot, fade, 0, 1});
        } else if (figure) {
            // The placeholder has no clips to choose from, so whatever slot is played shows as one
            // full hop of 0.6 seconds.
            figure->hopAt = now;
            figure->hop = 1;
            figure->hopSeconds = 0.6;
        } else {
            (void)pal->body.perform(slot, fade, 0, 1);
        }
    } else if (*action == "pose") {
        const std::string* nameText = step.string("name");
        const std::string poseName = nameText ? *nameText : std::string();
        const double amount = finiteOr(step.number("amount").value_or(0), 0);
        const double seconds = finiteOr(step.number("seconds").value_or(0), 0);
        if (own) {
            orders.apply(Order::Pose{poseName, amount, seconds});
        } else if (figure) {
            // A pose other than "hop" or "squash" becomes a wobble, which keeps the length but not
            // the amount.
            if (poseName == "hop") {
                figure->hopAt = now;
                figure->hop = amount;
                figure->hopSeconds = seconds;
            } else if (poseName == "squash") {
                figure->squashAt = now;
                figure->squash = amount;
            } else {
                figure->wobbleAt = now;
                figure->wobbleSeconds = seconds;
            }
        } else {
            pal->body.pose(poseName, amount, seconds);
        }
    } else if (*action == "particle") {
        const std::string* kind = step.string("kind");
        const double count = finiteOr(step.number("count").value_or(1), 1);
        sceneBurst(stage, orders, kind ? *kind : std::string(), count, own);
    } else if (*action == "sound") {
        const std::string* sound = step.string("name");
        // The visitor's sounds are not played here; only the own pet's entries make any.
        if (own && sound) orders.apply(Order::Sound{*sound});
    } else if (*action == "rest") {
        const std::string slot = slotText ? *slotText : std::string("idle");
        if (own)
            orders.apply(Order::Rest{slot});
        else if (figure)
            figure->sitting = slot == "sit";
        else
            pal->body.rest(slot);
    } else if (*action == "face" || *action == "move") {
        // A move sets only the facing here. The walking clip comes from walkAt() and the place
        // from placeAt(), both called by step().
        return entry.facing;
    }
    return std::nullopt;
}

void StageScenes::sceneBurst(const StageView& stage, Orders& orders, std::string_view kind, double count, bool own) {
    // `shift` still holds the last frame's offset, because step() performs the entries before it
    // works out the new one.
    if (own) {
        // The stage places the own pet's burst where its kind starts, moved with the pet in the scene.
        orders.apply(Order::Burst{std::string(kind), count, together ? together->shift : 0});
        return;
    }
    const Point anchor = anchorOf(stage);
    const Point base = together && together->friendPet ? together->friendPet->feet : anchor;
    Point at = base;
    // Dust and sand start at the feet, other kinds a little above the head. With y growing
    // downward, a height of 100, feet at 400 and no known head, the burst starts at 300 - 8 = 292.
    if (!(kind == "dust" || kind == "sand")) {
        const Point head = together && together->head ? *together->head
                                                      : Point{base.x, base.y - stage.shownHeight()};
        at = {head.x, head.y - 0.08 * stage.shownHeight()};
    }
    orders.apply(Order::Burst{std::string(kind), count, 0, std::pair{at.x, at.y}, true});
}

double StageScenes::step(const StageView& stage, Orders& orders, double dt) {
    if (!together) return 0;
    const double h = stage.shownHeight();
    const Point anchor = anchorOf(stage);
    double offset = 0;
    if (together->play) {
        Play& play = *together->play;
        const double t = play.t + dt;
        // Every entry due by the new time is performed in order, so a long frame skips none. The
        // index moves on past each one, so none is performed twice.
        while (play.i < play.own.size() && play.own[play.i].at <= t) {
            if (const auto f = scenePerform(stage, orders, play.own[play.i], true)) play.ownFacing = *f;
            ++play.i;
        }
        while (together->friendPet && play.j < play.partner.size() && play.partner[play.j].at <= t) {
            if (const auto f = scenePerform(stage, orders, play.partner[play.j], false)) play.partnerFacing = *f;
            ++play.j;
        }
        const std::string ownWalk = walkAt(stage, play.own, t);
        // Motion is ordered only on a change, not once per frame.
        if (ownWalk != play.ownWalk) {
            orders.apply(Order::Motion{ownWalk});
            play.ownWalk = ownWalk;
        }
        const std::string partnerWalk = walkAt(stage, play.partner, t);
        if (together->friendPet && partnerWalk != play.partnerWalk) {
            Friend& pal = *together->friendPet;
            if (pal.standIn)
                pal.standIn->walking = partnerWalk != "idle";
            else
                pal.body.motion(partnerWalk);
            play.partnerWalk = partnerWalk;
        }
        play.t = t;
        offset = finiteOr(Scenes::placeAt(play.own, t, play.ownHome) - play.ownHome, 0);
        // finishScene() destroys the scene that `play` refers to, so this comes last. The offset
        // worked out above still holds for this frame, and the slide starts from it on the next.
        if (!(play.seconds > t)) finishScene(stage, orders);
    } else if (together->back.left > 0) {
        Back& back = together->back;
        // The slide is linear: from 0.5 with 0.3 of the 0.6 seconds left, the offset is 0.25.
        // Clamping to exactly 0 lets the next line catch the end once.
        back.left = std::max(0.0, back.left - dt);
        if (back.left == 0) orders.apply(Order::Motion{"idle"});
        offset = back.from * back.left / slideHome;
    }

    FriendRun& run = *together;
    const double g = gap();
    if (!run.friendPet) {
        partnerZones_.clear();
    } else {
        Friend& pal = *run.friendPet;
        const double place = run.play ? Scenes::placeAt(run.play->partner, run.play->t, run.play->partnerHome)
                                      : run.side * g / 2;
        // Places are in pet heights from the middle between the pets. With a gap of 0.75 and side
        // 1 the homes are -0.375 and 0.375, so the resting visitor stands 0.75 heights right of
        // the anchor.
        const double ownHome = -run.side * g / 2;
        pal.feet = {anchor.x + finiteOr(place - ownHome, g) * h, anchor.y};
        pal.facing = run.play ? run.play->partnerFacing : -run.side;
        pal.body.facing = wholeFacing(pal.facing);
        pal.body.update(dt, false);
        run.middle = {anchor.x + run.side * g / 2 * h, anchor.y};
    }

    run.duo.step(dt);
    // The ball is placed afresh each frame, so it disappears as soon as it is out of play or the
    // visitor is gone.
    run.ball.reset();
    if (run.friendPet) {
        // The ball's reckoning takes y with the opposite sign to the window's, so y is negated on
        // the way in and again on the way out.
        const Point mine{anchor.x + offset * h, -anchor.y};
        const Point theirs{run.friendPet->feet.x, -run.friendPet->feet.y};
        if (const auto placed = run.duo.at(mine, theirs, h, run.side)) {
            run.ball = Point{placed->at.x, -placed->at.y};
            // Turns add up over the frames, so one bad value would spoil the spin for good; it is
            // skipped instead.
            if (std::isfinite(placed->turn)) run.spin += placed->turn;
        }
    }
    run.shift = offset * h;
    return run.shift;
}

std::optional<std::int64_t> StageScenes::facing() const {
    // Empty outside a scene, when the scene has no say in which way the pet looks.
    if (!together || !together->play) return std::nullopt;
    return wholeFacing(together->play->ownFacing);
}

// ---- The ball ----

void StageScenes::duo(const StageView& stage, Orders& orders, const Duo::Message& event) {
    // A ball event may come before any partner. Its state is kept, but without a visitor nothing
    // is drawn and neither pet cheers.
    if (!together) together.emplace();
    together->duo.apply(event);
    // The ball is held in front of the pet toward the partner: a pet standing with its back to the
    // partner would hold it behind itself, so it turns to the partner when the ball comes into play.
    const bool inPlay = event.what == "hold" || event.what == "theirs" || event.what == "throw" || event.what == "ballIn";
    const auto& walker = stage.walker();
    // The pet is turned only while standing and outside a scene, since a walk or a scene sets its
    // own facing.
    if (inPlay && together->friendPet && !together->play && walker &&
        walker->mode() == Placement::Walker::Mode::stand && walker->facing() != wholeFacing(together->side))
        orders.apply(Order::Turn{together->side});
    const auto cheer = Duo::cheer(event);
    if (!cheer || !together->friendPet) return;
    const auto entryFor = [](const std::string& slot) {
        using Value = Scenes::Value;
        // The cheer is wrapped as a scene entry so that both pets go through scenePerform(), with
        // its handling of reduced motion and missing slots.
        return Entry{0, 0, Scenes::Step("play", {{"slot", Value(slot)}, {"fade", Value(0.2)}}), std::nullopt,
                     std::nullopt, std::nullopt};
    };
    (void)scenePerform(stage, orders, entryFor(cheer->mine), true);
    (void)scenePerform(stage, orders, entryFor(cheer->friendSlot), false);
}

// ---- Carrying ----

void StageScenes::carry(const StageView& stage, Orders& orders, std::string_view what) {
    if (!together) together.emplace();
    // Only a gift or a letter is carried: the shell's writer sends "none" for anything else too.
    const std::string item = what == "gift" || what == "letter" ? std::string(what) : std::string("none");
    // The sparkles need a parcel that was really showing: one hidden by a ladder or a chore goes
    // without them. They start where it was last drawn.
    if (item == "none" && together->parcelWhat != "none" && stage.state() != PetState::hidden)
        orders.apply(Order::Burst{"sparkles", stage.reducedMotion() ? 1.0 : 5.0, 0,
                                  std::pair{together->parcelAt.x, together->parcelAt.y}, false});
    // Only the wish is stored here. carryFrame() decides in the frame step whether the parcel
    // shows.
    together->carrying = item;
}

void StageScenes::carryFrame(const StageView& stage, Point feetShift) {
    if (!together) return;
    FriendRun& run = *together;
    const auto& occupancy = stage.occupancy();
    // Hiding works on a copy, so `carrying` is kept and the parcel comes back once the ladder or
    // chore is over.
    std::string shown = run.carrying;
    if (occupancy.ladder() || occupancy.chore() || stage.state() == PetState::hidden) shown = "none";
    if (shown != "none") {
        const double h = stage.shownHeight();
        double k = 0.34;
        if (stage.walker()) {
            double facing = run.play ? static_cast<double>(wholeFacing(run.play->ownFacing))
                                     : static_cast<double>(stage.walker()->facing());
            // A facing of 0 would put the parcel in the middle of the body, so it counts as facing
            // right.
            if (facing == 0) facing = 1;
            k = 0.34 * facing;
        }
        const Point anchor = anchorOf(stage);
        // The parcel is held ahead of the pet and a little above its feet. At height 100 and
        // facing left, that is 34 to the left and 9.6 up, moved along with the feet's offset of
        // this frame.
        run.parcelAt = {anchor.x + feetShift.x + k * h, anchor.y + feetShift.y - 0.096 * h};
    }
    run.parcelWhat = shown;
}

} // namespace pelorix::Brain
