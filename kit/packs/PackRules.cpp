/*
 * Holds the content rules for a pack's text, paths and model files, as functions that keep no
 * state between calls. Two recursive searches go through a JSON value, one for a key and one for
 * link-like text; other rules tie a path to its character, cut the JSON out of a binary model and
 * hold a definition to the scenes and effects it may use. Most answer with a bool or an absent
 * value and leave the choice of refusal to the caller.
 */
#include "packs/PackV2.h"
#include "pairing/Crypto.h"
#include "platform/Utf.h"
#include "storage/Profile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pelorix::PackV2 {

namespace rules {

bool startsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

bool endsWith(std::string_view text, std::string_view tail) {
    // The length test comes first because the subtraction would wrap around for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Changes ASCII letters only, whatever the locale.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// These are the characters a URL scheme name can contain, which linked uses to find where a word
// begins.
bool wordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// The scheme must be given in lowercase, as only the text is lowered. `at` must not exceed the
// text's length, or the subtraction wraps.
bool schemeAt(std::string_view text, std::size_t at, std::string_view scheme) {
    if (text.size() - at < scheme.size() + 1) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (lower(text[at + i]) != scheme[i]) return false;
    return text[at + scheme.size()] == ':';
}

bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// A characters' id that may own files: valid and not one of the shared folders' names.
bool ownerId(std::string_view id) {
    return Identifier::isValid(id) && !reserved.contains(id);
}

// Lowest byte first: 02 00 00 00 reads as 2. The cast through unsigned char keeps bytes from 0x80
// up from being sign-extended, and the caller must make sure that four bytes are there.
std::uint32_t u32le(std::string_view bytes, std::size_t at) {
    std::uint32_t out = 0;
    for (std::size_t i = 0; i < 4; ++i)
        out |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return out;
}

// Checks the shape and not the calendar, so "2030-02-31" passes.
bool dayShaped(std::string_view text) {
    if (text.size() != 10) return false;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool hyphen = i == 4 || i == 7;
        if (hyphen ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

} // namespace rules

std::string hex(std::span<const std::uint8_t> digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        // High half first, so 0x4E becomes "4e".
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0F]);
    }
    return out;
}

std::string sha256(std::string_view bytes) {
    const auto digest =
        Crypto::sha256({Crypto::Chunk(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())});
    return hex(digest);
}

// Uppercase is refused, so a hash that passes can be compared as plain text with what sha256
// returns.
bool isHash(std::string_view text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool linked(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view rest = text.substr(at);
        if (rules::startsWith(rest, "://") || rules::startsWith(rest, "../") || rules::startsWith(rest, "..\\"))
            return true;
        // A scheme counts only at the start of a word: "profile:" contains "file:" after an "o"
        // and passes, while "(file:" and "DATA:" are caught.
        if (at > 0 && rules::wordByte(text[at - 1])) continue;
        for (const std::string_view scheme : {"file", "data", "javascript", "blob"})
            if (rules::schemeAt(text, at, scheme)) return true;
    }
    return false;
}

bool holdsURL(const nlohmann::json& value) {
    if (value.is_string()) return linked(value.get_ref<const std::string&>());
    if (value.is_array())
        return std::any_of(value.begin(), value.end(), [](const nlohmann::json& element) { return holdsURL(element); });
    if (value.is_object()) {
        // Keys are searched as well as values, since either can carry a link.
        for (const auto& [key, member] : value.items())
            if (linked(key) || holdsURL(member)) return true;
    }
    return false;
}

bool holdsKey(const nlohmann::json& value, std::string_view key) {
    if (value.is_array())
        return std::any_of(value.begin(), value.end(),
                           [key](const nlohmann::json& element) { return holdsKey(element, key); });
    if (value.is_object()) {
        // Only member names count, at any depth; a string value equal to the key does not.
        if (value.find(key) != value.end()) return true;
        return std::any_of(value.begin(), value.end(),
                           [key](const nlohmann::json& member) { return holdsKey(member, key); });
    }
    return false;
}

bool isName(std::string_view text, std::int64_t max) {
    // The encoding is checked before the text is taken apart into scalars below.
    if (text.empty() || !Utf::isValidUtf8(text)) return false;
    bool onlySpace = true;
    bool control = false;
    Utf::forEachScalar(text, [&](char32_t c, std::size_t, std::size_t) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) control = true;
        if (!rules::isSpace(c)) onlySpace = false;
    });
    if (control || onlySpace) return false;
    // Length is in UTF-16 units, where a character above U+FFFF counts twice: 21 such emoji make
    // 42 and exceed a maximum of 40.
    return static_cast<std::int64_t>(Utf::utf16Length(text)) <= max;
}

bool rightsHold(const nlohmann::json& document) {
    if (!document.is_object()) return false;
    const auto rights = document.find("rights");
    if (rights == document.end() || !rights->is_string()) return false;
    const std::string& kind = rights->get_ref<const std::string&>();
    // "own" needs nothing more, while "licensed" must also carry a usable "credit" and an "end"
    // day. That day is not compared with today's date.
    if (kind == "own") return true;
    if (kind != "licensed") return false;
    const auto credit = document.find("credit");
    const auto end = document.find("end");
    return credit != document.end() && credit->is_string() &&
           isName(credit->get_ref<const std::string&>(), Known::creditLength) && end != document.end() &&
           end->is_string() && rules::dayShaped(end->get_ref<const std::string&>());
}

std::optional<std::string> owner(std::string_view path) {
    // char may be signed, so without the cast a byte such as 0xC3 could be negative and slip past
    // the comparison.
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.size() == 2) {
        const std::string_view a = parts[0];
        const std::string_view b = parts[1];
        // The folder and the file must name the same character: "fox/fox.glb" belongs to "fox",
        // and "fox/wolf.glb" to nobody.
        if (rules::endsWith(b, ".glb") && b.substr(0, b.size() - 4) == a && rules::ownerId(a)) return std::string(a);
        // For "characters/zones.json" the reserved name fails here, so the next rule takes it as
        // the file of a character called "zones".
        if (b == "zones.json" && rules::ownerId(a)) return std::string(a);
        if (a == "characters" && rules::endsWith(b, ".json") && rules::ownerId(b.substr(0, b.size() - 5)))
            return std::string(b.substr(0, b.size() - 5));
        return std::nullopt;
    }
    // "widget/fox/eat.png" belongs to "fox", because "eat" is a known pose. An unknown pose leaves
    // the file without an owner.
    if (parts.size() == 3 && parts[0] == "widget" && rules::endsWith(parts[2], ".png")) {
        const std::string_view pose = parts[2].substr(0, parts[2].size() - 4);
        if (Identifier::isValid(pose) && Known::poses.contains(pose) && rules::ownerId(parts[1]))
            return std::string(parts[1]);
    }
    return std::nullopt;
}

std::optional<std::string_view> modelJSON(std::string_view bytes) {
    // The file header takes 12 bytes and the first chunk's header 8, so this test keeps all the
    // fixed reads below in range.
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF") return std::nullopt;
    if (rules::u32le(bytes, 4) != 2) return std::nullopt;
    if (rules::u32le(bytes, 8) != bytes.size()) return std::nullopt;
    if (rules::u32le(bytes, 16) != 0x4E4F534A) return std::nullopt;
    // Held in 64 bits so that the sum below cannot wrap: in 32 bits, a length of 4294967295 plus
    // 20 would become 19 and pass.
    const std::uint64_t length = rules::u32le(bytes, 12);
    if (length + 20 > bytes.size()) return std::nullopt;
    // The result is a view into the caller's bytes and holds only as long as they do.
    return bytes.substr(20, static_cast<std::size_t>(length));
}

bool fileWithin(const nlohmann::json& definition, const std::vector<std::string>& scenes,
                const std::vector<std::string>& effects) {
    const auto has = [](const std::vector<std::string>& list, std::string_view name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    bool hunts = false;
    if (definition.is_object()) {
        const auto found = definition.find("scenes");
        if (found != definition.end()) {
            if (!found->is_object()) return false;
            // Walks the object's values; its keys play no part.
            for (const auto& value : *found) {
                if (!value.is_string() || !has(scenes, value.get_ref<const std::string&>())) return false;
                if (value.get_ref<const std::string&>() == "hunt") hunts = true;
            }
        }
        // The presence of "flame" is enough, whatever its value. Returning here skips nothing, as
        // a "hunt" scene asks for the same effect.
        if (definition.find("flame") != definition.end()) return has(effects, "fire");
    }
    // A definition that is not an object names no scene, so it passes.
    return !hunts || has(effects, "fire");
}

} // namespace pelorix::PackV2
