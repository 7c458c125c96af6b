// The character file checked against the stage manifest: its model and zones paths, the slots and
// scene slots, the clip groups, and the pace of clips authored in place.
#include "character/Slots.h"

#include "platform/JSONText.h"
#include "protocol/Brain.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace pelorix::Brain::Slots {
namespace {

// Lives as long as the program because asList hands out references to it, and ManifestClips keeps
// such a reference.
const Json emptyList = Json::array();

// An absent value or one that is no list reads as an empty list, so callers can loop without a
// test. The reference points into the caller's JSON, which must outlive it.
const Json& asList(const Json* value) {
    return value && value->is_array() ? *value : emptyList;
}

std::optional<Json> parse(std::string_view bytes) {
    return JSONText::parseJson(bytes);
}

} // namespace

// A pace that is not a finite number (a travel entry that is no number, or a length beyond the
// doubles) counts as none, so the walking code never moves by NaN or infinity.
std::optional<double> clipPace(const Json& clips, const std::string& clip, bool inPlaceNumbers) {
    if (!clips.is_array()) return std::nullopt;
    for (const auto& element : clips) {
        const Json* name = member(&element, "name");
        // Entries without a text name are passed over. The first entry with the right name decides
        // the result, since every path below this line returns.
        if (!name || !name->is_string() || name->get_ref<const std::string&>() != clip) continue;
        const Json* inPlace = member(&element, "inPlace");
        bool authoredInPlace =
            inPlace && ((inPlace->is_boolean() && inPlace->get<bool>()) ||
                        (inPlaceNumbers && inPlace->is_number() && inPlace->get<double>() != 0));
        const Json* travel = member(&element, "travel");
        auto duration = finiteNumber(member(&element, "duration"));
        // The duration must be above zero because it divides the travel below.
        if (!authoredInPlace || !travel || !travel->is_array() || !duration || !(*duration > 0))
            return std::nullopt;
        std::vector<double> steps;
        steps.reserve(travel->size());
        // A step that is no number becomes NaN instead of being dropped, so the whole clip ends up
        // without a pace rather than with one computed from the remaining steps.
        for (const auto& step : *travel)
            steps.push_back(step.is_number() ? step.get<double>() : std::numeric_limits<double>::quiet_NaN());
        // A travel of [3, 0, 4] over 2 seconds has the length 5 and gives a pace of 2.5.
        double pace = jsHypot(std::span<const double>(steps)) / *duration;
        if (!std::isfinite(pace)) return std::nullopt;
        return pace;
    }
    return std::nullopt;
}

// Bytes that do not parse get the same refusal as a character the manifest lacks. The parsed
// values live in this function, so the record has to copy what it keeps and must hold no pointer
// into them.
Checked<Character> readCharacter(std::string_view file, std::string_view manifest) {
    auto fileValue = parse(file);
    if (!fileValue) return refuse("character: not in the manifest");
    auto manifestValue = parse(manifest);
    if (!manifestValue) return refuse("character: not in the manifest");
    return readCharacter(&*fileValue, &*manifestValue);
}

namespace {

// The manifest's entry for the character the file names.
Checked<const Json*> manifestEntry(const Json* file, const Json* manifest) {
    // These lookups may run before file is tested, since member gives none for a null pointer.
    const Json* characters = member(manifest, "characters");
    const Json* id = member(file, "character");
    if (!file || !file->is_object() || file->empty() || !id || !id->is_string())
        return refuse("character: not in the manifest");
    // The result points into the manifest, so it is good only while the manifest lives.
    const Json* entry = member(characters, id->get_ref<const std::string&>());
    if (!entry || !entry->is_object()) return refuse("character: not in the manifest");
    return entry;
}

// The model and zones paths, which must be the manifest's inside the assets folder.
std::optional<Refused> readPaths(const Json* file, const Json* entry, Character& record) {
    const Json* model = member(file, "model");
    const Json* zones = member(file, "zones");
    // The file must repeat the manifest's path behind "assets/": for the manifest's "cat/a.glb" it
    // has to say "assets/cat/a.glb". The comparison is exact, with no tidying of slashes or case.
    if (!model || !model->is_string() ||
        model->get_ref<const std::string&>() != "assets/" + text(member(entry, "model")) || !zones ||
        !zones->is_string() ||
        zones->get_ref<const std::string&>() != "assets/" + text(member(entry, "zones")))
        return Refused{"character: its model or zones differ from the manifest's"};
    record.model = model->get<std::string>();
    record.zones = zones->get<std::string>();
    return std::nullopt;
}

// The clips the manifest lists for the character: the list, the names a slot or group may use, and
// every entry's name as the refusals quote it, in list order.
struct ManifestClips {
    // Borrowed from the manifest or from emptyList, so this struct must not outlive the manifest.
    const Json& list;
    std::set<std::string> names;
    std::vector<std::string> order;

    bool has(const std::string& clip) const { return names.count(clip) > 0; }
};

ManifestClips manifestClips(const Json* entry) {
    ManifestClips clips{asList(member(entry, "clips")), {}, {}};
    for (const auto& clip : clips.list) {
        const Json* clipName = member(&clip, "name");
        if (clipName && clipName->is_string()) clips.names.insert(clipName->get<std::string>());
        // An entry without a text name goes into order but not into names. Slots and groups look
        // clips up in names, while the last check of readGroups walks order, so such an entry is
        // still noticed there.
        clips.order.push_back(text(clipName));
    }
    return clips;
}

// Records one filled slot. The names must not be empty, as the first one is read unchecked:
// readSlots refuses an empty list beforehand and readSceneSlots passes exactly one clip. Only that
// first clip sets the slot's pace, and a clip without a pace leaves no entry in the pace table.
void take(Character& record, const ManifestClips& clips, std::string_view slotName,
          const std::vector<std::string>& names) {
    std::string slot(slotName);
    record.order.push_back(slot);
    record.variants[slot] = names;
    record.slots[slot] = names.front();
    if (auto pace = clipPace(clips.list, names.front(), true)) record.pace[slot] = *pace;
}

// Every slot in its fixed order: null leaves it empty, else a clip or a list of clips, each in the
// model and none twice.
std::optional<Refused> readSlots(const Json* slotTable, const ManifestClips& clips, Character& record) {
    for (std::string_view slotName : slots) {
        std::string slot(slotName);
        const Json* value = member(slotTable, slotName);
        // An explicit null keeps the slot in order with no variants, but gives it no entry in
        // slots or pace, so code that reads those two must expect the gap. A key that is absent
        // takes the other path and is refused as missing.
        if (value && value->is_null()) {
            record.order.push_back(slot);
            record.variants[slot] = {};
            continue;
        }
        // A single clip and a list are brought to one form here. An absent value goes in as a null
        // pointer, which the loop below refuses.
        std::vector<const Json*> elements;
        if (value && value->is_array())
            for (const auto& element : *value)
                elements.push_back(&element);
        else
            elements.push_back(value);
        std::vector<std::string> names;
        for (const Json* element : elements) {
            if (!element || !element->is_string())
                return Refused{"character: the slot " + slot + " is missing"};
            names.push_back(element->get<std::string>());
        }
        if (names.empty()) return Refused{"character: the slot " + slot + " is missing"};
        // Each pair is compared once: in ["a", "b", "a"] the first and third names meet at i 0 and
        // j 2.
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                if (names[i] == names[j])
                    return Refused{"character: the slot " + slot + " names a clip twice"};
        // Every name is checked before take writes anything, so a refused slot leaves no trace in
        // the record.
        for (const auto& clip : names)
            if (!clips.has(clip)) return Refused{"character: the clip " + clip + " is not in the model"};
        take(record, clips, slotName, names);
    }
    return std::nullopt;
}

// The scene slots the table has, each naming one clip of the model.
std::optional<Refused> readSceneSlots(const Json* slotTable, const ManifestClips& clips, Character& record) {
    for (std::string_view slotName : sceneSlots) {
        // Scene slots are optional, so an absent key is skipped. One that is present has to be a
        // text, and even null is refused; this test also makes sure that value below is not a null
        // pointer.
        if (!slotTable || !slotTable->is_object() || !slotTable->contains(slotName)) continue;
        const Json* value = member(slotTable, slotName);
        if (!value->is_string())
            return Refused{"character: the slot " + std::string(slotName) + " names no clip"};
        std::string clip = value->get<std::string>();
        if (!clips.has(clip)) return Refused{"character: the clip " + clip + " is not in the model"};
        take(record, clips, slotName, {clip});
    }
    return std::nullopt;
}

// Exactly the four groups, which share the model's clips out among them: each clip in one group.
Checked<std::map<std::string, std::vector<std::string>>> readGroups(const Json* groupTable,
                                                                    const ManifestClips& clips) {
    std::size_t groupKeys = groupTable && groupTable->is_object() ? groupTable->size() : 0;
    // The right number of keys plus the presence of each group leaves no room for a foreign key.
    // Five keys fail on the count; four keys with "other" in place of "others" fail on the lookup.
    bool exactGroups = groupKeys == groups.size();
    for (std::string_view group : groups)
        if (!member(groupTable, group)) exactGroups = false;
    if (!exactGroups) return refuse("character: the groups must be mood, interaction, timeOfDay, others");
    std::map<std::string, std::vector<std::string>> out;
    // Shared by all groups, so a second mention of a clip is refused wherever the first one stood,
    // even in the same list.
    std::set<std::string> seen;
    for (std::string_view groupName : groups) {
        std::string group(groupName);
        const Json* list = member(groupTable, groupName);
        if (!list->is_array()) return refuse("character: the group " + group + " is no list");
        std::vector<std::string> names;
        for (const auto& element : *list) {
            if (!element.is_string())
                return refuse("character: the clip " + text(&element) + " is not in the model");
            std::string clip = element.get<std::string>();
            if (!clips.has(clip)) return refuse("character: the clip " + clip + " is not in the model");
            if (!seen.insert(clip).second) return refuse("character: the clip " + clip + " is in two groups");
            names.push_back(clip);
        }
        out[group] = names;
    }
    // The loop above proves that every grouped clip is in the model; this one proves the reverse.
    // It walks the manifest's order, so the first ungrouped clip there is the one reported.
    for (const auto& clip : clips.order)
        if (!seen.count(clip)) return refuse("character: the clip " + clip + " is in no group");
    return out;
}

// The fire windows of the manifest's clips that breathe fire, by clip name.
Checked<std::map<std::string, std::vector<FireWindow>>> fireByClip(const Json& clips) {
    std::map<std::string, std::vector<FireWindow>> out;
    for (const auto& clip : clips) {
        if (!clip.is_object() || !clip.contains("fire")) continue;
        auto duration = finiteNumber(member(&clip, "duration"));
        // A clip without a usable duration passes NaN on. No window can end at or before NaN, so
        // readFire refuses the clip's fire.
        auto windows =
            readFire(member(&clip, "fire"), duration ? *duration : std::numeric_limits<double>::quiet_NaN());
        if (!windows) return fail(windows.problem());
        // Keyed by name, so a later entry with the same name replaces the windows of an earlier
        // one.
        out[text(member(&clip, "name"))] = std::move(windows.value());
    }
    return out;
}

// The scene by activity, when the file names any.
Checked<std::map<std::string, std::string>> readScenes(const Json* scenes) {
    std::map<std::string, std::string> out;
    if (nullish(scenes)) return out;
    bool byActivity = scenes->is_object();
    // All values are tested before the first is copied. An empty object passes and gives an empty
    // table, just as null or an absent key does.
    if (byActivity)
        for (auto it = scenes->begin(); it != scenes->end(); ++it)
            if (!it.value().is_string()) byActivity = false;
    if (!byActivity) return refuse("character: its scenes must name a scene by activity");
    for (auto it = scenes->begin(); it != scenes->end(); ++it)
        out[it.key()] = it.value().get<std::string>();
    return out;
}

} // namespace

// Runs the checks in a fixed order and returns at the first fault, so this order decides which
// sentence an author sees. The record is handed out only once everything has passed.
Checked<Character> readCharacter(const Json* file, const Json* manifest) {
    auto entry = manifestEntry(file, manifest);
    if (!entry) return fail(entry.problem());
    Character record;
    // Read without a test because manifestEntry has already made sure that the key is there and
    // holds a text.
    record.character = member(file, "character")->get<std::string>();
    if (auto refused = readPaths(file, *entry, record)) return fail(*refused);

    // Needed by the slots, groups, fire and arms below, which all have to name clips from this one
    // list.
    const ManifestClips clips = manifestClips(*entry);
    const Json* slotTable = member(file, "slots");
    // Slots go before scene slots because both append to the record's order, which thus starts
    // with the fixed slots.
    if (auto refused = readSlots(slotTable, clips, record)) return fail(*refused);
    if (auto refused = readSceneSlots(slotTable, clips, record)) return fail(*refused);
    auto grouped = readGroups(member(file, "groups"), clips);
    if (!grouped) return fail(grouped.problem());
    record.groups = std::move(*grouped);
    auto fire = fireByClip(clips.list);
    if (!fire) return fail(fire.problem());
    record.fire = std::move(*fire);
    auto scenes = readScenes(member(file, "scenes"));
    if (!scenes) return fail(scenes.problem());
    record.scenes = std::move(*scenes);

    auto eyes = readEyes(member(file, "eyes"));
    if (!eyes) return fail(eyes.problem());
    record.eyes = *eyes;
    auto jaw = readJaw(member(file, "jaw"));
    if (!jaw) return fail(jaw.problem());
    record.jaw = *jaw;
    auto flame = readFlame(member(file, "flame"));
    if (!flame) return fail(flame.problem());
    record.flame = *flame;
    // Bones and rig come from the manifest's entry, while the eyes, jaw, flame, arms and flight
    // around them come from the character file.
    auto bones = readBones(member(*entry, "bones"));
    if (!bones) return fail(bones.problem());
    record.bones = *bones;
    record.rig = readRig(member(*entry, "rig"));
    auto arms = readArms(member(file, "arms"), clips.names);
    if (!arms) return fail(arms.problem());
    record.arms = *arms;
    auto flight = readFlight(member(file, "flight"));
    if (!flight) return fail(flight.problem());
    record.flight = *flight;
    return record;
}

// Both kinds of flight count, a flight of its own as well as wings.
bool canFly(const Character& character) {
    return character.flight.has_value();
}

} // namespace pelorix::Brain::Slots
