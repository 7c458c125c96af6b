/*
 * Builds the report on one stage folder. checkStage reads the manifest once, passes it to the
 * check of each character, then checks the outfits file and runs the checks that other files have
 * put in the registry. All of them write to the one Report: a passing file adds its line directly,
 * while a finding goes through fault, which also clears the verdict for good. A character's check
 * ends at its first fault, the outfits check goes on to list every skipped entry, and neither
 * keeps the later checks from running. Registration has to happen before checkStage copies the
 * registry, which static initialisers see to.
 */
#include "StageCheck.h"

#include "character/Slots.h"
#include "character/Wardrobe.h"
#include "character/Zones.h"
#include "platform/JSONText.h"
#include "platform/NumberText.h"
#include "protocol/BridgeCatalog.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <tuple>

namespace pelorix::stagecheck {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Checks are sorted by order, and name settles ties between equal orders.
struct Registered {
    int order;
    std::string name;
    DataCheck check;
};

// The list is a local static, built on the first call, so a static initialiser in another file can
// register a check whichever file is initialised first.
std::vector<Registered>& registry() {
    static std::vector<Registered> checks;
    return checks;
}

} // namespace

std::optional<std::string> readFile(const fs::path& path) {
    std::error_code error;
    // With the error code a missing path gives false instead of throwing, and a directory is
    // refused before it is opened. An empty regular file still counts as read and returns an empty
    // string.
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A path named by the stage's own files must stay inside the stage folder.
bool staysInside(const std::string& relative) {
    // Works on the text alone, without touching the disk. "a/../b" becomes "b" and passes, while
    // "a/../../b" becomes "../b" and is refused by its first component.
    fs::path path = fs::path(relative).lexically_normal();
    // The empty test must come before the last line, which reads the first component.
    if (path.empty() || path.is_absolute() || path.has_root_name()) return false;
    return *path.begin() != "..";
}

std::vector<std::string> characterFiles(const fs::path& folder) {
    std::vector<std::string> ids;
    std::error_code error;
    for (fs::directory_iterator it(folder / "data" / "characters", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() == ".json" && it->is_regular_file(error))
            ids.push_back(it->path().stem().string());
    }
    // Directory order is unspecified; sorting gives the report the same line order on every
    // machine.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void fault(Report& report, std::string line) {
    report.lines.push_back(std::move(line));
    report.passed = false;
}

std::string counted(std::size_t n, const char* one, const char* many) {
    return NumberText::integerText(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
}

// Returns true so that the call can initialise a constant at namespace scope, and so that several
// calls can be chained with &&. Duplicates are not merged: a check registered twice runs twice.
bool registerDataCheck(int order, const char* name, DataCheck check) {
    registry().push_back({order, name, check});
    return true;
}

namespace {

void checkCharacter(Report& report, const fs::path& folder, const std::string& id,
                    const std::optional<std::string>& manifest) {
    // The id becomes part of a path below, so it must pass as a name first.
    if (!BridgeCatalog::isName(id)) return fault(report, id + ": not a character name");
    const std::string where = "data/characters/" + id + ".json";
    auto file = readFile(folder / where);
    if (!file) return fault(report, where + ": cannot be read");
    if (!manifest) return fault(report, where + ": not checked without the manifest");
    auto character = Brain::Slots::readCharacter(*file, *manifest);
    if (!character) return fault(report, where + ": " + character.problem().message);
    // Reported before the zones file is looked at, so a character file can be ok while its zones
    // file fails on a line of its own.
    report.lines.push_back(where + ": ok");

    const std::string& zonesPath = character->zones;
    if (!staysInside(zonesPath)) return fault(report, zonesPath + ": lies outside the stage folder");
    auto zones = readFile(folder / zonesPath);
    if (!zones) return fault(report, zonesPath + ": cannot be read");
    std::vector<std::string> names(BridgeCatalog::zones.begin(), BridgeCatalog::zones.end());
    auto read = Brain::Zones::readZones(*zones, names);
    if (!read) return fault(report, zonesPath + ": " + read.problem().message);
    report.lines.push_back(zonesPath + ": ok");
}

// The outfits reader is lenient: it skips what it cannot use. An author wants to hear about every
// skipped entry, so each one is found by reading the file's entries one more at a time.
void checkOutfits(Report& report, const fs::path& folder) {
    const std::string where = "data/outfits.json";
    std::error_code error;
    if (!fs::exists(folder / where, error)) {
        report.lines.push_back(where + ": none (no outfits)");
        return;
    }
    auto bytes = readFile(folder / where);
    if (!bytes) return fault(report, where + ": cannot be read");
    auto raw = Brain::Wardrobe::Raw::parse(*bytes);
    if (!raw) return fault(report, where + ": not JSON: no outfits and no packs");
    const Json& value = raw->json();
    bool clean = true;
    // Records a finding and lets the scan go on; clearing clean holds back the closing ok line.
    auto skip = [&](std::string line) {
        fault(report, where + ": " + std::move(line));
        clean = false;
    };

    if (!value.is_object()) skip("not an object: no outfits and no packs");
    const Json* outfits = JSONText::member(value, "outfits");
    const Json* packs = JSONText::member(value, "packs");
    if (outfits && !outfits->is_array()) skip("its outfits are no list");
    if (packs && !packs->is_array()) skip("its packs are no list");

    // The readers' results list the kept entries in file order, so each entry is matched against the
    // next result: it was kept exactly when it names that result's id, slot and point (an entry that
    // was skipped with the same id failed one of the others). Nothing is copied, so a deeply nested
    // entry costs no recursion here.
    auto text = [](const Json& entry, const char* key) -> std::string {
        // A missing or non-string field gives "\x01" rather than an empty string, so it cannot
        // match a result whose field is empty.
        auto it = entry.find(key);
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string("\x01");
    };
    auto items = Brain::Wardrobe::readOutfits(raw);
    if (outfits && outfits->is_array()) {
        // The index i walks the file's entries and next walks the kept items, moving only on a
        // match. With entries A, B, C and results A, C: A matches and next becomes 1, B differs
        // from C and is reported as entry 2, then C matches.
        std::size_t next = 0;
        for (std::size_t i = 0; i < outfits->size(); ++i) {
            const Json& entry = (*outfits)[i];
            // The limit counts entries of the file, skipped ones included, and one line covers all
            // that follow it.
            if (i >= Brain::Wardrobe::maxItems) {
                skip("outfits entries after the " + NumberText::integerText(Brain::Wardrobe::maxItems) +
                     "th are not read");
                break;
            }
            // The bounds test comes first: once every kept item is matched, each remaining entry
            // is reported as skipped.
            bool kept = next < items.size() && entry.is_object() && text(entry, "id") == items[next].id &&
                        text(entry, "slot") == items[next].slot &&
                        text(entry, "point") == rawValue(items[next].point);
            if (!kept) {
                skip("outfits entry " + NumberText::integerText(static_cast<std::int64_t>(i + 1)) +
                     " is skipped");
                continue;
            }
            const auto& item = items[next++];
            auto fits = entry.find("fits");
            if (fits != entry.end() && fits->is_object())
                for (auto it = fits->begin(); it != fits->end(); ++it)
                    if (!item.fits.count(it.key()))
                        skip("the fit of " + item.id + " for " + it.key() + " is dropped");
        }
    }

    // A pack entry was kept when it names the next pack's id and lists the same items (a skipped
    // entry with that id had fewer than two).
    auto packList = Brain::Wardrobe::readPacks(raw, items);
    if (packs && packs->is_array()) {
        std::size_t next = 0;
        for (std::size_t i = 0; i < packs->size(); ++i) {
            const Json& entry = (*packs)[i];
            if (i >= Brain::Wardrobe::maxPacks) {
                skip("packs entries after the " + NumberText::integerText(Brain::Wardrobe::maxPacks) +
                     "th are not read");
                break;
            }
            bool kept = false;
            if (next < packList.size() && entry.is_object() && text(entry, "id") == packList[next].id) {
                // Rebuilds the list the entry should have led to: strings only, known items only,
                // each once, in order of first mention. With hat and scarf kept, "hat", "hat",
                // "ghost", "scarf" gives hat, scarf.
                std::vector<std::string> listed;
                auto ids = entry.find("items");
                if (ids != entry.end() && ids->is_array())
                    for (const auto& id : *ids)
                        if (id.is_string() &&
                            std::find(listed.begin(), listed.end(), id.get<std::string>()) == listed.end() &&
                            std::any_of(items.begin(), items.end(),
                                        [&](const auto& item) { return item.id == id.get<std::string>(); }))
                            listed.push_back(id.get<std::string>());
                // The comparison includes order. On a mismatch next stays put, so a later entry
                // with the same id can still claim this pack.
                kept = listed == packList[next].items;
            }
            if (kept)
                ++next;
            else
                skip("packs entry " + NumberText::integerText(static_cast<std::int64_t>(i + 1)) +
                     " is skipped");
        }
    }
    std::size_t packCount = packList.size();

    if (clean)
        report.lines.push_back(where + ": ok (" + counted(items.size(), "item", "items") + ", " +
                               counted(packCount, "pack", "packs") + ")");
}

} // namespace

Report checkStage(const fs::path& folder, const std::vector<std::string>& characters) {
    Report report;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        fault(report, folder.string() + ": no stage folder");
        return report;
    }
    auto manifest = readFile(folder / "assets" / "manifest.json");
    // No return here: each character then gets its own "not checked" line, and the checks that
    // need no manifest still run.
    if (!manifest) fault(report, "assets/manifest.json: cannot be read");

    // Ids given by the caller keep their order and repeats; only an empty list turns to the
    // folder.
    std::vector<std::string> ids = characters.empty() ? characterFiles(folder) : characters;
    if (ids.empty()) fault(report, "data/characters: no character files");
    for (const auto& id : ids)
        checkCharacter(report, folder, id, manifest);
    checkOutfits(report, folder);

    // Registration order across files is not fixed, so a copy is sorted, which leaves the registry
    // itself untouched.
    auto checks = registry();
    std::sort(checks.begin(), checks.end(),
              [](const Registered& a, const Registered& b) { return std::tie(a.order, a.name) < std::tie(b.order, b.name); });
    // Carries the ids settled above, so registered checks cover the characters found in the folder
    // when none was named.
    StageContext context{folder, ids};
    for (const auto& registered : checks)
        registered.check(report, context);
    return report;
}

} // namespace pelorix::stagecheck
