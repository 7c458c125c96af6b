/*
 * Checks the rules that decide whether the app updates itself and what it offers. A key must
 * decode to the right size before updates take part, and the app's path decides whether it counts
 * as installed. From a feed, newestInFeed picks one item, and available compares that item's
 * version with a given one before handing out the text to show.
 */
#include "storage/UpdatePolicy.h"

#include <gtest/gtest.h>

using namespace pelorix;
using UpdatePolicy::Placement;

TEST(UpdatePolicy, TakesPartOnlyWithAThirtyTwoByteKeyAndThePetOnTheDesktop) {
    // Base64 writes three bytes as four characters, so 32 bytes take eleven groups, the last one
    // padded: 44 characters.
    const std::string key32 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
    ASSERT_EQ(key32.size(), 44u);
    EXPECT_TRUE(UpdatePolicy::takesPart(false, true, key32));
    EXPECT_FALSE(UpdatePolicy::takesPart(true, true, key32));
    EXPECT_FALSE(UpdatePolicy::takesPart(false, false, key32));
    EXPECT_FALSE(UpdatePolicy::takesPart(false, true, std::nullopt));
    // The 31-byte and 33-byte keys are also 44 characters long, so only the decoded size tells
    // them apart from a good key. Line breaks, leading spaces and missing padding are refused, not
    // repaired.
    for (const std::string& bad : std::vector<std::string>{
             std::string("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg=="), // 31 bytes
             std::string("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g"), // 33 bytes
             std::string("AAECAwQFBgcICQoLDA0ODxAREhMUFRYX\nGBkaGxwdHh8="),
             std::string(" AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="),
             std::string("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8"), std::string("")})
        EXPECT_FALSE(UpdatePolicy::takesPart(false, true, bad)) << bad;
}

TEST(UpdatePolicy, Base64) {
    EXPECT_EQ(UpdatePolicy::base64("TWFu"), (std::vector<std::uint8_t>{'M', 'a', 'n'}));
    EXPECT_EQ(UpdatePolicy::base64("TWE="), (std::vector<std::uint8_t>{'M', 'a'}));
    EXPECT_EQ(UpdatePolicy::base64("TQ=="), (std::vector<std::uint8_t>{'M'}));
    EXPECT_EQ(UpdatePolicy::base64(""), std::vector<std::uint8_t>{});
    // Refused are missing or excess padding, padding before the end, and the URL alphabet's - and
    // _.
    for (const char* bad : {"TQ", "T===", "TQ==TWFu", "TW=u", "TWF-", "TWF_"})
        EXPECT_EQ(UpdatePolicy::base64(bad), std::nullopt) << bad;
}

TEST(UpdatePolicy, Placement) {
    const std::string home = "/Users/ann";
    // An app counts as installed directly in an Applications folder or one folder below it, not
    // two. Paths are normalized first, so ".." can lead out to /Volumes, and a translocated path
    // wins over the disk image it lies on.
    const std::vector<std::pair<std::string, Placement>> cases = {
        {"/Applications/Pelorix.app", Placement::installed},
        {"/Applications/Games/Pelorix.app", Placement::installed},
        {"/Applications/Games/More/Pelorix.app", Placement::elsewhere},
        {"/Applications//Games/./Pelorix.app/", Placement::installed},
        {"/Users/ann/Applications/Pelorix.app", Placement::installed},
        {"/Users/ann/Desktop/Pelorix.app", Placement::elsewhere},
        {"/Volumes/Pelorix/Pelorix.app", Placement::diskImage},
        {"/Volumes/X/AppTranslocation/1234/d/Pelorix.app", Placement::translocated},
        {"/private/var/folders/x/AppTranslocation/1/d/Pelorix.app", Placement::translocated},
        {"/Applications/../Volumes/Pelorix/Pelorix.app", Placement::diskImage},
        {"/Applications", Placement::elsewhere},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(UpdatePolicy::placement(path, home), expected) << path;
    EXPECT_EQ(UpdatePolicy::placement("/Users/ann/Applications/Pelorix.app", "/Users/ann/"),
              Placement::installed);
    EXPECT_FALSE(UpdatePolicy::asksToMove(Placement::installed));
    EXPECT_TRUE(UpdatePolicy::asksToMove(Placement::elsewhere));
}

TEST(UpdatePolicy, NumericVersionComparison) {
    // Parts compare as numbers: 10 is above 9, though as text "1.10" sorts before "1.9".
    EXPECT_FALSE(UpdatePolicy::isNewer("1.9", "1.10"));
    EXPECT_TRUE(UpdatePolicy::isNewer("1.10", "1.9"));
    EXPECT_TRUE(UpdatePolicy::isNewer("1.10.1", "1.10"));
    EXPECT_FALSE(UpdatePolicy::isNewer("1.10", "1.10"));
    EXPECT_TRUE(UpdatePolicy::isNewer("142", "0"));
    // These numbers do not fit in 64 bits and differ only in the last digit, so converting them to
    // an integer or a double would fail or call them equal.
    EXPECT_TRUE(UpdatePolicy::isNewer("100000000000000000000001", "100000000000000000000000"));
    EXPECT_FALSE(UpdatePolicy::isNewer("007", "7"));
    EXPECT_TRUE(UpdatePolicy::isNewer("1.0b", "1.0a"));
}

TEST(UpdatePolicy, AvailableUpdates) {
    // The first value is compared, the second is what the caller gets to show.
    const UpdatePolicy::Item item{"1.10.1", "1.10.1 (Autumn)"};
    EXPECT_EQ(UpdatePolicy::available(item, std::string("1.10")), "1.10.1 (Autumn)");
    EXPECT_EQ(UpdatePolicy::available(UpdatePolicy::Item{"1.9", "1.9"}, std::string("1.10")), std::nullopt);
    EXPECT_EQ(UpdatePolicy::available(std::nullopt, std::string("1")), std::nullopt);
    EXPECT_EQ(UpdatePolicy::available(UpdatePolicy::Item{"1", "one"}, std::nullopt), "one");
}

TEST(UpdatePolicy, NewestInFeed) {
    // Order in the feed does not matter: 142 wins from the middle. The 150 would be higher, but it
    // is a number and not a string, so that item is passed over without spoiling the rest.
    EXPECT_EQ(UpdatePolicy::newestInFeed(R"({"items": [
        {"version": "140", "displayVersion": "1.4.0"},
        {"version": "142", "displayVersion": "1.4.2"},
        {"version": 150, "displayVersion": "1.5.0"},
        {"version": "", "displayVersion": "none"},
        "junk",
        {"version": "141", "displayVersion": "1.4.1"}]})"),
              (UpdatePolicy::Item{"142", "1.4.2"}));
    for (const char* none :
         {"", "[]", R"({"items": []})", R"({"items": {}})", R"({"items": [{"version": "1"}]})"})
        EXPECT_EQ(UpdatePolicy::newestInFeed(none), std::nullopt) << none;
}
