// The parts of a character (eyes, jaw, flame, bones, rig, arms, flight, fire windows) and the small
// value readers every check of the character file is built from.
#include "character/Slots.h"
#include "platform/NumberText.h"
#include "protocol/Brain.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix::Brain::Slots {
namespace {

// A quarter turn in radians. The readers of angles treat it as a bound that is itself not allowed.
constexpr double rightAngle = 1.5707963267948966;

bool isText(const Json* value) {
    return value && value->is_string();
}

// Lists and objects only reach refusal sentences; a short, bounded rendering is enough there.
void describe(const Json& value, std::string& out, int depth) {
    constexpr std::size_t budget = 80;
    // Tested before a piece is added, not after, so the last piece may run past the budget. It
    // stops further growth rather than cutting the text to a length.
    if (out.size() > budget) return;
    switch (value.type()) {
    case Json::value_t::array: {
        // Depth counts from 0, so three nested levels are opened and the fourth is shortened:
        // [[[[1]]]] is written as [[[[…]]]].
        if (depth > 2) {
            out += "[…]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            // Leaving the loop here still reaches the closing bracket, so the brackets in the
            // sentence stay balanced.
            if (out.size() > budget) {
                out += "…";
                break;
            }
            describe(element, out, depth + 1);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        if (depth > 2) {
            out += "{…}";
            return;
        }
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            if (out.size() > budget) {
                out += "…";
                break;
            }
            // Keys and texts are written without quotes, so {"a": "b"} reads {a:b} and is not
            // meant to be parsed again.
            out += it.key();
            out += ':';
            describe(it.value(), out, depth + 1);
        }
        out += '}';
        return;
    }
    case Json::value_t::string:
        out += value.get_ref<const std::string&>();
        return;
    default:
        out += text(&value);
        return;
    }
}

} // namespace

// Exactly three finite numbers make a vector; a list of two or four is refused instead of being
// filled up or cut.
std::optional<Vec3> vector3(const Json* value) {
    if (!value || !value->is_array() || value->size() != 3) return std::nullopt;
    auto x = finiteNumber(&(*value)[0]);
    auto y = finiteNumber(&(*value)[1]);
    auto z = finiteNumber(&(*value)[2]);
    if (!x || !y || !z) return std::nullopt;
    return Vec3{*x, *y, *z};
}

std::optional<Vec3> unit3(const Json* value) {
    auto v = vector3(value);
    if (!v) return std::nullopt;
    double length = jsHypot({v->x, v->y, v->z});
    // Written as a negated comparison so that a NaN length fails as well. The vector is returned
    // as the file has it, not scaled to length 1: [0, 0, 1.005] passes unchanged and [0, 0, 1.02]
    // is refused.
    if (!(std::fabs(length - 1) <= 0.01)) return std::nullopt;
    return v;
}

std::optional<double> angle(const Json* value) {
    auto n = finiteNumber(value);
    // Both ends are left out, unlike in turn, which takes 0: a jaw that opens by nothing is a
    // fault, an arm that does not turn is not.
    if (!n || !(*n > 0 && *n < rightAngle)) return std::nullopt;
    return n;
}

std::optional<std::string> name(const Json* value) {
    if (!isText(value) || value->get_ref<const std::string&>().empty()) return std::nullopt;
    return value->get<std::string>();
}

bool nullish(const Json* value) {
    return !value || value->is_null();
}

std::string text(const Json* value) {
    if (!value) return "undefined";
    switch (value->type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::string:
        return value->get<std::string>();
    case Json::value_t::boolean:
        return value->get<bool>() ? "1" : "0";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        // Whole numbers go through double too, so one beyond 2^53 may be quoted with slightly
        // different digits.
        return NumberText::formatNumber(value->get<double>());
    default: {
        std::string out;
        describe(*value, out, 0);
        return out;
    }
    }
}

std::optional<int> color(const Json* value, bool anyCase) {
    if (!isText(value)) return std::nullopt;
    const auto& s = value->get_ref<const std::string&>();
    // With the length fixed at 7, the loop can read six digits without a further test, and the
    // largest result, 0xFFFFFF, fits an int.
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    int result = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        char c = s[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (anyCase && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Each digit shifts the earlier ones by four bits: "#00ff00" passes through 15 and 255 and
        // ends at 65280, which is 0xFF00.
        result = result * 16 + digit;
    }
    return result;
}

std::optional<std::array<Vec3, 2>> vectors(const Json* value) {
    if (!value || !value->is_array() || value->size() != 2) return std::nullopt;
    auto a = vector3(&(*value)[0]);
    auto b = vector3(&(*value)[1]);
    if (!a || !b) return std::nullopt;
    return std::array<Vec3, 2>{*a, *b};
}

std::optional<double> turn(const Json* value) {
    auto n = finiteNumber(value);
    if (!n || !(*n >= 0 && *n < rightAngle)) return std::nullopt;
    return n;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. A slot that is no motion has no entry, so look it up with find rather than at.
const std::map<std::string, std::string>& motionSlots() {
    static const std::map<std::string, std::string> table = {
        {"idle", "idle"},       {"walk", "walk"}, {"happy", "happy"}, {"startled", "startled"},
        {"annoyed", "annoyed"}, {"spar", "spar"}, {"run", "run"}};
    return table;
}

Checked<Bones> readBones(const Json* value) {
    // Only an absent value gets the default names. A null in the file is no object, so it goes on
    // to the loop and is refused for its hips bone.
    if (!value) return humanoidBones;
    std::array<std::string, 4> found;
    const std::array<std::string_view, 4> keys = {"hips", "chest", "neck", "head"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto bone = name(member(value, keys[i]));
        if (!bone) return refuse("character: no " + std::string(keys[i]) + " bone");
        found[i] = *bone;
    }
    // Bones is filled by position, so the keys above must stay in the order of its fields.
    return Bones{found[0], found[1], found[2], found[3]};
}

// Never refuses: an absent value, a value of another type or an unknown word all give the humanoid
// rig.
Rig readRig(const Json* value) {
    return isText(value) && value->get_ref<const std::string&>() == "quad" ? Rig::quad : Rig::humanoid;
}

Checked<double> readFlame(const Json* value) {
    // The default is for an absent key only; a null in the file is refused below as no power.
    if (!value) return 1.0;
    auto power = finiteNumber(value);
    if (!power || !(*power >= 0.1 && *power <= 1.5))
        return refuse("character: its flame is a power from 0.1 to 1.5");
    return *power;
}

Checked<std::vector<FireWindow>> readFire(const Json* value, double duration) {
    // An absent or empty list is a fault here, so call this only for a clip that has a "fire" key,
    // as fireByClip does.
    if (!value || !value->is_array() || value->empty()) return refuse("character: a clip's fire is no list");
    std::vector<FireWindow> windows;
    for (const auto& element : *value) {
        std::optional<double> from, to;
        if (element.is_array() && element.size() == 2) {
            from = finiteNumber(&element[0]);
            to = finiteNumber(&element[1]);
        }
        // In a clip of 2 seconds [0.5, 2] passes, [1, 1] is refused as empty and [1.5, 2.5] as too
        // long. The negated form also refuses everything when the duration is NaN. Windows keep
        // the file's order and may overlap.
        if (!from || !to || !(*from >= 0 && *from < *to && *to <= duration))
            return refuse("character: a clip's fire lies outside it");
        windows.push_back({*from, *to});
    }
    return windows;
}

Checked<std::optional<Eyes>> readEyes(const Json* value) {
    if (nullish(value)) return std::optional<Eyes>{};
    Eyes eyes;
    auto bone = name(member(value, "bone"));
    if (!bone) return refuse("character: the eyes name no bone");
    eyes.bone = *bone;
    auto at = vectors(member(value, "at"));
    // The second reading is skipped when the first has failed, since both faults share one
    // sentence.
    auto out = at ? vectors(member(value, "out")) : std::nullopt;
    if (!at || !out) return refuse("character: the eyes need two places and two directions");
    for (const auto& direction : *out) {
        // The same test as in unit3, repeated here so that a direction of the wrong length gets
        // its own sentence, apart from one that is no vector at all.
        double length = jsHypot({direction.x, direction.y, direction.z});
        if (!(std::fabs(length - 1) <= 0.01))
            return refuse("character: an eye's direction is no unit vector");
    }
    eyes.at = *at;
    eyes.out = *out;
    const Json* size = member(value, "size");
    std::optional<double> w, h;
    if (size && size->is_array() && size->size() == 2) {
        w = finiteNumber(&(*size)[0]);
        h = finiteNumber(&(*size)[1]);
    }
    if (!w || !h || !(*w > 0 && *h > 0))
        return refuse("character: the eyes need a half width and a half height");
    eyes.size = {*w, *h};
    // Called without anyCase, so "#FFAA00" is refused and "#ffaa00" is taken.
    auto lid = color(member(value, "lid"));
    auto lash = lid ? color(member(value, "lash")) : std::nullopt;
    if (!lid || !lash) return refuse("character: the eyes' colours are #rrggbb");
    eyes.lid = *lid;
    eyes.lash = *lash;
    const Json* up = member(value, "up");
    // Up may be left out or null; the default of Eyes, the y axis, then stays.
    if (!nullish(up)) {
        auto direction = unit3(up);
        if (!direction) return refuse("character: the eyes' up is no unit vector");
        eyes.up = *direction;
    }
    return std::optional<Eyes>{eyes};
}

Checked<std::optional<Jaw>> readJaw(const Json* value) {
    if (nullish(value)) return std::optional<Jaw>{};
    Jaw jaw;
    auto bone = name(member(value, "bone"));
    if (!bone) return refuse("character: the jaw names no bone");
    jaw.bone = *bone;
    auto lip = vector3(member(value, "lip"));
    if (!lip) return refuse("character: the jaw's lip is no place");
    jaw.lip = *lip;
    auto axis = unit3(member(value, "axis"));
    if (!axis) return refuse("character: the jaw's axis is no unit vector");
    jaw.axis = *axis;
    auto open = angle(member(value, "open"));
    if (!open) return refuse("character: the jaw opens by more than nothing and less than a right angle");
    jaw.open = *open;
    const Json* hinge = member(value, "hinge");
    const Json* upper = member(value, "upper");
    // Presence is tested by pointer and not with nullish, so a hinge or an upper that is null
    // counts as given and is refused. To leave one out, the key itself has to be absent.
    if (hinge) {
        auto point = vector3(hinge);
        if (!point) return refuse("character: the jaw's hinge is no place");
        if (upper) return refuse("character: a made jaw has no upper bone");
        double reach = jsHypot({lip->x - point->x, lip->y - point->y, lip->z - point->z});
        // The rig places its added joint by the hinge and the lip, and two equal points would give
        // it no direction.
        if (!(reach > 0)) return refuse("character: the jaw's lip lies on its hinge");
        jaw.hinge = *point;
    } else if (upper) {
        Jaw::Upper top;
        auto upperBone = name(member(upper, "bone"));
        if (!upperBone) return refuse("character: the upper jaw names no bone");
        top.bone = *upperBone;
        auto upperAxis = unit3(member(upper, "axis"));
        if (!upperAxis) return refuse("character: the upper jaw's axis is no unit vector");
        top.axis = *upperAxis;
        auto lift = angle(member(upper, "open"));
        if (!lift)
            return refuse("character: the upper jaw lifts by more than nothing and less than a right angle");
        top.open = *lift;
        // Set only after all of its fields have passed, and only without a hinge, so a jaw never
        // holds both hinge and upper.
        jaw.upper = top;
    }
    return std::optional<Jaw>{jaw};
}

Checked<std::map<std::string, Arms>> readArms(const Json* value, const std::set<std::string>& clips) {
    std::map<std::string, Arms> table;
    if (nullish(value)) return table;
    if (!value->is_object()) return refuse("character: its arms must be a table by clip");
    // The object's keys come out in ascending byte order, so the first fault reported is the one
    // whose clip name sorts first.
    for (auto it = value->begin(); it != value->end(); ++it) {
        const std::string& clip = it.key();
        if (!clips.count(clip))
            return refuse("character: the arms name the clip " + clip + ", not in the model");
        const Json& entry = it.value();
        auto forward = turn(member(&entry, "forward"));
        auto out = forward ? turn(member(&entry, "out")) : std::nullopt;
        // Foreign keys are refused, so a misspelt key is reported instead of being ignored. An
        // entry that is no object has already failed through forward, as it has no members.
        bool onlyTurns = entry.is_object();
        if (onlyTurns)
            for (auto key = entry.begin(); key != entry.end(); ++key)
                if (key.key() != "forward" && key.key() != "out") onlyTurns = false;
        if (!forward || !out || !onlyTurns)
            return refuse("character: the arms of " + clip +
                          " turn forward and out by less than a right angle each");
        table[clip] = Arms{*forward, *out};
    }
    return table;
}

Checked<std::optional<Flight>> readFlight(const Json* value) {
    if (nullish(value)) return std::optional<Flight>{};
    if (isText(value) && value->get_ref<const std::string&>() == "wings")
        return std::optional<Flight>{Flight::wings()};
    // With exactly one key allowed, { "own": "glide", "speed": 2 } is refused.
    if (value->is_object() && value->size() == 1) {
        const Json* own = member(value, "own");
        if (isText(own)) {
            const auto& s = own->get_ref<const std::string&>();
            // The first character has to be a lower-case letter; digits and underscores may
            // follow. So "glide_2" passes, while "2glide" and "Glide" do not. Testing for empty
            // first keeps s[0] from being read in an empty name.
            bool ok = !s.empty() && s[0] >= 'a' && s[0] <= 'z';
            for (char c : s)
                if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) ok = false;
            if (ok) return std::optional<Flight>{Flight::own(s)};
        }
    }
    return refuse("character: its flight must be \"wings\" or { \"own\": name }");
}

bool breathingFire(bool aimed, const std::optional<std::vector<FireWindow>>& windows, double time,
                   double length, bool winged, std::string_view playing, bool resting) {
    // The order of the tests sets the priority: aiming wins over everything, then the clip's own
    // windows decide, and the rule for winged pets comes last.
    if (aimed) return true;
    if (windows) {
        // The start belongs to a window and the end does not, so windows 1 to 2 and 2 to 3 join
        // without a gap.
        for (const auto& window : *windows)
            if (window.from <= time && time < window.to) return true;
        // A clip with windows is judged by them alone; outside them even an angry winged pet
        // breathes no fire.
        return false;
    }
    // Without windows, fire fills the middle half of the angry clip: at a length of 4 seconds, the
    // time between 1 and 3, both ends left out. A length of 0 leaves no such time.
    return winged && playing == "angry" && !resting && 0.25 * length < time && time < 0.75 * length;
}

} // namespace pelorix::Brain::Slots
