/*
 * Turns HTTP requests, socket events, store results and clock ticks into a list of effects (texts,
 * frames, closes, pings, writes, asks) that the caller carries out. A signed invite makes a room
 * and a code, redeeming the code yields the room's second token, and two sockets then go through
 * hello, commit, reveal and confirm until a pair is written. Later each member signs a nonce on
 * the pair's path and exchanges live frames and stored items. Work that waits for the disk is
 * parked under a ticket until `written` brings its outcome. The maps carry no lock, so their
 * methods and the continuations of an `Ask` must run on one loop.
 */
#include "RelayCore.h"
#include "AccountRoutes.h"
#include "UsageRoutes.h"
#include "WeatherRoutes.h"

#include "pairing/KeptSeal.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

#include "platform/JSONText.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>

namespace pelorix::relay {

namespace {

constexpr std::string_view roomPrefix = "/v1/room/";
constexpr std::string_view pairPrefix = "/v1/pair/";
// WebSocket close codes: 1000 ends a link whose purpose is done, 1008 refuses the client, and 1013
// asks it to come back later.
constexpr int closeNormal = 1000;
constexpr int closePolicy = 1008;
constexpr int closeTryLater = 1013;

// Drops the fraction, so 1999 ms is second 1. Windows, signed times and retry waits are in
// seconds, while room expiry and the link's clocks stay in milliseconds; mixing the two is the
// easy mistake here.
std::int64_t seconds(std::int64_t nowMs) { return nowMs / 1000; }

// An entry without an HTTP status is passed over like an unknown code, and both end as 400.
int statusOf(std::string_view code) {
    for (const auto& error : RelayCatalog::errors())
        if (error.code == code && error.httpStatus) return *error.httpStatus;
    return 400;
}

// Builds the error sent over a socket; `httpError` is its HTTP counterpart. Optional fields are
// added when given, and an empty string comes back when `make` does not accept the fields.
std::string errorText(const std::string& code, std::optional<std::string> limit = std::nullopt,
                      std::optional<std::int64_t> retry = std::nullopt, bool versions = false) {
    RelayMessage::Fields fields{{"code", code}};
    if (limit) fields["limit"] = *limit;
    // A wait of 0 is raised to 1, so the client is not told to retry at once.
    if (retry) fields["retry"] = std::max<std::int64_t>(*retry, 1);
    if (versions) {
        // Both ends of the range are the same number, because one wire version is spoken.
        fields["min"] = std::int64_t{Wire::version};
        fields["max"] = std::int64_t{Wire::version};
    }
    const auto message = RelayMessage::make("error", std::move(fields));
    return message ? message->text() : std::string();
}

HttpAnswer httpError(const std::string& code, std::optional<std::string> limit = std::nullopt,
                     std::optional<std::int64_t> retry = std::nullopt, bool versions = false) {
    JSONText::Pairs pairs{{"error", code}};
    if (limit) pairs.emplace_back("limit", *limit);
    if (retry) {
        // Clamped in place, so that the JSON body and the answer's own retry value carry the same
        // number.
        retry = std::max<std::int64_t>(*retry, 1);
        pairs.emplace_back("retry", *retry);
    }
    if (versions) {
        pairs.emplace_back("min", std::int64_t{Wire::version});
        pairs.emplace_back("max", std::int64_t{Wire::version});
    }
    return HttpAnswer{statusOf(code), JSONText::write(pairs), retry};
}

std::string messageText(std::string t, RelayMessage::Fields fields) {
    const auto message = RelayMessage::make(std::move(t), std::move(fields));
    return message ? message->text() : std::string();
}

// Days are counted in UTC from the epoch. At 90,000,000 ms the second is 90,000, which is 3,600
// into its day, so 82,800 remain. Exactly at midnight the result is 86,400, not 0.
std::int64_t toMidnight(std::int64_t nowMs) { return 86400 - (seconds(nowMs) % 86400); }

// The whole rest of the path goes to `fromHex`, so extra text after the id is judged as part of
// it. The hex text is returned rather than the bytes, because `rooms_` and `live_` are keyed by
// text.
std::optional<std::string> idFromPath(std::string_view path, std::string_view prefix, std::int64_t bytes) {
    if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view id = path.substr(prefix.size());
    if (!WireBytes::fromHex(id, bytes)) return std::nullopt;
    return std::string(id);
}

} // namespace

// Codes that the catalog lists without a close code, or does not list, close with 1008.
int RelayCore::closeCodeOf(std::string_view code) {
    for (const auto& error : RelayCatalog::errors())
        if (error.code == code && error.closeCode) return *error.closeCode;
    return closePolicy;
}

// Raises the limits counted per address, per identity and globally, and the one on pending
// connections. The others, such as rooms, sockets, waiting items, daily bytes and message rate,
// keep their defaults. One million is still a limit: the counters run as usual.
Limits Limits::lenient() {
    Limits limits;
    limits.addressConnectsPerMinute = 1'000'000;
    limits.addressInvitesPerHour = 1'000'000;
    limits.identityInvitesPerHour = 1'000'000;
    limits.globalInvitesPerMinute = 1'000'000;
    limits.addressRedeemsPerHour = 1'000'000;
    limits.addressFailedRedeemsPerHour = 1'000'000;
    limits.globalRedeemsPerMinute = 1'000'000;
    limits.addressPendingConnections = 1'000'000;
    return limits;
}

// `random` is asked for a number of bytes and may return fewer; `invited` and `opened` check for
// 32 before they use an id, token or nonce.
RelayCore::RelayCore(RelayStore& store, Settings settings, std::function<Bytes(std::size_t)> random)
    : store_(store), settings_(std::move(settings)), random_(std::move(random)) {}

// An entry in `live_` may have just one member on the link, so the size of the map would count too
// many.
std::size_t RelayCore::livePairs() const {
    std::size_t n = 0;
    for (const auto& [pair, live] : live_)
        if (live.members[0] && live.members[1]) ++n;
    return n;
}

// Gives the name under which an address is counted. IPv4 text stays as it is, an IPv4 address
// mapped into IPv6 becomes its IPv4 text, other IPv6 addresses are cut to their first 64 bits, and
// text that does not parse is returned unchanged.
std::string RelayCore::addressKey(const std::string& address) {
    // A scope ("%eth0") says which interface, not who.
    const std::string plain = address.substr(0, address.find('%'));
    in_addr v4{};
    if (inet_pton(AF_INET, plain.c_str(), &v4) == 1) return plain;
    in6_addr v6{};
    if (inet_pton(AF_INET6, plain.c_str(), &v6) != 1) return address;
    char text[INET6_ADDRSTRLEN] = {};
    static constexpr std::uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    // This test must come before the mask below: a mapped address holds its IPv4 part in the last
    // four bytes, so masking would give all mapped clients one shared key.
    if (std::memcmp(v6.s6_addr, mapped, sizeof mapped) == 0) {
        std::memcpy(&v4, v6.s6_addr + 12, 4);
        inet_ntop(AF_INET, &v4, text, sizeof text);
        return text;
    }
    // A single subscriber commonly holds a whole /64 and can change the lower half at will, so
    // counting full addresses would hand each new one a fresh allowance.
    std::memset(v6.s6_addr + 8, 0, 8);
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

void RelayCore::log(const std::string& line) {
    if (log_) log_(line);
}

// Uses `count` with a limit of 1 per 60 seconds: the first call finds room and logs, later ones in
// the same clock minute get a wait and stay silent. The "log:" prefix keeps this counter apart
// from the limit counter that often has the same key.
void RelayCore::logOnce(const std::string& key, const std::string& line, std::int64_t now) {
    if (!count("log:" + key, 1, 60, now)) log(line);
}

// The answer to a request the store could not serve: the client tries again later.
Effects RelayCore::unavailable(Connection connection, const std::string& what, bool close) {
    // `lastError` is read here, right after the failed call on `store_`, before another store call
    // is made.
    log("the store failed (" + what + "): " + store_.lastError() + "; answered unavailable");
    Effects out{SendText{connection, errorText("unavailable", std::nullopt, unavailableRetrySeconds)}};
    // Authentication closes the socket, since it has no member yet; a failure on an admitted link
    // leaves it open. The error text stands ahead of the close in the list, so it can still reach
    // the client.
    if (close) {
        Effects gone = drop(connection, closeTryLater, "unavailable");
        out.insert(out.end(), gone.begin(), gone.end());
    }
    return out;
}

// Counts in fixed windows that start at multiples of their length. Empty means there was room; a
// value is the wait in seconds until the window ends. With a window of 60 and second 125, the
// start is 120 and the wait 120 + 60 - 125 = 55. With `add` false it asks without using anything
// up.
std::optional<std::int64_t> RelayCore::count(const std::string& key, std::int64_t limit, std::int64_t windowSeconds,
                                             std::int64_t now, bool add) {
    const std::int64_t start = seconds(now) - seconds(now) % windowSeconds;
    auto& [windowStart, used] = counts_[key];
    // A key from an earlier window starts again at zero here, so a counter is right even when
    // `tick` has not swept it yet.
    if (windowStart != start) {
        windowStart = start;
        used = 0;
    }
    // Tested before adding, so a refused attempt does not raise the count, and a limit of 0
    // refuses the first one.
    if (used >= limit) return start + windowSeconds - seconds(now);
    if (add) ++used;
    return std::nullopt;
}

// With shared counts the question goes to them in seconds and can fail like any store read;
// without them the local `count` takes milliseconds and its result is wrapped as done.
Read<std::optional<std::int64_t>> RelayCore::globalCount(SharedCounts* counts, const std::string& key,
                                                        std::int64_t limit, std::int64_t windowSeconds,
                                                        std::int64_t now) {
    // Work run off the loop is handed a real `counts`, so it returns here and does not touch
    // `counts_`, which belongs to the loop.
    if (counts) return counts->count(key, limit, windowSeconds, seconds(now));
    return {Outcome::done, count(key, limit, windowSeconds, now)};
}

// Judges the shape of the path alone. Whether the room is there is settled in `opened`, and
// whether the pair is known when the client authenticates.
bool RelayCore::socketPath(std::string_view path) {
    return idFromPath(path, roomPrefix, 32) || idFromPath(path, pairPrefix, 16);
}

// ---- HTTP routes ----

bool RelayCore::filePath(std::string_view path) { return AccountRoutes::servesFiles(path); }

HttpAnswer RelayCore::get(std::string_view path, std::string_view authorization, const std::string& address,
                          std::int64_t now) {
    // Without accounts configured, a file path is answered like an unknown one.
    if (!settings_.accounts || !AccountRoutes::servesFiles(path)) return httpError("not_found");
    return settings_.accounts->file(path, authorization, address, now);
}

// Tries the configured route groups first, then the relay's own invite, redeem and unpair. The
// returned answer may carry just `later`, a ticket; the real one then arrives as an `Answer`
// effect with the same ticket.
HttpAnswer RelayCore::http(std::string_view path, std::string_view body, const std::string& address,
                           std::int64_t now, Effects& out) {
    // Off the loop, these routes run whole on the routes' thread, with their own counts and store.
    const auto onThread = [&](auto* routes) {
        // Path and body are copied because the closure can run after the caller's views are gone.
        // `routes` stays a plain pointer, so its object must outlive each request still under way.
        return onRoutes([routes, path = std::string(path), body = std::string(body), address, now] {
            return routes->http(path, body, address, now);
        }, out);
    };
    if (settings_.usage && UsageRoutes::serves(path)) return onThread(settings_.usage);
    if (settings_.accounts && AccountRoutes::serves(path)) return onThread(settings_.accounts);
    if (settings_.weather && WeatherRoutes::serves(path)) return onThread(settings_.weather);
    std::string name;
    for (const auto& [routeName, route] : RelayCatalog::http())
        if (route.path == path) name = routeName;
    // The catalog may list more routes than are handled below, and an unmatched path leaves `name`
    // empty; both end as not found.
    if (name != "invite" && name != "redeem" && name != "unpair") return httpError("not_found");
    // The size is checked before parsing, so an oversized body costs no parsing work.
    if (body.size() > RelayCatalog::maxTextBytes) return httpError("bad_request", "frame_bytes");
    const auto object = JSONText::object(body);
    if (!object) return httpError("bad_request");
    // The handlers use `at` and `std::get` without checks of their own; they rely on this step
    // having matched names and types against the catalog.
    const auto fields = RelayMessage::typed(RelayCatalog::http().at(name).request, *object);
    if (!fields) return httpError("bad_request");
    if (std::get<std::int64_t>(fields->at("v")) != Wire::version)
        return httpError("version_unsupported", std::nullopt, std::nullopt, true);
    // Invites and redemptions are limited by the grouped address. Unpairing takes no address, as
    // it is judged by its signature.
    if (name == "invite") return invite(*fields, addressKey(address), now, out);
    if (name == "redeem") return redeem(*fields, addressKey(address), now, out);
    return unpair(*fields, now, out);
}

// Runs a step in two halves. `work` gets a store and may run on another thread, so it must keep to
// what it is handed and to its captures; `then` reads and changes the core's maps, so it belongs
// on the loop. Without a separate thread both run at once, with `store_`.
template <class Found>
HttpAnswer RelayCore::withStore(std::optional<std::uint64_t> request,
                                std::function<Found(RelayStore&, SharedCounts*)> work,
                                std::function<HttpAnswer(const Found&, std::optional<std::uint64_t>, std::int64_t, Effects&)> then,
                                std::int64_t now, Effects& out) {
    if (!offLoop()) return then(work(store_, settings_.shared), std::nullopt, now, out);
    // A follow-up step reuses the ticket of the first. If an invite's first question took ticket
    // 7, its second is asked under 7 too, and the one answer goes out for 7.
    const std::uint64_t ticket = request ? *request : ++nextTicket_;
    out.push_back(Ask{ticket,
                      [ticket, work = std::move(work), then = std::move(then)](RelayStore& store,
                                                                                     SharedCounts& counts) -> Ask::Then {
                          Found found = work(store, &counts);
                          // The result travels by value into the continuation, which is given the
                          // time at which it runs rather than the time of the request.
                          return [ticket, then, found = std::move(found)](std::int64_t at) {
                              Effects told;
                              HttpAnswer answer = then(found, ticket, at, told);
                              // A `then` that asked a further step returns `later`, and its new
                              // `Ask` is already in `told`; answering now would finish the request
                              // too early. A finished answer is put ahead of the other effects.
                              if (!answer.later) told.insert(told.begin(), Answer{ticket, std::move(answer)});
                              return told;
                          };
                      },
                      Ask::Thread::store});
    HttpAnswer later;
    later.later = ticket;
    return later;
}

// The one-step form for delegated routes: it ignores the store and counts of the thread it runs on
// and passes the route's answer through. `route` must own what it uses, since it can run after
// this call has returned.
HttpAnswer RelayCore::onRoutes(std::function<HttpAnswer()> route, Effects& out) {
    if (!offLoop()) return route();
    const std::uint64_t ticket = ++nextTicket_;
    out.push_back(Ask{ticket,
                      [ticket, route = std::move(route)](RelayStore&, SharedCounts&) -> Ask::Then {
                          HttpAnswer answer = route();
                          return [ticket, answer = std::move(answer)](std::int64_t) {
                              return Effects{Answer{ticket, answer}};
                          };
                      },
                      Ask::Thread::routes});
    HttpAnswer later;
    later.later = ticket;
    return later;
}

// What an invite's first question found: whether its signature was spent already.
struct RelayCore::Spent {
    // `value` has a meaning only when the read did not fail, so `invited` tests for failure first.
    Read<bool> spent;
    std::string error; // the store's message when it failed
};

// What an invite's second step did, in the order of its checks: the global count, then (when it
// left room) the invite's signature and its room's routes written.
struct RelayCore::Made {
    Read<std::optional<std::int64_t>> global;
    // Starts as failed, so a run that stops before the insert cannot be taken for one that
    // succeeded.
    RelayStore::Added added = RelayStore::Added::failed;
    bool routed = false;
    // Copied while the work still holds its store; by the time the answer is built, that store may
    // be in use for something else, and it need not be `store_`.
    std::string error;
};

// A global limit's count, asked with the store.
struct RelayCore::Counted {
    Read<std::optional<std::int64_t>> global;
    std::string error;
};

// First step of an invite: checks the signed time and the signature, then asks whether the
// signature was spent. Counting and drawing the room wait for `invited`. `address` is already the
// grouped key.
HttpAnswer RelayCore::invite(const RelayMessage::Fields& fields, const std::string& address, std::int64_t now,
                             Effects& out) {
    // The key is copied because the continuation needs it after `fields` is gone; the signature is
    // used here and then travels as hex.
    const Bytes sk = std::get<Bytes>(fields.at("sk"));
    const Bytes& sig = std::get<Bytes>(fields.at("sig"));
    const std::int64_t t = std::get<std::int64_t>(fields.at("t"));
    // The signed time may lie up to `clockSkewSeconds` on either side of now, both ends included.
    // This bound is also what lets a spent signature be forgotten later.
    if (t > seconds(now) + clockSkewSeconds || t < seconds(now) - clockSkewSeconds) return httpError("bad_request");
    if (!Wire::verify(sk, sig, Wire::inviteLayout(sk, static_cast<std::uint64_t>(t)))) return httpError("bad_request");
    // A replay is refused before it is counted, so that replaying someone's invite cannot use up
    // that identity's invites.
    const std::string sigKey = WireBytes::hex(sig);
    return withStore<Spent>(
        std::nullopt,
        [sigKey](RelayStore& store, SharedCounts*) {
            Spent found{store.inviteSpent(sigKey), {}};
            if (found.spent.failed()) found.error = store.lastError();
            return found;
        },
        [this, sk, sigKey, t, address](const Spent& found, std::optional<std::uint64_t> request, std::int64_t at,
                                       Effects& told) {
            return invited(found, request, sk, sigKey, t, address, at, told);
        },
        now, out);
}

// Second step, back on the loop: turns away replays, charges the address and the identity, and
// reserves a code and a place. It then asks the store for the global count, the spent signature
// and the routes. The room stays out of `rooms_` until the last continuation accepts all of it.
HttpAnswer RelayCore::invited(const Spent& found, std::optional<std::uint64_t> request, const Bytes& sk,
                              const std::string& sigKey, std::int64_t t, const std::string& address, std::int64_t now,
                              Effects& out) {
    const Limits& limits = settings_.limits;
    if (found.spent.failed()) {
        log("the store failed (invite): " + found.error + "; answered unavailable");
        return httpError("unavailable", std::nullopt, unavailableRetrySeconds);
    }
    if (found.spent.value) {
        logOnce("rp:" + address, "refused a replayed invite from " + address, now);
        return httpError("bad_request");
    }
    // Holds `address` and `now` by value because the last continuation keeps a copy of this lambda
    // after the call has returned.
    const auto refused = [this, address, now](const std::string& key, const char* limit, std::int64_t wait) {
        logOnce(key, std::string("refused invites from ") + address + ": " + limit, now);
        return httpError("rate_limited", limit, wait);
    };
    // The address is charged before the identity is looked at, so an invite refused for its
    // identity has still used one of the address's.
    if (const auto wait = count("ai:" + address, limits.addressInvitesPerHour, 3600, now))
        return refused("ai:" + address, "address_invites", *wait);
    if (const auto wait = count("ii:" + WireBytes::hex(sk), limits.identityInvitesPerHour, 3600, now))
        return refused("ii:" + WireBytes::hex(sk), "identity_invites", *wait);
    // The room is drawn before the rest is asked, so that the store's work can offer it at once; what
    // may refuse it is still answered in its order, after the global count.
    const bool full = static_cast<std::int64_t>(rooms_.size() + roomsUnderWay_) >= limits.maxRooms;
    std::optional<HttpAnswer> unmade;
    std::string code;
    Room room;
    std::string roomHex;
    if (!full) {
        // A configured code is shared by all rooms and so is not reserved; the newest room takes
        // it over further down.
        if (settings_.fixedCode) {
            code = *settings_.fixedCode;
        } else {
            // Up to 16 draws of 5 bytes look for a code nobody holds. If none turns up, the client
            // is told to try again in a minute.
            for (int tries = 0; tries < 16 && code.empty(); ++tries) {
                const auto made = Wire::code(random_(5));
                // A code drawn by an invite still waiting for the store is not in `codes_` yet, so
                // the reserved ones must be checked as well.
                if (made && !codes_.contains(*made) && !reservedCodes_.contains(*made)) code = *made;
            }
            if (code.empty()) unmade = httpError("busy", std::nullopt, 60);
        }
        if (!unmade) {
            // Token 0 goes to the inviter in this answer; token 1 stays in the room until the code
            // is redeemed. The index is the member's slot in the room.
            room.tokens[0] = random_(32);
            room.tokens[1] = random_(32);
            room.inviteSk = sk;
            room.code = code;
            // The room's life starts here, before the store is asked, and is kept in milliseconds.
            room.expiresAt = now + roomSeconds * 1000;
            const Bytes roomId = random_(32);
            // A short draw must not become an id or token, because the tokens are what a socket
            // later proves itself with.
            if (roomId.size() != 32 || room.tokens[0].size() != 32 || room.tokens[1].size() != 32)
                unmade = httpError("unavailable", std::nullopt, unavailableRetrySeconds);
            else
                roomHex = WireBytes::hex(roomId);
        }
        if (!unmade) {
            // The reservation and the raised count are undone under the same condition in the last
            // continuation, so what is taken here is given back once.
            if (!settings_.fixedCode) reservedCodes_.insert(code);
            ++roomsUnderWay_;
        }
    }
    // Tells the store's work whether there is a room to write. The global count is taken either
    // way, so that its refusal can still come first.
    const bool offered = !full && !unmade;
    const std::int64_t globalLimit = limits.globalInvitesPerMinute;
    const std::int64_t until = t + clockSkewSeconds;
    const std::int64_t expiresAt = room.expiresAt;
    const auto roomMade = settings_.roomMade;
    return withStore<Made>(
        request,
        [this, globalLimit, now, offered, sigKey, until, roomMade, roomHex, code,
         expiresAt](RelayStore& store, SharedCounts* counts) {
            Made made;
            // `globalCount` is a member, yet off the loop it is handed shared counts and leaves
            // this object's own counters alone.
            made.global = globalCount(counts, "global_invites", globalLimit, 60, now);
            if (made.global.failed()) made.error = store.lastError();
            // Stopping here leaves the signature unspent, so a client refused for a limit or a
            // full relay can send the same invite again while its time is fresh.
            if (!made.global.found() || made.global.value || !offered) return made;
            // Kept as long as its signed time would still be taken, across restarts.
            made.added = store.addInvite(sigKey, until);
            if (made.added == RelayStore::Added::failed) made.error = store.lastError();
            // The insert is the real judge of a replay: two copies of one invite can both pass the
            // earlier question before either is written, and the second then comes back as a
            // duplicate.
            if (made.added != RelayStore::Added::added) return made;
            // Without a `roomMade` callback there are no routes to write, which counts as success.
            made.routed = !roomMade || roomMade(store, roomHex, code, expiresAt);
            if (!made.routed) made.error = store.lastError();
            return made;
        },
        [this, full, unmade, code, room, roomHex, refused](const Made& made, std::optional<std::uint64_t>,
                                                           std::int64_t at, Effects&) {
            // Done before any return below; a path that skipped it would leave the code reserved
            // and a place taken for as long as the core lives.
            if (!full && !unmade) {
                if (!settings_.fixedCode) reservedCodes_.erase(code);
                --roomsUnderWay_;
            }
            const auto failed = [this, &made] {
                log("the store failed (invite): " + made.error + "; answered unavailable");
                return httpError("unavailable", std::nullopt, unavailableRetrySeconds);
            };
            // Answers follow the order of the checks, not that of the work: store failure, global
            // limit, full relay, failed draw, then the fate of the signature and the routes.
            if (made.global.failed()) return failed();
            if (made.global.value) return refused("gi", "global_invites", *made.global.value);
            if (full) {
                logOnce("rooms", "refused an invite: every room is taken", at);
                return httpError("busy", std::nullopt, 60);
            }
            if (unmade) return *unmade;
            if (made.added == RelayStore::Added::failed) return failed();
            if (made.added == RelayStore::Added::duplicate) return httpError("bad_request");
            if (!made.routed) return failed();
            // An id already in use is turned away instead of overwriting a room that others may be
            // in.
            if (rooms_.contains(roomHex)) return httpError("unavailable", std::nullopt, 1);
            if (settings_.fixedCode) {
                // The older room loses the shared code but lives on until it closes. Its own copy
                // is cleared because `closeRoom` erases whatever code a room still holds, which
                // would by then lead to the new room.
                if (const auto old = codes_.find(code); old != codes_.end()) {
                    const std::string oldRoom = old->second;
                    codes_.erase(old);
                    if (auto kept = rooms_.find(oldRoom); kept != rooms_.end()) kept->second.code.clear();
                }
            }
            // From here the code can be redeemed. Both maps are filled together, since `redeemed`
            // expects each code to lead to a room.
            rooms_[roomHex] = room;
            codes_[code] = roomHex;
            const RelayMessage::Fields answer{{"code", code},
                                              {"room", *WireBytes::fromHex(roomHex, 32)},
                                              {"token", room.tokens[0]},
                                              {"expires", std::int64_t{roomSeconds}}};
            return HttpAnswer{200, RelayMessage::write(std::nullopt, RelayCatalog::http().at("invite").response, answer),
                              {}};
        },
        now, out);
}
HttpAnswer RelayCore::redeem(const RelayMessage::Fields& fields, const std::string& address, std::int64_t now,
                             Effects& out) {
    const Limits& limits = settings_.limits;
    // Asks without adding, because `redeemed` adds to this counter when a code is not found. It
    // comes first, so a blocked address does not use up its other allowance or the global one.
    if (const auto wait = count("af:" + address, limits.addressFailedRedeemsPerHour, 3600, now, false)) {
        logOnce("af:" + address, "refused a redemption from " + address + ": blocked", now);
        return httpError("rate_limited", "blocked", wait);
    }
    // This counter takes each attempt that gets here, whether or not its code turns out to exist.
    if (const auto wait = count("ar:" + address, limits.addressRedeemsPerHour, 3600, now)) {
        logOnce("ar:" + address, "refused redemptions from " + address + ": address_redeems", now);
        return httpError("rate_limited", "address_redeems", wait);
    }
    const std::int64_t globalLimit = limits.globalRedeemsPerMinute;
    const std::string code = std::get<std::string>(fields.at("code"));
    return withStore<Counted>(
        std::nullopt,
        [this, globalLimit, now](RelayStore& store, SharedCounts* counts) {
            Counted counted;
            // The code is not looked up in here, because `codes_` belongs to the loop; the work
            // does no more than count.
            counted.global = globalCount(counts, "global_redeems", globalLimit, 60, now);
            if (counted.global.failed()) counted.error = store.lastError();
            return counted;
        },
        [this, code, address](const Counted& counted, std::optional<std::uint64_t>, std::int64_t at, Effects&) {
            return redeemed(counted, code, address, at);
        },
        now, out);
}

// Second step of a redemption, on the loop: trades a code for the room's second token. Address
// limits were settled before the global count was asked.
HttpAnswer RelayCore::redeemed(const Counted& counted, const std::string& code, const std::string& address,
                               std::int64_t now) {
    const Limits& limits = settings_.limits;
    if (counted.global.failed()) {
        log("the store failed (redeem): " + counted.error + "; answered unavailable");
        return httpError("unavailable", std::nullopt, unavailableRetrySeconds);
    }
    if (counted.global.value) {
        logOnce("gr", "refused redemptions from " + address + ": global_redeems", now);
        return httpError("rate_limited", "global_redeems", counted.global.value);
    }
    const auto found = codes_.find(code);
    // A code that was mistyped, already used or tied to a closed room gets one and the same
    // answer.
    if (found == codes_.end()) {
        // Adds the miss, then asks again without adding to see whether it filled the window. With
        // a limit of 10, the tenth miss brings the count to 10 and is logged as the block; later
        // requests in that hour stop in `redeem`.
        count("af:" + address, limits.addressFailedRedeemsPerHour, 3600, now);
        if (count("af:" + address, limits.addressFailedRedeemsPerHour, 3600, now, false))
            log("blocked redemptions from " + address + " until the hour ends: " +
                NumberText::integerText(limits.addressFailedRedeemsPerHour) + " codes that were not there");
        return httpError("invite_unavailable");
    }
    // A code is good for one redemption.
    const std::string roomHex = found->second;
    codes_.erase(found);
    // `at` throws if the room is missing. It relies on `closeRoom` and `paired` removing a room's
    // code along with the room.
    Room& room = rooms_.at(roomHex);
    // More than tidying: `roomText` accepts token 1 only when the room's code is empty.
    room.code.clear();
    // The remaining life is rounded down to whole seconds, so 90.5 seconds are told as 90, and a
    // room past its end but not yet swept is told as 0.
    const RelayMessage::Fields answer{{"room", *WireBytes::fromHex(roomHex, 32)},
                                      {"token", room.tokens[1]},
                                      {"expires", std::max<std::int64_t>(0, (room.expiresAt - now) / 1000)}};
    return HttpAnswer{200, RelayMessage::write(std::nullopt, RelayCatalog::http().at("redeem").response, answer), {}};
}

// Ends a pairing without a socket, on the strength of the member's signature. The pair is read
// directly on the loop; the answer waits until the change is written.
HttpAnswer RelayCore::unpair(const RelayMessage::Fields& fields, std::int64_t now, Effects& out) {
    const Bytes& pairBytes = std::get<Bytes>(fields.at("pair"));
    const Bytes& sk = std::get<Bytes>(fields.at("sk"));
    const Bytes& sig = std::get<Bytes>(fields.at("sig"));
    const std::int64_t at = std::get<std::int64_t>(fields.at("at"));
    // Only a time too far ahead is refused; a past one of any age is accepted.
    if (at > seconds(now) + clockSkewSeconds) return httpError("bad_request");
    const std::string pair = WireBytes::hex(pairBytes);
    const auto read = store_.pair(pair);
    if (read.failed()) {
        log("the store failed (unpair): " + store_.lastError() + "; answered unavailable");
        return httpError("unavailable", std::nullopt, unavailableRetrySeconds);
    }
    if (!read.found()) return httpError("pair_unknown");
    const StoredPair& stored = read.value;
    // The key decides which member is asking. A key that belongs to neither gets the same answer
    // as a pair that does not exist.
    int member = -1;
    for (int m = 0; m < 2; ++m)
        if (WireBytes::equal(stored.sk[m], sk)) member = m;
    if (member < 0) return httpError("pair_unknown");
    if (!Wire::verify(sk, sig, Wire::unpairLayout(pairBytes, static_cast<std::uint64_t>(at))))
        return httpError("bad_request");
    // Repeating a finished request succeeds again without another write, so a client that lost the
    // first answer can simply resend.
    if (stored.endedBy == member) return HttpAnswer{200, "{}", {}};
    // The HTTP request and the write have separate tickets: if the request takes 7, `endPairing`
    // gives its write 8 and keeps 7 inside the `Ending`.
    const std::uint64_t request = ++nextTicket_;
    for (auto& effect : endPairing(pair, member, stored, at, sig, request)) out.push_back(std::move(effect));
    HttpAnswer later;
    later.later = request;
    return later;
}

// A pair both members ended is forgotten; otherwise the notice waits for the other member.
Effects RelayCore::endPairing(const std::string& pair, int member, const StoredPair& stored, std::int64_t at,
                              const Bytes& sig, std::optional<std::uint64_t> request) {
    // Without an HTTP request, the member asked over its socket; that socket is remembered so a
    // failed write can be reported to it.
    Ending ending{pair, member, {}, request, std::nullopt};
    if (!request)
        if (const auto live = live_.find(pair); live != live_.end()) ending.from = live->second.members[member];
    Write write;
    write.ticket = ++nextTicket_;
    write.pair = pair;
    // The other member ended the pair earlier, so nobody is left who needs a notice and the record
    // can go.
    if (stored.endedBy == 1 - member) {
        write.kind = Write::Kind::deletePair;
    } else {
        ending.notice = messageText("unpaired", {{"pair", *WireBytes::fromHex(pair, 16)}, {"at", at}, {"sig", sig}});
        write.kind = Write::Kind::endPair;
        // Here `to` names the member that ends the pair, whereas for a posted item it names the
        // receiver.
        write.to = member;
        write.notice = ending.notice;
    }
    // Parked under the write's ticket, where `written` finds it. Nobody is told anything before
    // that.
    ending_[write.ticket] = std::move(ending);
    return {std::move(write)};
}

// Tells the other member when it is on the link, once the end of the pairing is durable.
Effects RelayCore::ended(const Ending& ending, RelayStore::Added outcome) {
    Effects out;
    const auto answer = [&](HttpAnswer answered) {
        if (ending.request) out.push_back(Answer{*ending.request, std::move(answered)});
    };
    // After a failed write the link stays as it was, so the member can ask again.
    if (outcome == RelayStore::Added::failed) {
        log("the store failed (unpair); answered unavailable");
        answer(httpError("unavailable", std::nullopt, unavailableRetrySeconds));
        if (ending.from && connections_.contains(*ending.from))
            out.push_back(SendText{*ending.from, errorText("unavailable", std::nullopt, unavailableRetrySeconds)});
        return out;
    }
    answer(HttpAnswer{200, "{}", {}});
    auto live = live_.find(ending.pair);
    if (live == live_.end()) return out;
    // A pair already gone (the other member ended it too, and saw so) has nobody left to tell.
    if (outcome == RelayStore::Added::added && !ending.notice.empty() && live->second.members[1 - ending.member])
        out.push_back(SendText{*live->second.members[1 - ending.member], ending.notice});
    // The member that ended the pairing is no longer on the link.
    if (live->second.members[ending.member]) {
        // The socket is removed by hand instead of through `drop`, which would also tell the
        // partner that its peer went offline, on top of the notice it was just sent.
        const Connection gone = *live->second.members[ending.member];
        live->second.members[ending.member].reset();
        connections_.erase(gone);
        out.push_back(Close{gone, closeNormal, "unpaired"});
    }
    // Keeps `live_` to pairs that have at least one member on the link.
    if (!live->second.members[0] && !live->second.members[1]) live_.erase(live);
    return out;
}

// Tells both sides their pair once it is durable; a room that closed meanwhile leaves no pair behind.
Effects RelayCore::paired(const Pairing& pairing, RelayStore::Added outcome) {
    // The room is looked up again because it may have expired or been left while the pair was
    // being written.
    const auto roomIt = rooms_.find(pairing.room);
    const std::string pairHex = WireBytes::hex(pairing.pair);
    if (roomIt == rooms_.end()) {
        if (outcome == RelayStore::Added::failed) return {};
        // The pair did reach the disk, but its members were told the room had closed, so it is
        // removed again. No ticket is set, as nothing here waits for this write.
        Write forget;
        forget.kind = Write::Kind::deletePair;
        forget.pair = pairHex;
        return {std::move(forget)};
    }
    if (outcome == RelayStore::Added::failed) {
        log("the store failed (pairing); the room was closed");
        // Both members are sent away, and pairing again takes a new invite.
        return closeRoom(pairing.room, "interrupted");
    }
    Room& room = roomIt->second;
    Effects out;
    for (int s = 0; s < 2; ++s) {
        // Both sockets are there to be read: when an admitted one leaves, `detach` closes the
        // whole room, and that case returned above.
        const Connection to = *room.members[s].connection;
        // Each member receives the other's confirm signature, hence the crossed index.
        out.push_back(SendText{to, messageText("paired", {{"pair", pairing.pair}, {"sig", *room.members[1 - s].sig}})});
        out.push_back(Close{to, closeNormal, "paired"});
        // Erased directly, since `drop` would go through `detach` and close the room as
        // interrupted before the second member was told.
        connections_.erase(to);
    }
    if (!room.code.empty()) codes_.erase(room.code);
    rooms_.erase(roomIt);
    return out;
}

// ---- sockets ----

Effects RelayCore::opened(Connection connection, std::string_view path, const std::string& address,
                          std::int64_t now) {
    // Zero is not accepted as a connection, and a number still in use would overwrite another
    // socket's state.
    if (connection == 0 || connections_.contains(connection)) return {Close{connection, closePolicy, "connection"}};
    const auto roomId = idFromPath(path, roomPrefix, 32);
    const auto pairId = idFromPath(path, pairPrefix, 16);
    if (!roomId && !pairId) return {Close{connection, closePolicy, "path"}};
    // Checked ahead of the per-address count, so sockets turned away because the relay is full do
    // not use up the address's allowance.
    if (static_cast<std::int64_t>(connections_.size()) >= settings_.limits.maxConnections)
        return {SendText{connection, errorText("busy", std::nullopt, 60)}, Close{connection, closeTryLater, "busy"}};
    const std::string key = addressKey(address);
    if (const auto wait = count("ac:" + key, settings_.limits.addressConnectsPerMinute, 60, now)) {
        logOnce("ac:" + key, "refused sockets from " + key + ": address_connects", now);
        return {SendText{connection, errorText("rate_limited", "address_connects", wait)},
                Close{connection, closeTryLater, "rate"}};
    }
    Link link;
    // `room` is a flag telling which kind of id the link holds, and so which map `id` is a key
    // into.
    link.room = bool(roomId);
    link.id = roomId ? *roomId : *pairId;
    link.address = key;
    link.openedAt = now;
    link.lastHeard = now;
    // The bucket starts full with two seconds' worth of messages: at 20 per second that is 40,
    // enough for a burst on connecting.
    link.tokens = static_cast<double>(2 * settings_.limits.memberMessagesPerSecond);
    link.tokensAt = now;
    if (link.room) {
        // A room that never existed is answered like one that ran out. A socket let in here gets
        // no greeting; the client speaks first with its hello.
        if (!rooms_.contains(link.id))
            return {SendText{connection, messageText("closed", {{"reason", std::string("expired")}})},
                    Close{connection, closeNormal, "closed"}};
        connections_[connection] = std::move(link);
        return {};
    }
    // The store is not asked yet, so an unknown pair is challenged as well and learns its answer
    // after `auth`.
    link.nonce = random_(32);
    if (link.nonce.size() != 32) return {Close{connection, closeTryLater, "unavailable"}};
    // Copied before the link is moved into the map, because the challenge below still needs it.
    const Bytes nonce = link.nonce;
    connections_[connection] = std::move(link);
    return {SendText{connection, messageText("challenge", {{"nonce", nonce}})}};
}

void RelayCore::pong(Connection connection, std::int64_t now) {
    const auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    // The larger value is kept, so a late or equal time cannot move the clock back. Clearing the
    // ping tells `tick` that it was answered.
    it->second.lastHeard = std::max(it->second.lastHeard, now);
    it->second.pingedAt.reset();
}

// Charges an input that has no text or frame to judge to the same bucket as messages. Going over
// the rate brings no answer; it is counted, and passing `floodLimit` closes the socket.
Effects RelayCore::control(Connection connection, std::int64_t now) {
    const auto it = connections_.find(connection);
    if (it == connections_.end()) return {};
    Link& link = it->second;
    if (rate(link, now) || ++link.refusedForRate <= floodLimit) return {};
    // Logged before `drop`, which erases the link this reference points to.
    log("closed a socket from " + link.address + ": flooding");
    return drop(connection, closeCodeOf("flooding"), "flooding");
}

// Token bucket: true means the message may pass, the opposite sense of `count`, where a value
// means refusal. At 10 per second, 250 ms add 2.5 tokens, and the bucket holds at most 20.
bool RelayCore::rate(Link& link, std::int64_t now) {
    const double perSecond = static_cast<double>(settings_.limits.memberMessagesPerSecond);
    // Time that stands still or runs backwards adds nothing, where a negative difference would
    // take tokens away.
    if (now > link.tokensAt) {
        link.tokens = std::min(2 * perSecond, link.tokens + perSecond * static_cast<double>(now - link.tokensAt) / 1000.0);
        link.tokensAt = now;
    }
    if (link.tokens < 1) return false;
    link.tokens -= 1;
    return true;
}

// An input the relay cannot use: the socket may send a few, and is closed as flooding after that.
Effects RelayCore::refuse(Connection connection, Link& link) {
    // The count covers the life of the socket and is shared with oversized messages in `screen`.
    // `link` must not be used after a refusal, as `drop` may have erased it.
    if (++link.invalid > invalidLimit) {
        log("closed a socket from " + link.address + ": flooding");
        return drop(connection, closeCodeOf("flooding"), "flooding");
    }
    return {SendText{connection, errorText("bad_request")}};
}

// The gate for each text and frame. Empty means go on; anything else is the complete answer, and
// the link may be gone. The order is admission, rate, then size, so an oversized message still
// costs a token.
std::optional<Effects> RelayCore::screen(Connection connection, Link& link, bool binary, std::size_t size,
                                         std::int64_t now) {
    // Noted before any check, so even a refused message shows that the socket is alive.
    link.lastHeard = std::max(link.lastHeard, now);
    link.pingedAt.reset();
    // Frames belong to an authenticated pair. `frame` relies on this test when it reads the member
    // without checking it.
    if (binary && (link.room || !link.member)) return refuse(connection, link);
    if (!rate(link, now)) {
        // Messages over the rate have a counter of their own, apart from `invalid`, and each is
        // answered until `floodLimit` is passed.
        if (++link.refusedForRate > floodLimit) {
            log("closed a socket from " + link.address + ": flooding");
            return drop(connection, closeCodeOf("flooding"), "flooding");
        }
        return Effects{SendText{connection, errorText("rate", "member_rate", 1)}};
    }
    // The limit itself is still allowed, and texts and frames have different ones.
    if (size > (binary ? RelayCatalog::maxFrameBytes : RelayCatalog::maxItemTextBytes)) {
        if (++link.invalid > invalidLimit) {
            log("closed a socket from " + link.address + ": flooding");
            return drop(connection, closeCodeOf("flooding"), "flooding");
        }
        return Effects{SendText{connection, errorText("frame_too_large", "frame_bytes")}};
    }
    return std::nullopt;
}

// For a message known just by its size: it passes the same gate as one that arrived whole, so it
// uses a token and counts toward flooding.
Effects RelayCore::tooLarge(Connection connection, bool binary, std::size_t size, std::int64_t now) {
    const auto it = connections_.find(connection);
    if (it == connections_.end()) return {};
    if (auto refused = screen(connection, it->second, binary, size, now)) return std::move(*refused);
    // Only a message over its limit is told by its size; anything else so told is no input.
    return refuse(connection, it->second);
}

Effects RelayCore::text(Connection connection, std::string_view text, std::int64_t now) {
    const auto it = connections_.find(connection);
    // Input can still arrive after the core has given a socket up; it is ignored.
    if (it == connections_.end()) return {};
    Link& link = it->second;
    if (auto refused = screen(connection, link, false, text.size(), now)) return std::move(*refused);
    return link.room ? roomText(connection, link, text, now) : pairText(connection, link, text, now);
}

// Carries a room through its steps: hello from both, then commit, reveal and confirm from each.
// Unreadable messages are tolerated up to a limit, but a readable one out of turn closes the room
// for both, because a half-done exchange cannot be resumed.
Effects RelayCore::roomText(Connection connection, Link& link, std::string_view text, std::int64_t now) {
    auto roomIt = rooms_.find(link.id);
    if (roomIt == rooms_.end()) return drop(connection, closeNormal, "closed");
    Room& room = roomIt->second;
    // A copy, because `closeRoom` erases the link while it still needs the id.
    const std::string roomId = link.id;
    const auto message = RelayMessage::decode(text, RelayCatalog::Sender::client, RelayCatalog::Channel::room);
    if (!message) return refuse(connection, link);
    const std::string& t = message->t();
    if (!link.member) {
        if (t != "hello") return refuse(connection, link);
        if (*message->integer("v") != Wire::version) {
            // The text is listed first and the close after it; the other way round, the client
            // would not learn the reason.
            Effects out{SendText{connection, errorText("version_unsupported", std::nullopt, std::nullopt, true)}};
            Effects gone = drop(connection, closeCodeOf("version_unsupported"), "version");
            out.insert(out.end(), gone.begin(), gone.end());
            return out;
        }
        const Bytes token = *message->bytes("token");
        int slot = -1;
        for (int s = 0; s < 2; ++s)
            if (WireBytes::equal(room.tokens[s], token)) slot = s;
        // The redeemer's token only counts once its code was redeemed.
        if (slot < 0 || (slot == 1 && !room.code.empty())) {
            Effects out{SendText{connection, errorText("bad_request")}};
            Effects gone = drop(connection, closePolicy, "token");
            out.insert(out.end(), gone.begin(), gone.end());
            return out;
        }
        // A second socket with the same token is refused and the first keeps its slot, unlike on a
        // pair, where the newer one wins. `link.member` is still unset, so this drop leaves the
        // room standing.
        if (room.members[slot].connection) {
            Effects out{SendText{connection, errorText("busy")}};
            Effects gone = drop(connection, closePolicy, "busy");
            out.insert(out.end(), gone.begin(), gone.end());
            return out;
        }
        room.members[slot].connection = connection;
        link.member = slot;
        // The first hello gets no answer; the second one welcomes both members, and `welcomed`
        // keeps that to once per room.
        if (!room.members[0].connection || !room.members[1].connection || room.welcomed) return {};
        room.welcomed = true;
        const std::int64_t expires = std::max<std::int64_t>(0, (room.expiresAt - now) / 1000);
        return {SendText{*room.members[0].connection,
                         messageText("welcome", {{"role", std::string("a")}, {"expires", expires}})},
                SendText{*room.members[1].connection,
                         messageText("welcome", {{"role", std::string("b")}, {"expires", expires}})}};
    }
    const int me = *link.member;
    Room::Member& mine = room.members[me];
    Room::Member& theirs = room.members[1 - me];
    if (t == "decline") return closeRoom(roomId, "declined");
    if (t == "commit") {
        // A commitment can be made once and needs both members present, so neither side can swap
        // its keys halfway through.
        if (!room.welcomed || mine.side || !theirs.connection) return closeRoom(roomId, "interrupted");
        // The third value, the secret `r`, stays empty until the reveal; the steps below read
        // emptiness as "not revealed yet".
        Wire::Side side{*message->bytes("sk"), *message->bytes("dk"), {}, *message->bytes("c")};
        // The inviter pairs with the identity that signed the invite.
        if (me == 0 && !WireBytes::equal(side.sk, room.inviteSk)) return closeRoom(roomId, "bad_signature");
        mine.side = side;
        // Set on the partner, as it is the partner that now holds this commitment and may reveal.
        theirs.sawPeerCommit = true;
        return {SendText{*theirs.connection,
                         messageText("peer.commit", {{"sk", side.sk}, {"dk", side.dk}, {"c", side.c}})}};
    }
    if (t == "reveal") {
        // Revealing before holding the partner's commitment would let the partner choose its own
        // secret after seeing this one.
        if (!mine.side || !mine.side->r.empty() || !mine.sawPeerCommit || !theirs.connection)
            return closeRoom(roomId, "interrupted");
        const Bytes r = *message->bytes("r");
        const Wire::Role role = me == 0 ? Wire::Role::a : Wire::Role::b;
        // The commitment is computed again from the role, the committed keys and the revealed
        // secret; any difference means that this is not what was committed to.
        if (!WireBytes::equal(Wire::commitment(role, mine.side->sk, mine.side->dk, r), mine.side->c))
            return closeRoom(roomId, "bad_reveal");
        mine.side->r = r;
        return {SendText{*theirs.connection, messageText("peer.reveal", {{"r", r}})}};
    }
    if (t == "confirm") {
        // Confirming takes both reveals and happens once per member, because the transcript is
        // built from both complete sides.
        if (mine.sig || !mine.side || !theirs.side || mine.side->r.empty() || theirs.side->r.empty())
            return closeRoom(roomId, "interrupted");
        // Built in slot order rather than as mine and theirs, so both members' signatures are
        // checked against the same hash.
        const Bytes transcript = Wire::transcriptHash(*room.members[0].side, *room.members[1].side);
        const Bytes sig = *message->bytes("sig");
        if (!Wire::verify(mine.side->sk, sig, Wire::confirmLayout(transcript))) return closeRoom(roomId, "bad_signature");
        mine.sig = sig;
        // The first signature is just stored; the second one starts the write.
        if (!theirs.sig) return {};
        // Both sides hear their pair once it is durable (`paired`): a pair they were told of is kept.
        const Bytes pair = Wire::pairId(transcript);
        Write write;
        write.kind = Write::Kind::addPair;
        write.ticket = ++nextTicket_;
        write.pair = WireBytes::hex(pair);
        // The order of the keys fixes the member numbers for good: later code finds out who is 0
        // or 1 by comparing against these two.
        write.sk[0] = room.members[0].side->sk;
        write.sk[1] = room.members[1].side->sk;
        pairing_[write.ticket] = Pairing{roomId, pair};
        return {std::move(write)};
    }
    // Reached by a message that is readable but has no place here, such as a second hello.
    return closeRoom(roomId, "interrupted");
}

// Tells and closes everyone in the room, then forgets the room and its code; an unknown id does
// nothing. Sockets are erased directly, since `drop` would lead back here through `detach`. A pair
// still being written is dealt with in `paired`.
Effects RelayCore::closeRoom(const std::string& roomId, const std::string& reason) {
    const auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return {};
    Effects out;
    for (auto& member : it->second.members)
        if (member.connection) {
            out.push_back(SendText{*member.connection, messageText("closed", {{"reason", reason}})});
            out.push_back(Close{*member.connection, closeNormal, "closed"});
            connections_.erase(*member.connection);
        }
    // Sockets that opened the room without a hello yet.
    for (auto link = connections_.begin(); link != connections_.end();) {
        // Members were already erased above, so this sweep finds the remaining sockets and tells
        // nobody twice.
        if (link->second.room && link->second.id == roomId) {
            out.push_back(SendText{link->first, messageText("closed", {{"reason", reason}})});
            out.push_back(Close{link->first, closeNormal, "closed"});
            link = connections_.erase(link);
        } else {
            ++link;
        }
    }
    // A code that is still set leads to this room; a redeemed or replaced one was cleared before.
    if (!it->second.code.empty()) codes_.erase(it->second.code);
    rooms_.erase(it);
    return out;
}

// Handles the texts on a pair: first `auth`, which brings the member up to date, then `got`,
// `seen`, `post` and `unpair`. Apart from `got`, each later message reads the pair again, because
// the other member may have ended it meanwhile.
Effects RelayCore::pairText(Connection connection, Link& link, std::string_view text, std::int64_t now) {
    const auto message = RelayMessage::decode(text, RelayCatalog::Sender::client, RelayCatalog::Channel::pair);
    if (!message) return refuse(connection, link);
    const std::string& t = message->t();
    const std::string pair = link.id;
    // Can be read without a check, since `opened` took this id through the same 16-byte test.
    const Bytes pairBytes = *WireBytes::fromHex(pair, 16);
    if (!link.member) {
        if (t != "auth") return refuse(connection, link);
        const auto failWith = [&](const std::string& code, bool versions = false) {
            Effects out{SendText{connection, errorText(code, std::nullopt, std::nullopt, versions)}};
            Effects gone = drop(connection, closeCodeOf(code), code);
            out.insert(out.end(), gone.begin(), gone.end());
            return out;
        };
        if (*message->integer("v") != Wire::version) return failWith("version_unsupported", true);
        const auto read = store_.pair(pair);
        // A store that cannot answer is not a pair that is gone: the client must not forget its pair.
        if (read.failed()) return unavailable(connection, "authentication", true);
        if (!read.found()) return failWith("pair_unknown");
        const StoredPair* stored = &read.value;
        const Bytes sk = *message->bytes("sk");
        int member = -1;
        for (int m = 0; m < 2; ++m)
            if (WireBytes::equal(stored->sk[m], sk)) member = m;
        // A nonce answers one authentication only.
        const Bytes nonce = std::exchange(link.nonce, Bytes());
        // A key that is not the pair's and a signature that does not fit give one answer.
        if (member < 0 || nonce.empty() || !Wire::verify(sk, *message->bytes("sig"), Wire::authLayout(pairBytes, nonce)))
            return failWith("bad_signature");
        // For the member that ended it the pair is gone, even while the record waits for the other
        // one to see the notice.
        if (stored->endedBy == member) return failWith("pair_unknown");
        // Read before `live_` changes, so a failing store leaves the member's earlier socket in
        // place.
        const auto items = store_.items(pair, member);
        if (items.failed()) return unavailable(connection, "authentication", true);
        Effects out;
        Live& live = live_[pair];
        // The member came back on a new socket: the old one is given up.
        if (live.members[member]) {
            // Removed by hand, because `detach` would tell the partner that the member had left
            // although it is only changing sockets.
            const Connection old = *live.members[member];
            live.members[member].reset();
            connections_.erase(old);
            out.push_back(Close{old, closeNormal, "replaced"});
        }
        live.members[member] = connection;
        link.member = member;
        // A pair that was ended shows its partner as away, even if that partner is still
        // connected.
        const bool here = live.members[1 - member].has_value() && !stored->endedBy;
        out.push_back(SendText{connection, messageText("ready", {{"here", here},
                                                                  {"keep", settings_.limits.itemsWaiting}})});
        if (here) out.push_back(SendText{*live.members[1 - member], messageText("peer", {{"here", true}})});
        // Items stay in the store until the client sends `got` for each, so a link lost halfway
        // through this list gets the rest, and any unacknowledged ones, next time.
        for (const auto& item : items.value)
            out.push_back(SendText{connection, messageText("item", {{"id", *WireBytes::fromHex(item.id, 16)},
                                                                    {"item", item.item}})});
        // The notice also stays stored; `seen` is what finally removes the pair.
        if (stored->endedBy == 1 - member && stored->notice) out.push_back(SendText{connection, *stored->notice});
        return out;
    }
    const int me = *link.member;
    if (t == "got") {
        // Removes the item from this member's own waiting list. Ticket 0 marks a write whose
        // outcome nobody waits for, and the client gets no answer.
        Write forget{Write::Kind::removeItem, 0, pair, me, {WireBytes::hex(*message->bytes("id")), {}}, 0, {}, {}};
        return {std::move(forget)};
    }
    const auto read = store_.pair(pair);
    if (read.failed()) return unavailable(connection, t, false);
    const std::optional<StoredPair> stored = read.found() ? std::optional(read.value) : std::nullopt;
    // Handled before the test for an ended pair below; after it, the notice could not be
    // acknowledged. It has an effect only when the other member was the one to end the pair.
    if (t == "seen") {
        if (stored && stored->endedBy == 1 - me) {
            Write forget;
            forget.kind = Write::Kind::deletePair;
            forget.pair = pair;
            return {std::move(forget)};
        }
        return {};
    }
    if (!stored || stored->endedBy) {
        Effects out{SendText{connection, errorText("pair_unknown")}};
        Effects gone = drop(connection, closeCodeOf("pair_unknown"), "pair_unknown");
        out.insert(out.end(), gone.begin(), gone.end());
        return out;
    }
    if (t == "post") {
        const Limits& limits = settings_.limits;
        const Bytes item = *message->bytes("item");
        // The id is computed from the item itself, which is how a repeated post is recognised
        // without the client naming it.
        const std::string id = KeptSeal::id(item);
        // A post sent again (its answer was lost) is already durable: answered at once, counted nowhere.
        const auto kept = store_.hasItem(pair, 1 - me, id);
        if (kept.failed()) return unavailable(connection, "post", false);
        if (kept.value) return {SendText{connection, messageText("posted", {{"id", *WireBytes::fromHex(id, 16)}})}};
        const auto waiting = store_.itemCount(pair, 1 - me);
        if (waiting.failed()) return unavailable(connection, "post", false);
        // Posts still on their way to the disk count as waiting, each id once.
        auto& flying = inFlight_[{pair, 1 - me}];
        // With a limit of 100, 97 stored items and 3 different ids on their way to disk are
        // already full. Counting the stored ones alone would let a quick burst overshoot.
        if (waiting.value + static_cast<std::int64_t>(flying.size()) >= limits.itemsWaiting) {
            if (flying.empty()) inFlight_.erase({pair, 1 - me});
            return {SendText{connection, errorText("rate_limited", "items_waiting", 60)}};
        }
        // Each member has its own daily count, told apart by "a" and "b". The window is a UTC day,
        // the same one `toMidnight` measures, so the wait it gives fits the limit.
        if (count("mi:" + pair + (me == 0 ? "a" : "b"), limits.memberItemsPerDay, 86400, now))
            return {SendText{connection, errorText("daily_limit", "member_items", toMidnight(now))}};
        // Answered by `written`, once the item is durable.
        const std::uint64_t ticket = ++nextTicket_;
        pending_[ticket] = Pending{connection, pair, me, id, item};
        // The same item sent twice before the first copy is durable raises its number to 2 but
        // still takes one waiting place; `written` lowers it again per write.
        ++flying[id];
        Write write;
        write.ticket = ticket;
        write.pair = pair;
        write.to = 1 - me;
        write.item = {id, item};
        return {std::move(write)};
    }
    if (t == "unpair") {
        const std::int64_t at = *message->integer("at");
        const Bytes sig = *message->bytes("sig");
        // A time too far ahead costs just an error, while a bad signature below costs the socket.
        if (at > seconds(now) + clockSkewSeconds) return {SendText{connection, errorText("bad_request")}};
        if (!Wire::verify(stored->sk[me], sig, Wire::unpairLayout(pairBytes, static_cast<std::uint64_t>(at)))) {
            Effects out{SendText{connection, errorText("bad_signature")}};
            Effects gone = drop(connection, closeCodeOf("bad_signature"), "bad_signature");
            out.insert(out.end(), gone.begin(), gone.end());
            return out;
        }
        // No HTTP request is attached, so the member learns the outcome on its own socket: a close
        // when it worked, an error when it did not.
        return endPairing(pair, me, *stored, at, sig, std::nullopt);
    }
    return refuse(connection, link);
}

// Passes a frame straight to the partner if it is connected; frames are not stored, so an absent
// partner means an error for the sender.
Effects RelayCore::frame(Connection connection, std::span<const std::uint8_t> frame, std::int64_t now) {
    const auto it = connections_.find(connection);
    if (it == connections_.end()) return {};
    Link& link = it->second;
    if (auto refused = screen(connection, link, true, frame.size(), now)) return std::move(*refused);
    const auto live = live_.find(link.id);
    if (live == live_.end() || !live->second.members[1 - *link.member])
        return {SendText{connection, errorText("peer_offline")}};
    const Connection to = *live->second.members[1 - *link.member];
    // The daily budget counts in bytes; a frame is counted whole.
    auto& [day, used] = dayBytes_[link.id];
    const std::int64_t today = seconds(now) - seconds(now) % 86400;
    // The budget belongs to the pair, so both directions draw on it, and it starts over on the
    // first frame of a new UTC day.
    if (day != today) {
        day = today;
        used = 0;
    }
    // Tested before adding: with a limit of 1000 and 900 used, a frame of 101 bytes is refused and
    // leaves the count alone, while one of 100 still fits.
    if (used + static_cast<std::int64_t>(frame.size()) > settings_.limits.pairDailyBytes)
        return {SendText{connection, errorText("daily_limit", "pair_daily_bytes", toMidnight(now))}};
    used += static_cast<std::int64_t>(frame.size());
    // Copied, because the span points into the caller's buffer and the effect can outlive it.
    return {SendFrame{to, Bytes(frame.begin(), frame.end())}};
}

// Brings the outcome of a write back to what was waiting for it. Tickets come from one counter, so
// a ticket belongs to one of the three maps at most, and one found in none is ignored.
Effects RelayCore::written(std::uint64_t ticket, RelayStore::Added outcome, std::int64_t) {
    if (const auto ending = ending_.find(ticket); ending != ending_.end()) {
        // Taken out of the map before it is handled, so the same ticket arriving again finds
        // nothing.
        const Ending done = std::move(ending->second);
        ending_.erase(ending);
        return ended(done, outcome);
    }
    if (const auto pairing = pairing_.find(ticket); pairing != pairing_.end()) {
        const Pairing done = std::move(pairing->second);
        pairing_.erase(pairing);
        return paired(done, outcome);
    }
    const auto it = pending_.find(ticket);
    if (it == pending_.end()) return {};
    const Pending post = std::move(it->second);
    pending_.erase(it);
    const auto flying = inFlight_.find({post.pair, 1 - post.member});
    if (flying != inFlight_.end()) {
        const auto id = flying->second.find(post.id);
        // The id leaves the set when its last write is back; with two copies on the way, the first
        // return lowers it from 2 to 1.
        if (id != flying->second.end() && --id->second <= 0) flying->second.erase(id);
        if (flying->second.empty()) inFlight_.erase(flying);
    }
    Effects out;
    // A poster that left meanwhile posts again when it comes back, and learns then.
    const bool here = connections_.contains(post.from);
    if (outcome == RelayStore::Added::failed) {
        log("the store failed (post); answered unavailable");
        if (here) out.push_back(SendText{post.from, errorText("unavailable", std::nullopt, unavailableRetrySeconds)});
        return out;
    }
    // A duplicate is answered as posted as well, because the item is on disk either way. Only a
    // newly added one goes on to the partner, which keeps it from being delivered twice.
    if (here) out.push_back(SendText{post.from, messageText("posted", {{"id", *WireBytes::fromHex(post.id, 16)}})});
    const auto live = live_.find(post.pair);
    if (outcome == RelayStore::Added::added && live != live_.end() && live->second.members[1 - post.member])
        out.push_back(SendText{*live->second.members[1 - post.member],
                               messageText("item", {{"id", *WireBytes::fromHex(post.id, 16)}, {"item", post.item}})});
    return out;
}

// The socket is already gone, so no close is returned, just what others must be told; `drop` is
// the form for ending one from this side.
Effects RelayCore::closed(Connection connection, std::int64_t) {
    if (!connections_.contains(connection)) return {};
    Effects out;
    detach(connection, out);
    return out;
}

// Forgets the connection and tells whoever shared its room or pair.
void RelayCore::detach(Connection connection, Effects& out) {
    const auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    // A copy, because the entry is erased next. Erasing first also keeps `closeRoom` from
    // addressing the socket that just left.
    const Link link = it->second;
    connections_.erase(it);
    if (link.room) {
        const auto room = rooms_.find(link.id);
        // Only an admitted member takes the room down with it; a socket that had not said hello
        // leaves without a trace.
        if (room != rooms_.end() && link.member && room->second.members[*link.member].connection == connection) {
            room->second.members[*link.member].connection.reset();
            for (auto& effect : closeRoom(link.id, "interrupted")) out.push_back(std::move(effect));
        }
        return;
    }
    if (!link.member) return;
    const auto live = live_.find(link.id);
    // A socket that has been replaced no longer owns the slot and must not clear the newer one.
    if (live == live_.end() || live->second.members[*link.member] != connection) return;
    live->second.members[*link.member].reset();
    if (const auto partner = live->second.members[1 - *link.member])
        out.push_back(SendText{*partner, messageText("peer", {{"here", false}})});
    else
        live_.erase(live);
}

// Others are told first, then the socket is closed. Afterwards any reference to its link is dead,
// so callers must return the result without touching the link again.
Effects RelayCore::drop(Connection connection, int code, const std::string& reason) {
    Effects out;
    detach(connection, out);
    out.push_back(Close{connection, code, reason});
    return out;
}

// The periodic sweep: closes expired rooms, drops sockets that never got in or fell silent, pings
// quiet ones and clears old counters. Nothing else here ends a room for its age, so expiry is as
// prompt as the ticks are.
Effects RelayCore::tick(std::int64_t now) {
    Effects out;
    // Collected first, because `closeRoom` erases from the map that is being walked.
    std::vector<std::string> expired;
    for (const auto& [id, room] : rooms_)
        if (now >= room.expiresAt) expired.push_back(id);
    for (const auto& id : expired)
        for (auto& effect : closeRoom(id, "expired")) out.push_back(std::move(effect));
    std::vector<std::pair<Connection, std::string>> silent;
    for (auto& [connection, link] : connections_) {
        // Comes before the ping branches, so answering pings does not buy a socket more time to
        // say hello or authenticate.
        if (!link.member && now - link.openedAt >= admitMs) {
            silent.emplace_back(connection, "timeout");
        } else if (link.pingedAt) {
            // Any text, frame or pong clears `pingedAt`; if it is still set after `answerMs`,
            // nothing was heard since the ping.
            if (now - *link.pingedAt >= answerMs) silent.emplace_back(connection, "silent");
        } else if (now - link.lastHeard >= quietMs) {
            link.pingedAt = now;
            out.push_back(Ping{connection});
        }
    }
    for (const auto& [connection, reason] : silent) {
        // An earlier drop in this loop may have closed a whole room and taken this socket with it.
        if (!connections_.contains(connection)) continue;
        for (auto& effect : drop(connection, closePolicy, reason)) out.push_back(std::move(effect));
    }
    const std::int64_t nowSeconds = seconds(now);
    // Spent invites are forgotten once a minute, by the writer.
    if (nowSeconds >= nextPrune_) {
        // Moves to the next full minute: at second 125 it becomes 125 - 5 + 60 = 180.
        nextPrune_ = nowSeconds - nowSeconds % 60 + 60;
        Write forget;
        forget.kind = Write::Kind::forgetInvites;
        forget.at = nowSeconds;
        out.push_back(std::move(forget));
    }
    // A count whose window ended more than a day ago means nothing any more.
    std::erase_if(counts_, [&](const auto& entry) { return entry.second.windowStart + 2 * 86400 < nowSeconds; });
    // Runs on ticks that fall in the first second of a minute. Missing one merely delays the
    // cleaning, since `frame` resets an old day by itself.
    if (nowSeconds % 60 == 0)
        std::erase_if(dayBytes_, [&](const auto& entry) { return entry.second.first + 86400 <= nowSeconds; });
    return out;
}

// The same fixed-window count for callers that keep their own map. `now` is in milliseconds and
// `window` in seconds, and each call that finds room is counted, as there is no way to only ask.
std::optional<std::int64_t> windowCount(WindowCounts& counts, const std::string& key, std::int64_t limit,
                                        std::int64_t window, std::int64_t now) {
    // Integer division rounds down to the window's start: 125,000 ms with a window of 60 gives 125
    // / 60 = 2, so the start is 120.
    const std::int64_t start = now / 1000 / window * window;
    // Windows of other keys that are over are dropped now and then, so the map stays small.
    if (counts.size() > 100000)
        std::erase_if(counts, [start](const auto& kept) { return kept.second.first < start - 3600; });
    // Taken after the sweep above, which could otherwise erase the entry these references point
    // to.
    auto& [at, used] = counts[key];
    if (at != start) {
        at = start;
        used = 0;
    }
    if (used >= limit) return start + window - now / 1000;
    ++used;
    return std::nullopt;
}

// Builds the same kind of answer as `httpError`, which cannot be reached from other files. The
// version range is added by the code itself here, not by a flag, and an unlisted code gives 400.
HttpAnswer routeError(const std::string& code, std::optional<std::string> limit, std::optional<std::int64_t> retry) {
    int status = 400;
    for (const auto& error : RelayCatalog::errors())
        if (error.code == code && error.httpStatus) status = *error.httpStatus;
    JSONText::Pairs pairs{{"error", code}};
    if (limit) pairs.emplace_back("limit", *limit);
    if (retry) {
        retry = std::max<std::int64_t>(*retry, 1);
        pairs.emplace_back("retry", *retry);
    }
    if (code == "version_unsupported") {
        pairs.emplace_back("min", std::int64_t{1});
        pairs.emplace_back("max", std::int64_t{1});
    }
    return HttpAnswer{status, JSONText::write(pairs), retry};
}

} // namespace pelorix::relay
