/*
 * Checks the relay catalogue and the RelayMessage functions that apply it to socket messages and
 * HTTP bodies. A catalogue entry lists required and optional fields by type name, and the same
 * types govern both reading and building. Decoding also weighs the sender, the channel and the
 * size of the text. Most tests go through the small helpers at the top, which either decode a text
 * as sent by the relay or test one value against one type. The route tests cover request, response
 * and error bodies, which treat surplus fields differently from make().
 */
#include "Hex.h"
#include "pairing/RelayMessage.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using RelayChannel = RelayCatalog::Channel;
using RelaySender = RelayCatalog::Sender;
using Bytes = std::vector<std::uint8_t>;

// Fixes the sender to the relay and takes the pair channel unless told otherwise, so a client
// message such as "hello" is refused here whatever its content.
std::optional<RelayMessage> fromRelay(std::string_view text, RelayChannel on = RelayChannel::pair) {
    return RelayMessage::decode(text, RelaySender::relay, on);
}

// A JSON string member value.
JSONText::Value str(std::string text) {
    return JSONText::Value{std::move(text)};
}

// Tests a single value against a type name without building a message around it; an empty result
// means the value was refused.
bool fits(std::string_view type, const JSONText::Value& member) {
    return RelayMessage::field(type, &member).has_value();
}

// An "item" text from the relay padded with an ignored member to exactly `size` bytes.
std::string itemTextOf(std::size_t size) {
    // 114 bytes become 152 base64url characters, the shortest item that the "item" type accepts.
    const std::string item = WireBytes::base64url(test::filled(114, 7));
    std::string text = R"({"t":"item","id":")" + std::string(32, 'a') + R"(","item":")" + item + R"(","x":")";
    // The 2 leaves room for the closing quote and brace. The text is already 219 bytes at this
    // point, so size must be at least 221; anything less would wrap the unsigned subtraction.
    text += std::string(size - text.size() - 2, 'p');
    text += "\"}";
    return text;
}

TEST(RelayCatalog, HoldsEveryTableInFull) {
    // The counts pin the tables, so an entry added or lost shows up here and the number has to be
    // changed along with the catalogue.
    EXPECT_EQ(RelayCatalog::types().size(), 28u);
    EXPECT_EQ(RelayCatalog::errors().size(), 21u);
    EXPECT_EQ(RelayCatalog::limitNames().size(), 21u);
    EXPECT_EQ(RelayCatalog::closeReasons().size(), 5u);
    EXPECT_EQ(RelayCatalog::messages().size(), 22u);
    EXPECT_EQ(RelayCatalog::http().size(), 14u);
    // Every field of every message and route names a known type.
    for (const auto& [t, form] : RelayCatalog::messages()) {
        // A misspelt type name would otherwise surface only when a message with that field is
        // used; the streamed text says which field holds it.
        for (const auto& [name, type] : form.fields)
            EXPECT_TRUE(RelayCatalog::types().contains(type)) << t << "." << name;
        for (const auto& [name, type] : form.optional)
            EXPECT_TRUE(RelayCatalog::types().contains(type)) << t << "." << name;
    }
    for (const auto& [route, form] : RelayCatalog::http())
        for (const auto& order : {form.request, form.response})
            for (const auto& [name, type] : order)
                EXPECT_TRUE(RelayCatalog::types().contains(type)) << route << "." << name;
}

TEST(RelayCatalog, PathsCarryTheIdInLowercaseHex) {
    // The leading 00 byte must keep both its digits, and ab must stay in lowercase.
    EXPECT_EQ(RelayCatalog::pairPath(test::unhex("00ff10ab00ff10ab00ff10ab00ff10ab")),
              "/v1/pair/00ff10ab00ff10ab00ff10ab00ff10ab");
    EXPECT_EQ(RelayCatalog::roomPath(test::filled(2, 0xCD)), "/v1/room/cdcd");
    EXPECT_EQ(RelayCatalog::packFile("fox_pack", "body-1.glb"), "/v1/packs/fox_pack/body-1.glb");
    // A pack name of 33 characters or with a capital gives no path at all, and neither does a file
    // with another ending or with a slash. Refusing "../body.glb" keeps the path inside the pack's
    // own folder.
    EXPECT_FALSE(RelayCatalog::packFile(std::string(33, 'a'), "body.glb"));
    EXPECT_FALSE(RelayCatalog::packFile("Fox", "body.glb"));
    EXPECT_FALSE(RelayCatalog::packFile("fox", "body.gif"));
    EXPECT_FALSE(RelayCatalog::packFile("fox", "../body.glb"));
}

TEST(RelayCatalog, SizeBoundsDependOnTheType) {
    std::string welcome = R"({"t":"welcome","role":"a","expires":5,"x":")";
    // Padded like the item text: the 2 stands for the closing quote and brace, giving 1025 bytes
    // exactly.
    welcome += std::string(1025 - welcome.size() - 2, 'p') + "\"}";
    ASSERT_EQ(welcome.size(), 1025u);
    EXPECT_FALSE(fromRelay(welcome, RelayChannel::room));
    // The same 1025 bytes that are too many for a welcome are fine for an item, whose own limit of
    // 2304 is inclusive.
    const std::string item = itemTextOf(1025);
    EXPECT_TRUE(fromRelay(item));
    EXPECT_TRUE(fromRelay(itemTextOf(2304)));
    EXPECT_FALSE(fromRelay(itemTextOf(2305)));
}

TEST(RelayCatalog, SenderAndChannelMustFit) {
    const std::string error = R"({"t":"error","code":"busy"})";
    EXPECT_TRUE(fromRelay(error, RelayChannel::room));
    EXPECT_TRUE(fromRelay(error, RelayChannel::pair));
    // An error is accepted on all three channels, but a welcome is refused on "any" below, so that
    // value does not act as a wildcard for every message.
    EXPECT_TRUE(fromRelay(error, RelayChannel::any));
    EXPECT_FALSE(fromRelay(R"({"t":"welcome","role":"a","expires":5})", RelayChannel::pair));
    EXPECT_FALSE(fromRelay(R"({"t":"welcome","role":"a","expires":5})", RelayChannel::any));
    const std::string hello = R"({"t":"hello","v":1,"token":")" + WireBytes::base64url(test::filled(32, 1)) + "\"}";
    EXPECT_FALSE(fromRelay(hello, RelayChannel::room));
    // The text refused one line earlier is accepted once the sender is the client, so the sender
    // alone made the difference.
    EXPECT_TRUE(RelayMessage::decode(hello, RelaySender::client, RelayChannel::room));
}

TEST(RelayCatalog, RefusesBrokenTexts) {
    // Covers texts that are no object, a kind that is missing, unknown or not a string, and fields
    // that are missing or of the wrong form. The last two have stray text after the object and a
    // byte that is not UTF-8, the latter inside a member that the message does not even declare.
    for (const char* text : {
             "", "[]", "not json", R"({"t":1})", R"({"t":"nope"})", R"({"code":"busy"})",
             R"({"t":"error","code":"busy","code":"rate"})", // duplicate keys
             R"({"t":"error","code":"nonsense"})", R"({"t":"error"})", R"({"t":"peer","here":"yes"})",
             R"({"t":"peer","here":true} )" "x", "{\"t\":\"peer\",\"here\":true,\"s\":\"\xff\"}"}) {
        EXPECT_FALSE(fromRelay(text)) << text;
    }
}

TEST(RelayCatalog, OptionalFieldsAreCheckedWhenPresent) {
    EXPECT_TRUE(fromRelay(R"({"t":"ready","here":true})"));
    // 255 is the largest "keep" accepted. A bad optional value refuses the whole message; it is
    // not dropped as if it were absent.
    EXPECT_EQ(fromRelay(R"({"t":"ready","here":true,"keep":255})")->integer("keep"), 255);
    EXPECT_FALSE(fromRelay(R"({"t":"ready","here":true,"keep":256})"));
    EXPECT_FALSE(fromRelay(R"({"t":"ready","here":true,"keep":-1})"));
    EXPECT_FALSE(fromRelay(R"({"t":"ready","here":true,"keep":"3"})"));
    // Members the type does not name are ignored.
    const auto ready = fromRelay(R"({"t":"ready","here":false,"other":[1,2]})");
    ASSERT_TRUE(ready);
    // The one field left is "here"; "other" leaves no trace, even though its value is an array.
    EXPECT_EQ(ready->fields().size(), 1u);
}

TEST(RelayCatalog, ByteKindsAreStrict) {
    // Bytes of 0xFB encode to text that begins with "-_", the two characters in which base64url
    // differs from plain base64.
    const Bytes key = test::filled(32, 0xFB);
    EXPECT_TRUE(fits("key", str(WireBytes::base64url(key))));
    // 32 bytes take 43 characters without padding. The added "=" would make the usual padded form,
    // which is refused.
    EXPECT_FALSE(fits("key", str(WireBytes::base64url(key) + "=")));
    // "+" is what plain base64 writes in place of the leading "-", so this is the same key in the
    // other alphabet.
    EXPECT_FALSE(fits("key", str("+" + WireBytes::base64url(key).substr(1))));
    EXPECT_FALSE(fits("key", str("/" + WireBytes::base64url(key).substr(1))));
    EXPECT_FALSE(fits("key", str(WireBytes::base64url(test::filled(31, 1)))));
    const std::string pair = WireBytes::hex(test::filled(16, 0xAB));
    EXPECT_TRUE(fits("pair", str(pair)));
    // The digits have the same value in capitals, but just the lowercase spelling counts. The next
    // two lines are one character short and one too long.
    EXPECT_FALSE(fits("pair", str("AB" + pair.substr(2))));
    EXPECT_FALSE(fits("pair", str(pair.substr(1))));
    EXPECT_FALSE(fits("pair", str(pair + "a")));
    // Items: the byte count comes from the text's length, and must fit it exactly.
    EXPECT_TRUE(fits("item", str(std::string(152, 'A'))));
    // 151 characters hold 113 bytes, one below the minimum of 114.
    EXPECT_FALSE(fits("item", str(std::string(151, 'A'))));
    EXPECT_FALSE(fits("item", str(std::string(153, 'A')))); // 4k + 1 characters
    // 1586 bytes is the upper bound, and one more is refused.
    EXPECT_TRUE(fits("item", str(WireBytes::base64url(test::filled(1586, 2)))));
    EXPECT_FALSE(fits("item", str(WireBytes::base64url(test::filled(1587, 2)))));
}

TEST(RelayCatalog, TextKinds) {
    struct Case {
        const char* type;
        std::string text;
        // Shares its name with the helper above: in the loop, fits(...) calls the function and
        // c.fits is the expected answer.
        bool fits;
    };
    // Cases sit in pairs around a limit where there is one: 48 and 49 characters for a place name,
    // 25 and 26 entries for a temperature list, 12 and 11 characters for a password. A code has
    // exactly eight characters and excludes lowercase and the letter I. The literal with \x85 is
    // split before "b" because a hex escape would otherwise take the b as another digit.
    const std::vector<Case> cases{
        {"code", "0123ABYZ", true},
        {"code", "0123abyz", false},
        {"code", "0123ABYI", false},
        {"code", "0123ABY", false},
        {"code", "0123ABYZ0", false},
        {"placeName", "", true},
        {"placeName", std::string(48, 'x'), true},
        {"placeName", std::string(49, 'x'), false},
        {"placeName", "Zürich", true},
        {"placeName", "a\"b", false},
        {"placeName", "a\\b", false},
        {"placeName", "a<b", false},
        {"placeName", "a\tb", false},
        {"placeName", "a\xC2\x85" "b", false},
        {"tempList", "", true},
        {"tempList", "-3,12,104", true},
        {"tempList", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25", true},
        {"tempList", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26", false},
        {"tempList", "1000", false},
        {"tempList", "1,,2", false},
        {"tempList", "1,2,", false},
        {"username", "ab.c", true},
        {"username", "Abc", false},
        {"password", "twelve chars", true},
        {"password", "eleven char", false},
        {"role", "a", true},
        {"role", "c", false},
        {"closeReason", "bad_reveal", true},
        {"limitName", "items_waiting", true},
        {"limitName", "items", false},
        {"errorCode", "pair_unknown", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fits(c.type, str(c.text)), c.fits) << c.type << " " << c.text;
}

TEST(RelayCatalog, IntegerKinds) {
    // This is 2^53 - 1, the largest integer that the type accepts.
    EXPECT_TRUE(fits("seconds", JSONText::Value{std::int64_t{9007199254740991}}));
    EXPECT_FALSE(fits("seconds", JSONText::Value{std::int64_t{-1}}));
    // 2^53 is no integer as read.
    const auto read = JSONText::object(R"({"at":9007199254740992})");
    ASSERT_TRUE(read);
    // The text itself parses, as the assertion above requires, so it is the type check that
    // refuses the value.
    EXPECT_FALSE(RelayMessage::field("seconds", &read->at("at")));
    // A null pointer stands for a member that is absent, and it is refused like a wrong value.
    EXPECT_FALSE(RelayMessage::field("seconds", nullptr));
    EXPECT_FALSE(fits("nope", JSONText::Value{std::int64_t{1}}));
    EXPECT_FALSE(fits("v", JSONText::Value{std::int64_t{0}}));
    EXPECT_FALSE(fits("v", str("1")));
}

TEST(RelayCatalog, MakingAndWriting) {
    const Bytes token = test::filled(32, 9);
    // Unlike decoding, which ignores undeclared members, make() refuses a message that is given
    // one.
    EXPECT_FALSE(RelayMessage::make("hello", {{"v", std::int64_t{1}}, {"token", token}, {"x", true}}));
    EXPECT_FALSE(RelayMessage::make("hello", {{"v", std::int64_t{1}}}));
    EXPECT_FALSE(RelayMessage::make("hello", {{"v", std::int64_t{1}}, {"token", test::filled(31, 9)}}));
    EXPECT_FALSE(RelayMessage::make("nope", {}));
    const auto hello = RelayMessage::make("hello", {{"token", token}, {"v", std::int64_t{1}}});
    ASSERT_TRUE(hello);
    // The token was passed first but "v" is written first: the order follows the catalogue.
    EXPECT_EQ(hello->text(), R"({"t":"hello","v":1,"token":")" + WireBytes::base64url(token) + "\"}");
    EXPECT_EQ(RelayMessage::make("decline", {})->text(), R"({"t":"decline"})");
    // Optional fields follow the required ones.
    const auto error = RelayMessage::make("error", {{"retry", std::int64_t{30}}, {"code", std::string("busy")}});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), R"({"t":"error","code":"busy","retry":30})");
    // What was written reads back as an equal message, optional field included.
    EXPECT_EQ(RelayMessage::decode(error->text(), RelaySender::relay, RelayChannel::pair), error);
    // write() does not refuse a value that does not fit its type; bytes under "seconds" come out
    // as null. Without a kind, no "t" is written.
    EXPECT_EQ(RelayMessage::write(std::nullopt, {{"at", "seconds"}}, {{"at", token}}), R"({"at":null})");
    EXPECT_FALSE(RelayMessage::valid("seconds", token));
    EXPECT_FALSE(RelayMessage::valid("key", std::string("x")));
    EXPECT_TRUE(RelayMessage::valid("here", false));
}

TEST(RelayRoutes, RequestBodies) {
    // Request values are checked against their types as well, so the lowercase code yields no
    // body.
    EXPECT_FALSE(RelayMessage::request("redeem", {{"v", std::int64_t{1}}, {"code", std::string("0123abyz")}}));
    EXPECT_EQ(RelayMessage::request("redeem", {{"code", std::string("0123ABYZ")}, {"v", std::int64_t{1}}}),
              R"({"v":1,"code":"0123ABYZ"})");
    const Bytes sk = test::filled(32, 1);
    // "t" is an ordinary integer field in this body, not the kind of a message. The signature is
    // still missing, so the first request is refused.
    RelayMessage::Fields invite{{"v", std::int64_t{1}}, {"sk", sk}, {"t", std::int64_t{1700000000}}};
    EXPECT_FALSE(RelayMessage::request("invite", invite));
    // A signature must have exactly 64 bytes; 63 are refused even though the other fields are
    // right.
    invite["sig"] = test::filled(63, 2);
    EXPECT_FALSE(RelayMessage::request("invite", invite));
    invite["sig"] = test::filled(64, 2);
    invite["extra"] = true;
    // The surplus "extra" is left out of the body without a refusal, in contrast to make(), which
    // rejects an undeclared field.
    EXPECT_EQ(RelayMessage::request("invite", invite),
              R"({"v":1,"sk":")" + WireBytes::base64url(sk) + R"(","t":1700000000,"sig":")" +
                  WireBytes::base64url(test::filled(64, 2)) + "\"}");
    EXPECT_FALSE(RelayMessage::request("nope", {}));
}

TEST(RelayRoutes, ResponseBodies) {
    // Left without its closing brace so that each use below can append an "x" member and close the
    // object itself.
    const std::string weather =
        R"({"kind":"rain","level":2,"nextKind":"clear","nextLevel":0,"nextAt":10,"laterKind":"fog",)"
        R"("laterLevel":1,"laterAt":20,"tempsAt":30,"temps":"1,2","feels":"","place":"Bern")";
    EXPECT_TRUE(RelayMessage::response("weather", weather + ",\"x\":1}"));
    const std::string lacking = R"({"kind":"rain","level":2})";
    EXPECT_FALSE(RelayMessage::response("weather", lacking));
    std::string big = weather + ",\"x\":\"";
    // Brings the body to 1025 bytes. A short "x" was accepted above, so it is the size that causes
    // the refusal.
    big += std::string(1025 - big.size() - 2, 'p') + "\"}";
    EXPECT_FALSE(RelayMessage::response("weather", big));
    // An empty set of fields is a successful answer here, distinct from the empty optional
    // returned for a refusal.
    EXPECT_EQ(RelayMessage::response("unpair", "{}"), RelayMessage::Fields{});
    EXPECT_FALSE(RelayMessage::response("unpair", "[]"));
    EXPECT_FALSE(RelayMessage::response("nope", "{}"));
}

TEST(RelayRoutes, ErrorBodies) {
    const auto error = RelayMessage::error(R"({"error":"rate_limited","limit":"items_waiting","retry":30})");
    ASSERT_TRUE(error);
    // The body's "error" member becomes the "code" of a message of kind "error", so HTTP failures
    // can be handled like those from the socket.
    EXPECT_EQ(error->t(), "error");
    EXPECT_EQ(error->string("code"), "rate_limited");
    EXPECT_EQ(error->string("limit"), "items_waiting");
    EXPECT_EQ(error->integer("retry"), 30);
    EXPECT_FALSE(RelayMessage::error(R"({"error":"rate_limited","retry":"30"})"));
    EXPECT_FALSE(RelayMessage::error(R"({"error":"nonsense"})"));
    // A body that already has a "t" or "code" of its own is refused, although other undeclared
    // members are ignored when messages are decoded. Both names are ones the resulting message
    // fills itself.
    EXPECT_FALSE(RelayMessage::error(R"({"error":"busy","t":"error"})"));
    EXPECT_FALSE(RelayMessage::error(R"({"error":"busy","code":"busy"})"));
    EXPECT_FALSE(RelayMessage::error(R"({"error":1})"));
    EXPECT_FALSE(RelayMessage::error("nope"));
}

} // namespace
} // namespace pelorix
