#pragma once
// Signed character packs: a catalogue whose exact bytes carry a detached Ed25519 signature, each
// entry pinning one pack's "pack.json" by its SHA-256 and fixing the pack's size, characters and
// needs; then each pack checked file by file against its entry. Everything here is a pure function
// of its inputs: the files come in through a function, the keys through a map, and a result is the
// verified value or the one refusal of the first check that fails.
#include "platform/RawEnum.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix::PackV2 {

namespace Known {
inline constexpr std::int64_t format = 2;
inline constexpr std::int64_t bridge = 1;
inline const std::set<std::string, std::less<>> rigs{"humanoid", "quad"};
inline const std::set<std::string, std::less<>> scenes{"bath", "bed",   "bench", "cave", "den",    "falls",
                                                       "fridge", "hoard", "hunt", "rock", "toilet", "tv"};
inline const std::set<std::string, std::less<>> effects{"fire"};
inline const std::set<std::string, std::less<>> poses{"bath", "eat", "fire",  "happy", "hello",
                                                      "idle", "love", "rest", "sad",   "sleep"};
inline constexpr std::int64_t catalogBytes = 65'536;
inline constexpr std::int64_t packJsonBytes = 1'048'576;
inline constexpr std::int64_t fileBytes = 16'000'000;
inline constexpr std::int64_t packBytes = 64'000'000;
inline constexpr std::int64_t files = 256;
inline constexpr std::int64_t nameLength = 40;
inline constexpr std::int64_t creditLength = 200;
inline constexpr std::int64_t maxVersion = 999'999;
inline constexpr std::int64_t maxBridge = 1'000;
} // namespace Known

// The ids no character may take: the names of the pack's two shared folders.
inline const std::set<std::string, std::less<>> reserved{"characters", "widget"};
// The keys a character's stage manifest entry in a "pack.json" may hold.
inline const std::set<std::string, std::less<>> entryKeys{"model", "zones", "rig", "texture", "sources", "clips",
                                                          "bones"};
// The PNG file signature.
inline constexpr std::array<std::uint8_t, 8> png{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

enum class Refusal {
    catalogSize,
    catalogSignature,
    catalogJSON,
    catalogFormat,
    catalogKey,
    catalogTest,
    catalogPacks,
    catalogEntry,
    packSize,
    packHash,
    packJSON,
    packMismatch,
    packRights,
    packBytes,
    fileCount,
    filePath,
    fileSize,
    fileHash,
    fileMissing,
    fileContent,
    fileURL,
    character,
    characterNames,
    characterFiles,
    needsUnknown,
    needsMismatch,
};

struct Needs {
    std::int64_t bridge = 0;
    std::vector<std::string> rigs;
    std::vector<std::string> scenes;
    std::vector<std::string> effects;
    friend bool operator==(const Needs&, const Needs&) = default;
};

struct Entry {
    std::string id;
    std::int64_t version = 0;
    std::string pack; // the path of the pack's "pack.json": id/version/pack.json
    std::string sha256;
    std::int64_t bytes = 0; // the whole pack, "pack.json" included
    std::vector<std::string> characters;
    Needs needs;
    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Catalog {
    std::string key; // the name of the key that verified it: "pack" or "test"
    std::vector<Entry> packs;
    friend bool operator==(const Catalog&, const Catalog&) = default;
};

struct Character {
    std::string id;
    std::string english;
    std::string turkish;
    std::string model;                         // ID/ID.glb
    std::string zones;                         // ID/zones.json
    std::string slots;                         // characters/ID.json
    std::map<std::string, std::string> widget; // pose -> widget/ID/POSE.png
    friend bool operator==(const Character&, const Character&) = default;
};

struct Pack {
    std::string id;
    std::int64_t version = 0;
    std::vector<Character> characters;
    std::vector<std::string> files;
    friend bool operator==(const Pack&, const Pack&) = default;
};

template <class T> using Verified = std::variant<T, Refusal>;

// Key name ("pack", "test") to the Base64 text of a 32-byte Ed25519 public key. No key is built in:
// the caller hands over the keys it trusts, and a test catalogue passes only with allowTest.
using Keys = std::map<std::string, std::string, std::less<>>;

// A listed file's bytes, or absent when it cannot be read.
using Reads = std::function<std::optional<std::string>(const std::string& path)>;

Verified<Catalog> verifyCatalog(std::string_view data, std::string_view signature, bool allowTest, const Keys& keys);
Verified<Pack> verifyPack(const Entry& entry, std::string_view data, const Reads& reads);

// 88 bytes: 86 of the standard Base64 alphabet, then "==".
bool isSignatureText(std::string_view text);
// A finite whole number below 2^53 in size; absent for anything else, an absent value included.
std::optional<std::int64_t> whole(const nlohmann::json* value);
// An array of valid ids (repeats allowed); absent for anything else.
std::optional<std::vector<std::string>> ids(const nlohmann::json* value);
std::optional<Entry> entry(const nlohmann::json& value);

// Standard Base64 with padding, and its strict reading: only the one canonical text of some bytes.
std::string base64(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text);

// The content rules of a pack's files.
std::string hex(std::span<const std::uint8_t> digest);
std::string sha256(std::string_view bytes); // lowercase hex
bool isHash(std::string_view text);         // 64 lowercase hex digits
bool linked(std::string_view text);
bool holdsURL(const nlohmann::json& value);
bool holdsKey(const nlohmann::json& value, std::string_view key);
bool isName(std::string_view text, std::int64_t max);
bool rightsHold(const nlohmann::json& document);
std::optional<std::string> owner(std::string_view path);
std::optional<std::string_view> modelJSON(std::string_view bytes);
bool fileWithin(const nlohmann::json& definition, const std::vector<std::string>& scenes,
                const std::vector<std::string>& effects);

} // namespace pelorix::PackV2

PELORIX_RAW_NAMES(pelorix::PackV2::Refusal, "catalog.size", "catalog.signature", "catalog.json", "catalog.format",
                  "catalog.key", "catalog.test", "catalog.packs", "catalog.entry", "pack.size", "pack.hash", "pack.json",
                  "pack.mismatch", "pack.rights", "pack.bytes", "file.count", "file.path", "file.size", "file.hash",
                  "file.missing", "file.content", "file.url", "character", "character.names", "character.files",
                  "needs.unknown", "needs.mismatch");
