/*
 * Answers logins, logouts and pack file downloads for a list of accounts. A login post passes its
 * limits in `begin` and leaves as a `PasswordCheck`; `verify` does the costly hashing without the
 * object's state, and `finish`, `abandon` or `busy` then takes the check back and releases its
 * entry in `checking_`. `finish` turns a good check into a random token, whose SHA-256 goes into
 * `sessions_` or the shared store; logout and file requests find the session again by hashing the
 * token they bring. The members carry no lock, so calls that use them must not overlap; `verify`
 * may run beside them.
 */
#include "AccountRoutes.h"

#include "pairing/Crypto.h"
#include "pairing/RelayCatalog.h"
#include "pairing/RelayMessage.h"
#include "pairing/WireBytes.h"
#include "platform/JSONText.h"
#include "platform/NumberText.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <algorithm>
#include <set>

namespace pelorix::relay {

namespace {

// The closing slash matters: "/v1/packs" alone is no file path, and what follows the prefix starts
// right at the pack id.
constexpr std::string_view packsPrefix = "/v1/packs/";
constexpr std::int64_t accountVersion = 1;

// The request's fields of the route, or the refusal to answer instead.
std::variant<RelayMessage::Fields, HttpAnswer> accountRequest(std::string_view route, std::string_view body) {
    // A `v` of 2 ends here as version_unsupported, while 1 goes on. A `v` of 0, 70000 or a string
    // also goes on, so that `typed` judges it with the other fields.
    const auto object = JSONText::object(body);
    if (!object) return routeError("bad_request");
    // A version the relay does not speak is told as such before the other fields are judged.
    if (const auto v = object->find("v"); v != object->end())
        if (const auto* number = std::get_if<std::int64_t>(&v->second);
            number && *number != accountVersion && *number >= 1 && *number <= 65535)
            return routeError("version_unsupported");
    // The result of `find` is used unchecked, so `route` must be a name the catalog has; `begin`
    // passes "login" or "logout".
    auto fields = RelayMessage::typed(RelayCatalog::http().find(route)->second.request, *object);
    if (!fields) return routeError("bad_request");
    return std::move(*fields);
}

bool isRole(const std::string& role) {
    return role == "admin" || role == "team" || role == "tester" || role == "brand";
}

// Only `text` is folded, so `prefix` must be given in lower case. The folding is plain ASCII and
// does not depend on the locale.
bool samePrefixIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (a != prefix[i]) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

} // namespace

// All or nothing: the first broken rule ends the reading, and no account of the list is returned.
// `error` is written only on failure.
std::optional<std::vector<Account>> AccountRoutes::readAccounts(std::string_view text, std::string& error) {
    // With exceptions turned off, broken JSON comes back as a discarded value. The tests below run
    // in this order because `[]` on a const object needs the key to be there.
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("accounts") || !json["accounts"].is_array()) {
        error = "the file is no JSON object with an \"accounts\" list";
        return std::nullopt;
    }
    std::vector<Account> accounts;
    std::set<std::string> names;
    for (const auto& item : json["accounts"]) {
        // Since any fault ends the reading, the accounts accepted so far give the item's place: at
        // the third item the size is 2 and the text reads "account 3: ".
        const std::string at = "account " + NumberText::integerText(static_cast<std::int64_t>(accounts.size() + 1)) + ": ";
        if (!item.is_object()) {
            error = at + "not an object";
            return std::nullopt;
        }
        // A misspelt key is refused rather than skipped; otherwise "pack" for "packs" would
        // quietly leave the account without its packs.
        for (const auto& [key, value] : item.items())
            if (key != "username" && key != "passwordHash" && key != "role" && key != "packs") {
                error = at + "unknown key \"" + key + "\"";
                return std::nullopt;
            }
        Account account;
        // Presence, then type, then value: `get<std::string>` throws on a value that is no string,
        // so the order keeps a bad file an error text instead of an exception.
        if (!item.contains("username") || !item["username"].is_string() ||
            !RelayMessage::valid("username", item["username"].get<std::string>())) {
            error = at + "\"username\" must be 3 to 32 of a-z, 0-9, \".\", \"_\", \"-\", starting with a letter or digit";
            return std::nullopt;
        }
        account.username = item["username"].get<std::string>();
        if (!names.insert(account.username).second) {
            error = at + "the name " + account.username + " comes twice";
            return std::nullopt;
        }
        // `crypto_pwhash_STRBYTES` counts the closing zero byte, so a stored hash must be shorter
        // than it. Only length and beginning are judged here; the rest is first read by `verify`.
        if (!item.contains("passwordHash") || !item["passwordHash"].is_string() ||
            item["passwordHash"].get<std::string>().size() >= crypto_pwhash_STRBYTES ||
            item["passwordHash"].get<std::string>().rfind("$argon2", 0) != 0) {
            error = at + "\"passwordHash\" must be a password hash made by pelorix-relay --hash-password";
            return std::nullopt;
        }
        account.passwordHash = item["passwordHash"].get<std::string>();
        if (!item.contains("role") || !item["role"].is_string() || !isRole(item["role"].get<std::string>())) {
            error = at + "\"role\" must be admin, team, tester or brand";
            return std::nullopt;
        }
        account.role = item["role"].get<std::string>();
        if (item.contains("packs")) {
            if (!item["packs"].is_array()) {
                error = at + "\"packs\" must be a list of pack ids";
                return std::nullopt;
            }
            // "a.json" is just a file name lent to `packFile`, so that ids are judged by the same
            // rule that `file` later applies to the path.
            for (const auto& pack : item["packs"]) {
                if (!pack.is_string() || !RelayCatalog::packFile(pack.get<std::string>(), "a.json")) {
                    error = at + "a pack id must be 1 to 32 of a-z, 0-9, \"_\", starting with a letter";
                    return std::nullopt;
                }
                if (std::find(account.packs.begin(), account.packs.end(), pack.get<std::string>()) ==
                    account.packs.end())
                    account.packs.push_back(pack.get<std::string>());
            }
            // Repeats were dropped before this count: 17 entries with one id twice leave 16 and
            // pass, 17 different ids do not.
            if (account.packs.size() > 16) {
                error = at + "at most 16 packs";
                return std::nullopt;
            }
        }
        accounts.push_back(std::move(account));
    }
    return accounts;
}

// libsodium draws a new salt for each call, so the same password gives a different string every
// time. The cost settings are written into that string, which lets `verify` work without being
// told them.
std::optional<std::string> AccountRoutes::hashPassword(std::string_view password) {
    if (!RelayMessage::valid("password", std::string(password))) return std::nullopt;
    Crypto::ready();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return std::string(out);
}

// `packs` is kept as a bare pointer, so the folder must outlive this object. The account list is
// not changed after this, which is why checks and sessions can name an account by its index.
AccountRoutes::AccountRoutes(std::vector<Account> accounts, const PackFolder* packs,
                             std::function<Bytes(std::size_t)> random, AccountLimits limits)
    : accounts_(std::move(accounts)), packs_(packs), random_(std::move(random)), limits_(limits) {
    Crypto::ready();
}

bool AccountRoutes::serves(std::string_view path) { return path == "/v1/login" || path == "/v1/logout"; }

// `substr` shortens its count at the end of the text, so a path shorter than the prefix simply
// compares unequal.
bool AccountRoutes::servesFiles(std::string_view path) { return path.substr(0, packsPrefix.size()) == packsPrefix; }

void AccountRoutes::log(const std::string& line) {
    if (log_) log_(line);
}

// Windows are fixed and start at multiples of their length. At 7265000 ms with a 3600 s window,
// 7265 / 3600 gives 2 and the start is 7200; a refusal then asks for 7200 + 3600 - 7265 = 3535
// seconds. Absent means the amount fits.
std::optional<std::int64_t> AccountRoutes::count(const std::string& key, std::int64_t limit, std::int64_t window,
                                                 std::int64_t now, bool add, std::int64_t amount) {
    // The 3600 s margin in the pruning is as long as the longest window counted here, so a caller
    // with a one-minute window cannot drop an hourly count that still runs.
    const std::int64_t start = now / 1000 / window * window;
    // Windows of other keys that are over are dropped now and then, so the map stays small.
    if (counts_.size() > 100000)
        std::erase_if(counts_, [start](const auto& kept) { return kept.second.first < start - 3600; });
    // Looked up after the pruning, which could otherwise erase the entry these references point
    // into. A new key starts with zeros and is moved to the current window below.
    auto& [at, used] = counts_[key];
    if (at != start) {
        at = start;
        used = 0;
    }
    // With a limit of 30, the thirtieth use passes and the next one is refused and sets `used` to
    // 31. Without `add` the same test asks whether one more would fit, so 10 failures out of 10
    // refuse and 9 do not.
    if (used + amount > limit) {
        // Told once a window, so that a flood cannot fill the log; the window is used up from then on.
        if (used <= limit) {
            // The key is split at its first colon: "global_logins:all" logs "refused global_logins
            // of all". Login names reach this line only as hashes, because `login` puts no plain
            // name into its key.
            log("refused " + key.substr(0, key.find(':')) + " of " + key.substr(key.find(':') + 1));
            used = limit + 1;
        }
        return start + window - now / 1000;
    }
    if (add) used += amount;
    return std::nullopt;
}

// Does all three steps on the calling thread, so it blocks for the length of the password hashing.
// `check` refers into `begun`, which has to live until `finish` returns.
HttpAnswer AccountRoutes::http(std::string_view path, std::string_view body, const std::string& address,
                               std::int64_t now) {
    auto begun = begin(path, body, address, now);
    if (auto* answer = std::get_if<HttpAnswer>(&begun)) return std::move(*answer);
    const auto& check = std::get<PasswordCheck>(begun);
    return finish(check, verify(check), now);
}

// The size is judged before anything is parsed. A login is counted against its address before its
// body is read, so malformed posts use up the allowance too; logouts are not counted.
std::variant<HttpAnswer, PasswordCheck> AccountRoutes::begin(std::string_view path, std::string_view body,
                                                             const std::string& address, std::int64_t now) {
    if (!serves(path)) return routeError("not_found");
    if (body.size() > maxBodyBytes) return routeError("bad_request", "frame_bytes");
    const std::string route = path == "/v1/login" ? "login" : "logout";
    const std::string key = RelayCore::addressKey(address);
    if (route == "login")
        if (const auto wait = count("address_logins:" + key, limits_.addressLoginsPerHour, 3600, now))
            return routeError("rate_limited", "address_logins", wait);
    auto request = accountRequest(route, body);
    if (auto* refusal = std::get_if<HttpAnswer>(&request)) return std::move(*refusal);
    const auto& fields = std::get<RelayMessage::Fields>(request);
    if (route == "login") return login(fields, key, now);
    return logout(fields, now);
}

// The limits of the name come before the global one, so posts refused for their name take nothing
// from the allowance that all logins share.
std::variant<HttpAnswer, PasswordCheck> AccountRoutes::login(const RelayMessage::Fields& fields,
                                                             const std::string& address, std::int64_t now) {
    const std::string& name = std::get<std::string>(fields.at("username"));
    const std::string& password = std::get<std::string>(fields.at("password"));
    // Failures are counted per name whether or not the name is an account's, so that the
    // answers do not tell which names are.
    const std::string nameKey = "username_logins:" + WireBytes::hex(Crypto::sha256({std::span(
        reinterpret_cast<const std::uint8_t*>(name.data()), name.size())}));
    if (const auto wait = count(nameKey, limits_.usernameFailuresPerHour, 3600, now, false))
        return routeError("rate_limited", "username_logins", wait);
    // Checks still under way may all fail: counted with the failures, they cannot carry one name
    // past its limit by arriving together.
    if (const auto under = checking_.find(nameKey); under != checking_.end()) {
        // Must be worked out as `count` does for an hourly window, or failures of a past hour
        // would be taken for current ones. With a limit of 10, 7 failures and 3 checks under way
        // refuse the next login; if one of the three succeeds, a place is free again.
        const std::int64_t start = now / 1000 / 3600 * 3600;
        const auto kept = counts_.find(nameKey);
        const std::int64_t failed = kept != counts_.end() && kept->second.first == start ? kept->second.second : 0;
        if (failed + under->second >= limits_.usernameFailuresPerHour)
            return routeError("rate_limited", "username_logins", start + 3600 - now / 1000);
    }
    // The shared counter is given seconds, while `count` takes milliseconds. If it fails, the
    // login is turned away rather than let through uncounted.
    if (shared_) {
        const auto global = shared_->count("global_logins", limits_.globalLoginsPerMinute, 60, now / 1000);
        if (global.failed()) return routeError("unavailable", std::nullopt, 60);
        if (global.value) return routeError("rate_limited", "global_logins", global.value);
    } else if (const auto wait = count("global_logins:all", limits_.globalLoginsPerMinute, 60, now)) {
        return routeError("rate_limited", "global_logins", wait);
    }
    const auto found = std::find_if(accounts_.begin(), accounts_.end(),
                                    [&](const Account& account) { return account.username == name; });
    // With no accounts there is no hash to borrow for the check below, so the failure is counted
    // and answered at once.
    if (found == accounts_.end() && accounts_.empty()) {
        count(nameKey, limits_.usernameFailuresPerHour, 3600, now);
        return routeError("login_failed");
    }
    PasswordCheck check;
    // An unknown name costs the same check as a known one.
    check.hash = found != accounts_.end() ? found->passwordHash : accounts_.front().passwordHash;
    check.password = password;
    if (found != accounts_.end()) check.account = static_cast<std::size_t>(found - accounts_.begin());
    check.nameKey = nameKey;
    check.address = address;
    // Each increment needs one `settle`. `checking_` has no time window, so a check never taken
    // back would go on using up a place of its name.
    ++checking_[nameKey];
    return check;
}

// The hash is computed before `account` is looked at, so an unknown name takes the same work. It
// still fails when the password happens to fit the borrowed hash.
bool AccountRoutes::verify(const PasswordCheck& check) {
    const bool good =
        crypto_pwhash_str_verify(check.hash.c_str(), check.password.c_str(), check.password.size()) == 0;
    return good && check.account;
}

// An entry is erased at zero, so the map holds only names with checks under way.
void AccountRoutes::settle(const PasswordCheck& check) {
    const auto under = checking_.find(check.nameKey);
    if (under != checking_.end() && --under->second <= 0) checking_.erase(under);
}

// No failure is counted, since the password was never tried. The uses already counted in `begin`
// and `login` stay spent.
HttpAnswer AccountRoutes::busy(const PasswordCheck& check) {
    settle(check);
    return routeError("rate_limited", "global_logins", 1);
}

void AccountRoutes::abandon(const PasswordCheck& check, bool good, std::int64_t now) {
    settle(check);
    if (!good || !check.account) count(check.nameKey, limits_.usernameFailuresPerHour, 3600, now);
}

// The check is settled before its failure is counted, so that one attempt does not weigh on the
// name twice.
HttpAnswer AccountRoutes::finish(const PasswordCheck& check, bool good, std::int64_t now) {
    settle(check);
    if (!good || !check.account || *check.account >= accounts_.size()) {
        count(check.nameKey, limits_.usernameFailuresPerHour, 3600, now);
        return routeError("login_failed");
    }
    const std::size_t account = *check.account;
    const Account& found = accounts_[account];
    const std::int64_t seconds = now / 1000;
    // 64 bytes is also the length `file` demands of a token. A source that gives another length
    // yields no session.
    Bytes token = random_(64);
    if (token.size() != 64) return routeError("unavailable", std::nullopt, 60);
    const std::int64_t expires = seconds + limits_.sessionSeconds;
    // The store is given the username, not the index, because `accountOf` looks the name up in its
    // own process's list.
    if (sharedSessions_) {
        const auto hash = Crypto::sha256({token});
        if (!sharedSessions_->addSession(Bytes(hash.begin(), hash.end()), found.username, expires, now,
                                         static_cast<std::int64_t>(limits_.sessionsPerAccount))) {
            sodium_memzero(token.data(), token.size());
            log("the store failed (login); answered unavailable");
            return routeError("unavailable", std::nullopt, 60);
        }
        return signedIn(found, token, expires, check.address);
    }
    // Expired sessions go first, so they do not count towards the account's limit. The positions
    // gathered next hold only until `sessions_` changes again, so a single one is erased: 16 live
    // sessions become 15, and the new one makes 16.
    std::erase_if(sessions_, [seconds](const Session& session) { return session.expires <= seconds; });
    // One more session than an account may have ends its oldest.
    std::vector<std::size_t> mine;
    for (std::size_t i = 0; i < sessions_.size(); ++i)
        if (sessions_[i].account == account) mine.push_back(i);
    if (mine.size() >= limits_.sessionsPerAccount) {
        const auto oldest = *std::min_element(mine.begin(), mine.end(), [this](std::size_t a, std::size_t b) {
            return sessions_[a].made < sessions_[b].made;
        });
        sessions_.erase(sessions_.begin() + static_cast<std::ptrdiff_t>(oldest));
    }
    // `expires` is in seconds but `made` in milliseconds; `made` serves only to rank an account's
    // sessions by age.
    sessions_.push_back(Session{Crypto::sha256({token}), account, expires, now});
    return signedIn(found, token, expires, check.address);
}

HttpAnswer AccountRoutes::signedIn(const Account& found, Bytes& token, std::int64_t expires,
                                   const std::string& address) {
    std::string packs;
    // Packs "autumn" and "winter" become "autumn,winter", and no packs an empty text. The pack id
    // rule allows no comma, so the list can be split again.
    for (const auto& pack : found.packs) packs += (packs.empty() ? "" : ",") + pack;
    const std::string body = RelayMessage::write(
        std::nullopt, RelayCatalog::http().at("login").response,
        {{"session", token}, {"expires", expires}, {"role", found.role}, {"packs", packs}});
    sodium_memzero(token.data(), token.size());
    log("signed in " + found.username + " from " + address);
    return HttpAnswer{200, body, std::nullopt};
}

// The pointer leads into `sessions_` and is good only until that vector changes. A session is over
// in the very second of `expires`, which agrees with the `<=` used when `finish` clears old ones.
const AccountRoutes::Session* AccountRoutes::session(const Bytes& token, std::int64_t now) {
    const auto hash = Crypto::sha256({token});
    const Session* match = nullptr;
    // Every kept hash is compared whole, with no early end.
    for (const Session& kept : sessions_)
        if (crypto_verify_32(kept.hash.data(), hash.data()) == 0 && kept.expires > now / 1000) match = &kept;
    return match;
}

Read<std::size_t> AccountRoutes::accountOf(const Bytes& token, std::int64_t now) {
    if (!sharedSessions_) {
        const Session* found = session(token, now);
        if (!found) return {};
        return {Outcome::done, found->account};
    }
    const auto hash = Crypto::sha256({token});
    const auto name = sharedSessions_->sessionAccount(Bytes(hash.begin(), hash.end()), now / 1000);
    // The store's own outcome is passed on, so that `file` can answer a failing store with
    // unavailable instead of unauthorized.
    if (!name.found()) return {name.outcome, 0};
    // Every process reads the same accounts file; a name it does not have is no account here.
    const auto it = std::find_if(accounts_.begin(), accounts_.end(),
                                 [&](const Account& account) { return account.username == name.value; });
    if (it == accounts_.end()) return {};
    return {Outcome::done, static_cast<std::size_t>(it - accounts_.begin())};
}

// `session` returns a pointer into `sessions_`, so its distance from the start is the position to
// erase; nothing may change the vector in between.
HttpAnswer AccountRoutes::logout(const RelayMessage::Fields& fields, std::int64_t now) {
    const Bytes& token = std::get<Bytes>(fields.at("session"));
    if (sharedSessions_) {
        const auto hash = Crypto::sha256({token});
        if (!sharedSessions_->endSession(Bytes(hash.begin(), hash.end()))) return routeError("unavailable", std::nullopt, 60);
        return HttpAnswer{200, "{}", std::nullopt};
    }
    // Ending a session that has already ended is no error: the caller wanted it gone.
    if (const Session* found = session(token, now))
        sessions_.erase(sessions_.begin() + (found - sessions_.data()));
    return HttpAnswer{200, "{}", std::nullopt};
}

// The address is counted before the token is looked at, so requests with wrong tokens use up the
// allowance as well. Path, pack right and folder are judged only once a live session is found.
HttpAnswer AccountRoutes::file(std::string_view path, std::string_view authorization, const std::string& address,
                               std::int64_t now) {
    if (!servesFiles(path)) return routeError("not_found");
    if (const auto wait =
            count("address_files:" + RelayCore::addressKey(address), limits_.addressFilesPerMinute, 60, now))
        return routeError("rate_limited", "address_files", wait);
    const std::string_view credentials = trimmed(authorization);
    // The prefix includes its space, hence the 7 cut off below. A bare "Bearer " has lost that
    // space to `trimmed` and is refused here; extra spaces before the token are trimmed away.
    if (!samePrefixIgnoringCase(credentials, "bearer ")) return routeError("unauthorized");
    const auto token = WireBytes::fromBase64url(trimmed(credentials.substr(7)), 64);
    if (!token) return routeError("unauthorized");
    const auto found = accountOf(*token, now);
    if (found.failed()) return routeError("unavailable", std::nullopt, 60);
    if (!found.found()) return routeError("unauthorized");
    // Only the two plain names of the template: anything else (a query, an encoded character,
    // a dot segment, another level) does not make the same path back.
    const std::string_view rest = path.substr(packsPrefix.size());
    // For "/v1/packs/autumn/a.json" the rest is "autumn/a.json" and the slash is at 6, which gives
    // the pack "autumn" and the file "a.json".
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return routeError("bad_request");
    const std::string_view pack = rest.substr(0, slash);
    const std::string_view file = rest.substr(slash + 1);
    const auto canonical = RelayCatalog::packFile(pack, file);
    if (!canonical || *canonical != path) return routeError("bad_request");
    const Account& account = accounts_[found.value];
    // Judged before the folder is opened, so an account without the pack gets the same answer
    // whether or not the file exists.
    if (std::find(account.packs.begin(), account.packs.end(), pack) == account.packs.end())
        return routeError("forbidden");
    if (!packs_) return routeError("not_found");
    auto read = packs_->open(pack, file);
    // The size is known only after opening, so the bytes are counted here, and a refusal drops the
    // opened file unsent. An empty file counts as 1. With the default of 256 MiB, two files of 100
    // MiB pass in one minute and a third is refused.
    if (read.file) {
        // A download costs what it sends: many large files are held back like many small ones.
        if (const auto wait = count("address_file_bytes:" + RelayCore::addressKey(address),
                                    limits_.addressFileBytesPerMinute, 60, now, true, std::max<std::int64_t>(read.file->size(), 1)))
            return routeError("rate_limited", "address_files", wait);
        return HttpAnswer{200, {}, std::nullopt, std::move(read.file)};
    }
    // Three refusals give the asker the same not_found, and the log tells the last two apart. Only
    // `failed` leaves the switch, to be answered as something worth trying again.
    switch (read.refusal) {
    case PackFolder::Refusal::missing: return routeError("not_found");
    case PackFolder::Refusal::notAFile:
        log("refused to serve " + std::string(pack) + "/" + std::string(file) + ": not a plain file");
        return routeError("not_found");
    case PackFolder::Refusal::tooLarge:
        log("refused to serve " + std::string(pack) + "/" + std::string(file) + ": over the size limit");
        return routeError("not_found");
    case PackFolder::Refusal::failed: break;
    }
    log("could not read " + std::string(pack) + "/" + std::string(file) + "; answered unavailable");
    return routeError("unavailable", std::nullopt, 60);
}

} // namespace pelorix::relay
