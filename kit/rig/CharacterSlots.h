#pragma once
// The native stage's own reading of a character file (data/characters/<name>.json): the model path,
// the slots with their clip names and their order in the file, and the optional eyelids and jaw. The
// brain's character reader checks the same file in full and explains its refusals; this one takes
// only the four keys the native drawing needs ("model", "slots", "eyes", "jaw"), checks only what it
// uses, and refuses silently by giving no value.
//
// The path checks here also guard, before anything is read from the stage folder, the model paths of
// props, furniture and worn items and the path of a character's zones file.
#include "rig/Eyelids.h"
#include "rig/Jaw.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

struct CharacterSlots {
    std::string model; // an asset path ending ".glb"
    std::map<std::string, std::vector<std::string>, std::less<>> slots; // every list holds a name at least
    std::vector<std::string> order; // the slot names in the order the file writes them
    std::optional<Eyelids> eyes;
    std::optional<Jaw> jaw;

    // The whole contents of a character file. A malformed "eyes" or "jaw" only leaves that field empty;
    // a slot whose value is neither a text nor a non-empty list of texts is dropped.
    static std::optional<CharacterSlots> read(std::string_view bytes);

    // "assets/", then at least one folder and a file name, each part made only of a-z, 0-9, "-", "."
    // and "_" (never "." or ".."), ending with `ending`.
    static bool isAssetPath(std::string_view path, std::string_view ending);
    static bool isModelPath(std::string_view path) { return isAssetPath(path, ".glb"); }
    static bool isZonesPath(std::string_view path) { return isAssetPath(path, ".json"); }

    // The names in the order the file's "slots" object writes them as keys; names not found that way
    // follow in code point order (all of them when the text holds no "slots").
    static std::vector<std::string> fileOrder(const std::vector<std::string>& names, std::string_view bytes);

    // The first clip of a slot; absent for an unknown slot.
    std::optional<std::string> clip(std::string_view slot) const;

    friend bool operator==(const CharacterSlots&, const CharacterSlots&) = default;
};

} // namespace pelorix
