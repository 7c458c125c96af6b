/*
 * Checks how a stage address becomes a file path, or no value when the address is refused. The
 * plain tests compare strings only, with the scheme, host and root given as text. The fixture
 * tests also pass a request method and use real files and symbolic links, so they cover what text
 * alone cannot show. SetUp builds a new temporary tree for each of those tests and TearDown
 * removes it, so they share nothing on disk.
 */
#include "protocol/StageFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pelorix {
namespace {

// Fixes the scheme and host so that a case varies just the address and, where it matters, the
// root. An empty optional means refused, which is what the EXPECT_FALSE tests look for.
std::optional<std::string> map(std::string_view url, std::string_view root = "/res/stage") {
    return StageFiles::file(url, "pelorix", "stage", root);
}

TEST(StageFiles, MapsPathsUnderTheRoot) {
    EXPECT_EQ(map("pelorix://stage/index.html"), "/res/stage/index.html");
    EXPECT_EQ(map("pelorix://stage//index.html"), "/res/stage/index.html");
    EXPECT_EQ(map("pelorix://stage/./data/x.json"), "/res/stage/data/x.json");
    // The query and the fragment are cut off before the path is used, so neither reaches the file
    // name.
    EXPECT_EQ(map("pelorix://stage/data/x.json?v=2#top"), "/res/stage/data/x.json");
    EXPECT_EQ(map("pelorix://stage/a%20b.js"), "/res/stage/a b.js");
    // An encoded slash is decoded first; a path that then begins with one stays under the root.
    EXPECT_EQ(map("pelorix://stage/%2Fetc%2Fpasswd"), "/res/stage/etc/passwd");
    EXPECT_EQ(map("pelorix://stage/index.html", "/res/stage/"), "/res/stage/index.html");
    // The root is normalised as well: "other/.." cancels out here, although ".." in an address is
    // refused.
    EXPECT_EQ(map("pelorix://stage/index.html", "/res/./other/../stage"), "/res/stage/index.html");
}

TEST(StageFiles, RefusesOtherSchemesAndHosts) {
    // Scheme and host must match exactly, including case. "st%61ge" would decode to "stage" and is
    // still refused, so the host is compared undecoded.
    for (const char* url :
         {"pelorix://other/index.html", "pelorix:///index.html", "pelorix:/index.html",
          "file://stage/index.html", "https://stage/index.html", "PELORIX://stage/index.html",
          "pelorix://Stage/index.html", "pelorix://st%61ge/index.html", "index.html", ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(map(url));
    }
}

TEST(StageFiles, RefusesTheRootItselfAndEmptyPaths) {
    // Once empty segments, "." and the query are taken away, no file name is left in these. In the
    // last one, index.html belongs to the query and not to the path.
    for (const char* url : {"pelorix://stage", "pelorix://stage/", "pelorix://stage///", "pelorix://stage/.",
                            "pelorix://stage/./", "pelorix://stage/?index.html"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(map(url));
    }
}

TEST(StageFiles, RefusesDotDotBackslashAndNulWhereverTheyStand) {
    // ".." is refused as plain text anywhere in the path: "a..b" is an ordinary name, and
    // "data/../index.html" would end inside the root, yet neither passes. The test applies to the
    // decoded path, so %2e%2e, %5C and %00 count as "..", a backslash and NUL. Broken escapes
    // (%zz, a cut-off %2) and a lone %ff, which is not valid UTF-8, are refused too.
    for (const char* url :
         {"pelorix://stage/../secret", "pelorix://stage/data/../index.html", "pelorix://stage/a..b",
          "pelorix://stage/%2e%2e/secret", "pelorix://stage/data%2F..%2Fx", "pelorix://stage/data\\x.json",
          "pelorix://stage/data%5Cx.json", "pelorix://stage/x%00.json", "pelorix://stage/%zz",
          "pelorix://stage/x%2", "pelorix://stage/%ff.js"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(map(url));
    }
}

TEST(StageFiles, EmptyRootServesNothing) {
    EXPECT_FALSE(map("pelorix://stage/index.html", ""));
}

TEST(StageFiles, OnlyReadingIsAllowed) {
    EXPECT_TRUE(StageFiles::allows("GET"));
    // The method is compared with its case, so "get" fails, and HEAD is refused although it reads.
    for (const char* m : {"POST", "PUT", "HEAD", "get", "DELETE", ""})
        EXPECT_FALSE(StageFiles::allows(m));
}

// The real folder: symbolic links must not lead a request outside it.
class StageFilesOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/stagefiles-XXXXXX";
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        root = top / "stage";
        fs::create_directories(root / "data");
        fs::create_directories(top / "outside");
        fs::create_directories(top / "stage-evil");
        write(root / "index.html");
        write(root / "data" / "x.json");
        write(top / "outside" / "secret.txt");
        write(top / "stage-evil" / "x.js");
        fs::create_symlink(top / "outside" / "secret.txt", root / "leak.txt");
        fs::create_directory_symlink(top / "outside", root / "out");
        fs::create_symlink(root / "data" / "x.json", root / "alias.json");
        fs::create_directory_symlink(root, top / "linked-stage");
    }
    // remove_all deletes the symbolic links themselves and does not follow them.
    void TearDown() override { std::filesystem::remove_all(top); }

    // The parent folder must exist already: ofstream creates no folders and would fail without a
    // message.
    static void write(const std::filesystem::path& p) { std::ofstream(p) << "x"; }
    std::optional<std::string> served(std::string_view url, const std::filesystem::path& at,
                                      const char* how = "GET") {
        return StageFiles::served(how, url, at.string());
    }

    std::filesystem::path top;
    std::filesystem::path root;
};

TEST_F(StageFilesOnDisk, ServesRegularFilesInside) {
    EXPECT_EQ(served("pelorix://stage/index.html", root), (root / "index.html").string());
    EXPECT_EQ(served("pelorix://stage/data/x.json", root), (root / "data" / "x.json").string());
    // A link that stays inside resolves to its target.
    EXPECT_EQ(served("pelorix://stage/alias.json", root), (root / "data" / "x.json").string());
}

TEST_F(StageFilesOnDisk, LinksLeadingOutsideAreRefused) {
    // Here the last part of the path is the link; in the next case a folder on the way is one.
    // Both resolve to the file under "outside".
    EXPECT_FALSE(served("pelorix://stage/leak.txt", root));
    EXPECT_FALSE(served("pelorix://stage/out/secret.txt", root));
}

TEST_F(StageFilesOnDisk, RootReachedThroughALinkStillServesItsOwnFiles) {
    // The answer names the real folder, not "linked-stage", so the root is resolved as well as the
    // file. With just the file resolved, a root behind a link would seem to contain none of its
    // own files.
    EXPECT_EQ(served("pelorix://stage/index.html", top / "linked-stage"), (root / "index.html").string());
    EXPECT_FALSE(served("pelorix://stage/leak.txt", top / "linked-stage"));
}

TEST_F(StageFilesOnDisk, RefusesFoldersMissingFilesOtherMethodsAndHosts) {
    // A folder exists but is not a regular file, so it is refused with or without the trailing
    // slash.
    EXPECT_FALSE(served("pelorix://stage/data", root));
    EXPECT_FALSE(served("pelorix://stage/data/", root));
    EXPECT_FALSE(served("pelorix://stage/missing.js", root));
    EXPECT_FALSE(served("pelorix://stage/index.html", root, "POST"));
    EXPECT_FALSE(served("pelorix://stage/index.html", root, "HEAD"));
    EXPECT_FALSE(served("pelorix://other/index.html", root));
    EXPECT_FALSE(served("pelorix://stage/index.html", top / "missing-root"));
}

TEST_F(StageFilesOnDisk, SiblingWithTheRootsNameAsPrefixIsOutside) {
    // "stage-evil" begins with the text of "stage"; it is still another folder.
    std::filesystem::create_directory_symlink(top / "stage-evil", root / "evil");
    EXPECT_FALSE(served("pelorix://stage/evil/x.js", root));
}

} // namespace
} // namespace pelorix
