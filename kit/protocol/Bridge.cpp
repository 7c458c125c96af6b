/*
 * Translates between JSON texts and the typed messages that the shell and the stage exchange. An
 * incoming text passes the length limit, the parser and the catalogue's field checks before its
 * name selects a type, so the readers work on members already checked. An outgoing message is
 * turned into a JSON object, checked against the catalogue, rounded, tagged with its kind under
 * "t" and written. A text or message that fails a check yields an empty optional. Message and
 * field names here must agree with the catalogue's, since both paths look them up by name.
 */
#include "protocol/Bridge.h"

#include "platform/JSONText.h"
#include "platform/Utf.h"
#include "protocol/AdmittedFields.h"
#include "protocol/BridgeCatalog.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace pelorix::Brain::Bridge {

namespace {

using json = nlohmann::json;

// The members of a decoded message that the catalogue lists, with the integer forms the brain's
// messages take.
class Fields : public AdmittedFields {
  public:
    using AdmittedFields::AdmittedFields;

    std::int64_t integer(std::string_view name) const {
        const double v = number(name);
        // Only integral values within the catalogue's ranges get here; anything else reads as 0.
        constexpr double limit = 9223372036854775808.0; // 2^63
        // Converting a double outside the 64-bit range is undefined, so the bounds come first.
        // They are compared with 2^63, which a double holds exactly, unlike 2^63 - 1. NaN fails
        // both comparisons and reads as 0.
        if (!(v > -limit && v < limit)) return 0;
        return static_cast<std::int64_t>(v);
    }

    // Saturates instead of wrapping: -1 gives 0 and 4294967296 gives 4294967295.
    std::uint32_t unsigned32(std::string_view name) const {
        const std::int64_t v = integer(name);
        if (v < 0) return 0;
        if (v > 4294967295LL) return 4294967295u;
        return static_cast<std::uint32_t>(v);
    }

    int small(std::string_view name) const {
        const std::int64_t v = integer(name);
        if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        return static_cast<int>(v);
    }
};

WorldDisplay displayOf(const json& object) {
    const Fields f(object);
    WorldDisplay d;
    d.id = f.unsigned32("id");
    d.frame = {f.number("x"), f.number("y"), f.number("w"), f.number("h")};
    d.visible = {f.number("vx"), f.number("vy"), f.number("vw"), f.number("vh")};
    d.scale = f.number("scale");
    const std::string clock = f.text("clock");
    d.clock =
        clock == "left" ? DisplayClock::left : (clock == "right" ? DisplayClock::right : DisplayClock::none);
    return d;
}

// Chooses the message type by name and reads its fields. It relies on decode having checked them;
// otherwise the readers' fallbacks would turn missing members into zeros and empty texts without a
// sign. A new message needs a branch here, a type in the variant, a case in kind() and a catalogue
// entry.
std::optional<ShellMessage> build(std::string_view t, const Fields& f) {
    using M = ShellMessage;
    if (t == "cursor") return M::Cursor{f.number("x"), f.number("y"), f.integer("seq"), f.number("at")};
    if (t == "init")
        return M::Init{f.text("mode"), f.boolean("debug"), f.number("petHeight"), f.text("character"),
                       f.number("x"),  f.number("y"),      f.small("facing")};
    if (t == "world") {
        M::World world;
        const json* list = f.member("displays");
        if (list != nullptr && list->is_array()) {
            // The list is taken whole or not at all: one element that is not an object leaves the
            // world without displays instead of with a partial set. The separate first pass
            // ensures that nothing has been added by then.
            bool objects = true;
            for (const auto& element : *list)
                objects = objects && element.is_object();
            if (objects)
                for (const auto& element : *list)
                    world.displays.push_back(displayOf(element));
        }
        return world;
    }
    if (t == "placed")
        return M::Placed{f.number("x"), f.number("y"), f.number("w"), f.number("h"), f.number("scale")};
    if (t == "page") return M::Page{f.number("x"), f.number("y"), f.number("w"), f.number("h")};
    // The kind is reduced to a flag: a text other than "down" gives false.
    if (t == "button") return M::Button{f.text("kind") == "down", f.number("x"), f.number("y")};
    if (t == "state") return M::State{f.text("state"), f.boolean("lowPower"), f.boolean("thermal")};
    if (t == "weather") return M::Weather{f.text("kind"), f.small("level")};
    if (t == "say") return M::Say{f.text("text"), f.text("tone")};
    if (t == "outfit") {
        M::Outfit outfit;
        const json* items = f.member("items");
        if (items != nullptr && items->is_array()) {
            // As with the displays, one item that is not a text leaves the outfit empty. The check
            // must also come before get_ref, which throws on another kind.
            bool texts = true;
            for (const auto& item : *items)
                texts = texts && item.is_string();
            if (texts)
                for (const auto& item : *items)
                    outfit.items.push_back(item.get_ref<const std::string&>());
        }
        return outfit;
    }
    if (t == "wander") return M::Wander{f.boolean("on")};
    if (t == "size") return M::Size{f.number("petHeight")};
    if (t == "pace") return M::Pace{f.boolean("fast")};
    if (t == "come") return M::Come{f.number("x"), f.number("y")};
    if (t == "kept") return M::Kept{f.numbers("numbers")};
    if (t == "tune") return M::Tune{f.numbers("numbers")};
    if (t == "activity") return M::Activity{f.text("kind")};
    if (t == "game") return M::Game{f.text("name")};
    if (t == "partner") return M::Partner{f.boolean("on"), f.text("character"), f.boolean("known")};
    if (t == "scene") return M::Scene{f.text("name"), f.unsigned32("seed"), f.text("role"), f.number("into")};
    if (t == "felt") return M::Felt{f.text("gesture"), f.text("zone"), f.small("count")};
    if (t == "emote") return M::Emote{f.text("name")};
    if (t == "away") return M::Away{f.text("since")};
    if (t == "daytime") return M::Daytime{f.text("hour"), f.text("week"), f.text("season"), f.boolean("bed")};
    if (t == "fun") return M::Fun{f.number("level")};
    if (t == "celebrate") return M::Celebrate{f.text("occasion")};
    if (t == "levelup") return M::Levelup{f.text("phase")};
    if (t == "shower") return M::Shower{f.text("kind")};
    if (t == "carry") return M::Carry{f.text("what")};
    if (t == "duo") return M::Duo{f.text("what"), f.number("ms"), f.text("height"), f.text("outcome")};
    if (t == "clip") return M::Clip{f.text("name")};
    if (t == "walk") return M::Walk{f.number("x")};
    if (t == "freeze") return M::Freeze{f.number("ms")};
    // These switches share one type and keep their name in it, which kind() gives back later.
    if (t == "mute" || t == "overlay" || t == "room" || t == "weatherScene" || t == "gamePlayer")
        return M::DebugSwitch{std::string(t), f.boolean("on")};
    if (t == "render" || t == "selftest" || t == "stats" || t == "named" || t == "hitches" || t == "timers" ||
        t == "recognizer" || t == "loseContext" || t == "walls")
        return M::Ask{std::string(t)};
    if (t == "sceneStop") return M::SceneStop{};
    if (t == "flyNow") return M::FlyNow{};
    if (t == "ladder") return M::Ladder{};
    // Reached by a name that has no branch above, even if the catalogue lists it; decode then
    // answers nothing.
    return std::nullopt;
}

// Whether the text may hold more than the protocol's limit of UTF-16 code units.
bool tooLong(std::string_view text) {
    // A UTF-8 text never has more UTF-16 code units than bytes, nor fewer than a third of its bytes.
    if (text.size() <= maxBytes) return false;
    if (text.size() > 3 * maxBytes) return true;
    // Only lengths between the two bounds need counting. With a limit of 100, 240 bytes of
    // three-byte characters are 80 units and pass, while 240 bytes of ASCII are 240 units and do
    // not.
    return Utf::utf16Length(text) > maxBytes;
}

// Rounds every non-integral number to hundredths, halves up, through nested objects.
void roundNumbers(json& value) {
    // Arrays are not entered, so numbers inside one would keep all their digits.
    if (value.is_object()) {
        for (auto& member : value)
            roundNumbers(member);
        return;
    }
    if (!value.is_number_float()) return;
    const double v = value.get<double>();
    // Halves go towards positive infinity: 0.125 becomes 0.13 and -0.125 becomes -0.12. Whole and
    // non-finite values are left as they are.
    if (std::isfinite(v) && v != std::trunc(v)) value = std::floor(v * 100 + 0.5) / 100;
}

// Requires the fields to match the catalogue entry exactly. Equal counts together with the
// presence of each listed name leave no room for an unlisted one, so a surplus member is refused
// just as a missing one is. The object must not hold "t" yet, as it would be counted.
bool admits(std::string_view kind, const json& fields) {
    const BridgeMessage* entry = BridgeCatalog::toShell().find(kind);
    if (entry == nullptr || !fields.is_object() || fields.size() != entry->fields.size()) return false;
    for (const auto& [name, type] : entry->fields) {
        const auto it = fields.find(name);
        if (it == fields.end() || !BridgeCatalog::valid(type, *it)) return false;
    }
    return true;
}

json numbersObject(const Numbers& numbers) {
    // Starts as an object so that an empty map is written as {} and not as null.
    json out = json::object();
    for (const auto& [key, value] : numbers)
        out[key] = value;
    return out;
}

// Each shell-to-stage message with its fields' types looked up once, so that decoding a text costs
// one table lookup instead of one for every field.
struct FieldCheck {
    std::string name;
    std::string typeName;
    const BridgeType* type = nullptr; // null: a type name without an entry ("number")
};

const std::map<std::string, std::vector<FieldCheck>, std::less<>>& shellChecks() {
    // Built on the first call and kept for the rest of the program; other threads calling
    // meanwhile wait until it is complete.
    static const auto table = [] {
        std::map<std::string, std::vector<FieldCheck>, std::less<>> out;
        for (const auto& [message, entry] : BridgeCatalog::toStage()) {
            // Creates the entry even when a message has no fields, so that decode still finds its
            // name.
            auto& checks = out[message];
            for (const auto& [field, type] : entry.fields)
                checks.push_back({field, type, BridgeCatalog::types().find(type)});
        }
        return out;
    }();
    return table;
}

template <class E> std::string rawText(E value) {
    return std::string(rawValue(value));
}

// Joins the call operators of several lambdas into one object for std::visit. As each lambda takes
// one message type, an alternative added to a variant without a matching lambda stops the build.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

// The literals last for the whole program, but DebugSwitch and Ask answer a view of the name
// stored in the message, so the result must not outlive the message.
std::string_view ShellMessage::kind() const {
    return std::visit(Overloaded{
                          [](const Init&) -> std::string_view { return "init"; },
                          [](const World&) -> std::string_view { return "world"; },
                          [](const Placed&) -> std::string_view { return "placed"; },
                          [](const Page&) -> std::string_view { return "page"; },
                          [](const Cursor&) -> std::string_view { return "cursor"; },
                          [](const Button&) -> std::string_view { return "button"; },
                          [](const State&) -> std::string_view { return "state"; },
                          [](const Weather&) -> std::string_view { return "weather"; },
                          [](const Say&) -> std::string_view { return "say"; },
                          [](const Outfit&) -> std::string_view { return "outfit"; },
                          [](const Wander&) -> std::string_view { return "wander"; },
                          [](const Size&) -> std::string_view { return "size"; },
                          [](const Pace&) -> std::string_view { return "pace"; },
                          [](const Come&) -> std::string_view { return "come"; },
                          [](const Kept&) -> std::string_view { return "kept"; },
                          [](const Tune&) -> std::string_view { return "tune"; },
                          [](const Activity&) -> std::string_view { return "activity"; },
                          [](const Game&) -> std::string_view { return "game"; },
                          [](const Partner&) -> std::string_view { return "partner"; },
                          [](const Scene&) -> std::string_view { return "scene"; },
                          [](const Felt&) -> std::string_view { return "felt"; },
                          [](const Emote&) -> std::string_view { return "emote"; },
                          [](const Away&) -> std::string_view { return "away"; },
                          [](const Daytime&) -> std::string_view { return "daytime"; },
                          [](const Fun&) -> std::string_view { return "fun"; },
                          [](const Celebrate&) -> std::string_view { return "celebrate"; },
                          [](const Levelup&) -> std::string_view { return "levelup"; },
                          [](const Shower&) -> std::string_view { return "shower"; },
                          [](const Carry&) -> std::string_view { return "carry"; },
                          [](const Duo&) -> std::string_view { return "duo"; },
                          [](const Clip&) -> std::string_view { return "clip"; },
                          [](const Walk&) -> std::string_view { return "walk"; },
                          [](const Freeze&) -> std::string_view { return "freeze"; },
                          [](const DebugSwitch& m) -> std::string_view { return m.name; },
                          [](const Ask& m) -> std::string_view { return m.name; },
                          [](const SceneStop&) -> std::string_view { return "sceneStop"; },
                          [](const FlyNow&) -> std::string_view { return "flyNow"; },
                          [](const Ladder&) -> std::string_view { return "ladder"; },
                      },
                      value);
}

// Answers names of the other direction. Both "activity" and "game" exist in each direction with
// different fields, so a name alone does not tell which catalogue table applies.
std::string_view StageMessage::kind() const {
    return std::visit(Overloaded{
                          [](const Hit&) -> std::string_view { return "hit"; },
                          [](const Want&) -> std::string_view { return "want"; },
                          [](const Ball&) -> std::string_view { return "ball"; },
                          [](const Gesture&) -> std::string_view { return "gesture"; },
                          [](const Motion&) -> std::string_view { return "motion"; },
                          [](const Sound&) -> std::string_view { return "sound"; },
                          [](const Voice&) -> std::string_view { return "voice"; },
                          [](const Keep&) -> std::string_view { return "keep"; },
                          [](const Activity&) -> std::string_view { return "activity"; },
                          [](const Game&) -> std::string_view { return "game"; },
                          [](const Speak&) -> std::string_view { return "speak"; },
                          [](const Touch&) -> std::string_view { return "touch"; },
                          [](const Error&) -> std::string_view { return "error"; },
                      },
                      value);
}

// Builds the JSON members without the "t" tag, which encode adds later. Keys follow the catalogue
// and not the C++ names: alpha goes out as "a" and the gesture of a touch as "name". A key the
// catalogue does not list makes admits refuse the message.
json StageMessage::fields() const {
    return std::visit(
        Overloaded{
            [](const Hit& m) {
                return json{{"on", m.on}, {"zone", m.zone}, {"seq", m.seq}};
            },
            [](const Want& m) {
                return json{{"x", m.x}, {"y", m.y}, {"ax", m.ax},        {"ay", m.ay},
                            {"w", m.w}, {"h", m.h}, {"facing", m.facing}};
            },
            [](const Ball& m) {
                return json{{"on", m.on}, {"x", m.x},     {"y", m.y},
                            {"r", m.r},   {"a", m.alpha}, {"take", m.take}};
            },
            [](const Gesture& m) {
                // The inner braces are needed for a single field too: nlohmann::json reads a list
                // of pairs that each start with a text as an object, but one bare pair of texts as
                // an array of two.
                return json{{"name", m.name}};
            },
            [](const Motion& m) {
                return json{{"name", m.name}};
            },
            [](const Sound& m) {
                return json{{"name", m.name}};
            },
            [](const Voice& m) {
                return json{{"id", m.id}, {"sound", m.sound}};
            },
            [](const Keep& m) {
                // The numbers sit one level down, so their rounding depends on roundNumbers
                // descending into nested objects.
                return json{{"numbers", numbersObject(m.numbers)}};
            },
            [](const Activity& m) {
                return json{{"kind", rawText(m.kind)}, {"phase", rawText(m.phase)}};
            },
            [](const Game& m) {
                return json{{"name", rawText(m.name)}, {"phase", rawText(m.phase)}, {"score", m.score}};
            },
            [](const Speak& m) {
                return json{{"line", rawText(m.line)}};
            },
            [](const Touch& m) {
                return json{{"name", m.gesture}, {"zone", m.zone}};
            },
            [](const Error& m) {
                return json{{"where", m.where}, {"message", m.message}};
            },
        },
        value);
}

// Checks the length before parsing and the name before the fields. Every field the catalogue lists
// must be present and valid, while members it does not list are ignored, unlike in admits.
std::optional<ShellMessage> decode(std::string_view text) {
    if (tooLong(text)) return std::nullopt;
    const auto parsed = JSONText::parseJson(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json& doc = *parsed;
    const auto t = doc.find("t");
    if (t == doc.end() || !t->is_string()) return std::nullopt;
    const std::string& name = t->get_ref<const std::string&>();
    const auto& table = shellChecks();
    const auto entry = table.find(name);
    if (entry == table.end()) return std::nullopt;
    for (const FieldCheck& check : entry->second) {
        const auto member = doc.find(check.name);
        if (member == doc.end()) return std::nullopt;
        // Types with a catalogue entry use the pointer found in advance; the rest, such as
        // "number", are checked by name.
        const bool valid = check.type != nullptr ? BridgeCatalog::valid(*check.type, *member)
                                                 : BridgeCatalog::valid(check.typeName, *member);
        if (!valid) return std::nullopt;
    }
    // Fields only refers to doc, which lives until build has returned.
    return build(name, Fields(doc));
}

// Applies the same catalogue check as encode but writes nothing. A message accepted here can still
// be refused by encode when its text comes out too long.
bool acceptable(const StageMessage& message) {
    return admits(message.kind(), message.fields());
}

std::optional<std::string> encode(const StageMessage& message) {
    const std::string_view kind = message.kind();
    json fields = message.fields();
    if (!admits(kind, fields)) return std::nullopt;
    roundNumbers(fields);
    // Added only now, because admits compares the number of members with the catalogue and would
    // count the tag.
    fields["t"] = std::string(kind);
    // Texts the catalogue lets through may still hold ill-formed bytes; each becomes U+FFFD rather
    // than making the whole text unreadable for the shell.
    auto out = JSONText::writeJson(fields, JSONText::IllFormed::mend);
    // The length is measured on the finished text, since escapes and the three bytes of each
    // U+FFFD can lengthen it.
    if (!out || tooLong(*out)) return std::nullopt;
    return out;
}

bool debugOnly(std::string_view name) {
    // A name the catalogue lacks answers false, the same as an ordinary message.
    const BridgeMessage* entry = BridgeCatalog::toStage().find(name);
    return entry != nullptr && entry->debug;
}

} // namespace pelorix::Brain::Bridge
