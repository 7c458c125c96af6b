#pragma once
// The relay's whole behaviour without sockets: pairing rooms, the paired link, the HTTP routes,
// every check and limit. The server feeds it what its sockets deliver, with the time, and carries
// out the effects it answers in order; it reads no clock and draws random bytes only through the
// function it is given, so a test or a fuzzer drives it step by step.
//
// Every effect `Close` is final for the core: when it is answered, the connection's state is
// already gone (and its partner told), so a later `closed` for it does nothing.
#include "RelayStore.h"
#include "StoreWriter.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace pelorix::relay {

using Connection = std::uint64_t;

struct SendText {
    Connection to;
    std::string text;
    friend bool operator==(const SendText&, const SendText&) = default;
};
struct SendFrame {
    Connection to;
    Bytes frame;
    friend bool operator==(const SendFrame&, const SendFrame&) = default;
};
struct Ping {
    Connection to;
    friend bool operator==(const Ping&, const Ping&) = default;
};
struct Close {
    Connection to;
    int code;
    std::string reason;
    friend bool operator==(const Close&, const Close&) = default;
};
class PackFile;

struct HttpAnswer {
    HttpAnswer() = default;
    HttpAnswer(int status_, std::string body_, std::optional<std::int64_t> retrySeconds_ = std::nullopt,
               std::shared_ptr<const PackFile> file_ = nullptr)
        : status(status_), body(std::move(body_)), retrySeconds(retrySeconds_), file(std::move(file_)) {}

    int status = 200;
    std::string body;
    std::optional<std::int64_t> retrySeconds; // also sent as Retry-After
    // A file sent in place of `body`, a piece at a time as the asker takes it.
    std::shared_ptr<const PackFile> file;
    // Answered later, by the effect `Answer` of this ticket (once what it wrote is durable); the
    // rest of this answer means nothing then.
    std::optional<std::uint64_t> later;
};

// The answer to a request that `RelayCore::http` answered `later`.
struct Answer {
    std::uint64_t request;
    HttpAnswer answer;
    friend bool operator==(const Answer& a, const Answer& b) {
        return a.request == b.request && a.answer.status == b.answer.status && a.answer.body == b.answer.body &&
               a.answer.retrySeconds == b.answer.retrySeconds;
    }
};

struct Ask;
// `Write` goes to the store's writer; its outcome comes back through `RelayCore::written`.
using Effect = std::variant<SendText, SendFrame, Ping, Close, Write, Answer, Ask>;
using Effects = std::vector<Effect>;

class SharedCounts;

// Work with the shared store that the server does off its event loop, on a thread with a connection
// of its own, one after another in the order asked. `work` runs there and touches nothing of the
// core; what it answers carries on, back on the loop, with what it found.
struct Ask {
    using Then = std::function<Effects(std::int64_t now)>;
    using Work = std::function<Then(RelayStore& store, SharedCounts& counts)>;
    // Where it runs: the store's questions (pairing, limits), or the routes that keep their own
    // state (usage, sign-in, weather), which then run there and nowhere else.
    enum class Thread { store, routes };
    std::uint64_t ticket = 0;
    Work work;
    Thread thread = Thread::store;
    friend bool operator==(const Ask& a, const Ask& b) { return a.ticket == b.ticket && a.thread == b.thread; }
};

// A refusal of one of the routes that speak version 1 of their bodies (usage, sign-in): the error
// table's status for the code, the limit that was hit, and a retry of at least a second.
HttpAnswer routeError(const std::string& code, std::optional<std::string> limit = std::nullopt,
                      std::optional<std::int64_t> retry = std::nullopt);

// The fixed-window counts behind the limits of the routes, by key: (window start, count).
using WindowCounts = std::map<std::string, std::pair<std::int64_t, std::int64_t>>;
// Counts one more for the key at `now` (milliseconds since 1970), or answers the seconds to wait
// when the window's count is used up; windows in seconds.
std::optional<std::int64_t> windowCount(WindowCounts& counts, const std::string& key, std::int64_t limit,
                                        std::int64_t window, std::int64_t now);

// Counts are per window; windows in seconds.
struct Limits {
    std::int64_t addressConnectsPerMinute = 60;
    std::int64_t addressInvitesPerHour = 20;
    std::int64_t identityInvitesPerHour = 20;
    std::int64_t globalInvitesPerMinute = 600;
    std::int64_t addressRedeemsPerHour = 30;
    std::int64_t addressFailedRedeemsPerHour = 10; // then the address is blocked for the hour
    std::int64_t globalRedeemsPerMinute = 600;
    std::int64_t memberMessagesPerSecond = 100;    // frames and texts of one socket, with a burst of twice as many
    std::int64_t pairDailyBytes = 256LL * 1024 * 1024;
    std::int64_t itemsWaiting = 64;                // per member, also announced as "keep"
    std::int64_t memberItemsPerDay = 500;
    std::int64_t maxRooms = 20000;
    std::int64_t maxConnections = 50000;
    std::int64_t addressPendingConnections = 32;   // still in their TLS handshake or request
    std::int64_t pendingConnections = 1024;        // of all addresses; more wait to be taken

    // For development and load runs on one machine: the per-address and global counts stop
    // mattering, the per-socket and per-pair ones stay.
    static Limits lenient();
};

class UsageRoutes;
class AccountRoutes;
class WeatherRoutes;

struct Settings {
    std::optional<std::string> fixedCode; // every invite gets this code (development only)
    Limits limits;
    UsageRoutes* usage = nullptr; // the usage report routes; none: those paths are not found
    AccountRoutes* accounts = nullptr; // sign-in and pack files; none: those paths are not found
    WeatherRoutes* weather = nullptr; // the weather route; none: that path is not found
    // The global limits' counts when several relay processes share them; none: counted here.
    SharedCounts* shared = nullptr;
    // Hears of each pairing room made, with its invite code and when it expires (ms since 1970),
    // for relay processes that must find a room made by another; false: the room cannot be offered.
    // Told with the store of the thread the invite's work runs on.
    std::function<bool(RelayStore& store, const std::string& room, const std::string& code, std::int64_t expiresAt)>
        roomMade = nullptr;
    // With `shared`: what the invites, redemptions and the routes ask of the shared store is asked
    // off the event loop (the effect `Ask`), and those requests are answered later.
    bool offLoop = false;
    // How long a connection has, from when it is taken, for its TLS handshake and its request.
    std::int64_t requestMs = 10000;
};

class RelayCore {
  public:
    static constexpr std::int64_t roomSeconds = 600;
    static constexpr std::int64_t admitMs = 10000;      // to say hello or authenticate after opening
    static constexpr std::int64_t quietMs = 90000;      // silence before the relay pings
    static constexpr std::int64_t answerMs = 30000;     // for the pong
    static constexpr std::int64_t clockSkewSeconds = 300;
    static constexpr int invalidLimit = 32;             // refused texts and frames per socket
    static constexpr int floodLimit = 200;              // messages refused for rate per socket
    // The retry of "unavailable" (a store that failed, another process out of reach). Short: a
    // client waits the longer of it and its own reconnection delay, which grows to a minute while
    // the failure lasts, so the retry only sets how soon the first comes back after a brief one.
    static constexpr std::int64_t unavailableRetrySeconds = 5;

    RelayCore(RelayStore& store, Settings settings, std::function<Bytes(std::size_t)> random);

    // One POST to `path` with its body; `now` in milliseconds since 1970. An unpair notice may
    // concern a member on the link: what it must be told goes to `out`.
    HttpAnswer http(std::string_view path, std::string_view body, const std::string& address, std::int64_t now,
                    Effects& out);
    // One GET of a file path with the request's Authorization header (empty when none).
    HttpAnswer get(std::string_view path, std::string_view authorization, const std::string& address,
                   std::int64_t now);
    // Whether a GET is answered at the path (not a web socket's).
    static bool filePath(std::string_view path);
    // Whether a web socket may be opened at the path (checked before the upgrade).
    static bool socketPath(std::string_view path);
    // What the per-address limits count: an IPv4 address itself, an IPv6 address by its /64
    // (one subscriber's network), an IPv4 address mapped into IPv6 as that IPv4 address.
    static std::string addressKey(const std::string& address);
    // The close code of an error code, from the catalogue.
    static int closeCodeOf(std::string_view code);

    Effects opened(Connection connection, std::string_view path, const std::string& address, std::int64_t now);
    Effects text(Connection connection, std::string_view text, std::int64_t now);
    Effects frame(Connection connection, std::span<const std::uint8_t> frame, std::int64_t now);
    // A text or frame of `size` bytes that is only known by its size (another relay process held
    // its content back for being too long): answered as the message itself would have been.
    Effects tooLarge(Connection connection, bool binary, std::size_t size, std::int64_t now);
    void pong(Connection connection, std::int64_t now);
    // A ping, pong or close the socket sent: counted with its messages against the same rate, and
    // closed as flooding as they are, though no refusal is answered to it.
    Effects control(Connection connection, std::int64_t now);
    Effects closed(Connection connection, std::int64_t now);
    // Expires rooms, gives up silent sockets and prunes counters; run about once a second.
    Effects tick(std::int64_t now);
    // A `Write` was made durable (or failed): the post it carried is answered now.
    Effects written(std::uint64_t ticket, RelayStore::Added outcome, std::int64_t now);

    // Hears refusals, blocks and store failures: one line each, never a code, key, token or frame.
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    const std::function<void(const std::string&)>& logSink() const { return log_; }
    const Settings& settings() const { return settings_; }
    RelayStore& store() { return store_; }

    std::size_t connections() const { return connections_.size(); }
    std::size_t rooms() const { return rooms_.size(); }
    // Pairs with both members admitted.
    std::size_t livePairs() const;

  private:
    struct Link {
        bool room = false;
        std::string id; // room or pair id in hex
        std::string address;
        std::int64_t openedAt = 0;
        std::int64_t lastHeard = 0;
        std::optional<std::int64_t> pingedAt;
        int invalid = 0;
        int refusedForRate = 0;
        double tokens = 0;
        std::int64_t tokensAt = 0;
        // room: the slot taken by hello; pair: the admitted member.
        std::optional<int> member;
        Bytes nonce;
    };

    struct Room {
        struct Member {
            std::optional<Connection> connection;
            std::optional<Wire::Side> side; // sk, dk, c once committed; r once revealed
            bool sawPeerCommit = false;
            std::optional<Bytes> sig;
        };
        Bytes tokens[2];
        Bytes inviteSk;
        std::string code;
        std::int64_t expiresAt = 0;
        bool welcomed = false;
        Member members[2];
    };

    struct Live {
        std::optional<Connection> members[2];
    };

    // A post waiting for its commit.
    struct Pending {
        Connection from;
        std::string pair;
        int member; // the poster
        std::string id;
        Bytes item;
    };

    // An unpairing waiting for its write: who is told what once it is durable.
    struct Ending {
        std::string pair;
        int member = 0;            // the member that ended the pairing
        std::string notice;        // for the other member; empty when the pair is forgotten
        std::optional<std::uint64_t> request; // the unpair request answered then
        std::optional<Connection> from;       // else the member's link that asked
    };

    // A new pair waiting for its write; its room waits with it.
    struct Pairing {
        std::string room;
        Bytes pair;
    };

    struct Count {
        std::int64_t windowStart = 0;
        std::int64_t used = 0;
    };

    Effects roomText(Connection connection, Link& link, std::string_view text, std::int64_t now);
    Effects pairText(Connection connection, Link& link, std::string_view text, std::int64_t now);
    Effects refuse(Connection connection, Link& link);
    // What is checked of a text or frame before its content: its refusal, or nothing when it may go on.
    std::optional<Effects> screen(Connection connection, Link& link, bool binary, std::size_t size, std::int64_t now);
    Effects unavailable(Connection connection, const std::string& what, bool close);
    void log(const std::string& line);
    // Logs the line at most once a minute for the key, so that a flood cannot fill the log.
    void logOnce(const std::string& key, const std::string& line, std::int64_t now);
    Effects closeRoom(const std::string& room, const std::string& reason);
    Effects drop(Connection connection, int code, const std::string& reason);
    void detach(Connection connection, Effects& out);
    bool rate(Link& link, std::int64_t now);
    // Ends the pairing for `member` (forgets the pair when the other member ended it already), once
    // the store has it: answered through `written`, to the request `request` or to the member's link.
    Effects endPairing(const std::string& pair, int member, const StoredPair& stored, std::int64_t at, const Bytes& sig,
                       std::optional<std::uint64_t> request);
    Effects ended(const Ending& ending, RelayStore::Added outcome);
    Effects paired(const Pairing& pairing, RelayStore::Added outcome);
    HttpAnswer invite(const RelayMessage::Fields& fields, const std::string& addressKey, std::int64_t now,
                      Effects& out);
    HttpAnswer redeem(const RelayMessage::Fields& fields, const std::string& addressKey, std::int64_t now,
                      Effects& out);
    struct Spent;
    struct Made;
    struct Counted;
    // An invite once its signature is known not to be spent yet.
    HttpAnswer invited(const Spent& found, std::optional<std::uint64_t> request, const Bytes& sk,
                       const std::string& sigKey, std::int64_t t, const std::string& address, std::int64_t now,
                       Effects& out);
    // A redemption once its global count is known.
    HttpAnswer redeemed(const Counted& counted, const std::string& code, const std::string& address, std::int64_t now);

    // A request's work with the store: done here at once, or asked off the loop (the request is then
    // answered later, as ticket `request`, or a new one when none). `then` carries on with what was
    // found, told the request's ticket (none when done here); an answer it gives `later` is still
    // under way.
    bool offLoop() const { return settings_.offLoop && settings_.shared; }
    template <class Found>
    HttpAnswer withStore(std::optional<std::uint64_t> request, std::function<Found(RelayStore&, SharedCounts*)> work,
                         std::function<HttpAnswer(const Found&, std::optional<std::uint64_t>, std::int64_t, Effects&)> then,
                         std::int64_t now, Effects& out);
    // A route that keeps state of its own, run whole on the routes' thread when off the loop.
    HttpAnswer onRoutes(std::function<HttpAnswer()> route, Effects& out);
    HttpAnswer unpair(const RelayMessage::Fields& fields, std::int64_t now, Effects& out);

    // A fixed-window count; answers the seconds to wait when the count is used up.
    std::optional<std::int64_t> count(const std::string& key, std::int64_t limit, std::int64_t windowSeconds,
                                      std::int64_t now, bool add = true);
    // A global limit's count: in `counts` when several processes share it (this may run off the
    // loop), else here (on the loop only). The seconds to wait when it is used up; `failed` when the
    // shared count could not be read.
    Read<std::optional<std::int64_t>> globalCount(SharedCounts* counts, const std::string& key, std::int64_t limit,
                                                  std::int64_t windowSeconds, std::int64_t now);

    RelayStore& store_;
    Settings settings_;
    std::function<Bytes(std::size_t)> random_;
    std::function<void(const std::string&)> log_;
    std::map<Connection, Link> connections_;
    std::map<std::string, Room> rooms_;
    std::map<std::string, std::string> codes_;
    // Codes and rooms of invites whose work is under way off the loop: no other invite takes them.
    std::set<std::string> reservedCodes_;
    std::size_t roomsUnderWay_ = 0;
    std::unordered_map<std::string, Live> live_;
    std::map<std::string, Count> counts_;
    std::map<std::uint64_t, Pending> pending_;                  // by ticket
    std::map<std::uint64_t, Ending> ending_;             // unpairings waiting for their write, by ticket
    std::map<std::uint64_t, Pairing> pairing_;           // new pairs waiting for their write, by ticket
    // (pair, to) -> the ids of posts not yet committed, with how many of each
    std::map<std::pair<std::string, int>, std::map<std::string, int>> inFlight_;
    std::uint64_t nextTicket_ = 0;
    std::int64_t nextPrune_ = 0; // when spent invites are next forgotten, in seconds
    // pair -> (the day counted, in seconds since 1970 at its start; bytes forwarded that day)
    std::unordered_map<std::string, std::pair<std::int64_t, std::int64_t>> dayBytes_;
};

} // namespace pelorix::relay
