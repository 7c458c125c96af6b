#pragma once
// Games and flight, a feature part of the stage: the shell's request for a game and its queue, the
// running game (fetch, copycat, hide and seek, the bug chase), the user's pointer in it, the ball
// and its "ball" messages, the ball left lying after a game, and a winged pet's flights.
//
// It reads the stage through its view and a few facts the stage gathers for it (GameFacts), and
// changes the stage only by orders. It joins the stage's steps as one of its parts
// (core/StagePart.h): the shell's "game", "flyNow", "come", a halt and the
// debug switch "gamePlayer"; the pointer, the button and the recognised gestures first; the pet
// state; the flight before the walker steps; the games, the bug and the loose ball after it; the
// window's shape while it flies; the ball, the rock, the bug and the air pose in the frame record.
//
// One rule for the ball's coordinates: the game keeps the ball in world points (its x, and its
// height above the floor); the "ball" message carries its centre in world points, which is where the
// shell puts the ball's own panel; the frame record's ball prop and the pointer are in the pet
// window's points, that is world points minus the drawn window's origin.
#include "core/FrameDescription.h"
#include "core/Orders.h"
#include "core/Placement.h"
#include "core/StagePart.h"
#include "core/StageView.h"
#include "games/Bug.h"
#include "games/Copycat.h"
#include "games/Fetch.h"
#include "games/Flight.h"
#include "games/Hide.h"
#include "games/Toss.h"
#include "platform/Plane.h"
#include "protocol/Kinds.h"
#include "protocol/StagePayloads.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain {

// What the games need of the stage beyond its view, gathered by the stage at each hook.
struct GameFacts {
    using Point = Plane::Point;
    // What the last drawn frame showed, in window points: the head, the mouth, and whether a drawn
    // pixel of the pet lies under a point.
    std::optional<Point> head;
    std::optional<Point> mouth;
    std::function<bool(double, double)> pick;
    // Everyday life is busy with the pet (running, calling, a held press), the weather plays a
    // scene, the pet grows, or a chore holds its size.
    bool busy = false;
    bool bodyBusy = false;
    // Whether the pet sulks, the mood first brought up to now; asked only where it decides something.
    std::function<bool()> sulks;
    // A chore waits for the pet to be free.
    bool choreQueued = false;
    // The partner side of a visit is busy, and a partner pet stands beside ours.
    bool partnerBusy = false;
    bool partnerShown = false;
    // Life lets the pet wander now, and it is bedtime or night.
    bool night = false;
    bool lowPower = false;
    double restUntil = 0;
    bool wanders = true;
    bool flies = false;
    bool fastWalk = false;
    Point feetShift{0, 0};
    const Random* random = nullptr;

    double draw() const { return random && *random ? (*random)() : 0; }
    bool sulking() const { return sulks && sulks(); }
};

// Where the games gather their facts, as they stand, at each of the stage's steps.
class GameFactsSource {
  public:
    virtual GameFacts gameFacts() = 0;

  protected:
    ~GameFactsSource() = default;
};

struct StageGames final : StagePart {
    using Point = Plane::Point;
    using Game = SoloGame;

    // The ball left lying after a game, and the area it rolls in.
    struct Loose {
        Toss::LooseBall ball;
        double floor = 0, lo = 0, hi = 0, top = 0;
    };
    struct Queued {
        Game name = Game::fetch;
        double until = 0;
    };
    struct GameState {
        std::optional<Loose> loose;
        std::optional<Queued> queued;
        double queueAt = 0;
        StageBall ballSent;
        double ballSentAt = -1e300;
        std::optional<StageBall> ballNow;
        double spin = 0;
        bool player = false;
        int serial = 0;
    };
    struct Rock {
        double x = 0, y = 0, prop = 0, shake = 0;
    };
    struct GameRun {
        Game name = Game::fetch;
        int serial = 0;
        std::optional<Games::Fetch> fetch;
        std::optional<Games::Copycat> copy;
        std::optional<Games::Hide> hide;
        double home = 0;
        double lo = 0, hi = 0;
        double side = 1;
        double floor = 0;
        std::optional<Games::Ball> ball;
        bool held = false;
        std::vector<Games::Sample> samples;
        bool rock = false;
        Rock rockAt;
        std::string text;
        double textAt = 0;
        int shownMoves = 0;
        std::optional<double> away;
        double player = 0;
        bool petHidden = false;
        bool bug = false;
        int bugScore = 0;
        bool bugDone = false;

        int score() const;
        void delay(double by);
    };

    // A flight under way.
    enum class Why { about, bug, ball };
    struct Steer {
        Flight::Point goal;
        bool landing = false;
        std::optional<double> top;
    };
    struct FlightRun {
        Why why = Why::about;
        // How it is steered: a route, the chase of a bug, or after the ball of the game with this serial.
        std::optional<Flight::Route> route;
        std::optional<int> bugId;
        bool bugGame = false;
        std::optional<int> ballSerial;
        bool crouching = true;
        double at = 0;
        std::optional<Flight::WingDrive> drive;
        Flight::Flyer flyer;
    };
    struct Chase {
        struct View {
            double x = 0, y = 0, z = 0, facing = 1, seen = 0;
        };
        int id = 0;
        Bug::Fly bug;
        bool game = false;
        std::optional<View> view;
    };
    struct AirState {
        std::optional<FlightRun> flight;
        double now = 0;
        double spin = 0;
        double lift = 0;
        bool window = false;
        double flewAt = 0;
        std::optional<double> wait;
        std::optional<Chase> chased;
        int chases = 0;
    };

    GameState games;
    std::optional<GameRun> game;
    AirState air;

    // The stage's parts: the shell's "game", "flyNow", "debug" and "clip" (a halt); the pointer, the
    // button and the recognised gestures first while a game runs; the state; flight before the walker
    // steps, the games after it; the ball, the bug and the flight's spin over the body. The facts come
    // from the source the stage gives.
    void gatherFrom(GameFactsSource& source) { source_ = &source; }
    void receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message,
                 Reply& reply) override;
    std::optional<Hit> claimCursor(const StageView& stage, Orders& orders, double x, double y, double at) override;
    bool claimButton(const StageView& stage, Orders& orders, bool down, double x, double y) override;
    bool heed(const StageView& stage, Orders& orders, const AnyOrder& order) override;
    void step(const StageView& stage, Orders& orders, Step step, const Tick& tick) override;
    void record(const StageView& stage, Share share, FrameDescription& record) override;
    // The game gives the pet up after a chore or a ladder climb: it ends at a call to a spot.
    int yieldRank() const override { return 1; }
    bool called(const StageView& stage, Orders& orders, std::optional<double> x) override;
    // A game ends where the pet is taken from it.
    void letGo(const StageView& stage, Orders& orders) override { end(stage, orders); }
    // A running game moves.
    Stillness stillness(const StageView& stage) const override { return {!stage.occupancy().game(), false}; }
    // A walk stops when a scene takes the pet.
    void yieldToScene(const StageView& stage, Orders& orders) override { halt(stage, orders); }

    // The shell's "game": the phase answered at once ("started" for a request that waits).
    StageGame start(const StageView& stage, Orders& orders, const GameFacts& facts, Game name);
    // Ends the running game and reports it; no phase: done or declined by the score.
    void end(const StageView& stage, Orders& orders, std::optional<ActivityPhase> phase = std::nullopt);
    // A walking pet stops where it is.
    void halt(const StageView& stage, Orders& orders);
    // The debug switches the games own: "gamePlayer".
    void debugSwitch(std::string_view name, bool on);
    // The debug take-off.
    void flyNow(const StageView& stage, Orders& orders, const GameFacts& facts);

    // The pointer: the game's hit, or none for the ordinary hit test. The button: whether the game
    // took it. A recognised gesture.
    std::optional<StageHit> cursor(const StageView& stage, const GameFacts& facts, double x, double y, double at);
    bool button(const StageView& stage, Orders& orders, const GameFacts& facts, bool down, double x, double y);
    void gesture(const StageView& stage, Orders& orders, std::string_view name);
    // The new pet state is stored; `was` the one before.
    void stateChanged(const StageView& stage, Orders& orders, const GameFacts& facts);

    // The frame step: a flight before the walker, the games, the bug and the loose ball after it.
    void flightStep(const StageView& stage, Orders& orders, const GameFacts& facts, double dt);
    void frame(const StageView& stage, Orders& orders, const GameFacts& facts, double dt);
    // The window while the pet flies; none for the pet's own.
    std::optional<Placement::Size> shape(const StageView& stage) const override;
    // The ball, the rock and the bug, the air pose and the feet lowered by the flight's bob.
    void record(const StageView& stage, FrameDescription& record) const;
    // The flight's roll laid over the body, none on the ground.
    double spin() const { return air.spin; }

    // The copycat row as the bubble shows it: the signs of the moves shown, or of those answered and
    // a "?" for each move still to answer.
    static std::string rowText(const Games::Copycat& copy);

    // Exposed for the tests.
    std::optional<Point> ballInWindow(const StageView& stage) const;
    Flight::WindowSize flightWindow(const StageView& stage) const;
    bool startFlight(const StageView& stage, Orders& orders, const GameFacts& facts, FlightRun run);

  private:
    GameFacts gathered() const { return source_ ? source_->gameFacts() : GameFacts{}; }
    GameFactsSource* source_ = nullptr;

    std::string_view gameNow(const StageView& stage, Orders& orders, const GameFacts& facts, Game name);
    void later(const StageView& stage, Orders& orders, const GameFacts& facts);
    bool begin(const StageView& stage, Orders& orders, const GameFacts& facts, Game name);
    void line(Orders& orders, std::string_view moment, bool first);
    void moment(const StageView& stage, Orders& orders, const GameFacts& facts, std::string_view name);
    void sound(Orders& orders, std::string_view name);
    void report(Orders& orders, Game name, ActivityPhase phase, int score);

    // The ball.
    Point origin(const StageView& stage) const;
    Games::Area area(const StageView& stage, const GameRun& run, double topShare) const;
    double takeSpot(const StageView& stage, const GameRun& run, double x) const;
    void walkTo(Orders& orders, double x, Placement::Walker::How how);
    void throwBall(const StageView& stage, Orders& orders, const GameFacts& facts, Games::Throw v, double at);
    void followBall(const StageView& stage, Orders& orders, const GameFacts& facts);
    void ballOut(const StageView& stage, Orders& orders, std::optional<StageBall> ball, bool rolls);
    void letBallGo(const StageView& stage, Orders& orders, const GameRun& run);
    bool onRock(const StageView& stage, const GameFacts& facts, double x, double y) const;

    // The play of each game and its cues.
    void fetchFrame(const StageView& stage, Orders& orders, const GameFacts& facts, double dt);
    void copyFrame(const StageView& stage, Orders& orders);
    void hideFrame(const StageView& stage, Orders& orders, const GameFacts& facts, Point at);
    void cue(const StageView& stage, Orders& orders, const GameFacts& facts, Games::Cue cue, bool copycat);
    bool same(int serial) const { return game && game->serial == serial; }

    // Flight and the bug.
    std::optional<Point> mouthInWorld(const StageView& stage, const GameFacts& facts) const;
    Flight::Air airSpace(const StageView& stage) const;
    void flightMaybe(const StageView& stage, Orders& orders, const GameFacts& facts);
    bool flyAbout(const StageView& stage, Orders& orders, const GameFacts& facts);
    bool chaseBug(const StageView& stage, Orders& orders, const GameFacts& facts, Bug::Fly fly, bool isGame);
    std::optional<Steer> steer(const StageView& stage, const GameFacts& facts, FlightRun& run);
    void endFlight(const StageView& stage, Orders& orders, const GameFacts& facts, bool landed);
    void bugFrame(const StageView& stage, Orders& orders, const GameFacts& facts);
    void bugCue(const StageView& stage, Orders& orders, const GameFacts& facts, Bug::Cue cue);
    void airGlad(const StageView& stage, Orders& orders, const GameFacts& facts);
    void airRecord(const StageView& stage, FrameDescription& record) const;
    void looseFrame(const StageView& stage, Orders& orders, const GameFacts& facts, double dt);
};

} // namespace pelorix::Brain
