/*
 * Writes the shell's messages to the stage as JSON text, appended piece by piece rather than
 * through a JSON tree. Numbers are bounded and rounded on the way, enumeration values pass through
 * nameOf, and names handed in as strings must pass isName, allowed or a fixed comparison, because
 * they are appended unescaped. Speech is the exception and goes through the JSON escaper. Where a
 * substitute is acceptable a writer falls back to it; world, say, clip, partner, scene and felt
 * return absent instead. No state is kept between calls.
 */
#include "protocol/ShellText.h"

#include "platform/JSONText.h"
#include "platform/NumberText.h"
#include "platform/SafeText.h"
#include "platform/Unicode.h"
#include "platform/Utf.h"
#include "protocol/BridgeCatalog.h"

#include <algorithm>
#include <cmath>

namespace pelorix::ShellText {

namespace {

constexpr double kCoordLimit = 100000;
constexpr double kSizeMin = World::sizeMin, kSizeMax = World::sizeMax;
constexpr double kScaleMin = World::scaleMin, kScaleMax = World::scaleMax;
constexpr double kPetHeightMin = 40, kPetHeightMax = 600;
constexpr double kClockMax = 1000000000;
constexpr double kReportLimit = 1000000000;
// Up to this value a double holds each integer exactly, so a reader that parses JSON numbers as
// doubles gets the same number back.
constexpr std::uint64_t kLargestExact = 9007199254740991ull; // 2^53 - 1
constexpr std::int64_t kPortMin = 1024, kPortMax = 65535;
constexpr std::int64_t kSeedMax = 4294967295ll;
constexpr std::size_t kOutfitItems = 5;
constexpr std::int64_t kSpeechLimit = 240;

// Halves away from zero, as the stage's arithmetic expects of these writers.
double roundTo(double value, double scale) {
    // With scale 100, 0.125 becomes 12.5, rounds to 13 and gives 0.13; -0.125 gives -0.13.
    return std::round(value * scale) / scale;
}

// Bounds a value into lo..hi; NaN takes the lower bound so the text stays acceptable.
double fit(double value, double lo, double hi) {
    // NaN needs its own branch because std::clamp's comparisons are all false for it and would
    // hand it back; the infinities are ordered, so the clamp takes them to lo or hi.
    if (std::isnan(value)) return lo;
    return std::clamp(value, lo, hi);
}

void appendNum(std::string& out, double value) {
    out += number(value);
}

void appendBool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

// The raw name of an enumeration case, or the first case's name for a value outside the enumeration
// (a cast from a bad integer must not read past the table).
template <class E> std::string_view nameOf(E value) {
    // A negative value turns into a huge index in this cast, so the single comparison below
    // catches both ends of the range.
    const auto index = static_cast<std::size_t>(value);
    const auto& values = RawNames<E>::values;
    return index < values.size() ? values[index] : values[0];
}

// Whether the catalogue's enumeration type of that name lists the value exactly.
bool allowed(std::string_view type, std::string_view value) {
    const BridgeType* entry = BridgeCatalog::types().find(type);
    // An unknown type name, or one that is not an enumeration, lists nothing and so refuses the
    // value.
    if (!entry) return false;
    const auto* enumeration = entry->as<BridgeType::Enumeration>();
    if (!enumeration) return false;
    return std::find(enumeration->values.begin(), enumeration->values.end(), value) !=
           enumeration->values.end();
}

// Builds a message with one string field. Nothing is escaped here, so callers pass literals,
// enumeration names or text already checked with isName or allowed; a quote in rawValue would
// break the JSON.
std::string simple(std::string_view name, std::string_view field, std::string_view rawValue) {
    std::string out = R"({"t":")";
    out += name;
    out += R"(",")";
    out += field;
    out += R"(":")";
    out += rawValue;
    out += R"("})";
    return out;
}

// Same shape as simple, but the value stands without quotes, as a JSON boolean.
std::string flag(std::string_view name, std::string_view field, bool value) {
    std::string out = R"({"t":")";
    out += name;
    out += R"(",")";
    out += field;
    out += R"(":)";
    appendBool(out, value);
    out += '}';
    return out;
}

// The value is written as given, so a field with a range must be clamped by the caller, as freeze
// and walls do.
std::string integer(std::string_view name, std::string_view field, std::int64_t value) {
    std::string out = R"({"t":")";
    out += name;
    out += R"(",")";
    out += field;
    out += R"(":)";
    NumberText::appendInteger(out, value);
    out += '}';
    return out;
}

// The named, finite entries with the smallest keys, as one JSON object.
std::string report(const std::map<std::string, double>& numbers) {
    std::string out = "{";
    std::size_t written = 0;
    // The map is ordered by key already, byte by byte, which for name keys is character-code order.
    for (const auto& [key, value] : numbers) {
        // Only entries actually written count toward the limit: a bad name or a non-finite value
        // is skipped below and leaves its place to a later key.
        if (written == BridgeCatalog::reportEntries) break;
        if (!BridgeCatalog::isName(key) || !std::isfinite(value)) continue;
        if (written > 0) out += ',';
        out += '"';
        out += key;
        out += R"(":)";
        // Three decimals are kept: 0.12345 becomes 123.45, then 123, then 0.123. The clamp comes
        // before the multiplication, so the scaled value stays small enough for a double to
        // resolve the thousandths.
        NumberText::appendNumber(out, roundTo(std::clamp(value, -kReportLimit, kReportLimit), 1000));
        ++written;
    }
    out += '}';
    return out;
}

std::string numbersMessage(std::string_view name, const std::map<std::string, double>& numbers) {
    std::string out = R"({"t":")";
    out += name;
    out += R"(","numbers":)";
    out += report(numbers);
    out += '}';
    return out;
}

// Category Zs holds the ordinary space and the no-break space among others; the tab is a control
// character outside it and is tested by itself.
bool isBlank(char32_t scalar) {
    return scalar == U'\t' || Unicode::generalCategory(scalar) == Unicode::GeneralCategory::Zs;
}


// Fits first and rounds second, since appendNum goes through number, which by itself bounds only
// to the much wider coordinate limit.
void appendSize(std::string& out, double value) {
    appendNum(out, fit(value, kSizeMin, kSizeMax));
}

} // namespace

std::string number(double value) {
    // JSON has no spelling for NaN or infinity, so both become 0 rather than spoil the whole
    // message.
    if (!std::isfinite(value)) return "0";
    // 12.3456 becomes 1234.56, then 1235, and is written 12.35; 250000 is written 100000.
    const double rounded = roundTo(std::clamp(value, -kCoordLimit, kCoordLimit), 100);
    return NumberText::formatNumber(rounded); // whole values come out without a fraction, -0 as "0"
}

std::string initial(RunMode mode, bool debug, double petHeight, double x, double y, std::int64_t facing,
                    std::string_view character) {
    std::string out = R"({"t":"init","v":)";
    NumberText::appendInteger(out, BridgeCatalog::version);
    out += R"(,"mode":")";
    out += nameOf(mode);
    out += R"(","debug":)";
    appendBool(out, debug);
    out += R"(,"petHeight":)";
    appendNum(out, fit(petHeight, kPetHeightMin, kPetHeightMax));
    out += R"(,"character":")";
    // The character name is replaced when it fails the name rule, because this message has no
    // absent result; partner refuses in the same case.
    out += BridgeCatalog::isName(character) ? character : std::string_view("fox");
    out += R"(","x":)";
    appendNum(out, x);
    out += R"(,"y":)";
    appendNum(out, y);
    out += R"(,"facing":)";
    // Reduces any integer to its sign: 7 gives 1, -3 gives -1 and 0 stays 0.
    NumberText::appendInteger(out, facing >= 1 ? 1 : facing < 0 ? -1 : 0);
    out += '}';
    return out;
}

std::optional<std::string> world(std::span<const WorldDisplay> displays) {
    std::string out = R"({"t":"world","displays":[)";
    std::size_t written = 0;
    // World::cleaned decides which displays are listed. The sizes and the scale get only the
    // coordinate bounds of number here, not the narrower fit used in placed, so tighter ranges
    // have to come from that call.
    for (const WorldDisplay& d : World::cleaned(displays)) {
        if (written > 0) out += ',';
        out += R"({"id":)";
        NumberText::appendUnsigned(out, static_cast<std::uint32_t>(d.id));
        out += R"(,"x":)";
        appendNum(out, d.frame.x);
        out += R"(,"y":)";
        appendNum(out, d.frame.y);
        out += R"(,"w":)";
        appendNum(out, d.frame.w);
        out += R"(,"h":)";
        appendNum(out, d.frame.h);
        out += R"(,"vx":)";
        appendNum(out, d.visible.x);
        out += R"(,"vy":)";
        appendNum(out, d.visible.y);
        out += R"(,"vw":)";
        appendNum(out, d.visible.w);
        out += R"(,"vh":)";
        appendNum(out, d.visible.h);
        out += R"(,"scale":)";
        appendNum(out, d.scale);
        out += R"(,"clock":")";
        out += nameOf(d.clock);
        out += R"("})";
        ++written;
    }
    // Counted after the cleaning, so a list that had displays but kept none also gives absent
    // instead of an empty array.
    if (written == 0) return std::nullopt;
    out += "]}";
    return out;
}

std::string placed(const WorldPlacement& placement) {
    std::string out = R"({"t":"placed","x":)";
    appendNum(out, placement.rect.x);
    out += R"(,"y":)";
    appendNum(out, placement.rect.y);
    out += R"(,"w":)";
    appendSize(out, placement.rect.w);
    out += R"(,"h":)";
    appendSize(out, placement.rect.h);
    out += R"(,"scale":)";
    // The scale is fitted to its own range and then written with two decimals like a coordinate.
    appendNum(out, fit(placement.scale, kScaleMin, kScaleMax));
    out += '}';
    return out;
}

std::string page(const WorldRect& rect) {
    std::string out = R"({"t":"page","x":)";
    appendNum(out, rect.x);
    out += R"(,"y":)";
    appendNum(out, rect.y);
    out += R"(,"w":)";
    appendSize(out, rect.w);
    out += R"(,"h":)";
    appendSize(out, rect.h);
    out += '}';
    return out;
}

std::string cursor(double x, double y, std::uint64_t seq, double at) {
    std::string out = R"({"t":"cursor","x":)";
    appendNum(out, x);
    out += R"(,"y":)";
    appendNum(out, y);
    out += R"(,"seq":)";
    // A sequence number past 2^53 - 1 stays at that limit, so later samples would share one number
    // instead of being rounded unpredictably by a reader that uses doubles.
    NumberText::appendUnsigned(out, std::min(seq, kLargestExact));
    out += R"(,"at":)";
    if (!std::isfinite(at)) {
        out += '0';
    } else {
        // The stamp keeps four decimals, a tenth of a millisecond, where number would keep two. A
        // negative time becomes 0.
        const double stamp = roundTo(std::clamp(at, 0.0, kClockMax), 10000);
        // Marks where the stamp begins, so the search below does not find the point of an earlier
        // field: with x at 1.5 and a stamp of 12, a search from the start would leave out the
        // ".0".
        const std::size_t start = out.size();
        NumberText::appendNumber(out, stamp);
        // A whole time stamp keeps one fractional digit, as the stage's clock values always have.
        if (out.find('.', start) == std::string::npos) out += ".0";
    }
    out += '}';
    return out;
}

std::string button(bool down, double x, double y) {
    std::string out = R"({"t":"button","kind":")";
    out += down ? "down" : "up";
    out += R"(","x":)";
    appendNum(out, x);
    out += R"(,"y":)";
    appendNum(out, y);
    out += '}';
    return out;
}

std::string state(PetState petState, bool lowPower, bool thermal) {
    std::string out = R"({"t":"state","state":")";
    out += nameOf(petState);
    out += R"(","lowPower":)";
    appendBool(out, lowPower);
    out += R"(,"thermal":)";
    appendBool(out, thermal);
    out += '}';
    return out;
}

std::string weather(WeatherKind kind, std::int64_t level) {
    std::string out = R"({"t":"weather","kind":")";
    out += nameOf(kind);
    out += R"(","level":)";
    // Clamped rather than refused: a level of -2 is written as 0 and one above weatherMaxLevel as
    // that maximum.
    NumberText::appendInteger(out, std::clamp<std::int64_t>(level, 0, weatherMaxLevel));
    out += '}';
    return out;
}

std::string outfit(std::span<const std::string> items) {
    std::string out = R"({"t":"outfit","items":[)";
    std::size_t written = 0;
    for (const std::string& item : items) {
        // The first five valid names are kept in the caller's order, duplicates included. The test
        // sits before the name check, and skipped items do not use up a place.
        if (written == kOutfitItems) break;
        if (!BridgeCatalog::isName(item)) continue;
        if (written > 0) out += ',';
        out += '"';
        out += item;
        out += '"';
        ++written;
    }
    out += "]}";
    return out;
}

std::string wander(bool on) {
    return flag("wander", "on", on);
}
std::string pace(bool fast) {
    return flag("pace", "fast", fast);
}

std::string size(double petHeight) {
    std::string out = R"({"t":"size","petHeight":)";
    appendNum(out, fit(petHeight, kPetHeightMin, kPetHeightMax));
    out += '}';
    return out;
}

std::string freeze(std::int64_t ms) {
    // Bounds the milliseconds to 0..5000: -1 gives 0 and 9000 gives 5000.
    return integer("freeze", "ms", std::clamp<std::int64_t>(ms, 0, 5000));
}
std::string mute(bool on) {
    return flag("mute", "on", on);
}
std::string overlay(bool on) {
    return flag("overlay", "on", on);
}
std::string room(bool on) {
    return flag("room", "on", on);
}
std::string weatherScene(bool on) {
    return flag("weatherScene", "on", on);
}
std::string gamePlayer(bool on) {
    return flag("gamePlayer", "on", on);
}

std::string come(double x, double y) {
    std::string out = R"({"t":"come","x":)";
    appendNum(out, x);
    out += R"(,"y":)";
    appendNum(out, y);
    out += '}';
    return out;
}

std::string walk(double x) {
    std::string out = R"({"t":"walk","x":)";
    appendNum(out, x);
    out += '}';
    return out;
}

std::string walls(std::int64_t port) {
    // A port outside 1024..65535 moves to the nearer end, so 80 is written as 1024 and not
    // refused.
    return integer("walls", "port", std::clamp(port, kPortMin, kPortMax));
}

std::string activity(NeedActivity kind) {
    return simple("activity", "kind", nameOf(kind));
}
std::string game(SoloGame name) {
    return simple("game", "name", nameOf(name));
}
std::string away(Absence since) {
    return simple("away", "since", nameOf(since));
}

// Takes enumeration values, so nameOf supplies text for each string field and no refusal is
// needed.
std::string daytime(HourBucket hour, DayKind week, Season season, bool bed) {
    std::string out = R"({"t":"daytime","hour":")";
    out += nameOf(hour);
    out += R"(","week":")";
    out += nameOf(week);
    out += R"(","season":")";
    out += nameOf(season);
    out += R"(","bed":)";
    appendBool(out, bed);
    out += '}';
    return out;
}

std::string carry(std::string_view what) {
    // Any text other than the two known words becomes "none", which also keeps unchecked text out
    // of simple.
    return simple("carry", "what", what == "gift" || what == "letter" ? what : std::string_view("none"));
}

std::string shower(std::string_view gift) {
    // The gift's name itself is never written; it only chooses between two literals.
    return simple("shower", "kind", gift == "rose" ? "petals" : "confetti");
}

std::string duo(Duo what, std::int64_t ms, std::string_view height, std::string_view outcome) {
    std::string out = R"({"t":"duo","what":")";
    out += nameOf(what);
    out += R"(","ms":)";
    // The time is bounded to 0..3000, and the two strings below are compared with fixed words, so
    // an unknown height becomes "mid" and an unknown outcome "none".
    NumberText::appendInteger(out, std::clamp<std::int64_t>(ms, 0, 3000));
    out += R"(,"height":")";
    out += height == "low" || height == "mid" || height == "high" ? height : std::string_view("mid");
    out += R"(","outcome":")";
    out += outcome == "win" || outcome == "loss" || outcome == "tie" ? outcome : std::string_view("none");
    out += R"("})";
    return out;
}

std::string celebrate(OccasionKind occasion) {
    return simple("celebrate", "occasion", nameOf(occasion));
}
std::string levelup(LevelPhase phase) {
    return simple("levelup", "phase", nameOf(phase));
}

std::string fun(double level) {
    // A non-finite level counts as full, 1, even for negative infinity; number would turn the same
    // input into 0. Finite levels are clamped, so 1.7 also gives 1 and -0.2 gives 0.
    const double bounded = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 1.0;
    std::string out = R"({"t":"fun","level":)";
    NumberText::appendNumber(out, roundTo(bounded, 100));
    out += '}';
    return out;
}

// kept and tune differ only in the message name; the filtering, the entry limit and the rounding
// come from report.
std::string kept(const std::map<std::string, double>& numbers) {
    return numbersMessage("kept", numbers);
}
std::string tune(const std::map<std::string, double>& numbers) {
    return numbersMessage("tune", numbers);
}

std::string emote(std::optional<std::string_view> name) {
    // The test of name comes first, so an absent value is never dereferenced; absent and unlisted
    // names both fall back to "mark".
    return simple("emote", "name", name && allowed("emoteName", *name) ? *name : std::string_view("mark"));
}

std::optional<std::string> say(std::string_view text, Tone tone) {
    const std::string cleaned = SafeText::clean(text, kSpeechLimit);
    // Whole characters only, while the stage's count in UTF-16 code units stays within the limit.
    const auto bounds = Unicode::graphemeBounds(cleaned);
    std::size_t units = 0;
    std::size_t end = 0;
    // Each pair of neighbouring bounds encloses one cluster. The condition i + 1 < size also keeps
    // the loop from running when there are fewer than two bounds, which leaves end at 0.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string_view cluster(cleaned.data() + bounds[i], bounds[i + 1] - bounds[i]);
        units += Utf::utf16Length(cluster);
        // Tested before end moves, so the cluster that would overflow is left out whole: after 239
        // units, an emoji of 2 units makes 241 and the text ends at 239.
        if (units > static_cast<std::size_t>(kSpeechLimit)) break;
        end = bounds[i + 1];
    }
    // A view into cleaned, which must therefore stay alive and unchanged until the text has been
    // appended.
    const std::string_view cut(cleaned.data(), end);

    bool blank = true;
    Utf::forEachScalar(cut, [&](char32_t scalar, std::size_t, std::size_t) {
        if (!isBlank(scalar)) blank = false;
    });
    // Judged on the cut text, so an empty result and one made up of blanks alone are both refused.
    if (blank) return std::nullopt;

    std::string out = R"({"t":"say","text":)";
    // Spoken text may hold quotes and backslashes, so it goes through appendString, which also
    // supplies the surrounding quotes that the literals here leave out.
    JSONText::appendString(out, cut);
    out += R"(,"tone":")";
    out += nameOf(tone);
    out += R"("})";
    return out;
}

std::optional<std::string> clip(std::string_view name) {
    // Refused rather than replaced: there is no default clip to fall back to.
    if (!BridgeCatalog::isName(name)) return std::nullopt;
    return simple("clip", "name", name);
}

std::optional<std::string> partner(bool on, std::string_view character, bool known) {
    // Applies when on is false too, so switching the partner off also needs a valid character
    // name.
    if (!BridgeCatalog::isName(character)) return std::nullopt;
    std::string out = R"({"t":"partner","on":)";
    appendBool(out, on);
    out += R"(,"character":")";
    out += character;
    out += R"(","known":)";
    appendBool(out, known);
    out += '}';
    return out;
}

std::optional<std::string> scene(std::string_view name, std::int64_t seed, std::string_view role,
                                 std::int64_t into) {
    // The seed is refused outside 0..4294967295, since a clamped one would be a different seed,
    // whereas into is merely bounded to 0..2000 further down.
    if (!allowed("sceneName", name) || !allowed("role", role) || seed < 0 || seed > kSeedMax)
        return std::nullopt;
    std::string out = R"({"t":"scene","name":")";
    out += name;
    out += R"(","seed":)";
    NumberText::appendInteger(out, seed);
    out += R"(,"role":")";
    out += role;
    out += R"(","into":)";
    NumberText::appendInteger(out, std::clamp<std::int64_t>(into, 0, 2000));
    out += '}';
    return out;
}

std::optional<std::string> felt(std::string_view gesture, std::string_view zone, std::int64_t count) {
    if (!allowed("partnerGesture", gesture) || !allowed("zone", zone)) return std::nullopt;
    std::string out = R"({"t":"felt","gesture":")";
    out += gesture;
    out += R"(","zone":")";
    out += zone;
    out += R"(","count":)";
    // At least one touch is reported and at most five: 0 is written as 1 and 9 as 5.
    NumberText::appendInteger(out, std::clamp<std::int64_t>(count, 1, 5));
    out += '}';
    return out;
}

} // namespace pelorix::ShellText
