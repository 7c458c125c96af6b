// Reading the stage folder into a setup. Required files fail the start with the reader's own
// sentence; optional files leave their feature empty without a word.
#include "brain/StageSetup.h"

#include "character/Slots.h"
#include "life/Reactions.h"
#include "protocol/BridgeCatalog.h"

#include <chrono>

namespace pelorix::Brain {

double StageSetup::defaultWall() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

StageSetup::AirSetup StageSetup::airOf(const Reactions::Value& characterFile) {
    const auto* object = characterFile.object();
    if (!object) return {};
    const auto found = object->find("flight");
    // Only a missing or null entry says no: false or an empty object under "flight" still counts
    // as flying.
    return {found != object->end() && !found->second.isNull()};
}

namespace {

std::string cannotRead(std::string_view path) { return std::string(path) + ": the file cannot be read"; }
std::string notJson(std::string_view path) { return std::string(path) + ": not JSON"; }

// An unreadable file and one that is not JSON both come back empty, so this suits only files whose
// absence is allowed.
std::optional<Reactions::Value> optionalJson(const StageSetup::Files& stage, std::string_view path) {
    const auto bytes = stage(path);
    if (!bytes) return std::nullopt;
    return Reactions::Value::decode(*bytes);
}

} // namespace

// Checks run in a fixed order, and the first failure is the one reported: character file, actions,
// reactions, gestures, manifest, then the character record. The setup is a local value until the
// end, so a failure hands out nothing half filled.
Result<StageSetup> StageSetup::shipped(const Files& stage, std::string_view character, Clips clips,
                                       std::map<std::string, std::string, std::less<>> clipNames,
                                       ClipLists clipLists, std::string language, bool reducedMotion,
                                       Random random) {
    const std::string characterPath = "data/characters/" + std::string(character) + ".json";
    const auto characterBytes = stage(characterPath);
    if (!characterBytes) return fail(cannotRead(characterPath));
    const auto characterFile = Reactions::Value::decode(*characterBytes);
    if (!characterFile) return fail(notJson(characterPath));
    // The slots come from the character file and are needed twice: for the reaction tables here
    // and for the scenes further down.
    const auto slots = Reactions::slotsOf(*characterFile);

    const auto actions = stage("data/actions.json");
    if (!actions) return fail(cannotRead("data/actions.json"));
    const auto reactions = stage("data/reactions.json");
    if (!reactions) return fail(cannotRead("data/reactions.json"));
    auto tables = Reactions::readJson(*actions, *reactions, slots);
    if (!tables) return fail(tables.problem().message);

    const auto gesturesBytes = stage("data/gestures.json");
    if (!gesturesBytes) return fail(cannotRead("data/gestures.json"));
    const std::vector<std::string> zoneIds(BridgeCatalog::zones.begin(), BridgeCatalog::zones.end());
    auto gestures = Gestures::read(*gesturesBytes, zoneIds);
    if (!gestures) return fail(gestures.problem().message);

    StageSetup setup;
    setup.gestures = std::move(*gestures);
    // The catalog has to be in the setup before the scenes are read, because their reader is given
    // setup.catalog.file.
    setup.catalog = std::move(tables->catalog);
    setup.rows = std::move(tables->rows);

    if (const auto outfits = stage("data/outfits.json")) {
        if (const auto raw = Wardrobe::Raw::parse(*outfits)) {
            setup.outfitItems = Wardrobe::readOutfits(raw);
            // The packs are read against the items just stored, so the items must come first.
            setup.outfitPacks = Wardrobe::readPacks(raw, setup.outfitItems);
        }
    }
    // The default table is replaced only when the file is there and its reader accepts it; the
    // voice table below follows the same rule.
    if (const auto bytes = stage("data/speech.json"))
        if (auto table = Speech::readSpeech(*bytes)) setup.speech.speech = std::move(*table);
    if (const auto bytes = stage("data/voice.json"))
        if (auto table = Voice::readVoice(*bytes)) setup.speech.voice = std::move(*table);
    setup.speech.language = std::move(language);
    if (auto scenes = optionalJson(stage, "data/scenes.json")) {
        if (auto read = Scenes::read(*scenes, setup.catalog.file, slots)) setup.togetherSetup.scenes = std::move(*read);
        // The clips are copied here because they are moved into the setup at the end. The entry is
        // made even when the scenes reader refuses the file, but not when the file is missing or
        // not JSON.
        setup.togetherSetup.characters.emplace(std::string(character), clips);
    }
    setup.air = airOf(*characterFile);

    // The manifest must be readable, but the listing below tolerates one without a "characters"
    // object and then leaves the listed set empty.
    const auto manifest = stage("assets/manifest.json");
    if (!manifest) return fail(cannotRead("assets/manifest.json"));
    // Only a character the folder lists may be drawn as a visitor: its id becomes a model's path.
    if (const auto listing = Reactions::Value::decode(*manifest); listing && listing->object())
        if (const auto* characters = (*listing)["characters"]; characters && characters->object())
            for (const auto& [id, entry] : *characters->object()) setup.togetherSetup.listed.insert(id);
    // Reads the same character bytes again, now together with the manifest, for the rig, scenes
    // and flame. A refusal here still fails the whole setup.
    auto record = Slots::readCharacter(*characterBytes, *manifest);
    if (!record) return fail(record.problem().message);
    // Every rig other than quad is treated as humanoid, and only those get liesSelf.
    const bool quad = record->rig == Slots::Rig::quad;
    setup.chores.rig = quad ? "quad" : "humanoid";
    setup.chores.scenes = record->scenes;
    setup.chores.liesSelf = !quad;
    setup.chores.firePower = record->flame;
    // Only whether the file can be read counts; its bytes are thrown away.
    setup.ladders.model = stage("assets/props/ladder.glb").has_value();

    // The arguments are moved only now, after the last check and after the clips were copied for
    // the scenes.
    setup.clips = std::move(clips);
    setup.clipNames = std::move(clipNames);
    setup.clipLists = std::move(clipLists);
    setup.character = std::string(character);
    setup.random = std::move(random);
    setup.reducedMotion = reducedMotion;
    return setup;
}

} // namespace pelorix::Brain
