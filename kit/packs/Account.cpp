/*
 * Carries a sign-in from typed text to a kept session. LoginRequest cleans and checks the input
 * and builds the body to post; LoginOutcome::read turns the status and reply into a session or a
 * reason for having none. AccountSession then answers which packs may be shown and supplies the
 * authorization text and file paths. AccountSessionStore saves the text from stored() and loads it
 * through the same parser as a live reply, so the field names and types of both must stay in step.
 */
#include "packs/Account.h"

#include "pairing/WireBytes.h"

#include <algorithm>
#include <cmath>
#include <sodium.h>

namespace pelorix {

namespace account {

// A fixed ASCII list, so the result does not depend on the locale and a negative char is no
// problem, as it would be for std::isspace.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The user name as the relay knows it: no white space around it, lower case.
std::string cleanName(std::string_view typed) {
    // The empty test comes first because front() on an empty view is undefined. "  Ann\t" ends as
    // "ann", and input of white space alone ends as an empty name.
    while (!typed.empty() && isSpace(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && isSpace(typed.back()))
        typed.remove_suffix(1);
    std::string out(typed);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// sodium_memzero is used because a plain memset on memory about to be released may be optimised
// away. The string keeps its length and then holds zero bytes.
void wipe(std::string& secret) {
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
}

const RelayCatalog::Route* route(std::string_view name) {
    const auto& routes = RelayCatalog::http();
    const auto found = routes.find(name);
    return found == routes.end() ? nullptr : &found->second;
}

// Checked before any parsing, for replies, refusals and the stored session alike. A stored text
// above this size therefore counts as unreadable and load removes it.
constexpr std::size_t maxReplyBytes = 1024;

std::optional<AccountSession> sessionOf(std::string_view body) {
    if (body.size() > maxReplyBytes) return std::nullopt;
    const auto fields = RelayMessage::response("login", body);
    if (!fields) return std::nullopt;
    return AccountSession::make(*fields);
}

} // namespace account

std::optional<LoginRequest> LoginRequest::make(std::string_view username, std::string_view password) {
    std::string name = account::cleanName(username);
    // Unlike the name, the password is not trimmed or lowercased, since spaces and case are part
    // of it.
    std::string secret(password);
    if (!RelayMessage::valid("username", RelayValue(name)) || !RelayMessage::valid("password", RelayValue(secret))) {
        account::wipe(secret);
        return std::nullopt;
    }
    // The secret is passed as a copy, not moved, so the local string still holds its characters
    // and can be wiped on the next line.
    LoginRequest request(std::move(name), secret);
    account::wipe(secret);
    return request;
}

// Copies of a request own their own password string, and each wipes it here.
LoginRequest::~LoginRequest() {
    account::wipe(password_);
}

std::string LoginRequest::path() {
    const auto* login = account::route("login");
    return login == nullptr ? std::string() : login->path;
}

std::string LoginRequest::body() const {
    RelayMessage::Fields fields{{"v", std::int64_t{1}}, {"username", username_}, {"password", password_}};
    auto body = RelayMessage::request("login", fields);
    // The field map holds another copy of the password, overwritten with zeros at the same length.
    // This must follow the building of the body, or the zeros would be sent.
    std::get<std::string>(fields["password"]).assign(password_.size(), '\0');
    return body.value_or(std::string());
}

std::optional<AccountSession> AccountSession::make(const RelayMessage::Fields& fields) {
    // Gives null for a missing field, so all four can be tested together before their types are
    // looked at.
    const auto get = [&](const char* name) -> const RelayValue* {
        const auto found = fields.find(name);
        return found == fields.end() ? nullptr : &found->second;
    };
    const auto* token = get("session");
    const auto* expires = get("expires");
    const auto* role = get("role");
    const auto* packs = get("packs");
    if (token == nullptr || expires == nullptr || role == nullptr || packs == nullptr) return std::nullopt;
    const auto* tokenBytes = std::get_if<std::vector<std::uint8_t>>(token);
    const auto* expiry = std::get_if<std::int64_t>(expires);
    const auto* roleText = std::get_if<std::string>(role);
    const auto* packText = std::get_if<std::string>(packs);
    // A field of the wrong type makes get_if return null. One bad field, or a token that is not
    // exactly 64 bytes, rejects the whole session.
    if (tokenBytes == nullptr || tokenBytes->size() != 64 || expiry == nullptr || roleText == nullptr ||
        packText == nullptr)
        return std::nullopt;
    const auto kind = fromRaw<AccountRole>(*roleText);
    if (!kind) return std::nullopt;
    AccountSession session{*tokenBytes, *expiry, *kind, {}};
    std::size_t start = 0;
    // Splits at commas and drops empty pieces: "a,,b" gives a and b, and an empty text gives no
    // packs. After a trailing comma start equals the size, which substr still accepts.
    while (start <= packText->size()) {
        const auto comma = packText->find(',', start);
        const auto piece = packText->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty()) session.packs.push_back(piece);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return session;
}

bool AccountSession::isValid(double now) const {
    // expires is the first second that no longer counts: with expires 100, 99.9 is valid and 100
    // is not. The finite test keeps a clock value of minus infinity from passing.
    return std::isfinite(now) && std::floor(now) < static_cast<double>(expires);
}

bool AccountSession::mayShow(std::string_view pack) const {
    return std::find(packs.begin(), packs.end(), pack) != packs.end();
}

std::string AccountSession::authorization() const {
    return "Bearer " + WireBytes::base64url(token);
}

std::optional<std::string> AccountSession::packFilePath(std::string_view pack, std::string_view file) const {
    // A pack outside the session's list gets no path at all, before the catalogue is asked.
    if (!mayShow(pack)) return std::nullopt;
    return RelayCatalog::packFile(pack, file);
}

std::string AccountSession::logoutBody() const {
    return RelayMessage::request("logout", {{"v", std::int64_t{1}}, {"session", token}}).value_or(std::string());
}

std::string AccountSession::stored() const {
    std::string joined;
    for (const auto& pack : packs)
        joined += (joined.empty() ? "" : ",") + pack;
    const RelayCatalog::Order order{
        {"session", "session"}, {"expires", "seconds"}, {"role", "accountRole"}, {"packs", "packList"}};
    return RelayMessage::write(std::nullopt, order,
                               {{"session", token},
                                {"expires", expires},
                                {"role", std::string(rawValue(role))},
                                {"packs", joined}});
}

std::string AccountSession::description() const {
    return "AccountSession(role: " + std::string(rawValue(role)) + ", packs: " + std::to_string(packs.size()) +
           ", expires: " + std::to_string(expires) + ")";
}

std::optional<RelayError> RelayError::read(std::string_view body, int status) {
    if (body.size() > account::maxReplyBytes) return std::nullopt;
    const auto object = JSONText::object(body);
    if (!object) return std::nullopt;
    const auto code = object->find("error");
    if (code == object->end() || !std::holds_alternative<std::string>(code->second)) return std::nullopt;
    const auto& text = std::get<std::string>(code->second);
    const auto& errors = RelayCatalog::errors();
    // Code and status must match as a pair: a known code arriving with another status is not
    // accepted.
    if (std::none_of(errors.begin(), errors.end(), [&](const RelayCatalog::ErrorCode& known) {
            return known.code == text && known.httpStatus == status;
        }))
        return std::nullopt;
    // An unlisted key rejects the whole refusal. min and max are allowed but not read.
    for (const auto& [key, value] : *object)
        if (key != "error" && key != "limit" && key != "retry" && key != "min" && key != "max") return std::nullopt;
    RelayError error{text, {}, {}};
    if (const auto limit = object->find("limit"); limit != object->end()) {
        const auto read = RelayMessage::field("limitName", &limit->second);
        // A limit or retry that is present but malformed voids the refusal instead of being
        // dropped, so callers never see a half-read error.
        if (!read) return std::nullopt;
        error.limit = std::get<std::string>(*read);
    }
    if (const auto retry = object->find("retry"); retry != object->end()) {
        const auto read = RelayMessage::field("seconds", &retry->second);
        if (!read) return std::nullopt;
        error.retry = std::get<std::int64_t>(*read);
    }
    return error;
}

LoginOutcome::Outcome LoginOutcome::read(int status, std::string_view body) {
    // Any status but 200 is read as a refusal, even another 2xx. Unreadable refusals and codes
    // without a case here both become Unavailable, as does a 200 whose body gives no session.
    if (status != 200) {
        const auto error = RelayError::read(body, status);
        if (!error) return Unavailable{};
        if (error->code == "login_failed") return Failed{};
        if (error->code == "rate_limited") return Limited{error->retry};
        if (error->code == "version_unsupported") return NeedsUpdate{};
        if (error->code == "bad_request") return Refused{};
        return Unavailable{};
    }
    auto session = account::sessionOf(body);
    if (!session) return Unavailable{};
    return SignedIn{std::move(*session)};
}

Result<Done, KeyStoreError> AccountSessionStore::save(const AccountSession& session) const {
    std::string text = session.stored();
    const SecretBytes bytes(text.begin(), text.end());
    // Wiped before the write, so the text is cleared whether or not the store succeeds.
    account::wipe(text);
    auto written = store_.write(name, bytes);
    return written;
}

Result<std::optional<AccountSession>, KeyStoreError> AccountSessionStore::load(double now) const {
    // Three results are possible: an error from the store, an empty optional when nothing usable
    // is kept, or a valid session.
    const auto read = store_.read(name);
    if (!read) return fail(read.problem());
    if (!read->has_value()) return std::optional<AccountSession>();
    // This view points into the bytes owned by read, which must stay alive until parsing is done.
    const std::string_view text(reinterpret_cast<const char*>((*read)->data()), (*read)->size());
    auto session = account::sessionOf(text);
    if (session && session->isValid(now)) return std::optional<AccountSession>(std::move(*session));
    // Reached for an unreadable or expired item. If removal fails, the caller gets that error and
    // not an empty result.
    const auto removed = store_.remove(name);
    if (!removed) return fail(removed.problem());
    return std::optional<AccountSession>();
}

Result<Done, KeyStoreError> AccountSessionStore::clear() const {
    return store_.remove(name);
}

} // namespace pelorix
