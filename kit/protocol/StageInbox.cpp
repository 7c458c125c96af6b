/*
 * Turns raw text from the stage into typed messages, or drops it and counts why. A text passes
 * from cheap tests to costly ones: presence and size, the overall rate, parsing, the lookup of its
 * kind, that kind's own rate, the checks of its fields, and last the building of the typed value.
 * The rate limits are token buckets that keep their state between calls and run on the time the
 * caller hands in. Each call to accept that returns raises exactly one counter, either the
 * accepted one or one of the dropped ones.
 */
#include "protocol/StageInbox.h"

#include "platform/JSONText.h"
#include "platform/SafeText.h"
#include "protocol/AdmittedFields.h"
#include "protocol/BridgeCatalog.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix {

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kWhereLimit = 40;
constexpr std::int64_t kMessageLimit = 200;
constexpr std::int64_t kNoteLimit = 200;

// NaN needs its own test, as std::max(NaN, 1.0) gives NaN back. The floor of 1 matters because
// take needs a whole token: a bucket with capacity 0.5 could never hold one and would refuse
// everything.
double atLeastOne(double value) {
    return std::isnan(value) ? 1.0 : std::max(value, 1.0);
}

StagePoint pointOf(const AdmittedFields& fields, std::string_view key) {
    const AdmittedFields point(fields.object(key));
    return StagePoint{point.number("x"), point.number("y")};
}

// One element that is not an object empties the whole list, so callers never get a partial one.
std::vector<StageAim> aimsOf(const AdmittedFields& fields) {
    const Json* list = fields.member("aims");
    if (!list || !list->is_array()) return {};
    std::vector<StageAim> aims;
    aims.reserve(list->size());
    for (const Json& element : *list) {
        // One's capacity equals its rate, so a kind allowed 5 a second may send 5 at once and then
        // waits for refills. Kinds without a rate get no bucket and are held only by the overall
        // one.
        if (!element.is_object()) return {};
        const AdmittedFields aim(element);
        aims.push_back(StageAim{aim.text("id"), aim.number("x"), aim.number("y"), aim.number("r")});
    }
    return aims;
}

StageReport reportOf(const AdmittedFields& fields) {
    StageReport report;
    // Entries of the wrong type are skipped one by one here and in the notes; they do not spoil
    // the rest of the report.
    for (const auto& [name, value] : fields.object("checks").items())
        if (value.is_boolean()) report.checks.emplace(name, value.get<bool>());
    report.numbers = fields.numbers("numbers");
    for (const auto& [name, value] : fields.object("notes").items())
        if (value.is_string())
            report.notes.emplace(name, SafeText::clean(value.get_ref<const std::string&>(), kNoteLimit));
    return report;
}

// The typed message of an admitted object, or absent when its values name nothing the shell knows.
std::optional<StageMessage> build(std::string_view t, const AdmittedFields& o) {
    using M = StageMessage;
    if (t == "hello") return M{M::Hello{static_cast<std::int64_t>(o.number("v")), o.text("three")}};
    if (t == "ready")
        return M{StageReady{o.number("firstFrameMs"), pointOf(o, "body"), pointOf(o, "outside"), aimsOf(o)}};
    if (t == "hit") {
        const double seq = o.number("seq");
        // A sequence number below zero becomes 0, and a fraction is cut off, so 7.9 gives 7.
        return M{M::Hit{o.boolean("on"), o.text("zone"), seq > 0 ? static_cast<std::int64_t>(seq) : 0}};
    }
    if (t == "want") {
        StageWant want;
        want.x = o.number("x");
        want.y = o.number("y");
        want.ax = o.number("ax");
        want.ay = o.number("ay");
        want.w = o.number("w");
        want.h = o.number("h");
        want.facing = static_cast<int>(o.number("facing"));
        return M{want};
    }
    if (t == "ball")
        return M{StageBall{o.boolean("on"), o.number("x"), o.number("y"), o.number("r"), o.number("a"),
                           o.boolean("take")}};
    if (t == "gesture") return M{M::Gesture{o.text("name")}};
    if (t == "touch") return M{M::Touch{o.text("name"), o.text("zone")}};
    if (t == "motion") return M{M::Motion{o.text("name")}};
    if (t == "sound") return M{M::Sound{o.text("name")}};
    if (t == "voice") return M{M::Voice{o.text("id"), o.text("sound")}};
    if (t == "keep") return M{M::Keep{o.numbers("numbers")}};
    if (t == "lost") return M{M::Lost{o.text("name")}};
    if (t == "report") return M{M::Report{reportOf(o)}};
    if (t == "stats") return M{M::Stats{StageReport{{}, o.numbers("numbers"), {}}}};
    if (t == "activity") {
        const auto kind = fromRaw<NeedActivity>(o.text("kind"));
        const auto phase = fromRaw<ActivityPhase>(o.text("phase"));
        // An unknown name makes the whole message absent, which accept counts as invalid.
        if (!kind || !phase) return std::nullopt;
        return M{M::Activity{*kind, *phase}};
    }
    if (t == "game") {
        const auto name = fromRaw<SoloGame>(o.text("name"));
        const auto phase = fromRaw<ActivityPhase>(o.text("phase"));
        if (!name || !phase) return std::nullopt;
        return M{M::Game{*name, *phase, static_cast<std::int64_t>(o.number("score"))}};
    }
    if (t == "error")
        return M{M::Error{SafeText::clean(o.text("where"), kWhereLimit),
                          SafeText::clean(o.text("message"), kMessageLimit)}};
    if (t == "speak") {
        if (o.text("line") != "busy") return std::nullopt;
        return M{M::Speak{PetLine::busy}};
    }
    // A kind that the catalogue lists but that has no branch above ends here, so a new kind needs
    // both.
    return std::nullopt;
}

} // namespace

TokenBucket TokenBucket::full(double capacity, double perSecond) {
    return TokenBucket{capacity, perSecond, capacity, std::nullopt};
}

bool TokenBucket::take(double now) {
    if (std::isfinite(now)) {
        // The first call only sets the clock, since the bucket already starts full.
        if (!refilledAt) {
            refilledAt = now;
        } else if (now > *refilledAt) {
            // With 2 tokens a second, an empty bucket holds 1.5 after 0.75 seconds; one take
            // leaves 0.5. A time that is not finite or lies before the last refill adds nothing,
            // but tokens still left can be spent.
            tokens = std::min(capacity, tokens + (now - *refilledAt) * perSecond);
            refilledAt = now;
        }
    }
    if (tokens >= 1) {
        tokens -= 1;
        return true;
    }
    return false;
}

StageInbox::StageInbox(double capacity, double perSecond)
    : overall_(TokenBucket::full(atLeastOne(capacity), atLeastOne(perSecond))) {
    for (const auto& [name, entry] : BridgeCatalog::toShell())
        if (entry.ratePerSecond) {
            const double rate = atLeastOne(static_cast<double>(*entry.ratePerSecond));
            perKind_.emplace(name, TokenBucket::full(rate, rate));
        }
}

void StageInbox::newPage() {
    // Only these two kinds start afresh; the overall bucket and the counters carry on, so new
    // pages do not lift the total limit.
    for (const std::string_view name : {"hello", "ready"})
        if (const auto bucket = perKind_.find(name); bucket != perKind_.end())
            bucket->second = TokenBucket::full(bucket->second.capacity, bucket->second.perSecond);
}

std::optional<StageMessage> StageInbox::accept(std::optional<std::string_view> text, double now) {
    if (!text) {
        ++dropped_.malformed;
        return std::nullopt;
    }
    if (text->size() > BridgeCatalog::maxBytes) {
        ++dropped_.tooLarge;
        return std::nullopt;
    }
    // Taken before parsing, so malformed and unknown texts use up the overall allowance too, while
    // absent or oversized ones do not.
    if (!overall_.take(now)) {
        ++dropped_.tooFast;
        return std::nullopt;
    }

    // The parser works without recursion and frees nested values without it, so deep nesting within
    // the size limit costs no stack; ill-formed UTF-8, lone surrogate escapes and numbers beyond the
    // double range are parse failures.
    const auto parsed = JSONText::parseJson(*text);
    if (!parsed || !parsed->is_object()) {
        ++dropped_.malformed;
        return std::nullopt;
    }
    const Json& object = *parsed;
    const Json* t = JSONText::member(object, "t");
    if (!t || !t->is_string()) {
        ++dropped_.malformed;
        return std::nullopt;
    }
    const std::string& name = t->get_ref<const std::string&>();

    const BridgeMessage* entry = BridgeCatalog::toShell().find(name);
    if (!entry) {
        ++dropped_.unknown;
        return std::nullopt;
    }
    // The token is spent before the fields are checked, so invalid messages also count against
    // their kind's rate.
    if (const auto bucket = perKind_.find(name); bucket != perKind_.end() && !bucket->second.take(now)) {
        ++dropped_.tooFast;
        return std::nullopt;
    }
    // Each field the entry lists must be present and valid; extra members of the object are not
    // looked at here.
    for (const auto& [field, type] : entry->fields) {
        const Json* value = JSONText::member(object, field);
        if (!value || !BridgeCatalog::valid(type, *value)) {
            ++dropped_.invalid;
            return std::nullopt;
        }
    }
    auto message = build(name, AdmittedFields(object));
    if (!message) {
        ++dropped_.invalid;
        return std::nullopt;
    }
    ++accepted_;
    return message;
}

} // namespace pelorix
