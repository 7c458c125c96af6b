/*
 * Checks how a WeatherDay is written to weather.json, how it is read back and which texts are
 * refused. encode and decode are tried on strings, while read and write add the folder and its
 * failures. fullDay and fullText hold the same day as an object and as exact bytes, and edited
 * turns fullText into variants. Reading gives a whole day or nothing, and a failed read or write
 * leaves the existing file as it was. The last test hands a day that was read to the schedule.
 */
#include "weather/WeatherFile.h"

#include "weather/WeatherSchedule.h"

#include "../storage/TempFolder.h"
#include "Answers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pelorix;
using namespace pelorix::weatherFixture;
using pelorix::fixture::entries;
using pelorix::fixture::TempFolder;
using Spell = WeatherDay::Spell;
namespace fs = std::filesystem;

namespace {

WeatherDay fullDay() {
    return WeatherDay::make({Spell(WeatherKind::snow, 2, asked), Spell(WeatherKind::clouds, 1, asked + 3600),
                             Spell(WeatherKind::clear, 0, asked + 7200)},
                            asked, Temperatures::make(asked - 600, std::vector<std::int64_t>{-12, 5},
                                                      std::vector<std::int64_t>{-30, 1}),
                            "Tromsø");
}

// Has to match fullDay byte for byte: keys in alphabetical order, no spaces, whole seconds, and
// temperatures in tenths, so -12 stands for -1.2 degrees. A change to either one needs the same
// change in the other.
const std::string fullText =
    R"({"asked":1700000000,"feels":[-30,1],"place":"Tromsø","schema":2,"spells":[)"
    R"({"kind":"snow","level":2,"start":1700000000},{"kind":"clouds","level":1,"start":1700003600},)"
    R"({"kind":"clear","level":0,"start":1700007200}],"temps":[-12,5],"tempsAt":1699999400})";

// A file from the written one with one piece of text replaced.
std::string edited(const std::string& from, const std::string& to, const std::string& from2 = {},
                   const std::string& to2 = {}) {
    std::string text = fullText;
    // The second replacement works on the result of the first, and each touches just the first
    // match.
    for (const auto& [was, now] : {std::pair{from, to}, std::pair{from2, to2}}) {
        if (was.empty()) continue;
        const auto at = text.find(was);
        // Without this check, an edit whose text is not found would quietly test the unchanged
        // fullText. It is an EXPECT because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(at, std::string::npos) << was;
        if (at != std::string::npos) text.replace(at, was.size(), now);
    }
    return text;
}

} // namespace

TEST(WeatherFile, WritesCompactSortedWholeSeconds) {
    EXPECT_EQ(WeatherFile::encode(fullDay()), fullText);
    EXPECT_EQ(WeatherFile::decode(fullText), fullDay());

    // The 0.9 is cut off, not rounded up, in both moments. Absent temperatures and place leave
    // their keys out instead of writing null.
    const WeatherDay bare = WeatherDay::make({Spell(WeatherKind::none, 0, asked + 0.9)}, asked + 0.9, std::nullopt,
                                             std::nullopt);
    const std::string bareText = R"({"asked":1700000000,"schema":2,"spells":[{"kind":"none","level":0,"start":1700000000}]})";
    EXPECT_EQ(WeatherFile::encode(bare), bareText);
    const auto back = WeatherFile::decode(bareText);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->asked, asked); // up to a second earlier, so not the same day
    EXPECT_NE(*back, bare);
}

TEST(WeatherFile, ADayThatCannotBeWrittenGivesNoBytes) {
    WeatherDay day = fullDay();
    // NaN and the infinities have no whole-second form, and converting them to an integer is
    // undefined. Each moment has to be checked before writing, a later spell's start included.
    day.asked = std::nan("");
    EXPECT_EQ(WeatherFile::encode(day), std::nullopt);
    day = fullDay();
    day.spells[1].start = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(WeatherFile::encode(day), std::nullopt);
}

TEST(WeatherFile, TheFarthestMomentsWriteBackToThemselves) {
    // A double cannot hold the largest 64-bit integer: the nearest one is 2 to the power 63, one
    // past the integer range. Encoding therefore has to stop at the largest integer instead of
    // converting directly, and that yields the same digits again.
    const std::string far = edited(R"("asked":1700000000)", R"("asked":9223372036854775807)");
    const auto day = WeatherFile::decode(far);
    ASSERT_TRUE(day);
    EXPECT_EQ(WeatherFile::encode(*day), far);
    EXPECT_EQ(WeatherFile::decode(*WeatherFile::encode(*day)), day);
}

TEST(WeatherFile, ReadsWhatItIsLenientAbout) {
    EXPECT_EQ(WeatherFile::decode(edited(R"("schema":2)", R"("schema":1)")), fullDay());
    // A level out of range is clamped here, so 9 becomes 3, whereas an answer with such a level is
    // refused outright.
    EXPECT_EQ(WeatherFile::decode(edited(R"("kind":"snow","level":2)", R"("kind":"snow","level":9)"))->spells[0].level, 3);
    EXPECT_EQ(WeatherFile::decode(edited(R"("kind":"snow","level":2)", R"("kind":"none","level":1)"))->spells[0],
              Spell(WeatherKind::none, 0, asked));
    // A series without its start is no series, whatever its lists hold.
    const auto noStart = WeatherFile::decode(edited(R"(,"tempsAt":1699999400)", R"(,"tempsAt":"soon")"));
    ASSERT_TRUE(noStart);
    EXPECT_EQ(noStart->temperatures, std::nullopt);
    EXPECT_TRUE(WeatherFile::decode(edited(R"("schema":2,)", R"("schema":2,"extra":[1,{}],)")));
    const std::string day = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-999]";
    const auto fullSeries =
        WeatherFile::decode(edited(R"("feels":[-30,1])", R"("feels":)" + day, R"("temps":[-12,5])", R"("temps":)" + day));
    ASSERT_TRUE(fullSeries);
    EXPECT_EQ(fullSeries->temperatures->tenths.size(), 25u);
}

// A file that is damaged, from a newer build or otherwise wrong gives no day: the pet is told nothing
// rather than something false, and the schedule asks anew.
TEST(WeatherFile, RefusedFiles) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string twentyFive = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    // Some rows are stricter than for an answer: an empty place or lists of unequal length refuse
    // the whole day here, while an answer loses just that part. Starts must rise strictly, so two
    // spells at one moment are refused too. The last two rows show that text after the object is
    // not ignored.
    const std::vector<Case> cases = {
        {"truncated", fullText.substr(0, fullText.size() / 2)},
        {"empty", ""},
        {"an array", "[" + fullText + "]"},
        {"schema 3", edited(R"("schema":2)", R"("schema":3)")},
        {"schema 0", edited(R"("schema":2)", R"("schema":0)")},
        {"schema as text", edited(R"("schema":2)", R"("schema":"2")")},
        {"no schema", edited(R"("schema":2,)", "")},
        {"asked as text", edited(R"("asked":1700000000)", R"("asked":"1700000000")")},
        {"asked with a fraction", edited(R"("asked":1700000000)", R"("asked":1700000000.5)")},
        {"no spells", edited(R"("spells":[)", R"("spells":[],"x":[)")},
        {"four spells", edited(R"(1700007200}])", R"(1700007200},{"kind":"fog","level":1,"start":1700010800}])")},
        {"a spell that is no object", edited(R"({"kind":"snow","level":2,"start":1700000000})", "7")},
        {"an unknown kind", edited(R"("kind":"clouds")", R"("kind":"hail")")},
        {"a level as text", edited(R"("level":1,)", R"("level":"1",)")},
        {"no start", edited(R"(,"start":1700003600)", "")},
        {"a second spell of kind none", edited(R"("kind":"clouds")", R"("kind":"none")")},
        {"a second spell of the first kind", edited(R"("kind":"clouds")", R"("kind":"snow")")},
        {"spells out of order", edited(R"("start":1700007200)", R"("start":1700003000)")},
        {"two spells at one moment", edited(R"("start":1700003600)", R"("start":1700000000)")},
        {"25 air values and 24 felt",
         edited(R"("feels":[-30,1])", R"("feels":)" + twentyFive.substr(2), R"("temps":[-12,5])",
                R"("temps":)" + twentyFive)},
        {"temperatures of the wrong count", edited(R"("temps":[-12,5])", R"("temps":[-12,5,7])")},
        {"a temperature out of bounds", edited(R"("temps":[-12,5])", R"("temps":[-1000,5])")},
        {"temperatures as text", edited(R"("temps":[-12,5])", R"("temps":"-12,5")")},
        {"felt temperatures missing", edited(R"("feels":[-30,1],)", "")},
        {"26 hours", edited(R"("temps":[-12,5])", R"("temps":)" + twentyFive.substr(0, twentyFive.size() - 1) + ",0]")},
        {"an empty place", edited(R"("place":"Tromsø")", R"("place":"")")},
        {"a place with a tab", edited(R"("place":"Tromsø")", R"("place":"Trom\tsø")")},
        {"a place with <", edited(R"("place":"Tromsø")", R"("place":"<Tromsø>")")},
        {"a place of 49 characters", edited(R"("place":"Tromsø")", "\"place\":\"" + std::string(49, 'p') + "\"")},
        {"a place that is no text", edited(R"("place":"Tromsø")", R"("place":null)")},
        {"a NUL byte", fullText + std::string(1, '\0')},
        {"two objects", fullText + fullText},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeatherFile::decode(c.text), std::nullopt) << c.name;
}

TEST(WeatherFile, MoreThanFourKilobytesIsRefusedEvenWhenValid) {
    const std::string filler = R"("pad":")";
    // The padding sits in an unknown member, which decode passes over, so nothing but the size
    // changes. The first insert fills the text to exactly maxBytes, which is still accepted, and
    // one more x is too much.
    std::string text = edited(R"("schema":2,)", R"("schema":2,)" + filler + "\",");
    text.insert(text.find(filler) + filler.size(), WeatherFile::maxBytes - text.size(), 'x');
    ASSERT_EQ(text.size(), WeatherFile::maxBytes);
    EXPECT_EQ(WeatherFile::decode(text), fullDay());
    text.insert(text.find(filler) + filler.size(), "x");
    EXPECT_EQ(WeatherFile::decode(text), std::nullopt);

    TempFolder folder;
    fixture::writeText(folder / "weather.json", text);
    EXPECT_EQ(WeatherFile::read(folder.path()), std::nullopt);
}

TEST(WeatherFile, WritesAndReadsBackInTheFolder) {
    TempFolder folder;
    EXPECT_EQ(WeatherFile::read(folder.path()), std::nullopt);
    ASSERT_TRUE(WeatherFile::write(fullDay(), folder.path()));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"weather.json"});
    EXPECT_EQ(fixture::readText(folder / "weather.json"), fullText);
    EXPECT_EQ(WeatherFile::read(folder.path()), fullDay());

    // With one spell and no temperatures or place, this day's text is shorter than the one it
    // replaces. If the old bytes were overwritten without cutting off the rest, a tail would
    // remain and the file would no longer decode.
    const WeatherDay calm = *dayOf(answer(), asked + 30000);
    ASSERT_TRUE(WeatherFile::write(calm, folder.path()));
    EXPECT_EQ(WeatherFile::read(folder.path()), calm);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"weather.json"});
}

TEST(WeatherFile, AFileThatDoesNotReadStaysWhereItIs) {
    TempFolder folder;
    const fs::path file = folder / "weather.json";
    const std::string truncated = fullText.substr(0, 40);
    fixture::writeText(file, truncated);
    EXPECT_EQ(WeatherFile::read(folder.path()), std::nullopt);
    EXPECT_EQ(fixture::readText(file), truncated);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"weather.json"});
    // The next answer replaces it.
    ASSERT_TRUE(WeatherFile::write(fullDay(), folder.path()));
    EXPECT_EQ(WeatherFile::read(folder.path()), fullDay());

    // mkfifo fails on a path that exists, so the file goes first. Opening a pipe for reading
    // normally blocks until a writer appears, and none ever does here, so an ordinary open would
    // hang the test.
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(WeatherFile::read(folder.path()), std::nullopt); // refused, not waited on
}

TEST(WeatherFile, AFailedWriteKeepsWhatIsThere) {
    TempFolder folder;
    // write does not create a missing folder; the caller has to provide one.
    EXPECT_FALSE(WeatherFile::write(fullDay(), folder / "absent"));
    EXPECT_FALSE(fs::exists(folder / "absent"));

    ASSERT_TRUE(WeatherFile::write(fullDay(), folder.path()));
    WeatherDay unwritable = fullDay();
    // A day that cannot be encoded has to fail before the good file on disk is touched.
    unwritable.asked = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(WeatherFile::write(unwritable, folder.path()));
    EXPECT_EQ(fixture::readText(folder / "weather.json"), fullText);
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"weather.json"});
}

// A file kept by a run whose clock stood later (or written by hand) reads, but its day does not count
// before its time: nothing of it is shown and the schedule asks at once.
TEST(WeatherFile, ADayFromLaterThanNowIsReadButNotBelieved) {
    TempFolder folder;
    ASSERT_TRUE(WeatherFile::write(fullDay(), folder.path()));
    const auto kept = WeatherFile::read(folder.path());
    ASSERT_TRUE(kept);
    // An hour early is far outside the 60 seconds before the ask that covers allows. The schedule
    // is given the day and still answers with an ask, so after the clock is set back the feed need
    // not wait for the saved moment to come round.
    const double now = asked - 3600;
    EXPECT_FALSE(kept->covers(now));
    EXPECT_EQ(WeatherSchedule{}.step(kept, now, false), WeatherSchedule::Step::ask());
}
