/*
 * Turns small JSON manifests into PackCatalog values and checks what each offers on a given day.
 * Most tests pass a literal pack list to catalogOf, which wraps it in a manifest and reads it,
 * then query characters, offered or resolve with a day written as text. Reading has two levels of
 * strictness, covered by separate tests: a misshapen entry fails the whole manifest, while a badly
 * named one is only left out. The last test covers the day texts that the queries depend on.
 */
#include "packs/PackCatalog.h"

#include "petlife/Calendar.h"

#include <gtest/gtest.h>

using namespace pelorix;

namespace {

// `packs` is spliced in as raw JSON, so it must be a complete value. An unreadable manifest is
// recorded as a failure and replaced by an empty catalogue, so the calling test carries on.
PackCatalog catalogOf(const std::string& packs) {
    auto read = PackCatalog::read(R"({"rigs":{},"packs":)" + packs + "}");
    EXPECT_TRUE(read) << packs;
    return read.value_or(PackCatalog{});
}

} // namespace

TEST(PackCatalog, ALicensedPackIsOfferedUpToItsEndDayWrittenInFull) {
    const auto catalog = catalogOf(R"([{"id":"own","characters":["fox"],"rights":"own"},)"
                                   R"({"id":"lic","characters":["cat"],"rights":"licensed","end":"2026-03-05"},)"
                                   R"({"id":"short","characters":["owl"],"rights":"licensed","end":"2026-3-05"},)"
                                   R"({"id":"slash","characters":["bat"],"rights":"licensed","end":"2026/03/05"},)"
                                   R"({"id":"open","characters":["elk"],"rights":"licensed"}])");
    // The end day itself still counts, so cat is there on 2026-03-05 and gone a day later. A
    // licensed pack whose end is unpadded, slashed or absent is not offered even on a much earlier
    // day, so owl, bat and elk never appear.
    EXPECT_EQ(catalog.characters("2026-03-05"), (std::vector<std::string>{"fox", "cat"}));
    EXPECT_EQ(catalog.characters("2026-03-06"), (std::vector<std::string>{"fox"}));
    EXPECT_EQ(catalog.characters("2025-12-31"), (std::vector<std::string>{"fox", "cat"}));
}

TEST(PackCatalog, PitchPacksOnlyWhenShownAndBeforeTheirEnd) {
    auto catalog = catalogOf(R"([{"id":"pitch","characters":["cat"],"rights":{"kind":"pitch","ends":"2030-01-01"}},)"
                             R"({"id":"nodate","characters":["owl"],"rights":"pitch"}])");
    // showsPitch is still unset here, which holds back even the pitch pack with a good end day.
    // Setting it later lets cat in, but owl's pack has no end and stays out.
    EXPECT_TRUE(catalog.offered("2026-01-01").empty());
    EXPECT_FALSE(catalog.packs[0].offered("2026-01-01"));
    catalog.showsPitch = true;
    EXPECT_EQ(catalog.characters("2026-01-01"), (std::vector<std::string>{"cat"}));
    EXPECT_TRUE(catalog.characters("2030-01-02").empty());
}

// A missing `packs` key and an empty list mean different things: the first reads as initial(), the
// second stays empty. `rigs` is an array here and an object in catalogOf, and both are readable.
TEST(PackCatalog, WithoutPacksTheFoxsDefaultPackAndWithAnEmptyListNothing) {
    EXPECT_EQ(PackCatalog::read(R"({"rigs":[]})"), PackCatalog::initial());
    const auto none = catalogOf("[]");
    EXPECT_TRUE(none.packs.empty());
    EXPECT_TRUE(none.characters("2026-01-01").empty());
    // fox resolves to itself with a false flag even though nothing offers it. Another id that is
    // not offered becomes fox with the flag true.
    EXPECT_EQ(none.resolve("fox", "2026-01-01"), (PackCatalog::Resolved{"fox", false}));
    EXPECT_EQ(none.resolve("dragon_young", "2026-01-01"), (PackCatalog::Resolved{"fox", true}));
    const auto initial = PackCatalog::initial();
    EXPECT_EQ(initial.resolve("fox", "2026-01-01"), (PackCatalog::Resolved{"fox", false}));
}

TEST(PackCatalog, ResolvesAnOfferedCharacterToItself) {
    const auto catalog = catalogOf(R"([{"id":"lic","characters":["cat"],"rights":"licensed","end":"2026-03-05"}])");
    EXPECT_EQ(catalog.resolve("cat", "2026-03-05"), (PackCatalog::Resolved{"cat", false}));
    EXPECT_EQ(catalog.resolve("cat", "2026-03-06"), (PackCatalog::Resolved{"fox", true}));
}

TEST(PackCatalog, RightsAsTextOrObjectReadAlike) {
    const auto text = catalogOf(R"([{"id":"a","characters":["fox"],"rights":"own"}])");
    const auto object = catalogOf(R"([{"id":"a","characters":["fox"],"rights":{"kind":"own"}}])");
    EXPECT_EQ(text, object);
    // Explicit nulls count as absent, so this entry equals the one that leaves those members out.
    const auto nulls =
        catalogOf(R"([{"id":"a","characters":["fox"],"rights":{"kind":"own","credit":null},"credit":null,"end":null}])");
    EXPECT_EQ(nulls, object);
}

// A wrong type, a missing member or an unknown rights word gives nullopt for the whole manifest.
// Rights words are case-sensitive, so "Own" is unknown.
TEST(PackCatalog, AnyMisshapenEntryMakesTheManifestUnreadable) {
    const std::vector<std::string> packs{
        R"([{"id":"a","characters":["fox"],"rights":"Own"}])",
        R"([{"id":"a","characters":["fox"],"rights":{"kind":"gift"}}])",
        R"([{"id":"a","characters":["fox"],"rights":{"credit":"x"}}])",
        R"([{"id":"a","characters":["fox"],"rights":{"kind":"own","ends":5}}])",
        R"([{"id":"a","characters":["fox"],"rights":7}])",
        R"([{"id":"a","characters":["fox"]}])",
        R"([{"id":"a","rights":"own"}])",
        R"([{"characters":["fox"],"rights":"own"}])",
        R"([{"id":1,"characters":["fox"],"rights":"own"}])",
        R"([{"id":"a","characters":["fox",2],"rights":"own"}])",
        R"([{"id":"a","characters":"fox","rights":"own"}])",
        R"([{"id":"a","characters":["fox"],"rights":"own","credit":3}])",
        R"([{"id":"a","characters":["fox"],"rights":"own","end":20260101}])",
        R"(["a"])",
        R"({})"};
    for (const auto& list : packs)
        EXPECT_EQ(PackCatalog::read(R"({"packs":)" + list + "}"), std::nullopt) << list;
    EXPECT_EQ(PackCatalog::read("[]"), std::nullopt);
    EXPECT_EQ(PackCatalog::read("{"), std::nullopt);
}

TEST(PackCatalog, EntriesWithBadIdsAreDroppedAndTheRestKept) {
    const auto catalog = catalogOf(R"([{"id":"a","characters":[],"rights":"own"},)"
                                   R"({"id":"b","characters":["fox","Cat"],"rights":"own"},)"
                                   R"({"id":"C","characters":["fox"],"rights":"own"},)"
                                   R"({"id":"d","characters":["fox","fox"],"rights":"own"},)"
                                   R"({"id":"d","characters":["owl"],"rights":"own"}])");
    // The two packs left are both called d, so neither a repeated pack id nor a repeated character
    // drops an entry. One capital in "Cat" costs b its valid fox as well.
    ASSERT_EQ(catalog.packs.size(), 2u);
    EXPECT_EQ(catalog.characters("2026-01-01"), (std::vector<std::string>{"fox", "fox", "owl"}));
}

TEST(PackCatalog, CreditOfTheEntryWinsAndIsCleaned) {
    const std::string long300(300, 'x');
    const auto catalog =
        catalogOf(R"([{"id":"a","characters":["fox"],"rights":{"kind":"licensed","credit":"inner","ends":"2026-01-01"},)"
                  R"("credit":"outer\u0007 line\u200b","end":"2027-01-01"},)"
                  R"({"id":"b","characters":["fox"],"rights":{"kind":"own","credit":")" +
                  long300 + R"("}},{"id":"c","characters":["fox"],"rights":"own"}])");
    EXPECT_EQ(catalog.packs[0].credit, "outer line");
    EXPECT_EQ(catalog.packs[0].ends, "2027-01-01");
    // A credit that is too long is cut instead of refused: 300 characters become 200.
    EXPECT_EQ(catalog.packs[1].credit, std::string(200, 'x'));
    EXPECT_EQ(catalog.packs[2].credit, std::nullopt);
}

TEST(PackCatalog, DayTextsAreZeroPaddedInTheUsersCalendar) {
    const OffsetCalendar utc(0, {});
    const double march5 = 20517.0 * 86400; // 2026-03-05 00:00 UTC
    EXPECT_EQ(PackCatalog::day(march5 + 60, utc), "2026-03-05");
    // One minute before midnight UTC is already 00:59 on March 5 at an offset of 3600 seconds, so
    // the calendar passed in decides the day.
    EXPECT_EQ(PackCatalog::day(march5 - 60, OffsetCalendar(3600, {})), "2026-03-05");
    EXPECT_EQ(PackCatalog::day(march5 - 60, utc), "2026-03-04");
    for (const char* day : {"2026-3-05", "2026/03/05", "2026-03-5 ", "20260305", "2026-0a-05"})
        EXPECT_FALSE(PackCatalog::isDay(day)) << day;
    // isDay looks at the shape alone, digits and dashes at fixed places, so month 99 passes.
    EXPECT_TRUE(PackCatalog::isDay("2026-99-99"));
}
