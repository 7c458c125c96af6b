/*
 * Turns characters of a stage folder into a pack, pins the pack with a catalogue entry and signs
 * text with a key rebuilt from its seed. fromStage reads one character and works out its needs;
 * build lays the characters out as pack files plus the text of pack.json, and entryOf derives the
 * catalogue entry from that text. writePack puts the result on disk, and readPack later recomputes
 * the same kind of entry from the folder through entryOf. Entries hash the exact bytes of
 * pack.json, so that text must not be reformatted between building, writing and reading.
 */
#include "PackSign.h"

#include "packs/JSONReader.h"
#include "pairing/SigningKey.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace pelorix::PackSign {

namespace {

// The span only views the text's memory, so the text must outlive it.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Binary mode keeps the bytes as they are on disk, which matters because they are hashed and
// counted later. An empty file gives an empty text, not an absent one; only a failed open or a
// read error gives nothing.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

// Keeps the list free of duplicates and in order, whatever order the names arrive in: adding hunt
// and sleep to a list holding sleep gives hunt, sleep. The lists end up in hashed or signed JSON,
// so a stable order keeps that text stable too.
void addSorted(std::vector<std::string>& into, const std::vector<std::string>& more) {
    for (const auto& name : more)
        if (std::find(into.begin(), into.end(), name) == into.end()) into.push_back(name);
    std::sort(into.begin(), into.end());
}

} // namespace

// The secret is the seed, not an expanded private key; publicKeyOf and sign both rebuild the whole
// key from it.
KeyPair makeKeys() {
    const auto key = SigningKey::generate();
    return {PackV2::base64(key.publicKey()), PackV2::base64(key.seed().bytes())};
}

std::optional<std::string> publicKeyOf(std::string_view secret) {
    const auto seed = PackV2::fromBase64(secret);
    if (!seed) return std::nullopt;
    const auto key = SigningKey::fromSeed(*seed);
    if (!key) return std::nullopt;
    return PackV2::base64(key->publicKey());
}

// The signature covers the bytes with their line ends, so a caller must store exactly the text it
// passed in. Each step that can fail has its own message, which lets an author tell a damaged text
// from one of the wrong length.
Result<std::string> sign(std::string_view bytes, std::string_view secret) {
    const auto seed = PackV2::fromBase64(secret);
    if (!seed) return fail("the secret key is not Base64");
    const auto key = SigningKey::fromSeed(*seed);
    if (!key) return fail("the secret key is not a 32-byte seed");
    const auto signature = key->sign(bytesOf(bytes));
    if (!signature) return fail("the signature could not be made");
    return PackV2::base64(*signature);
}

Result<Character> fromStage(const std::string& stage, const std::string& id, const std::string& english,
                            const std::string& turkish) {
    const std::filesystem::path root(stage);
    Character out;
    out.id = id;
    out.english = english;
    out.turkish = turkish;
    // All four files are read before any is judged, so a single message covers whichever is
    // missing.
    const auto model = readFile(root / "assets" / id / (id + ".glb"));
    const auto zones = readFile(root / "assets" / id / "zones.json");
    const auto definition = readFile(root / "data" / "characters" / (id + ".json"));
    const auto manifestText = readFile(root / "assets" / "manifest.json");
    if (!model || !zones || !definition || !manifestText)
        return fail(id + ": the stage folder lacks its model, zones, definition or the manifest");
    out.model = *model;
    out.zones = *zones;
    out.definition = *definition;
    // With exceptions turned off, malformed JSON comes back as a discarded value. The checks below
    // must come before the lookup at the end, because reading an absent key from a const JSON
    // object is undefined.
    const auto manifest = nlohmann::json::parse(*manifestText, nullptr, false);
    if (manifest.is_discarded() || !manifest.contains("characters") || !manifest["characters"].is_object() ||
        !manifest["characters"].contains(id))
        return fail(id + ": not a character of the stage's manifest");
    out.entry = manifest["characters"][id];
    if (!out.entry.is_object()) return fail(id + ": its manifest entry is not an object");
    // One unknown key refuses the character, instead of being dropped silently from the pack.
    for (const auto& [key, value] : out.entry.items())
        if (!PackV2::entryKeys.contains(key)) return fail(id + ": a pack cannot carry the manifest's \"" + key + "\"");
    // Without a rig in the manifest entry, the default of Character stays in force.
    if (const auto rig = out.entry.find("rig"); rig != out.entry.end()) {
        if (!rig->is_string()) return fail(id + ": its rig is not a text");
        out.rig = rig->get<std::string>();
    }
    // The definition is parsed only to find the needs; the pack carries its original bytes.
    const auto defined = nlohmann::json::parse(out.definition, nullptr, false);
    if (defined.is_discarded() || !defined.is_object()) return fail(id + ": its definition is not a JSON object");
    // Fire is needed on any one of three signs: a flame key in the definition, a scene named hunt,
    // or a clip holding a fire key, whatever that key's value.
    bool fire = defined.contains("flame");
    if (const auto scenes = defined.find("scenes"); scenes != defined.end() && scenes->is_object())
        for (const auto& scene : *scenes)
            if (scene.is_string()) {
                // The scene names are the values of the scenes object, not its keys. Two keys that
                // both name hunt give scenes with one hunt, and effects with fire.
                addSorted(out.scenes, {scene.get<std::string>()});
                fire = fire || scene.get<std::string>() == "hunt";
            }
    if (const auto clips = out.entry.find("clips"); clips != out.entry.end() && clips->is_array())
        for (const auto& clip : *clips)
            fire = fire || (clip.is_object() && clip.contains("fire"));
    if (fire) out.effects = {"fire"};
    return out;
}

// Collects the file list and the character list first, then wraps both in pack.json, and last
// derives the entry from the finished text. For a character fox with a widget pose idle, the files
// are fox/fox.glb, fox/zones.json, characters/fox.json and widget/fox/idle.png.
Built build(const std::string& id, std::int64_t version, const Rights& rights, const std::vector<Character>& characters) {
    Built out;
    nlohmann::json files = nlohmann::json::array();
    nlohmann::json list = nlohmann::json::array();
    // Records each file twice in step: its path, size and hash for pack.json, and its bytes for
    // writePack. Adding a file any other way would leave the two lists in disagreement.
    const auto add = [&](const std::string& path, const std::string& bytes) {
        files.push_back({{"path", path}, {"bytes", bytes.size()}, {"sha256", PackV2::sha256(bytes)}});
        out.files.emplace_back(path, bytes);
    };
    for (const auto& character : characters) {
        const std::string model = character.id + "/" + character.id + ".glb";
        const std::string zones = character.id + "/zones.json";
        const std::string slots = "characters/" + character.id + ".json";
        add(model, character.model);
        add(zones, character.zones);
        add(slots, character.definition);
        nlohmann::json widget = nlohmann::json::object();
        for (const auto& [pose, png] : character.widget) {
            const std::string path = "widget/" + character.id + "/" + pose + ".png";
            add(path, png);
            widget[pose] = path;
        }
        // Works on a copy, because the model and zones paths must name places in the pack while
        // the caller's character stays unchanged.
        nlohmann::json entry = character.entry;
        entry["model"] = model;
        entry["zones"] = zones;
        nlohmann::json one = {{"id", character.id},
                              {"names", {{"en", character.english}, {"tr", character.turkish}}},
                              {"model", model},
                              {"zones", zones},
                              {"slots", slots},
                              {"entry", entry},
                              {"needs",
                               {{"bridge", PackV2::Known::bridge},
                                {"rig", character.rig},
                                {"scenes", character.scenes},
                                {"effects", character.effects}}}};
        // A character without pictures gets no widget key at all, rather than an empty object.
        if (!widget.empty()) one["widget"] = widget;
        list.push_back(std::move(one));
    }
    nlohmann::json pack = {{"format", PackV2::Known::format}, {"id", id},       {"version", version},
                           {"rights", rights.kind},          {"files", files}, {"characters", list}};
    // Credit and end day are written for licensed packs only; for any other kind, values set in
    // Rights are left out.
    if (rights.kind == "licensed") {
        pack["credit"] = rights.credit;
        pack["end"] = rights.end;
    }
    // The JSON library keeps object keys sorted, so equal input gives equal text and an equal
    // hash. The final line end is part of the hashed text.
    out.packJson = pack.dump(1) + "\n";
    std::int64_t fileBytes = 0;
    for (const auto& [path, bytes] : out.files)
        fileBytes += static_cast<std::int64_t>(bytes.size());
    auto entry = entryOf(out.packJson, fileBytes);
    if (entry) out.entry = std::move(*entry);
    return out;
}

// Reads everything back from the text of pack.json, so build and readPack share one way of making
// an entry.
Result<PackV2::Entry> entryOf(std::string_view packJson, std::int64_t fileBytes) {
    const auto pack = JSONReader::object(packJson);
    if (!pack) return fail("the pack.json is not a strict JSON object");
    PackV2::Entry entry;
    const auto id = pack->find("id");
    const auto version = PackV2::whole(pack->contains("version") ? &pack->at("version") : nullptr);
    if (id == pack->end() || !id->is_string() || !version) return fail("the pack.json has no id or version");
    entry.id = id->get<std::string>();
    entry.version = *version;
    // This is the ID/VERSION layout the tool writes packs to: id foxes with version 3 gives
    // foxes/3/pack.json.
    entry.pack = entry.id + "/" + std::to_string(entry.version) + "/pack.json";
    entry.sha256 = PackV2::sha256(packJson);
    // The total includes pack.json itself: a text of 1,200 bytes with 50,000 bytes of files gives
    // 51,200.
    entry.bytes = static_cast<std::int64_t>(packJson.size()) + fileBytes;
    entry.needs.bridge = PackV2::Known::bridge;
    const auto characters = pack->find("characters");
    if (characters == pack->end() || !characters->is_array()) return fail("the pack.json has no characters");
    // Characters keep the order of pack.json, while their needs are merged into sorted lists
    // without duplicates. A character without needs adds nothing and is no error; one without a
    // text id refuses the pack.
    for (const auto& character : *characters) {
        if (!character.is_object() || !character.contains("id") || !character["id"].is_string())
            return fail("a character of the pack.json has no id");
        entry.characters.push_back(character["id"].get<std::string>());
        // The two branches yield a new value, and binding it to the reference keeps it alive for
        // the whole loop pass.
        const auto& needs = character.contains("needs") ? character["needs"] : nlohmann::json::object();
        if (needs.is_object()) {
            if (needs.contains("rig") && needs["rig"].is_string()) addSorted(entry.needs.rigs, {needs["rig"].get<std::string>()});
            for (const char* list : {"scenes", "effects"}) {
                const auto names = PackV2::ids(needs.contains(list) ? &needs[list] : nullptr);
                if (names) addSorted(std::string_view(list) == "scenes" ? entry.needs.scenes : entry.needs.effects, *names);
            }
        }
    }
    return entry;
}

nlohmann::json entryJSON(const PackV2::Entry& entry) {
    return {{"id", entry.id},
            {"version", entry.version},
            {"pack", entry.pack},
            {"sha256", entry.sha256},
            {"bytes", entry.bytes},
            {"characters", entry.characters},
            {"needs",
             {{"bridge", entry.needs.bridge},
              {"rigs", entry.needs.rigs},
              {"scenes", entry.needs.scenes},
              {"effects", entry.needs.effects}}}};
}

// Entries stay in the order given. The returned text, with its last line end, is what gets signed,
// so it must be written unchanged.
std::string catalogue(std::string_view key, const std::vector<PackV2::Entry>& entries) {
    nlohmann::json packs = nlohmann::json::array();
    for (const auto& entry : entries)
        packs.push_back(entryJSON(entry));
    const nlohmann::json document = {{"format", PackV2::Known::format}, {"key", key}, {"packs", packs}};
    return document.dump(1) + "\n";
}

Result<bool> writePack(const Built& built, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The link itself is examined, not its target, so even a symbolic link that points nowhere
    // counts as existing.
    if (fs::exists(fs::symlink_status(folder, error))) return fail(folder + " exists already");
    // Creates the parent folders for each file, since pack paths hold subfolders. An error in
    // creating them shows when the file fails to open. The stream is closed before it is tested,
    // so that a failure while flushing counts as well.
    const auto put = [&](const fs::path& path, std::string_view bytes) {
        fs::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        return static_cast<bool>(out);
    };
    if (!put(fs::path(folder) / "pack.json", built.packJson)) return fail(folder + ": pack.json cannot be written");
    for (const auto& [path, bytes] : built.files)
        if (!put(fs::path(folder) / path, bytes)) return fail(folder + ": " + path + " cannot be written");
    return true;
}

// The sizes come from the list in pack.json; the listed files are not opened here. The text is
// passed to entryOf just as read, since its hash pins the pack.
Result<PackV2::Entry> readPack(const std::string& folder) {
    namespace fs = std::filesystem;
    const auto packJson = readFile(fs::path(folder) / "pack.json");
    if (!packJson) return fail(folder + ": no pack.json");
    const auto pack = JSONReader::object(*packJson);
    if (!pack || !pack->contains("files") || !(*pack)["files"].is_array()) return fail(folder + ": no file list");
    std::int64_t fileBytes = 0;
    for (const auto& file : (*pack)["files"]) {
        const auto bytes = PackV2::whole(file.is_object() && file.contains("bytes") ? &file["bytes"] : nullptr);
        if (!bytes) return fail(folder + ": a listed file has no size");
        fileBytes += *bytes;
    }
    auto entry = entryOf(*packJson, fileBytes);
    if (!entry) return fail(folder + ": " + entry.problem().text);
    return std::move(*entry);
}

} // namespace pelorix::PackSign
