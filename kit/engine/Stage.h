#pragma once
// The behaviour engine of one native stage: built once from its setup, fed the shell's messages one at
// a time, stepped once per drawn frame. It answers "cursor", "activity" and "game" at once and queues
// everything else it has to say for takeMessages(). Its feature methods live beside the values of
// their subsystem (kit/life for everyday life); this header is the one class they all belong to.
#include "character/Body.h"
#include "effects/WeatherClock.h"
#include "engine/FrameDescription.h"
#include "engine/Placement.h"
#include "engine/StageSetup.h"
#include "engine/StageSight.h"
#include "life/SpeechState.h"
#include "life/StageLife.h"
#include "protocol/Bridge.h"
#include "rig/Procedural.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain {

class Stage {
  public:
    using Setup = StageSetup;
    using Life = StageLife;
    using Sight = StageSight;
    using Prey = StageSetup::ChoreSetup::Prey;
    using Point = std::pair<double, double>;

    struct Rest {
        double min;
        double max;
    };
    static constexpr Rest rest{6, 20};
    static constexpr double longestStep = 0.1;
    static constexpr double flightSpin = 0.35;

    // No stage when the setup's clips give no body.
    static std::unique_ptr<Stage> make(Setup setup);

    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Messages.
    std::optional<Bridge::StageMessage> receive(const Bridge::ShellMessage& message, double now);
    std::vector<Bridge::StageMessage> takeMessages();
    std::vector<std::string> takeSaid();
    void see(Sight sight);
    void know(std::vector<Prey> prey);
    // Partners' clip lengths by slot, which two-pet scenes time their moves by: whether the stage
    // has a character's, and keeping one (an empty table is ignored).
    bool knows(std::string_view partner) const;
    void know(const std::string& partner, Setup::Clips clips);
    void reduceMotion(bool on) { setup_.reducedMotion = on; }

    // The frame step and what the owner reads between frames.
    FrameDescription frame(double now, double refreshMs);
    double framesPerSecond() const;
    bool walking() const;
    std::optional<double> walkFramesPerSecond() const { return walkCadence_; }
    WorldRect heardPlaced() const;
    std::optional<Placement::Drawn> drawnNow() const;
    std::optional<Point> drawnSize() const;

    // Pointer, button, pet state and window.
    Bridge::StageMessage cursor(double x, double y, std::int64_t seq, double at);
    void button(bool down, double x, double y);
    void setState(std::string_view state, bool lowPower, bool thermal);
    void placeWalker();
    void want();
    Placement::Size ownShape() const;
    void resize(double petHeight);
    void settle();
    void wander();
    std::optional<Placement::Stride> walkPace(double refreshMs);

    bool free(bool anyMode) const;
    std::vector<std::string> wornNow(const std::vector<std::string>& ids) const;

    // Everyday life (kit/life/StageLife.cpp, StagePerform.cpp, StagePointer.cpp).
    std::optional<std::string> happen(std::string_view event, double from,
                                      const Reactions::Reactor::Shape& shape = {});
    void pump(double now);
    void lifeStep(double dt, bool free, bool calm);
    void walked(std::string_view motion);
    void landed();
    void getUp(double now);
    void asleep(bool on, bool drawing);
    void burst(std::string_view name, double count);
    void fade(std::string_view name, double seconds);
    double perform(const Reactions::Step& step, double now);
    double knock(const Reactions::Step& step, double now);
    struct Room {
        double left, right, top;
    };
    std::optional<Room> knockRoom() const;
    void lifeCursor(const Gestures::Sample& sample, Point world);
    void gesture(Gestures::Event event);
    bool call(double x);
    bool felt(std::string_view gesture, double count, double from);
    void emote(std::string_view name);

    // Speech (kit/life/StageSpeech.cpp).
    void makeSpeakers();
    void said(std::string_view moment, bool first);
    void saidSoon(std::string_view moment);
    void heard(std::string_view moment);
    void speak(bool again);
    void bubbleSay(std::string_view text, std::string_view tone);
    void startVoice(const Voice::Clip& clip, std::string_view sound);
    void talkWithout(const std::optional<Voice::Clip>& clip, bool over);
    // True when a voice clip took the sound: the caller then sends no "sound" of its own.
    bool voiceTakes(std::string_view sound, bool own);
    void speechFrame();
    std::optional<FrameDescription::Bubble> speechBubble();

    // Read-only state.
    const std::string& state() const { return state_; }
    double now() const { return now_; }
    double shownHeight() const { return shownHeight_; }
    bool wantsTakenAtOnce = false;

    // Exposed for the owner's inspection and for tests.
    const Setup& setup() const { return setup_; }
    const Body& body() const { return body_; }
    const std::optional<Placement::Walker>& walker() const { return walker_; }
    const Life& life() const { return life_; }
    Life& life() { return life_; }
    const SpeechState& speech() const { return speech_; }
    const Placement::Size& size() const { return size_; }
    const std::optional<Placement::Window>& asked() const { return asked_; }
    const WorldRect& windowRect() const { return windowRect_; }
    const std::optional<Bridge::ShellMessage::Init>& initial() const { return initial_; }
    const std::vector<std::string>& outfit() const { return outfit_; }
    bool pendingWelcome() const { return pendingWelcome_; }
    double restUntil() const { return restUntil_; }
    bool wanders() const { return wanders_; }
    bool fastWalk() const { return fastWalk_; }

  private:
    Stage(Setup setup, Body body);

    void queue(Bridge::StageMessage message);
    void placed(const Bridge::ShellMessage::Placed& message);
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
    std::optional<Point> feet() const;
    void stopWalking();
    // The button is down on the pet: the recognizer holds its press.
    bool pressHeld() const { return life_.gestures.holding().has_value(); }

    // The features of later subsystems (activities, games and flight, two-pet scenes) are not in the
    // engine yet: until they are, nothing of theirs runs, and each question about them answers so.
    bool choreRuns() const { return false; }
    // A sleeping pet's nap is a chore run: while one runs, the pet is neither lifted nor answers gestures.
    bool napRuns() const { return false; }
    bool ladderRuns() const { return false; }
    bool gameRuns() const { return false; }
    bool partnerShown() const { return false; }
    bool roomKept() const { return false; }
    // What speech asks of a running chore and of a ladder climb: whether the pet is out of sight inside
    // the chore's prop (its "inside" phase, the prop not shaking), the chore's lift in pet heights, the
    // height of the prop it shows in pet heights, and the side of the ladder from the pet.
    bool choreHidesPet() const { return false; }
    std::optional<double> choreLift() const { return std::nullopt; }
    std::optional<double> choreShownPropHeight() const { return std::nullopt; }
    std::optional<double> ladderToward() const { return std::nullopt; }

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
    std::string state_ = "hidden";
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
    bool pendingWelcome_ = false;
    Life life_;
    SpeechState speech_;
    Point feetShift_{0, 0};
    std::vector<Prey> preyKnown_;
};

} // namespace pelorix::Brain
