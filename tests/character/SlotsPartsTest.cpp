/*
 * Feeds small JSON values to the readers of a character's parts and compares the value read or the
 * exact sentence of refusal. A reader takes a pointer: a null pointer stands for an absent key, a
 * pointer to JSON null for a key written as null, and some readers treat the two differently. An
 * optional part comes back as an optional inside a checked result, so one dereference asks whether
 * it is present and a second reaches its fields. The fault tables change a fresh copy of a valid
 * value for each case. The last test covers when fire shows.
 */
#include "character/Slots.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace pelorix::Brain;
using Json = nlohmann::json;

namespace {

Json eyes() {
    // Leaves out "up" on purpose, so that reading this value unchanged shows the default
    // direction.
    return Json::parse(R"({"bone": "head", "at": [[0, 1, 2], [3, 4, 5]], "out": [[0, 0, 1], [0, 0, 1]],
                           "size": [0.1, 0.05], "lid": "#ff8800", "lash": "#000000"})");
}

Json jaw() {
    // Has neither "hinge" nor "upper": both are optional, and cases below add them to reach the
    // rules that tie them together.
    return Json::parse(R"({"bone": "jaw", "lip": [0, 1, 0], "axis": [1, 0, 0], "open": 0.5})");
}

template <class T> std::string refusal(const Slots::Checked<T>& result) {
    // problem() is asked for only after a refusal; an accepted value becomes a word that matches
    // no sentence, so a missing refusal fails with a readable message.
    return result ? std::string("accepted") : result.problem().message;
}

} // namespace

TEST(SlotsParts, ValueReadersTellBooleansFromNumbers) {
    Json t = true, n = 1, s = "a", nul = nullptr;
    // A JSON true must not pass as the number 1, or a flag written in the wrong place would be
    // read as a measure.
    EXPECT_EQ(Slots::finiteNumber(&t), std::nullopt);
    EXPECT_EQ(Slots::finiteNumber(&n), 1.0);
    EXPECT_EQ(Slots::finiteNumber(nullptr), std::nullopt);
    EXPECT_TRUE(Slots::nullish(nullptr));
    EXPECT_TRUE(Slots::nullish(&nul));
    EXPECT_FALSE(Slots::nullish(&n));
    EXPECT_EQ(Slots::name(&s), "a");
    Json empty = "";
    // An empty name counts as no name, which is why an empty bone is refused below with the same
    // sentence as a missing one.
    EXPECT_EQ(Slots::name(&empty), std::nullopt);

    // One boolean spoils the whole vector, and a fourth number is a fault too: nothing is dropped
    // or cut to fit.
    Json withBool = Json::parse("[1, true, 3]"), four = Json::parse("[1, 2, 3, 4]");
    EXPECT_EQ(Slots::vector3(&withBool), std::nullopt);
    EXPECT_EQ(Slots::vector3(&four), std::nullopt);
}

TEST(SlotsParts, TextFormsFollowTheScripts) {
    // These texts end up inside refusal sentences, so the forms matter: whole numbers carry no
    // ".0", booleans become 1 and 0, and negative zero loses its sign.
    Json values = Json::parse(R"([null, "fox", 3, 2.5, true, false, 1e21, -0.0])");
    std::vector<std::string> texts;
    for (const auto& v : values)
        texts.push_back(Slots::text(&v));
    EXPECT_EQ(texts, (std::vector<std::string>{"null", "fox", "3", "2.5", "1", "0", "1e+21", "0"}));
    // An absent value reads "undefined" while a JSON null reads "null", so a message can tell the
    // two apart.
    EXPECT_EQ(Slots::text(nullptr), "undefined");
    Json big = Json::array();
    for (int i = 0; i < 1000; ++i)
        big.push_back(i);
    EXPECT_LT(Slots::text(&big).size(), 120u); // a list is quoted short, whatever its size
}

TEST(SlotsParts, ColoursAreLowerCaseHex) {
    auto colour = [](const char* text) {
        Json v = text;
        return Slots::color(&v);
    };
    // ff8800 is 255 * 65536 + 136 * 256 + 0 = 16746496. Capitals, a missing # and any other count
    // of digits than six are refused below.
    EXPECT_EQ(colour("#ff8800"), 16746496);
    EXPECT_EQ(colour("#FF8800"), std::nullopt);
    EXPECT_EQ(colour("ff8800"), std::nullopt);
    EXPECT_EQ(colour("#ff880"), std::nullopt);
    EXPECT_EQ(colour("#ff88000"), std::nullopt);
    EXPECT_EQ(colour("#gg8800"), std::nullopt);
}

TEST(SlotsParts, Eyes) {
    auto read = [](std::function<void(Json&)> change) {
        // Each call starts from a new valid value, so a change made for one case cannot leak into
        // the next.
        Json e = eyes();
        change(e);
        return Slots::readEyes(&e);
    };
    auto ok = read([](Json&) {});
    ASSERT_TRUE(ok);
    // The first check says the value was accepted, this one that eyes are present; absent eyes are
    // accepted too, but hold nothing.
    ASSERT_TRUE(*ok);
    EXPECT_EQ((*ok)->up, (Slots::Vec3{0, 1, 0}));
    EXPECT_EQ((*ok)->size, (Slots::Vec2{0.1, 0.05}));

    // A unit vector has some tolerance: a length of 1.005 passes and is kept as written, while
    // 1.02 in the table below is refused.
    auto slightlyLong = read([](Json& e) { e["out"][0] = {0, 0, 1.005}; });
    ASSERT_TRUE(slightlyLong);
    EXPECT_EQ((**slightlyLong).out[0].z, 1.005);
    // For "up" a written null means the same as leaving it out, unlike the jaw's "hinge", where
    // null is a fault.
    auto upNull = read([](Json& e) { e["up"] = nullptr; });
    EXPECT_EQ((**upNull).up, (Slots::Vec3{0, 1, 0}));
    auto upGiven = read([](Json& e) { e["up"] = {0, 0, 1}; });
    EXPECT_EQ((**upGiven).up, (Slots::Vec3{0, 0, 1}));

    Json nul = nullptr;
    EXPECT_FALSE(*Slots::readEyes(nullptr));
    EXPECT_FALSE(*Slots::readEyes(&nul));

    struct Case {
        std::function<void(Json&)> change;
        const char* sentence;
    };
    const std::vector<Case> cases = {
        {[](Json& e) { e["bone"] = ""; }, "character: the eyes name no bone"},
        {[](Json& e) {
             // One component that is no number makes the whole place unreadable, and the sentence
             // is the same as for a missing direction.
             e["at"][1] = {0, "x", 0};
         },
         "character: the eyes need two places and two directions"},
        {[](Json& e) {
             e["out"] = {{0, 0, 1}};
         },
         "character: the eyes need two places and two directions"},
        {[](Json& e) {
             e["out"][1] = {0, 0, 1.02};
         },
         "character: an eye's direction is no unit vector"},
        {[](Json& e) {
             // A half width of zero is refused, since both halves have to be more than nothing.
             e["size"] = {0, 1};
         },
         "character: the eyes need a half width and a half height"},
        {[](Json& e) { e["size"] = {1}; }, "character: the eyes need a half width and a half height"},
        {[](Json& e) { e["lid"] = "#FF8800"; }, "character: the eyes' colours are #rrggbb"},
        {[](Json& e) { e.erase("lash"); }, "character: the eyes' colours are #rrggbb"},
        {[](Json& e) {
             e["up"] = {0, 2, 0};
         },
         "character: the eyes' up is no unit vector"},
        {[](Json& e) { e = "eyes"; }, "character: the eyes name no bone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(read(c.change)), c.sentence);
}

TEST(SlotsParts, Jaw) {
    auto read = [](std::function<void(Json&)> change) {
        Json j = jaw();
        change(j);
        return Slots::readJaw(&j);
    };
    auto plain = read([](Json&) {});
    ASSERT_TRUE(plain);
    EXPECT_EQ((**plain).open, 0.5);
    // This hinge differs from the lip at (0, 1, 0), so the jaw is accepted; putting the hinge on
    // the lip is a case below.
    auto made = read([](Json& j) { j["hinge"] = {0, 0, 0}; });
    ASSERT_TRUE(made) << made.problem().message;
    EXPECT_EQ((**made).hinge, (Slots::Vec3{0, 0, 0}));
    // A braced list whose elements are all pairs starting with a text becomes a JSON object, so
    // this writes an upper jaw with three keys.
    auto upper = read([](Json& j) { j["upper"] = {{"bone", "top"}, {"axis", {0, 1, 0}}, {"open", 0.2}}; });
    ASSERT_TRUE(upper);
    EXPECT_EQ((**upper).upper, (Slots::Jaw::Upper{"top", {0, 1, 0}, 0.2}));

    struct Case {
        std::function<void(Json&)> change;
        const char* sentence;
    };
    // The opening has open limits at both ends: 0 is refused, and so is 1.5707963267948966, the
    // double nearest to a right angle in radians.
    const std::vector<Case> cases = {
        {[](Json& j) { j.erase("bone"); }, "character: the jaw names no bone"},
        {[](Json& j) {
             j["lip"] = {0, 1};
         },
         "character: the jaw's lip is no place"},
        {[](Json& j) {
             j["axis"] = {1, 1, 0};
         },
         "character: the jaw's axis is no unit vector"},
        {[](Json& j) { j["open"] = 0; },
         "character: the jaw opens by more than nothing and less than a right angle"},
        {[](Json& j) { j["open"] = 1.5707963267948966; },
         "character: the jaw opens by more than nothing and less than a right angle"},
        {[](Json& j) { j["hinge"] = nullptr; }, "character: the jaw's hinge is no place"},
        {[](Json& j) {
             // The null still counts as a given upper jaw here. With a hinge present the key
             // itself is the fault, whatever it holds.
             j["hinge"] = {0, 0, 0};
             j["upper"] = nullptr;
         },
         "character: a made jaw has no upper bone"},
        {[](Json& j) {
             // The same point as the lip in jaw(), which would leave no distance between the lip
             // and the hinge it turns about.
             j["hinge"] = {0, 1, 0};
         },
         "character: the jaw's lip lies on its hinge"},
        {[](Json& j) { j["upper"] = nullptr; }, "character: the upper jaw names no bone"},
        {[](Json& j) {
             // There is no "open" here either, yet the axis is what gets reported, so the axis is
             // checked before the opening.
             j["upper"] = {{"bone", "top"}, {"axis", {0, 0, 0}}};
         },
         "character: the upper jaw's axis is no unit vector"},
        {[](Json& j) {
             j["upper"] = {{"bone", "top"}, {"axis", {0, 1, 0}}, {"open", 2}};
         },
         "character: the upper jaw lifts by more than nothing and less than a right angle"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(read(c.change)), c.sentence);
}

TEST(SlotsParts, FlameFireBonesAndRig) {
    auto flame = [](const char* text) {
        Json v = Json::parse(text);
        auto r = Slots::readFlame(&v);
        // -1 stands for a refusal and cannot be mistaken for a flame, because accepted values run
        // from 0.1 to 1.5 with both ends included.
        return r ? *r : -1.0;
    };
    EXPECT_EQ(flame("0.1"), 0.1);
    EXPECT_EQ(flame("1.5"), 1.5);
    for (const char* bad : {"0.09", "1.51", "null", "true", "\"1\""})
        EXPECT_EQ(flame(bad), -1.0) << bad;
    EXPECT_EQ(*Slots::readFlame(nullptr), 1.0);
    // An absent flame means full power, 1.0, but a written null is a fault.
    Json nul = nullptr;
    EXPECT_EQ(refusal(Slots::readFlame(&nul)), "character: its flame is a power from 0.1 to 1.5");

    // Windows may overlap, as these do between 0.2 and 0.5; each only has to start at 0 or later,
    // end after its start and end by the clip's length, here 1.
    Json windows = Json::parse("[[0, 0.5], [0.2, 1]]");
    EXPECT_EQ(*Slots::readFire(&windows, 1), (std::vector<Slots::FireWindow>{{0, 0.5}, {0.2, 1}}));
    for (const char* bad : {"[[0.5, 0.5]]", "[[0, 1.2]]", "[[-0.1, 0.5]]", "[[0, 0.5, 0.7]]", "[0.5]"}) {
        Json v = Json::parse(bad);
        EXPECT_EQ(refusal(Slots::readFire(&v, 1)), "character: a clip's fire lies outside it") << bad;
    }
    // With a length of NaN no window can be shown to fit, so the list that passed above is
    // refused.
    EXPECT_EQ(refusal(Slots::readFire(&windows, std::nan(""))), "character: a clip's fire lies outside it");
    // An empty list gets the sentence for no list: a clip without windows of its own has to leave
    // the key out.
    Json none = Json::array();
    EXPECT_EQ(refusal(Slots::readFire(&none, 1)), "character: a clip's fire is no list");

    Json bones = Json::parse(R"({"hips": "h", "chest": "c", "neck": "n", "head": "hd"})");
    EXPECT_EQ(*Slots::readBones(&bones), (Slots::Bones{"h", "c", "n", "hd"}));
    // A bones table must be complete. The humanoid names stand in only when the whole table is
    // absent, not for a single missing bone.
    bones.erase("head");
    EXPECT_EQ(refusal(Slots::readBones(&bones)), "character: no head bone");
    EXPECT_EQ(*Slots::readBones(nullptr), Slots::humanoidBones);

    // The rig is never refused here: whatever is not exactly "quad" reads as humanoid, including
    // other spellings, numbers and an absent key.
    Json quad = "quad", upper = "Quad", number = 1;
    EXPECT_EQ(Slots::readRig(&quad), Slots::Rig::quad);
    EXPECT_EQ(Slots::readRig(&upper), Slots::Rig::humanoid);
    EXPECT_EQ(Slots::readRig(&number), Slots::Rig::humanoid);
    EXPECT_EQ(Slots::readRig(nullptr), Slots::Rig::humanoid);
}

TEST(SlotsParts, ArmsReportTheFirstFaultInNameOrder) {
    std::set<std::string> clips = {"a", "b", "c"};
    Json arms = Json::parse(R"({"b": {"forward": 0, "out": 1.5}, "a": {"forward": 0.2, "out": 0}})");
    auto ok = Slots::readArms(&arms, clips);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->at("a"), (Slots::Arms{0.2, 0}));

    // The parsed object keeps its keys sorted, so b is reported although c is written first and is
    // at fault as well.
    Json twoFaults =
        Json::parse(R"({"c": {"forward": 2, "out": 0}, "b": {"forward": 1.5707963267948966, "out": 0}})");
    EXPECT_EQ(refusal(Slots::readArms(&twoFaults, clips)),
              "character: the arms of b turn forward and out by less than a right angle each");
    // Exactly the two keys are allowed; an extra one is refused even when both angles are fine.
    Json extraKey = Json::parse(R"({"a": {"forward": 0, "out": 0, "up": 0}})");
    EXPECT_EQ(refusal(Slots::readArms(&extraKey, clips)),
              "character: the arms of a turn forward and out by less than a right angle each");
    // An unknown clip is no more urgent than a bad angle: "a" sorts before "zz", so its angle is
    // reported first.
    Json unknown = Json::parse(R"({"zz": {"forward": 0, "out": 0}, "a": {"forward": 9, "out": 0}})");
    EXPECT_EQ(refusal(Slots::readArms(&unknown, clips)),
              "character: the arms of a turn forward and out by less than a right angle each");
    Json unknownFirst = Json::parse(R"({"0": {"forward": 0, "out": 0}})");
    EXPECT_EQ(refusal(Slots::readArms(&unknownFirst, clips)),
              "character: the arms name the clip 0, not in the model");
    Json list = Json::array();
    EXPECT_EQ(refusal(Slots::readArms(&list, clips)), "character: its arms must be a table by clip");
    EXPECT_TRUE(Slots::readArms(nullptr, clips)->empty());
}

TEST(SlotsParts, Flight) {
    const std::string refused = "character: its flight must be \"wings\" or { \"own\": name }";
    auto read = [](const char* text) {
        Json v = Json::parse(text);
        return Slots::readFlight(&v);
    };
    EXPECT_EQ(*read("\"wings\""), Slots::Flight::wings());
    EXPECT_EQ(*read(R"({"own": "broom_2"})"), Slots::Flight::own("broom_2"));
    EXPECT_EQ(*read("null"), std::nullopt);
    // An own name may hold digits and underscores, as broom_2 does, but cannot start with a digit
    // or a capital, and no other key may stand beside it.
    for (const char* bad : {R"({"own": "Broom"})", R"({"own": "2broom"})", R"({"own": "broom", "x": 1})",
                            R"({"own": ""})", R"("Wings")", R"("jet")", "true"})
        EXPECT_EQ(refusal(read(bad)), refused) << bad;
}

TEST(SlotsParts, BreathingFire) {
    std::vector<Slots::FireWindow> windows = {{1, 2}};
    // The first flag alone is enough: it gives fire with an empty window list, at moment 0 and
    // whatever the clip.
    EXPECT_TRUE(Slots::breathingFire(true, std::vector<Slots::FireWindow>{}, 0, 0, false, "idle", true));
    EXPECT_TRUE(Slots::breathingFire(false, windows, 1, 4, true, "angry", false));
    // A window includes its start but not its end: for {1, 2}, moment 1 burns and moment 2 does
    // not.
    EXPECT_FALSE(Slots::breathingFire(false, windows, 2, 4, true, "angry", false));
    // An empty list means no fire at all, whereas nullopt falls back to a built-in stretch of the
    // clip: with a length of 4, moment 1.5 burns but 1 and 3 do not.
    EXPECT_FALSE(Slots::breathingFire(false, std::vector<Slots::FireWindow>{}, 1.5, 4, true, "angry", false));
    EXPECT_FALSE(Slots::breathingFire(false, std::nullopt, 1, 4, true, "angry", false));
    EXPECT_TRUE(Slots::breathingFire(false, std::nullopt, 1.5, 4, true, "angry", false));
    EXPECT_FALSE(Slots::breathingFire(false, std::nullopt, 3, 4, true, "angry", false));
    // The same moment that burned two lines up is put out by changing one argument at a time: the
    // last flag, the flag before the name, then the clip name.
    EXPECT_FALSE(Slots::breathingFire(false, std::nullopt, 1.5, 4, true, "angry", true));
    EXPECT_FALSE(Slots::breathingFire(false, std::nullopt, 1.5, 4, false, "angry", false));
    EXPECT_FALSE(Slots::breathingFire(false, std::nullopt, 1.5, 4, true, "happy", false));
}
