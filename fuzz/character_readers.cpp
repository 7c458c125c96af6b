// Arbitrary bytes through the readers of a character's files: the character file against a fixed
// stage manifest, the manifest under a fixed good character file, the touch zones file and the
// outfits file. No reader may crash, and whatever one accepts must be fit for the code that uses it.
#include "character/Slots.h"
#include "character/Wardrobe.h"
#include "character/Zones.h"
#include "platform/JSONText.h"

#include <nlohmann/json.hpp>
#include "protocol/BridgeCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace Slots = pelorix::Brain::Slots;
namespace Zones = pelorix::Brain::Zones;
namespace Wardrobe = pelorix::Brain::Wardrobe;

// Aborts so that the fuzzer keeps the input that led here. Unlike assert, it stays active in a
// build with NDEBUG.
void require(bool condition) {
    if (!condition) std::abort();
}

// A stage manifest with one character, fox, and every clip the good character file names.
constexpr std::string_view manifest =
    R"({"version":1,"characters":{"fox":{"model":"fox.glb","zones":"fox-zones.json","rig":"humanoid",)"
    R"("bones":{"hips":"mixamorigHips","chest":"mixamorigSpine2","neck":"mixamorigNeck","head":"mixamorigHead"},)"
    R"("clips":[{"name":"idle","duration":3},{"name":"walk","duration":2,"inPlace":true,"travel":[30,0,40]},)"
    R"({"name":"sit","duration":3},{"name":"greet","duration":3},{"name":"laugh","duration":3},)"
    R"({"name":"hurt","duration":3},{"name":"hug","duration":3},{"name":"sleep","duration":3},)"
    R"({"name":"happy","duration":3},{"name":"startled","duration":3},{"name":"annoyed","duration":3},)"
    R"({"name":"spar","duration":3},{"name":"run","duration":1,"inPlace":true,"travel":[0,0,90]},)"
    R"({"name":"wave","duration":3},{"name":"heart","duration":3},{"name":"celebrate","duration":3},)"
    R"({"name":"dance","duration":3},{"name":"jump","duration":3},{"name":"flip","duration":3},)"
    R"({"name":"giggle","duration":3},{"name":"clap","duration":3},{"name":"bow","duration":3},)"
    R"({"name":"scared","duration":3},{"name":"sad","duration":3},)"
    R"({"name":"angry","duration":4,"fire":[[1.0,2.0],[2.5,3.5]]},{"name":"sulk","duration":3},)"
    R"({"name":"play","duration":3},{"name":"sing","duration":3},{"name":"pastime","duration":3},)"
    R"({"name":"shiver","duration":3},{"name":"tumble","duration":3},{"name":"idle_look","duration":5},)"
    R"({"name":"hug_tight","duration":2.5},{"name":"dig","duration":4},{"name":"climb","duration":4},)"
    R"({"name":"fallright","duration":10},{"name":"fallleft","duration":10},{"name":"riseright","duration":10},)"
    R"({"name":"riseleft","duration":10},{"name":"fly","duration":4}]}}})";

// A character file that the manifest above accepts.
constexpr std::string_view character =
    R"({"character":"fox","model":"assets/fox.glb","zones":"assets/fox-zones.json","slots":{)"
    R"("idle":["idle","idle_look"],"walk":"walk","sit":"sit","greet":"greet","laugh":"laugh","hurt":"hurt",)"
    R"("hug":["hug","hug_tight"],"sleep":"sleep","happy":"happy","startled":"startled","annoyed":"annoyed",)"
    R"("spar":"spar","run":"run","wave":"wave","heart":"heart","celebrate":"celebrate","dance":"dance",)"
    R"("jump":"jump","flip":"flip","giggle":"giggle","clap":"clap","bow":"bow","scared":"scared","sad":"sad",)"
    R"("angry":"angry","sulk":"sulk","play":"play","sing":"sing","pastime":"pastime","shiver":"shiver",)"
    R"("tumble":"tumble","dig":"dig","climb":"climb","fallright":"fallright","fallleft":"fallleft",)"
    R"("riseright":"riseright","riseleft":"riseleft","fly":"fly"},)"
    R"("groups":{"mood":["happy","sad","angry","sulk","scared","annoyed","heart","startled","laugh","giggle"],)"
    R"("interaction":["greet","hug","hug_tight","wave","clap","bow","spar","hurt","tumble","play"],)"
    R"("timeOfDay":["sleep","sit","shiver","pastime","sing"],)"
    R"("others":["idle","idle_look","walk","run","celebrate","dance","jump","flip","dig","climb","fallright",)"
    R"("fallleft","riseright","riseleft","fly"]},"scenes":{"dig":"fox-dig","nap":"fox-nap"},)"
    R"("eyes":{"bone":"mixamorigHead","at":[[-0.03,0.1,0.08],[0.03,0.1,0.08]],"out":[[0,0,1],[0,0.1,0.995]],)"
    R"("size":[0.012,0.009],"lid":"#ff8800","lash":"#202020"},)"
    R"("jaw":{"bone":"mixamorigHead","lip":[0,0.05,0.1],"axis":[1,0,0],"open":0.4,)"
    R"("upper":{"bone":"mixamorigHead","axis":[1,0,0],"open":0.15}},)"
    R"("flame":1.2,"arms":{"dance":{"forward":0.3,"out":0.2},"wave":{"forward":0,"out":1.2}},"flight":"wings"})";

// What the body relies on in an accepted character: every fixed slot in its order with clips that
// the model has, finite paces and fire windows that the frame test can use.
void checkCharacter(const Slots::Checked<Slots::Character>& read) {
    // A refusal is a normal result for arbitrary bytes, but it has to say why.
    if (!read) {
        require(!read.problem().message.empty());
        return;
    }
    const Slots::Character& c = *read;
    // This check comes before the loop because the loop indexes order by the fixed list's length.
    // The order may be longer than that list, but it must begin with it.
    require(c.order.size() >= Slots::slots.size());
    for (std::size_t i = 0; i < Slots::slots.size(); ++i)
        require(c.order[i] == Slots::slots[i]);
    // Runs over the whole order, so slots beyond the fixed ones need an entry in variants too. An
    // entry may be empty; otherwise slots must give its first clip: if idle has idle and then
    // idle_look, slots holds idle. A slot missing from slots makes at throw, which also ends the
    // run.
    for (const auto& slot : c.order) {
        const auto variants = c.variants.find(slot);
        require(variants != c.variants.end());
        if (!variants->second.empty()) require(c.slots.at(slot) == variants->second.front());
    }
    // A pace of 0 passes; a negative, infinite or NaN pace does not.
    for (const auto& [slot, pace] : c.pace)
        require(std::isfinite(pace) && pace >= 0);
    require(std::isfinite(c.flame));
    for (const auto& [clip, windows] : c.fire) {
        // A window may be a single instant, with from equal to to. A NaN at either end fails as
        // well, because the comparison is then false. The call after it is made only to see that
        // it copes with the accepted windows.
        for (const auto& window : windows)
            require(window.from <= window.to);
        (void)Slots::breathingFire(false, windows, 1.5, 3, Slots::canFly(c), clip, false);
    }
}

// An accepted zones file placed on bones of identity matrices, flattened and hit-tested.
void checkZones(std::string_view bytes) {
    // The one list serves both as the names the reader may accept and as the names the results are
    // checked against. It is static, so it is built on the first input only.
    static const std::vector<std::string> ids(pelorix::BridgeCatalog::zones.begin(),
                                              pelorix::BridgeCatalog::zones.end());
    const auto read = Zones::readZones(bytes, ids);
    if (!read) {
        require(!read.problem().message.empty());
        return;
    }
    // An accepted file may use only zone names from the list handed to the reader.
    for (const auto& zone : read->zones)
        require(std::find(ids.begin(), ids.end(), zone.id) != ids.end());
    // With identity bones the zones stay where the file's own offsets put them, so the result
    // depends on the input alone.
    const Zones::Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const auto placed =
        Zones::placeZones(*read, [&](const std::string& bone) -> std::optional<Zones::Matrix> {
            // An empty bone name gets no matrix, so placeZones is also tried with a bone that
            // cannot be found.
            if (bone.empty()) return std::nullopt;
            return identity;
        });
    const auto flat = Zones::flatten(
        placed,
        [](const Zones::Vec3& p) {
            // A plain projection that drops z: one unit is 200 pixels, the origin lands at (100,
            // 100), and y is turned over because window y grows downwards. The point (0, 0.1, 0)
            // lands at (100, 80).
            return Zones::WindowPoint{100 + 200 * p.x, 100 - 200 * p.y};
        },
        200, 8);
    // The first point is where the origin lands, the second is 0.1 units above it, and the third
    // lies beyond the window's left edge, at x -0.525 and y -1.5 in the model's units.
    for (const auto& [x, y] : {std::pair{100.0, 100.0}, std::pair{100.0, 80.0}, std::pair{-5.0, 400.0}}) {
        const auto hit = Zones::hitTest(flat, x, y, true);
        // A miss is reported as the name none, which is not looked up in the list.
        require(hit.zone == "none" || std::find(ids.begin(), ids.end(), hit.zone) != ids.end());
        (void)Zones::pairHit(flat, Zones::shiftZones(flat, 30, 0), x, y, true);
    }
    (void)Zones::aims(flat, ids);
}

// The lenient outfits readers keep only well-formed entries within their limits, and an accepted fit
// always mounts to finite numbers.
void checkOutfits(std::string_view bytes) {
    // The input is parsed once and both readers work on that result. The packs are read after the
    // items because readPacks is given the items that were kept.
    const auto raw = Wardrobe::Raw::parse(bytes);
    const auto items = Wardrobe::readOutfits(raw);
    const auto packs = Wardrobe::readPacks(raw, items);
    require(items.size() <= Wardrobe::maxItems);
    require(packs.size() <= Wardrobe::maxPacks);
    std::vector<std::string> all;
    // Collects the id of each kept item while checking it. The list is used further down as the
    // set of things worn, so every item is put on at once.
    for (const auto& item : items) {
        require(Wardrobe::isIdentifier(item.id));
        all.push_back(item.id);
    }
    for (const auto& pack : packs) {
        // A pack needs two items or more, and its bonus lies between 2 and the number of items:
        // with three items, 2 or 3. The lower bound is tested first, so the cast to an unsigned
        // type is never reached with a negative number.
        require(pack.items.size() >= 2);
        require(pack.bonus >= 2 && static_cast<std::size_t>(pack.bonus) <= pack.items.size());
        // A pack may have no gift, but a gift must be one of the pack's own items.
        require(!pack.gift ||
                std::find(pack.items.begin(), pack.items.end(), *pack.gift) != pack.items.end());
    }
    // The identity except for 1.5 in the fourteenth place, which in a column-major matrix is a
    // shift along y, so the mount is worked out from a bone away from the origin.
    const Wardrobe::Matrix rest{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1.5, 0, 1};
    // Gathers every character that some item has a fit for. The set drops repeats, so a character
    // named by several items is checked once.
    std::set<std::string> characters;
    for (const auto& item : items)
        for (const auto& [name, fit] : item.fits)
            characters.insert(name);
    for (const auto& name : characters) {
        for (const auto& worn : Wardrobe::wornOn(items, all, name)) {
            const auto mount = Wardrobe::mountMatrix(rest, 224, worn.fit);
            // An accepted fit must give a matrix. This has to be known before the loop below reads
            // the matrix through the optional.
            require(mount.has_value());
            for (const double value : *mount)
                require(std::isfinite(value));
        }
    }
    (void)Wardrobe::setMade(packs, {}, all);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A view of the input without a copy. The length is passed along, so zero bytes inside the
    // input do not cut it short.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The fixed files are parsed once; the input is parsed as the character reader parses it.
    static const auto goodManifest = pelorix::JSONText::parseJson(manifest);
    static const auto goodCharacter = pelorix::JSONText::parseJson(character);
    // Both fixed texts must have parsed, since they are dereferenced below. A slip in editing
    // either of them shows up here on the first input.
    require(goodManifest && goodCharacter);
    const auto parsed = pelorix::JSONText::parseJson(bytes);
    if (parsed) {
        // One parsed input is tried in both roles, first as the character against the fixed
        // manifest, then as the manifest under the fixed character. Keeping the other side good
        // lets the input get past the checks on that side.
        checkCharacter(Slots::readCharacter(&*parsed, &*goodManifest));
        checkCharacter(Slots::readCharacter(&*goodCharacter, &*parsed));
    } else {
        // Bytes that do not parse go to the overload that takes text, so its handling of broken
        // JSON is covered as well.
        checkCharacter(Slots::readCharacter(bytes, "{}"));
    }
    // These two readers do their own parsing, so they get the raw bytes whether or not the parse
    // above succeeded.
    checkZones(bytes);
    checkOutfits(bytes);
    return 0;
}
