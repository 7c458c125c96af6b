// Arbitrary accounts files, login and logout bodies and pack-file requests at the relay: nothing
// crashes, an accepted accounts file keeps every rule, every login answer is one the app reads as
// an outcome of its own, and no file is served without a session's pack and a path of the template.
#include "FuzzInput.h"
#include "relaycore/AccountRoutes.h"

#include "packs/Account.h"
#include "pairing/RelayCatalog.h"
#include "pairing/RelayMessage.h"

#include <sodium.h>

#include <limits>
#include <string>

using pelorix::fuzzing::require;
namespace relay = pelorix::relay;

namespace {

// One set of routes and one signed-in session serve all inputs, so what a request changes in the
// routes carries over to later inputs.
struct Fixture {
    relay::AccountRoutes routes;
    std::string bearer;
    std::int64_t now = 1'800'000'000'000;

    // Hashes at libsodium's lowest cost. The cost is stored in the hash string, so checking a
    // password against it during the run is cheap as well.
    static std::string quick(const char* password) {
        char out[crypto_pwhash_STRBYTES];
        require(crypto_pwhash_str(out, password, std::char_traits<char>::length(password), crypto_pwhash_OPSLIMIT_MIN,
                                  crypto_pwhash_MEMLIMIT_MIN) == 0);
        return out;
    }
    // All requests come from one address at one fixed instant, so a counting window would never
    // pass and ordinary limits would soon refuse everything. The session length of 2^40 seconds is
    // about 1.1e15 milliseconds, which still fits the type when added to now.
    static relay::AccountLimits lifted() {
        relay::AccountLimits limits;
        limits.addressLoginsPerHour = std::numeric_limits<std::int64_t>::max();
        limits.usernameFailuresPerHour = std::numeric_limits<std::int64_t>::max();
        limits.globalLoginsPerMinute = std::numeric_limits<std::int64_t>::max();
        limits.addressFilesPerMinute = std::numeric_limits<std::int64_t>::max();
        limits.sessionSeconds = std::int64_t{1} << 40;
        return limits;
    }

    Fixture()
        : routes({{"ada.tester", quick("correct horse battery"), "tester", {"autumn"}}}, nullptr,
                 [](std::size_t n) { return std::vector<std::uint8_t>(n, 7); }, lifted()) {
        // Signs in through the real route, so the bearer is one these routes issued. now already
        // has its value here, as member initialisers run before the constructor body.
        const auto answer = routes.http(
            "/v1/login", R"({"v":1,"username":"ada.tester","password":"correct horse battery"})", "192.0.2.1", now);
        const auto outcome = pelorix::LoginOutcome::read(answer.status, answer.body);
        require(std::holds_alternative<pelorix::LoginOutcome::SignedIn>(outcome));
        bearer = std::get<pelorix::LoginOutcome::SignedIn>(outcome).session.authorization();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The low two bits choose the case and bit 2 chooses the credential for files: 3 sends the
    // text itself as authorization, 7 sends the fixture's bearer.
    switch (data[0] % 4) {
    case 0: {
        std::string error;
        if (const auto accounts = relay::AccountRoutes::readAccounts(text, error)) {
            for (const auto& account : *accounts) {
                require(pelorix::RelayMessage::valid("username", account.username));
                require(account.role == "admin" || account.role == "team" || account.role == "tester" ||
                        account.role == "brand");
                require(account.packs.size() <= 16);
                // Joining the pack to a plain file name tests the pack name alone: an accepted one
                // must form a path.
                for (const auto& pack : account.packs) require(pelorix::RelayCatalog::packFile(pack, "a.json").has_value());
            }
        } else {
            require(!error.empty());
        }
        break;
    }
    case 1:
    case 2: {
        const auto answer = fixture.routes.http(data[0] % 4 == 1 ? "/v1/login" : "/v1/logout", text, "192.0.2.1",
                                                fixture.now);
        if (data[0] % 4 == 1)
            require(!std::holds_alternative<pelorix::LoginOutcome::Unavailable>(
                pelorix::LoginOutcome::read(answer.status, answer.body)));
        else
            require(answer.status == 200 || answer.status == 400 || answer.status == 426);
        break;
    }
    default: {
        // With no packs folder nothing is ever served; the answer tells why in the relay's terms.
        const auto answer = fixture.routes.file(text, data[0] & 4 ? fixture.bearer : std::string(text), "192.0.2.1",
                                                fixture.now);
        require(answer.status != 200);
        require(pelorix::RelayError::read(answer.body, answer.status).has_value());
        // These two statuses are allowed only for a well-formed path; other refusals say nothing
        // about it.
        if (relay::AccountRoutes::servesFiles(text) && (answer.status == 403 || answer.status == 404)) {
            // The min keeps substr from throwing on a text shorter than the prefix.
            // "/v1/packs/autumn/a.json" leaves "autumn/a.json", which splits at index 6.
            const auto rest = text.substr(std::min(text.size(), std::string_view("/v1/packs/").size()));
            const auto slash = rest.find('/');
            // npos is tested first because npos + 1 wraps to 0. The path rebuilt from both parts
            // must equal the whole text, so no second spelling of a path gets this far.
            require(slash != std::string_view::npos &&
                    pelorix::RelayCatalog::packFile(rest.substr(0, slash), rest.substr(slash + 1)) == std::string(text));
        }
        break;
    }
    }
    return 0;
}
