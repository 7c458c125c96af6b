/*
 * Builds valid packs and catalogues with PackSign, spoils them in one way at a time, and checks
 * which refusal PackV2 or PackFolder gives. For packs, verify takes the base pack apart, lets a
 * case change it, then works out a matching hash and size again, so that the change reaches the
 * rule it is meant for instead of failing at the pin. Catalogues are signed after the change for
 * the same reason. The folder tests write the pack to a temporary directory and try to keep it
 * from there.
 */
#include "PackSign.h"
#include "packs/PackFolder.h"
#include "packs/PackV2.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace pelorix;
using PackV2::Refusal;

namespace {

namespace fs = std::filesystem;

// A binary glTF model of one JSON chunk and nothing else.
std::string glb(const std::string& json) {
    std::string chunk = json;
    // glTF wants chunk lengths in multiples of four, and JSON ignores trailing spaces. A text of
    // 21 bytes grows to 24, which makes the file 20 + 24 = 44 bytes long.
    while (chunk.size() % 4 != 0)
        chunk += ' ';
    const auto u32 = [](std::uint32_t value) {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    // The type field is written as the letters "JSON", the same four bytes as the number
    // 0x4E4F534A stored lowest byte first.
    return "glTF" + u32(2) + u32(static_cast<std::uint32_t>(20 + chunk.size())) +
           u32(static_cast<std::uint32_t>(chunk.size())) + "JSON" + chunk;
}

// Only the signature is real PNG; what follows is plain text. Packs with this image pass, so the
// content check does not decode pictures.
const std::string pngBytes = std::string("\x89PNG\r\n\x1A\n", 8) + "image";

// Sets no rig, scenes or effects, so it covers the defaults: the catalogue entry then lists
// "humanoid" on its behalf. It is also the one of the two with a widget image.
PackSign::Character cub() {
    PackSign::Character c;
    c.id = "cub";
    c.english = "Cub";
    c.turkish = "Yavru";
    c.model = glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":0}]})");
    c.zones = R"({"zones":[]})";
    c.definition = R"({"character":"cub","model":"assets/cub/cub.glb","zones":"assets/cub/zones.json"})";
    c.entry = {{"clips", nlohmann::json::array({{{"name", "idle"}, {"duration", 4}}})}};
    c.widget = {{"happy", pngBytes}};
    return c;
}

// Carries what cub leaves out, and its parts have to agree. The flame, the fridge scene and the
// fire clip need "fire" in effects, the definition's scenes must be listed in scenes, and the rig
// in the entry must equal rig. Changing one of these alone ends in needs.mismatch.
PackSign::Character pup() {
    PackSign::Character c;
    c.id = "pup";
    c.english = "Pup";
    c.turkish = "Köpek yavrusu";
    c.model = glb(R"({"asset":{"version":"2.0"}})");
    c.zones = R"({"zones":[]})";
    c.definition =
        R"({"character":"pup","model":"assets/pup/pup.glb","zones":"assets/pup/zones.json","flame":{},"scenes":{"bed":"den","fridge":"hunt"}})";
    c.entry = {{"rig", "quad"}, {"clips", nlohmann::json::array({{{"name", "breathe"}, {"fire", true}}})}};
    c.rig = "quad";
    c.scenes = {"den", "hunt"};
    c.effects = {"fire"};
    return c;
}

// The order matters to the tests below: cub is character 0 and pup character 1, while file 0 is
// cub/cub.glb and file 1 is cub/zones.json. Tampering cases address them by these indexes.
PackSign::Built basePack() {
    return PackSign::build("meadow", 1, {}, {cub(), pup()});
}

// A pack open to tampering: its "pack.json" as a tree, its files, and the entry that pins it.
struct Tampered {
    nlohmann::json pack;
    std::map<std::string, std::string> files;
    std::optional<std::string> raw; // a "pack.json" text to use as it stands
    // Runs on the pinned entry after its hash and size have been worked out again, so whatever it
    // sets is what the verifier sees. By default it changes nothing.
    std::function<void(PackV2::Entry&)> entry = [](PackV2::Entry&) {};

    // Replaces a file's bytes and lists them truthfully.
    void put(const std::string& path, const std::string& bytes) {
        // Bytes and listing change together, so the case gets past the size and hash checks to the
        // content rules. Cases that want a stale listing write to `files` directly instead. A path
        // that is not listed gets its bytes but no listing.
        files[path] = bytes;
        for (auto& file : pack["files"])
            if (file["path"] == path) {
                file["bytes"] = bytes.size();
                file["sha256"] = PackV2::sha256(bytes);
            }
    }
};

// Runs one tampering case from start to end. The order is fixed: the case changes the tree and
// files, the text is settled, the entry is derived from that text, and only then may the case
// spoil the entry too.
PackV2::Verified<PackV2::Pack> verify(const std::function<void(Tampered&)>& tamper) {
    const auto built = basePack();
    Tampered t{nlohmann::json::parse(built.packJson), {built.files.begin(), built.files.end()}, {}};
    tamper(t);
    const std::string packJson = t.raw.value_or(t.pack.dump());
    // Adds up the sizes the listing claims, not the real ones, so a false claim is left for the
    // verifier to find. The type checks are needed because a case may have replaced the list or a
    // number with something else.
    std::int64_t fileBytes = 0;
    if (t.pack.contains("files") && t.pack["files"].is_array())
        for (const auto& file : t.pack["files"])
            if (file.is_object() && file.contains("bytes") && file["bytes"].is_number())
                fileBytes += file["bytes"].get<std::int64_t>();
    auto entry = PackSign::entryOf(packJson, fileBytes);
    PackV2::Entry pinned = entry ? *entry : built.entry;
    // When no entry can be made from the text, the base pack's entry is used with the new text's
    // hash and size. A truncated text then still matches its pin and is refused as pack.json, not
    // as pack.hash.
    if (!entry) {
        pinned.sha256 = PackV2::sha256(packJson);
        pinned.bytes = static_cast<std::int64_t>(packJson.size()) + fileBytes;
    }
    t.entry(pinned);
    // Files are served from memory, and a path that is not in the map gives nullopt, which the
    // verifier reports as file.missing.
    return PackV2::verifyPack(pinned, packJson, [&](const std::string& path) -> std::optional<std::string> {
        const auto found = t.files.find(path);
        if (found == t.files.end()) return std::nullopt;
        return found->second;
    });
}

// Returns a reference into the tree, so cases edit the pack in place. Keep the index to 0 or 1: on
// a mutable array, nlohmann's operator[] fills up with nulls instead of failing.
nlohmann::json& character(Tampered& t, std::size_t index) {
    return t.pack["characters"][index];
}

// Made on first use and then shared by the whole run, because a text signed with the secret half
// must be checked against the matching public half.
const PackSign::KeyPair& testKeys() {
    static const auto keys = PackSign::makeKeys();
    return keys;
}

// Signs the text just as it is given, changed or not, so the signature fits and a refusal must
// come from the content. The added newline is a form the verifier accepts.
PackV2::Verified<PackV2::Catalog> verifyCatalog(const std::string& text, bool allowTest = true) {
    const auto signature = PackSign::sign(text, testKeys().secret);
    EXPECT_TRUE(signature);
    return PackV2::verifyCatalog(text, *signature + "\n", allowTest, {{"test", testKeys().publicKey}});
}

// Works on the result for a catalogue as well as for a pack, since both are variants that may hold
// a Refusal. This lets the tables compare plain texts, with "passed" for anything that is not a
// refusal.
std::string refusalOf(const auto& verified) {
    if (const auto* refusal = std::get_if<Refusal>(&verified)) return std::string(rawValue(*refusal));
    return "passed";
}

} // namespace

TEST(SignedCatalog, ACatalogueSignedByPacksignVerifies) {
    const auto built = basePack();
    const auto text = PackSign::catalogue("test", {built.entry});
    const auto verified = verifyCatalog(text);
    ASSERT_TRUE(std::holds_alternative<PackV2::Catalog>(verified)) << refusalOf(verified);
    const auto& catalog = std::get<PackV2::Catalog>(verified);
    EXPECT_EQ(catalog.key, "test");
    ASSERT_EQ(catalog.packs.size(), 1U);
    EXPECT_EQ(catalog.packs[0], built.entry);
    // The entry's needs are gathered over both characters: "humanoid" comes from cub, while
    // "quad", the scenes and the fire come from pup.
    EXPECT_EQ(catalog.packs[0].needs, (PackV2::Needs{1, {"humanoid", "quad"}, {"den", "hunt"}, {"fire"}}));
}

TEST(SignedCatalog, TamperedCataloguesAreRefusedEachForItsOwnReason) {
    const auto entry = PackSign::entryJSON(basePack().entry);
    const auto with = [&](const std::function<void(nlohmann::json&)>& change) {
        // Each call starts from a fresh document, so no change leaks from one case into the next.
        nlohmann::json document = {{"format", 2}, {"key", "test"}, {"packs", {entry}}};
        change(document);
        return document.dump();
    };
    const auto entryWith = [&](const std::function<void(nlohmann::json&)>& change) {
        return with([&](nlohmann::json& d) { change(d["packs"][0]); });
    };
    // The size rows pad this text with spaces, which JSON allows at the end: 65536 bytes pass and
    // 65537 do not.
    const std::string good = with([](nlohmann::json&) {});
    struct Case {
        const char* name;
        std::string text;
        const char* expect;
    };
    // In the duplicate key row both values of "format" are 2, so the repetition alone is what
    // refuses it. The key "pack" is well formed but not among the keys handed over. Unknown
    // members are ignored at the top level and inside an entry.
    const std::vector<Case> cases{
        {"as signed", good, "passed"},
        {"exactly the largest size", good + std::string(65536 - good.size(), ' '), "passed"},
        {"one byte too large", good + std::string(65537 - good.size(), ' '), "catalog.size"},
        {"truncated", good.substr(0, good.size() - 1), "catalog.json"},
        {"a duplicate key", "{\"format\":2," + good.substr(1), "catalog.json"},
        {"format 2.0", with([](auto& d) { d["format"] = 2.0; }), "passed"},
        {"format 3", with([](auto& d) { d["format"] = 3; }), "catalog.format"},
        {"format as text", with([](auto& d) { d["format"] = "2"; }), "catalog.format"},
        {"a key with a capital", with([](auto& d) { d["key"] = "Test"; }), "catalog.key"},
        {"the real key, not handed over", with([](auto& d) { d["key"] = "pack"; }), "catalog.key"},
        {"no packs", with([](auto& d) { d["packs"] = nlohmann::json::array(); }), "catalog.packs"},
        {"a pack twice", with([&](auto& d) { d["packs"].push_back(entry); }), "catalog.entry"},
        {"version 0", entryWith([](auto& e) { e["version"] = 0; }), "catalog.entry"},
        {"version 1,000,000", entryWith([](auto& e) { e["version"] = 1000000; }), "catalog.entry"},
        {"version 2^53", entryWith([](auto& e) { e["version"] = 9007199254740992.0; }), "catalog.entry"},
        {"a path with a leading zero", entryWith([](auto& e) { e["pack"] = "meadow/01/pack.json"; }), "catalog.entry"},
        {"a path with ..", entryWith([](auto& e) { e["pack"] = "meadow/1/../pack.json"; }), "catalog.entry"},
        {"an uppercase hash", entryWith([](auto& e) { e["sha256"] = std::string(64, 'A'); }), "catalog.entry"},
        {"bytes 0", entryWith([](auto& e) { e["bytes"] = 0; }), "catalog.entry"},
        {"bytes beyond a pack", entryWith([](auto& e) { e["bytes"] = 64000001; }), "catalog.entry"},
        {"no characters", entryWith([](auto& e) { e["characters"] = nlohmann::json::array(); }), "catalog.entry"},
        {"a character twice", entryWith([](auto& e) { e["characters"] = {"cub", "cub"}; }), "catalog.entry"},
        {"needs without effects", entryWith([](auto& e) { e["needs"].erase("effects"); }), "catalog.entry"},
        {"bridge 1,001", entryWith([](auto& e) { e["needs"]["bridge"] = 1001; }), "catalog.entry"},
        {"unknown keys", with([](auto& d) { d["note"] = 1; d["packs"][0]["note"] = true; }), "passed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(verifyCatalog(c.text)), c.expect) << c.name;
}

TEST(SignedCatalog, TheSignatureMustBeCanonicalAndByTheKeyHandedOver) {
    const auto text = PackSign::catalogue("test", {basePack().entry});
    const auto signature = *PackSign::sign(text, testKeys().secret);
    const PackV2::Keys keys{{"test", testKeys().publicKey}};
    // An empty `with` stands for the usual test key, so this helper cannot be used to try an empty
    // key set.
    const auto check = [&](const std::string& data, const std::string& sig, bool allowTest = true,
                           const PackV2::Keys& with = {}) {
        return refusalOf(PackV2::verifyCatalog(data, sig, allowTest, with.empty() ? keys : with));
    };
    EXPECT_EQ(check(text, signature), "passed");
    EXPECT_EQ(check(text, signature + "\n"), "passed");
    // One newline after the signature is tolerated; a second one or a carriage return is not.
    EXPECT_EQ(check(text, signature + "\n\n"), "catalog.signature");
    EXPECT_EQ(check(text, signature + "\r\n"), "catalog.signature");
    // The signature text has 88 characters and ends in "==", so this cut takes away one padding
    // sign and no data.
    EXPECT_EQ(check(text, signature.substr(0, 87)), "catalog.signature");
    EXPECT_EQ(check(text + " ", signature), "catalog.signature");
    // Key and signature are both good here; the test key is refused simply because the caller did
    // not allow it.
    EXPECT_EQ(check(text, signature, false), "catalog.test");
    const auto other = PackSign::makeKeys();
    // Two ways of mixing up key pairs give the same refusal: a text signed by another secret, and
    // a good text checked against another public key. A key name that was not handed over is
    // catalog.key instead.
    EXPECT_EQ(check(text, *PackSign::sign(text, other.secret)), "catalog.signature");
    EXPECT_EQ(check(text, signature, true, {{"test", other.publicKey}}), "catalog.signature");
    EXPECT_EQ(check(text, signature, true, {{"pack", testKeys().publicKey}}), "catalog.key");
    auto dashed = signature;
    // The dash belongs to the URL-safe base64 alphabet, which is not accepted here.
    dashed[10] = '-';
    EXPECT_EQ(check(text, dashed), "catalog.signature");
    // The last character before "==" carries four unused bits: set, they make a second text of
    // the same bytes, which is refused.
    auto loose = signature;
    // Only the top two of this character's six bits belong to the signature, so it is A, Q, g or
    // w. Moving one letter on, such as Q to R, sets the lowest unused bit and leaves the decoded
    // bytes unchanged.
    loose[85] = static_cast<char>(loose[85] == 'A' ? 'B' : loose[85] + 1);
    EXPECT_EQ(check(text, loose), "catalog.signature");
    // 31 bytes are one short of a public key, so the key is refused and the signature does not
    // come into it.
    const auto shortKey = PackV2::base64(std::vector<std::uint8_t>(31, 7));
    EXPECT_EQ(check(text, signature, true, {{"test", shortKey}}), "catalog.key");
    EXPECT_EQ(check(text, signature, true, {{"test", PackV2::base64(std::vector<std::uint8_t>(32, 0))}}), "catalog.key");
}

TEST(SignedPack, APackBuiltByPacksignVerifies) {
    const auto built = basePack();
    const auto verified = verify([](Tampered&) {});
    ASSERT_TRUE(std::holds_alternative<PackV2::Pack>(verified)) << refusalOf(verified);
    const auto& pack = std::get<PackV2::Pack>(verified);
    EXPECT_EQ(pack.id, "meadow");
    ASSERT_EQ(pack.characters.size(), 2U);
    EXPECT_EQ(pack.characters[0],
              (PackV2::Character{"cub", "Cub", "Yavru", "cub/cub.glb", "cub/zones.json", "characters/cub.json",
                                 {{"happy", "widget/cub/happy.png"}}}));
    EXPECT_EQ(pack.characters[1].turkish, "Köpek yavrusu");
    EXPECT_EQ(pack.files.size(), built.files.size());

    // The catalogue lists the rigs sorted, whatever order the characters bring them in.
    const auto turned = PackSign::build("meadow", 1, {}, {pup(), cub()});
    EXPECT_EQ(turned.entry.needs.rigs, (std::vector<std::string>{"humanoid", "quad"}));
    // Turned into a map because the verifier asks for files by path. `at` throws for a path the
    // pack does not hold, so a stray request cannot go unnoticed.
    const std::map<std::string, std::string> files(turned.files.begin(), turned.files.end());
    const auto read = PackV2::verifyPack(turned.entry, turned.packJson, [&](const std::string& path) {
        return std::optional<std::string>(files.at(path));
    });
    EXPECT_EQ(refusalOf(read), "passed");
}

TEST(SignedPack, AStageCharacterPacksAndVerifies) {
    auto fox = PackSign::fromStage(PELORIX_SOURCE_DIR "/resources/stage", "fox", "Fox", "Tilki");
    // Each result is checked before it is dereferenced below, and the problem's text is printed
    // when a stage character cannot be packed.
    ASSERT_TRUE(fox) << fox.problem().text;
    auto dragon = PackSign::fromStage(PELORIX_SOURCE_DIR "/resources/stage", "dragon_adult", "Dragon", "Ejderha");
    ASSERT_TRUE(dragon) << dragon.problem().text;
    // The call named only the id and two display names, so fromStage worked out the need for fire
    // from the stage files.
    EXPECT_EQ(dragon->effects, std::vector<std::string>{"fire"});
    // Also the one passing pack with licensed rights, which takes a credit and an end day all the
    // way through building and verifying.
    const auto built = PackSign::build("woods", 2, {"licensed", "Woods & Co", "2031-01-31"}, {*fox, *dragon});
    const std::map<std::string, std::string> files(built.files.begin(), built.files.end());
    const auto verified = PackV2::verifyPack(built.entry, built.packJson, [&](const std::string& path) {
        return std::optional<std::string>(files.at(path));
    });
    EXPECT_EQ(refusalOf(verified), "passed");
    // The sheep's manifest entry says what it is to the others, which a pack cannot carry.
    EXPECT_FALSE(PackSign::fromStage(PELORIX_SOURCE_DIR "/resources/stage", "sheep", "Sheep", "Koyun"));
}

TEST(SignedPack, TamperedPacksAreRefusedEachForItsOwnReason) {
    using T = Tampered;
    struct Case {
        const char* name;
        std::function<void(T&)> tamper;
        const char* expect;
    };
    // The written return type matters: without the reference the lambda would return a copy, and
    // the edits made through it would be lost.
    const auto files = [](T& t) -> nlohmann::json& { return t.pack["files"]; };
    // The expected texts also fix the order of the checks where a pack breaks several rules. A
    // path with ".." is reported as file.url and not as file.path, and a wrong id is named before
    // anything that follows from it. The rows that pass mark the allowed side of a limit, such as
    // a name of 40 characters beside one of 41.
    const std::vector<Case> cases{
        {"too large", [](T& t) { t.raw = t.pack.dump() + std::string(1048577, ' '); }, "pack.size"},
        {"pinned by another hash", [](T& t) { t.entry = [](auto& e) { e.sha256 = std::string(64, '0'); }; }, "pack.hash"},
        {"truncated", [](T& t) { t.raw = t.pack.dump().substr(0, 100); }, "pack.json"},
        {"a duplicate key", [](T& t) { t.raw = "{\"format\":2," + t.pack.dump().substr(1); }, "pack.json"},
        {"a link in the credit", [](T& t) { t.pack["credit"] = "https://example.org"; }, "file.url"},
        {"a path with ..", [&](T& t) { files(t)[0]["path"] = "cub/../cub/cub.glb"; }, "file.url"},
        {"another id", [](T& t) { t.pack["id"] = "field"; t.entry = [](auto& e) { e.id = "meadow"; }; }, "pack.mismatch"},
        {"version 1.0", [](T& t) { t.pack["version"] = 1.0; }, "passed"},
        {"version 1.5", [](T& t) { t.pack["version"] = 1.5; }, "pack.mismatch"},
        {"licensed without an end", [](T& t) { t.pack["rights"] = "licensed"; t.pack["credit"] = "X"; }, "pack.rights"},
        {"no files", [&](T& t) { files(t) = nlohmann::json::array(); }, "file.count"},
        {"257 files",
         [&](T& t) {
             // Filled with copies of the first file up to one over the limit. The copies are
             // duplicates too, but the count is looked at first.
             while (files(t).size() < 257)
                 files(t).push_back(files(t)[0]);
         },
         "file.count"},
        {"256 entries of one file",
         [&](T& t) {
             // 256 entries are within the limit, so the same filling now gets as far as the
             // repeated path.
             while (files(t).size() < 256)
                 files(t).push_back(files(t)[0]);
         },
         "file.path"},
        {"a file listed twice", [&](T& t) { files(t).push_back(files(t)[0]); }, "file.path"},
        {"a file at the top", [&](T& t) { files(t)[1]["path"] = "zones.json"; }, "file.path"},
        {"a leading slash", [&](T& t) { files(t)[0]["path"] = "/cub/cub.glb"; }, "file.path"},
        {"a file of no character",
         [&](T& t) { files(t).push_back({{"path", "fox/zones.json"}, {"bytes", 0}, {"sha256", PackV2::sha256("")}}); },
         "file.path"},
        {"bytes -1", [&](T& t) { files(t)[0]["bytes"] = -1; }, "file.size"},
        {"bytes 16,000,001", [&](T& t) { files(t)[0]["bytes"] = 16000001; }, "file.size"},
        {"an image of 16,000,000 bytes",
         [](T& t) { t.put("widget/cub/happy.png", pngBytes + std::string(16000000 - pngBytes.size(), '\0')); },
         "passed"},
        {"bytes 2^53", [&](T& t) { files(t)[0]["bytes"] = 9007199254740992.0; }, "file.size"},
        {"an uppercase hash", [&](T& t) { files(t)[0]["sha256"] = std::string(64, 'A'); }, "file.hash"},
        {"a total a byte off", [](T& t) { t.entry = [](auto& e) { e.bytes += 1; }; }, "pack.bytes"},
        {"the reserved id widget", [](T& t) { character(t, 0)["id"] = "widget"; }, "character"},
        {"a character twice", [](T& t) { character(t, 1)["id"] = "cub"; }, "character"},
        {"a name of 41", [](T& t) { character(t, 0)["names"]["en"] = std::string(41, 'a'); }, "character.names"},
        {"a name of 40", [](T& t) { character(t, 0)["names"]["en"] = std::string(40, 'a'); }, "passed"},
        {"a name of spaces", [](T& t) { character(t, 0)["names"]["tr"] = "\xE3\x80\x80"; }, "character.names"},
        {"a definition not listed",
         [&](T& t) {
             // Removes only the listing. The character still names the file and its bytes are
             // still there, so the refusal comes from a character whose definition is not listed.
             auto& list = files(t);
             list.erase(std::remove_if(list.begin(), list.end(),
                                       [](const auto& f) { return f["path"] == "characters/pup.json"; }),
                        list.end());
         },
         "character.files"},
        {"a pose outside the ten", [](T& t) { character(t, 0)["widget"]["dance"] = "widget/cub/dance.png"; }, "character.files"},
        {"a widget as an array", [](T& t) { character(t, 0)["widget"] = nlohmann::json::array(); }, "character.files"},
        {"an entry key a pack cannot carry", [](T& t) { character(t, 0)["entry"]["role"] = "prey"; }, "character.files"},
        {"bridge 2", [](T& t) { character(t, 0)["needs"]["bridge"] = 2; }, "needs.unknown"},
        {"an unknown rig", [](T& t) { character(t, 0)["needs"]["rig"] = "wing"; }, "needs.unknown"},
        {"an unknown scene", [](T& t) { character(t, 1)["needs"]["scenes"] = {"moon"}; }, "needs.unknown"},
        {"an unknown effect", [](T& t) { character(t, 1)["needs"]["effects"] = {"ice"}; }, "needs.unknown"},
        {"a quad without a rig in its entry", [](T& t) { character(t, 1)["entry"].erase("rig"); }, "needs.mismatch"},
        {"a fire clip without fire", [](T& t) { character(t, 1)["needs"]["effects"] = nlohmann::json::array(); },
         "needs.mismatch"},
        {"characters in another order",
         [](T& t) { t.entry = [](auto& e) { std::swap(e.characters[0], e.characters[1]); }; }, "pack.mismatch"},
        {"needs not the sum", [](T& t) { t.entry = [](auto& e) { e.needs.rigs = {"quad", "humanoid"}; }; },
         "needs.mismatch"},
        {"a widget of another pack's character",
         [&](T& t) { files(t).push_back({{"path", "widget/fox/happy.png"}, {"bytes", 0}, {"sha256", PackV2::sha256("")}}); },
         "file.path"},
        {"a file missing", [](T& t) { t.files.erase("pup/zones.json"); }, "file.missing"},
        {"a file a byte longer", [](T& t) { t.files["pup/zones.json"] += " "; }, "file.size"},
        {"a file of the same size", [](T& t) { t.files["pup/zones.json"][2] = 'Z'; }, "file.hash"},
        {"a model with an outside buffer",
         [](T& t) { t.put("cub/cub.glb", glb(R"({"buffers":[{"uri":"x.bin","byteLength":4}]})")); }, "file.content"},
        {"a model of version 1",
         [](T& t) {
             // Byte 4 follows the four letters of the file's mark and is the low byte of the
             // version, so this turns 2 into 1. Going through put keeps size and hash right, which
             // leaves the model header as the only fault.
             auto model = t.files["cub/cub.glb"];
             model[4] = 1;
             t.put("cub/cub.glb", model);
         },
         "file.content"},
        {"an image that is a JPEG", [](T& t) { t.put("widget/cub/happy.png", "\xFF\xD8\xFF\xE0 JFIF"); }, "file.content"},
        {"zones that are not JSON", [](T& t) { t.put("cub/zones.json", "{"); }, "file.content"},
        {"zones with a script link", [](T& t) { t.put("cub/zones.json", R"x({"a":"JavaScript:alert(1)"})x"); }, "file.url"},
        {"a definition of another character",
         [](T& t) { t.put("characters/cub.json", R"({"character":"pup","model":"assets/cub/cub.glb","zones":"assets/cub/zones.json"})"); },
         "file.content"},
        {"a definition's model without assets/",
         [](T& t) { t.put("characters/cub.json", R"({"character":"cub","model":"cub/cub.glb","zones":"assets/cub/zones.json"})"); },
         "file.content"},
        {"a definition's scene not needed",
         [](T& t) {
             // The definition stays well formed, but pup declares only "den" and "hunt", so "tv"
             // goes beyond its needs.
             t.put("characters/pup.json",
                   R"({"character":"pup","model":"assets/pup/pup.glb","zones":"assets/pup/zones.json","flame":{},"scenes":{"bed":"tv"}})");
         },
         "needs.mismatch"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(verify(c.tamper)), c.expect) << c.name;
}

TEST(SignedPack, FilesAreReadOnlyAfterTheStructurePassedAndNotAfterARefusal) {
    const auto built = basePack();
    std::vector<std::string> asked;
    const std::map<std::string, std::string> files(built.files.begin(), built.files.end());
    auto entry = built.entry;
    // A total that is one byte off is enough to fail the structure checks, before any file has
    // been asked for.
    entry.bytes += 1;
    const auto reads = [&](const std::string& path) -> std::optional<std::string> {
        // The path is noted before the answer is given, so a missing file shows up in the list
        // too.
        asked.push_back(path);
        if (path == "cub/zones.json") return std::nullopt;
        return files.at(path);
    };
    EXPECT_EQ(refusalOf(PackV2::verifyPack(entry, built.packJson, reads)), "pack.bytes");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(refusalOf(PackV2::verifyPack(built.entry, built.packJson, reads)), "file.missing");
    // Files are read in listed order and reading stops at the first refusal: nothing after
    // cub/zones.json is requested.
    EXPECT_EQ(asked, (std::vector<std::string>{"cub/cub.glb", "cub/zones.json"}));
}

namespace {

// Gives each test a fresh directory with the base pack written to "pack" and an empty "keep"
// beside it. The entry used for keeping comes from `built` and not from the folder, so changes on
// disk are measured against the original pack.
class PackFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's directories.
        root = fs::temp_directory_path() /
               ("pelorix-packs-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // "keep" has to exist before any test runs, because keptNames walks it and the iterator
        // throws on a missing folder.
        fs::create_directories(root / "keep");
        built = basePack();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // half-written pack.
        ASSERT_TRUE(PackSign::writePack(built, (root / "pack").string()));
    }
    void TearDown() override { fs::remove_all(root); }

    // Folds success and refusal into one text, so that the tables can compare it directly.
    std::string keepIt() {
        const auto kept = PackFolder::keep(built.entry, (root / "pack").string(), (root / "keep").string());
        return kept ? "kept" : std::string(PackFolder::reason(kept.problem()));
    }
    // Lists folders as well as files, at any depth, so an empty directory left behind counts too.
    // Sorting makes two listings comparable.
    std::vector<std::string> keptNames() {
        std::vector<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(root / "keep"))
            names.push_back(fs::relative(item.path(), root / "keep").string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    PackSign::Built built;
};

// A file that cannot be opened reads as empty without a failure; the comparison with the expected
// bytes has to notice it.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}


TEST_F(PackFolderTest, KeepsExactlyTheVerifiedBytesInAPrivateFolder) {
    ASSERT_EQ(keepIt(), "kept");
    // A kept pack lives under its id and then its version.
    const auto kept = root / "keep" / "meadow" / "1";
    EXPECT_EQ(readAll(kept / "pack.json"), built.packJson);
    for (const auto& [path, bytes] : built.files)
        EXPECT_EQ(readAll(kept / path), bytes) << path;
    // The owner may do everything and others nothing. The mask leaves out special bits, which are
    // not part of this check.
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
    // rfind from position 0 matches only at the start of a path, so this fails when a staging
    // folder remains in "keep".
    for (const auto& name : keptNames())
        EXPECT_EQ(name.rfind(".staging", 0), std::string::npos) << name;
    // A second keeping of the same version replaces nothing.
    const auto before = keptNames();
    // The version is already kept, yet the refusal is about the size: the source is verified
    // before the destination is looked at.
    fs::resize_file(root / "pack" / "cub" / "zones.json", 1);
    EXPECT_EQ(keepIt(), "file.size");
    // Puts the original bytes back. The stream is a temporary, so it is closed at the end of this
    // statement and the file is complete before the next keeping.
    std::ofstream(root / "pack" / "cub" / "zones.json", std::ios::trunc) << built.files[1].second;
    EXPECT_EQ(keepIt(), "keep.exists");
    EXPECT_EQ(keptNames(), before);
    EXPECT_EQ(readAll(kept / "cub" / "zones.json"), built.files[1].second);
}

TEST_F(PackFolderTest, AFolderWithLinksDevicesOrExtraFilesIsRefusedAndLeavesNothing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> tamper;
        const char* expect;
    };
    // Most rows leave the pack's contents plausible and change only what kind of thing lies on
    // disk. An unlisted link is reported as a link and not as an extra file.
    const std::vector<Case> cases{
        {"a listed file as a link",
         [](const fs::path& p) {
             // The link leads to the genuine bytes, so size and hash would match. It is refused
             // for being a link.
             fs::rename(p / "cub/zones.json", p / "../zones.json");
             fs::create_symlink(p / "../zones.json", p / "cub/zones.json");
         },
         "folder.link"},
        {"a character folder as a link",
         [](const fs::path& p) {
             // Here the files themselves are ordinary and only the folder above them is a link, so
             // looking at the last part of a path would not be enough.
             fs::rename(p / "pup", p / "../pup");
             fs::create_directory_symlink(p / "../pup", p / "pup");
         },
         "folder.link"},
        {"the pack folder as a link",
         [](const fs::path& p) {
             // The link keeps the name "pack", so the folder handed to keep is itself the link.
             fs::rename(p, p.string() + "-real");
             fs::create_directory_symlink(p.string() + "-real", p);
         },
         "folder.link"},
        {"a pipe in place of a file",
         [](const fs::path& p) {
             // Opening a pipe for reading normally waits for a writer, and none ever comes here,
             // so a plain open would hang the test.
             fs::remove(p / "pup/zones.json");
             ASSERT_EQ(::mkfifo((p / "pup/zones.json").c_str(), 0600), 0);
         },
         "folder.special"},
        {"an extra file", [](const fs::path& p) { std::ofstream(p / "cub/notes.txt") << "x"; }, "folder.extra"},
        {"an extra folder", [](const fs::path& p) { fs::create_directory(p / "extra"); }, "folder.extra"},
        {"an unlisted link", [](const fs::path& p) { fs::create_symlink("/etc/passwd", p / "cub/passwd"); }, "folder.link"},
        {"a missing file", [](const fs::path& p) { fs::remove(p / "characters/pup.json"); }, "file.missing"},
        {"a changed file", [](const fs::path& p) { std::ofstream(p / "pup/zones.json", std::ios::app) << " "; }, "file.size"},
        {"no pack folder", [](const fs::path& p) { fs::remove_all(p); }, "folder.open"},
        {"no pack.json", [](const fs::path& p) { fs::remove(p / "pack.json"); }, "file.missing"},
        {"pack.json as a link",
         [](const fs::path& p) {
             // Moved aside under the name zones.json because the loop below already clears that
             // path.
             fs::rename(p / "pack.json", p / "../zones.json");
             fs::create_symlink(p / "../zones.json", p / "pack.json");
         },
         "folder.link"},
    };
    for (const auto& c : cases) {
        // Cases move things out of the pack, so their parking places are cleared along with it.
        // remove_all deletes a link without following it, which is why "pack-real" needs a line of
        // its own.
        fs::remove_all(root / "pack");
        fs::remove_all(root / "pack-real");
        fs::remove_all(root / "zones.json");
        fs::remove_all(root / "pup");
        ASSERT_TRUE(PackSign::writePack(built, (root / "pack").string()));
        c.tamper(root / "pack");
        EXPECT_EQ(keepIt(), c.expect) << c.name;
        // A refusal must leave nothing at all, neither a staging folder nor an empty folder for
        // the pack's id.
        EXPECT_TRUE(keptNames().empty()) << c.name;
    }
}

} // namespace
