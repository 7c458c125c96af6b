/*
 * Checks a pack document and its files against the entry that describes them, and returns either
 * the finished Pack or the first Refusal met. verifyPack compares the document's size, hash, id
 * and version, gathers the file list, then sends each character through verify::character, which
 * looks its paths up in that list. The characters' needs are joined and compared with the entry
 * before the first file is read. Later steps lean on what earlier ones proved, so the order of the
 * checks matters.
 */
#include "packs/JSONReader.h"
#include "packs/PackV2.h"
#include "storage/Profile.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pelorix::PackV2 {

namespace verify {

// The result points into the given object, so it is good only while that document lives unchanged.
const nlohmann::json* find(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Takes null so that it can wrap find directly: a missing key and a value of the wrong type both
// come out as null.
const std::string* text(const nlohmann::json* value) {
    return value != nullptr && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

// One element of the file list once its fields have passed; owner is derived from the path and is
// matched with the character ids later.
struct Listed {
    std::string path;
    std::int64_t bytes = 0;
    std::string sha256;
    std::string owner;
};

// What one character asks for. verifyPack keeps these at the same index as the character in
// pack.characters.
struct CharacterNeeds {
    std::string rig;
    std::vector<std::string> scenes;
    std::vector<std::string> effects;
};

// Keeps the order of first appearance: a, b joined with b, c gives a, b, c.
void addDistinct(std::vector<std::string>& into, const std::vector<std::string>& more) {
    for (const auto& name : more)
        if (std::find(into.begin(), into.end(), name) == into.end()) into.push_back(name);
}

bool allKnown(const std::vector<std::string>& names, const std::set<std::string, std::less<>>& known) {
    return std::all_of(names.begin(), names.end(), [&](const std::string& name) { return known.contains(name); });
}

// The mere presence of the key counts, whatever its value.
bool clipsNeedFire(const nlohmann::json* clips) {
    if (clips == nullptr || !clips->is_array()) return false;
    return std::any_of(clips->begin(), clips->end(),
                       [](const nlohmann::json& clip) { return clip.is_object() && clip.contains("fire"); });
}

// One character's checks after its id: names, file references, manifest entry, needs.
std::optional<Refusal> character(const nlohmann::json& value, const std::string& id,
                                 const std::vector<Listed>& files, Character& out, CharacterNeeds& needs) {
    const auto listed = [&](const std::string& path) {
        return std::any_of(files.begin(), files.end(), [&](const Listed& file) { return file.path == path; });
    };
    // Both "en" and "tr" are required; names under other keys are neither read nor refused here.
    const auto* names = find(value, "names");
    if (names == nullptr || !names->is_object() || names->empty()) return Refusal::characterNames;
    const auto* english = text(find(*names, "en"));
    const auto* turkish = text(find(*names, "tr"));
    if (english == nullptr || !isName(*english, Known::nameLength) || turkish == nullptr ||
        !isName(*turkish, Known::nameLength))
        return Refusal::characterNames;
    out.english = *english;
    out.turkish = *turkish;

    // The paths follow from the id alone and the document must repeat them exactly: for the id fox
    // they are fox/fox.glb, fox/zones.json and characters/fox.json.
    out.model = id + "/" + id + ".glb";
    out.zones = id + "/zones.json";
    out.slots = "characters/" + id + ".json";
    std::vector<std::pair<const nlohmann::json*, std::optional<std::string>>> pairs{
        {find(value, "model"), out.model}, {find(value, "zones"), out.zones}, {find(value, "slots"), out.slots}};
    // The widget may be absent, but a pose outside Known::poses leaves expected empty, and the
    // loop below then refuses the character.
    if (const auto* widget = find(value, "widget")) {
        if (!widget->is_object()) return Refusal::characterFiles;
        for (const auto& [pose, path] : widget->items()) {
            std::optional<std::string> expected;
            if (Known::poses.contains(pose)) {
                expected = "widget/" + id + "/" + pose + ".png";
                out.widget[pose] = *expected;
            }
            pairs.emplace_back(&path, expected);
        }
    }
    // A missing model, zones or slots arrives here as a null pointer and is refused like a wrong
    // path. Each path must also stand in the pack's file list, so that its size and hash get
    // checked.
    for (const auto& [given, expected] : pairs) {
        const auto* path = text(given);
        if (path == nullptr || !expected || *path != *expected || !listed(*path)) return Refusal::characterFiles;
    }

    const auto* entry = find(value, "entry");
    if (entry == nullptr || !entry->is_object()) return Refusal::characterFiles;
    const auto* model = text(find(*entry, "model"));
    const auto* zones = text(find(*entry, "zones"));
    if (model == nullptr || *model != out.model || zones == nullptr || *zones != out.zones)
        return Refusal::characterFiles;
    // Keys outside entryKeys refuse the character instead of being ignored.
    for (const auto& [key, member] : entry->items())
        if (!entryKeys.contains(key)) return Refusal::characterFiles;
    const auto* clips = find(*entry, "clips");
    if (clips != nullptr && !clips->is_array()) return Refusal::characterFiles;

    const auto* need = find(value, "needs");
    if (need == nullptr || !need->is_object()) return Refusal::needsUnknown;
    const auto bridge = whole(find(*need, "bridge"));
    const auto* rig = text(find(*need, "rig"));
    auto scenes = ids(find(*need, "scenes"));
    auto effects = ids(find(*need, "effects"));
    // Needs that are malformed or name something outside the Known sets give needsUnknown; the
    // checks after this one give needsMismatch, for known needs that contradict the entry.
    if (!bridge || *bridge != Known::bridge || rig == nullptr || !Known::rigs.contains(*rig) || !scenes ||
        !allKnown(*scenes, Known::scenes) || !effects || !allKnown(*effects, Known::effects))
        return Refusal::needsUnknown;

    const auto* entryRig = find(*entry, "rig");
    if (entryRig != nullptr && (!entryRig->is_string() || entryRig->get_ref<const std::string&>() != *rig))
        return Refusal::needsMismatch;
    // An entry without a rig stands for "humanoid", so any other needed rig has to be written in
    // the entry too.
    if (entryRig == nullptr && *rig != "humanoid") return Refusal::needsMismatch;
    // A clip with a "fire" key obliges the character to list the "fire" effect.
    if (clipsNeedFire(clips) && std::find(effects->begin(), effects->end(), "fire") == effects->end())
        return Refusal::needsMismatch;
    needs = CharacterNeeds{*rig, std::move(*scenes), std::move(*effects)};
    return std::nullopt;
}

} // namespace verify

// The pointers taken from the document stay valid because it lives until the function returns. The
// pack is built locally, so a refusal at any step hands out nothing half checked.
Verified<Pack> verifyPack(const Entry& entry, std::string_view data, const Reads& reads) {
    using verify::find;
    using verify::text;
    // The size comes before the hash and the hash before parsing, so oversized or altered data
    // never reaches the parser.
    if (static_cast<std::int64_t>(data.size()) > Known::packJsonBytes) return Refusal::packSize;
    if (sha256(data) != entry.sha256) return Refusal::packHash;
    const auto document = JSONReader::object(data);
    if (!document) return Refusal::packJSON;
    if (holdsURL(*document)) return Refusal::fileURL;
    const auto format = whole(find(*document, "format"));
    const auto* id = text(find(*document, "id"));
    const auto version = whole(find(*document, "version"));
    if (!format || *format != Known::format || id == nullptr || *id != entry.id || !version ||
        *version != entry.version)
        return Refusal::packMismatch;
    if (!rightsHold(*document)) return Refusal::packRights;
    const auto* list = find(*document, "files");
    if (list == nullptr || !list->is_array() || list->empty() || static_cast<std::int64_t>(list->size()) > Known::files)
        return Refusal::fileCount;

    std::vector<verify::Listed> files;
    // The document counts towards the total: one of 1000 bytes listing files of 200 and 300 bytes
    // needs entry.bytes to be 1500.
    std::int64_t total = static_cast<std::int64_t>(data.size());
    for (const auto& element : *list) {
        if (!element.is_object() || element.empty()) return Refusal::filePath;
        const auto* path = text(find(element, "path"));
        if (path == nullptr) return Refusal::filePath;
        auto owner = PackV2::owner(*path);
        // A path listed twice is refused, which keeps the total from counting one file two times.
        if (!owner || std::any_of(files.begin(), files.end(), [&](const verify::Listed& f) { return f.path == *path; }))
            return Refusal::filePath;
        const auto bytes = whole(find(element, "bytes"));
        if (!bytes || *bytes < 0 || *bytes > Known::fileBytes) return Refusal::fileSize;
        const auto* hash = text(find(element, "sha256"));
        if (hash == nullptr || !isHash(*hash)) return Refusal::fileHash;
        total += *bytes;
        files.push_back({*path, *bytes, *hash, std::move(*owner)});
    }
    if (total != entry.bytes) return Refusal::packBytes;

    const auto* characters = find(*document, "characters");
    if (characters == nullptr || !characters->is_array() || characters->empty()) return Refusal::character;
    Pack pack{entry.id, entry.version, {}, {}};
    std::vector<verify::CharacterNeeds> needs;
    for (const auto& value : *characters) {
        if (!value.is_object() || value.empty()) return Refusal::character;
        const auto* characterId = text(find(value, "id"));
        // Ids must be distinct, since the file paths and the owner check below are built on them.
        if (characterId == nullptr || !Identifier::isValid(*characterId) || reserved.contains(*characterId) ||
            std::any_of(pack.characters.begin(), pack.characters.end(),
                        [&](const Character& earlier) { return earlier.id == *characterId; }))
            return Refusal::character;
        Character character;
        character.id = *characterId;
        verify::CharacterNeeds need;
        // character fills its outputs as it goes, so they are used only when no refusal comes
        // back.
        if (const auto refused = verify::character(value, *characterId, files, character, need)) return *refused;
        pack.characters.push_back(std::move(character));
        needs.push_back(std::move(need));
    }
    const auto isCharacter = [&](const std::string& owner) {
        return std::any_of(pack.characters.begin(), pack.characters.end(),
                           [&](const Character& character) { return character.id == owner; });
    };
    // This has to wait until all characters are read: a file whose owner is not among them refuses
    // the pack.
    for (const auto& file : files)
        if (!isCharacter(file.owner)) return Refusal::filePath;
    std::vector<std::string> order;
    for (const auto& character : pack.characters)
        order.push_back(character.id);
    // The order counts as well: the same ids in another sequence are a mismatch.
    if (order != entry.characters) return Refusal::packMismatch;
    Needs sum{Known::bridge, {}, {}, {}};
    for (const auto& need : needs) {
        verify::addDistinct(sum.rigs, {need.rig});
        verify::addDistinct(sum.scenes, need.scenes);
        verify::addDistinct(sum.effects, need.effects);
    }
    // Sorting makes the sum independent of the order of the characters: scenes b, a from one and
    // c, a from another become a, b, c.
    std::sort(sum.rigs.begin(), sum.rigs.end());
    std::sort(sum.scenes.begin(), sum.scenes.end());
    std::sort(sum.effects.begin(), sum.effects.end());
    if (sum != entry.needs) return Refusal::needsMismatch;

    // File contents come last, after the whole document has agreed with the entry. Each file is
    // read once, and the same bytes serve for the size, the hash and the content check.
    for (const auto& file : files) {
        const auto bytes = reads(file.path);
        if (!bytes) return Refusal::fileMissing;
        if (static_cast<std::int64_t>(bytes->size()) != file.bytes) return Refusal::fileSize;
        if (sha256(*bytes) != file.sha256) return Refusal::fileHash;
        const std::string_view path = file.path;
        if (path.ends_with(".glb")) {
            const auto chunk = modelJSON(*bytes);
            const auto model = chunk ? JSONReader::object(*chunk) : std::nullopt;
            // In a glTF model a "uri" refers to data by address, so a model that has one is
            // refused.
            if (!model || holdsKey(*model, "uri")) return Refusal::fileContent;
        } else if (path.ends_with(".png")) {
            // The length test must come first, because std::equal reads as many bytes as the
            // signature has. The cast matters where char is signed: a byte of 137 would otherwise
            // compare as -119.
            if (bytes->size() < png.size() || !std::equal(png.begin(), png.end(), bytes->begin(), [](std::uint8_t a, char b) {
                    return a == static_cast<std::uint8_t>(b);
                }))
                return Refusal::fileContent;
        } else if (path.ends_with(".json")) {
            const auto json = JSONReader::object(*bytes);
            if (!json) return Refusal::fileContent;
            if (holdsURL(*json)) return Refusal::fileURL;
            // The index ties a character to its needs. Distinct ids give distinct slots paths, so
            // at most one character matches; other JSON files, such as zones.json, end with the
            // checks above.
            for (std::size_t i = 0; i < pack.characters.size(); ++i) {
                const auto& character = pack.characters[i];
                if (character.slots != file.path) continue;
                const auto* defined = text(find(*json, "character"));
                const auto* model = text(find(*json, "model"));
                const auto* zones = text(find(*json, "zones"));
                // Inside the slots file the paths carry an extra prefix: assets/fox/fox.glb for
                // the model that the pack lists as fox/fox.glb.
                if (defined == nullptr || *defined != character.id || model == nullptr ||
                    *model != "assets/" + character.model || zones == nullptr || *zones != "assets/" + character.zones)
                    return Refusal::fileContent;
                // The file is held to this character's own needs, not to the sum over the pack.
                if (!fileWithin(*json, needs[i].scenes, needs[i].effects)) return Refusal::needsMismatch;
            }
        }
        pack.files.push_back(file.path);
    }
    return pack;
}

} // namespace pelorix::PackV2
