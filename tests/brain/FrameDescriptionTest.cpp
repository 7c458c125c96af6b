/*
 * Pins down the written form, the reading rules and the equality of the frame record. Records go
 * through encode to text and back through decode, and the results are compared with exact JSON,
 * with expected error kinds and paths, or with the starting record. Two fixtures carry the work: a
 * bare frame with its optional parts empty, and a full frame from the shared header, which tests
 * copy and then alter. Two tables of named lambdas drive the equality tests, one making a single
 * change per entry, the other putting a given text into one place. Those lambdas reach into
 * optionals and lists directly, so they rely on the full frame having these filled.
 */
#include "core/FrameDescription.h"

#include "FullFrame.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using pelorix::FrameDescription;
namespace FrameCoding = pelorix::FrameCoding;
using pelorix::testing::fullFrame;
using Kind = FrameDescription::ClipRequest::Kind;
using ReadKind = FrameDescription::ReadError::Kind;

namespace {

// Smallest frame the constructor allows here: optionals empty, lists empty, poses at their
// defaults. The expected JSON in the next test spells out these values, so a change here must be
// made there too.
FrameDescription bareFrame() {
    return FrameDescription(1, 0, FrameDescription::Place(120, 184, 0, 140, false), std::nullopt,
                            FrameDescription::Rest::idle(), std::nullopt, FrameDescription::Poses(), 0, 0,
                            std::nullopt, {}, {}, {}, {});
}

// Encodes a value and hands back its JSON. A failed write is recorded as a test failure and gives
// an empty string, so the caller goes on running. EXPECT is needed here because a fatal ASSERT
// returns without a value, which does not compile in a function returning a string.
template <class T> std::string text(const T& value) {
    auto r = FrameCoding::encode(value);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.problem().text);
    return r.ok() ? *r : std::string();
}

} // namespace

TEST(FrameDescription, BareRecordLeavesEveryAbsentKeyOut) {
    // The whole text is compared, so key order counts as well as content. Absent optionals leave
    // no key and no null, while empty lists are still written as [], and a case without payload is
    // written as an empty object under its name.
    EXPECT_EQ(text(bareFrame()),
              R"({"time":1,"dt":0,"place":{"feetX":120,"feetY":184,"facing":0,"height":140,"walking":false},)"
              R"("rest":{"idle":{}},"poses":{"chestPitch":0,"headPitch":0,"headRoll":0,"roll":0,"lift":0,)"
              R"("squash":1,"doze":0,"yawn":0,"munchHead":0,"munchChest":0,"squashAmount":0,"poseShare":0,)"
              R"("poseAmount":0},"jaw":0,"eyelids":0,"outfits":[],"wear":[],"effects":[],"props":[]})");
    auto back = FrameCoding::decode<FrameDescription>(text(bareFrame()));
    ASSERT_TRUE(back.ok());
    // Shows that the keys left out above are not missed by the reader: they come back as the same
    // empty optionals.
    EXPECT_EQ(*back, bareFrame());
}

TEST(FrameDescription, FullRecordRoundTrips) {
    const FrameDescription f = fullFrame();
    const std::string json = text(f);
    auto back = FrameCoding::decode<FrameDescription>(json);
    ASSERT_TRUE(back.ok()) << back.problem().description;
    EXPECT_EQ(*back, f);
    // Stricter than the equality above, which takes 0 and -0.0, or a precomposed and a decomposed
    // accent, as the same. Comparing the second text with the first also catches such silent
    // changes.
    EXPECT_EQ(text(*back), json);
    // Keys follow declaration order, and the nested records are their own objects.
    EXPECT_LT(json.find("\"parcel\""), json.find("\"held\""));
    // A case is an object with one key, the case name, and its unnamed payload sits under "_0".
    // Both den and slot can turn up in one text because the partner has a rest of its own.
    EXPECT_NE(json.find(R"("rest":{"den":{"_0":"bed"}})"), std::string::npos);
    EXPECT_NE(json.find(R"("rest":{"slot":{"_0":"sit"}})"), std::string::npos);
    EXPECT_NE(json.find(R"("clip":{"kind":"slot","name":"wave","then":["sit","home"],"rate":1.5,)"
                        R"("fade":0.25,"from":0.5,"variant":2})"),
              std::string::npos);
    EXPECT_NE(json.find(R"("numbers":{"show":1,"top":12.5})"), std::string::npos);
    // In a raw literal the backslashes are part of the expected JSON, so this looks for an escaped
    // quote and for a backslash followed by n, not for a real line break.
    EXPECT_NE(json.find(R"("text":"Hello \"there\"\n)"), std::string::npos);
}

TEST(FrameDescription, NumbersAreWrittenAsTheScriptsWriteThem) {
    FrameDescription f = bareFrame();
    f.time = 10;
    // The sum is not exactly 0.3 in binary. The writer must give enough digits to read the same
    // double back, here 0.30000000000000004, and no rounded 0.3.
    f.dt = 0.1 + 0.2;
    // Large and small magnitudes go over to exponent form, with a plus sign for 1e+21 and no
    // padding zeros in 1.5e-7. A printf-style 1.5e-07 would fail here.
    f.jaw = 1e21;
    f.eyelids = 1.5e-7;
    const std::string json = text(f);
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check. It also shows a whole double written as 10, without a fraction.
    EXPECT_EQ(json.rfind(R"({"time":10,"dt":0.30000000000000004,)", 0), 0u);
    EXPECT_NE(json.find(R"("jaw":1e+21,"eyelids":1.5e-7)"), std::string::npos);
}

TEST(FrameDescription, ANumberWithoutJsonFormFailsTheWrite) {
    FrameDescription f = bareFrame();
    f.place.windowX = std::numeric_limits<double>::quiet_NaN();
    // A finite value next to the NaN leaves windowX as the one field at fault, which the problem
    // text must name.
    f.place.windowY = 0;
    auto r = FrameCoding::encode(f);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.problem().text.find("place.windowX"), std::string::npos) << r.problem().text;

    f = bareFrame();
    // The infinity sits in a map inside a list, so the reported path has to join a list index and
    // a map key: effects[0].numbers.count.
    f.effects.push_back(FrameDescription::Effect("stars", 0, 0, {{"count", INFINITY}}));
    r = FrameCoding::encode(f);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.problem().text.find("effects[0].numbers.count"), std::string::npos) << r.problem().text;
}

TEST(FrameDescription, ATextThatIsNotUtf8FailsTheWrite) {
    FrameDescription f = bareFrame();
    // The byte 0xFF occurs in no valid UTF-8 sequence. The write must fail as a whole rather than
    // drop or replace the byte.
    f.outfits = {"hat\xff"};
    EXPECT_FALSE(FrameCoding::encode(f).ok());
}

TEST(FrameDescription, ControlCharactersAreEscaped) {
    EXPECT_EQ(text(FrameDescription::Grow(1, 2, 0.5)), R"({"from":1,"to":2,"progress":0.5})");
    // The tab must directly follow \x01: a hex escape takes in as many hex digits as follow, so
    // with the b next to it the literal would hold the single character 0x1B.
    FrameDescription::Bubble b("a\x01\tb\\", false, true, 0, 0, 0, 0, 0);
    EXPECT_EQ(
        text(b),
        R"({"text":"a\u0001\tb\\","shout":false,"again":true,"x":0,"top":0,"ceiling":0,"beside":0,"away":0})");
    auto back = FrameCoding::decode<FrameDescription::Bubble>(text(b));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, b);
}

TEST(FrameDescription, RestTakesExactlyOneCaseKey) {
    EXPECT_EQ(text(FrameDescription::Rest::slot("sit")), R"({"slot":{"_0":"sit"}})");
    EXPECT_EQ(text(FrameDescription::Rest::nap()), R"({"nap":{}})");

    const struct {
        const char* json;
        // An empty value means that reading the text must be refused.
        std::optional<FrameDescription::Rest> rest;
    } cases[] = {
        {R"({"slot":{"_0":"sit"},"nap":{}})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"slot":{"_0":"sit"},"other":1})", FrameDescription::Rest::slot("sit")},
        {R"({"den":{"_0":"bed"}})", FrameDescription::Rest::den("bed")},
        {R"({"idle":{"ignored":true}})", FrameDescription::Rest::idle()},
    };
    // Only keys that name a case are counted. "slot" with "nap" makes two and {} makes none, so
    // both are refused, but "slot" with "other" still counts as one. Unknown keys inside a
    // payload, as in the idle row, are passed over as well.
    for (const auto& c : cases) {
        auto r = FrameCoding::decode<FrameDescription::Rest>(c.json);
        if (c.rest) {
            ASSERT_TRUE(r.ok()) << c.json;
            EXPECT_EQ(*r, *c.rest) << c.json;
        } else {
            ASSERT_FALSE(r.ok()) << c.json;
            EXPECT_EQ(r.problem().kind, ReadKind::typeMismatch);
            EXPECT_EQ(r.problem().description, "Invalid number of keys found, expected one.");
        }
    }
    // The case's payload must have its own form.
    EXPECT_FALSE(FrameCoding::decode<FrameDescription::Rest>(R"({"slot":{}})").ok());
    // The payload has to be text, so the number 3 is not converted. In the next check even a case
    // without payload needs an object as its value, and true is not one.
    EXPECT_FALSE(FrameCoding::decode<FrameDescription::Rest>(R"({"slot":{"_0":3}})").ok());
    EXPECT_FALSE(FrameCoding::decode<FrameDescription::Rest>(R"({"nap":true})").ok());
}

TEST(FrameDescription, ReadingFailsWithTheKindAndPathOfTheFault) {
    const struct {
        const char* json;
        ReadKind kind;
        // Keys from the root down to the fault, with a list position written as text: the bad
        // entry in "then" gives {"then", "0"}.
        std::vector<std::string> path;
    } cases[] = {
        {R"({"kind":"Loop","name":"a","then":[],"rate":1})", ReadKind::dataCorrupted, {"kind"}},
        {R"({"kind":3,"name":"a","then":[],"rate":1})", ReadKind::typeMismatch, {"kind"}},
        {R"({"kind":"loop","name":"a","then":[1],"rate":1})", ReadKind::typeMismatch, {"then", "0"}},
        {R"({"kind":"loop","name":null,"then":[],"rate":1})", ReadKind::valueNotFound, {"name"}},
        {R"({"kind":"loop","then":[],"rate":1})", ReadKind::keyNotFound, {}},
        {R"({"kind":"loop","name":"a","then":[],"rate":true})", ReadKind::typeMismatch, {"rate"}},
        {R"({"kind":"loop","name":"a","then":[],"rate":1,"variant":1.5})",
         ReadKind::dataCorrupted,
         {"variant"}},
        {R"([1])", ReadKind::typeMismatch, {}},
        {R"({"kind":)", ReadKind::dataCorrupted, {}},
    };
    // The kinds draw fine lines. "Loop" has the right type but is no known value, so it is
    // corrupted data, while 3 is a type mismatch. A null under a required key reports that key in
    // the path; a missing key reports the path of the object that lacks it, here the root. Text
    // that breaks off is corrupted data with an empty path.
    for (const auto& c : cases) {
        auto r = FrameCoding::decode<FrameDescription::ClipRequest>(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_EQ(r.problem().kind, c.kind) << c.json << ": " << r.problem().description;
        EXPECT_EQ(r.problem().path, c.path) << c.json;
    }

    auto place =
        FrameCoding::decode<FrameDescription::Place>(R"({"feetX":1,"feetY":2,"facing":0,"height":3})");
    ASSERT_FALSE(place.ok());
    EXPECT_EQ(place.problem().kind, ReadKind::keyNotFound);
    // Since the path stops at the enclosing object, the description is where the name of the
    // missing key can be found. The absent windowX and windowY are no fault, being optional.
    EXPECT_NE(place.problem().description.find("walking"), std::string::npos);

    // A fault deep inside a frame names the whole way to it, and no part of the frame is kept.
    std::string json = text(fullFrame());
    const std::string from = R"("standIn":false)";
    // Relies on the full frame writing a partner with standIn false. If that text were gone, find
    // would give npos and replace would throw std::out_of_range. The 0 put in its place must not
    // pass for false.
    json.replace(json.find(from), from.size(), R"("standIn":0)");
    auto frame = FrameCoding::decode<FrameDescription>(json);
    ASSERT_FALSE(frame.ok());
    EXPECT_EQ(frame.problem().path, (std::vector<std::string>{"partner", "standIn"}));
}

TEST(FrameDescription, OptionalsReadAbsentWhenMissingOrNull) {
    auto r = FrameCoding::decode<FrameDescription::ClipRequest>(
        R"({"kind":"slot","name":"home","then":[],"rate":1,"fade":null,"extra":[1,2]})");
    ASSERT_TRUE(r.ok());
    // These check whether the optionals hold a value, not what the value is: a fade of 0 would
    // count as present. "fade" is null in the text, the other two keys are missing, and the
    // unknown "extra" is ignored.
    EXPECT_FALSE(r->fade);
    EXPECT_FALSE(r->from);
    EXPECT_FALSE(r->variant);
    // A whole number written with a fraction still fills an integer field.
    auto w = FrameCoding::decode<FrameDescription::Weather>(R"({"effect":"rain","level":2.0,"strength":0.5,)"
                                                            R"("catchLength":1})");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w->level, 2);
}

// Integers above the signed range arrive as unsigned values; they must be refused, never wrapped round.
TEST(FrameDescription, WholeNumbersReadOnlyWhenTheyFitASigned64BitInteger) {
    // The rows sit on both sides of the limits. 9223372036854775807 is 2^63 - 1 and fits; one more
    // does not. 18446744073709551615 is the largest unsigned 64-bit value, and the next number
    // fits neither type. With a fraction, -2^63 is exact as a double and is accepted, but
    // 9223372036854775808.0 is 2^63, one past the maximum.
    const struct {
        const char* number;
        std::optional<std::int64_t> level; // absent: refused as corrupted data
    } cases[] = {
        {"0", 0},
        {"-1", -1},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"2.0", 2},
        {"-3e2", -300},
        {"-9223372036854775808.0", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808.0", std::nullopt},
        {"9.3e18", std::nullopt},
        {"1.5", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& c : cases) {
        // The number is spliced in as text so that the parser sees its exact spelling. Going
        // through a C++ number would lose the difference between 2 and 2.0.
        const std::string json =
            std::string(R"({"effect":"rain","level":)") + c.number + R"(,"strength":0.5,"catchLength":1})";
        auto w = FrameCoding::decode<FrameDescription::Weather>(json);
        if (c.level) {
            ASSERT_TRUE(w.ok()) << c.number << ": " << w.problem().description;
            EXPECT_EQ(w->level, *c.level) << c.number;
        } else {
            // The value is streamed only when the assertion fails, which is when the read
            // succeeded, so w->level is then there to print.
            ASSERT_FALSE(w.ok()) << c.number << " read as " << w->level;
            // A number that does not fit is corrupted data, not a type mismatch. The comparison
            // below wraps "1e400" in std::string so that characters are compared rather than
            // pointers.
            EXPECT_EQ(w.problem().kind, ReadKind::dataCorrupted) << c.number;
            // 1e400 is no JSON number a double holds, so the whole text is refused.
            const std::vector<std::string> path = c.number == std::string("1e400")
                                                      ? std::vector<std::string>{}
                                                      : std::vector<std::string>{"level"};
            EXPECT_EQ(w.problem().path, path) << c.number;
        }
    }
    // Values that are not numbers fail differently from numbers out of range: they are type
    // mismatches, and neither true nor "1" is turned into 1.
    for (const char* other : {"true", "\"1\"", "[1]"}) {
        auto w = FrameCoding::decode<FrameDescription::Weather>(
            std::string(R"({"effect":"rain","level":)") + other + R"(,"strength":0.5,"catchLength":1})");
        ASSERT_FALSE(w.ok()) << other;
        EXPECT_EQ(w.problem().kind, ReadKind::typeMismatch) << other;
    }
}

TEST(FrameDescription, KindsComeOnlyFromTheirExactRawValues) {
    EXPECT_EQ(pelorix::fromRaw<Kind>("loop"), Kind::loop);
    // Matching is case-sensitive, and a text that matches no kind, the empty one included, gives
    // an empty result instead of a fallback kind.
    EXPECT_FALSE(pelorix::fromRaw<Kind>("Slot"));
    EXPECT_FALSE(pelorix::fromRaw<Kind>(""));
    EXPECT_EQ(text(Kind::clip), "\"clip\"");
    // A kind is a bare JSON string, so reader and writer must both accept a top-level value that
    // is not an object.
    EXPECT_EQ(*FrameCoding::decode<Kind>("\"loop\""), Kind::loop);
}

TEST(FrameDescription, EqualityComparesEveryField) {
    const FrameDescription a = fullFrame();
    EXPECT_EQ(a, fullFrame());

    FrameDescription b = a;
    b.time += 1;
    EXPECT_NE(a, b);

    FrameDescription withNaN = a;
    // NaN differs from itself, and that carries up from the partner's poses to the whole frame. A
    // frame holding one is unequal even to itself, so equality must not take a shortcut by
    // comparing addresses.
    withNaN.partner->poses.lift = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(withNaN == withNaN);

    FrameDescription::Poses spun;
    // A spin of 0 is present and differs from no spin at all, although both may look like
    // "nothing".
    spun.spin = 0;
    EXPECT_NE(spun, FrameDescription::Poses());

    FrameDescription::Look zero(0, 0);
    // Numbers compare by value, not by bits, so the two zeros are equal.
    EXPECT_EQ(zero, FrameDescription::Look(-0.0, 0));

    EXPECT_EQ(FrameDescription::Rest::slot("sit"), FrameDescription::Rest::slot("sit"));
    // Case and payload both count: the same text under another case differs, and a slot whose text
    // is "idle" is not the idle case.
    EXPECT_NE(FrameDescription::Rest::slot("sit"), FrameDescription::Rest::den("sit"));
    EXPECT_NE(FrameDescription::Rest::slot("idle"), FrameDescription::Rest::idle());

    FrameDescription c = a;
    // at() changes an existing entry and throws if "top" is missing, so the test cannot pass by
    // quietly adding a key.
    c.props[0].numbers->at("top") = 13;
    EXPECT_NE(a, c);

    // A bubble's text written precomposed or decomposed is the same bubble: no redraw for it.
    const FrameDescription::Bubble precomposed("caf\u00e9", false, false, 1, 2, 3, 4, 5);
    const FrameDescription::Bubble decomposed("cafe\u0301", false, false, 1, 2, 3, 4, 5);
    EXPECT_EQ(precomposed, decomposed);
    // Equivalence covers the spelling of the accent, not its absence.
    EXPECT_NE(precomposed, FrameDescription::Bubble("cafe", false, false, 1, 2, 3, 4, 5));
}

namespace {
using Change = std::function<void(FrameDescription&)>;

// One change to every field of the full frame, nested records included.
const std::vector<std::pair<const char*, Change>>& everyFieldChanged() {
    using F = FrameDescription;
    // Each change must leave the frame different from the full one, so its values are chosen
    // against that fixture. A reset makes a difference only where the optional was filled, and
    // entries such as outfits[1] or fit[3] need lists that long. Many texts just lose their last
    // letter, "wave" becoming "wav", which a comparison of prefixes would miss. A field added to
    // the record is not tested until it has an entry here.
    static const std::vector<std::pair<const char*, Change>> changes = {
        {"time", [](F& f) { f.time += 1; }},
        {"dt", [](F& f) { f.dt += 1; }},
        {"place", [](F& f) { f.place.feetX += 1; }},
        {"clip", [](F& f) { f.clip.reset(); }},
        {"clip.kind", [](F& f) { f.clip->kind = F::ClipRequest::Kind::clip; }},
        {"clip.name", [](F& f) { f.clip->name = "wav"; }},
        {"clip.then", [](F& f) { f.clip->then.pop_back(); }},
        {"clip.rate", [](F& f) { f.clip->rate += 1; }},
        {"clip.fade", [](F& f) { f.clip->fade.reset(); }},
        {"clip.from", [](F& f) { f.clip->from = 0.25; }},
        {"clip.variant", [](F& f) { f.clip->variant = 3; }},
        {"rest", [](F& f) { f.rest = F::Rest::den("nest"); }},
        {"look", [](F& f) { f.look.reset(); }},
        {"poses.chestPitch", [](F& f) { f.poses.chestPitch += 1; }},
        {"poses.headPitch", [](F& f) { f.poses.headPitch += 1; }},
        {"poses.headRoll", [](F& f) { f.poses.headRoll += 1; }},
        {"poses.roll", [](F& f) { f.poses.roll += 1; }},
        {"poses.lift", [](F& f) { f.poses.lift += 1; }},
        {"poses.squash", [](F& f) { f.poses.squash += 1; }},
        {"poses.doze", [](F& f) { f.poses.doze += 1; }},
        {"poses.yawn", [](F& f) { f.poses.yawn += 1; }},
        {"poses.munchHead", [](F& f) { f.poses.munchHead += 1; }},
        {"poses.munchChest", [](F& f) { f.poses.munchChest += 1; }},
        {"poses.squashSince", [](F& f) { f.poses.squashSince.reset(); }},
        {"poses.squashAmount", [](F& f) { f.poses.squashAmount += 1; }},
        {"poses.pose", [](F& f) { f.poses.pose = "munc"; }},
        {"poses.poseShare", [](F& f) { f.poses.poseShare += 1; }},
        {"poses.poseAmount", [](F& f) { f.poses.poseAmount += 1; }},
        {"poses.poseSeconds", [](F& f) { f.poses.poseSeconds.reset(); }},
        {"poses.spin", [](F& f) { f.poses.spin.reset(); }},
        {"jaw", [](F& f) { f.jaw += 1; }},
        {"eyelids", [](F& f) { f.eyelids += 1; }},
        {"wings", [](F& f) { f.wings = "fla"; }},
        {"outfits", [](F& f) { f.outfits[1] = "scar"; }},
        {"wear.item", [](F& f) { f.wear[0].item = "ha"; }},
        {"wear.model", [](F& f) { f.wear[0].model = "m"; }},
        {"wear.mount", [](F& f) { f.wear[0].mount = "hea"; }},
        {"wear.fit", [](F& f) { f.wear[0].fit[3] = 2; }},
        {"effects.kind", [](F& f) { f.effects[1].kind = "hearts"; }},
        {"effects.x", [](F& f) { f.effects[0].x += 1; }},
        {"effects.y", [](F& f) { f.effects[0].y += 1; }},
        {"effects.numbers", [](F& f) { f.effects[0].numbers["count"] = 4; }},
        {"effects.numbers key", [](F& f) { f.effects[0].numbers = {{"coun", 3}}; }},
        {"props.id", [](F& f) { f.props[0].id = "ladde"; }},
        {"props.model", [](F& f) { f.props[0].model = "m"; }},
        {"props.x", [](F& f) { f.props[0].x += 1; }},
        {"props.y", [](F& f) { f.props[0].y += 1; }},
        {"props.yaw", [](F& f) { f.props[0].yaw += 1; }},
        {"props.height", [](F& f) { f.props[0].height += 1; }},
        {"props.clip", [](F& f) { f.props[0].clip = "clim"; }},
        {"props.kind", [](F& f) { f.props[0].kind.reset(); }},
        {"props.numbers", [](F& f) { f.props[0].numbers.reset(); }},
        {"weather.effect", [](F& f) { f.weather->effect = "rain"; }},
        {"weather.level", [](F& f) { f.weather->level += 1; }},
        {"weather.strength", [](F& f) { f.weather->strength += 1; }},
        {"weather.catchSeconds", [](F& f) { f.weather->catchSeconds.reset(); }},
        {"weather.catchLength", [](F& f) { f.weather->catchLength += 1; }},
        {"weather.mouthX", [](F& f) { f.weather->mouthX.reset(); }},
        {"weather.mouthY", [](F& f) { f.weather->mouthY.reset(); }},
        {"grow", [](F& f) { f.grow->progress += 1; }},
        {"smoke", [](F& f) { f.smoke->out = false; }},
        {"bubble.text", [](F& f) { f.bubble->text = "Hello"; }},
        {"bubble.again", [](F& f) { f.bubble->again = true; }},
        {"bubble.away", [](F& f) { f.bubble->away += 1; }},
        {"partner.character", [](F& f) { f.partner->character = "ow"; }},
        {"partner.standIn", [](F& f) { f.partner->standIn = true; }},
        {"partner.place", [](F& f) { f.partner->place.feetY += 1; }},
        {"partner.clip", [](F& f) { f.partner->clip->name = "danc"; }},
        {"partner.rest", [](F& f) { f.partner->rest = F::Rest::slot("si"); }},
        {"partner.look", [](F& f) { f.partner->look.reset(); }},
        {"partner.poses", [](F& f) { f.partner->poses.pose = "mun"; }},
        {"partner.jaw", [](F& f) { f.partner->jaw += 1; }},
        {"partner.outfits", [](F& f) { f.partner->outfits = {"bo"}; }},
        {"partner.shown", [](F& f) { f.partner->shown += 1; }},
        {"levelup", [](F& f) { f.levelup.reset(); }},
        {"hidden", [](F& f) { f.hidden = false; }},
        {"air", [](F& f) { f.air->beat.reset(); }},
        {"flame", [](F& f) { f.flame->snap = true; }},
        {"parcel", [](F& f) { f.parcel = "gif"; }},
        {"held", [](F& f) { f.held.reset(); }},
        {"carried", [](F& f) { f.carried = true; }},
        {"idleRate", [](F& f) { f.idleRate.reset(); }},
        {"gait", [](F& f) { f.gait = "ru"; }},
    };
    // The list is static, so it is built on the first call and the returned reference stays valid
    // afterwards.
    return changes;
}

// Setting each text of the full frame, nested ones and a map's key included.
const std::vector<std::pair<const char*, std::function<void(FrameDescription&, const std::string&)>>>&
everyText() {
    using F = FrameDescription;
    // Each setter runs on two full frames with two spellings, so whatever else it writes must be
    // the same both times. The second key "b" under effects.numbers makes the comparison pair up
    // keys in a map with more than one entry. The frame's rest uses den and the partner's uses
    // slot, so both payloads are covered.
    static const std::vector<std::pair<const char*, std::function<void(F&, const std::string&)>>> texts = {
        {"clip.name", [](F& f, const std::string& t) { f.clip->name = t; }},
        {"clip.then", [](F& f, const std::string& t) { f.clip->then[0] = t; }},
        {"rest", [](F& f, const std::string& t) { f.rest = F::Rest::den(t); }},
        {"poses.pose", [](F& f, const std::string& t) { f.poses.pose = t; }},
        {"wings", [](F& f, const std::string& t) { f.wings = t; }},
        {"outfits", [](F& f, const std::string& t) { f.outfits[0] = t; }},
        {"wear.item", [](F& f, const std::string& t) { f.wear[0].item = t; }},
        {"wear.model", [](F& f, const std::string& t) { f.wear[0].model = t; }},
        {"wear.mount", [](F& f, const std::string& t) { f.wear[0].mount = t; }},
        {"effects.kind", [](F& f, const std::string& t) { f.effects[0].kind = t; }},
        {"effects.numbers key", [](F& f, const std::string& t) { f.effects[0].numbers = {{t, 3}, {"b", 1}}; }},
        {"props.id", [](F& f, const std::string& t) { f.props[0].id = t; }},
        {"props.model", [](F& f, const std::string& t) { f.props[0].model = t; }},
        {"props.clip", [](F& f, const std::string& t) { f.props[0].clip = t; }},
        {"props.kind", [](F& f, const std::string& t) { f.props[0].kind = t; }},
        {"props.numbers key", [](F& f, const std::string& t) { f.props[0].numbers = F::Numbers{{t, 1}}; }},
        {"weather.effect", [](F& f, const std::string& t) { f.weather->effect = t; }},
        {"bubble.text", [](F& f, const std::string& t) { f.bubble->text = t; }},
        {"partner.character", [](F& f, const std::string& t) { f.partner->character = t; }},
        {"partner.clip", [](F& f, const std::string& t) { f.partner->clip->then = {t}; }},
        {"partner.rest", [](F& f, const std::string& t) { f.partner->rest = F::Rest::slot(t); }},
        {"partner.poses", [](F& f, const std::string& t) { f.partner->poses.pose = t; }},
        {"partner.outfits", [](F& f, const std::string& t) { f.partner->outfits[0] = t; }},
        {"parcel", [](F& f, const std::string& t) { f.parcel = t; }},
        {"gait", [](F& f, const std::string& t) { f.gait = t; }},
    };
    return texts;
}
} // namespace

TEST(FrameDescription, EveryFieldTakesPartInEquality) {
    const FrameDescription full = fullFrame();
    for (const auto& [name, change] : everyFieldChanged()) {
        // A fresh copy for each entry keeps the changes apart. If they piled up, the first
        // difference would hide a later field that equality leaves out.
        FrameDescription changed = full;
        change(changed);
        EXPECT_NE(full, changed) << name;
    }
}

TEST(FrameDescription, EveryTextComparesUnderCanonicalEquivalence) {
    // "é" precomposed and as "e" with a combining accent; "a" + U+0301 + U+0323 and its reordered marks.
    const std::pair<std::string, std::string> equivalent[] = {
        {"caf\u00e9", "cafe\u0301"},
        {"a\u0301\u0323", "a\u0323\u0301"},
    };
    for (const auto& [name, set] : everyText()) {
        // The second pair has the same marks in a different order, which is equivalent because one
        // sits above the letter and the other below. Composing accents without first sorting the
        // marks would fail it.
        for (const auto& [one, other] : equivalent) {
            FrameDescription a = fullFrame();
            FrameDescription b = fullFrame();
            set(a, one);
            set(b, other);
            EXPECT_EQ(a, b) << name << ": " << one;
        }
        // The counter-check: "é" against a plain "e" must differ. Without it, a text that equality
        // ignores altogether, or a comparison that strips accents, would pass the loop above.
        FrameDescription a = fullFrame();
        FrameDescription b = fullFrame();
        set(a, "caf\u00e9");
        set(b, "cafe");
        EXPECT_NE(a, b) << name;
    }
}

TEST(FrameDescription, DefaultsAreThoseOfTheRecord) {
    const FrameDescription::Poses p;
    // Squash is the one number among the poses that starts at 1; the others start at 0, as the
    // bare record's JSON shows.
    EXPECT_EQ(p.squash, 1);
    EXPECT_EQ(p.doze, 0);
    // Joining the optionals with || checks that none holds a value, but a failure does not say
    // which one did.
    EXPECT_FALSE(p.squashSince || p.pose || p.poseSeconds || p.spin);
    const FrameDescription::ClipRequest clip(Kind::slot, "home", {}, 1);
    EXPECT_FALSE(clip.fade || clip.from || clip.variant);
    const FrameDescription f = bareFrame();
    EXPECT_FALSE(f.weather || f.grow || f.smoke || f.bubble || f.partner || f.levelup || f.hidden || f.air ||
                 f.flame || f.parcel || f.held || f.carried || f.idleRate || f.gait);
}

TEST(FrameDescription, WearIsMountedOnlyWithSixteenFiniteNumbers) {
    // Sixteen zeros are accepted, so being finite and of the right count is enough; the numbers
    // need not be non-zero.
    std::vector<double> fit(16, 0.0);
    EXPECT_TRUE(FrameDescription::Wear("a", "m", "b", fit).mountable());
    // The count is still sixteen, so this fails on the one infinite entry alone. The fifteen zeros
    // below are finite and fail on the count alone.
    fit[3] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(FrameDescription::Wear("a", "m", "b", fit).mountable());
    EXPECT_FALSE(FrameDescription::Wear("a", "m", "b", std::vector<double>(15, 0.0)).mountable());
}
