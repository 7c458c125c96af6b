// The game rules at their edges: how long a request waits, the cues of a game's last step, how
// close the pet must come to the ball, and how far from the ball a press still takes it.
#include "StageSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using S = Bridge::StageMessage;
using FetchPhase = Games::Fetch::Phase;

template <class C> std::vector<C> only(const std::vector<S>& messages) {
    std::vector<C> out;
    for (const auto& m : messages)
        if (const auto* c = m.as<C>()) out.push_back(*c);
    return out;
}

// An awake pet on one display, placed where it asked, its greeting over, no random walk.
struct GameDesk {
    std::unique_ptr<Stage> stage;
    double t = 0;
    std::vector<S> heard;
    std::vector<std::string> said;

    explicit GameDesk(bool reduced = false) {
        stage = stageFrom(goodFiles(), reduced);
        stage->receive(M::Init{"show", false, 140, "fox", 800, 900, -1}, 0);
        stage->receive(world(), 0);
        stage->receive(state("idle"), 0);
        place();
        stage->receive(M::Wander{false}, 0);
        for (int i = 0; i < 40 && (stage->life().running || stage->view().body().busy(false)); ++i) step(0.25);
        take();
    }
    void place() {
        if (const auto& a = stage->view().asked()) stage->receive(M::Placed{a->x, a->y, a->w, a->h, 2}, t);
    }
    void take() {
        auto out = stage->takeMessages();
        heard.insert(heard.end(), out.begin(), out.end());
        for (auto& line : stage->takeSaid()) said.push_back(std::move(line));
    }
    StageGame ask(SoloGame name) {
        const auto reply = stage->receive(M::Game{std::string(rawValue(name))}, t);
        take();
        return reply && reply->as<StageGame>() ? *reply->as<StageGame>() : StageGame{};
    }
    FrameDescription frame(double fps = 60) {
        t += 1 / fps;
        FrameDescription f = stage->frame(t, 1000 / fps);
        place();
        take();
        return f;
    }
    void step(double seconds) {
        const double end = t + seconds;
        while (t < end - 1e-9) frame();
    }
    const Placement::Walker& walker() const { return *stage->view().walker(); }
};

TEST(GameRules, AWaitingRequestLapsesEightSecondsAfterItWasMade) {
    GameDesk d;
    d.stage->occupy(Occupant::carried);
    d.step(1);
    const double asked = d.t;
    EXPECT_EQ(d.ask(SoloGame::copycat).phase, ActivityPhase::started);
    ASSERT_TRUE(d.stage->games().games.queued);
    EXPECT_DOUBLE_EQ(d.stage->games().games.queued->until, asked + 8);
    d.step(7.7);
    EXPECT_TRUE(d.stage->games().games.queued);
    EXPECT_TRUE(only<StageGame>(d.heard).empty());
    d.step(0.6);
    EXPECT_FALSE(d.stage->games().games.queued);
    EXPECT_EQ(only<StageGame>(d.heard), (std::vector<StageGame>{{SoloGame::copycat, ActivityPhase::declined, 0}}));
}

TEST(GameRules, APressTakesTheBallWithinItsGrip) {
    // The grip reaches 1.8 ball radii (a radius is 0.06 of the pet's 140 points): 15.12 points.
    struct Case {
        double off;
        bool taken;
    };
    for (const Case& c : {Case{0, true}, Case{15, true}, Case{-15, true}, Case{15.3, false}, Case{-15.3, false}}) {
        SCOPED_TRACE(c.off);
        GameDesk d;
        d.ask(SoloGame::fetch);
        d.step(0.1);
        const auto balls = only<StageBall>(d.heard);
        ASSERT_FALSE(balls.empty());
        const StageBall ball = balls.back();
        const auto placed = d.stage->heardPlaced();
        const double x = ball.x - placed.x + c.off, y = ball.y - placed.y;
        // The pointer over it is taken by the game, which tells the shell it is on something.
        const S hover = d.stage->cursor(x, y, 1, d.t);
        ASSERT_TRUE(hover.as<StageHit>());
        EXPECT_EQ(hover.as<StageHit>()->on, c.taken);
        d.stage->receive(M::Button{true, x, y}, d.t);
        ASSERT_TRUE(d.stage->games().game);
        EXPECT_EQ(d.stage->games().game->held, c.taken);
        EXPECT_EQ(d.stage->games().game->fetch->phase == FetchPhase::held, c.taken);
    }
}

// Throws the ball hard to the right and steps until it lies still far from home.
bool throwFar(GameDesk& d) {
    d.ask(SoloGame::fetch);
    d.step(0.1);
    const auto balls = only<StageBall>(d.heard);
    if (balls.empty()) return false;
    const auto placed = d.stage->heardPlaced();
    double x = balls.back().x - placed.x, y = balls.back().y - placed.y;
    d.stage->receive(M::Button{true, x, y}, d.t);
    for (int i = 1; i <= 6; ++i) {
        x += 30;
        d.stage->cursor(x, y, i, d.t + 0.01 * i);
    }
    d.t += 0.06;
    d.stage->receive(M::Button{false, x, y}, d.t);
    for (int i = 0; i < 60 * 20; ++i) {
        d.frame();
        if (!d.stage->games().game) return false;
        if (d.stage->games().game->fetch->phase == FetchPhase::chase) return true;
    }
    return false;
}

TEST(GameRules, ThePetHasTheBallOnceItStandsWithinHalfItsHeight) {
    struct Case {
        double away; // pet heights from the ball where a walk puts the pet
        bool has;
    };
    for (const Case& c : {Case{0.45, true}, Case{0.55, false}}) {
        SCOPED_TRACE(c.away);
        GameDesk d(true);
        ASSERT_TRUE(throwFar(d));
        const double ball = d.stage->games().game->ball->x;
        const double side = ball > d.walker().px ? 1 : -1;
        const double to = ball - side * c.away * 140;
        d.stage->receive(M::Walk{to}, d.t);
        bool stood = false;
        for (int i = 0; i < 60 * 20 && !stood; ++i) {
            d.frame();
            ASSERT_TRUE(d.stage->games().game);
            stood = std::abs(d.walker().px - to) < 1e-6;
            if (stood) {
                EXPECT_EQ(d.stage->games().game->fetch->phase == FetchPhase::carry, c.has);
            }
        }
        ASSERT_TRUE(stood) << "the walk reached " << to;
        if (!c.has) {
            // It runs on to its pickup spot beside the ball and takes it there.
            ASSERT_TRUE([&] {
                for (int i = 0; i < 60 * 10; ++i) {
                    d.frame();
                    if (d.stage->games().game->fetch->phase == FetchPhase::carry) return true;
                }
                return false;
            }());
            EXPECT_NEAR(std::abs(d.walker().px - ball), 0.3 * 140, 2);
        }
    }
}

// A round won on the last step cheers in that same frame, before the game ends.
TEST(GameRules, TheLastStepsCuesPlayBeforeTheGameEnds) {
    struct Case {
        SoloGame game;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{SoloGame::copycat, {"game.copycat.row"}}, Case{SoloGame::hide, {}}}) {
        SCOPED_TRACE(rawValue(c.game));
        GameDesk d(true);
        d.stage->receive(M::DebugSwitch{"gamePlayer", true}, 0);
        d.ask(c.game);
        FrameDescription last;
        std::vector<std::string> lastLines;
        for (int i = 0; i < 60 * 120 && d.stage->games().game; ++i) {
            const auto before = d.said.size();
            last = d.frame();
            lastLines.assign(d.said.begin() + std::ptrdiff_t(before), d.said.end());
        }
        ASSERT_FALSE(d.stage->games().game);
        EXPECT_EQ(only<StageGame>(d.heard).back(), (StageGame{c.game, ActivityPhase::done, 1}));
        EXPECT_EQ(lastLines, c.lines);
        const bool laughed = std::any_of(last.effects.begin(), last.effects.end(),
                                         [](const FrameDescription::Effect& e) { return e.kind == "sparkles"; });
        EXPECT_TRUE(laughed) << "the cheer's laugh";
    }
}

} // namespace
} // namespace pelorix::Brain
