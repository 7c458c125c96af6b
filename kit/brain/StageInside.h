#pragma once
// The inside of a stage (brain/Stage.h is its face): the shared core and the parts, which only the
// brain's own files see.
//
// The stage is a conductor. It owns the shared core (the walker, the body, the window, the clock, the
// weather and the outbox) and an ordered list of feature parts, each a type of its own subsystem that
// implements the one part interface (core/StagePart.h), reads the stage through its view (StageView)
// and changes it only by orders, which the stage applies in one place (apply). The list asks them in
// order: everyday life, speech, games and flight, chores and naps, two-pet scenes and the effects room.
// The rules between features (which of them end when another starts, the window and the walker they
// shape) ask the parts through the same interface. What the stage still reads of a part by name: the
// window a hunt, a ladder climb or the room's course asks for in place of the pet's own, the partner's
// zones beside the pet's, the window for two pets, the recognizer rescaled with the pet, and the hosts
// the parts read the core through.
#include "brain/Stage.h"
#include "activities/StageChores.h"
#include "brain/StageSetup.h"
#include "brain/StageSight.h"
#include "character/Body.h"
#include "core/FrameDescription.h"
#include "core/Occupancy.h"
#include "core/Orders.h"
#include "core/Placement.h"
#include "core/StagePart.h"
#include "core/StageView.h"
#include "effects/StageRoom.h"
#include "effects/WeatherClock.h"
#include "games/StageGames.h"
#include "life/SpeechState.h"
#include "life/StageLife.h"
#include "platform/Plane.h"
#include "protocol/Bridge.h"
#include "protocol/Kinds.h"
#include "rig/Procedural.h"
#include "scenes/StageScenes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain {

class StageInside final : public StageView, private Orders, private GameFactsSource, private StageRoom::Source {
  public:
    using Setup = StageSetup;
    using Life = StageLife;
    using Sight = StageSight;
    using Prey = StageSetup::ChoreSetup::Prey;
    using Point = Plane::Point;

    // No stage when the setup's clips give no body.
    static std::unique_ptr<StageInside> make(Setup setup);

    StageInside(const StageInside&) = delete;
    StageInside& operator=(const StageInside&) = delete;
    ~StageInside();

    // Messages.
    std::optional<Bridge::StageMessage> receive(const Bridge::ShellMessage& message, double now);
    std::vector<Bridge::StageMessage> takeMessages();
    // The moments said since the owner last took them; only the latest Stage::saidKept are kept.
    std::vector<std::string> takeSaid();
    void see(Sight sight);
    void know(std::vector<Prey> prey);
    // Partners' clip lengths by slot, which two-pet scenes time their moves by: whether the stage
    // has a character's, and keeping one (an empty table is ignored).
    bool knows(std::string_view partner) const;
    void know(const std::string& partner, Setup::Clips clips);
    // Where the drawn partner pet's touch zones and head are.
    void seePartner(std::vector<Zones::FlatZone> zones, std::optional<Point> head) {
        parts_.scenes.seePartner(std::move(zones), head);
    }
    void reduceMotion(bool on) { setup_.reducedMotion = on; }

    // The frame step and what the owner reads between frames.
    FrameDescription frame(double now, double refreshMs);
    double framesPerSecond() const;
    bool walking() const;
    std::optional<double> walkFramesPerSecond() const { return walkCadence_; }
    WorldRect heardPlaced() const;

    // Pointer, button, pet state and window.
    Bridge::StageMessage cursor(double x, double y, std::int64_t seq, double at);
    void button(bool down, double x, double y);
    // The state as decoded from the shell's text; absent when the text names no known state.
    void setState(std::optional<PetState> state, bool lowPower, bool thermal);
    void want();
    void resize(double petHeight);
    std::optional<Placement::Stride> walkPace(double refreshMs);

    // Whether the pet is free to start something of its own: in the show mode only, or in any mode.
    bool free(bool anyMode) const;

    // The parts' hooks as the owner and tests reach them.
    std::optional<std::string> happen(std::string_view event, double from,
                                      const Reactions::Reactor::Shape& shape = {}) {
        return parts_.life.happen(*this, *this, event, from, shape);
    }
    void walked(std::string_view motion) { parts_.life.walked(*this, *this, motion); }
    void asleep(bool on, bool drawing) { parts_.life.sleep(*this, *this, on, drawing); }
    double perform(const Reactions::Step& step, double now) { return parts_.life.perform(*this, *this, step, now); }
    void said(std::string_view moment, bool first) { parts_.speech.said(*this, *this, moment, first); }
    void saidSoon(std::string_view moment) { parts_.speech.saidSoon(*this, *this, moment); }
    void heard(std::string_view moment) { (void)apply(Order::Heard{std::string(moment)}); }
    bool voiceTakes(std::string_view sound, bool own) { return parts_.speech.voiceTakes(*this, *this, sound, own); }

    // What occupies the pet. The feature parts take the pet by an order and give it back with
    // their own fact again; everyday life takes it while the user carries it. Occupant::free lets go of all.
    void occupy(Occupant by, bool on = true) { (void)apply(Order::Occupy{by, on}); }

    // The view the parts read, which the owner and tests read too: the clock, the walker, the body,
    // the window, what occupies the pet, its state and the facts the parts show one another.
    const StageView& view() const { return *this; }
    bool wantsTakenAtOnce = false;

    // Exposed for the owner's inspection and for tests.
    const Setup& setup() const { return setup_; }
    const Life& life() const { return parts_.life; }
    Life& life() { return parts_.life; }
    const SpeechState& speech() const { return parts_.speech; }
    const StageGames& games() const { return parts_.games; }
    StageGames& games() { return parts_.games; }
    const StageRoom& room() const { return parts_.room; }
    using Chores = Activity::StageChores;
    const Chores& chores() const { return parts_.chores; }
    // Whether the native stage may hold its drawing, and whether the pet is unseen then.
    std::pair<bool, bool> mayHold() const;
    // The renderer's window x of the hips while it draws the ladder; absent when it cannot tell.
    void seeLadderHips(std::optional<double> x) { parts_.chores.seeLadderHips(x); }
    const StageScenes& scenes() const { return parts_.scenes; }
    double restUntil() const { return restUntil_; }

  private:
    StageInside(Setup setup, Body body);

    // The view the parts read (view()).
    const Occupancy& occupancy() const override { return occupancy_; }
    std::optional<PetState> state() const override { return state_; }
    std::optional<RunMode> mode() const override { return mode_; }
    double now() const override { return now_; }
    double wall() const override { return setup_.wall(); }
    double shownHeight() const override { return shownHeight_; }
    std::optional<Head> drawnHead() const override;
    bool reducedMotion() const override { return setup_.reducedMotion; }
    std::string_view clipName(std::string_view slot) const override;
    std::optional<Room> knockRoom() const override;
    StageFacts facts() const override;
    const Body& body() const override { return body_; }
    const std::optional<Placement::Walker>& walker() const override { return walker_; }
    const Placement::Size& size() const override { return size_; }
    const std::optional<Placement::Window>& asked() const override { return asked_; }
    const WorldRect& windowRect() const override { return windowRect_; }
    const std::optional<Bridge::ShellMessage::Init>& initial() const override { return initial_; }
    std::optional<Placement::Drawn> drawnNow() const override;
    std::optional<Point> drawnSize() const;

    void placeWalker();
    Placement::Size ownShape() const;
    void settle();
    void wander();
    std::vector<std::string> wornNow(const std::vector<std::string>& ids) const;
    // The window for a pet of this height: wider while a partner pet shows beside it.
    Placement::Size windowFor(double petHeight) const;

    // The one place where the parts' orders change the shared core.
    Answer apply(AnyOrder order) override;
    // Its shares: the walker's, the body's and the effects' orders (each true when the order was
    // theirs), and the rest, which the core takes or hands to the parts.
    bool walkerTakes(AnyOrder& order, Answer& answer);
    bool bodyTakes(AnyOrder& order, Answer& answer);
    bool effectsTake(AnyOrder& order);
    void coreTakes(AnyOrder& order);
    void burst(std::string_view name, double count, double shift = 0);

    void queue(Bridge::StageMessage message);
    void placed(const Bridge::ShellMessage::Placed& message);
    // A call: which of the features end first.
    void come(const Bridge::ShellMessage::Come& message);
    void dressed(const std::vector<std::string>& items);
    void played(std::optional<Placement::Walker::Event> event);
    // Runs a change of the walker (there must be one) on a copy, and keeps the copy always, or only
    // when the change answers something (an event, or true), so that a refused change leaves no trace;
    // answers what the change answered.
    enum class Keep { always, whenAnswered };
    template <class Change> auto changeWalker(Change&& change, Keep keep) {
        auto copy = *walker_;
        auto answer = change(copy);
        if (keep == Keep::always || answer) walker_ = std::move(copy);
        return answer;
    }
    // The frame's steps of the core: the clock (answers the time step), growth (answers its ring), the
    // walker, the weather (answers what shows) and the record's share of the core.
    double advance(double now);
    std::optional<FrameDescription::Grow> growStep();
    void stepWalker(const StagePart::Tick& tick, double refreshMs);
    std::optional<Weather::Frame> weatherStep(const StagePart::Tick& tick);
    FrameDescription coreRecord(double dt, Point anchor, const std::optional<Placement::Drawn>& drawn);
    FrameDescription::Weather weatherRecord(const Weather::Frame& weather) const;
    std::optional<Point> feet() const;
    void stopWalking();
    Life lifeAt(double height, double now) const;
    // What the games and the effects room need of the stage beyond its view, as it stands now, and
    // the effects of the frame so far.
    GameFacts gameFacts() override;
    StageRoom::Facts roomFacts() const override;
    const std::vector<FrameDescription::Effect>& frameEffects() const override { return effects_; }
    // A burst of particles born at this point of the window: the room grows for it.
    void roomFor(std::string_view name, double count, Point at);
    // The particle kinds the action catalogue lists, with their most particles.
    std::map<std::string, double, std::less<>> particleKinds_;
    // The activities' way into the core (brain/StageActivities.h), which the chores part is hosted by.
    struct ActivityLink;
    std::unique_ptr<ActivityLink> activities_;
    // The parts in the order the stage asks them: everyday life, speech, games and flight, chores,
    // two-pet scenes, the effects room.
    std::vector<StagePart*> order_;
    // The same parts in the order they give the pet up (StagePart::yieldRank).
    std::vector<StagePart*> yielding_;
    // Every part in order takes a step, or adds its share to the record.
    void walk(StagePart::Step step, const StagePart::Tick& tick);
    void share(StagePart::Share share, FrameDescription& record);

    // A partner pet beside ours holds the room; the partner side of a visit is busy.
    bool partnerShown() const { return parts_.scenes.shown(); }
    bool partnerBusy() const { return parts_.scenes.active(now_); }
    // A partner arrived or left: the window takes the shape for one pet or two.
    void partnerWindow();
    // Where a part stands the pet's feet in place of the walker (a ladder climb's column).
    std::optional<Point> partFeet() const;
    void logSaid(std::string_view moment);

    Setup setup_;
    Body body_;
    std::optional<Placement::Walker> walker_;
    std::optional<Bridge::ShellMessage::Init> initial_;
    std::vector<WorldDisplay> displays_;
    WorldRect windowRect_{0, 0, 0, 0};
    Placement::Size size_;
    std::optional<Placement::Window> asked_;
    Point lastSize_{0, 0};
    std::string lastWant_;
    std::optional<PetState> state_ = PetState::hidden;
    std::optional<RunMode> mode_;
    // Awake: idle or active, the states in which the pet lives on the desktop.
    bool awake() const { return state_ == PetState::idle || state_ == PetState::active; }
    bool lowPower_ = false;
    bool thermal_ = false;
    bool wanders_ = true;
    bool fastWalk_ = false;
    double restUntil_ = 0;
    std::optional<double> lastFrame_;
    double now_ = 0;
    double shownHeight_ = 140;
    Procedural::Grow grow_;
    std::optional<Point> sizeRing_;
    Weather::Clock weather_;
    std::string lastCue_;
    std::vector<std::string> outfit_;
    Sight sight_;
    bool petPressed_ = false;
    std::vector<Bridge::StageMessage> outbox_;
    std::vector<FrameDescription::Effect> effects_;
    std::optional<Placement::Gait> gait_;
    std::optional<double> walkCadence_;
    std::vector<std::string> saidLines_;
    Occupancy occupancy_;
    Point feetShift_{0, 0};
    std::vector<Prey> preyKnown_;

    // The feature parts, which the stage asks through their part interface (order_); the comments say
    // what each takes.
    struct Parts {
        Life life;
        SpeechState speech;
        // Chores and naps, with the ladder (activities): the shell's "activity", "ladder" and a come
        // during a chore; the pointer and the button first; the state (naps follow sleep); the frame step
        // after speech (the ladder's clock, a hunt's size) and after the walker; the window's shape; the
        // props, the level-up ring and the bubble's lift in the record. It takes the pet as a chore, a nap
        // or a ladder climb.
        Activity::StageChores chores;
        // Games and flight (games): the shell's "game", "flyNow", "debug" and "clip" (halt); the pointer,
        // the button and the gestures first; the state; flight starts before the walker steps; the room's
        // course shapes the window; the ball, the bug and the flight's spin in the record. It takes the pet
        // as a game.
        StageGames games;
        // Two-pet scenes (scenes): the shell's "partner", "scene", "sceneStop", "carry" and "duo"; the
        // partner's recognizer takes the cursor and the button; the facing after the walker and the
        // partner's feet offset; the partner in the record; the window widens while a partner shows. It
        // takes the pet as a scene.
        StageScenes scenes;
        // The effects room: the sky's edges for a burst, the room kept while it shows.
        StageRoom room;
    };
    Parts parts_;
};

} // namespace pelorix::Brain
