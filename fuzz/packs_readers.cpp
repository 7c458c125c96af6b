// Arbitrary bytes through the readers of the wardrobe, the character packs, the claims file, the
// pack files' JSON, the signed catalogue, a signed pack's "pack.json", the content rules and the
// relay's login replies: none
// crashes, and what each keeps holds its promises (valid ids, packs in range, claims that read back
// as written, numbers as doubles no deeper than the limit, entries within their ranges).
#include "FuzzInput.h"
#include "packs/Account.h"
#include "packs/ClaimsFile.h"
#include "packs/JSONReader.h"
#include "packs/Outfits.h"
#include "packs/PackCatalog.h"
#include "packs/PackV2.h"
#include "storage/Profile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

namespace {

using pelorix::fuzzing::require;

// The wardrobe reader has no failure result to test here, so whatever it returns is checked, even
// for bytes that are not a wardrobe at all.
void checkWardrobe(std::string_view bytes) {
    const auto wardrobe = pelorix::Wardrobe::read(bytes);
    // One set serves items and packs, so insert also fails when a pack takes an item's id, not
    // just when two items share one.
    std::set<std::string> ids;
    for (const auto& item : wardrobe.items)
        require(pelorix::Identifier::isValid(item.id) && ids.insert(item.id).second);
    require(wardrobe.packs.size() <= pelorix::Wardrobe::maxPacks);
    for (const auto& pack : wardrobe.packs) {
        require(pelorix::Identifier::isValid(pack.id) && ids.insert(pack.id).second);
        // The bonus lies between 2 and the pack's size: a pack of three pieces may have a bonus of
        // 2 or 3, not 1 or 4.
        require(pack.items.size() >= 2 && pack.bonus >= 2 && pack.bonus <= static_cast<int>(pack.items.size()));
        // A set drops repeats, so equal sizes prove that no piece is listed twice.
        require(std::set<std::string>(pack.items.begin(), pack.items.end()).size() == pack.items.size());
        for (const auto& piece : pack.items)
            require(wardrobe.item(piece) != nullptr);
        // A gift is optional, but when present it must be one of the pack's own pieces.
        require(!pack.gift || std::count(pack.items.begin(), pack.items.end(), *pack.gift) == 1);
    }
    // Wearing every item at once makes the pieces compete for slots as hard as this wardrobe
    // allows.
    std::vector<std::string> outfit;
    for (const auto& item : wardrobe.items)
        outfit.push_back(item.id);
    const auto cleaned = wardrobe.clean(outfit);
    // The result can hold no more pieces than there are slots, and cleaning it again must change
    // nothing, neither the pieces nor their order.
    require(cleaned.size() <= pelorix::allOutfitSlots.size() && wardrobe.clean(cleaned) == cleaned);
}

void checkCatalog(std::string_view bytes) {
    const auto catalog = pelorix::PackCatalog::read(bytes);
    if (!catalog) return;
    for (const auto& pack : catalog->packs) {
        require(pelorix::Identifier::isValid(pack.id) && !pack.characters.empty());
        require(std::all_of(pack.characters.begin(), pack.characters.end(), pelorix::Identifier::isValid));
    }
    // The id and the date are fixed, so the outcome depends on the catalogue alone. Whatever that
    // contains, a fallback must land on "fox".
    const auto resolved = catalog->resolve("dragon_young", "2026-12-17");
    require(!resolved.fellBack || resolved.character == "fox");
}

void checkClaims(std::string_view bytes) {
    const auto claims = pelorix::ClaimsFile::decode(bytes);
    if (!claims) return;
    // The comparison is between decoded claims, not bytes, because the input may be laid out
    // differently from what encode writes.
    const auto again = pelorix::ClaimsFile::decode(pelorix::ClaimsFile::encode(*claims));
    require(again.ok() && *again == *claims);
}

// Counts nested containers by recursion: a plain value is 0, an empty array is 1, and {"a":[1]} is
// 2, one for the object and one for the array.
int depthOf(const nlohmann::json& value) {
    int deepest = 0;
    if (value.is_structured())
        for (const auto& inner : value)
            deepest = std::max(deepest, depthOf(inner));
    return deepest + (value.is_structured() ? 1 : 0);
}

bool onlyDoubles(const nlohmann::json& value) {
    // A number stored as an integer fails even if its value is whole, since callers are promised a
    // single number type. Strings, booleans and null pass on the next line.
    if (value.is_number()) return value.is_number_float();
    if (!value.is_structured()) return true;
    return std::all_of(value.begin(), value.end(), onlyDoubles);
}

void checkJSON(std::string_view bytes) {
    const auto object = pelorix::JSONReader::object(bytes);
    if (!object) return;
    require(object->is_object() && depthOf(*object) <= 64 && onlyDoubles(*object));
}

// Returns a pointer into the object, so the document must outlive it. A missing key and a value
// that is not an object both give null, but a key holding JSON null gives a real pointer; callers
// therefore still test the type.
const nlohmann::json* memberOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

void checkSignedCatalog(std::string_view bytes) {
    // No signature verifies here, so the entries are also read on their own.
    static const pelorix::PackV2::Keys keys{{"test", "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="}};
    // With the "==" added below this makes 88 base64 characters, the length of a 64-byte
    // signature, so it is not refused merely for being too short.
    const std::string signature(86, 'A');
    const auto verified = pelorix::PackV2::verifyCatalog(bytes, signature + "==", true, keys);
    // The signature is the same for every input, so any result other than a refusal means that
    // unsigned bytes were accepted.
    require(std::holds_alternative<pelorix::PackV2::Refusal>(verified));
    const auto document = pelorix::JSONReader::object(bytes);
    const auto* packs = document ? memberOf(*document, "packs") : nullptr;
    if (packs == nullptr || !packs->is_array()) return;
    for (const auto& element : *packs) {
        const auto entry = pelorix::PackV2::entry(element);
        // A refused entry is a valid answer; the promises below apply to the entries the reader
        // accepts.
        if (!entry) continue;
        require(pelorix::Identifier::isValid(entry->id) && entry->version >= 1 && entry->version <= 999999);
        require(entry->bytes >= 1 && entry->bytes <= pelorix::PackV2::Known::packBytes && !entry->characters.empty());
        require(pelorix::PackV2::isHash(entry->sha256));
    }
}

// The entry that pins the bytes as a "pack.json", so that the checks past its hash are reached.
pelorix::PackV2::Entry entryFor(std::string_view bytes, const nlohmann::json& document) {
    // Each field is copied from the document when it has the expected type and otherwise keeps its
    // default or counts as 0, so broken documents still yield an entry to verify against.
    pelorix::PackV2::Entry entry;
    entry.sha256 = pelorix::PackV2::sha256(bytes);
    // The total starts with the "pack.json" itself and then adds the size each listed file
    // declares: 200 bytes listing files of 50 and 70 gives 320.
    entry.bytes = static_cast<std::int64_t>(bytes.size());
    if (const auto* id = memberOf(document, "id"); id != nullptr && id->is_string()) entry.id = id->get<std::string>();
    entry.version = pelorix::PackV2::whole(memberOf(document, "version")).value_or(0);
    if (const auto* files = memberOf(document, "files"); files != nullptr && files->is_array())
        for (const auto& file : *files)
            entry.bytes += pelorix::PackV2::whole(memberOf(file, "bytes")).value_or(0);
    entry.needs.bridge = 1;
    // Needs are merged over all characters. Sets drop the repeats and give a sorted order, while
    // the character ids keep the order of the document.
    std::set<std::string> rigs, scenes, effects;
    if (const auto* characters = memberOf(document, "characters"); characters != nullptr && characters->is_array())
        for (const auto& character : *characters) {
            if (const auto* id = memberOf(character, "id"); id != nullptr && id->is_string())
                entry.characters.push_back(id->get<std::string>());
            const auto* needs = memberOf(character, "needs");
            // A character without needs has already had its id added, so skipping here loses only
            // the needs.
            if (needs == nullptr) continue;
            if (const auto* rig = memberOf(*needs, "rig"); rig != nullptr && rig->is_string())
                rigs.insert(rig->get<std::string>());
            for (const auto& name : pelorix::PackV2::ids(memberOf(*needs, "scenes")).value_or(std::vector<std::string>{}))
                scenes.insert(name);
            for (const auto& name : pelorix::PackV2::ids(memberOf(*needs, "effects")).value_or(std::vector<std::string>{}))
                effects.insert(name);
        }
    entry.needs.rigs.assign(rigs.begin(), rigs.end());
    entry.needs.scenes.assign(scenes.begin(), scenes.end());
    entry.needs.effects.assign(effects.begin(), effects.end());
    return entry;
}

void checkSignedPack(std::string_view bytes) {
    // The "pack.json" up to the first NUL; every listed file reads as what follows it.
    const auto cut = bytes.find('\0');
    // Without a NUL, cut is npos and this takes the whole input. The input "{}", NUL, "ab" gives
    // "{}" here and "ab" as the content of every file.
    const std::string_view data = bytes.substr(0, cut);
    // The npos case needs its own branch: npos + 1 wraps round to 0, and substr would then return
    // the whole input instead of nothing.
    const std::string rest(cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1));
    const auto document = pelorix::JSONReader::object(data);
    // Bytes that are not a JSON object still go through verifyPack, with an entry made from an
    // empty object, so its refusals are exercised too.
    const auto entry = entryFor(data, document.value_or(nlohmann::json::object()));
    std::size_t asked = 0;
    // Counting the requests lets the check below compare the files the pack lists with the files
    // that were really asked for.
    const auto verified = pelorix::PackV2::verifyPack(entry, data, [&](const std::string&) {
        ++asked;
        return std::optional<std::string>(rest);
    });
    if (const auto* pack = std::get_if<pelorix::PackV2::Pack>(&verified)) {
        require(pack->id == entry.id && !pack->characters.empty() && pack->files.size() == asked);
        for (const auto& character : pack->characters)
            require(pelorix::PackV2::isName(character.english, 40) && pelorix::PackV2::isName(character.turkish, 40));
    }
}

void checkContentRules(std::string_view bytes) {
    if (const auto owner = pelorix::PackV2::owner(bytes)) require(pelorix::Identifier::isValid(*owner));
    if (pelorix::PackV2::linked(bytes)) require(!bytes.empty());
    if (const auto chunk = pelorix::PackV2::modelJSON(bytes)) {
        // The JSON must be at least 20 bytes shorter than the input: 100 bytes of input can yield
        // at most 80. A larger chunk would reach past the end.
        require(chunk->size() + 20 <= bytes.size());
        if (const auto model = pelorix::JSONReader::object(*chunk)) (void)pelorix::PackV2::holdsKey(*model, "uri");
    }
    (void)pelorix::PackV2::isName(bytes, 40);
}

// The first byte picks the status and the rest is the body: a first byte of 7 gives 7 % 6 = 1,
// status 400. Empty input becomes status 200 with an empty body.
void checkLogin(std::string_view bytes) {
    static constexpr int statuses[] = {200, 400, 401, 426, 429, 503};
    // The cast matters where char is signed: a byte above 127 would otherwise give a negative
    // index.
    const int status = bytes.empty() ? 200 : statuses[static_cast<unsigned char>(bytes[0]) % 6];
    const auto body = bytes.empty() ? bytes : bytes.substr(1);
    const auto outcome = pelorix::LoginOutcome::read(status, body);
    if (const auto* signedIn = std::get_if<pelorix::LoginOutcome::SignedIn>(&outcome)) {
        // What is kept reads back as the same session.
        const auto again = pelorix::LoginOutcome::read(200, signedIn->session.stored());
        // The whole outcome is compared, so anything that stored() left out or changed would show.
        require(again == outcome && signedIn->session.token.size() == 64);
    }
}

} // namespace

// The first byte chooses one check and the rest is its input, which lets the fuzzer explore each
// reader separately. Renumbering the cases or changing the 8 would send saved inputs to different
// readers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both data[0] and size - 1 below need at least one byte.
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 8) {
    case 0:
        checkWardrobe(bytes);
        break;
    case 1:
        checkCatalog(bytes);
        break;
    case 2:
        checkClaims(bytes);
        break;
    case 3:
        checkJSON(bytes);
        break;
    case 4:
        checkSignedCatalog(bytes);
        break;
    case 5:
        checkSignedPack(bytes);
        break;
    case 6:
        checkContentRules(bytes);
        break;
    default:
        checkLogin(bytes);
        break;
    }
    return 0;
}
