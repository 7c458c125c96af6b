// The user's pointer and button on a drawn pet: the shell hears each recognised gesture, the pet is
// lifted, carried, dropped or thrown, and the gesture raises its reaction.
#include "StageSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using S = Bridge::StageMessage;
using Mode = Placement::Walker::Mode;

Zones::FlatZone zone(std::string id, double x, double y, double r) {
    Zones::FlatZone z;
    z.id = std::move(id);
    z.ax = z.bx = x;
    z.ay = z.by = y;
    z.r = r;
    return z;
}

// A pet drawn in the window's box (60..170, 15..140): head above the mouth, belly below, tail aside.
Stage::Sight drawnPet() {
    Stage::Sight sight;
    sight.zones = {zone("head", 100, 40, 20), zone("mouth", 100, 66, 6), zone("belly", 100, 120, 25),
                   zone("tail", 150, 140, 10)};
    sight.head = Stage::Point{100, 40};
    sight.pick = [](double x, double y) { return x >= 60 && x <= 170 && y >= 15 && y <= 140; };
    return sight;
}

std::vector<std::string> gestures(Stage& stage) {
    std::vector<std::string> names;
    for (const auto& m : stage.takeMessages())
        if (const auto* g = m.as<S::Gesture>()) names.push_back(g->name);
    return names;
}

int eventsRaised(const Stage& stage) {
    const auto& seen = stage.life().reactor.seen;
    return seen.chosen + seen.cooled + seen.outranked + seen.unanswered;
}

// The shell's side: one clock for the cursor stamps, the messages and the frames.
struct Shell {
    Stage& stage;
    double t = 0;
    std::int64_t seq = 0;

    void move(double x, double y, double dt = 0.02) {
        t += dt;
        stage.receive(M::Cursor{x, y, ++seq, t}, t);
    }
    void button(bool down, double x, double y) { stage.receive(M::Button{down, x, y}, t); }
    void frames(double seconds) {
        for (const double end = t + seconds; t < end;) {
            t += 0.02;
            stage.frame(t, 16.6);
        }
    }
    // Press on the belly and pull up past the drag distance.
    void grab() {
        move(100, 120);
        button(true, 100, 120);
        move(100, 100);
    }
};

// A shown, idle pet standing on the display, its welcome played out, with the pet drawn.
std::unique_ptr<Stage> readyStage(const std::map<std::string, std::string, std::less<>>& files, bool reduced = false) {
    auto stage = stageFrom(files, reduced);
    if (!stage) return nullptr;
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(M::Wander{false}, 0);
    stage->receive(state("idle"), 0);
    stage->see(drawnPet());
    for (double t = 0; t < 60 && stage->life().running; t += 0.1) stage->frame(t, 16.6);
    stage->takeMessages();
    stage->takeSaid();
    return stage;
}

// The window moved or changed its size (the pet stood up, sat or landed) and the shell asks about the
// resting pointer at once, in the new window's numbers, before the next frame is drawn: the answer is
// about the picture on the screen, where the pointer is.
TEST(StageGestures, ACursorRightAfterTheWindowMovedIsLookedUpInThePictureDrawnBefore) {
    auto stage = readyStage(goodFiles());
    ASSERT_TRUE(stage);
    const WorldRect was{1500, 880, 240, 200};
    stage->receive(M::Placed{was.x, was.y, was.w, was.h, 2}, stage->view().now());
    stage->see(drawnPet());
    struct Case {
        double dx, dy, dh; // the new window's corner and height against the old
        double x, y;       // a point in the old window's numbers
        bool on;
    };
    std::int64_t seq = 0;
    for (const Case& c : {Case{0, -40, 40, 100, 130, true}, Case{0, 34, -34, 100, 60, true}, Case{25, 0, 0, 160, 100, true},
                          Case{0, -40, 40, 100, 150, false}}) {
        stage->receive(M::Placed{was.x + c.dx, was.y + c.dy, was.w, was.h + c.dh, 2}, stage->view().now());
        const auto answer = stage->receive(M::Cursor{c.x - c.dx, c.y - c.dy, ++seq, stage->view().now()}, stage->view().now());
        ASSERT_TRUE(answer && answer->as<S::Hit>());
        EXPECT_EQ(answer->as<S::Hit>()->on, c.on) << c.dx << " " << c.dy << " " << c.x << " " << c.y;
        // The next frame is drawn in the new window; back to the old one for the next case.
        stage->see(drawnPet());
        stage->receive(M::Placed{was.x, was.y, was.w, was.h, 2}, stage->view().now());
        stage->see(drawnPet());
    }
}

// A stage that lays its own window draws the pet in the new, larger window before the shell has heard
// of it; the shell's question after it tells the brain of the move is about that picture, unshifted.
TEST(StageGestures, ACursorAfterTheWindowMovedIsLookedUpWhereThePictureWasDrawn) {
    const WorldRect was{1584, 880, 240, 200}, grown{1559, 785, 278, 295};
    struct Case {
        const char* drawn;
        std::optional<Stage::Sight::Point> window; // where the last picture was drawn, if known
        bool on;
    };
    // The point lies on the pet in the grown window's picture; in the old one it lies off it.
    for (const Case& c : {Case{"in the grown window", Stage::Sight::Point{grown.x, grown.y}, true},
                          Case{"in the old window", Stage::Sight::Point{was.x, was.y}, false},
                          Case{"somewhere not told", std::nullopt, false}}) {
        auto stage = readyStage(goodFiles());
        ASSERT_TRUE(stage);
        stage->receive(M::Placed{was.x, was.y, was.w, was.h, 2}, stage->view().now());
        auto sight = drawnPet();
        sight.window = c.window;
        stage->see(sight);
        stage->receive(M::Placed{grown.x, grown.y, grown.w, grown.h, 2}, stage->view().now());
        const auto answer = stage->receive(M::Cursor{65, 120, 1, stage->view().now()}, stage->view().now());
        ASSERT_TRUE(answer && answer->as<S::Hit>()) << c.drawn;
        EXPECT_EQ(answer->as<S::Hit>()->on, c.on) << c.drawn;
        // Looked up in the new window's numbers from then on, until the next picture.
        const auto again = stage->receive(M::Cursor{65 + 25, 120 + 95, 2, stage->view().now()}, stage->view().now());
        ASSERT_TRUE(again && again->as<S::Hit>()) << c.drawn;
        EXPECT_EQ(again->as<S::Hit>()->on, !c.on) << c.drawn;
    }
}

// A stage that lays its own window draws the walking pet a step on before the shell has heard of the
// move: the shell's questions meanwhile come in the numbers of the window it placed last. Each is
// answered about the point of the new picture under the pointer, and so is one after the shell
// caught up with the picture.
TEST(StageGestures, ACursorBeforeTheShellHeardOfTheMoveIsLookedUpWhereThePictureWasDrawn) {
    const WorldRect was{1500, 880, 240, 200};
    struct Case {
        double dx, dy; // where the picture was drawn against the window placed last
        double x, y;   // a point in the picture's numbers
        bool on;
    };
    // The picture's pet covers x 60..170 and y 15..140.
    for (const Case& c : {Case{8, 0, 165, 100, true}, Case{8, 0, 55, 100, false}, Case{-8, 0, 65, 100, true},
                          Case{-8, 0, 175, 100, false}, Case{0, 34, 100, 137, true}, Case{0, 34, 100, 10, false}}) {
        auto stage = readyStage(goodFiles());
        ASSERT_TRUE(stage);
        stage->receive(M::Placed{was.x, was.y, was.w, was.h, 2}, stage->view().now());
        auto sight = drawnPet();
        sight.window = Stage::Sight::Point{was.x + c.dx, was.y + c.dy};
        stage->see(sight);
        std::int64_t seq = 0;
        const auto answer = stage->receive(M::Cursor{c.x + c.dx, c.y + c.dy, ++seq, stage->view().now()}, stage->view().now());
        ASSERT_TRUE(answer && answer->as<S::Hit>());
        EXPECT_EQ(answer->as<S::Hit>()->on, c.on) << c.dx << " " << c.dy << " " << c.x << " " << c.y;
        // The shell places the window where the picture was drawn: its numbers are the picture's now.
        stage->receive(M::Placed{was.x + c.dx, was.y + c.dy, was.w, was.h, 2}, stage->view().now());
        const auto caught = stage->receive(M::Cursor{c.x, c.y, ++seq, stage->view().now()}, stage->view().now());
        ASSERT_TRUE(caught && caught->as<S::Hit>());
        EXPECT_EQ(caught->as<S::Hit>()->on, c.on) << "placed: " << c.dx << " " << c.dy << " " << c.x << " " << c.y;
    }
}

TEST(StageGestures, APokeOnThePetIsToldAndAnsweredAndAPokeBesideItIsNot) {
    struct Case {
        double x, y;
        bool poked;
    };
    // The second point lies inside the belly zone but off the drawn pet.
    for (const Case& c : {Case{100, 120, true}, Case{100, 143, false}}) {
        auto stage = readyStage(goodFiles());
        ASSERT_TRUE(stage);
        Shell shell{*stage, stage->view().now()};
        shell.move(c.x, c.y);
        shell.button(true, c.x, c.y);
        shell.move(c.x, c.y, 0.1);
        shell.button(false, c.x, c.y);
        const auto said = stage->takeSaid();
        if (!c.poked) {
            EXPECT_TRUE(gestures(*stage).empty());
            EXPECT_TRUE(said.empty());
            continue;
        }
        EXPECT_EQ(gestures(*stage), std::vector<std::string>{"poke"});
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].rfind("poke.", 0), 0u) << said[0];
        EXPECT_TRUE(stage->life().running);
    }
}

TEST(StageGestures, CursorSamplesCarryTheZoneAndTheDistancesOfTheDrawnPet) {
    auto stage = readyStage(goodFiles());
    Shell shell{*stage, stage->view().now()};
    shell.move(100, 120);
    const auto& s = stage->life().gestures.history().back();
    EXPECT_EQ(s.zone, "belly");
    ASSERT_TRUE(s.head && s.mouth && s.face);
    EXPECT_DOUBLE_EQ(*s.head, 80);
    EXPECT_DOUBLE_EQ(*s.mouth, Zones::distance(drawnPet().zones[1], 100, 120));
    // The nearest zone of the table's face list is the mouth.
    EXPECT_DOUBLE_EQ(*s.face, *s.mouth);
    EXPECT_EQ(s.grounded, std::optional<bool>(true));
}

TEST(StageGestures, TheTreatRadiusOfTheTableMakesThePetAttendNearItsMouth) {
    auto stage = readyStage(goodFiles());
    Shell shell{*stage, stage->view().now()};
    // 10 points beside the mouth, outside every zone: within the treat radius of 14.
    shell.move(116, 66);
    ASSERT_TRUE(stage->view().body().attention);
    EXPECT_GT(stage->view().body().attention->until, stage->view().body().clock);
    shell.move(140, 66);
    EXPECT_LT(stage->view().body().attention->until, stage->view().body().clock);
}

TEST(StageGestures, ADragLiftsThePetAndTheReleaseDropsOrThrowsIt) {
    struct Case {
        const char* name;
        bool reduced;
        bool fast;
        // The shell moves the window with the carried pet, so the cursor stays on one window point.
        bool follows;
        const char* told;
        bool tossed;
    };
    for (const Case& c : {Case{"held still", false, false, false, "drop", false},
                          Case{"swung", false, true, false, "throw", true},
                          Case{"swung with the window following", false, true, true, "throw", true},
                          Case{"swung, reduced motion", true, true, false, "drop", false}}) {
        auto stage = readyStage(goodFiles(), c.reduced);
        ASSERT_TRUE(stage);
        Shell shell{*stage, stage->view().now()};
        stage->receive(M::Placed{0, 0, 300, 300, 1}, shell.t);
        const double px = stage->view().walker()->px;
        const double py = stage->view().walker()->py;
        shell.grab();
        EXPECT_EQ(gestures(*stage), std::vector<std::string>{"drag"}) << c.name;
        EXPECT_TRUE(stage->view().occupancy().carried());
        EXPECT_EQ(stage->view().walker()->mode(), Mode::carry);
        EXPECT_FALSE(stage->free(true));

        // Desktop points; the drag began at (100, 100) with the window at the origin.
        auto to = [&](double x, double y, double dt) {
            if (!c.follows) return shell.move(x, y, dt);
            stage->receive(M::Placed{x - 100, y - 100, 300, 300, 1}, shell.t);
            shell.move(100, 100, dt);
        };
        // The pet follows the cursor, then is held still or swung sideways before the release.
        to(130, 20, 0.02);
        EXPECT_DOUBLE_EQ(stage->view().walker()->px, px + 30);
        EXPECT_DOUBLE_EQ(stage->view().walker()->py, py - 80);
        to(130, 20, 0.2);
        double x = 130;
        if (c.fast)
            for (int i = 0; i < 3; ++i) to(x += 20, 20, 0.02);
        EXPECT_DOUBLE_EQ(stage->view().walker()->px, px + x - 100);
        if (c.follows)
            shell.button(false, 100, 100);
        else
            shell.button(false, x, 20);

        EXPECT_EQ(gestures(*stage), std::vector<std::string>{c.told}) << c.name;
        // 60 points sideways in 0.06 s, measured on the desktop.
        EXPECT_NEAR(stage->life().gestures.inspect().releaseSpeed, c.fast ? 1000 : 0, 0.01) << c.name;
        EXPECT_FALSE(stage->view().occupancy().carried());
        EXPECT_EQ(stage->view().walker()->mode(), Mode::fall) << c.name;
        EXPECT_EQ(stage->view().walker()->vxAir > 0, c.tossed) << c.name;
        EXPECT_EQ(stage->life().tossed, c.tossed) << c.name;
        if (c.tossed) {
            EXPECT_TRUE(stage->view().body().holding);
        }

        // A falling pet is not grounded, and it lands again.
        shell.move(x, 20);
        EXPECT_EQ(stage->life().gestures.history().back().grounded, std::optional<bool>(false));
        // A thrown pet leans back against its flight, and only while it flies.
        shell.frames(0.02);
        if (c.tossed)
            EXPECT_LT(stage->life().tossLeanNow, -0.01) << c.name;
        else
            EXPECT_EQ(stage->life().tossLeanNow, 0) << c.name;
        shell.frames(3);
        EXPECT_EQ(stage->view().walker()->mode(), Mode::stand) << c.name;
        EXPECT_FALSE(stage->life().tossed);
        shell.frames(1);
        EXPECT_EQ(stage->life().tossLeanNow, 0) << c.name;
    }
}

TEST(StageGestures, APetCarriedPastItsDragReactionKeepsThatPoseUntilTheDrop) {
    // One plain drag reaction, shorter than the carry, and none for the drop.
    auto files = goodFiles();
    auto table = nlohmann::json::parse(files["data/reactions.json"]);
    auto& rows = table["rows"];
    for (auto it = rows.begin(); it != rows.end();)
        it = (*it)["event"] == "drag" || (*it)["event"] == "drop" ? rows.erase(it) : it + 1;
    rows.push_back({{"id", "drag"}, {"event", "drag"}, {"priority", 2}, {"cooldown", 3},
                    {"plan", {{{"do", "play"}, {"slot", "scared"}, {"seconds", 1.2}}}}});
    files["data/reactions.json"] = table.dump();
    auto stage = readyStage(files);
    ASSERT_TRUE(stage);
    Shell shell{*stage, stage->view().now()};
    shell.grab();
    ASSERT_TRUE(stage->view().occupancy().carried());
    EXPECT_EQ(stage->view().body().current().slot, "scared");
    // Held up for three times the reaction's length, the pet still dangles: no resting pose in mid-air.
    for (int i = 0; i < 18; ++i) {
        shell.move(100, 60, 0);
        shell.frames(0.2);
    }
    EXPECT_FALSE(stage->life().running);
    EXPECT_TRUE(stage->view().occupancy().carried());
    EXPECT_TRUE(stage->view().body().holding);
    EXPECT_EQ(stage->view().body().current().slot, "scared");
    // Played round rather than stopped on its closing frame, which eases back to standing.
    EXPECT_TRUE(stage->view().body().current().loops);
    // Set down, it lets the pose go and rests again.
    shell.button(false, 100, 60);
    EXPECT_EQ(gestures(*stage), (std::vector<std::string>{"drag", "drop"}));
    EXPECT_FALSE(stage->view().body().holding);
    shell.frames(3);
    EXPECT_EQ(stage->view().walker()->mode(), Mode::stand);
    EXPECT_NE(stage->view().body().current().slot, "scared");
}

TEST(StageGestures, ADragOnASleepingPetIsToldAndRaisedButLiftsNothing) {
    auto stage = readyStage(goodFiles());
    stage->asleep(true, true);
    const int before = eventsRaised(*stage);
    Shell shell{*stage, stage->view().now()};
    shell.grab();
    EXPECT_EQ(gestures(*stage), std::vector<std::string>{"drag"});
    EXPECT_EQ(eventsRaised(*stage), before + 1);
    EXPECT_FALSE(stage->view().occupancy().carried());
    EXPECT_EQ(stage->view().walker()->mode(), Mode::stand);
    // The release of a drag that lifted nothing drops nothing either.
    shell.move(100, 100, 0.3);
    shell.button(false, 100, 100);
    EXPECT_EQ(stage->view().walker()->mode(), Mode::stand);
}

TEST(StageGestures, ACursorAfterTheButtonCameUpWhileCarryingDropsThePetWhereItIs) {
    // A throw that cools down answers its release with nothing, so the pet is still carried.
    auto files = goodFiles();
    auto table = nlohmann::json::parse(files["data/gestures.json"]);
    table["thresholds"]["throw"]["cooldown"] = 30;
    files["data/gestures.json"] = table.dump();
    auto stage = readyStage(files);
    ASSERT_TRUE(stage);
    Shell shell{*stage, stage->view().now()};
    auto fling = [&] {
        shell.grab();
        double x = 100;
        for (int i = 0; i < 3; ++i) shell.move(x += 20, 60);
        shell.button(false, x, 60);
        return x;
    };
    fling();
    EXPECT_EQ(gestures(*stage), (std::vector<std::string>{"drag", "throw"}));
    shell.frames(3);
    ASSERT_EQ(stage->view().walker()->mode(), Mode::stand);

    const double x = fling();
    EXPECT_EQ(gestures(*stage), std::vector<std::string>{"drag"});
    EXPECT_TRUE(stage->view().occupancy().carried());
    const double px = stage->view().walker()->px;
    const double py = stage->view().walker()->py;
    shell.move(x + 40, 60);
    EXPECT_FALSE(stage->view().occupancy().carried());
    EXPECT_EQ(stage->view().walker()->mode(), Mode::fall);
    EXPECT_EQ(stage->view().walker()->px, px);
    EXPECT_EQ(stage->view().walker()->py, py);
    EXPECT_EQ(stage->view().walker()->vxAir, 0);
    EXPECT_TRUE(gestures(*stage).empty());
}

TEST(StageGestures, TheRecognizerIsScaledFromTheFileForEveryHeight) {
    auto stage = stageFrom(goodFiles());
    ASSERT_TRUE(stage);
    auto minMove = [&] { return stage->life().gestures.table().thresholds.at("drag").at("minMove"); };
    auto cooldown = [&] { return stage->life().gestures.table().thresholds.at("poke").at("cooldown"); };
    stage->receive(init("show", 280), 0);
    EXPECT_EQ(minMove(), 16);
    stage->receive(M::Size{70}, 1);
    // From the file's 8 points at 140, not from the copy scaled for 280.
    EXPECT_EQ(minMove(), 4);
    EXPECT_EQ(cooldown(), 0.5);
    EXPECT_EQ(stage->life().table, stage->setup().gestures);
}

TEST(StageGestures, ANewWindowSizeShiftsTheHeldPress) {
    struct Case {
        const char* name;
        double w;
        double pressX;
    };
    // The window moves 20 points left: remembered points move 20 points right within it.
    for (const Case& c : {Case{"same size", 300, 100}, Case{"new size", 320, 120}}) {
        auto stage = readyStage(goodFiles());
        Shell shell{*stage, stage->view().now()};
        stage->receive(M::Placed{0, 0, 300, 300, 1}, shell.t);
        shell.move(100, 120);
        shell.button(true, 100, 120);
        stage->receive(M::Placed{-20, 0, c.w, 300, 1}, shell.t);
        ASSERT_TRUE(stage->life().gestures.pressed()) << c.name;
        EXPECT_EQ(stage->life().gestures.pressed()->x, c.pressX) << c.name;
        EXPECT_EQ(stage->life().gestures.history().back().x, c.pressX) << c.name;
    }
}

TEST(StageSetup, ARefusedGesturesFileFailsTheStartWithTheReadersSentence) {
    struct Case {
        std::string bytes;
        std::string problem;
    };
    auto table = nlohmann::json::parse(goodFiles()["data/gestures.json"]);
    table["version"] = 2;
    for (const Case& c : {Case{table.dump(), "gestures: not version 1"}, Case{"{", "gestures: not JSON"}}) {
        auto files = goodFiles();
        files["data/gestures.json"] = c.bytes;
        auto setup = StageFolder::setup(StageFolder::inMemory(files), "fox", false, seeded(1));
        ASSERT_FALSE(setup);
        EXPECT_EQ(setup.problem().text, c.problem);
    }
    auto setup = StageFolder::setup(StageFolder::inMemory(goodFiles()), "fox", false, seeded(1));
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->gestures.referenceHeight, 140);
}

} // namespace
} // namespace pelorix::Brain
