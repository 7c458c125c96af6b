/*
 * Holds the rules of the stored usage state and turns it into JSON and back. A day gathers screen
 * seconds until its wait is reached, and a failed try moves that wait further out. An install
 * number taken back goes from install to the forgets list and stays there until forgotten()
 * removes it or the cap pushes it out. Reading is lenient, so a damaged key costs its own data and
 * the rest still loads; values are brought into range on the way in.
 */
#include "usage/UsageState.h"

#include "pairing/Crypto.h"
#include "pairing/WireBytes.h"
#include "platform/JSONText.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pelorix {

// The day -----------------------------------------------------------------------------------------

UsageDay::UsageDay(std::string key, std::int64_t drawn) : day(std::move(key)), wait(std::clamp(drawn, waitMin, waitMax)) {}

// A new key starts again with zero tries and no screen time; unused seconds of the old day are not
// carried over.
UsageDay UsageDay::rolled(std::string_view key, const std::function<std::int64_t()>& draw) const {
    if (key == day) return *this;
    return UsageDay(std::string(key), draw ? draw() : waitMin);
}

void UsageDay::onScreen(std::int64_t seconds) {
    if (seconds <= 0) return;
    // Compares with the room left instead of adding first, so a huge value cannot overflow. With
    // 86370 shown, another 60 exceeds the 30 left and gives 86400.
    shown = seconds >= maxShown - shown ? maxShown : shown + seconds;
}

void UsageDay::tried(bool reached) {
    // Successful tries count too. After a failure at 300 shown seconds the wait becomes 900, so
    // the retry needs ten more minutes on screen, not on the clock.
    ++tries;
    if (reached) sent = true;
    else wait = shown + retryWait;
}

// The state ---------------------------------------------------------------------------------------

std::string UsageState::newInstall() {
    return WireBytes::hex(Crypto::randomBytes(16));
}

bool UsageState::isInstall(const std::optional<std::string>& text) {
    if (!text || text->size() != 32) return false;
    return std::all_of(text->begin(), text->end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<std::string> UsageState::installFor(bool on) {
    if (!on) return std::nullopt;
    // Creates the number at its first use and keeps it afterwards. Callers that must know whether
    // it is new have to look at install beforehand.
    if (!install) install = newInstall();
    return install;
}

void UsageState::installOff() {
    // The number must reach the list before the reset, or it could no longer be forgotten.
    if (install) addForget(*install);
    install.reset();
}

void UsageState::reportsOff() {
    // Everything but the forgets list is cleared; that list has to outlive the consent.
    counts = UsageCounts{};
    day.reset();
    installOff();
}

void UsageState::addForget(const std::string& number) {
    if (!isInstall(number)) return;
    // A repeated number keeps its older place in the queue.
    if (std::find(forgets.begin(), forgets.end(), number) != forgets.end()) return;
    forgets.push_back(number);
    // Past the cap the oldest go: a 17th number pushes out the first.
    if (forgets.size() > maxForgets) forgets.erase(forgets.begin(), forgets.end() - maxForgets);
}

void UsageState::forgotten(const std::string& number) {
    std::erase(forgets, number);
}

// The file ----------------------------------------------------------------------------------------

namespace UsageFile {

namespace {

UsageCounts readCounts(const nlohmann::json* counts) {
    UsageCounts out;
    if (!counts || !counts->is_object()) return out;
    if (const auto* values = JSONText::member(*counts, "values"); values && values->is_object()) {
        // One value that is not an integer discards all the values, while an unknown name or a
        // count below 1 costs just that entry. The seconds are read separately and survive either
        // case.
        bool whole = true;
        for (const auto& [name, value] : values->items())
            if (!JSONText::integerNumber(value)) whole = false;
        if (whole)
            for (const auto& [name, value] : values->items()) {
                const auto count = *JSONText::integerNumber(value);
                const auto cap = UsageCatalog::max(name);
                if (!cap || name == "mins" || count < 1) continue;
                out.values[name] = std::min(count, *cap);
            }
    }
    if (const auto seconds = JSONText::integerNumber(JSONText::member(*counts, "seconds")); seconds && *seconds >= 1)
        out.seconds = std::min(*seconds, UsageCatalog::maxSeconds);
    return out;
}

std::optional<UsageDay> readDay(const nlohmann::json* day) {
    if (!day || !day->is_object()) return std::nullopt;
    const auto* key = JSONText::member(*day, "day");
    const auto* sent = JSONText::member(*day, "sent");
    const auto shown = JSONText::integerNumber(JSONText::member(*day, "shown"));
    const auto tries = JSONText::integerNumber(JSONText::member(*day, "tries"));
    const auto wait = JSONText::integerNumber(JSONText::member(*day, "wait"));
    // The five keys stand or fall together; without a usable day the next look starts a fresh one.
    if (!key || !key->is_string() || !sent || !sent->is_boolean() || !shown || !tries || !wait) return std::nullopt;
    UsageDay out;
    out.day = key->get<std::string>();
    out.sent = sent->get<bool>();
    out.tries = std::clamp<std::int64_t>(*tries, 0, UsageDay::triesPerDay);
    // The upper bound is maxShown, not waitMax, because a retry may lie later: a failure at 5000
    // shown seconds gives a wait of 5600.
    out.wait = std::clamp<std::int64_t>(*wait, UsageDay::waitMin, UsageDay::maxShown);
    out.shown = std::clamp<std::int64_t>(*shown, 0, UsageDay::maxShown);
    return out;
}

} // namespace

UsageState decode(std::string_view bytes) {
    UsageState state;
    if (bytes.size() > largest) return state;
    const auto json = JSONText::parseJson(bytes);
    if (!json || !json->is_object()) return state;
    state.counts = readCounts(JSONText::member(*json, "counts"));
    state.day = readDay(JSONText::member(*json, "day"));
    if (const auto* install = JSONText::member(*json, "install"); install && install->is_string()) {
        std::optional<std::string> number = install->get<std::string>();
        if (UsageState::isInstall(number)) state.install = std::move(number);
    }
    // A single number is accepted too and enters ahead of the list; encode() writes the list form
    // alone.
    if (const auto* one = JSONText::member(*json, "forget"); one && one->is_string())
        state.addForget(one->get<std::string>());
    if (const auto* list = JSONText::member(*json, "forgets"); list && list->is_array()) {
        // Checked beforehand because get<std::string>() throws on another type. One such item
        // discards the list.
        const bool texts = std::all_of(list->begin(), list->end(), [](const nlohmann::json& v) { return v.is_string(); });
        if (texts)
            for (const auto& number : *list) state.addForget(number.get<std::string>());
    }
    return state;
}

std::optional<std::string> encode(const UsageState& state) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [name, count] : state.counts.values) values[name] = count;
    nlohmann::json out = nlohmann::json::object();
    out["counts"] = {{"seconds", state.counts.seconds}, {"values", std::move(values)}};
    if (state.day)
        out["day"] = {{"day", state.day->day},
                      {"sent", state.day->sent},
                      {"shown", state.day->shown},
                      {"tries", state.day->tries},
                      {"wait", state.day->wait}};
    out["forgets"] = state.forgets;
    if (state.install) out["install"] = *state.install;
    return JSONText::writeJson(out);
}

UsageState read(const std::filesystem::path& folder) {
    const auto bytes = AtomicFile::read(folder / fileName, largest);
    if (!bytes) return UsageState{};
    return decode(*bytes);
}

bool write(const UsageState& state, const std::filesystem::path& folder) {
    return AtomicFile::writeEncoded(folder / fileName, encode(state));
}

std::optional<UsageState> forgetOnly(const UsageState& state) {
    UsageState kept;
    for (const auto& number : state.forgets) kept.addForget(number);
    // Added last, so when the list is already full the cap drops the oldest number and keeps the
    // one in use.
    if (state.install) kept.addForget(*state.install);
    if (kept.forgets.empty()) return std::nullopt;
    return kept;
}

Result<std::optional<std::string>, StorageError> forgetOnlyText(std::optional<std::string_view> bytes) {
    const auto kept = forgetOnly(bytes ? decode(*bytes) : UsageState{});
    // A success without text means there is nothing to keep, which the caller can tell apart from
    // the encoding failure below.
    if (!kept) return std::optional<std::string>{};
    auto text = encode(*kept);
    if (!text) return fail(StorageError{StorageError::Kind::encoding, 0});
    return std::optional<std::string>(std::move(*text));
}

} // namespace UsageFile

} // namespace pelorix
