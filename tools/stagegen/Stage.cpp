/*
 * Generates a stage as a map from path to bytes, then puts such a map on disk as a folder.
 * Generation touches no output: it reads the description, builds characters, models and JSON
 * files, and reports a refusal as a fault. Writing fills a sibling folder, carries over unrelated
 * entries of the present one and swaps the two by renaming. The swap comes last, so earlier
 * failures leave the destination alone.
 */
#include "Stage.h"

#include "CharacterModel.h"
#include "Description.h"
#include "Palette.h"
#include "PropModel.h"

#include <fstream>
#include <set>
#include <system_error>

namespace pelorix::stagegen {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> jsonFile(const OrderedJson& value) {
    return bytesOf(value.dump(2) + "\n");
}

StageFiles generate(const fs::path& folder) {
    const Description d = Description::read(folder);
    const auto png = paletteImage(d);
    StageFiles files;

    OrderedJson manifest = OrderedJson::object();
    manifest["characters"] = OrderedJson::object();
    // The fits come out of building the characters but are written per worn item further down, so
    // they are kept here in character order. A character with none is left out.
    std::vector<std::pair<std::string, OrderedJson>> fits;
    for (const Character& c : d.characters) {
        const CharacterModel model = CharacterModel::build(d, c, png);
        files["assets/" + c.id + "/" + c.id + ".glb"] = model.glb;
        files["assets/" + c.id + "/zones.json"] = jsonFile(model.zonesFile);
        files["data/characters/" + c.id + ".json"] = jsonFile(model.characterFile);
        manifest["characters"][c.id] = model.manifestEntry;
        if (!model.fits.empty()) fits.push_back({c.id, model.fits});
    }
    manifest["packs"] = OrderedJson::parse(d.packs.dump());
    manifest["wear"] = OrderedJson::object();
    for (const WearItem& item : d.wear)
        manifest["wear"][item.id] = "wear/" + item.id + ".glb";
    files["assets/manifest.json"] = jsonFile(manifest);

    for (const Model& m : d.models)
        files[m.file] = buildPropModel(m, png);
    // This must follow the building of the models, because it looks for each item's file among
    // those already made.
    for (const WearItem& item : d.wear)
        if (!files.count("assets/wear/" + item.id + ".glb"))
            throw Refused{"props.json: wear " + item.id + ": no model assets/wear/" + item.id + ".glb"};

    OrderedJson outfits = OrderedJson::object();
    outfits["outfits"] = OrderedJson::array();
    for (const WearItem& item : d.wear) {
        OrderedJson entry = OrderedJson::object();
        entry["id"] = item.id;
        entry["slot"] = item.slot;
        entry["point"] = item.point;
        entry["fits"] = OrderedJson::object();
        for (const auto& [id, table] : fits)
            entry["fits"][id] = table[item.id];
        outfits["outfits"].push_back(entry);
    }
    outfits["packs"] = OrderedJson::parse(d.outfitPacks.dump());
    files["data/outfits.json"] = jsonFile(outfits);

    // Authored files come last, when all generated paths are known, so a clash is refused instead
    // of one file replacing the other.
    for (const auto& [path, text] : d.dataFiles) {
        if (files.count(path)) throw Refused{path + ": is made by the generator, not authored"};
        files[path] = bytesOf(text);
    }
    return files;
}

} // namespace

// A refusal keeps its own message, while other standard exceptions, such as a JSON error, get a
// prefix saying that the build failed.
Result<StageFiles, StageFault> generateStage(const fs::path& description) {
    try {
        return generate(description);
    } catch (const Refused& refused) {
        return fail(StageFault{refused.message});
    } catch (const std::exception& e) {
        return fail(StageFault{std::string("the description cannot be built: ") + e.what()});
    }
}

Result<std::monostate, StageFault> writeStage(const StageFiles& files, const fs::path& folder) {
    std::error_code error;
    const fs::path target = fs::absolute(folder, error);
    if (error) return fail(StageFault{folder.string() + ": " + error.message()});
    // Both working folders sit beside the target, so that the final step can be a rename and not a
    // copy. For out/stage they are out/stage.new and out/stage.old.
    const fs::path temporary = target.parent_path() / (target.filename().string() + ".new");
    const fs::path old = target.parent_path() / (target.filename().string() + ".old");
    // Leftovers of an interrupted run would otherwise mix with the new files or stand in the way
    // of the rename.
    fs::remove_all(temporary, error);
    fs::remove_all(old, error);
    for (const auto& [path, bytes] : files) {
        const fs::path file = temporary / path;
        fs::create_directories(file.parent_path(), error);
        if (error) return fail(StageFault{file.parent_path().string() + ": " + error.message()});
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        // The stream is tested after close, since buffered bytes may fail to reach the disk only
        // then.
        if (!out) {
            fs::remove_all(temporary, error);
            return fail(StageFault{file.string() + ": cannot be written"});
        }
    }
    // The folder also holds what the generator does not make (the web stage's page and its built
    // script): top-level entries of no generated file's name go over to the new folder as they are.
    std::set<std::string> made;
    // Only the first path component counts: assets/fox/fox.glb marks assets as made. Anything else
    // the old assets folder held is therefore not carried over.
    for (const auto& [path, bytes] : files) made.insert(fs::path(path).begin()->string());
    if (fs::is_directory(target, error)) {
        for (const auto& entry : fs::directory_iterator(target, error)) {
            const std::string name = entry.path().filename().string();
            if (made.count(name)) continue;
            // Entries are copied, not moved, so the present folder stays complete if a later one
            // fails. Symbolic links are copied as links.
            fs::copy(entry.path(), temporary / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                     error);
            if (error) {
                // The message is put together before the clean-up, which reuses error and would
                // overwrite the cause.
                const std::string fault = entry.path().string() + ": cannot be kept: " + error.message();
                fs::remove_all(temporary, error);
                return fail(StageFault{fault});
            }
        }
    }
    // The old folder steps aside before the new one takes its name, so a failure leaves one whole.
    if (fs::exists(target, error)) {
        fs::rename(target, old, error);
        if (error) {
            fs::remove_all(temporary, error);
            return fail(StageFault{target.string() + ": cannot be replaced: " + error.message()});
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        // A separate code for putting the old folder back keeps the first rename's error for the
        // message. If there was no old folder, this rename fails and that is ignored.
        std::error_code ignored;
        fs::rename(old, target, ignored);
        return fail(StageFault{target.string() + ": cannot be written: " + error.message()});
    }
    // The new stage is already in place, so failing to delete the old one does not count as a
    // fault; the next run tries again.
    fs::remove_all(old, error);
    return std::monostate{};
}

} // namespace pelorix::stagegen
