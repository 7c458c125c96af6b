/*
 * Turns a signed catalogue's bytes into checked entries or a single refusal. verifyCatalog bounds
 * the size, decodes the signature and parses the document just far enough to learn which key it
 * names; the packs are read only once the signature holds over the raw bytes. Each element then
 * goes through entry, which leans on the lookups and number readers above it, so a member that is
 * absent or of the wrong type comes back as an absent value and ends in a refusal. The strict
 * Base64 reading serves both the signature and the public key.
 */
#include "packs/JSONReader.h"
#include "packs/PackV2.h"
#include "pairing/Crypto.h"
#include "storage/Profile.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sodium.h>

namespace pelorix::PackV2 {

namespace catalogue {

// The pointer goes into the object itself, so it holds only while the document lives unchanged.
// Null stands for both a missing member and a non-object, and whole and ids take that null as it
// is.
const nlohmann::json* memberOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Both ends count as inside. An absent value is out of range, which lets callers dereference it
// once this has passed.
bool inRange(const std::optional<std::int64_t>& value, std::int64_t low, std::int64_t high) {
    return value && *value >= low && *value <= high;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace catalogue

std::optional<std::int64_t> whole(const nlohmann::json* value) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    // Reading as a double makes 2 and 2.0 the same number, while 2.5 fails the rounding test
    // below.
    const double number = value->get<double>();
    // 2^53: every whole double below it in size is exactly one integer.
    constexpr double limit = 9007199254740992.0;
    // These tests must come before the cast, because converting a double outside the integer's
    // range is undefined. The limit itself is refused too: 2^53 + 1 rounds to it as a double, so
    // the two could not be told apart.
    if (!std::isfinite(number) || number != std::nearbyint(number) || std::fabs(number) >= limit)
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::optional<std::vector<std::string>> ids(const nlohmann::json* value) {
    if (value == nullptr || !value->is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(value->size());
    for (const auto& element : *value) {
        // One bad element refuses the whole list, while an empty array passes as an empty list.
        if (!element.is_string()) return std::nullopt;
        auto text = element.get<std::string>();
        if (!Identifier::isValid(text)) return std::nullopt;
        out.push_back(std::move(text));
    }
    return out;
}

// A signature is 64 bytes: 21 groups of three give 84 characters, and the one byte left over gives
// two more and "==".
bool isSignatureText(std::string_view text) {
    if (text.size() != 88 || text[86] != '=' || text[87] != '=') return false;
    for (std::size_t i = 0; i < 86; ++i)
        if (!catalogue::isBase64Char(text[i])) return false;
    return true;
}

std::string base64(std::span<const std::uint8_t> bytes) {
    Crypto::ready();
    // The encoded length counts the NUL: 32 bytes need 45 here, and 44 remain after it is dropped.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.pop_back(); // the library's terminating NUL
    return out;
}

std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text) {
    Crypto::ready();
    // Room enough for any text: 88 characters give 22 * 3 + 3 = 69 bytes, where 64 are needed. The
    // extra 3 cover a last group that is not full.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // Because an end pointer is passed, the decoder may stop at a foreign character and still
    // report success, so the end must be compared with the end of the text.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    // Only the canonical text: no stray bits in the last character, padding exactly as written.
    if (base64(out) != text) return std::nullopt;
    return out;
}

std::optional<Entry> entry(const nlohmann::json& value) {
    using catalogue::inRange;
    using catalogue::memberOf;
    if (!value.is_object() || value.empty()) return std::nullopt;
    Entry out;
    const auto* id = memberOf(value, "id");
    if (id == nullptr || !id->is_string() || !Identifier::isValid(id->get_ref<const std::string&>())) return std::nullopt;
    out.id = id->get<std::string>();
    const auto version = whole(memberOf(value, "version"));
    if (!inRange(version, 1, Known::maxVersion)) return std::nullopt;
    out.version = *version;
    const auto* pack = memberOf(value, "pack");
    // The path is derived and the document must agree with it: id "fox" and version 3 allow only
    // "fox/3/pack.json". The id and version must therefore have been checked first.
    out.pack = out.id + "/" + std::to_string(out.version) + "/pack.json";
    if (pack == nullptr || !pack->is_string() || pack->get_ref<const std::string&>() != out.pack) return std::nullopt;
    const auto* hash = memberOf(value, "sha256");
    if (hash == nullptr || !hash->is_string() || !isHash(hash->get_ref<const std::string&>())) return std::nullopt;
    out.sha256 = hash->get<std::string>();
    const auto bytes = whole(memberOf(value, "bytes"));
    if (!inRange(bytes, 1, Known::packBytes)) return std::nullopt;
    out.bytes = *bytes;
    auto characters = ids(memberOf(value, "characters"));
    if (!characters || characters->empty()) return std::nullopt;
    // ids lets repeats through, so a set smaller than the list shows that a character is named
    // twice.
    if (std::set<std::string>(characters->begin(), characters->end()).size() != characters->size()) return std::nullopt;
    out.characters = std::move(*characters);
    const auto* needs = memberOf(value, "needs");
    if (needs == nullptr || !needs->is_object()) return std::nullopt;
    const auto bridge = whole(memberOf(*needs, "bridge"));
    if (!inRange(bridge, 1, Known::maxBridge)) return std::nullopt;
    out.needs.bridge = *bridge;
    // These three may be empty but must be present as arrays. Whether the names in them are known
    // is not decided here.
    auto rigs = ids(memberOf(*needs, "rigs"));
    auto scenes = ids(memberOf(*needs, "scenes"));
    auto effects = ids(memberOf(*needs, "effects"));
    if (!rigs || !scenes || !effects) return std::nullopt;
    out.needs.rigs = std::move(*rigs);
    out.needs.scenes = std::move(*scenes);
    out.needs.effects = std::move(*effects);
    return out;
}

Verified<Catalog> verifyCatalog(std::string_view data, std::string_view signature, bool allowTest, const Keys& keys) {
    using catalogue::memberOf;
    // The size is bounded first, so the decoding and parsing below work on a small input.
    if (static_cast<std::int64_t>(data.size()) > Known::catalogBytes) return Refusal::catalogSize;
    // Drops one line end, as a text file often has. A second one makes 89 bytes and fails the
    // shape test.
    if (!signature.empty() && signature.back() == '\n') signature.remove_suffix(1);
    if (!isSignatureText(signature)) return Refusal::catalogSignature;
    const auto signatureBytes = fromBase64(signature);
    if (!signatureBytes || signatureBytes->size() != crypto_sign_BYTES) return Refusal::catalogSignature;

    // Parsing has to precede the signature check, since the document itself names the key. Until
    // that check passes, only "format" and "key" are looked at.
    const auto document = JSONReader::object(data);
    if (!document) return Refusal::catalogJSON;
    const auto format = whole(memberOf(*document, "format"));
    if (!format || *format != Known::format) return Refusal::catalogFormat;
    const auto* key = memberOf(*document, "key");
    if (key == nullptr || !key->is_string()) return Refusal::catalogKey;
    const std::string& keyName = key->get_ref<const std::string&>();
    if (keyName != "test" && keyName != "pack") return Refusal::catalogKey;
    // A test catalogue is refused here even when the caller's map holds a "test" key.
    if (keyName == "test" && !allowTest) return Refusal::catalogTest;
    const auto keyText = keys.find(keyName);
    if (keyText == keys.end()) return Refusal::catalogKey;
    const auto publicKey = fromBase64(keyText->second);
    // The length test must stay ahead of the point test, which reads a full 32 bytes from the
    // pointer.
    if (!publicKey || publicKey->size() != crypto_sign_PUBLICKEYBYTES ||
        crypto_core_ed25519_is_valid_point(publicKey->data()) != 1)
        return Refusal::catalogKey;
    // The signature covers the bytes as received, so even one added space in the JSON breaks it.
    if (crypto_sign_verify_detached(signatureBytes->data(), reinterpret_cast<const unsigned char*>(data.data()),
                                    data.size(), publicKey->data()) != 0)
        return Refusal::catalogSignature;

    const auto* packs = memberOf(*document, "packs");
    if (packs == nullptr || !packs->is_array() || packs->empty()) return Refusal::catalogPacks;
    Catalog out;
    out.key = keyName;
    std::set<std::string, std::less<>> seen;
    for (const auto& element : *packs) {
        auto read = entry(element);
        // One bad entry refuses the whole catalogue. Only the id goes into the set, so versions 1
        // and 2 of "fox" cannot stand side by side.
        if (!read || !seen.insert(read->id).second) return Refusal::catalogEntry;
        out.packs.push_back(std::move(*read));
    }
    return out;
}

} // namespace pelorix::PackV2
