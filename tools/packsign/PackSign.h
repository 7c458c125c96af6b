#pragma once
// What the pack signer makes: a signing key pair, a pack built from characters of a stage folder,
// the catalogue entry that pins it, and the catalogue with its detached signature. Tests build their
// packs and catalogues with these functions, the tool writes them to files.
#include "packs/PackV2.h"
#include "platform/Result.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace pelorix::PackSign {

// Base64 texts: the 32-byte public key and the 32-byte seed of the private key.
struct KeyPair {
    std::string publicKey;
    std::string secret;
};

KeyPair makeKeys();
// The public key of a secret; absent when the text is not a 32-byte seed.
std::optional<std::string> publicKeyOf(std::string_view secret);
// The signature text of the bytes exactly as given (88 characters, no line end).
Result<std::string> sign(std::string_view bytes, std::string_view secret);

struct Character {
    std::string id;
    std::string english;
    std::string turkish;
    std::string model;      // the .glb file's bytes
    std::string zones;      // the touch zones file's bytes
    std::string definition; // the character definition file's bytes
    nlohmann::json entry = nlohmann::json::object(); // the stage manifest entry, "model" and "zones" set on build
    std::string rig = "humanoid";
    std::vector<std::string> scenes;
    std::vector<std::string> effects;
    std::map<std::string, std::string> widget; // pose -> PNG bytes
};

struct Rights {
    std::string kind = "own"; // or "licensed" with a credit and an end day
    std::string credit;
    std::string end;
};

struct Built {
    std::string packJson;
    std::vector<std::pair<std::string, std::string>> files; // path in the pack -> bytes
    PackV2::Entry entry;
};

// A character of a stage folder: its model, zones and definition, its manifest entry, and the needs
// its definition and clips show (rig, scenes, fire).
Result<Character> fromStage(const std::string& stage, const std::string& id, const std::string& english,
                            const std::string& turkish);

Built build(const std::string& id, std::int64_t version, const Rights& rights, const std::vector<Character>& characters);
// The entry that pins a "pack.json" with the given total size of its files.
Result<PackV2::Entry> entryOf(std::string_view packJson, std::int64_t fileBytes);
nlohmann::json entryJSON(const PackV2::Entry& entry);
std::string catalogue(std::string_view key, const std::vector<PackV2::Entry>& entries);

// Writes the pack's folder (holding "pack.json" and the files); refuses a folder that exists.
Result<bool> writePack(const Built& built, const std::string& folder);
// The entry of a pack folder written before: its "pack.json" and the sizes of the listed files.
Result<PackV2::Entry> readPack(const std::string& folder);

} // namespace pelorix::PackSign
