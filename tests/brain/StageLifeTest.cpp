// Everyday life on the stage, each behaviour at its boundary: hard landings, the counts of joyful
// particles, the self-play permission and its timer, and the room a knock needs. (The spacing of the
// mood snapshots and the waits of a plan while the pet sleeps unseen are tested on the part alone.)
#include "StageSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using Json = nlohmann::json;
using Mode = Placement::Walker::Mode;

// A row named "<event>.row" that answers the event every time with the plan.
Json row(const std::string& event, Json plan) {
    return {{"id", event + ".row"}, {"event", event}, {"priority", 1}, {"cooldown", 0}, {"plan", std::move(plan)}};
}

Json sound(const char* name) { return {{"do", "sound"}, {"name", name}}; }

// The test stage folder answering only the given rows, its feet given by init.
std::unique_ptr<Stage> stageWith(const Json& rows, const Bridge::ShellMessage& start = init()) {
    auto files = goodFiles();
    files["data/reactions.json"] = Json{{"version", 1}, {"rows", rows}}.dump();
    auto stage = stageFrom(files);
    if (!stage) return nullptr;
    stage->receive(start, 0);
    stage->receive(world(), 0);
    stage->receive(M::Wander{false}, 0);
    stage->receive(state("idle"), 0);
    return stage;
}

// The same, standing and settled after its first second, with nothing left to tell.
std::unique_ptr<Stage> settled(const Json& rows, std::string mode = "show") {
    auto stage = stageWith(rows, init(std::move(mode)));
    if (!stage) return nullptr;
    for (double t = 0; t <= 1; t += 0.25) stage->frame(t, 16.6);
    stage->takeMessages();
    stage->takeSaid();
    return stage;
}

TEST(StageLife, ALandingIsHardOnlyAboveTheHardSpeed) {
    const Json rows = {row("land", Json::array({sound("happy")})), row("landHard", Json::array({sound("hurt")}))};
    // Dropped from two and from three pet heights above the ground (the bottom of the visible frame, at
    // 840): the hard speed is that of a fall from 2.5 heights.
    const struct {
        double above;
        const char* row;
    } drops[] = {{280, "land.row"}, {420, "landHard.row"}};
    for (const auto& d : drops) {
        auto stage = stageWith(rows, M::Init{"show", false, 140, "fox", 800, 840 - d.above, -1});
        ASSERT_TRUE(stage);
        ASSERT_EQ(stage->view().walker()->mode(), Mode::fall);
        EXPECT_DOUBLE_EQ(stage->life().hardSpeed, std::sqrt(4800 * 2.5 * 140));
        for (double t = 0; t < 3 && stage->view().walker()->mode() != Mode::stand; t += 0.02) stage->frame(t, 16.6);
        ASSERT_EQ(stage->view().walker()->mode(), Mode::stand) << d.above;
        EXPECT_EQ(stage->takeSaid(), std::vector<std::string>{d.row}) << d.above;
    }

    // At the boundary itself: a landing exactly as fast as the hard speed is no hard one.
    auto stage = stageWith(rows, M::Init{"show", false, 140, "fox", 800, 540, -1});
    for (double t = 0; t < 3 && stage->view().walker()->mode() != Mode::stand; t += 0.02) stage->frame(t, 16.6);
    const double speed = stage->view().walker()->landSpeed;
    ASSERT_GT(speed, 0);
    stage->takeSaid();
    const struct {
        double hardSpeed;
        const char* row;
    } edges[] = {{speed, "land.row"}, {std::nextafter(speed, 0.0), "landHard.row"}};
    for (const auto& e : edges) {
        stage->life().hardSpeed = e.hardSpeed;
        stage->walked("land");
        EXPECT_EQ(stage->takeSaid(), std::vector<std::string>{e.row}) << e.hardSpeed;
    }

    // A new height sets the hard speed for it.
    stage->resize(280);
    EXPECT_DOUBLE_EQ(stage->life().hardSpeed, std::sqrt(280.0 / 140 * 4800 * 2.5 * 280));
}

TEST(StageLife, JoyfulParticlesGrowWithAffection) {
    const struct {
        const char* kind;
        double count;
        double affection;
        double burst;
    } cases[] = {
        // count × (affection × 0.8 + 0.6), rounded half up, at least 1; only for counts above 1.
        {"hearts", 10, 0.5, 10}, {"hearts", 10, 0, 6},  {"hearts", 5, 0, 3},   {"sparkles", 10, 1, 14},
        {"notes", 10, 1, 14},    {"confetti", 10, 1, 14}, {"love", 10, 1, 14}, {"hearts", 1, 1, 1},
        {"sparkles", 2, 0, 1},   {"anger", 10, 1, 10},  {"stars", 10, 0, 10},
    };
    for (const auto& c : cases) {
        auto stage = settled(Json::array());
        ASSERT_TRUE(stage);
        stage->life().mood.state.affection = c.affection;
        const double now = stage->view().now();
        EXPECT_EQ(stage->perform(step({{"do", "particle"}, {"kind", c.kind}, {"count", c.count}}), now), 0);
        const auto record = stage->frame(now, 16.6);
        ASSERT_EQ(record.effects.size(), 1u) << c.kind;
        EXPECT_EQ(record.effects[0].kind, c.kind);
        EXPECT_EQ(record.effects[0].numbers.at("count"), c.burst) << c.kind << " " << c.count << " " << c.affection;
    }
}

TEST(StageLife, ThePetPlaysAloneOnlyWhenItIsFreeAndCalm) {
    const Json rows = {row("alone", Json::array({sound("hum")})),
                       row("poke", Json::array({{{"do", "wait"}, {"seconds", 5}}}))};
    struct Case {
        const char* name;
        std::string mode;
        std::function<void(Stage&)> hold;
        bool plays;
    };
    // A pet drawn over the whole window, with one zone at its middle.
    Stage::Sight sight;
    Zones::FlatZone belly;
    belly.id = "belly";
    belly.ax = belly.bx = 100;
    belly.ay = belly.by = 100;
    belly.r = 40;
    sight.zones = {belly};
    sight.pick = [](double, double) { return true; };
    const Case cases[] = {
        {"free", "show", [](Stage&) {}, true},
        {"not shown", "hidden", [](Stage&) {}, false},
        {"asleep", "show", [](Stage& s) { s.asleep(true, true); }, false},
        {"busy with a plan", "show", [](Stage& s) { ASSERT_TRUE(s.happen("poke", 0)); }, false},
        {"called", "show", [](Stage& s) { s.life().calling = true; }, false},
        {"carried", "show", [](Stage& s) { s.occupy(Occupant::carried); }, false},
        {"in a scene", "show", [](Stage& s) { s.occupy(Occupant::scene); }, false},
        {"sulking", "show",
         [](Stage& s) {
             s.life().mood.state.sulking = true;
             s.life().mood.sulkSince = s.view().now();
         },
         false},
        {"pressed", "show",
         [&](Stage& s) {
             s.see(sight);
             s.receive(M::Cursor{100, 100, 1, s.view().now()}, s.view().now());
             s.receive(M::Button{true, 100, 100}, s.view().now());
             ASSERT_TRUE(s.life().gestures.holding());
         },
         false},
    };
    for (const Case& c : cases) {
        auto stage = settled(rows, c.mode);
        ASSERT_TRUE(stage) << c.name;
        c.hold(*stage);
        stage->takeSaid();
        const double now = stage->view().now() + 0.5;
        stage->life().alone.dueAt = now;
        stage->frame(now, 16.6);
        EXPECT_EQ(stage->life().alone.plays, c.plays ? 1 : 0) << c.name;
        const auto said = stage->takeSaid();
        EXPECT_EQ(std::count(said.begin(), said.end(), "alone.row"), c.plays ? 1 : 0) << c.name;
        if (c.plays) {
            EXPECT_GE(stage->life().alone.dueAt, now + 240) << c.name;
            EXPECT_LE(stage->life().alone.dueAt, now + 600) << c.name;
        } else {
            EXPECT_EQ(stage->life().alone.dueAt, now) << c.name;
        }
    }

    // A self-play that no row answers still counts and sets the timer again, so it is not asked anew
    // every frame.
    auto unanswered = settled(Json::array());
    ASSERT_TRUE(unanswered);
    const double now = unanswered->view().now() + 0.5;
    unanswered->life().alone.dueAt = now;
    unanswered->frame(now, 16.6);
    unanswered->frame(now + 0.5, 16.6);
    EXPECT_EQ(unanswered->life().alone.plays, 1);
    EXPECT_GE(unanswered->life().alone.dueAt, now + 240);
}

TEST(StageLife, AStartedReactionPutsOffPlayingAlone) {
    const struct {
        const char* event;
        bool answered;
    } cases[] = {{"poke", true}, {"kick", false}};
    for (const auto& c : cases) {
        auto stage = settled(Json::array({row("poke", Json::array({sound("happy")}))}));
        ASSERT_TRUE(stage);
        const double now = stage->view().now();
        stage->life().alone.dueAt = now + 5;
        EXPECT_EQ(stage->happen(c.event, 0).has_value(), c.answered) << c.event;
        if (c.answered) {
            EXPECT_GE(stage->life().alone.dueAt, now + 240) << c.event;
            EXPECT_LE(stage->life().alone.dueAt, now + 600) << c.event;
        } else {
            EXPECT_EQ(stage->life().alone.dueAt, now + 5) << c.event;
        }
    }
}

TEST(StageLife, AKnockNeedsARiseOfAtLeastFifteenHundredthsOfTheHeight) {
    // With the room's top far above, the rise is 0.6 × amount × height: 0.15 of the height at 0.25.
    const struct {
        double amount;
        bool knocked;
    } cases[] = {{0.24, false}, {0.25, true}, {1, true}};
    for (const auto& c : cases) {
        auto stage = settled(Json::array());
        ASSERT_TRUE(stage);
        const auto room = stage->view().knockRoom();
        ASSERT_TRUE(room);
        ASSERT_GT(stage->view().walker()->py - room->top, 0.6 * 140);
        const double wait = stage->perform(step({{"do", "knock"}, {"amount", c.amount}}), stage->view().now());
        EXPECT_EQ(wait > 0, c.knocked) << c.amount;
        EXPECT_EQ(stage->life().flight.has_value(), c.knocked) << c.amount;
        EXPECT_EQ(stage->view().walker()->mode(), c.knocked ? Mode::fall : Mode::stand) << c.amount;
    }
}

TEST(StageLife, AKnockWaitsWhileABurstKeepsTheRoomAlive) {
    auto stage = settled(Json::array());
    ASSERT_TRUE(stage);
    ASSERT_TRUE(stage->view().knockRoom());
    EXPECT_EQ(stage->perform(step({{"do", "particle"}, {"kind", "hearts"}, {"count", 10}}), stage->view().now()), 0);
    (void)stage->frame(stage->view().now() + 1.0 / 60, 16.6);
    EXPECT_FALSE(stage->view().knockRoom()) << "the hearts still fly";
    double t = stage->view().now();
    for (int i = 0; i < 60 * 10 && !stage->view().knockRoom(); ++i) (void)stage->frame(t += 1.0 / 60, 16.6);
    EXPECT_TRUE(stage->view().knockRoom()) << "the room is free again once the hearts are gone";
}

TEST(StageLife, TheSaidLogKeepsOnlyTheLatestMomentsUntilTaken) {
    auto stage = settled(Json::array());
    ASSERT_TRUE(stage);
    (void)stage->takeSaid();
    const std::size_t many = Stage::saidKept * 4 + 3;
    for (std::size_t i = 0; i < many; ++i) stage->heard("moment." + std::to_string(i));
    const auto said = stage->takeSaid();
    ASSERT_EQ(said.size(), Stage::saidKept);
    EXPECT_EQ(said.back(), "moment." + std::to_string(many - 1));
    EXPECT_EQ(said.front(), "moment." + std::to_string(many - Stage::saidKept));
    EXPECT_TRUE(stage->takeSaid().empty());
}

} // namespace
} // namespace pelorix::Brain
