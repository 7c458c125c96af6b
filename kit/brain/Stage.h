#pragma once
// The brain of one native stage: built once from its setup, fed the shell's messages one at a time,
// stepped once per drawn frame. It answers "cursor", "activity" and "game" at once and queues
// everything else it has to say for takeMessages().
//
// This is the face the shell's side, the stage drawing and the tools hold. The shared core and the
// feature parts live inside (brain/StageInside.h, which only the brain's own files include), so that a
// change inside a part rebuilds the brain and the parts' own tests, not every holder of a stage. A
// holder that reads a part (life(), games() and the others) includes that part's header itself.
#include "activities/ChoreSetup.h"
#include "brain/StageSight.h"
#include "core/FrameDescription.h"
#include "core/Occupancy.h"
#include "core/Placement.h"
#include "platform/Plane.h"
#include "protocol/Bridge.h"
#include "protocol/Kinds.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain {

struct StageSetup;
struct StageLife;
struct SpeechState;
class StageView;
struct StageGames;
struct StageRoom;
struct StageScenes;
class StageInside;
namespace Activity {
struct StageChores;
}
namespace Reactions {
struct Step;
}

class Stage final {
  public:
    using Setup = StageSetup;
    using Life = StageLife;
    using Sight = StageSight;
    using Prey = Activity::ChoreSetup::Prey;
    using Point = Plane::Point;
    using Chores = Activity::StageChores;
    // A partner's clip lengths by slot, as the setup holds its own (StageSetup::Clips).
    using Clips = std::map<std::string, std::vector<double>, std::less<>>;

    struct Rest {
        double min;
        double max;
    };
    static constexpr Rest rest{6, 20};
    static constexpr double longestStep = 0.1;

    // No stage when the setup's clips give no body.
    static std::unique_ptr<Stage> make(Setup setup);

    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage();

    // Messages.
    std::optional<Bridge::StageMessage> receive(const Bridge::ShellMessage& message, double now);
    std::vector<Bridge::StageMessage> takeMessages();
    // The moments said since the owner last took them; only the latest saidKept are kept.
    std::vector<std::string> takeSaid();
    static constexpr std::size_t saidKept = 256;
    void see(Sight sight);
    void know(std::vector<Prey> prey);
    // Partners' clip lengths by slot, which two-pet scenes time their moves by: whether the stage
    // has a character's, and keeping one (an empty table is ignored).
    bool knows(std::string_view partner) const;
    void know(const std::string& partner, Clips clips);
    // Where the drawn partner pet's touch zones and head are.
    void seePartner(std::vector<Zones::FlatZone> zones, std::optional<Point> head);
    void reduceMotion(bool on);

    // The frame step and what the owner reads between frames.
    FrameDescription frame(double now, double refreshMs);
    double framesPerSecond() const;
    bool walking() const;
    std::optional<double> walkFramesPerSecond() const;
    WorldRect heardPlaced() const;

    // Pointer, button, pet state and window.
    Bridge::StageMessage cursor(double x, double y, std::int64_t seq, double at);
    void button(bool down, double x, double y);
    // The state as decoded from the shell's text; absent when the text names no known state.
    void setState(std::optional<PetState> state, bool lowPower, bool thermal);
    void want();
    void resize(double petHeight);
    std::optional<Placement::Stride> walkPace(double refreshMs);
    // Whether the window the stage asks for counts as placed once asked, where it fits the display:
    // for an owner that places the window itself before the shell hears of it.
    void wantsTakenAtOnce(bool on);

    // Whether the pet is free to start something of its own: in the show mode only, or in any mode.
    bool free(bool anyMode) const;

    // The parts' hooks as the owner and tests reach them.
    std::optional<std::string> happen(std::string_view event, double from);
    void walked(std::string_view motion);
    void asleep(bool on, bool drawing);
    double perform(const Reactions::Step& step, double now);
    void said(std::string_view moment, bool first);
    void saidSoon(std::string_view moment);
    void heard(std::string_view moment);
    bool voiceTakes(std::string_view sound, bool own);

    // What occupies the pet. The feature parts take the pet by an order and give it back with
    // their own fact again; everyday life takes it while the user carries it. Occupant::free lets go of all.
    void occupy(Occupant by, bool on = true);

    // The view the parts read, which the owner and tests read too: the clock, the walker, the body,
    // the window, what occupies the pet, its state and the facts the parts show one another.
    const StageView& view() const;

    // Exposed for the owner's inspection and for tests.
    const Setup& setup() const;
    const Life& life() const;
    Life& life();
    const SpeechState& speech() const;
    const StageGames& games() const;
    StageGames& games();
    const StageRoom& room() const;
    const Chores& chores() const;
    // Whether the native stage may hold its drawing, and whether the pet is unseen then.
    std::pair<bool, bool> mayHold() const;
    // The renderer's window x of the hips while it draws the ladder; absent when it cannot tell.
    void seeLadderHips(std::optional<double> x);
    const StageScenes& scenes() const;
    double restUntil() const;

  private:
    explicit Stage(std::unique_ptr<StageInside> inside);

    std::unique_ptr<StageInside> in_;
};

} // namespace pelorix::Brain
