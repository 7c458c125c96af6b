/*
 * Checks how partner messages are read from text, built from values, written back and prepared for
 * display. Decoding ends in a PartnerMessage, an Invalid carrying a reason, or an Ignored carrying
 * the kind, and the tests either pull out one alternative or compare the whole variant. The kept
 * flag changes both the size limit and the kinds that are accepted. Building with make() goes the
 * other way and is stricter about ids it does not know. The last test exercises the catalogue's
 * shapes and kind names directly.
 */
#include "pairing/PartnerMessage.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using JSONText::Value;
using Invalid = PartnerMessage::Invalid;
using Ignored = PartnerMessage::Ignored;

// Sixteen lowercase hex digits, the first half of every valid "n" here; a dot and a decimal
// counter follow, as in "0001020304050607.0".
const std::string run = "0001020304050607";

// Without a second argument the text is read as live; passing true reads it as kept.
PartnerMessage::Decoded decode(const std::string& text, bool kept = false) {
    return PartnerMessage::decode(std::string_view(text), kept);
}

// Supplies a valid "n" and "at", so that a refusal in a touch case can be put down to the fields
// the caller passes in.
std::string touch(const std::string& fields) {
    return R"({"t":"touch","n":")" + run + R"(.0","at":5,)" + fields + "}";
}

TEST(PartnerMessage, DecodesADeclaredMessageAndDropsOtherKeys) {
    const auto decoded = decode(R"({"x":1,"t":"card","nick":"Mia","pet":"Rusty","char":"fox","color":"#ffaa00","app":"1.2.10"})");
    const auto* message = std::get_if<PartnerMessage>(&decoded);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->t(), "card");
    // The five are nick, pet, char, color and app: "t" is held apart from the fields, and the
    // undeclared "x" is gone.
    EXPECT_EQ(message->fields().size(), 5u);
    EXPECT_FALSE(message->fields().contains("x"));
    EXPECT_EQ(message->string("nick"), "Mia");
    EXPECT_EQ(message->text(), R"({"t":"card","nick":"Mia","pet":"Rusty","char":"fox","color":"#ffaa00","app":"1.2.10"})");
    // A card has neither "n" nor "at"; the touch further down carries both and counts as acted.
    EXPECT_FALSE(message->isActed());
}

TEST(PartnerMessage, RefusalsNameTheirReason) {
    // Each text is paired with the exact reason expected. The first lacks its closing brace, so it
    // is "json", while "[1]" parses but is no object, so it is "shape". Field faults name the
    // field: count must be a whole number, with 0 and 6 both out of range, and the counter in "n"
    // may not have a leading zero, as ".01" has.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\"t\":\"status\",\"s\":\"here\"", "json"},
        {"[1]", "shape"},
        {"{\"t\":\"\xFF\"}", "utf8"},
        {R"({"s":"here"})", "type"},
        {R"({"t":7})", "type"},
        {R"({"t":"Touch"})", "type"},
        {R"({"t":"touch.x.y"})", "type"},
        {R"({"t":"gift","item":"rose","note":"hi","sent":1})", "channel"},
        {touch(R"("zone":"Wing","gesture":"pet","count":1)"), "field:zone"},
        {touch(R"("zone":"head","gesture":"pet","count":6)"), "field:count"},
        {touch(R"("zone":"head","gesture":"pet","count":0)"), "field:count"},
        {touch(R"("zone":"head","gesture":"pet","count":2.5)"), "field:count"},
        {touch(R"("zone":"head","gesture":"pet","count":"3")"), "field:count"},
        {R"({"t":"emote","at":5,"emote":"wave"})", "field:n"},
        {R"({"t":"emote","n":")" + run + R"(.01","at":5,"emote":"wave"})", "field:n"},
        {R"({"t":"emote","n":"000102030405060A.1","at":5,"emote":"wave"})", "field:n"},
        {R"({"t":"emote","n":")" + run + R"(.1","at":-1,"emote":"wave"})", "field:at"},
        {R"({"t":"card","nick":"a","pet":"b","char":"fox","color":"#FFAA00","app":"1.2.3"})", "field:color"},
        {R"({"t":"card","nick":"a","pet":"b","char":"fox","color":"#ffaa00","app":"1.2"})", "field:app"},
        {R"({"t":"card","nick":"a","pet":"b","char":"fox","color":"#ffaa00","app":"01.2.3"})", "field:app"},
        {R"({"t":"card","nick":"a","pet":"b","char":"fox","color":"#ffaa00","app":"1..2"})", "field:app"},
    };
    // Comparing the whole variant checks the outcome and its reason in one step, so a message
    // refused for a different reason also fails.
    for (const auto& [text, reason] : cases)
        EXPECT_EQ(decode(text), PartnerMessage::Decoded{Invalid{reason}}) << text;
    // The channel rule works in both directions: a letter is refused when live, and a touch that
    // decodes live is refused when kept.
    EXPECT_EQ(decode(R"({"t":"letter","note":"hi","sent":1})", false), PartnerMessage::Decoded{Invalid{"channel"}});
    EXPECT_EQ(decode(touch(R"("zone":"head","gesture":"pet","count":1)"), true),
              PartnerMessage::Decoded{Invalid{"channel"}});
}

TEST(PartnerMessage, UnknownKindsAreIgnoredAndUnknownIdsDelivered) {
    // "hug" is a well-formed kind that the catalogue lacks, so it comes back as Ignored with its
    // name; a malformed kind such as "Touch" is Invalid instead.
    EXPECT_EQ(decode(R"({"t":"hug"})"), PartnerMessage::Decoded{Ignored{"hug"}});
    // "wing" has the form of an id but is not a known zone, so the message is still delivered and
    // the field is reported. "Wing" fails on its form in the refusal table. The count 3.0 has no
    // fraction and reads as the integer 3.
    const auto decoded = decode(touch(R"("zone":"wing","gesture":"pet","count":3.0)"));
    const auto* message = std::get_if<PartnerMessage>(&decoded);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->unknownIds(), std::vector<std::string>{"zone"});
    EXPECT_EQ(message->integer("count"), 3);
    EXPECT_TRUE(message->isActed());
    // These are the values just decoded, and zone was the one unknown id among them, so it is
    // "wing" that makes make() refuse.
    EXPECT_FALSE(PartnerMessage::make("touch", {{"n", Value{run + ".0"}},
                                                {"at", Value{std::int64_t{5}}},
                                                {"zone", Value{std::string("wing")}},
                                                {"gesture", Value{std::string("pet")}},
                                                {"count", Value{std::int64_t{3}}}}));
}

TEST(PartnerMessage, SizeLimitsDependOnTheChannel) {
    // The frame with an empty "x" is 32 bytes, so the padding is 512 - 32 + 1 = 481 bytes and the
    // text comes to 513, one over the live limit.
    const std::string padding(512 - std::string(R"({"t":"status","s":"here","x":""})").size() + 1, 'a');
    const std::string large = R"({"t":"status","s":"here","x":")" + padding + "\"}";
    ASSERT_EQ(large.size(), 513u);
    EXPECT_EQ(decode(large), PartnerMessage::Decoded{Invalid{"too_large"}});
    EXPECT_EQ(decode(large, true), PartnerMessage::Decoded{Invalid{"channel"}}); // read, then refused for its kind
    // Spaces alone are not JSON, yet the reason is "too_large", which shows that the size is
    // checked before the text is parsed.
    EXPECT_EQ(decode(std::string(1537, ' '), true), PartnerMessage::Decoded{Invalid{"too_large"}});

    // A live field stays within its own limit; a kept letter may pass the live limit.
    const auto card = [&](std::size_t nick) {
        return PartnerMessage::make("card", {{"nick", Value{std::string(nick, 'n')}},
                                             {"pet", Value{std::string("b")}},
                                             {"char", Value{std::string("fox")}},
                                             {"color", Value{std::string("#ffaa00")}},
                                             {"app", Value{std::string("1.2.3")}}});
    };
    EXPECT_FALSE(card(97)); // beyond the field's own 96 bytes
    // At 96 bytes the nick is accepted, so the limit is inclusive.
    ASSERT_TRUE(card(96));
    const std::string note(1120, 'x');
    const auto letter =
        PartnerMessage::make("letter", {{"note", Value{note}}, {"sent", Value{std::int64_t{1700000000}}}});
    // With its keys and the sent time, a note of 1120 bytes makes a text of 1162 bytes, well past
    // 512, and make() still accepts it because a letter is a kept kind.
    ASSERT_TRUE(letter);
    EXPECT_GT(letter->bytes().size(), 512u);
    EXPECT_TRUE(std::holds_alternative<PartnerMessage>(PartnerMessage::decode(letter->bytes(), true)));
}

TEST(PartnerMessage, MakeRefusesATextBeyondTheLiveLimit) {
    // A card near 512 bytes: nick and pet at their field limit in multi-byte characters.
    std::string nick;
    for (int i = 0; i < 32; ++i)
        nick += "\u00e9"; // 64 bytes
    std::string pet;
    for (int i = 0; i < 48; ++i)
        pet += "\u00e9"; // 96 bytes
    // Just the nick varies between calls. The rest of the card takes 76 bytes of frame plus 96
    // bytes of pet, 172 in all.
    auto make = [&](const std::string& n) {
        return PartnerMessage::make("card", {{"nick", Value{n}},
                                             {"pet", Value{pet}},
                                             {"char", Value{std::string("fox")}},
                                             {"color", Value{std::string("#ffaa00")}},
                                             {"app", Value{std::string("1.2.3")}}});
    };
    // Control characters are escaped as six bytes each, so a 96-byte nick can write far more.
    const std::string controls(80, '\x01');
    // Eighty bytes are within the nick's own limit of 96, so the refusal comes from the written
    // size: 172 + 80 * 6 = 652 bytes.
    const auto withControls = make(controls);
    EXPECT_FALSE(withControls) << "80 controls write 480 bytes, which with the rest exceeds 512";
    // This text is 172 + 64 = 236 bytes. It fits because the accented letters are written as they
    // are; escaped at six bytes each they would push it past 512.
    EXPECT_TRUE(make(nick));
}

TEST(PartnerMessage, TextKeepsCatalogueOrderWithActedFieldsFirst) {
    // The fields are passed in the reverse of the order expected in the text, so the order must
    // come from the catalogue and not from the caller.
    const auto emote = PartnerMessage::make(
        "emote", {{"emote", Value{std::string("heart")}}, {"at", Value{std::int64_t{42}}}, {"n", Value{run + ".7"}}});
    ASSERT_TRUE(emote);
    EXPECT_EQ(emote->text(), R"({"t":"emote","n":")" + run + R"(.7","at":42,"emote":"heart"})");
    const auto status = PartnerMessage::make("status", {{"s", Value{std::string("here")}}});
    EXPECT_EQ(status->text(), R"({"t":"status","s":"here"})");
    // Where decoding ignores an unknown kind, building one is refused.
    EXPECT_FALSE(PartnerMessage::make("hug", {}));
    // An emote also needs "n" and "at", which are left out here.
    EXPECT_FALSE(PartnerMessage::make("emote", {{"emote", Value{std::string("heart")}}}));
}

TEST(PartnerMessage, ShownCleansAndCutsOwnTextFieldsOnly) {
    const auto decoded = decode(
        R"({"t":"card","nick":"Mia\n\u200bRose-Marie Ann-Kathrin Louise","pet":"R","char":"fox","color":"#ffaa00","app":"1.0.0"})");
    const auto& message = std::get<PartnerMessage>(decoded);
    // The line break and the zero-width space are dropped without a space in their place, which
    // joins "Mia" to "Rose". The result is then cut to 24 characters, inside "Kathrin".
    EXPECT_EQ(message.shown("nick"), "MiaRose-Marie Ann-Kathri");
    // "char" is present but holds an id, not text the partner wrote, so nothing is returned, just
    // as for a field that does not exist.
    EXPECT_FALSE(message.shown("char"));
    EXPECT_FALSE(message.shown("missing"));
    const auto emote = std::get<PartnerMessage>(decode(R"({"t":"emote","n":")" + run + R"(.0","at":1,"emote":"wave"})"));
    EXPECT_FALSE(emote.shown("n"));
}

TEST(PartnerCatalog, ShapesAndKinds) {
    using PartnerCatalog::Shape;
    EXPECT_TRUE(PartnerCatalog::matches(Shape::n, run + ".0"));
    // A ten-digit counter is accepted, while the eleven digits on the next line are too many.
    EXPECT_TRUE(PartnerCatalog::matches(Shape::n, run + ".4294967294"));
    EXPECT_FALSE(PartnerCatalog::matches(Shape::n, run + ".42949672940"));
    EXPECT_FALSE(PartnerCatalog::matches(Shape::n, run + "."));
    EXPECT_TRUE(PartnerCatalog::matches(Shape::id, "a_1"));
    // An id may contain digits but not begin with one, and 25 characters are too long.
    EXPECT_FALSE(PartnerCatalog::matches(Shape::id, "1a"));
    EXPECT_FALSE(PartnerCatalog::matches(Shape::id, std::string(25, 'a')));
    EXPECT_TRUE(PartnerCatalog::matches(Shape::h128, std::string(32, 'f')));
    EXPECT_FALSE(PartnerCatalog::matches(Shape::h128, std::string(32, 'F')));
    EXPECT_TRUE(PartnerCatalog::matches(Shape::app, "0.0.9999"));
    // A version has exactly three parts; the refusal table covers two parts, an empty part and a
    // leading zero.
    EXPECT_FALSE(PartnerCatalog::matches(Shape::app, "1.2.3.4"));
    for (const auto* kind : {"touch", "scene.ask"})
        EXPECT_TRUE(PartnerCatalog::isType(kind)) << kind;
    // A kind is one lowercase word or two joined by a dot. These break that with a third part, an
    // empty part on either side of the dot, a capital, and no text at all.
    for (const auto* kind : {"scene.ask.x", ".ask", "Touch", "scene.", ""})
        EXPECT_FALSE(PartnerCatalog::isType(kind)) << kind;
    // Adding or removing a catalogue message means changing this count too.
    EXPECT_EQ(PartnerCatalog::messages().size(), 24u);
}

} // namespace
} // namespace pelorix
