// The stage scheme's answers and refusals against a real folder: types, lengths, the five headers,
// and every request that must fail alike (method, empty path, climbing out, hidden names, another
// host or scheme, missing files, folders, links leading out).
#include "pet/StageScheme.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace pelorix {
namespace {

namespace fs = std::filesystem;

// The served root is a folder inside base, with outside.txt beside it. A path that climbs out
// would thus reach a real file, so a refusal shows the rule at work and not merely a missing file.
struct SchemeFolder {
    fs::path base;
    fs::path root;
    SchemeFolder() {
        // The process id keeps test programs running at the same time out of each other's folders,
        // and remove_all clears what an aborted run with the same id may have left.
        base = fs::temp_directory_path() / ("pelorix-scheme-" + std::to_string(::getpid()));
        fs::remove_all(base);
        root = base / "stage";
        // The folders have to exist before put is called, since an ofstream creates files but no
        // directories.
        fs::create_directories(root / "data" / ".secret");
        fs::create_directories(root / "assets");
        put("index.html", "<!doctype html><title>stage</title>");
        put("app.MJS", "export {};");
        put("data/manifest.json", "{}");
        put("data/.secret/key.json", "{}");
        put(".env", "x");
        // The length is given because the bytes contain zeros; built from the bare literal, the
        // string would stop after five bytes.
        put("assets/fox.glb", std::string("glTF\x02\0\0\0", 8));
        put("notes", "plain");
        put("rule-probe.json", "{}");
        std::ofstream(base / "outside.txt") << "outside";
        // The link's own path is inside the root and has no odd parts, so it can be refused only
        // by looking at where it leads.
        fs::create_symlink(base / "outside.txt", root / "leak.json");
    }
    ~SchemeFolder() { fs::remove_all(base); }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
};

// Calls the static answer, which touches no counters; a test that wants counts passes the reply to
// a StageScheme itself. Passing nullopt stands for a request without a method.
std::optional<StageScheme::Reply> ask(const SchemeFolder& f, std::string_view url,
                                      std::optional<std::string_view> method = "GET") {
    return StageScheme::answer(method, url, f.root);
}

TEST(StageScheme, ThePageIsServedWithItsTypeLengthAndTheFiveHeaders) {
    SchemeFolder f;
    const auto reply = ask(f, "pelorix://stage/index.html");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body, "<!doctype html><title>stage</title>");
    // Vectors compare element by element, so the order of the headers is checked too. The model
    // test below relies on it by reading the type at index 0 and the length at index 1.
    const std::vector<StageScheme::Header> expected{
        {"Content-Type", "text/html; charset=utf-8"},
        {"Content-Length", std::to_string(fs::file_size(f.root / "index.html"))},
        {"Content-Security-Policy", std::string(StageScheme::contentSecurityPolicy)},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "no-store"}};
    EXPECT_EQ(reply->headers, expected);
}

// The file contains zero bytes, so a body of 8 bytes shows that it was not cut at the first of
// them as a C string would be.
TEST(StageScheme, AModelIsSentAsItsStoredBytes) {
    SchemeFolder f;
    const auto reply = ask(f, "pelorix://stage/assets/fox.glb");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body.size(), 8u);
    EXPECT_EQ(reply->headers[0].value, "model/gltf-binary");
    EXPECT_EQ(reply->headers[1].value, "8");
}

TEST(StageScheme, ARequestWithoutAMethodIsAGet) {
    SchemeFolder f;
    EXPECT_TRUE(ask(f, "pelorix://stage/data/manifest.json", std::nullopt).has_value());
}

TEST(StageScheme, EveryRefusalLooksTheSameAndIsCounted) {
    SchemeFolder f;
    struct Case {
        std::string_view url;
        std::optional<std::string_view> method;
    };
    const Case cases[] = {
        {"pelorix://stage/index.html", "POST"},
        {"pelorix://stage/index.html", "HEAD"},
        {"pelorix://stage/index.html", "get"},
        {"pelorix://stage/", "GET"},
        {"pelorix://stage", "GET"},
        {"pelorix://stage/../outside.txt", "GET"},
        {"pelorix://stage/%2e%2e/outside.txt", "GET"},
        {"pelorix://stage/data/%2E%2E%2F..%2Foutside.txt", "GET"},
        {"pelorix://stage/.env", "GET"},
        {"pelorix://stage/data/.secret/key.json", "GET"},
        {"pelorix://stage/data/%2esecret/key.json", "GET"},
        {"pelorix://other/index.html", "GET"},
        {"pelorix://stage.evil/index.html", "GET"},
        {"file://stage/index.html", "GET"},
        {"https://stage/index.html", "GET"},
        {"pelorix://stage/missing.js", "GET"},
        {"pelorix://stage/data", "GET"},
        {"pelorix://stage/leak.json", "GET"},
    };
    // The scheme object only keeps the tally here. It is handed the replies of the static answer,
    // and an empty reply counts as a refusal.
    StageScheme scheme(f.root);
    for (const auto& c : cases) {
        const auto reply = StageScheme::answer(c.method, c.url, f.root);
        EXPECT_FALSE(reply.has_value()) << c.url << " " << c.method.value_or("(none)");
        scheme.count(reply);
    }
    EXPECT_EQ(scheme.refused(), static_cast<std::int64_t>(std::size(cases)));
    EXPECT_EQ(scheme.served(), 0);
    EXPECT_FALSE(scheme.probeServed());
}

// An ordinary page is counted first, to show that being served does not set the flag by itself.
// The probe then raises the served count to 2 like any other file.
TEST(StageScheme, OnlyTheRuleProbeSetsItsFlag) {
    SchemeFolder f;
    StageScheme scheme(f.root);
    scheme.count(ask(f, "pelorix://stage/index.html"));
    EXPECT_FALSE(scheme.probeServed());
    const auto probe = ask(f, "pelorix://stage/rule-probe.json");
    ASSERT_TRUE(probe.has_value());
    scheme.count(probe);
    EXPECT_TRUE(scheme.probeServed());
    EXPECT_EQ(scheme.served(), 2);
    EXPECT_EQ(scheme.refused(), 0);
}

TEST(StageScheme, TypesFollowTheExtensionInLowerCase) {
    // The function sees just the path, so no files are needed. Only a dot inside the last name
    // starts an extension: the dot in /s.d/notes belongs to a folder, and the leading dot of .html
    // belongs to the name. Both fall to the general binary type.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/s/index.html", "text/html; charset=utf-8"},
        {"/s/a.js", "text/javascript; charset=utf-8"},
        {"/s/app.MJS", "text/javascript; charset=utf-8"},
        {"/s/look.css", "text/css; charset=utf-8"},
        {"/s/data/x.json", "application/json"},
        {"/s/fox.glb", "model/gltf-binary"},
        {"/s/sky.PNG", "image/png"},
        {"/s/sound.ogg", "application/octet-stream"},
        {"/s/notes", "application/octet-stream"},
        {"/s.d/notes", "application/octet-stream"},
        {"/s/.html", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(StageScheme::mimeType(path), type) << path;
}

} // namespace
} // namespace pelorix
