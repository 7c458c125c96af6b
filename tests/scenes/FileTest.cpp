#include "SceneData.h"

#include "scenes/File.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using namespace pelorix::Brain::Scenes;
using scenetest::value;
using Texts = std::vector<std::string>;

const Value& catalog() {
    static const Value c = value(scenetest::catalog);
    return c;
}

nlohmann::json goodFile() { return nlohmann::json::parse(scenetest::file); }

Texts problemsOf(const nlohmann::json& file, const std::optional<Slots>& slots = std::nullopt) {
    auto read_ = read(value(file.dump()), catalog(), slots);
    return read_ ? Texts{} : read_.problem().problems();
}

TEST(ScenesFile, AGoodFileIsBuiltAsWritten) {
    auto file = read(value(scenetest::file), catalog(), std::nullopt);
    ASSERT_TRUE(file) << file.problem().message;
    EXPECT_EQ(file->gap, 0.75);
    EXPECT_EQ(file->reach, 0.5);
    EXPECT_EQ(file->near, 0.3);
    EXPECT_EQ(file->moves, (File::Moves{0.6, 1.0}));
    ASSERT_EQ(file->scenes.size(), 4u);
    const File::Scene& greet = file->scenes.at("greet");
    EXPECT_EQ(greet.jitter, 0.5);
    ASSERT_EQ(greet.variants.size(), 3u);
    ASSERT_EQ(greet.variants[0].lead.size(), 2u);
    EXPECT_EQ(*greet.variants[0].lead[1].string("slot"), "wave");
    EXPECT_EQ(file->scenes.at("picnic").props, (Texts{"blanket", "basket"}));
}

TEST(ScenesFile, NotVersionOneStopsAtOnce) {
    for (const char* json : {R"({"version":"1","scenes":{}})", R"({"version":1})", R"({"version":1,"scenes":5})",
                             R"({"version":2,"scenes":{}})", "[]", "null"}) {
        auto read_ = read(value(json), catalog(), std::nullopt);
        ASSERT_FALSE(read_) << json;
        EXPECT_EQ(read_.problem().message, "scenes: not version 1") << json;
    }
}

TEST(ScenesFile, FrameLengthsKeepTheirBounds) {
    struct Case {
        const char* key;
        nlohmann::json value;
        Texts problems;
    };
    const Case cases[] = {
        {"gap", 0.2, {}},
        {"gap", 1.5, {"reach: outside gap/2 to 1.2"}},
        {"gap", 0.19, {"gap: outside 0.2 to 1.5"}},
        {"reach", 0.375, {"reach: outside gap/2 to 1.2"}},
        {"reach", 1.2, {}},
        {"reach", "0.5", {"reach: outside gap/2 to 1.2"}},
        {"near", 0, {}},
        {"near", -0.1, {"near: outside 0 to 1.5"}},
        {"moves", {{"source", 0.6}}, {"moves: outside 0.05 to 1.5"}},
        {"moves", {{"source", 0.01}, {"away", 2}}, {"moves: outside 0.05 to 1.5"}},
    };
    for (const Case& c : cases) {
        auto file = goodFile();
        file[c.key] = c.value;
        EXPECT_EQ(problemsOf(file), c.problems) << c.key << " " << c.value.dump();
    }
    auto noGap = goodFile();
    noGap.erase("gap");
    EXPECT_EQ(problemsOf(noGap), (Texts{"gap: outside 0.2 to 1.5", "reach: outside gap/2 to 1.2"}));
}

TEST(ScenesFile, ScenesAsAListNameNoScene) {
    auto file = goodFile();
    nlohmann::json list = nlohmann::json::array();
    for (const char* name : {"greet", "spar", "tag", "picnic"}) list.push_back(file["scenes"][name]);
    file["scenes"] = list;
    EXPECT_EQ(problemsOf(file), (Texts{"greet: missing", "spar: missing", "tag: missing", "picnic: missing",
                                      "0: not a scene the bridge names", "1: not a scene the bridge names",
                                      "2: not a scene the bridge names", "3: not a scene the bridge names"}));
}

TEST(ScenesFile, SceneProblemsInTheirOrder) {
    auto file = goodFile();
    file["scenes"]["tag"] = 5;
    file["scenes"]["spar"]["props"] = {"ball"};
    file["scenes"]["dance"] = {{"props", nlohmann::json::array()}, {"jitter", 2}, {"variants", nlohmann::json::array()}};
    file["scenes"]["greet"]["variants"][0]["extra"] = true;
    file["scenes"]["greet"]["variants"][0]["lead"].push_back({{"do", "sulk"}, {"on", true}});
    file["scenes"]["greet"]["variants"][1].erase("follow");
    file["scenes"]["greet"]["variants"][2] = 5;
    file["scenes"]["picnic"]["variants"][0]["lead"] = "abc";
    EXPECT_EQ(problemsOf(file), (Texts{
                                    "dance: not a scene the bridge names",
                                    "dance.jitter: outside 0 to 1",
                                    "dance: no variants",
                                    "greet.0.lead: sulk: a scene changes no mood",
                                    "greet.0.extra: not a role",
                                    "spar.props: only blanket, basket",
                                    "tag.props: only blanket, basket",
                                    "tag.jitter: outside 0 to 1",
                                    "tag: no variants",
                                }));
}

TEST(ScenesFile, OddVariantsAreBuiltWithEmptyPlans) {
    auto file = goodFile();
    file["scenes"]["greet"]["variants"][1].erase("follow");
    file["scenes"]["greet"]["variants"][2] = 5;
    file["scenes"]["greet"]["variants"][0]["lead"].push_back("not a step");
    auto read_ = read(value(file.dump()), catalog(), std::nullopt);
    ASSERT_FALSE(read_);
    EXPECT_EQ(read_.problem().problems(), Texts{"greet.0.lead: undefined: not an action of the catalog"});
    file["scenes"]["greet"]["variants"][0]["lead"].erase(2);
    auto built = read(value(file.dump()), catalog(), std::nullopt);
    ASSERT_TRUE(built) << built.problem().message;
    const auto& variants = built->scenes.at("greet").variants;
    EXPECT_EQ(variants[1].lead.size(), 1u);
    EXPECT_TRUE(variants[1].follow.empty());
    EXPECT_EQ(variants[2], File::Variant{});
}

TEST(ScenesFile, AVariantGivenAsTextHasKeysThatAreNoRoles) {
    auto file = goodFile();
    file["scenes"]["greet"]["variants"][2] = "ab";
    EXPECT_EQ(problemsOf(file), (Texts{"greet.2.0: not a role", "greet.2.1: not a role"}));
}

TEST(ScenesFile, ClipsTheCharacterLacksAreTold) {
    const Slots slots{{"wave", Value(true)}, {"sit", Value(true)}};
    EXPECT_EQ(problemsOf(goodFile(), slots),
              (Texts{"greet.0.follow: play.slot: hug holds no clip", "greet.1.lead: play.slot: hug holds no clip",
                     "spar.0.lead: play.slot: spar holds no clip"}));
}

TEST(ScenesFile, TwoProblemsMakeOneMessage) {
    auto file = goodFile();
    file["gap"] = 9;
    file["near"] = 9;
    auto read_ = read(value(file.dump()), catalog(), std::nullopt);
    ASSERT_FALSE(read_);
    EXPECT_EQ(read_.problem().message, "scenes: gap: outside 0.2 to 1.5; reach: outside gap/2 to 1.2; near: outside 0 to 1.5");
}

} // namespace
