/*
 * Checks how a PetTime is turned into JSON bytes and read back. Encoding gives sorted keys and a
 * bounded size, or nothing at all when the record cannot be written. Decoding is strict: a text
 * that breaks a limit or has a wrong type gives nullopt, not a partly filled record. The helpers
 * wrap a raw fragment in an otherwise valid document, so a refusal can be traced to that fragment.
 */
#include "petlife/TimeFile.h"

#include "Moments.h"

#include <gtest/gtest.h>

using namespace pelorix;
using pelorix::testing::at;
using pelorix::testing::utc;

namespace {

// The fragment is pasted in unescaped, which lets a test supply entries that PetTime itself would
// not produce.
std::string withDays(const std::string& days) {
    return R"({"schema":1,"days":{)" + days + R"(},"months":{}})";
}
std::string withMonths(const std::string& months) {
    return R"({"schema":1,"days":{},"months":{)" + months + "}}";
}

// The second month has no counts on purpose: it must still be written with an empty object and
// compare equal after reading.
PetTime sample() {
    PetTime time;
    time.since = "2025-01-02";
    time.shown = 1767225600;
    time.days["2026-01-01"] = {{"affection", 3}, {"withFox", 1200}};
    time.days["2026-01-02"] = {{"fridge", 1}, {"needs", 1}};
    time.months["2024-11"] = {30, {{"tv", 40}}};
    time.months["2024-12"] = {2, {}};
    return time;
}

} // namespace

TEST(TimeFile, EmptyRecord) {
    const auto bytes = TimeFile::encode(PetTime{});
    ASSERT_TRUE(bytes);
    // An unset first day and last shown moment are left out of the bytes, not written as null.
    EXPECT_EQ(*bytes, R"({"days":{},"months":{},"schema":1})");
    EXPECT_EQ(TimeFile::decode(*bytes), PetTime{});
}

TEST(TimeFile, SortedKeysAtEveryLevel) {
    const auto bytes = TimeFile::encode(sample());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes,
              R"({"days":{"2026-01-01":{"affection":3,"withFox":1200},"2026-01-02":{"fridge":1,"needs":1}},)"
              R"("months":{"2024-11":{"counts":{"tv":40},"days":30},"2024-12":{"counts":{},"days":2}},)"
              R"("schema":1,"shown":1767225600,"since":"2025-01-02"})");
    EXPECT_EQ(TimeFile::decode(*bytes), sample());
}

TEST(TimeFile, RoundTripOfARecordKeptByItsOwnOperations) {
    PetTime time;
    time.begin(at(2024, 1, 1), utc);
    // The steps cover about 900 days, well past the 400 that days are kept for, so count folds the
    // early ones and the round trip covers both days and months.
    for (int day = 0; day < 900; day += 3) {
        const double moment = at(2024, 1, 1) + day * 86400.0;
        time.count(DayCount::affection, day + 1, moment, utc);
        time.count(dayCount(NeedActivity::bath), 2, moment, utc);
        time.seen(moment);
    }
    EXPECT_FALSE(time.months.empty());
    const auto bytes = TimeFile::encode(time);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(TimeFile::decode(*bytes), time);
}

TEST(TimeFile, Refusals) {
    // The number limits are tried one past the edge: 17 names in a day, a name of 41 bytes, a
    // daily count of 1000001, a month of 24801 days and a monthly count of 1000000001. Others have
    // a wrong type, a missing part or a malformed key, and the last few are not JSON objects at
    // all.
    const std::string cases[] = {
        R"({"schema":2,"days":{},"months":{}})",
        R"({"schema":"1","days":{},"months":{}})",
        R"({"schema":1,"days":{}})",
        R"({"schema":1,"months":{}})",
        R"({"schema":1,"days":[],"months":{}})",
        R"({"schema":1,"days":{},"months":{},"shown":12.5})",
        R"({"schema":1,"days":{},"months":{},"shown":-1})",
        R"({"schema":1,"days":{},"months":{},"shown":7258118400})",
        R"({"schema":1,"days":{},"months":{},"shown":1e300})",
        R"({"schema":1,"days":{},"months":{},"shown":"12"})",
        R"({"schema":1,"days":{},"months":{},"since":"2024-1-05"})",
        R"({"schema":1,"days":{},"months":{},"since":20240105})",
        withDays(
            R"("2026-01-01":{"a":1,"b":1,"c":1,"d":1,"e":1,"f":1,"g":1,"h":1,"i":1,"j":1,"k":1,"l":1,"m":1,"n":1,"o":1,"p":1,"q":1})"),
        withDays(R"("2026-01-01":{")" + std::string(41, 'a') + R"(":1})"),
        withDays(R"("2026-01-01":{"with space":1})"),
        withDays(R"("2026-01-01":{"with-dash":1})"),
        withDays(R"("2026-01-01":{"":1})"),
        withDays(R"("2026-01-01":{"tv":1000001})"),
        withDays(R"("2026-01-01":{"tv":-1})"),
        withDays(R"("2026-01-01":{"tv":1.5})"),
        withDays(R"("2026-01-01":{"tv":true})"),
        withDays(R"("2026-01-01":[])"),
        withDays(R"("2026-1-01":{})"),
        withMonths(R"("2026-01":{"days":24801})"),
        withMonths(R"("2026-01":{"counts":{}})"),
        withMonths(R"("2026-01":{"days":1,"counts":{"tv":1000000001}})"),
        withMonths(R"("2026-01":{"days":1,"counts":[]})"),
        withMonths(R"("2026-1":{"days":1})"),
        withMonths(R"("2026-01":5)"),
        R"({"schema":1,"days":{},"months":{})",
        R"({"schema":1,"days":{},"months":{},"shown":NaN})",
        "[]",
        "",
    };
    for (const auto& text : cases)
        EXPECT_EQ(TimeFile::decode(text), std::nullopt) << text;
}

TEST(TimeFile, TolerantWhereTheFormatAllows) {
    // Counts may be missing from a month and then read as empty, but its day count may not. Zero
    // days and a count of exactly 1000000000 are still allowed.
    const auto month = TimeFile::decode(
        withMonths(R"("2026-01":{"days":3},"2026-02":{"days":0,"counts":{"tv":1000000000}})"));
    ASSERT_TRUE(month);
    EXPECT_EQ(month->months.at("2026-01"), (PetTime::Month{3, {}}));
    EXPECT_EQ(month->months.at("2026-02").counts.at("tv"), 1000000000);
    // Keys need the shape of a date, not a real one; whole floating-point moments are read as integers.
    const auto odd = TimeFile::decode(
        R"({"schema":1.0,"days":{"2026-13-45":{"Count.x_1":0}},"months":{},"shown":12.0,"extra":1})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->shown, 12);
    EXPECT_EQ(odd->days.at("2026-13-45").at("Count.x_1"), 0);
    EXPECT_TRUE(TimeFile::decode(R"({"schema":1,"days":{},"months":{},"shown":7258118399})"));
}

TEST(TimeFile, EntryLimits) {
    std::string days;
    const auto first = Civil::daysFromCivil(2024, 1, 1);
    for (int i = 0; i < 801; ++i) {
        const auto date = Civil::civilFromDays(first + i);
        if (i) days += ',';
        days += '"' + DayKeys::key(date.year, date.month, date.day) + R"(":{})";
    }
    EXPECT_EQ(TimeFile::decode(withDays(days)), std::nullopt);
    // Cutting from the last comma removes exactly the 801st entry, since an entry has no comma
    // inside it. The 800 left are the most a record may hold.
    days.erase(days.rfind(','));
    EXPECT_TRUE(TimeFile::decode(withDays(days)));

    std::string months;
    for (int i = 0; i < 601; ++i) {
        if (i) months += ',';
        months += '"' + DayKeys::key(1900 + i / 12, i % 12 + 1, 1).substr(0, 7) + R"(":{"days":1})";
    }
    EXPECT_EQ(TimeFile::decode(withMonths(months)), std::nullopt);
    // The same cut leaves 600 months, which must be accepted.
    months.erase(months.rfind(','));
    EXPECT_TRUE(TimeFile::decode(withMonths(months)));
}

TEST(TimeFile, SizeCap) {
    std::string text = withDays("");
    // The spaces go in before the closing brace, where JSON allows them, so the text stays valid
    // and is exactly maxBytes long. One more space then changes nothing but the size.
    text.insert(text.size() - 1, TimeFile::maxBytes - text.size(), ' ');
    EXPECT_TRUE(TimeFile::decode(text));
    text.insert(text.size() - 1, " ");
    EXPECT_EQ(TimeFile::decode(text), std::nullopt);
}

TEST(TimeFile, DeepNestingIsRefusedWithoutHarm) {
    // A parser that recurses once per bracket could run out of stack here, so the test also fails
    // by crashing. The second text hides the nesting inside a day entry, behind a valid start.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    EXPECT_EQ(TimeFile::decode(deep), std::nullopt);
    EXPECT_EQ(
        TimeFile::decode(withDays(R"("2026-01-01":)" + std::string(50000, '[') + std::string(50000, ']'))),
        std::nullopt);
}

TEST(TimeFile, ATooLargeRecordIsShrunkOnlyInTheFile) {
    PetTime time;
    const auto first = Civil::daysFromCivil(2024, 1, 1);
    for (int i = 0; i < 800; ++i) {
        const auto date = Civil::civilFromDays(first + i);
        auto& counts = time.days[DayKeys::key(date.year, date.month, date.day)];
        // Each day is filled to its limits: 16 names of 37 + 3 = 40 bytes with the highest count.
        // One such entry takes at least 50 bytes, so the 800 days need over 640000 bytes.
        for (int n = 0; n < 16; ++n)
            counts[std::string(37, 'n') + std::to_string(100 + n)] = 1000000;
    }
    // These 24 months are there to be given up first, before a day is folded.
    for (int i = 0; i < 24; ++i)
        time.months[DayKeys::key(2000 + i / 12, i % 12 + 1, 1).substr(0, 7)] = {3, {{"tv", 1}}};
    // The copy is taken before encoding to show that shrinking works on something other than the
    // caller's record.
    const PetTime original = time;
    const auto bytes = TimeFile::encode(time);
    ASSERT_TRUE(bytes);
    EXPECT_LE(bytes->size(), TimeFile::maxBytes);
    EXPECT_EQ(time, original); // the record in memory keeps everything
    const auto read = TimeFile::decode(*bytes);
    ASSERT_TRUE(read);
    EXPECT_LT(read->days.size(), 800u);
    // The lower bound catches an encoder that shrinks much further than the size cap asks for.
    EXPECT_GT(read->days.size(), 300u);
    EXPECT_EQ(read->days.rbegin()->first, time.days.rbegin()->first); // the newest days survive
    EXPECT_EQ(read->months.count("2000-01"), 0u);                     // old months went first
    EXPECT_GT(read->days.begin()->first, time.days.begin()->first);   // then the oldest days were folded
}

TEST(TimeFile, AFailedEncodeGivesNoBytes) {
    // Texts that are not UTF-8 cannot be written as JSON: nothing may replace the old file.
    PetTime badName = sample();
    // The byte 0xff does not occur in UTF-8 at all; the 0xc3 further down opens a two-byte
    // character that is cut off.
    badName.days["2026-01-03"] = {{"bad\xff", 1}};
    EXPECT_EQ(TimeFile::encode(badName), std::nullopt);
    PetTime badSince = sample();
    badSince.since = "2026-01-0\xc3";
    EXPECT_EQ(TimeFile::encode(badSince), std::nullopt);
}
