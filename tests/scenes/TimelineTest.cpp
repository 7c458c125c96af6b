#include "SceneData.h"

#include "scenes/Cast.h"
#include "scenes/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace pelorix::Brain::Scenes;
using scenetest::value;

const File& file() {
    static const File f = *read(value(scenetest::file), value(scenetest::catalog), std::nullopt);
    return f;
}

Step step(std::string_view json) { return Step::fromValue(value(json)).value(); }

Entry entry(double at, double seconds, std::string_view json) {
    return Entry{at, seconds, step(json), std::nullopt, std::nullopt, std::nullopt};
}

// A file holding one scene, built directly so that the timeline sees plans no reader would pass.
File oneScene(std::vector<Step> lead, std::vector<Step> follow, double jitter = 0) {
    File f = file();
    f.scenes = {{"tag", File::Scene{{}, jitter, {File::Variant{std::move(lead), std::move(follow)}}}}};
    return f;
}

TEST(SceneTimeline, TheSeedChoosesTheVariant) {
    // Seed 0 draws 0.266… first, seed 1 draws 0.627…: variants 0 and 1 of three.
    const auto zero = timeline(file(), "greet", 0, std::nullopt);
    const auto one = timeline(file(), "greet", 1, std::nullopt);
    ASSERT_TRUE(zero && one);
    EXPECT_EQ(zero->lead.size(), 2u);
    EXPECT_EQ(one->lead.size(), 1u);
    EXPECT_EQ(*one->lead[0].step.string("slot"), "hug");
    EXPECT_EQ(timeline(file(), "greet", 0, std::nullopt), zero);

    EXPECT_FALSE(timeline(file(), "dance", 0, std::nullopt));
    File empty = file();
    empty.scenes.at("greet").variants.clear();
    EXPECT_FALSE(timeline(empty, "greet", 0, std::nullopt));
}

TEST(SceneTimeline, WaitsDrawInPlanOrderLeadFirst) {
    // Seed 0: the variant takes 0.266…, the lead's wait 0.000329…, the follow's wait 0.223….
    const auto picnic = timeline(file(), "picnic", 0, std::nullopt);
    ASSERT_TRUE(picnic);
    EXPECT_EQ(picnic->name, "picnic");
    EXPECT_EQ(picnic->props, (std::vector<std::string>{"blanket", "basket"}));
    EXPECT_DOUBLE_EQ(picnic->lead[0].seconds, 1 + 0.0003297457005828619);
    EXPECT_DOUBLE_EQ(picnic->follow[0].seconds, 1 + 0.2232720274478197);
    // Steps that take no time start together with the next one.
    EXPECT_EQ(picnic->lead[1].at, picnic->lead[0].seconds);
    EXPECT_EQ(picnic->lead[2].at, picnic->lead[1].at);
    EXPECT_EQ(picnic->lead[1].seconds, 0);
    EXPECT_DOUBLE_EQ(picnic->seconds, 1 + 0.2232720274478197);

    // A wait draws even with no jitter, so what follows it draws the same.
    const auto still = timeline(oneScene({step(R"({"do":"wait","seconds":1})")}, {step(R"({"do":"wait","seconds":1})")}),
                                "tag", 0, std::nullopt);
    const auto jittery = timeline(oneScene({step(R"({"do":"wait","seconds":1})")}, {step(R"({"do":"wait","seconds":1})")}, 1),
                                  "tag", 0, std::nullopt);
    EXPECT_EQ(still->follow[0].seconds, 1);
    EXPECT_DOUBLE_EQ(jittery->follow[0].seconds, 1 + 0.2232720274478197);
}

TEST(SceneTimeline, MovesArePlacedLeadFirstAndStopNearThePartner) {
    const auto spar = timeline(file(), "spar", 7, std::nullopt);
    ASSERT_TRUE(spar);
    const Entry& lead = spar->lead[0];
    EXPECT_EQ(lead.seconds, 0.6 / 0.5);
    ASSERT_TRUE(lead.x);
    EXPECT_EQ(lead.x->from, -0.375);
    EXPECT_DOUBLE_EQ(lead.x->to, 0.075); // near short of the partner's home
    EXPECT_DOUBLE_EQ(*lead.travel, 0.45 / 0.5);
    EXPECT_EQ(lead.facing, 1);
    EXPECT_EQ(spar->lead[1].at, lead.seconds);

    // At the same time the follow sees the lead's move only starting.
    const Entry& follow = spar->follow[0];
    EXPECT_EQ(follow.x->from, 0.375);
    EXPECT_DOUBLE_EQ(follow.x->to, -0.075);
    EXPECT_EQ(follow.facing, -1);
    EXPECT_DOUBLE_EQ(follow.seconds, 0.6 / 1.1);
    // Then it goes away from the lead, now on its right, and stops at the edge of reach.
    const Entry& away = spar->follow[1];
    EXPECT_DOUBLE_EQ(away.x->from, -0.075);
    EXPECT_EQ(away.x->to, 0.5);
    EXPECT_EQ(away.facing, 1);
    EXPECT_DOUBLE_EQ(*away.travel, 0.575 / 1.1);
    EXPECT_DOUBLE_EQ(away.seconds, 1.0 / 1.1);
    EXPECT_DOUBLE_EQ(spar->seconds, 1.2 + 2);

    // Reduced motion walks every move, timing included.
    const auto walked = timeline(file(), "spar", 7, Pace::walk);
    EXPECT_DOUBLE_EQ(walked->follow[1].at, 0.6 / 0.5);
    EXPECT_DOUBLE_EQ(walked->follow[1].seconds, 1.0 / 0.5);
}

TEST(SceneTimeline, AMoveAlreadyNearStaysButTakesItsTime) {
    File f = oneScene({step(R"({"do":"move","to":"source","pace":"walk"})")}, {});
    f.near = 1;
    const auto t = timeline(f, "tag", 0, std::nullopt);
    EXPECT_EQ(t->lead[0].x, (Entry::Path{-0.375, -0.375}));
    EXPECT_EQ(t->lead[0].travel, 0);
    EXPECT_EQ(t->lead[0].facing, 1);
    EXPECT_EQ(t->lead[0].seconds, 0.6 / 0.5);
}

TEST(SceneTimeline, AnyOtherDestinationIsTimedAsItIsPlaced) {
    const auto t = timeline(oneScene({step(R"({"do":"move","to":"home","pace":"run"})"), step(R"({"do":"wait","seconds":1})")},
                                     {}),
                            "tag", 0, std::nullopt);
    EXPECT_DOUBLE_EQ(t->lead[0].seconds, 1.0 / 1.1);
    EXPECT_EQ(t->lead[0].x, (Entry::Path{-0.375, -0.5}));
    EXPECT_DOUBLE_EQ(t->lead[1].at, 1.0 / 1.1);
    EXPECT_TRUE(std::isfinite(t->seconds));
}

TEST(SceneTimeline, ALengthThatIsNoNumberEndsTheSceneAtOnce) {
    const auto t = timeline(oneScene({step(R"({"do":"move","to":"away","pace":"crawl"})"), step(R"({"do":"wait","seconds":1})")},
                                     {step(R"({"do":"wait","seconds":2})")}),
                            "tag", 0, std::nullopt);
    EXPECT_TRUE(std::isnan(t->lead[1].at));
    EXPECT_EQ(t->seconds, 0);
    EXPECT_EQ(t->follow[0].seconds, 2); // the partner's plan is still laid out
}

TEST(SceneTimeline, HugeLengthsKeepTheStartTimesFinite) {
    const auto t = timeline(oneScene({step(R"({"do":"wait","seconds":1e308})"), step(R"({"do":"play","slot":"wave","seconds":1e308})"),
                                      step(R"({"do":"pose","name":"lean","seconds":1e308})"),
                                      step(R"({"do":"face","to":"source"})"), step(R"({"do":"play","slot":"wave","seconds":1})")},
                                     {step(R"({"do":"play","slot":"wave","seconds":-1e308})"),
                                      step(R"({"do":"play","slot":"wave","seconds":-1e308})"),
                                      step(R"({"do":"face","to":"away"})")}),
                            "tag", 0, std::nullopt);
    ASSERT_TRUE(t);
    for (Role role : roles)
        for (const Entry& e : (*t)[role]) EXPECT_TRUE(std::isfinite(e.at)) << rawValue(role);
    EXPECT_EQ(t->lead[3].at, std::numeric_limits<double>::max());
    EXPECT_EQ(t->lead[4].at, std::numeric_limits<double>::max());
    EXPECT_EQ(t->follow[2].at, -std::numeric_limits<double>::max());
    // The ends overflow: such a scene ends at once, as one of a length that is no number does.
    EXPECT_EQ(t->seconds, 0);
    // The entries still order and place: the late face step sees the partner.
    EXPECT_EQ(t->lead[3].facing, 1);
    EXPECT_EQ(from(t->lead, 5).size(), t->lead.size());
}

TEST(SceneTimeline, APartnerAtTheVerySamePlaceCountsAsAhead) {
    // The lead walks right up to the follow's home (near 0) and both then face their partner.
    File f = oneScene({step(R"({"do":"move","to":"source","pace":"walk"})"), step(R"({"do":"face","to":"source"})")},
                      {step(R"({"do":"wait","seconds":2})"), step(R"({"do":"face","to":"source"})")});
    f.near = 0;
    f.moves.source = 1;
    const auto t = timeline(f, "tag", 0, std::nullopt);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->lead[0].x, (Entry::Path{-0.375, 0.375}));
    EXPECT_EQ(t->lead[1].at, 2);
    EXPECT_EQ(t->follow[1].at, 2);
    EXPECT_EQ(t->lead[1].facing, 1);
    // The follow faced the lead on its left until now: at the same place the partner is ahead.
    EXPECT_EQ(t->follow[1].facing, 1);
}

TEST(SceneTimeline, PlaceAtFollowsTheMoves) {
    std::vector<Entry> entries{entry(1, 2, R"({"do":"move"})")};
    entries[0].x = Entry::Path{0, 1};
    entries[0].travel = 2;
    EXPECT_EQ(placeAt(entries, 0.5, -3), -3);
    EXPECT_EQ(placeAt(entries, 1, -3), 0);
    EXPECT_EQ(placeAt(entries, 2, -3), 0.5);
    EXPECT_EQ(placeAt(entries, 3, -3), 1);
    EXPECT_EQ(placeAt(entries, 9, -3), 1);
}

TEST(SceneCast, TheFollowerSeesTheSceneMirroredWithoutNegativeZero) {
    const auto tag = timeline(file(), "tag", 3, std::nullopt);
    ASSERT_TRUE(tag);
    ASSERT_EQ(tag->follow[0].facing, 0); // a face to the front
    const Cast seen = cast(*tag, Role::follow, 1, file().gap);
    EXPECT_EQ(seen.mirror, -1);
    EXPECT_EQ(seen.ownHome, -0.375);
    EXPECT_EQ(seen.partnerHome, 0.375);
    ASSERT_EQ(seen.own.size(), 1u);
    EXPECT_EQ(seen.own[0].facing, 0);
    EXPECT_FALSE(std::signbit(*seen.own[0].facing));
    ASSERT_EQ(seen.partner.size(), 2u);
    // The lead went away to -reach, which this window shows on the right.
    EXPECT_EQ(seen.partner[0].x, (Entry::Path{0.375, 0.5}));
    EXPECT_EQ(seen.partner[0].facing, 1);
    EXPECT_EQ(seen.partner[0].travel, tag->lead[0].travel);

    const Cast lead = cast(*tag, Role::lead, -1, file().gap);
    EXPECT_EQ(lead.mirror, -1);
    EXPECT_EQ(lead.ownHome, 0.375);
    EXPECT_EQ(lead.own, seen.partner);
    EXPECT_FALSE(std::signbit(*lead.partner[0].facing));

    const Cast plain = cast(*tag, Role::lead, 1, file().gap);
    EXPECT_EQ(plain.own, tag->lead);
    EXPECT_EQ(plain.ownHome, -0.375);
}

TEST(SceneFrom, JoiningLateCutsTheEntries) {
    std::vector<Entry> entries{
        entry(0, 2, R"({"do":"play","slot":"wave","seconds":2})"),
        entry(0.2, 0, R"({"do":"sound","name":"happy"})"),
        entry(0.3, 0, R"({"do":"face","to":"source"})"),
        entry(0, 0.4, R"({"do":"wait","seconds":0.4})"),
        entry(0, 2, R"({"do":"move","to":"source","pace":"walk"})"),
        entry(0, 1, R"({"do":"move","to":"away","pace":"run"})"),
        entry(0.1, 1, R"({"do":"move"})"),
        entry(0.7, 1, R"({"do":"pose","name":"hop","amount":1,"seconds":1})"),
    };
    entries[4].x = Entry::Path{0, 1};
    entries[4].travel = 1;
    entries[4].facing = 1;
    entries[5].x = Entry::Path{0, -1};
    entries[5].travel = 0.25;

    const auto late = from(entries, 0.5);
    ASSERT_EQ(late.size(), 6u);
    EXPECT_EQ(late[0].at, 0);
    EXPECT_EQ(late[0].seconds, 1.5);
    EXPECT_EQ(late[0].step.number("seconds"), 1.5);
    EXPECT_EQ(late[1], (Entry{0, 0, entries[2].step, std::nullopt, std::nullopt, std::nullopt}));
    // A move under way carries on from where it has got to.
    EXPECT_EQ(late[2].x, (Entry::Path{0.5, 1}));
    EXPECT_EQ(late[2].travel, 0.5);
    EXPECT_EQ(late[2].seconds, 1.5);
    EXPECT_EQ(late[2].facing, 1);
    EXPECT_EQ(late[3].x, (Entry::Path{-1, -1}));
    EXPECT_EQ(late[3].travel, 0);
    EXPECT_EQ(late[3].seconds, 0.5);
    EXPECT_EQ(late[4].at, 0);
    EXPECT_EQ(late[4].seconds, 0);
    EXPECT_DOUBLE_EQ(late[5].at, 0.2);
    EXPECT_EQ(late[5].step, entries[7].step);

    EXPECT_EQ(from(entries, -1), entries);
    EXPECT_EQ(from(entries, 0), entries);
}

TEST(SceneFrom, AnEntryAtTheJoinTimeHasNotStartedYet) {
    // A sound at 0.5 s and a play over by 0.5 s, joined just before, at and just after that time.
    const std::vector<Entry> entries{entry(0.5, 0, R"({"do":"sound","name":"happy"})"),
                                     entry(0, 0.5, R"({"do":"play","slot":"wave","seconds":0.5})")};
    struct Case {
        double into;
        std::vector<Entry> kept;
    };
    const Case cases[] = {
        {0.25,
         {entry(0.25, 0, R"({"do":"sound","name":"happy"})"),
          entry(0, 0.25, R"({"do":"play","slot":"wave","seconds":0.25})")}},
        {0.5, {entry(0, 0, R"({"do":"sound","name":"happy"})")}},
        {0.625, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(from(entries, c.into), c.kept) << c.into;
}

TEST(ScenePerformable, UnplayableSlotsBecomeWaitsOrIdleRests) {
    const Value::Object slots{{"wave", Value(true)}, {"sit", Value(false)}};
    const std::tuple<const char*, std::optional<Value::Object>, const char*> cases[] = {
        {R"({"do":"play","slot":"hug","seconds":2})", slots, R"({"do":"wait","seconds":2})"},
        {R"({"do":"play","slot":"hug","seconds":2})", std::nullopt, R"({"do":"wait","seconds":2})"},
        {R"({"do":"play","slot":"hug","seconds":null})", slots, R"({"do":"wait","seconds":0})"},
        {R"({"do":"play","slot":"hug","seconds":"x"})", slots, R"({"do":"wait","seconds":"x"})"},
        {R"({"do":"play","slot":"wave","seconds":2})", slots, R"({"do":"play","slot":"wave","seconds":2})"},
        {R"({"do":"play","slot":"idle","seconds":2})", std::nullopt, R"({"do":"play","slot":"idle","seconds":2})"},
        {R"({"do":"rest","slot":"sit"})", slots, R"({"do":"rest","slot":"idle"})"},
        {R"({"do":"rest","slot":"idle"})", std::nullopt, R"({"do":"rest","slot":"idle"})"},
        {R"({"do":"face","to":"away"})", std::nullopt, R"({"do":"face","to":"away"})"},
    };
    for (const auto& [given, with, wanted] : cases) EXPECT_EQ(performable(step(given), with), step(wanted)) << given;
}

} // namespace
