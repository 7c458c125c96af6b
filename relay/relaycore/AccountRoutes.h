#pragma once
// The relay's side of account sign-in: "/v1/login" answers a session for an account of the
// relay's own accounts file, "/v1/logout" ends one, and "/v1/packs/<pack>/<file>" serves a
// preview pack's file to a session whose account may see that pack.
//
// Passwords are kept only as libsodium password hashes. A session's token is drawn at random and
// only its hash is kept; a presented token is hashed and compared with every kept hash in constant
// time. No line of the log holds a token, a password or a name that failed to sign in.
#include "PackFolder.h"
#include "RelayCore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix::relay {

struct Account {
    std::string username;
    std::string passwordHash; // crypto_pwhash_str
    std::string role;         // admin, team, tester or brand
    std::vector<std::string> packs;
};

// Counts are per window; windows in seconds.
struct AccountLimits {
    std::int64_t addressLoginsPerHour = 30;    // every login post of one address
    std::int64_t usernameFailuresPerHour = 10; // failed logins of one name, then the name waits
    // Password checks are costly on purpose: at most one a second keeps a flood of logins from
    // taking the machine, though they run beside the relay's loop rather than on it.
    std::int64_t globalLoginsPerMinute = 60;
    std::int64_t addressFilesPerMinute = 600;
    std::int64_t addressFileBytesPerMinute = 256LL * 1024 * 1024; // what one address's downloads send
    std::int64_t sessionSeconds = 12 * 3600;
    std::size_t sessionsPerAccount = 16;       // the oldest ends when one more is made
};

// A login waiting for its password check, which is made apart from the routes (see `verify`) so
// that it need not hold the loop that asked.
struct PasswordCheck {
    std::string hash; // the account's, or a stand-in's for an unknown name
    std::string password;
    std::optional<std::size_t> account; // none: the name is no account's
    std::string nameKey;
    std::string address; // the address key
};

class AccountRoutes {
  public:
    // A login body of the longest name and password fits with room to spare.
    static constexpr std::size_t maxBodyBytes = 1024;

    // The accounts of an accounts file:
    //   {"accounts": [{"username": "...", "passwordHash": "$argon2id$...", "role": "tester",
    //                  "packs": ["autumn"]}]}
    // Absent with the reason in `error` when any account breaks a rule of the sign-in fields or
    // a name comes twice.
    static std::optional<std::vector<Account>> readAccounts(std::string_view text, std::string& error);
    // The stored form of a password, or absent when the password does not fit the sign-in rules
    // (12 to 128 printable ASCII characters) or the hash could not be made.
    static std::optional<std::string> hashPassword(std::string_view password);

    // `packs` may be null: then every pack file is missing.
    AccountRoutes(std::vector<Account> accounts, const PackFolder* packs, std::function<Bytes(std::size_t)> random,
                  AccountLimits limits = {});

    // The global count kept with other relay processes; none: counted here.
    void setSharedCounts(SharedCounts* counts) { shared_ = counts; }
    // The sessions kept with other relay processes; none: kept here, in memory.
    void setSharedSessions(SharedSessions* sessions) { sharedSessions_ = sessions; }

    static bool serves(std::string_view path);
    static bool servesFiles(std::string_view path);

    // One POST to "/v1/login" or "/v1/logout"; `now` in milliseconds since 1970.
    HttpAnswer http(std::string_view path, std::string_view body, const std::string& address, std::int64_t now);
    // Like `http`, but a login whose password is to be checked comes back as that check: it is made
    // with `verify` anywhere, then exactly one of `finish`, `abandon` or `busy` takes it back.
    std::variant<HttpAnswer, PasswordCheck> begin(std::string_view path, std::string_view body,
                                                  const std::string& address, std::int64_t now);
    // Touches nothing of the routes, so it may run on any thread.
    static bool verify(const PasswordCheck& check);
    // The login's answer once its password was checked.
    HttpAnswer finish(const PasswordCheck& check, bool good, std::int64_t now);
    // The one who asked is gone: a failure still counts, but no session is made for no one.
    void abandon(const PasswordCheck& check, bool good, std::int64_t now);
    // The check could not be queued: the asker is told to try again shortly.
    HttpAnswer busy(const PasswordCheck& check);
    // One GET of a pack file with the request's Authorization header (empty when none).
    HttpAnswer file(std::string_view path, std::string_view authorization, const std::string& address,
                    std::int64_t now);

    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    std::size_t sessions() const { return sessions_.size(); }
    // Password checks begun and not yet taken back.
    std::size_t checking() const {
        std::size_t under = 0;
        for (const auto& [name, checks] : checking_) under += static_cast<std::size_t>(checks);
        return under;
    }

  private:
    struct Session {
        std::array<std::uint8_t, 32> hash;
        std::size_t account;
        std::int64_t expires; // seconds since 1970
        std::int64_t made;
    };

    std::variant<HttpAnswer, PasswordCheck> login(const RelayMessage::Fields& fields, const std::string& address,
                                                  std::int64_t now);
    // Takes a check out of those under way.
    void settle(const PasswordCheck& check);
    HttpAnswer logout(const RelayMessage::Fields& fields, std::int64_t now);
    // The login's answer with its new session's token, which is wiped.
    HttpAnswer signedIn(const Account& found, Bytes& token, std::int64_t expires, const std::string& address);
    // The live session of the token, or null.
    const Session* session(const Bytes& token, std::int64_t now);
    // The account of the token's live session, wherever sessions are kept.
    Read<std::size_t> accountOf(const Bytes& token, std::int64_t now);
    // Counts `amount` more for the key (checks only without `add`); answers the seconds to wait when
    // that would go over the limit.
    std::optional<std::int64_t> count(const std::string& key, std::int64_t limit, std::int64_t window,
                                      std::int64_t now, bool add = true, std::int64_t amount = 1);
    void log(const std::string& line);

    std::vector<Account> accounts_;
    const PackFolder* packs_;
    std::function<Bytes(std::size_t)> random_;
    AccountLimits limits_;
    std::function<void(const std::string&)> log_;
    std::vector<Session> sessions_;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> counts_; // key -> (window start, count)
    // name key -> checks under way, which count against the name's failures until they are known
    std::map<std::string, std::int64_t> checking_;
    SharedCounts* shared_ = nullptr;
    SharedSessions* sharedSessions_ = nullptr;
};

} // namespace pelorix::relay
