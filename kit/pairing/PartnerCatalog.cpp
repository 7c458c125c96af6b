/*
 * Builds the tables that describe partner messages and checks the string formats they refer to.
 * Small helpers make a field or a kind, messages assembles them into one map, and id fields point
 * by name into the lists from ids. Each table is a function-local static, built on first use and
 * constant afterwards, so the returned references stay valid while the program runs. The common
 * fields of acted messages are kept apart and are not repeated in the entries of messages.
 */
#include "pairing/PartnerCatalog.h"

#include "platform/Numeric.h"

namespace pelorix::PartnerCatalog {

namespace {

// 2^53 - 1, up to which a double holds every whole number exactly.
constexpr std::int64_t maxSafe = 9007199254740991;
// 2^32 - 1, the largest unsigned 32-bit value.
constexpr std::int64_t max32 = 4294967295;

// Lower case only, so each value has a single spelling: "af" passes and "AF" does not.
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

// 1 to `most` digits without a leading zero (a single "0" is allowed).
bool isNumber(std::string_view text, std::size_t most) {
    if (text.empty() || text.size() > most) return false;
    for (const char c : text)
        if (!isDigit(c)) return false;
    // Refusing a leading zero leaves one spelling per number: "0" and "10" pass, "07" fails.
    return text.size() == 1 || text[0] != '0';
}

// True for empty text, so callers must check the length themselves.
bool allHex(std::string_view text) {
    for (const char c : text)
        if (!isHexDigit(c)) return false;
    return true;
}

Field text(std::size_t maxBytes, std::int64_t shownChars) {
    return {Field::Text{maxBytes, shownChars}};
}
Field string(Shape shape) {
    return {Field::String{shape}};
}
Field id(std::string list) {
    return {Field::Id{std::move(list)}};
}
Field choice(std::vector<std::string> allowed) {
    return {Field::Choice{std::move(allowed)}};
}
Field integer(std::int64_t lowest, std::int64_t highest) {
    return {Field::Int{lowest, highest}};
}

// The two flags are acted and kept, in that order; a live kind has neither.
Kind live(Fields fields) {
    return Kind{false, false, std::move(fields)};
}
Kind acted(Fields fields) {
    return Kind{true, false, std::move(fields)};
}
Kind kept(Fields fields) {
    return Kind{false, true, std::move(fields)};
}

} // namespace

const Fields& actedFields() {
    static const Fields fields{{"n", string(Shape::n)}, {"at", integer(0, maxSafe)}};
    return fields;
}

// The keys are what id fields refer to by string, so renaming a list means changing messages as
// well. The transparent comparison allows lookup by string_view without building a string.
const std::map<std::string, std::vector<std::string>, std::less<>>& ids() {
    static const std::map<std::string, std::vector<std::string>, std::less<>> lists{
        {"zones", {"head", "mouth", "cheek", "neck", "belly", "back", "hips", "tail", "paw", "leg"}},
        {"gestures", {"pet", "poke", "tickle", "treat", "kick"}},
        {"scenes", {"greet", "spar", "tag", "picnic"}},
        {"emotes", {"heart", "wave"}},
        {"characters", {"fox"}},
        {"gifts", {"yarn", "rose"}},
        {"games", {"choice", "ball"}},
        {"moves", {"pounce", "dodge", "swat"}},
    };
    return lists;
}

const std::map<std::string, Kind, std::less<>>& messages() {
    static const std::map<std::string, Kind, std::less<>> catalogue = [] {
        // Has the same shape as the "n" of an acted message.
        const std::pair<std::string, Field> re{"re", string(Shape::n)};
        std::map<std::string, Kind, std::less<>> m;
        // The 96 bytes leave room for 24 characters of four UTF-8 bytes, the longest encoding.
        m["card"] = live({{"nick", text(96, 24)},
                          {"pet", text(96, 24)},
                          {"char", id("characters")},
                          {"color", string(Shape::color)},
                          {"app", string(Shape::app)}});
        m["status"] = live({{"s", choice({"here", "asleep"})}});
        m["together.ask"] = acted({});
        m["together.ok"] = acted({re});
        m["together.no"] = acted({re});
        m["together.end"] = acted({});
        m["scene.ask"] = acted({{"scene", id("scenes")}, {"seed", integer(0, max32)}, {"delay", integer(300, 3000)}});
        m["scene.ok"] = acted({re});
        m["scene.no"] = acted({re});
        m["scene.cancel"] = acted({re});
        m["touch"] = acted({{"zone", id("zones")}, {"gesture", id("gestures")}, {"count", integer(1, 5)}});
        m["emote"] = acted({{"emote", id("emotes")}});
        m["ping"] = live({{"id", integer(0, max32)}, {"at", integer(0, maxSafe)}});
        m["pong"] = live({{"id", integer(0, max32)}, {"at", integer(0, maxSafe)}});
        // Likewise 1120 is 4 x 280. A note that long is over maxBytes for a live message but fits
        // within keptMaxBytes.
        m["gift"] = kept({{"item", id("gifts")}, {"note", text(1120, noteChars)}, {"sent", integer(0, maxSafe)}});
        m["letter"] = kept({{"note", text(1120, noteChars)}, {"sent", integer(0, maxSafe)}});
        m["game.ask"] = acted({{"game", id("games")}});
        m["game.ok"] = acted({re});
        m["game.no"] = acted({re});
        m["game.end"] = acted({re});
        m["choice.pick"] = acted({re, {"turn", integer(1, 9)}, {"hash", string(Shape::h128)}});
        m["choice.show"] =
            acted({re, {"turn", integer(1, 9)}, {"move", id("moves")}, {"salt", string(Shape::h128)}});
        m["ball.throw"] = acted({re,
                                 {"rally", integer(0, 9999)},
                                 {"speed", choice({"slow", "mid", "fast"})},
                                 {"height", choice({"low", "mid", "high"})}});
        m["ball.miss"] = acted({re, {"rally", integer(0, 9999)}});
        return m;
    }();
    return catalogue;
}

bool matches(Shape shape, std::string_view text) {
    switch (shape) {
    case Shape::id: {
        if (text.empty() || text.size() > 24 || !isLower(text[0])) return false;
        for (const char c : text)
            if (!isLower(c) && !isDigit(c) && c != '_') return false;
        return true;
    }
    case Shape::n:
        // The length is tested first, so text[16] is always in range. The bounds are 16 hex
        // digits, a dot and 1 to 10 digits: 18 to 27 bytes, as in "0123456789abcdef.7". The number
        // is limited by digits, not value, so 9999999999 passes.
        return text.size() >= 18 && text.size() <= 27 && allHex(text.substr(0, 16)) && text[16] == '.' &&
               isNumber(text.substr(17), 10);
    case Shape::color:
        return text.size() == 7 && text[0] == '#' && allHex(text.substr(1));
    case Shape::app: {
        int parts = 0;
        std::size_t start = 0;
        while (true) {
            const std::size_t dot = text.find('.', start);
            // At the last part the length is npos, which takes all the remaining text.
            const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
            // Also catches empty parts: "1.20.3" passes, while "1..3" and "1.2.3." fail here and
            // "1.2" fails on the count below.
            if (!isNumber(part, 4)) return false;
            ++parts;
            if (dot == std::string_view::npos) break;
            start = dot + 1;
        }
        return parts == 3;
    }
    case Shape::h128:
        return text.size() == 32 && allHex(text);
    }
    return false;
}

bool isType(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return matches(Shape::id, text);
    // Splits at the first dot only. A second dot lands in the latter part, where the id shape
    // refuses it, so "a.b.c" is no type; "scene." fails on its empty part.
    return matches(Shape::id, text.substr(0, dot)) && matches(Shape::id, text.substr(dot + 1));
}

} // namespace pelorix::PartnerCatalog
