#pragma once
// Signing in at the relay to fetch the files of preview packs: the login request, the reading of
// the relay's reply into an outcome, the session it gives and where it is kept between launches.
// These values do no input or output: their owner posts the bodies and hands in the replies. The
// password and the session token never appear in a description.
#include "pairing/RelayMessage.h"
#include "platform/RawEnum.h"
#include "platform/Result.h"
#include "storage/KeyStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

enum class AccountRole { admin, team, tester, brand };

class LoginRequest {
  public:
    // The user name trimmed and lowercased, the password as typed; absent unless both fit the
    // relay's types.
    static std::optional<LoginRequest> make(std::string_view username, std::string_view password);
    // The login route's path, empty when the catalogue has none.
    static std::string path();

    LoginRequest(const LoginRequest&) = default;
    LoginRequest& operator=(const LoginRequest&) = default;
    ~LoginRequest();

    const std::string& username() const { return username_; }
    // The body of the login post; empty when a field does not fit.
    std::string body() const;
    std::string description() const { return "LoginRequest(…)"; }

  private:
    LoginRequest(std::string username, std::string password)
        : username_(std::move(username)), password_(std::move(password)) {}
    std::string username_;
    std::string password_;
};

struct AccountSession {
    std::vector<std::uint8_t> token; // 64 bytes
    std::int64_t expires = 0;        // whole seconds since 1970
    AccountRole role = AccountRole::tester;
    std::vector<std::string> packs;

    // From the typed fields of a login reply (or of a stored session).
    static std::optional<AccountSession> make(const RelayMessage::Fields& fields);

    bool isValid(double now) const;
    bool mayShow(std::string_view pack) const;
    std::string authorization() const;
    std::optional<std::string> packFilePath(std::string_view pack, std::string_view file) const;
    std::string logoutBody() const;
    std::string stored() const;
    std::string description() const;

    friend bool operator==(const AccountSession&, const AccountSession&) = default;
};

// A refusal from the relay, read only when it follows the relay's own rules.
struct RelayError {
    std::string code;
    std::optional<std::string> limit;
    std::optional<std::int64_t> retry;

    static std::optional<RelayError> read(std::string_view body, int status);
    friend bool operator==(const RelayError&, const RelayError&) = default;
};

namespace LoginOutcome {
struct SignedIn {
    AccountSession session;
    friend bool operator==(const SignedIn&, const SignedIn&) = default;
};
struct Limited {
    std::optional<std::int64_t> retry;
    friend bool operator==(const Limited&, const Limited&) = default;
};
struct Failed {
    friend bool operator==(const Failed&, const Failed&) = default;
};
struct NeedsUpdate {
    friend bool operator==(const NeedsUpdate&, const NeedsUpdate&) = default;
};
struct Unavailable {
    friend bool operator==(const Unavailable&, const Unavailable&) = default;
};
struct Refused {
    friend bool operator==(const Refused&, const Refused&) = default;
};
using Outcome = std::variant<SignedIn, Limited, Failed, NeedsUpdate, Unavailable, Refused>;

Outcome read(int status, std::string_view body);
} // namespace LoginOutcome

// The session kept in a secret store (the keychain in the app) between launches.
class AccountSessionStore {
  public:
    static constexpr std::string_view name = "pelorix.account.session";

    explicit AccountSessionStore(const SecretStore& store) : store_(store) {}

    Result<Done, KeyStoreError> save(const AccountSession& session) const;
    // The kept session while it is still valid; a kept item that is unreadable, invalid or
    // expired is removed.
    Result<std::optional<AccountSession>, KeyStoreError> load(double now) const;
    Result<Done, KeyStoreError> clear() const;

  private:
    const SecretStore& store_;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::AccountRole, "admin", "team", "tester", "brand");
