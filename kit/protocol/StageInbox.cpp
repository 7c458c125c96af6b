#include "protocol/StageInbox.h"

#include "platform/JsonText.h"
#include "platform/SafeText.h"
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

double atLeastOne(double value) {
    return std::isnan(value) ? 1.0 : std::max(value, 1.0);
}

// Readers of an admitted object's members, each with its fallback for a member that is missing or of
// another kind. After the catalogue check the fallbacks never apply; they keep the building total.
using jsonText::member;

double numberOf(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return value ? jsonText::finiteNumber(*value).value_or(0) : 0;
}

std::string textOf(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return value && value->is_string() ? value->get_ref<const std::string&>() : std::string();
}

bool boolOf(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return value && value->is_boolean() ? value->get<bool>() : false;
}

const Json& objectOf(const Json& object, std::string_view key) {
    static const Json empty = Json::object();
    const Json* value = member(object, key);
    return value && value->is_object() ? *value : empty;
}

StagePoint pointOf(const Json& object, std::string_view key) {
    const Json& point = objectOf(object, key);
    return StagePoint{numberOf(point, "x"), numberOf(point, "y")};
}

std::map<std::string, double> numbersOf(const Json& object, std::string_view key) {
    std::map<std::string, double> out;
    for (const auto& [name, value] : objectOf(object, key).items())
        if (const auto number = jsonText::finiteNumber(value)) out.emplace(name, *number);
    return out;
}

std::vector<StageAim> aimsOf(const Json& object) {
    const Json* list = member(object, "aims");
    if (!list || !list->is_array()) return {};
    std::vector<StageAim> aims;
    aims.reserve(list->size());
    for (const Json& element : *list) {
        if (!element.is_object()) return {};
        aims.push_back(StageAim{textOf(element, "id"), numberOf(element, "x"), numberOf(element, "y"),
                                numberOf(element, "r")});
    }
    return aims;
}

StageReport reportOf(const Json& object) {
    StageReport report;
    for (const auto& [name, value] : objectOf(object, "checks").items())
        if (value.is_boolean()) report.checks.emplace(name, value.get<bool>());
    report.numbers = numbersOf(object, "numbers");
    for (const auto& [name, value] : objectOf(object, "notes").items())
        if (value.is_string())
            report.notes.emplace(name, SafeText::clean(value.get_ref<const std::string&>(), kNoteLimit));
    return report;
}

// The typed message of an admitted object, or absent when its values name nothing the shell knows.
std::optional<StageMessage> build(std::string_view t, const Json& o) {
    using M = StageMessage;
    if (t == "hello") return M{M::Hello{static_cast<std::int64_t>(numberOf(o, "v")), textOf(o, "three")}};
    if (t == "ready")
        return M{
            StageReady{numberOf(o, "firstFrameMs"), pointOf(o, "body"), pointOf(o, "outside"), aimsOf(o)}};
    if (t == "hit") {
        const double seq = numberOf(o, "seq");
        return M{M::Hit{boolOf(o, "on"), textOf(o, "zone"), seq > 0 ? static_cast<std::int64_t>(seq) : 0}};
    }
    if (t == "want") {
        StageWant want;
        want.x = numberOf(o, "x");
        want.y = numberOf(o, "y");
        want.ax = numberOf(o, "ax");
        want.ay = numberOf(o, "ay");
        want.w = numberOf(o, "w");
        want.h = numberOf(o, "h");
        want.facing = static_cast<int>(numberOf(o, "facing"));
        return M{want};
    }
    if (t == "ball")
        return M{StageBall{boolOf(o, "on"), numberOf(o, "x"), numberOf(o, "y"), numberOf(o, "r"),
                           numberOf(o, "a"), boolOf(o, "take")}};
    if (t == "gesture") return M{M::Gesture{textOf(o, "name")}};
    if (t == "touch") return M{M::Touch{textOf(o, "name"), textOf(o, "zone")}};
    if (t == "motion") return M{M::Motion{textOf(o, "name")}};
    if (t == "sound") return M{M::Sound{textOf(o, "name")}};
    if (t == "voice") return M{M::Voice{textOf(o, "id"), textOf(o, "sound")}};
    if (t == "keep") return M{M::Keep{numbersOf(o, "numbers")}};
    if (t == "lost") return M{M::Lost{textOf(o, "name")}};
    if (t == "report") return M{M::Report{reportOf(o)}};
    if (t == "stats") return M{M::Stats{StageReport{{}, numbersOf(o, "numbers"), {}}}};
    if (t == "activity") {
        const auto kind = fromRaw<NeedActivity>(textOf(o, "kind"));
        const auto phase = fromRaw<ActivityPhase>(textOf(o, "phase"));
        if (!kind || !phase) return std::nullopt;
        return M{M::Activity{*kind, *phase}};
    }
    if (t == "game") {
        const auto name = fromRaw<SoloGame>(textOf(o, "name"));
        const auto phase = fromRaw<ActivityPhase>(textOf(o, "phase"));
        if (!name || !phase) return std::nullopt;
        return M{M::Game{*name, *phase, static_cast<std::int64_t>(numberOf(o, "score"))}};
    }
    if (t == "error")
        return M{M::Error{SafeText::clean(textOf(o, "where"), kWhereLimit),
                          SafeText::clean(textOf(o, "message"), kMessageLimit)}};
    if (t == "speak") {
        if (textOf(o, "line") != "busy") return std::nullopt;
        return M{M::Speak{PetLine::busy}};
    }
    return std::nullopt;
}

} // namespace

TokenBucket TokenBucket::full(double capacity, double perSecond) {
    return TokenBucket{capacity, perSecond, capacity, std::nullopt};
}

bool TokenBucket::take(double now) {
    if (std::isfinite(now)) {
        if (!refilledAt) {
            refilledAt = now;
        } else if (now > *refilledAt) {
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
    if (!overall_.take(now)) {
        ++dropped_.tooFast;
        return std::nullopt;
    }

    // The parser works without recursion and frees nested values without it, so deep nesting within
    // the size limit costs no stack; ill-formed UTF-8, lone surrogate escapes and numbers beyond the
    // double range are parse failures.
    const auto parsed = jsonText::parseJson(*text);
    if (!parsed || !parsed->is_object()) {
        ++dropped_.malformed;
        return std::nullopt;
    }
    const Json& object = *parsed;
    const Json* t = member(object, "t");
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
    if (const auto bucket = perKind_.find(name); bucket != perKind_.end() && !bucket->second.take(now)) {
        ++dropped_.tooFast;
        return std::nullopt;
    }
    for (const auto& [field, type] : entry->fields) {
        const Json* value = member(object, field);
        if (!value || !BridgeCatalog::valid(type, *value)) {
            ++dropped_.invalid;
            return std::nullopt;
        }
    }
    auto message = build(name, object);
    if (!message) {
        ++dropped_.invalid;
        return std::nullopt;
    }
    ++accepted_;
    return message;
}

} // namespace pelorix
