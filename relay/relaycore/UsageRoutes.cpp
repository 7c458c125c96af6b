/*
 * Answers the posts to the usage paths: it checks size and rates, prunes old data once a day,
 * parses the body against the relay catalogue, then either forgets an install number or adds a
 * report to the day's totals. The store gets a report only after entries() has accepted the whole
 * of it. Local rate counts and the last pruned day live in the object, while everything lasting
 * goes through the UsageStore. A failing store call is answered as "unavailable".
 */
#include "UsageRoutes.h"

#include "pairing/RelayCatalog.h"
#include "pairing/RelayMessage.h"
#include "pairing/WireBytes.h"
#include "platform/Civil.h"
#include "platform/JSONText.h"
#include "usage/UsageCatalog.h"

#include <algorithm>

namespace pelorix::relay {

namespace {

constexpr std::int64_t msPerDay = 86400000;

// A count written in decimal without sign or leading zero, from 1 to the cap.
std::optional<std::int64_t> countOf(std::string_view text, std::int64_t cap) {
    // Six digits at most keep the value under 1000000, so the sum cannot overflow before the cap
    // is tested. The first-digit test refuses "0" as well as "007".
    if (text.empty() || text.size() > 6 || text[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > cap) return std::nullopt;
    return value;
}

// Turns whole days since the first report into a coarse band. The tests run upwards and the first
// match wins, so 6 gives "1_6", 7 gives "7_29" and 90 gives "90p".
std::string ageOfInstall(std::int64_t days) {
    if (days < 1) return "0";
    if (days <= 6) return "1_6";
    if (days <= 29) return "7_29";
    if (days <= 89) return "30_89";
    return "90p";
}

} // namespace

UsageRoutes::UsageRoutes(UsageStore& store, UsageLimits limits) : store_(store), limits_(limits) {}

bool UsageRoutes::serves(std::string_view path) {
    return path == "/v1/usage" || path == "/v1/usage/install" || path == "/v1/usage/forget";
}

std::optional<std::vector<UsageEntry>> UsageRoutes::entries(std::string_view report, bool install) {
    if (report.size() > UsageCatalog::maxReportBytes) return std::nullopt;
    const auto& fields = UsageCatalog::fields();
    std::vector<UsageEntry> out;
    std::size_t next = 0; // the first catalogue field a later name may be
    std::size_t at = 0;
    // The bound is inclusive so that an empty report or a trailing comma still yields an empty
    // last pair, which is refused for having no equals sign. After a last pair with text, at is
    // size + 1 and the loop ends.
    while (at <= report.size()) {
        const std::size_t end = std::min(report.find(',', at), report.size());
        const std::string_view pair = report.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view name = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        const auto* field = UsageCatalog::field(name);
        if (!field) return std::nullopt;
        const auto index = static_cast<std::size_t>(field - fields.data());
        // One test refuses repeats and wrong order: after the field at index 4, next is 5, so both
        // index 4 and index 2 fail.
        if (index < next) return std::nullopt;
        // Every context and setting field comes, each in its place.
        for (std::size_t skipped = next; skipped < index; ++skipped)
            if (fields[skipped].group == UsageCatalog::Group::context ||
                fields[skipped].group == UsageCatalog::Group::setting)
                return std::nullopt;
        next = index + 1;
        if (std::holds_alternative<UsageCatalog::Version>(field->kind)) {
            if (!UsageCatalog::isVersion(value)) return std::nullopt;
            out.push_back({field->name, std::string(value), 1});
        } else if (const auto* choice = std::get_if<UsageCatalog::Choice>(&field->kind)) {
            if (std::find(choice->values.begin(), choice->values.end(), value) == choice->values.end())
                return std::nullopt;
            if (field->name == "inst" && value != (install ? "1" : "0")) return std::nullopt;
            out.push_back({field->name, std::string(value), 1});
        } else {
            const auto amount = countOf(value, std::get<UsageCatalog::Count>(field->kind).max);
            if (!amount) return std::nullopt;
            // The value stays empty so that all amounts of one count share a single line of the
            // day's totals and add up there.
            out.push_back({field->name, std::string(), *amount});
        }
    }
    // The loop above sees only gaps before a field that came; this one finds required fields
    // missing after the last.
    for (std::size_t rest = next; rest < fields.size(); ++rest)
        if (fields[rest].group == UsageCatalog::Group::context || fields[rest].group == UsageCatalog::Group::setting)
            return std::nullopt;
    return out;
}

std::optional<std::int64_t> UsageRoutes::count(const std::string& key, std::int64_t limit, std::int64_t window,
                                               std::int64_t now) {
    return windowCount(counts_, key, limit, window, now);
}

HttpAnswer UsageRoutes::http(std::string_view path, std::string_view body, const std::string& address,
                             std::int64_t now) {
    if (!serves(path)) return routeError("not_found");
    if (body.size() > maxBodyBytes) return routeError("bad_request", "frame_bytes");
    if (const auto wait = count("a:" + address, limits_.addressPostsPerHour, 3600, now))
        return routeError("rate_limited", "address_usage", wait);
    if (shared_) {
        const auto global = shared_->count("global_usage", limits_.globalPostsPerMinute, 60, now / 1000);
        // When the shared count cannot be had the post is refused; there is no fall back to the
        // local count.
        if (global.failed()) return routeError("unavailable", std::nullopt, 60);
        if (global.value) return routeError("rate_limited", "global_usage", global.value);
    } else if (const auto wait = count("g", limits_.globalPostsPerMinute, 60, now)) {
        return routeError("rate_limited", "global_usage", wait);
    }
    // Whatever a day's first request is, what has been kept too long goes first.
    if (const std::int64_t day = Civil::floorDiv(now, msPerDay); day != prunedDay_) {
        // The + 1 counts today as a kept day: with 90 days kept, day 100 prunes from 11, leaving
        // 11 to 100.
        if (!store_.prune(day - UsageCatalog::keepDaysTotals + 1, day - UsageCatalog::keepDaysInstalls + 1))
            return routeError("unavailable", std::nullopt, 60);
        // Set only after the prune succeeded, so a failed one is tried again by the next post that
        // gets here.
        prunedDay_ = day;
    }
    const std::string name = path == "/v1/usage" ? "usage" : path == "/v1/usage/install" ? "usageInstall" : "usageForget";
    const auto object = JSONText::object(body);
    if (!object) return routeError("bad_request");
    // A version the relay does not speak is told as such before the other fields are judged.
    if (const auto v = object->find("v"); v != object->end())
        if (const auto* number = std::get_if<std::int64_t>(&v->second); number && *number != 1 && *number >= 1 &&
                                                                        *number <= 65535)
            return routeError("version_unsupported");
    const auto fields = RelayMessage::typed(RelayCatalog::http().at(name).request, *object);
    if (!fields) return routeError("bad_request");
    std::optional<std::string> install;
    // The bytes become hex text here for both reporting and forgetting, so forget() looks for the
    // same key that a report stored.
    if (const auto found = fields->find("install"); found != fields->end())
        install = WireBytes::hex(std::get<Bytes>(found->second));
    if (name == "usageForget") {
        if (!store_.forget(*install)) return routeError("unavailable", std::nullopt, 60);
        return HttpAnswer{200, "{}", {}};
    }
    return report(std::get<std::string>(fields->at("report")), install, now);
}

HttpAnswer UsageRoutes::report(std::string_view text, const std::optional<std::string>& install, std::int64_t now) {
    auto entries = UsageRoutes::entries(text, install.has_value());
    if (!entries) return routeError("bad_request");
    const std::int64_t day = Civil::floorDiv(now, msPerDay);
    // The day's versions are bounded: one past the limit is counted as "other".
    const auto versions = store_.versions(day);
    if (!versions) return routeError("unavailable", std::nullopt, 60);
    // A version already listed keeps its own line even when the day is full; only a new one is
    // folded.
    for (auto& entry : *entries)
        if (entry.name == "ver" && std::find(versions->begin(), versions->end(), entry.value) == versions->end() &&
            static_cast<int>(versions->size()) >= UsageCatalog::maxVersionsPerDay)
            entry.value = "other";
    // Amount 1 on each accepted report makes this line the day's number of reports.
    entries->push_back({"reports", "", 1});
    if (install) {
        // How long this installation has reported: the one thing its number is kept for.
        std::optional<std::int64_t> first;
        // An install number not kept yet leaves first empty, so its age is day - day = 0 and falls
        // in band "0"; one first kept on day 20000 is in "7_29" on day 20010.
        if (!store_.firstDay(*install, first)) return routeError("unavailable", std::nullopt, 60);
        entries->push_back({"inst_age", ageOfInstall(day - first.value_or(day)), 1});
    }
    if (!store_.addReport(day, *entries, install)) return routeError("unavailable", std::nullopt, 60);
    return HttpAnswer{200, "{}", {}};
}

} // namespace pelorix::relay
