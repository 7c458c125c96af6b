/*
 * Checks the activity scenes as plain data, then the small decision functions around them. The
 * first test walks a table of eleven scene names, looks each one up with sceneNamed and compares
 * its length, its cue counts and the phase names its rules refer to. The later tests pin string
 * lookups, the choice between scenes, the answer to a request and two numeric helpers. No fixture
 * is shared, so the tests can run in any order.
 */
#include "activities/Activity.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace pelorix::Brain::Activity {

namespace {

struct Counts {
    int sounds = 0, moments = 0;
};

// Whatever is not a sound counts as a moment, so the two numbers add up to the size of the cue
// list: the fridge's 5 and 11 make the 16 cues expected further down.
Counts counted(const Scene& scene) {
    Counts c;
    for (const Cue& cue : scene.cues)
        (cue.type == CueType::sound ? c.sounds : c.moments)++;
    return c;
}

std::set<std::string> names(const Scene& scene) {
    std::set<std::string> out;
    for (const Phase& p : scene.phases)
        out.insert(p.name);
    return out;
}

// Every phase a rule names is a phase of its scene.
void expectRulesName(const Scene& s, const std::string& label) {
    const auto all = names(s);
    const auto check = [&](const std::string& n) { EXPECT_TRUE(all.count(n)) << label << ": " << n; };
    // An absent list is a rule the scene does not have, so it passes without a check.
    const auto checkAll = [&](const std::optional<Names>& list) {
        if (list)
            for (const auto& n : *list)
                check(n);
    };
    for (const Cue& cue : s.cues)
        check(cue.phase);
    checkAll(s.hidden);
    checkAll(s.back);
    checkAll(s.walking);
    checkAll(s.eyesShut);
    checkAll(s.screen);
    checkAll(s.before);
    if (s.rest)
        for (const auto& [n, slot] : *s.rest)
            check(n);
    if (s.poke)
        for (const auto& n : s.poke->phases)
            check(n);
    if (s.lift) {
        check(s.lift->up);
        check(s.lift->down);
    }
}

} // namespace

TEST(ActivityScenes, TotalsAndCueCountsPerKind) {
    struct Row {
        const char* name;
        double total;
        int sounds, moments;
    };
    const Row rows[] = {{"toilet", 12.6, 6, 0}, {"fridge", 12.85, 5, 11}, {"bed", 28.0, 1, 6},
                        {"bench", 16.8, 0, 2},  {"tv", 18.0, 1, 3},       {"bath", 19.1, 5, 0},
                        {"den", 25.2, 1, 6},    {"cave", 27.6, 1, 6},     {"falls", 18.05, 1, 5},
                        {"rock", 14.7, 1, 8},   {"hoard", 16.6, 0, 2}};
    for (const Row& row : rows) {
        const Scene* s = sceneNamed(row.name);
        // Ends the test on an unknown name, because s is dereferenced on the next line.
        ASSERT_NE(s, nullptr) << row.name;
        EXPECT_NEAR(s->total(), row.total, 1e-9) << row.name;
        const Counts c = counted(*s);
        EXPECT_EQ(c.sounds, row.sounds) << row.name;
        EXPECT_EQ(c.moments, row.moments) << row.name;
        EXPECT_EQ(s->phases.front().name, "appear") << row.name;
        EXPECT_EQ(s->phases.back().name, "vanish") << row.name;
        expectRulesName(*s, row.name);
    }
    EXPECT_EQ(scenes().size(), 6u);
    EXPECT_EQ(standIns().size(), 5u);
    for (auto kind : kinds)
        EXPECT_TRUE(scenes().count(kind));
    for (auto name : standInNames)
        EXPECT_TRUE(standIns().count(name));
}

TEST(ActivityScenes, LookupsAndRawValues) {
    EXPECT_FALSE(scenes().count("den"));
    EXPECT_EQ(sceneNamed("shower"), nullptr);
    ASSERT_TRUE(toilet());
    EXPECT_EQ(toilet()->phases[4].seconds, toiletSeconds);
    ASSERT_TRUE(bath());
    EXPECT_EQ(bath()->phases[4].seconds, bathSeconds);
    ASSERT_TRUE(fallsScene());
    // Raw strings match by exact case, so "Sound" finds nothing.
    EXPECT_EQ(fromRaw<CueType>("do"), CueType::doing);
    EXPECT_EQ(fromRaw<CueType>("Sound"), std::nullopt);
    EXPECT_EQ(fromRaw<Answer>("later"), std::nullopt);
    // The fridge's cue list keeps its written order; the player sorts it.
    const Scene* fridge = sceneNamed("fridge");
    EXPECT_EQ(fridge->cues.size(), 16u);
    EXPECT_EQ(fridge->cues[2].name, "bite");
    EXPECT_NEAR(fridge->cues[6].at, 6.7, 1e-12);
    EXPECT_EQ(fridge->cues.back().name, "glad");
}

TEST(ActivityScenes, SceneForAndNapScene) {
    const OwnScenes none;
    // An own scene wins, even a name such as "hunt" that is none of the eleven in the first table.
    // Without one, "quad" swaps "bed" for "den" but keeps "tv".
    EXPECT_EQ(sceneFor("bed", "quad", none), "den");
    EXPECT_EQ(sceneFor("bed", "humanoid", none), "bed");
    EXPECT_EQ(sceneFor("tv", "quad", none), "tv");
    EXPECT_EQ(sceneFor("bed", "quad", {{"bed", "cave"}}), "cave");
    EXPECT_EQ(sceneFor("toilet", "quad", {{"toilet", "hunt"}}), "hunt");
    // These results follow sceneFor's answer for "bed", with "bed" itself turned into an empty
    // string. That is why "quad" gets nothing once its own scene for "bed" is "bed" again.
    EXPECT_EQ(napScene("quad", none), "den");
    EXPECT_EQ(napScene("humanoid", none), "");
    EXPECT_EQ(napScene("humanoid", {{"bed", "cave"}}), "cave");
    EXPECT_EQ(napScene("quad", {{"bed", "bed"}}), "");
}

TEST(ActivityAnswers, Table) {
    struct Row {
        const char* mode;
        const char* state;
        bool standing, busy, sulking, scene;
        Answer answer;
    };
    // The rows also fix precedence: with all four flags true the answer is after, so scene
    // outranks busy and sulking. Busy makes "show" wait but "hidden" refuse.
    const Row rows[] = {
        {"show", "idle", true, false, false, false, Answer::go},
        {"show", "idle", false, false, false, false, Answer::wait},
        {"show", "active", true, true, true, true, Answer::after},
        {"show", "active", true, false, true, false, Answer::sulk},
        {"show", "active", true, true, false, false, Answer::wait},
        {"show", "asleepPresent", true, false, false, false, Answer::no},
        {"hidden", "idle", true, false, false, false, Answer::go},
        {"hidden", "idle", true, true, false, false, Answer::no},
        {"measure", "active", true, false, false, true, Answer::no},
        {"other", "idle", true, false, false, false, Answer::no},
        {"show", "dozing", true, false, false, false, Answer::no},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(activityAnswer(r.mode, r.state, r.standing, r.busy, r.sulking, r.scene), r.answer)
            << r.mode << " " << r.state;
    }
    EXPECT_TRUE(activityAllowed("measure", "active", true, false));
    EXPECT_FALSE(activityAllowed("other", "idle", true, false));
    EXPECT_FALSE(activityAllowed("show", "idle", true, true));
    EXPECT_EQ(afterWait(true), 600);
    EXPECT_EQ(afterWait(false), 120);
    EXPECT_EQ(partnerDuring(PartnerKind::felt, false), PartnerAnswer::go);
    EXPECT_EQ(partnerDuring(PartnerKind::scene, true), PartnerAnswer::end);
    EXPECT_EQ(partnerDuring(PartnerKind::emote, true), PartnerAnswer::skip);
}

TEST(ActivityEasing, GlideAndPropSpot) {
    // The ramp takes a share of 0.2 at either end: 0.1 gives 0.01 / (2 * 0.2 * 0.8) = 0.03125, and
    // 0.9 gives 1 minus the same amount. Input outside 0 to 1 is held to the ends, and NaN gives
    // 0.
    EXPECT_DOUBLE_EQ(glide(0.1, 0.2), 0.03125);
    EXPECT_DOUBLE_EQ(glide(0.5, 0.2), 0.5);
    EXPECT_EQ(glide(-1, 0.2), 0);
    EXPECT_EQ(glide(2, 0.2), 1);
    EXPECT_EQ(glide(std::nan(""), 0.2), 0);
    EXPECT_DOUBLE_EQ(glide(0.3, 0), 0.3); // no ramp, no division by zero
    EXPECT_DOUBLE_EQ(glide(0.9, 0.2), 1 - 1.25 * 0.01 / 0.4);
    // With 60 kept free inside 100 to 900 the outermost spots are 160 and 840. 800 lies between
    // them and still goes out to 840, so this is more than a clamp. With 500 the limits would
    // cross (600 and 400), and the middle is used.
    EXPECT_EQ(propSpot(500, 100, 900, 60), 500);
    EXPECT_EQ(propSpot(800, 100, 900, 60), 840);
    EXPECT_EQ(propSpot(150, 100, 900, 60), 160);
    EXPECT_EQ(propSpot(500, 100, 900, 500), 500);
    EXPECT_EQ(propSpot(300, 100, 900, 500), 500);
}

} // namespace pelorix::Brain::Activity
