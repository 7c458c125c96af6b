/*
 * Builds the relay's tables and tests text against their patterns. Messages and routes name their
 * fields' types as strings, which are keys of types(); the choice types there take some of their
 * texts from errors(), limitNames() and closeReasons(), and the pattern types feed the cache of
 * compiled expressions behind matchesWhole. Each table is a function-local static, built at its
 * first call and then read only, so the calls between tables must never form a circle. The path
 * functions at the end turn ids and pack names into relay paths.
 */
#include "pairing/RelayCatalog.h"

#include "pairing/Wire.h"
#include "pairing/WireBytes.h"
#include "platform/Utf.h"

#include <memory>
#include <algorithm>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace pelorix::RelayCatalog {

namespace {

// Every integer up to this bound has an exact double, so a JSON reader that stores numbers as
// doubles cannot alter a seconds value.
constexpr std::int64_t largestSeconds = 9007199254740991; // 2^53 - 1

std::vector<std::string> errorCodeTexts() {
    std::vector<std::string> out;
    for (const auto& error : errors())
        out.push_back(error.code);
    std::sort(out.begin(), out.end());
    return out;
}

using Compiled = std::unique_ptr<icu::RegexPattern>;

Compiled compile(std::string_view expression) {
    UErrorCode status = U_ZERO_ERROR;
    Compiled pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(expression.data(), static_cast<int32_t>(expression.size()))), 0,
        status));
    // A bad expression becomes a null pointer, which the cache stores as it is and matchesWhole
    // answers with false.
    if (U_FAILURE(status)) pattern.reset();
    return pattern;
}

// The catalogue's own expressions, compiled once on first use and never changed afterwards; ICU's
// compiled patterns may then be matched by any number of matchers.
const std::map<std::string, Compiled, std::less<>>& catalogueExpressions() {
    static const std::map<std::string, Compiled, std::less<>> table = [] {
        std::map<std::string, Compiled, std::less<>> t;
        // The key is the expression itself, not the type's name, because that is what callers hand
        // to matchesWhole.
        for (const auto& [name, kind] : types())
            if (const auto* pattern = std::get_if<PatternKind>(&kind))
                t.emplace(pattern->expression, compile(pattern->expression));
        t.emplace(std::string(packPattern), compile(packPattern));
        t.emplace(std::string(packFilePattern), compile(packFilePattern));
        return t;
    }();
    return table;
}

} // namespace

bool matchesWhole(std::string_view expression, std::string_view text) {
    // This must come first: fromUTF8 replaces malformed bytes with U+FFFD, and a negated class
    // such as the one in placeName would then accept them.
    if (!Utf::isValidUtf8(text)) return false;
    const auto& known = catalogueExpressions();
    const auto found = known.find(expression);
    Compiled own;
    // An expression outside the catalogue is compiled for this call alone. It is held in own,
    // declared before the matcher and so destroyed after it, because the matcher uses the pattern
    // while it lives.
    if (found == known.end()) own = compile(expression);
    const icu::RegexPattern* pattern = found == known.end() ? own.get() : found->second.get();
    if (!pattern) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it needs a name and a life longer
    // than the matcher's.
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return false;
    // matches() requires the whole input, whereas $ alone can also match before a final line
    // break; a username followed by a newline is therefore refused.
    const bool whole = matcher->matches(status);
    return U_SUCCESS(status) && whole;
}

const std::map<std::string, Kind, std::less<>>& types() {
    static const std::map<std::string, Kind, std::less<>> table = [] {
        std::map<std::string, Kind, std::less<>> t;
        t["v"] = IntKind{1, 65535};
        t["key"] = B64Kind{32};
        t["sig"] = B64Kind{64};
        t["value"] = B64Kind{32};
        t["token"] = B64Kind{32};
        t["pair"] = HexKind{16};
        t["room"] = HexKind{32};
        t["code"] = CodeKind{};
        t["seconds"] = IntKind{0, largestSeconds};
        t["role"] = ChoiceKind{{"a", "b"}};
        t["here"] = BoolKind{};
        t["errorCode"] = ChoiceKind{errorCodeTexts()};
        t["limitName"] = ChoiceKind{limitNames()};
        t["closeReason"] = ChoiceKind{closeReasons()};
        t["weatherKind"] = ChoiceKind{{"none", "clear", "clouds", "rain", "snow", "storm", "fog"}};
        t["weatherLevel"] = IntKind{0, 3};
        // One to 25 numbers of up to three digits, or nothing at all because the whole group is
        // optional: "-5,12" matches, "5," does not.
        t["tempList"] = PatternKind{"^(-?[0-9]{1,3}(,-?[0-9]{1,3}){0,24})?$"};
        // ICU counts code points, so 48 letters fit however many bytes they take in UTF-8. Control
        // characters, double quotes, backslashes and angle brackets are excluded, and an empty
        // name is accepted.
        t["placeName"] = PatternKind{"^[^\\x00-\\x1F\\x7F-\\x9F\"\\\\<>]{0,48}$"};
        // The first character and the 2 to 31 after it make 3 to 32 in all; "ab" is too short and
        // ".ab" starts wrongly.
        t["username"] = PatternKind{"^[a-z0-9][a-z0-9._-]{2,31}$"};
        t["password"] = PatternKind{"^[\\x20-\\x7E]{12,128}$"};
        t["session"] = B64Kind{64};
        t["accountRole"] = ChoiceKind{{"admin", "team", "tester", "brand"}};
        t["packList"] = PatternKind{"^([a-z][a-z0-9_]{0,31}(,[a-z][a-z0-9_]{0,31}){0,15})?$"};
        t["item"] = B64RangeKind{114, 1586};
        t["itemId"] = HexKind{16};
        t["itemCount"] = IntKind{0, 255};
        // One to 100 name=value pairs, and unlike tempList and packList never empty: "a=1,b=2.5"
        // matches, while "a.b=1" fails because only values may hold a dot.
        t["usageReport"] =
            PatternKind{"^[a-z0-9_]{1,16}=[a-z0-9_.]{1,16}(,[a-z0-9_]{1,16}=[a-z0-9_.]{1,16}){0,99}$"};
        t["install"] = HexKind{16};
        return t;
    }();
    return table;
}

const std::vector<ErrorCode>& errors() {
    // Each row holds the code, its HTTP status and its close code, with nullopt where it has none:
    // pair_unknown has both, bad_signature only the close code 4002, frame_too_large neither. A
    // row added here also widens the errorCode type.
    static const std::vector<ErrorCode> table{
        {"bad_request", 400, std::nullopt},
        {"invite_unavailable", 404, std::nullopt},
        {"not_found", 404, std::nullopt},
        {"version_unsupported", 426, 4010},
        {"rate_limited", 429, std::nullopt},
        {"busy", 503, std::nullopt},
        {"unavailable", 503, std::nullopt},
        {"bad_signature", std::nullopt, 4002},
        {"bad_reveal", std::nullopt, 4009},
        {"pair_unknown", 404, 4004},
        {"too_early", 425, std::nullopt},
        {"frame_too_large", std::nullopt, std::nullopt},
        {"rate", std::nullopt, std::nullopt},
        {"daily_limit", std::nullopt, std::nullopt},
        {"peer_offline", std::nullopt, std::nullopt},
        {"flooding", std::nullopt, 4008},
        {"login_failed", 401, std::nullopt},
        {"unauthorized", 401, std::nullopt},
        {"forbidden", 403, std::nullopt},
        {"account_exists", 409, std::nullopt},
        {"account_unknown", 404, std::nullopt},
    };
    return table;
}

const std::vector<std::string>& limitNames() {
    // The limitName type copies this list when types() is first built, so a name must stand here
    // to be one of that type's choices.
    static const std::vector<std::string> table{
        "frame_bytes",     "member_rate",     "pair_daily_bytes", "address_invites", "identity_invites",
        "address_redeems", "address_connects", "global_invites",  "global_redeems",  "address_weather",
        "global_weather",  "blocked",          "address_accounts", "address_logins", "username_logins",
        "global_logins",   "address_files",    "items_waiting",   "member_items",    "address_usage",
        "global_usage"};
    return table;
}

const std::vector<std::string>& closeReasons() {
    static const std::vector<std::string> table{"declined", "expired", "interrupted", "bad_reveal",
                                                "bad_signature"};
    return table;
}

const std::map<std::string, MessageForm, std::less<>>& messages() {
    static const std::map<std::string, MessageForm, std::less<>> table = [] {
        using C = Channel;
        using S = Sender;
        // Each form lists channel, sender, required fields, optional fields and the byte limit; a
        // form that leaves the last out gets the default of 1024. The type names are plain
        // strings, so the compiler does not notice one that is missing from types().
        std::map<std::string, MessageForm, std::less<>> m;
        m["hello"] = {C::room, S::client, {{"v", "v"}, {"token", "token"}}, {}};
        m["welcome"] = {C::room, S::relay, {{"role", "role"}, {"expires", "seconds"}}, {}};
        m["commit"] = {C::room, S::client, {{"sk", "key"}, {"dk", "key"}, {"c", "value"}}, {}};
        m["peer.commit"] = {C::room, S::relay, {{"sk", "key"}, {"dk", "key"}, {"c", "value"}}, {}};
        m["reveal"] = {C::room, S::client, {{"r", "value"}}, {}};
        m["peer.reveal"] = {C::room, S::relay, {{"r", "value"}}, {}};
        m["confirm"] = {C::room, S::client, {{"sig", "sig"}}, {}};
        m["decline"] = {C::room, S::client, {}, {}};
        m["paired"] = {C::room, S::relay, {{"pair", "pair"}, {"sig", "sig"}}, {}};
        m["closed"] = {C::room, S::relay, {{"reason", "closeReason"}}, {}};
        m["challenge"] = {C::pair, S::relay, {{"nonce", "value"}}, {}};
        m["auth"] = {C::pair, S::client, {{"v", "v"}, {"sk", "key"}, {"sig", "sig"}}, {}};
        m["ready"] = {C::pair, S::relay, {{"here", "here"}}, {{"keep", "itemCount"}}};
        m["peer"] = {C::pair, S::relay, {{"here", "here"}}, {}};
        m["unpair"] = {C::pair, S::client, {{"at", "seconds"}, {"sig", "sig"}}, {}};
        m["unpaired"] = {C::pair, S::relay, {{"pair", "pair"}, {"at", "seconds"}, {"sig", "sig"}}, {}};
        m["seen"] = {C::pair, S::client, {}, {}};
        // An item may reach 1586, beyond the default limit of 1024, so post and item are the two
        // forms that raise it.
        m["post"] = {C::pair, S::client, {{"item", "item"}}, {}, maxItemTextBytes};
        m["posted"] = {C::pair, S::relay, {{"id", "itemId"}}, {}};
        m["item"] = {C::pair, S::relay, {{"id", "itemId"}, {"item", "item"}}, {}, maxItemTextBytes};
        m["got"] = {C::pair, S::client, {{"id", "itemId"}}, {}};
        // The one form allowed on both channels. Its min and max reuse the type v, so they run
        // from 1 to 65535.
        m["error"] = {C::any,
                      S::relay,
                      {{"code", "errorCode"}},
                      {{"limit", "limitName"}, {"retry", "seconds"}, {"min", "v"}, {"max", "v"}}};
        return m;
    }();
    return table;
}

const std::map<std::string, Route, std::less<>>& http() {
    static const std::map<std::string, Route, std::less<>> table = [] {
        // Every request begins with v, and an empty response list means that the route declares no
        // answer fields.
        std::map<std::string, Route, std::less<>> r;
        // Here t is a field of type seconds, not the message type that "t" names on the sockets.
        r["invite"] = {"/v1/invite",
                       {{"v", "v"}, {"sk", "key"}, {"t", "seconds"}, {"sig", "sig"}},
                       {{"code", "code"}, {"room", "room"}, {"token", "token"}, {"expires", "seconds"}}};
        r["redeem"] = {"/v1/redeem",
                       {{"v", "v"}, {"code", "code"}},
                       {{"room", "room"}, {"token", "token"}, {"expires", "seconds"}}};
        r["weather"] = {"/v1/weather",
                        {{"v", "v"}},
                        {{"kind", "weatherKind"},
                         {"level", "weatherLevel"},
                         {"nextKind", "weatherKind"},
                         {"nextLevel", "weatherLevel"},
                         {"nextAt", "seconds"},
                         {"laterKind", "weatherKind"},
                         {"laterLevel", "weatherLevel"},
                         {"laterAt", "seconds"},
                         {"tempsAt", "seconds"},
                         {"temps", "tempList"},
                         {"feels", "tempList"},
                         {"place", "placeName"}}};
        r["unpair"] = {"/v1/unpair",
                       {{"v", "v"}, {"pair", "pair"}, {"sk", "key"}, {"at", "seconds"}, {"sig", "sig"}},
                       {}};
        r["usage"] = {"/v1/usage", {{"v", "v"}, {"report", "usageReport"}}, {}};
        r["usageInstall"] = {"/v1/usage/install",
                             {{"v", "v"}, {"report", "usageReport"}, {"install", "install"}},
                             {}};
        r["usageForget"] = {"/v1/usage/forget", {{"v", "v"}, {"install", "install"}}, {}};
        r["login"] = {"/v1/login",
                      {{"v", "v"}, {"username", "username"}, {"password", "password"}},
                      {{"session", "session"}, {"expires", "seconds"}, {"role", "accountRole"}, {"packs", "packList"}}};
        r["logout"] = {"/v1/logout", {{"v", "v"}, {"session", "session"}}, {}};
        // Bootstrap is given a token where accountCreate takes a session, and it has no role or
        // packs to set.
        r["accountsBootstrap"] = {
            "/v1/accounts/bootstrap",
            {{"v", "v"}, {"token", "token"}, {"username", "username"}, {"password", "password"}},
            {{"username", "username"}}};
        r["accountCreate"] = {"/v1/accounts/create",
                              {{"v", "v"},
                               {"session", "session"},
                               {"username", "username"},
                               {"password", "password"},
                               {"role", "accountRole"},
                               {"packs", "packList"}},
                              {{"username", "username"}}};
        r["accountUpdate"] = {
            "/v1/accounts/update",
            {{"v", "v"}, {"session", "session"}, {"username", "username"}, {"role", "accountRole"}, {"packs", "packList"}},
            {{"username", "username"}}};
        r["accountPassword"] = {"/v1/accounts/password",
                                {{"v", "v"}, {"session", "session"}, {"username", "username"}, {"password", "password"}},
                                {{"username", "username"}}};
        r["accountDelete"] = {"/v1/accounts/delete",
                              {{"v", "v"}, {"session", "session"}, {"username", "username"}},
                              {{"username", "username"}}};
        return r;
    }();
    return table;
}

// The id's length is not checked here or in pairPath, so the caller must pass an id of the right
// size.
std::string roomPath(std::span<const std::uint8_t> id) {
    return "/v1/room/" + WireBytes::hex(id);
}

std::string pairPath(std::span<const std::uint8_t> id) {
    return "/v1/pair/" + WireBytes::hex(id);
}

std::optional<std::string> packFile(std::string_view pack, std::string_view file) {
    // Neither pattern lets a slash through, and the only dot allowed is the one before the
    // extension, so the parts cannot add path segments: "../x.png" and "a.b.png" are both refused
    // as file names.
    if (!matchesWhole(packPattern, pack) || !matchesWhole(packFilePattern, file)) return std::nullopt;
    std::string out = "/v1/packs/";
    out.append(pack).append("/").append(file);
    return out;
}

} // namespace pelorix::RelayCatalog
