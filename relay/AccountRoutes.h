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
    // Password checks are costly on purpose and run on the relay's one loop: at most one a second
    // keeps the pairs' traffic flowing under a flood of logins.
    std::int64_t globalLoginsPerMinute = 60;
    std::int64_t addressFilesPerMinute = 600;
    std::int64_t sessionSeconds = 12 * 3600;
    std::size_t sessionsPerAccount = 16;       // the oldest ends when one more is made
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

    static bool serves(std::string_view path);
    static bool servesFiles(std::string_view path);

    // One POST to "/v1/login" or "/v1/logout"; `now` in milliseconds since 1970.
    HttpAnswer http(std::string_view path, std::string_view body, const std::string& address, std::int64_t now);
    // One GET of a pack file with the request's Authorization header (empty when none).
    HttpAnswer file(std::string_view path, std::string_view authorization, const std::string& address,
                    std::int64_t now);

    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    std::size_t sessions() const { return sessions_.size(); }

  private:
    struct Session {
        std::array<std::uint8_t, 32> hash;
        std::size_t account;
        std::int64_t expires; // seconds since 1970
        std::int64_t made;
    };

    HttpAnswer login(const RelayMessage::Fields& fields, const std::string& address, std::int64_t now);
    HttpAnswer logout(const RelayMessage::Fields& fields, std::int64_t now);
    // The live session of the token, or null.
    const Session* session(const Bytes& token, std::int64_t now);
    std::optional<std::int64_t> count(const std::string& key, std::int64_t limit, std::int64_t window,
                                      std::int64_t now, bool add = true);
    void log(const std::string& line);

    std::vector<Account> accounts_;
    const PackFolder* packs_;
    std::function<Bytes(std::size_t)> random_;
    AccountLimits limits_;
    std::function<void(const std::string&)> log_;
    std::vector<Session> sessions_;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> counts_; // key -> (window start, count)
    std::string unknownHash_; // checked for unknown names, so they take as long as known ones
};

} // namespace pelorix::relay
