#pragma once
// Everything this application sends to the relay or accepts from it, in one table: the field
// types with their value kinds and bounds, the message types of the room and pair sockets, the
// error codes, limit names and close reasons, and the HTTP routes with their request and response
// fields. Messages and bodies are made and read only through it (RelayMessage).
#include "platform/RawEnum.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix::RelayCatalog {

inline constexpr int version = 1;
// One text on a relay web socket, in UTF-8 bytes.
inline constexpr std::size_t maxTextBytes = 1024;
// One binary frame on the paired link.
inline constexpr std::size_t maxFrameBytes = 1024;
// A text carrying a sealed item, and any relay text the client reads at all.
inline constexpr std::size_t maxItemTextBytes = 2304;

// The value kinds of the field types.
struct IntKind {
    std::int64_t min = 0;
    std::int64_t max = 0;
};
struct B64Kind {
    std::size_t count = 0;
};
struct B64RangeKind {
    std::size_t min = 0;
    std::size_t max = 0;
};
struct HexKind {
    std::size_t count = 0;
};
// Matched over the whole text, with the meaning ICU's regular expressions give it.
struct PatternKind {
    std::string expression;
};
struct ChoiceKind {
    std::vector<std::string> texts;
};
// Eight characters of the invite-code alphabet.
struct CodeKind {};
struct BoolKind {};
using Kind = std::variant<IntKind, B64Kind, B64RangeKind, HexKind, PatternKind, ChoiceKind, CodeKind, BoolKind>;

enum class Channel { room, pair, any };
enum class Sender { client, relay };

// (field name, type name) in the order they are written.
using Order = std::vector<std::pair<std::string, std::string>>;

struct MessageForm {
    Channel channel = Channel::room;
    Sender from = Sender::client;
    Order fields;   // all required
    Order optional; // each may be absent
    std::size_t maxBytes = maxTextBytes;
};

struct ErrorCode {
    std::string code;
    std::optional<int> httpStatus;
    std::optional<int> closeCode;
};

struct Route {
    std::string path;
    Order request;
    Order response;
};

// The 28 field types by name.
const std::map<std::string, Kind, std::less<>>& types();
// The 21 error codes, each with the HTTP status and the close code the relay answers it with.
const std::vector<ErrorCode>& errors();
// The 21 limit names, in catalogue order.
const std::vector<std::string>& limitNames();
// The 5 reasons a pairing room is closed with, in catalogue order.
const std::vector<std::string>& closeReasons();
// The 22 message types by their "t".
const std::map<std::string, MessageForm, std::less<>>& messages();
// The 14 HTTP routes by name.
const std::map<std::string, Route, std::less<>>& http();

// "/v1/room/" and "/v1/pair/" followed by the id in lowercase hex: the web-socket paths.
std::string roomPath(std::span<const std::uint8_t> id);
std::string pairPath(std::span<const std::uint8_t> id);

inline constexpr std::string_view packFilePath = "/v1/packs/<pack>/<file>";
inline constexpr std::string_view packPattern = "^[a-z][a-z0-9_]{0,31}$";
inline constexpr std::string_view packFilePattern = "^[a-z0-9][a-z0-9_-]{0,62}\\.(glb|json|png|ktx2|bin)$";
// The template filled in, or absent unless both parts match their patterns.
std::optional<std::string> packFile(std::string_view pack, std::string_view file);

// Whether the whole text matches the expression; false for an expression that does not compile
// and for text that is not UTF-8.
bool matchesWhole(std::string_view expression, std::string_view text);

} // namespace pelorix::RelayCatalog

PELORIX_RAW_NAMES(pelorix::RelayCatalog::Channel, "room", "pair", "any");
PELORIX_RAW_NAMES(pelorix::RelayCatalog::Sender, "client", "relay");
