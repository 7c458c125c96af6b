/*
 * Reads a character file twice over: the parsed JSON supplies the values, and the raw bytes supply
 * the order of the slots, which the parsed object does not keep. The model path and the slot table
 * are required; once they pass, bad slots are dropped one by one and the rest is still returned.
 * The path check is separate and looks only at the text of a path, never at the disk.
 */
#include "rig/CharacterSlots.h"

#include "character/Slots.h"
#include "platform/JSONText.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace pelorix {

namespace {

bool pathPart(std::string_view part) {
    // Refusing empty parts also rules out doubled and trailing slashes; refusing the dot names
    // stops a path from climbing out of its folder.
    if (part.empty() || part == "." || part == "..") return false;
    return std::all_of(part.begin(), part.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
    });
}

bool jsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

bool CharacterSlots::isAssetPath(std::string_view path, std::string_view ending) {
    if (!path.ends_with(ending)) return false;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // The last part has no slash after it and runs to the end, so even an empty path yields
        // one part.
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Three parts are the least: "assets/cat/cat.glb" passes this count, "assets/cat.glb" does
    // not. A leading slash makes the first part empty and fails the name test.
    if (parts.size() < 3 || parts[0] != "assets") return false;
    return std::all_of(parts.begin() + 1, parts.end(), pathPart);
}

// The parsed file is valid UTF-8 (the JSON reader refuses anything else), so searching its bytes finds
// the same places as searching its decoded text.
std::vector<std::string> CharacterSlots::fileOrder(const std::vector<std::string>& names, std::string_view bytes) {
    std::vector<std::string> sorted = names;
    // Byte order equals code point order in UTF-8, and this order is what names without a position
    // fall back to.
    std::sort(sorted.begin(), sorted.end());
    const std::size_t key = bytes.find("\"slots\"");
    if (key == std::string_view::npos) return sorted;
    // Skips the seven bytes of the quoted key, so the search for names starts behind it.
    const std::size_t from = key + 7;
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<std::pair<std::size_t, std::string>> placed;
    for (const auto& name : sorted) {
        const std::string quoted = "\"" + name + "\"";
        std::size_t at = from, position = none;
        while ((at = bytes.find(quoted, at)) != std::string_view::npos) {
            std::size_t after = at + quoted.size();
            while (after < bytes.size() && jsonSpace(bytes[after]))
                ++after;
            // Only a quoted name followed by a colon is a key. In {"idle": "walk", "walk":
            // "stroll"} the first "walk" is a clip name, followed by a comma, so the search goes
            // on to the second.
            if (after < bytes.size() && bytes[after] == ':') {
                position = at;
                break;
            }
            at += quoted.size();
        }
        // A name that was never found carries the largest position and so sorts behind the found
        // ones.
        placed.emplace_back(position, name);
    }
    // Stability matters for the names not found: they share one position and must keep their
    // sorted order.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(placed.size());
    for (auto& [position, name] : placed)
        out.push_back(std::move(name));
    return out;
}

std::optional<CharacterSlots> CharacterSlots::read(std::string_view bytes) {
    const auto parsed = JSONText::parseJson(bytes);
    if (!parsed || !parsed->is_object() || parsed->empty()) return std::nullopt;
    const nlohmann::json* model = JSONText::member(*parsed, "model");
    if (!model || !model->is_string() || !isModelPath(model->get_ref<const std::string&>())) return std::nullopt;
    const nlohmann::json* table = JSONText::member(*parsed, "slots");
    if (!table || !table->is_object()) return std::nullopt;

    CharacterSlots out;
    out.model = model->get<std::string>();
    std::vector<std::string> kept;
    // The JSON library's default object iterates by sorted key, so this loop cannot tell the
    // file's order; fileOrder recovers it from the bytes afterwards.
    for (auto it = table->begin(); it != table->end(); ++it) {
        const nlohmann::json& value = it.value();
        std::vector<std::string> clips;
        if (value.is_string()) {
            clips.push_back(value.get<std::string>());
        } else if (value.is_array() && !value.empty() &&
                   std::all_of(value.begin(), value.end(), [](const nlohmann::json& e) { return e.is_string(); })) {
            for (const auto& e : value)
                clips.push_back(e.get<std::string>());
        } else {
            continue;
        }
        // Records only accepted slots, so order and slots hold the same names.
        kept.push_back(it.key());
        out.slots.emplace(it.key(), std::move(clips));
    }
    out.order = fileOrder(kept, bytes);
    out.eyes = Eyelids::read(JSONText::member(*parsed, "eyes"));
    out.jaw = Jaw::read(JSONText::member(*parsed, "jaw"));
    return out;
}

std::optional<std::string> CharacterSlots::clip(std::string_view slot) const {
    // The map's transparent comparator allows a lookup by string_view without building a string.
    const auto it = slots.find(slot);
    // read never stores an empty list, but the fields are public and another caller may, so
    // front() is guarded.
    if (it == slots.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

} // namespace pelorix
