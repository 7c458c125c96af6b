/*
 * Checks how release notes are read for one language. For each version the exact language code is
 * tried first, then English, and a version with neither is left out; the others keep the order of
 * the file. Reading is all or nothing: one malformed part empties the result, so a caller cannot
 * tell a broken file from one without notes.
 */
#include "storage/VersionHistory.h"

#include <gtest/gtest.h>

using namespace pelorix;
using VersionHistory::Entry;

namespace {

// Version 1.10 has German notes alone, which shows when a version is left out. The "date" key is
// unknown and must not count as malformed.
const std::string file = R"({"versions": [
  {"version": "1.2", "notes": {
      "en": {"summary": "Snow", "items": ["It snows", "Sleds"]},
      "tr": {"summary": "Kar", "items": ["Kar yağar"]}}},
  {"version": "1.10", "notes": {"de": {"summary": "Nur Deutsch", "items": []}}},
  {"version": "1.0", "notes": {"en": {"summary": "First", "items": []}, "pt": {"summary": "Primeiro", "items": []}},
   "date": "ignored"}
]})";

} // namespace

TEST(VersionHistory, PicksTheLanguageThenEnglishInFileOrder) {
    // 1.10 has neither Turkish nor English notes and disappears, while 1.0 falls back to English.
    EXPECT_EQ(VersionHistory::read(file, "tr"),
              (std::vector<Entry>{{"1.2", "Kar", {"Kar yağar"}}, {"1.0", "First", {}}}));
    EXPECT_EQ(VersionHistory::read(file, "en"),
              (std::vector<Entry>{{"1.2", "Snow", {"It snows", "Sleds"}}, {"1.0", "First", {}}}));
    // 1.10 stays between 1.2 and 1.0, so the list is not sorted by version.
    EXPECT_EQ(VersionHistory::read(file, "de"), (std::vector<Entry>{{"1.2", "Snow", {"It snows", "Sleds"}},
                                                                    {"1.10", "Nur Deutsch", {}},
                                                                    {"1.0", "First", {}}}));
    // A region is part of the code: pt-BR does not match pt.
    EXPECT_EQ(VersionHistory::read(file, "pt-BR")[1], (Entry{"1.0", "First", {}}));
    // Codes are matched case-sensitively: "TR" misses the Turkish notes and gets English.
    EXPECT_EQ(VersionHistory::read(file, "TR")[0].summary, "Snow");
}

TEST(VersionHistory, AnyMalformedPartSpoilsTheWholeFile) {
    // Languages that were not asked for are checked too. In the case with two versions, the
    // English notes of version 1 are good, but a number among the German items of version 2 still
    // empties the result.
    for (const char* bad : {
             "",
             "[]",
             "not json",
             R"({})",
             R"({"versions": {}})",
             R"({"versions": [{"version": "1", "notes": {"en": {"summary": "s"}}}]})",
             R"({"versions": [{"version": "1", "notes": {"en": {"summary": "s", "items": []}}},
                              {"version": "2", "notes": {"de": {"summary": "s", "items": [1]}}}]})",
             R"({"versions": [{"version": 1, "notes": {}}]})",
             R"({"versions": [{"notes": {}}]})",
             R"({"versions": [{"version": "1", "notes": []}]})",
             R"({"versions": [{"version": "1", "notes": {"en": null}}]})",
             R"({"versions": ["1.0"]})",
         })
        EXPECT_TRUE(VersionHistory::read(bad, "en").empty()) << bad;
}

TEST(VersionHistory, EmptyListsAndNotesGiveNothing) {
    EXPECT_TRUE(VersionHistory::read(R"({"versions": []})", "en").empty());
    EXPECT_TRUE(VersionHistory::read(R"({"versions": [{"version": "1", "notes": {}}]})", "en").empty());
}

TEST(VersionHistory, ARegionalLanguageFallsBackToEnglish) {
    const std::vector<Entry> english{{"1.2", "Snow", {"It snows", "Sleds"}}, {"1.0", "First", {}}};
    EXPECT_EQ(VersionHistory::read(file, "en-US"), english);
    EXPECT_EQ(VersionHistory::read(file, "en-GB"), english);
    // Notes written for the region itself are taken first; "en" is only the fallback.
    const std::string regional = R"({"versions": [{"version": "2", "notes": {
        "en": {"summary": "Colour", "items": []}, "en-US": {"summary": "Color", "items": []}}}]})";
    EXPECT_EQ(VersionHistory::read(regional, "en-US"), (std::vector<Entry>{{"2", "Color", {}}}));
    // There are no notes for en-AU, and those for en-US are not borrowed as a near match; plain
    // "en" is used.
    EXPECT_EQ(VersionHistory::read(regional, "en-AU"), (std::vector<Entry>{{"2", "Colour", {}}}));
    EXPECT_EQ(VersionHistory::read(regional, "en"), (std::vector<Entry>{{"2", "Colour", {}}}));
}
