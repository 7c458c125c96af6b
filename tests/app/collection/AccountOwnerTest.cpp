// The account session's owner on the main thread: keychain calls that wait never hold the event
// loop, and against the relay program over TLS it signs in, fetches a file of a pack it may see,
// is refused one it may not, and signs out.
#include "../together/Fixture.h"

#include "collection/AccountOwner.h"

#include <QDateTime>
#include <QTimer>
#include <gtest/gtest.h>
#include <sodium.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace pelorix {
namespace {

// A keychain whose every call waits until the test lets it go, as one does behind an unlock prompt.
class WaitingStore final : public SecretStore {
  public:
    // State shared between the worker and the test. It sits behind a pointer, so the store's const
    // methods can change it, and the mutex guards the flag, the count and the items alike.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        int calls = 0;
        std::map<std::string, SecretBytes, std::less<>> items;
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();

    // The gate stays open from here on, so later reads pass without waiting.
    void release() const {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
        gate->opened.notify_all();
    }
    Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view name) const override {
        std::unique_lock lock(gate->mutex);
        // Counted before the wait, so calls() == 1 tells the test that the worker is inside the
        // read and not merely about to start it.
        ++gate->calls;
        // Waiting gives up the mutex, which is what lets calls() and release() take it meanwhile.
        // The condition is checked first, so a release that came earlier is not missed, and a
        // spurious wakeup goes back to waiting.
        gate->opened.wait(lock, [this] { return gate->open; });
        const auto found = gate->items.find(name);
        if (found == gate->items.end()) return std::optional<SecretBytes>();
        return std::optional<SecretBytes>(found->second);
    }
    // Takes the lock but does not wait for the gate.
    Result<Done, KeyStoreError> write(std::string_view name, const SecretBytes& secret) const override {
        std::lock_guard lock(gate->mutex);
        gate->items[std::string(name)] = secret;
        return Done{};
    }
    Result<Done, KeyStoreError> remove(std::string_view name) const override {
        std::lock_guard lock(gate->mutex);
        if (const auto found = gate->items.find(name); found != gate->items.end()) gate->items.erase(found);
        return Done{};
    }
    int calls() const {
        std::lock_guard lock(gate->mutex);
        return gate->calls;
    }
};

// Services with a real clock and no network. A request gets an empty reply on a later turn of the
// event loop, not inside the call, so a callback cannot run while its caller is still at work. get
// and post have the same signature and share one function.
AccountKeeper::Services offline(std::shared_ptr<const SecretStore> store) {
    AccountKeeper::Services services;
    services.store = std::move(store);
    services.now = [] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    services.post = [](const std::string&, const std::string&, AccountKeeper::Answer done) {
        QTimer::singleShot(0, [done = std::move(done)] { done({}); });
    };
    services.get = services.post;
    return services;
}

TEST(AccountOwner, AKeychainThatWaitsNeverHoldsTheEventLoop) {
    linktest::app();
    auto store = std::make_shared<WaitingStore>();
    AccountSession session;
    session.token.assign(64, 9);
    // An hour ahead of the real time, because offline() reads the system clock; a fixed date would
    // one day count as expired.
    session.expires = QDateTime::currentSecsSinceEpoch() + 3600;
    session.packs = {"autumn"};
    const std::string stored = session.stored();
    // Filled without the lock, which is fine only because no owner and so no worker exists yet.
    store->gate->items[std::string(AccountSessionStore::name)] = SecretBytes(stored.begin(), stored.end());

    AccountOwner owner(offline(store));
    int changes = 0;
    QObject::connect(&owner, &AccountOwner::changed, [&] { ++changes; });
    owner.keeper().start();
    // The read is under way on the worker, and the loop still turns.
    ASSERT_TRUE(linktest::waitFor([&] { return store->calls() == 1; }));
    // A timer of zero fires only when the loop turns. If the main thread were stuck behind the
    // keychain, this flag would stay false.
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    ASSERT_TRUE(linktest::waitFor([&] { return turned; }));
    EXPECT_EQ(owner.keeper().state(), AccountKeeper::State::loading);
    // Entering the loading state is not reported as a change; the one signal expected below comes
    // from the load's result.
    EXPECT_EQ(changes, 0);

    store->release();
    ASSERT_TRUE(linktest::waitFor([&] { return owner.keeper().state() == AccountKeeper::State::signedIn; }));
    EXPECT_EQ(*owner.keeper().session(), session);
    EXPECT_EQ(changes, 1);
}

TEST(AccountOwner, AnOwnerGoneWhileTheKeychainWaitsIsNeverCalledBack) {
    linktest::app();
    auto store = std::make_shared<WaitingStore>();
    {
        // The owner ends at the close of this block while its worker is still inside read. The
        // gate opens only afterwards, so a destructor that waited for the worker would hang here
        // for good.
        AccountOwner owner(offline(store));
        QObject::connect(&owner, &AccountOwner::changed, [] { ADD_FAILURE() << "called back after its end"; });
        owner.keeper().start();
        ASSERT_TRUE(linktest::waitFor([&] { return store->calls() == 1; }));
    }
    store->release();
    // Turns the loop a little longer, so that a callback still on its way would arrive and trip
    // the ADD_FAILURE above.
    linktest::settle(100);
}

// The relay program with accounts and packs, on a free port of 127.0.0.1.
class RelayProgram {
  public:
    // Gives the port, or nothing when the program was not built in. The database name carries the
    // time in milliseconds, so a run does not pick up the sessions of an earlier one.
    std::optional<quint16> start(const QStringList& extra) {
#ifdef PELORIX_RELAY_PROGRAM
        return process_.start(QStringLiteral(PELORIX_RELAY_PROGRAM),
                              linktest::scratch() + "/account-relay-" +
                                  QString::number(QDateTime::currentMSecsSinceEpoch()) + ".sqlite",
                              extra);
#else
        (void)extra;
        return std::nullopt;
#endif
    }

  private:
    linktest::RelayProcess process_;
};

TEST(AccountOwner, SignsInAtTheRelayProgramFetchesWhatItMaySeeAndSignsOut) {
#ifndef PELORIX_RELAY_PROGRAM
    // GTEST_SKIP returns from the test, but what follows still has to compile, hence the fallback
    // branch in RelayProgram::start.
    GTEST_SKIP() << "built without the relay program";
#endif
    const std::filesystem::path root = (linktest::scratch() + "/account-relay-files").toStdString();
    std::filesystem::create_directories(root / "packs" / "autumn");
    std::filesystem::create_directories(root / "packs" / "winter");
    // The length 8 is given because the literal contains zero bytes, at which a plain C string
    // would end. With the filler the file has 70,008 bytes.
    const std::string coat = std::string("glTF\x02\x00\x00\x00", 8) + std::string(70000, 'c');
    std::ofstream(root / "packs" / "autumn" / "fox_coat.glb", std::ios::binary) << coat;
    // The file really exists at the relay, so a refusal for this pack comes from the session's
    // list and not from a missing file.
    std::ofstream(root / "packs" / "winter" / "scarf.json") << "{}";
    const std::string password = "correct horse battery";
    char hash[crypto_pwhash_STRBYTES];
    // The lowest cost limits keep the hashing quick. The result is a zero-terminated string that
    // holds its own salt and settings, so it can go into the accounts file as it stands.
    ASSERT_EQ(crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    std::ofstream(root / "accounts.json") << R"({"accounts":[{"username":"ada.tester","passwordHash":")" << hash
                                          << R"(","role":"tester","packs":["autumn"]}]})";

    RelayProgram relay;
    const auto port = relay.start({"--accounts", QString::fromStdString((root / "accounts.json").string()), "--packs",
                                   QString::fromStdString((root / "packs").string())});
    ASSERT_TRUE(port);

    // Has a lock, unlike a plain map, because the keychain jobs run on a worker while holds() is
    // asked from the test's thread.
    struct MemoryStore final : SecretStore {
        mutable std::mutex mutex;
        mutable std::map<std::string, SecretBytes, std::less<>> items;
        Result<std::optional<SecretBytes>, KeyStoreError> read(std::string_view name) const override {
            std::lock_guard lock(mutex);
            const auto found = items.find(name);
            if (found == items.end()) return std::optional<SecretBytes>();
            return std::optional<SecretBytes>(found->second);
        }
        Result<Done, KeyStoreError> write(std::string_view name, const SecretBytes& secret) const override {
            std::lock_guard lock(mutex);
            items[std::string(name)] = secret;
            return Done{};
        }
        Result<Done, KeyStoreError> remove(std::string_view name) const override {
            std::lock_guard lock(mutex);
            items.erase(std::string(name));
            return Done{};
        }
        bool holds() const {
            std::lock_guard lock(mutex);
            return items.count(std::string(AccountSessionStore::name)) == 1;
        }
    };
    auto store = std::make_shared<MemoryStore>();
    const auto endpoint = linktest::endpointAt(*port);
    RelayHTTP http(endpoint);
    QObject context;
    // Built after the store, http and context it is given, and so destroyed before them.
    AccountOwner owner(AccountOwner::at(store, http, endpoint, &context));
    owner.keeper().start();
    // Waits for the load of the empty store to end, so the sign-in below starts from a settled
    // state.
    ASSERT_TRUE(linktest::waitFor([&] { return owner.keeper().state() == AccountKeeper::State::signedOut; }));

    std::optional<LoginOutcome::Outcome> outcome;
    ASSERT_TRUE(owner.keeper().signIn("Ada.Tester", password, [&](const auto& got) { outcome = got; }));
    ASSERT_TRUE(linktest::waitFor([&] { return outcome.has_value(); }, 30000));
    ASSERT_TRUE(std::holds_alternative<LoginOutcome::SignedIn>(*outcome)) << outcome->index();
    EXPECT_EQ(owner.keeper().session()->packs, std::vector<std::string>{"autumn"});
    // The outcome comes before the save has finished on the worker, so the store needs a wait of
    // its own.
    ASSERT_TRUE(linktest::waitFor([&] { return store->holds(); }));

    std::optional<AccountKeeper::Fetched> file;
    owner.keeper().fetch("autumn", "fox_coat.glb", [&](AccountKeeper::Fetched got) { file = std::move(got); });
    ASSERT_TRUE(linktest::waitFor([&] { return file.has_value(); }));
    ASSERT_TRUE(file->ok());
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not two texts of 70,008
    // bytes.
    EXPECT_TRUE(file->value() == coat) << file->value().size();

    // A pack the session does not list is never asked for; one the relay refuses is its refusal.
    file.reset();
    owner.keeper().fetch("winter", "scarf.json", [&](AccountKeeper::Fetched got) { file = std::move(got); });
    // No wait here: the refusal has to be there as soon as fetch returns, since nothing is sent.
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, AccountKeeper::Fetched(fail(AccountKeeper::Refusal::notListed)));
    file.reset();
    // The pack is listed but has no such file, so this request does go out and the relay's answer
    // decides.
    owner.keeper().fetch("autumn", "hat.glb", [&](AccountKeeper::Fetched got) { file = std::move(got); });
    ASSERT_TRUE(linktest::waitFor([&] { return file.has_value(); }));
    EXPECT_EQ(*file, AccountKeeper::Fetched(fail(AccountKeeper::Refusal::missing)));

    // After signing out, the relay no longer honours the token either.
    const std::string authorization = owner.keeper().session()->authorization();
    // The authorization text was copied above because signOut drops the session at once, and
    // session() would then be null.
    std::optional<bool> ended;
    owner.keeper().signOut([&](bool relayEnded) { ended = relayEnded; });
    // Two separate things are awaited: the relay's reply to the logout and the removal of the kept
    // item on the worker.
    ASSERT_TRUE(linktest::waitFor([&] { return ended.has_value() && !store->holds(); }));
    EXPECT_TRUE(*ended);
    RelayGet get(endpoint, 1 << 20);
    std::optional<int> status;
    // Asks the relay directly with the old token, since the keeper would refuse by itself without
    // a session. A reply without a status becomes 0, so the wait below ends in that case too.
    get.get("/v1/packs/autumn/fox_coat.glb", authorization, [&](AccountKeeper::Reply reply) { status = reply.status.value_or(0); });
    ASSERT_TRUE(linktest::waitFor([&] { return status.has_value(); }));
    EXPECT_EQ(*status, 401);
}

} // namespace
} // namespace pelorix
