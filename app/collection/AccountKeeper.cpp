/*
 * Turns sign-in, sign-out and pack fetches into calls on the services it was given, and folds
 * their late answers into one session held in memory. Work that may end late notes generation_ as
 * it sets out; a sign-in and drop() advance that number, so an answer carrying an older one leaves
 * the session alone. Keychain work goes out as jobs that use just what they captured, and members
 * change in the step a job returns. A successful login goes on through keep(), while signOut() and
 * a 401 both end in drop().
 */
#include "collection/AccountKeeper.h"

#include "storage/Log.h"

namespace pelorix {

AccountKeeper::AccountKeeper(Services services) : services_(std::move(services)) {}

void AccountKeeper::start() {
    const std::uint64_t at = generation_;
    // The job runs off the owner's thread, so the store and the time are taken here and the job
    // reads no member.
    auto store = services_.store;
    const double now = services_.now();
    services_.work([this, at, store, now]() -> std::function<void()> {
        std::optional<AccountSession> loaded;
        bool failed = !store;
        if (store) {
            const auto read = AccountSessionStore(*store).load(now);
            if (read) loaded = *read;
            else failed = true;
        }
        return [this, at, loaded = std::move(loaded), failed] {
            loaded_ = true;
            // A locked, absent or failing keychain is no session; what it holds is left alone.
            if (failed) Log::note(Log::Category::storage, "the account session could not be read");
            // The load counts as finished even when it is stale, but its result is then discarded:
            // start() notes 0, a signIn() moves generation_ to 1, and the older session must not
            // replace the new one.
            if (at == generation_) session_ = loaded;
            notify();
        };
    });
}

AccountKeeper::State AccountKeeper::state() const {
    // Asked first, so a login under way is reported even while an earlier session is still valid;
    // fetch() can go on using that one meanwhile.
    if (signingIn_) return State::signingIn;
    if (session()) return State::signedIn;
    return loaded_ ? State::signedOut : State::loading;
}

const AccountSession* AccountKeeper::session() const {
    // Expiry is judged at each call, so a session can end between two calls without a notify().
    if (!session_ || !session_->isValid(services_.now())) return nullptr;
    return &*session_;
}

bool AccountKeeper::signIn(std::string_view username, std::string_view password,
                           std::function<void(const LoginOutcome::Outcome&)> done) {
    const auto request = LoginRequest::make(username, password);
    if (!request) return false;
    const std::string body = request->body();
    if (body.empty()) return false;
    // Makes earlier answers stale: with two logins out, the first returns with 1 while generation_
    // is 2, so it neither ends signingIn_ nor stores its session.
    const std::uint64_t at = ++generation_;
    signingIn_ = true;
    notify();
    services_.post("login", body, [this, at, done = std::move(done)](Reply reply) {
        const LoginOutcome::Outcome outcome =
            reply.status ? LoginOutcome::read(*reply.status, reply.body) : LoginOutcome::Outcome(LoginOutcome::Unavailable{});
        if (at == generation_) {
            signingIn_ = false;
            if (const auto* in = std::get_if<LoginOutcome::SignedIn>(&outcome)) keep(in->session);
            notify();
        }
        if (done) done(outcome);
    });
    return true;
}

void AccountKeeper::keep(AccountSession session) {
    session_ = session;
    unkept_ = false;
    auto store = services_.store;
    const std::uint64_t at = generation_;
    services_.work([this, at, store, session = std::move(session)]() -> std::function<void()> {
        const bool saved = store && AccountSessionStore(*store).save(session).ok();
        return [this, at, saved] {
            if (saved || at != generation_) return;
            // Signed in for this run only: the next start will ask again.
            Log::problem(Log::Category::storage, "the account session could not be kept");
            unkept_ = true;
            notify();
        };
    });
}

void AccountKeeper::drop() {
    // A login or load still on its way turns stale here and cannot bring a session back. Jobs run
    // in order, so the removal also comes after a save queued earlier.
    ++generation_;
    signingIn_ = false;
    session_.reset();
    auto store = services_.store;
    services_.work([store]() -> std::function<void()> {
        const bool cleared = store && AccountSessionStore(*store).clear().ok();
        return [cleared] {
            if (!cleared) Log::problem(Log::Category::storage, "the account session could not be removed");
        };
    });
}

void AccountKeeper::signOut(std::function<void(bool)> done) {
    // Copied before drop() empties session_, because the logout body is made from it.
    const std::optional<AccountSession> ending = session_;
    drop();
    notify();
    const std::string body = ending ? ending->logoutBody() : std::string();
    // Without a session the body is empty, and that test comes first, so ending is dereferenced
    // only when it holds one.
    if (body.empty() || !ending->isValid(services_.now())) {
        if (done) done(false);
        return;
    }
    services_.post("logout", body, [done = std::move(done)](Reply reply) {
        if (done) done(reply.status == 200);
    });
}

void AccountKeeper::fetch(std::string_view pack, std::string_view file, std::function<void(Fetched)> done) {
    const AccountSession* live = session();
    if (!live) {
        done(fail(Refusal::notSignedIn));
        return;
    }
    const auto path = live->packFilePath(pack, file);
    if (!path) {
        done(fail(Refusal::notListed));
        return;
    }
    const std::uint64_t at = generation_;
    services_.get(*path, live->authorization(), [this, at, done = std::move(done)](Reply reply) {
        if (!reply.status) return done(fail(Refusal::unavailable));
        switch (*reply.status) {
        case 200:
            if (reply.body.size() > maxFileBytes) return done(fail(Refusal::unavailable));
            return done(Fetched(std::move(reply.body)));
        case 401:
            // Only the session the request was made with is dropped, not one signed in since.
            if (at == generation_ && session_) {
                drop();
                notify();
            }
            return done(fail(Refusal::ended));
        case 403:
            return done(fail(Refusal::forbidden));
        case 404:
            return done(fail(Refusal::missing));
        default:
            return done(fail(Refusal::unavailable));
        }
    });
}

void AccountKeeper::notify() {
    if (changed) changed();
}

} // namespace pelorix
