#pragma once
// The owner of the account session on the application's side: it loads the kept session at start,
// signs in and out at the relay, and fetches the files of preview packs with the session's bearer
// token. Keychain calls may wait on the user (an unlock prompt) or on a slow service, so every one
// of them runs as a job off the owner's thread; until the kept session is known there is none, and
// a keychain that is locked, absent or failing only means no session. Network and keychain come in
// as services, so the whole of it runs in tests without a window, a bus or a relay.
#include "packs/Account.h"
#include "platform/Result.h"
#include "storage/KeyStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelorix {

class AccountKeeper {
  public:
    // Larger pack files are not taken: the relay serves none larger.
    static constexpr std::size_t maxFileBytes = 64u * 1024 * 1024;

    enum class State {
        loading,   // the kept session is being read; counts as signed out
        signedOut,
        signingIn, // a login is on its way
        signedIn,
    };

    // An HTTP answer: no status when none arrived.
    struct Reply {
        std::optional<int> status;
        std::string body;
    };
    using Answer = std::function<void(Reply)>;
    // A job runs off the owner's thread, jobs one after another in the order given; the step it
    // returns runs on the owner's thread afterwards, and not at all once the owner is gone.
    using Job = std::function<std::function<void()>()>;

    struct Services {
        std::shared_ptr<const SecretStore> store;
        std::function<double()> now;
        std::function<void(Job)> work;
        // POSTs a body to a route of the relay catalogue; the answer comes later, never inside.
        std::function<void(const std::string& route, const std::string& body, Answer)> post;
        // GETs a path of the relay with an Authorization header; the answer comes later.
        std::function<void(const std::string& path, const std::string& authorization, Answer)> get;
    };

    enum class Refusal {
        notSignedIn,
        notListed,   // the session's account may not see that pack, or the file name is not a pack file's
        ended,       // the relay no longer knows the session: it is dropped here too
        forbidden,
        missing,
        unavailable, // no answer, or one that cannot be used
    };
    using Fetched = Result<std::string, Refusal>;

    explicit AccountKeeper(Services services);
    AccountKeeper(const AccountKeeper&) = delete;
    AccountKeeper& operator=(const AccountKeeper&) = delete;

    // Begins reading the kept session; returns at once.
    void start();

    State state() const;
    // The live session, absent while loading, signed out or once it expired.
    const AccountSession* session() const;
    // Whether the last session made or loaded could not be kept in the keychain.
    bool unkept() const { return unkept_; }

    // False (and nothing sent) when the name or password does not fit; otherwise `done` gets the
    // relay's outcome later. A session it signs in with is kept, replacing any before it.
    bool signIn(std::string_view username, std::string_view password,
                std::function<void(const LoginOutcome::Outcome&)> done = {});
    // Ends the session here at once and removes it from the keychain, then tells the relay; `done`
    // learns whether the relay ended it too (a relay that cannot be reached lets it expire).
    void signOut(std::function<void(bool)> done = {});
    // One file of a preview pack the session may see.
    void fetch(std::string_view pack, std::string_view file, std::function<void(Fetched)> done);

    // Called on the owner's thread whenever state or session change.
    std::function<void()> changed;

  private:
    void keep(AccountSession session);
    void drop();
    void notify();

    Services services_;
    bool loaded_ = false;
    bool signingIn_ = false;
    bool unkept_ = false;
    std::optional<AccountSession> session_;
    // Moves on with every sign-in and sign-out, so that an answer or a load that comes after one
    // does not undo it.
    std::uint64_t generation_ = 0;
};

} // namespace pelorix
