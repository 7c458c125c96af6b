/*
 * Takes one sign-in from the typed name and password to a session kept in a secret store. The
 * canned body from reply() feeds both the table of login outcomes and session(), so the later
 * tests work on a session that was read from a reply and not built by hand. MemoryStore stands in
 * for the secret store and lets the last test look at what is kept, plant bad bytes and make each
 * operation fail.
 */
#include "packs/Account.h"

#include "pairing/WireBytes.h"

#include <gtest/gtest.h>

#include <map>

using namespace pelorix;

namespace {

// The default of 64 bytes is the length a session token must have: the outcome table asks for 63
// and expects the reply to be turned down.
std::string tokenText(std::size_t bytes = 64) {
    return WireBytes::base64url(std::vector<std::uint8_t>(bytes, 0xAB));
}

// The order of the members matters, because a later test compares AccountSession::stored() with
// this text byte for byte.
std::string reply(const std::string& packs = "forest,meadow", const std::string& role = "tester",
                  std::size_t tokenBytes = 64) {
    return R"({"session":")" + tokenText(tokenBytes) + R"(","expires":1900000000,"role":")" + role +
           R"(","packs":")" + packs + R"("})";
}

// A secret store in memory that can be told to fail.
class MemoryStore final : public SecretStore {
  public:
    // A missing name is a success that holds an empty optional; only a broken store gives an
    // error, so callers can tell the two apart.
    Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view name) const override {
        if (broken) return fail(KeyStoreError{KeyStoreError::Kind::unavailable, 0});
        const auto found = items.find(std::string(name));
        if (found == items.end()) return std::optional<SecretBytes>();
        return std::optional<SecretBytes>(found->second);
    }
    Result<Done, KeyStoreError> write(std::string_view name, const SecretBytes& secret) const override {
        if (broken) return fail(KeyStoreError{KeyStoreError::Kind::unavailable, 0});
        items[std::string(name)] = secret;
        return Done{};
    }
    // Erasing a name that is not there still succeeds.
    Result<Done, KeyStoreError> remove(std::string_view name) const override {
        if (broken) return fail(KeyStoreError{KeyStoreError::Kind::unavailable, 0});
        items.erase(std::string(name));
        return Done{};
    }
    // Mutable because the overridden write and remove are const.
    mutable std::map<std::string, SecretBytes> items;
    bool broken = false;
};

// Uses EXPECT and an empty fallback session, since ASSERT can't be used in a function that returns
// a value. The session is copied out before the local outcome it lives in goes away.
AccountSession session() {
    const auto outcome = LoginOutcome::read(200, reply());
    const auto* signedIn = std::get_if<LoginOutcome::SignedIn>(&outcome);
    EXPECT_NE(signedIn, nullptr);
    return signedIn != nullptr ? signedIn->session : AccountSession{};
}

} // namespace

TEST(AccountLogin, TheUserNameIsCleanedAndBothFieldsMustFit) {
    // The name is trimmed and put in lower case, while the password is only checked: a line break
    // at its end refuses the request instead of being cut off.
    const auto request = LoginRequest::make("  Ada.Lovelace \n", "correct horse");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->username(), "ada.lovelace");
    EXPECT_EQ(request->body(), R"({"v":1,"username":"ada.lovelace","password":"correct horse"})");
    EXPECT_EQ(LoginRequest::path(), "/v1/login");
    EXPECT_EQ(request->description(), "LoginRequest(…)");
    // The limits sit between these rows: two letters are too few for a name and three will do;
    // eleven characters are too few for a password and twelve will do. The last password is long
    // enough but holds a character outside ASCII.
    EXPECT_FALSE(LoginRequest::make("ab", "correct horse"));
    EXPECT_FALSE(LoginRequest::make("ada", "elevenchars"));
    EXPECT_TRUE(LoginRequest::make("ada", "twelve chars"));
    EXPECT_FALSE(LoginRequest::make("ada", "twelve chars\n"));
    EXPECT_FALSE(LoginRequest::make("ada", "twelve ch\xC3\xA2rs"));
}

TEST(AccountLogin, RepliesReadIntoTheirOutcomes) {
    namespace O = LoginOutcome;
    struct Case {
        int status;
        std::string body;
        O::Outcome expect;
    };
    // Status and error text must agree: login_failed means Failed with 401 but Unavailable with
    // 400 or 503. A member or limit name that is not known also makes the reply Unavailable, while
    // a space after a good body does no harm.
    const std::vector<Case> cases{
        {401, R"({"error":"login_failed"})", O::Failed{}},
        {400, R"({"error":"login_failed"})", O::Unavailable{}},
        {429, R"({"error":"rate_limited","retry":30})", O::Limited{30}},
        {429, R"({"error":"rate_limited","limit":"username_logins"})", O::Limited{std::nullopt}},
        {429, R"({"error":"rate_limited","retry":30,"why":"x"})", O::Unavailable{}},
        {429, R"({"error":"rate_limited","limit":"no_such_limit"})", O::Unavailable{}},
        {426, R"({"error":"version_unsupported"})", O::NeedsUpdate{}},
        {400, R"({"error":"bad_request"})", O::Refused{}},
        {503, R"({"error":"login_failed"})", O::Unavailable{}},
        {503, "down", O::Unavailable{}},
        {200, reply("", "brand"), O::SignedIn{AccountSession{std::vector<std::uint8_t>(64, 0xAB), 1900000000, AccountRole::brand, {}}}},
        {200, reply("forest", "owner"), O::Unavailable{}},
        {200, reply("forest", "team", 63), O::Unavailable{}},
        {200, reply("Forest"), O::Unavailable{}},
        {200, reply() + " ", O::SignedIn{AccountSession{std::vector<std::uint8_t>(64, 0xAB), 1900000000, AccountRole::tester,
                                                     {"forest", "meadow"}}}},
        {200, reply().substr(0, 40), O::Unavailable{}},
        {200, R"({"pad":")" + std::string(1000, 'x') + R"(",)" + reply().substr(1), O::Unavailable{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginOutcome::read(c.status, c.body), c.expect) << c.status << " " << c.body;
}

TEST(AccountLogin, ASessionAuthorisesOnlyItsOwnPacksAndTellsNoSecret) {
    const auto s = session();
    // The expiry second itself is already too late.
    EXPECT_FALSE(s.isValid(1900000000.0));
    EXPECT_TRUE(s.isValid(1899999999.9));
    // A path is given only for a pack the session lists, and only for a lower-case file name
    // without a slash.
    EXPECT_EQ(s.packFilePath("forest", "fox.glb"), "/v1/packs/forest/fox.glb");
    EXPECT_FALSE(s.packFilePath("forest", "fox.GLB"));
    EXPECT_FALSE(s.packFilePath("forest", "a/fox.glb"));
    EXPECT_FALSE(s.packFilePath("woods", "fox.glb"));
    EXPECT_EQ(s.authorization(), "Bearer " + tokenText());
    EXPECT_EQ(s.logoutBody(), R"({"v":1,"session":")" + tokenText() + R"("})");
    EXPECT_EQ(s.description(), "AccountSession(role: tester, packs: 2, expires: 1900000000)");
    EXPECT_EQ(s.stored(), reply());
}

TEST(AccountLogin, TheKeptSessionLoadsWhileValidAndIsRemovedOtherwise) {
    MemoryStore store;
    // The store is used by reference, as the later changes to items and broken show, so it must
    // outlive this object.
    const AccountSessionStore kept(store);
    // The outer result tells whether the store worked, the optional inside it whether a valid
    // session was kept.
    EXPECT_EQ(*kept.load(0), std::nullopt);
    ASSERT_TRUE(kept.save(session()));
    EXPECT_EQ(*kept.load(1800000000), session());
    // Loading at the expiry second finds nothing and also deletes the entry, which the next line
    // checks.
    EXPECT_EQ(*kept.load(1900000000), std::nullopt);
    EXPECT_TRUE(store.items.empty());
    // Bytes that do not read as a session are treated like an expired one: no session, no error,
    // and the entry is removed.
    store.items[std::string(AccountSessionStore::name)] = SecretBytes{'{', '}'};
    EXPECT_EQ(*kept.load(0), std::nullopt);
    EXPECT_TRUE(store.items.empty());
    ASSERT_TRUE(kept.save(session()));
    ASSERT_TRUE(kept.clear());
    EXPECT_TRUE(store.items.empty());
    // A store that fails must show as a failed result, not as "no session kept".
    store.broken = true;
    EXPECT_FALSE(kept.load(0));
    EXPECT_FALSE(kept.save(session()));
}
