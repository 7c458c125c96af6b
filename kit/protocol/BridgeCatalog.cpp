/*
 * Builds three lookup tables and checks JSON values against them. One table maps type names to
 * value rules; the other two, one for each direction, map message names to field lists, and each
 * field holds the name of its type. Because these links are plain names, they are resolved only
 * while a value is checked: validNamed finds the rule, validAs applies it, and the two call each
 * other to descend into objects, lists and reports. A table is built when its accessor is first
 * called and is then shared read-only. The checks work on one value at a time and do not compare a
 * whole message with its field list.
 */
#include "protocol/BridgeCatalog.h"

#include "platform/JSONText.h"
#include "platform/Utf.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace pelorix {

namespace {

using Fields = std::map<std::string, std::string>;

// Copies the views into owning strings. A string_view turns into a string only by explicit
// construction, which the iterator-range constructor of the vector performs for each element.
template <std::size_t N> std::vector<std::string> words(const std::array<std::string_view, N>& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// Yields the list's words in their order with one more at the end. It lets "zoneOrNone" and
// "soundOrNone" follow their shared lists, so a word added to zones or sounds is admitted by both
// variants without a second edit.
template <std::size_t N>
std::vector<std::string> wordsAnd(const std::array<std::string_view, N>& list, std::string_view extra) {
    std::vector<std::string> out = words(list);
    out.emplace_back(extra);
    return out;
}

// The names on the left are what message fields, object fields, lists and reports refer to.
// Renaming one means changing every place that uses it as a string, since the compiler does not
// connect them and validNamed refuses an unknown name.
BridgeTable<BridgeType> buildTypes() {
    using T = BridgeType;
    // 2^53 - 1, the top of the range in which a double holds every whole number exactly. Above it
    // neighbouring integers collapse into one value, so a sequence number could no longer be told
    // from the next.
    constexpr double largest = 9007199254740991.0;
    // Two names used by reports have no entry here: "number" is handled in validNamed and "text"
    // in the report branch of validAs. The upper bound of "seed", 4294967295, is the largest value
    // that the std::uint32_t seed of ShellCases::Scene can hold, so widening it would need a wider
    // field there.
    return BridgeTable<BridgeType>({
        {"activity", T::enumeration({"toilet", "fridge", "bed", "bench", "tv", "bath"})},
        {"phase", T::enumeration({"started", "done", "declined"})},
        {"game", T::enumeration({"fetch", "copycat", "hide", "bug"})},
        {"score", T::integer(0, 99)},
        {"line", T::enumeration({"busy"})},
        {"tone", T::enumeration({"plain", "shout"})},
        {"version", T::integer(1, 1)},
        {"coord", T::number(-100000, 100000)},
        {"length", T::number(0, 100000)},
        {"alpha", T::number(0, 1)},
        {"size", T::number(1, 100000)},
        {"scale", T::number(0.5, 4)},
        {"petHeight", T::number(40, 600)},
        {"facing", T::integer(-1, 1)},
        {"seq", T::integer(0, largest)},
        {"clock", T::number(0, 1000000000)},
        {"ms", T::number(0, 600000)},
        {"freezeMs", T::integer(0, 5000)},
        {"port", T::integer(1024, 65535)},
        {"displayId", T::integer(0, 4294967295.0)},
        {"flag", T::boolean()},
        {"mode", T::enumeration({"show", "hidden", "measure"})},
        {"state", T::enumeration({"hidden", "asleepIdle", "asleepPresent", "idle", "active"})},
        {"buttonKind", T::enumeration({"down", "up"})},
        {"zone", T::enumeration(words(BridgeCatalog::zones))},
        {"zoneOrNone", T::enumeration(wordsAnd(BridgeCatalog::zones, "none"))},
        {"gesture", T::enumeration(words(BridgeCatalog::gestures))},
        {"motion", T::enumeration(words(BridgeCatalog::motions))},
        {"sound", T::enumeration(words(BridgeCatalog::sounds))},
        {"soundOrNone", T::enumeration(wordsAnd(BridgeCatalog::sounds, "none"))},
        {"voiceId", T::name()},
        {"lostReason", T::enumeration({"context"})},
        {"weatherKind", T::enumeration({"none", "clear", "clouds", "rain", "snow", "storm", "fog"})},
        {"weatherLevel", T::integer(0, 3)},
        {"three", T::name()},
        {"clip", T::name()},
        {"character", T::name()},
        {"item", T::name()},
        {"items", T::list("item", 0, 5)},
        {"where", T::text(40)},
        {"message", T::text(200)},
        {"speech", T::text(240)},
        {"point", T::object({{"x", "coord"}, {"y", "coord"}})},
        {"aim", T::object({{"id", "zone"}, {"x", "coord"}, {"y", "coord"}, {"r", "length"}})},
        // A character without touch zones has no aims to report, and its stage must still become
        // ready, so an empty list is admitted.
        {"aims", T::list("aim", 0, 32)},
        {"clockSide", T::enumeration({"none", "left", "right"})},
        {"display", T::object({{"id", "displayId"},
                               {"x", "coord"},
                               {"y", "coord"},
                               {"w", "size"},
                               {"h", "size"},
                               {"vx", "coord"},
                               {"vy", "coord"},
                               {"vw", "size"},
                               {"vh", "size"},
                               {"scale", "scale"},
                               {"clock", "clockSide"}})},
        {"displays", T::list("display", 1, 16)},
        {"checks", T::report("flag")},
        {"numbers", T::report("number")},
        {"notes", T::report("text", 200)},
        {"partnerGesture", T::enumeration({"pet", "poke", "tickle", "treat", "kick"})},
        {"sceneName", T::enumeration({"greet", "spar", "tag", "picnic"})},
        {"role", T::enumeration({"lead", "follow"})},
        {"seed", T::integer(0, 4294967295.0)},
        {"intoMs", T::integer(0, 2000)},
        {"count", T::integer(1, 5)},
        {"emoteName", T::enumeration({"heart", "wave", "mark"})},
        {"absence", T::enumeration({"minutes", "hours", "overnight", "days", "weeks", "longer"})},
        {"hour", T::enumeration({"morning", "afternoon", "evening", "night"})},
        {"week", T::enumeration({"weekday", "weekend"})},
        {"season", T::enumeration({"none", "spring", "summer", "autumn", "winter"})},
        {"occasion", T::enumeration({"milestone", "birthday"})},
        {"levelPhase", T::enumeration({"glow", "arrive"})},
        {"carried", T::enumeration({"none", "gift", "letter"})},
        {"showerKind", T::enumeration({"confetti", "petals"})},
        {"duoEvent", T::enumeration({"hold", "theirs", "throw", "ballIn", "missed", "round", "end"})},
        {"flightMs", T::integer(0, 3000)},
        {"ballHeight", T::enumeration({"low", "mid", "high"})},
        {"duoOutcome", T::enumeration({"none", "win", "loss", "tie"})},
    });
}

// Shared by both lambdas of buildToStage. It leaves ratePerSecond at the default of BridgeMessage,
// so a message that needs a rate must have it set afterwards, as the cursor does.
BridgeMessage toStageEntry(Fields fields, const char* reply, bool debug = false) {
    BridgeMessage m;
    m.fields = std::move(fields);
    m.debug = debug;
    m.reply = reply;
    return m;
}

// Maps each message for the stage to its fields, the name of its reply and its debug mark. A reply
// other than "none" is a message name from buildToShell, such as "hit" for "cursor" or "report"
// for "timers", so the two tables must be renamed together.
BridgeTable<BridgeMessage> buildToStage() {
    const auto entry = [](Fields fields, const char* reply = "none", bool debug = false) {
        return toStageEntry(std::move(fields), reply, debug);
    };
    // Fixes the debug mark to true, so a debug message is recognised by the helper it is built
    // with and not by a trailing argument that is easily overlooked.
    const auto debugEntry = [](Fields fields, const char* reply = "none") {
        return toStageEntry(std::move(fields), reply, true);
    };
    // Built ahead of the table because entry takes no rate. Its 120 per second equals the rate of
    // "hit" in buildToShell, the message that answers it, so a change to one usually concerns the
    // other.
    BridgeMessage cursor = entry({{"x", "coord"}, {"y", "coord"}, {"seq", "seq"}, {"at", "clock"}}, "hit");
    cursor.ratePerSecond = 120;
    // In each pair the left side is the field's name in the message and the right side is a type
    // name. They often look alike but are independent: the field "bed" of "daytime" has type
    // "flag", and "into" of "scene" has type "intoMs".
    return BridgeTable<BridgeMessage>({
        {"init", entry({{"v", "version"},
                        {"mode", "mode"},
                        {"debug", "flag"},
                        {"petHeight", "petHeight"},
                        {"character", "character"},
                        {"x", "coord"},
                        {"y", "coord"},
                        {"facing", "facing"}})},
        {"world", entry({{"displays", "displays"}})},
        {"placed", entry({{"x", "coord"}, {"y", "coord"}, {"w", "size"}, {"h", "size"}, {"scale", "scale"}})},
        {"page", entry({{"x", "coord"}, {"y", "coord"}, {"w", "size"}, {"h", "size"}})},
        {"cursor", cursor},
        {"button", entry({{"kind", "buttonKind"}, {"x", "coord"}, {"y", "coord"}})},
        {"state", entry({{"state", "state"}, {"lowPower", "flag"}, {"thermal", "flag"}})},
        {"weather", entry({{"kind", "weatherKind"}, {"level", "weatherLevel"}})},
        {"say", entry({{"text", "speech"}, {"tone", "tone"}})},
        {"outfit", entry({{"items", "items"}})},
        {"wander", entry({{"on", "flag"}})},
        {"size", entry({{"petHeight", "petHeight"}})},
        {"pace", entry({{"fast", "flag"}})},
        {"named", entry({})},
        {"render", entry({})},
        {"selftest", entry({}, "report")},
        {"stats", entry({}, "stats")},
        {"freeze", debugEntry({{"ms", "freezeMs"}})},
        {"mute", debugEntry({{"on", "flag"}})},
        {"overlay", debugEntry({{"on", "flag"}})},
        {"loseContext", debugEntry({})},
        {"room", debugEntry({{"on", "flag"}})},
        {"weatherScene", debugEntry({{"on", "flag"}})},
        {"gamePlayer", debugEntry({{"on", "flag"}})},
        {"ladder", debugEntry({})},
        {"clip", debugEntry({{"name", "clip"}})},
        {"walk", debugEntry({{"x", "coord"}})},
        {"flyNow", debugEntry({})},
        {"come", entry({{"x", "coord"}, {"y", "coord"}})},
        {"kept", entry({{"numbers", "numbers"}})},
        {"tune", debugEntry({{"numbers", "numbers"}})},
        {"hitches", debugEntry({}, "report")},
        {"timers", debugEntry({}, "report")},
        {"recognizer", debugEntry({}, "report")},
        {"activity", entry({{"kind", "activity"}}, "activity")},
        {"game", entry({{"name", "game"}}, "game")},
        {"walls", debugEntry({{"port", "port"}}, "report")},
        {"partner", entry({{"on", "flag"}, {"character", "character"}, {"known", "flag"}})},
        {"scene", entry({{"name", "sceneName"}, {"seed", "seed"}, {"role", "role"}, {"into", "intoMs"}})},
        {"sceneStop", entry({})},
        {"felt", entry({{"gesture", "partnerGesture"}, {"zone", "zone"}, {"count", "count"}})},
        {"emote", entry({{"name", "emoteName"}})},
        {"away", entry({{"since", "absence"}})},
        {"daytime", entry({{"hour", "hour"}, {"week", "week"}, {"season", "season"}, {"bed", "flag"}})},
        {"fun", entry({{"level", "alpha"}})},
        {"celebrate", entry({{"occasion", "occasion"}})},
        {"levelup", entry({{"phase", "levelPhase"}})},
        {"shower", entry({{"kind", "showerKind"}})},
        {"carry", entry({{"what", "carried"}})},
        {"duo", entry({{"what", "duoEvent"},
                       {"ms", "flightMs"},
                       {"height", "ballHeight"},
                       {"outcome", "duoOutcome"}})},
    });
}

// Maps each message for the shell to its fields and its rate. Here the rate is a required
// argument, while reply and debug keep the defaults of BridgeMessage.
BridgeTable<BridgeMessage> buildToShell() {
    const auto entry = [](Fields fields, int rate) {
        BridgeMessage m;
        m.fields = std::move(fields);
        m.ratePerSecond = rate;
        return m;
    };
    // Some names occur in both directions with different fields: "activity" carries only "kind"
    // towards the stage, but "kind" and "phase" towards the shell. A lookup must therefore use the
    // table of the right direction.
    return BridgeTable<BridgeMessage>({
        {"hello", entry({{"v", "version"}, {"three", "three"}}, 1)},
        {"ready",
         entry({{"firstFrameMs", "ms"}, {"body", "point"}, {"outside", "point"}, {"aims", "aims"}}, 1)},
        {"hit", entry({{"on", "flag"}, {"zone", "zoneOrNone"}, {"seq", "seq"}}, 120)},
        {"want", entry({{"x", "coord"},
                        {"y", "coord"},
                        {"ax", "coord"},
                        {"ay", "coord"},
                        {"w", "size"},
                        {"h", "size"},
                        {"facing", "facing"}},
                       60)},
        {"ball", entry({{"on", "flag"},
                        {"x", "coord"},
                        {"y", "coord"},
                        {"r", "length"},
                        {"a", "alpha"},
                        {"take", "flag"}},
                       60)},
        {"gesture", entry({{"name", "gesture"}}, 10)},
        {"motion", entry({{"name", "motion"}}, 20)},
        {"sound", entry({{"name", "sound"}}, 4)},
        {"voice", entry({{"id", "voiceId"}, {"sound", "soundOrNone"}}, 4)},
        {"keep", entry({{"numbers", "numbers"}}, 1)},
        {"lost", entry({{"name", "lostReason"}}, 1)},
        {"report", entry({{"checks", "checks"}, {"numbers", "numbers"}, {"notes", "notes"}}, 4)},
        {"stats", entry({{"numbers", "numbers"}}, 4)},
        {"activity", entry({{"kind", "activity"}, {"phase", "phase"}}, 4)},
        {"game", entry({{"name", "game"}, {"phase", "phase"}, {"score", "score"}}, 4)},
        {"speak", entry({{"line", "line"}}, 2)},
        {"error", entry({{"where", "where"}, {"message", "message"}}, 4)},
        {"touch", entry({{"name", "gesture"}, {"zone", "zone"}}, 10)},
    });
}

// Spells out ASCII ranges instead of using isalnum, whose answer depends on the locale. Bytes of
// 0x80 and above fall outside every range, so no part of a multi-byte UTF-8 character passes.
bool isNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// Measured in UTF-16 code units, as the scripts measure strings.
bool fitsUnits(const std::string& text, int max) {
    // Must come before the cast, which would turn -1 into the largest size_t and let any length
    // through.
    if (max < 0) return false;
    const auto limit = static_cast<std::size_t>(max);
    // No UTF-8 text has more UTF-16 code units than bytes.
    if (text.size() <= limit) return true;
    // Reached only when the byte count exceeds the limit, which does not yet mean the text is too
    // long. With a limit of 240, two hundred "é" take 400 bytes but only 200 code units, so they
    // fit.
    return Utf::utf16Length(text) <= limit;
}

bool plainText(const std::string& text) {
    // Control characters are single bytes in UTF-8, so a byte scan finds every scalar below U+0020 and
    // U+007F; no byte of a longer sequence can be mistaken for one.
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20, so
        // without the cast accented letters would be refused as control characters.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

// Declared ahead because validNamed and validAs call each other: a value of type "aims" goes
// through the list rule to "aim", through the object rule to "coord", and ends at the number rule.
bool validAs(const BridgeType& type, const nlohmann::json& value);

bool validNamed(std::string_view typeName, const nlohmann::json& value) {
    const BridgeType* type = BridgeCatalog::types().find(typeName);
    // "number" means any finite number without a range, and is recognised only because the table
    // has no entry of that name; adding one would replace this rule. Any other unknown name
    // refuses every value, so a misspelt type makes its field impossible to satisfy.
    if (type == nullptr) return typeName == "number" && JSONText::finiteNumber(value).has_value();
    return validAs(*type, value);
}

// Tries the kinds of rule one after another; the first that matches decides the result. A new kind
// of BridgeType needs its own branch here, or all its values are refused by the last line.
bool validAs(const BridgeType& type, const nlohmann::json& value) {
    if (const auto* t = type.as<BridgeType::Int>()) {
        const auto v = JSONText::finiteNumber(value);
        // The emptiness test stands first because the rest dereferences v. Whole numbers are found
        // by value: 2.5 fails since trunc gives 2. Both bounds are included, and the last test
        // holds even for a rule whose own range is wider than a double can count exactly.
        return v && *v == std::trunc(*v) && t->min <= *v && *v <= t->max &&
               std::fabs(*v) <= 9007199254740991.0;
    }
    if (const auto* t = type.as<BridgeType::Number>()) {
        const auto v = JSONText::finiteNumber(value);
        return v && t->min <= *v && *v <= t->max;
    }
    if (const auto* t = type.as<BridgeType::Enumeration>()) {
        // get_ref throws when the JSON value is of another type, so each branch that reads a
        // string tests for it first.
        if (!value.is_string()) return false;
        const auto& text = value.get_ref<const std::string&>();
        for (const auto& word : t->values)
            if (word == text) return true;
        return false;
    }
    if (const auto* t = type.as<BridgeType::Text>()) {
        if (!value.is_string()) return false;
        const auto& text = value.get_ref<const std::string&>();
        // The length limit and the ban on control characters both apply, so a text with a line
        // break or a tab is refused even when it is short.
        return fitsUnits(text, t->max) && plainText(text);
    }
    if (const auto* t = type.as<BridgeType::Object>()) {
        // Equal sizes together with the loop below, which finds every listed field, leave no room
        // for extra members. For "point", {x, y, z} fails here with 3 against 2, and {x, z} passes
        // here but fails below because y is absent.
        if (!value.is_object() || value.size() != t->fields.size()) return false;
        for (const auto& [field, fieldType] : t->fields) {
            const auto it = value.find(field);
            if (it == value.end() || !validNamed(fieldType, *it)) return false;
        }
        return true;
    }
    if (const auto* t = type.as<BridgeType::List>()) {
        if (!value.is_array()) return false;
        const auto count = value.size();
        // The count limits are inclusive: "items" admits 0 to 5 elements, while "displays" needs
        // at least one and so refuses an empty array. A negative minimum is refused before its
        // cast to an unsigned type.
        if (t->min < 0 || count < static_cast<std::size_t>(t->min) ||
            count > static_cast<std::size_t>(t->max))
            return false;
        for (const auto& element : value)
            if (!validNamed(t->of, element)) return false;
        return true;
    }
    if (const auto* t = type.as<BridgeType::Report>()) {
        // Unlike an object rule, a report lists no fields. The sender picks the keys, so their
        // number is capped and each must have the form of a name. An empty report is valid.
        if (!value.is_object() || value.size() > BridgeCatalog::reportEntries) return false;
        const bool texts = t->of == "text";
        // A text report declared without a limit gets 0, which admits only empty strings. "notes"
        // therefore gives its 200 explicitly.
        const int max = t->max.value_or(0);
        for (const auto& [key, member] : value.items()) {
            if (!BridgeCatalog::isName(key)) return false;
            if (texts) {
                // Texts are checked on the spot because "text" is not in the type table, and
                // validNamed would refuse it.
                if (!member.is_string() || !fitsUnits(member.get_ref<const std::string&>(), max))
                    return false;
            } else if (!validNamed(t->of, member)) {
                return false;
            }
        }
        return true;
    }
    // Only a JSON true or false counts; 0, 1 and "true" are refused.
    if (type.as<BridgeType::Bool>()) return value.is_boolean();
    if (type.as<BridgeType::Name>())
        return value.is_string() && BridgeCatalog::isName(value.get_ref<const std::string&>());
    return false;
}

} // namespace

// The static local is built once, on the first call, and the language makes that safe when several
// threads arrive together. The reference stays valid for the rest of the run. buildTypes must not
// call this function, since it would re-enter its own initialisation.
const BridgeTable<BridgeType>& BridgeCatalog::types() {
    static const BridgeTable<BridgeType> table = buildTypes();
    return table;
}

const BridgeTable<BridgeMessage>& BridgeCatalog::toStage() {
    static const BridgeTable<BridgeMessage> table = buildToStage();
    return table;
}

const BridgeTable<BridgeMessage>& BridgeCatalog::toShell() {
    static const BridgeTable<BridgeMessage> table = buildToShell();
    return table;
}

// Takes the type by name, as the field lists hold it, and so also accepts "number", which has no
// rule object in the table.
bool BridgeCatalog::valid(std::string_view type, const nlohmann::json& value) {
    return validNamed(type, value);
}

// For a caller that already holds the rule. Only the outermost lookup is saved; nested types are
// still found by name in the shared table.
bool BridgeCatalog::valid(const BridgeType& type, const nlohmann::json& value) {
    return validAs(type, value);
}

// Admits 1 to 40 bytes. Since only ASCII characters pass the loop, bytes and characters are the
// same count for an accepted name. Report keys use this rule as well as values of the name type,
// so loosening it widens both.
bool BridgeCatalog::isName(std::string_view text) {
    if (text.empty() || text.size() > 40) return false;
    for (const char c : text)
        if (!isNameByte(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace pelorix
