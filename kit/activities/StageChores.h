#pragma once
// Chores, naps, the hunt and the ladder game, the stage's activities part. Each job is an object of its
// own that keeps its state (Chores, Naps, Hunting, LadderGame); this part routes the stage's steps among
// them. A character with a den or a cave naps while it sleeps; on its own timer the pet climbs a ladder
// to the menu bar's clock. The celebration shower is here too, and the level-up show (LevelUpShow) is
// run from here.
//
// It reads the stage through its view and the activities' host and changes it by orders. It joins the
// stage's steps as one of its parts (core/StagePart.h): the shell's messages, the pointer and the button
// first, the pet state, the frame step (after speech and after the walker), the window's shape, held
// sizes, and its share of the frame record.
#include "activities/ActivityHost.h"
#include "activities/ChoreRuns.h"
#include "activities/Chores.h"
#include "activities/Hunting.h"
#include "activities/LadderGame.h"
#include "activities/LevelUpShow.h"
#include "activities/Naps.h"
#include "core/FrameDescription.h"
#include "core/Orders.h"
#include "core/StagePart.h"
#include "core/StageView.h"
#include "platform/Plane.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Activity {

// What a run tells the shell and the stage, the same for every job.
void sendActivity(Orders& o, std::string_view kind, std::string_view phase);
void playSound(Orders& o, std::string_view name);
void occupy(Orders& o, Occupant by);
// Lets go of the pet as a chore, a nap or a ladder climb, whichever holds it.
void release(const StageView& v, Orders& o);
// Where the pet's feet are drawn in the window.
Plane::Point feetPoint(const StageView& v);

struct StageChores final : StagePart {
    using View = StageView;
    using Point = Plane::Point;

    StageChores() = default;
    // The jobs reach one another through the part that holds them.
    StageChores(const StageChores&) = delete;
    StageChores& operator=(const StageChores&) = delete;

    // The stage's parts: the shell's "activity", "ladder", "shower", the level-up and a partner's
    // arrival; the pointer and the button first, and a point off the pet on a nap's prop; the state
    // (naps follow sleep); the frame step after speech, after the walker and at the anchor; the floor
    // line, the props and the level-up ring in the record; what the running chore shows. What they
    // read beyond the view comes from the host the stage gives.
    void hostedBy(Host& host) { host_ = &host; }
    void receive(const View& v, Orders& o, const Bridge::ShellMessage& message, Reply& reply) override;
    std::optional<Hit> claimCursor(const View& v, Orders& o, double x, double y, double at) override;
    bool claimButton(const View& v, Orders& o, bool down, double x, double y) override;
    bool claimOffPet(const View& v, double x, double y) override;
    void step(const View& v, Orders& o, Step step, const Tick& tick) override;
    void record(const View& v, Share share, FrameDescription& record) override;
    void show(const View& v, StageFacts& facts) const override;
    // A chore's narrow window, a ladder climb's feet, a hunt or a climb holding the height, the
    // level-up show, and a chore's shrink holding the room.
    std::optional<Placement::Size> shape(const View& v) const override { return chores.ownShape(v); }
    std::optional<Point> feet() const override { return ladder.feet(); }
    bool holdsHeight(const View& v, double height) override { return chores.holdSize(v, height); }
    bool showsLevelUp() const override { return levelShow_.active(); }
    bool holdsRoom(const View&) const override { return chores.state.shrink.has_value(); }
    // Chores and climbs give the pet up first; a call ends a chore unless its scene plays.
    int yieldRank() const override { return 0; }
    bool called(const View& v, Orders& o, std::optional<double> x) override;
    // A ladder climb ends where the pet is taken from it.
    void letGo(const View& v, Orders& o) override;
    // A chore ends declined when a scene takes the pet.
    void yieldToScene(const View& v, Orders& o) override;
    bool windowPlaced(const View&, const Placement::Size&, double w, double h) override {
        return chores.placed(w, h);
    }
    // A ladder climb moves; a chore holds still while the pet sits hidden in its prop, or while a nap
    // holds without shaking.
    Stillness stillness(const View& v) const override;
    // A hunt's layout or a tall prop keeps its window when a partner pet comes or goes.
    bool keepsWindow(const View&) const override {
        return chores.run && ((hunting.run && hunting.run->layout) || (chores.run->prop && chores.run->prop->tall));
    }

    // The window a hunt or a ladder climb asks for in place of the pet's own.
    std::optional<Placement::Size> wantShape(const View& v) const;
    // The renderer's window x of the hips while it draws the ladder.
    void seeLadderHips(std::optional<double> x) { ladder.seeHips(x); }

    Chores chores{*this};
    Naps naps{*this};
    Hunting hunting{*this};
    LadderGame ladder{*this};

  private:
    void shower(const View& v, Orders& o, Host& h, std::string_view kind);

    Host* host_ = nullptr;
    LevelUpShow levelShow_;
};

} // namespace pelorix::Brain::Activity
