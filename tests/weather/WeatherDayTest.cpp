/*
 * Checks how a relay answer becomes a WeatherDay and what that day then says about a given moment.
 * The answer tests lay overrides over a base answer and pass the text through dayOf, which gives a
 * day or nothing. The others build spells, place names and temperature series directly, to pin the
 * limits at their edges. Times are seconds, mostly counted from the shared moment asked. Faulty
 * spells refuse the whole day, while some faults in temperatures or place cost just that part.
 */
#include "weather/WeatherDay.h"

#include "Answers.h"

#include <gtest/gtest.h>

using namespace pelorix;
using namespace pelorix::weatherFixture;
using Spell = WeatherDay::Spell;

namespace {

const std::string hourLater = secondsText(asked + 3600);
const std::string twoHoursLater = secondsText(asked + 7200);

struct AnswerCase {
    const char* name;
    // Overrides are raw JSON text: a number is written bare and a string brings its own quotes. An
    // entirely empty override drops the member, whereas an override of two quotes keeps it present
    // as an empty string.
    Members members;
};

} // namespace

TEST(WeatherAnswer, ACalmAnswerIsOneSpellFromTheAsk) {
    const auto day = dayOf(answer());
    ASSERT_TRUE(day);
    EXPECT_EQ(day->spells, (std::vector<Spell>{Spell(WeatherKind::rain, 2, asked)}));
    EXPECT_EQ(day->asked, asked);
    EXPECT_EQ(day->temperatures, std::nullopt);
    EXPECT_EQ(day->place, std::nullopt);
}

TEST(WeatherAnswer, AFullAnswerKeepsEverySpellTheTemperaturesAndThePlace) {
    const auto day = dayOf(answer({{"nextKind", R"("clouds")"}, {"nextLevel", "1"}, {"nextAt", hourLater},
                                   {"laterKind", R"("clear")"}, {"laterLevel", "0"}, {"laterAt", twoHoursLater},
                                   {"tempsAt", secondsText(asked - 600)}, {"temps", R"("12,-3,0")"},
                                   {"feels", R"("10,-8,-1")"}, {"place", R"("Zürich 🏔")"}}));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->spells, (std::vector<Spell>{Spell(WeatherKind::rain, 2, asked),
                                               Spell(WeatherKind::clouds, 1, asked + 3600),
                                               Spell(WeatherKind::clear, 0, asked + 7200)}));
    ASSERT_TRUE(day->temperatures);
    EXPECT_EQ(*day->temperatures, (Temperatures{asked - 600, {12, -3, 0}, {10, -8, -1}}));
    EXPECT_EQ(day->place, "Zürich 🏔");
}

// Whatever the catalogue or the day refuses leaves no day at all, so a caller keeps its previous one.
TEST(WeatherAnswer, RefusedAnswers) {
    // An empty slot has no kind, level 0 and moment 0, and the later slot may be filled only if
    // the next one is. Moments have to rise strictly from next to later, so an equal moment is
    // refused like an earlier one. A change must also bring a different kind: rain at level 2
    // cannot turn into rain at level 3, and a change to none is refused.
    const std::vector<AnswerCase> cases = {
        {"no kind", {{"kind", ""}}},
        {"no later slot", {{"laterAt", ""}}},
        {"an unknown kind", {{"kind", R"("hail")"}}},
        {"a kind in capitals", {{"kind", R"("Rain")"}}},
        {"a level of 4", {{"level", "4"}}},
        {"a negative level", {{"level", "-1"}}},
        {"a level as text", {{"level", R"("2")"}}},
        {"a fractional level", {{"level", "1.5"}}},
        {"kind none at level 1", {{"kind", R"("none")"}, {"level", "1"}}},
        {"an empty next slot before a later change",
         {{"laterKind", R"("snow")"}, {"laterLevel", "1"}, {"laterAt", hourLater}}},
        {"the later change at the next change's moment",
         {{"nextKind", R"("snow")"}, {"nextLevel", "1"}, {"nextAt", hourLater},
          {"laterKind", R"("clear")"}, {"laterLevel", "1"}, {"laterAt", hourLater}}},
        {"the later change before the next",
         {{"nextKind", R"("snow")"}, {"nextLevel", "1"}, {"nextAt", twoHoursLater},
          {"laterKind", R"("clear")"}, {"laterLevel", "1"}, {"laterAt", hourLater}}},
        {"a change to the same kind", {{"nextKind", R"("rain")"}, {"nextLevel", "3"}, {"nextAt", hourLater}}},
        {"a change to none", {{"nextKind", R"("none")"}, {"nextLevel", "0"}, {"nextAt", hourLater}}},
        {"an empty slot with a kind", {{"nextKind", R"("snow")"}, {"nextLevel", "0"}, {"nextAt", "0"}}},
        {"an empty slot with a level", {{"nextLevel", "1"}}},
        {"a later change of the first spell's kind after another",
         {{"nextKind", R"("snow")"}, {"nextLevel", "1"}, {"nextAt", hourLater},
          {"laterKind", R"("snow")"}, {"laterLevel", "2"}, {"laterAt", twoHoursLater}}},
        {"a negative moment", {{"nextKind", R"("snow")"}, {"nextLevel", "1"}, {"nextAt", "-5"}}},
        {"temperatures of 26 values", {{"tempsAt", "1"}, {"temps", R"("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26")"}}},
        {"a temperature of four digits", {{"tempsAt", "1"}, {"temps", R"("1000")"}, {"feels", R"("1")"}}},
        {"a place with a line break", {{"place", R"("Oslo\n")"}}},
        {"a place with a control character", {{"place", R"("Os\u0085lo")"}}},
        {"a place of 49 characters", {{"place", "\"" + std::string(49, 'a') + "\""}}},
        {"a place holding <", {{"place", R"("<b>Oslo")"}}},
        {"an array", {{"place", R"(["Oslo"])"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dayOf(answer(c.members)), std::nullopt) << c.name;

    EXPECT_EQ(dayOf("[1]"), std::nullopt);
    EXPECT_EQ(dayOf(answer() + " "), dayOf(answer())); // white space is no fault
    // The 9 is the cost of the added member without its content: a comma, five characters for the
    // quoted name, a colon and the two quotes of the value. That makes exactly 1,024 bytes, the
    // largest size accepted, so one more space refuses the text although white space alone does no
    // harm. An unknown member does not refuse it either.
    const std::string padded = answer({{"pad", "\"" + std::string(1024 - answer().size() - 9, 'x') + "\""}});
    ASSERT_EQ(padded.size(), 1024u);
    EXPECT_TRUE(dayOf(padded));
    EXPECT_EQ(dayOf(padded + " "), std::nullopt); // 1,025 bytes
}

// The day itself refuses what does not hold together even when every field passed the catalogue.
TEST(WeatherAnswer, TheDayChecksTheFieldsItIsGiven) {
    using Fields = RelayMessage::Fields;
    const Fields calm = *RelayMessage::response("weather", answer());
    EXPECT_TRUE(WeatherDay::fromAnswer(calm, asked));
    EXPECT_EQ(WeatherDay::fromAnswer(Fields{}, asked), std::nullopt);
    // These eight have to be present with their own type even when the answer is calm. An empty
    // slot is stated by its values, not by leaving the members out.
    for (const char* name : {"kind", "level", "nextKind", "nextLevel", "nextAt", "laterKind", "laterLevel", "laterAt"}) {
        Fields missing = calm;
        missing.erase(name);
        EXPECT_EQ(WeatherDay::fromAnswer(missing, asked), std::nullopt) << name;
        Fields wrongType = calm;
        wrongType[name] = true;
        EXPECT_EQ(WeatherDay::fromAnswer(wrongType, asked), std::nullopt) << name;
    }
    // The optional parts never refuse the day.
    for (const char* name : {"tempsAt", "temps", "feels", "place"}) {
        Fields missing = calm;
        missing.erase(name);
        EXPECT_TRUE(WeatherDay::fromAnswer(missing, asked)) << name;
    }
    Fields strong = calm;
    // The catalogue refuses a level of 4, but fields given directly are clamped by Spell instead:
    // 7 becomes 3 and the day stands.
    strong["level"] = std::int64_t{7};
    EXPECT_EQ(WeatherDay::fromAnswer(strong, asked)->spells.front().level, 3);
}

TEST(WeatherAnswer, BadTemperaturesOrPlaceOnlyLeaveThemOut) {
    const std::vector<AnswerCase> cases = {
        {"25 air values and 24 felt",
         {{"tempsAt", "1"}, {"temps", R"("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25")"},
          {"feels", R"("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24")"}}},
        {"no start", {{"tempsAt", "0"}, {"temps", R"("1")"}, {"feels", R"("1")"}}},
        {"no felt values", {{"tempsAt", "1"}, {"temps", R"("1")"}, {"feels", R"("")"}}},
    };
    // Each list here passes the catalogue on its own. What fails is the combination of start, air
    // and felt values, so the series is dropped and the day survives.
    for (const auto& c : cases) {
        const auto day = dayOf(answer(c.members));
        ASSERT_TRUE(day) << c.name;
        EXPECT_EQ(day->temperatures, std::nullopt) << c.name;
    }
    EXPECT_EQ(dayOf(answer({{"place", R"("")"}}))->place, std::nullopt);
    EXPECT_EQ(dayOf(answer({{"place", "\"" + std::string(48, 'a') + "\""}}))->place, std::string(48, 'a'));
}

TEST(WeatherAnswer, AChangeMayBeginJustBeforeTheAsk) {
    const auto day = dayOf(answer({{"nextKind", R"("clear")"}, {"nextLevel", "1"}, {"nextAt", secondsText(asked - 5)}}));
    ASSERT_TRUE(day);
    // Spells keep the order of the answer, so their starts may run backwards here: rain begins at
    // asked, clear five seconds before. At asked the clear spell is in force. Ten seconds earlier
    // neither has begun, and the first in the list is given.
    EXPECT_EQ(day->spell(asked), Spell(WeatherKind::clear, 1, asked - 5));
    EXPECT_EQ(day->spell(asked - 10), Spell(WeatherKind::rain, 2, asked));
}

TEST(WeatherSpell, LevelsAreKeptInRangeAndNoneHasNone) {
    EXPECT_EQ(Spell(WeatherKind::none, 2, 0).level, 0);
    EXPECT_EQ(Spell(WeatherKind::snow, -4, 0).level, 0);
    EXPECT_EQ(Spell(WeatherKind::snow, 2, 0).level, 2);
    EXPECT_EQ(Spell(WeatherKind::storm, INT64_MAX, 0).level, 3);
}

TEST(WeatherPlace, NamesAreCheckedWholeAndReturnedUnchanged) {
    struct Case {
        std::string text;
        bool kept;
    };
    // Length is counted in characters, not bytes: the four-byte character and 47 letters take 51
    // bytes but make 48 characters, the most allowed. Nothing is trimmed, so outer spaces survive.
    // The bytes C2 9F encode one control character, while a lone FF is not valid UTF-8. The NUL
    // case passes its length of 5, because the string would otherwise end at the NUL and be
    // accepted as plain text.
    const std::vector<Case> cases = {
        {"Berlin", true},
        {" Sankt Gallen ", true},
        {std::string(48, 'x'), true},
        {"\xF0\x9F\x8C\xA7" + std::string(47, 'x'), true}, // a character outside the basic plane counts once
        {std::string(49, 'x'), false},
        {"", false},
        {"Bern\n", false},
        {"Ber\tn", false},
        {"Ber\x7Fn", false},
        {"Ber\xC2\x9Fn", false},
        {"Ber\"n", false},
        {"Ber\\n", false},
        {"Ber>n", false},
        {"Ber\xFFn", false},
        {std::string("Ber\0n", 5), false},
    };
    for (const auto& c : cases) {
        const auto name = WeatherDay::placeName(c.text);
        EXPECT_EQ(name.has_value(), c.kept) << c.text;
        if (name) {
            EXPECT_EQ(*name, c.text);
        }
    }
    EXPECT_EQ(WeatherDay::make({Spell(WeatherKind::fog, 1, 0)}, 0, std::nullopt, "a<b").place, std::nullopt);
}

TEST(WeatherTemperatures, ReadsListsOfIntegers) {
    using List = std::vector<std::int64_t>;
    EXPECT_EQ(Temperatures::tenthsOf("12,-3,0"), (List{12, -3, 0}));
    EXPECT_EQ(Temperatures::tenthsOf("+7"), (List{7}));
    EXPECT_EQ(Temperatures::tenthsOf("-9223372036854775808"), (List{INT64_MIN}));
    for (const char* text : {"", "12, -3", "12,,3", ",1", "1,", "1.5", "+-1", "-", "+", "1e3", "9223372036854775808",
                             "0x10", " 1"})
        EXPECT_EQ(Temperatures::tenthsOf(text), std::nullopt) << text;
}

TEST(WeatherTemperatures, SeriesAreOfEqualListsWithinBounds) {
    using List = std::vector<std::int64_t>;
    EXPECT_TRUE(Temperatures::make(0, List(25, 999), List(25, -999)));
    EXPECT_EQ(Temperatures::make(0, List(26, 1), List(26, 1)), std::nullopt);
    EXPECT_EQ(Temperatures::make(0, List{}, List{}), std::nullopt);
    EXPECT_EQ(Temperatures::make(0, List(3, 1), List(2, 1)), std::nullopt);
    EXPECT_EQ(Temperatures::make(0, List{1000}, List{1}), std::nullopt);
    // INT64_MIN has no positive counterpart in 64 bits, so a bound check that took the absolute
    // value would overflow on it.
    EXPECT_EQ(Temperatures::make(0, List{1}, List{INT64_MIN}), std::nullopt);
    EXPECT_EQ(Temperatures::make(0, std::nullopt, List{1}), std::nullopt);
}

TEST(WeatherTemperatures, AReadingHoldsForItsHourAndLooksADayAhead) {
    const double noon = 1700049600; // 2023-11-15 12:00 UTC
    std::vector<std::int64_t> air(25);
    std::vector<std::int64_t> felt(25);
    for (std::size_t i = 0; i < air.size(); ++i) {
        air[i] = static_cast<std::int64_t>(i) * 10 - 50; // -5.0 °C rising by a degree an hour
        felt[i] = air[i] - 20;
    }
    // Changed after the loop, so felt[0] keeps -70, made from the old -50. The first reading is
    // therefore 30 degrees felt as -7, and its low is air[1] = 10 - 50 = -40 tenths.
    air[0] = 300; // the warmest hour is the first
    const Temperatures temps = *Temperatures::make(noon, air, felt);

    EXPECT_EQ(temps.reading(noon - 60), std::nullopt);
    EXPECT_EQ(temps.reading(noon), (Temperatures::Reading{30, -7, 30, -4}));
    EXPECT_EQ(temps.reading(noon + hour - 1), temps.reading(noon));
    // The first hour's 30 no longer counts, so the high is air[24] = 240 - 50 = 190 tenths, or 19.
    // High and low come from the air list: the felt -6 does not lower the -4.
    EXPECT_EQ(temps.reading(noon + hour), (Temperatures::Reading{-4, -6, 19, -4})); // hours 1 to 24
    EXPECT_EQ(temps.reading(noon + 24 * hour), (Temperatures::Reading{19, 17, 19, 19}));
    EXPECT_EQ(temps.reading(noon + 25 * hour), std::nullopt);

    // The result is strictly later than the moment passed in, so a caller standing on an hour gets
    // the following one and not the same again. Past the last start, at hour 24, there is none.
    EXPECT_EQ(temps.nextHour(noon - hour), noon);
    EXPECT_EQ(temps.nextHour(noon), noon + hour);
    EXPECT_EQ(temps.nextHour(noon + hour / 2), noon + hour);
    EXPECT_EQ(temps.nextHour(noon + 23 * hour + 1), noon + 24 * hour);
    EXPECT_EQ(temps.nextHour(noon + 24 * hour + 600), std::nullopt);

    // Every ordered comparison with NaN is false, so it can slip through a range check written as
    // refusals, and converting it to an index is undefined.
    const double nan = std::nan("");
    EXPECT_EQ(temps.reading(nan), std::nullopt);
    EXPECT_EQ(temps.nextHour(nan), std::nullopt);

    // The day ahead is the hour itself and the 24 after it: from the first hour, the 25th counts for
    // the high and the low.
    std::vector<std::int64_t> flat(Temperatures::maxHours, 0);
    flat.back() = 99;
    EXPECT_EQ(Temperatures::make(noon, flat, flat)->reading(noon), (Temperatures::Reading{0, 0, 9.9, 0}));
    flat.back() = -99;
    EXPECT_EQ(Temperatures::make(noon, flat, flat)->reading(noon), (Temperatures::Reading{0, 0, 0, -9.9}));
}

TEST(WeatherDayAsked, CoversADayFromAMinuteBeforeItsAsk) {
    const WeatherDay day = WeatherDay::make({Spell(WeatherKind::clear, 1, asked)}, asked, std::nullopt, std::nullopt);
    EXPECT_TRUE(day.covers(asked - 60));
    EXPECT_TRUE(day.covers(asked + 86399.9));
    EXPECT_FALSE(day.covers(asked - 60.1));
    EXPECT_FALSE(day.covers(asked + 86400));
    EXPECT_EQ(day.reading(asked), std::nullopt);
}

TEST(WeatherDayAsked, SpellsInForceAndAhead) {
    const Spell rain(WeatherKind::rain, 0, asked);
    const Spell clouds(WeatherKind::clouds, 2, asked + 3600);
    const Spell clear(WeatherKind::clear, 1, asked + 7200);
    const WeatherDay day = WeatherDay::make({rain, clouds, clear}, asked, std::nullopt, std::nullopt);
    EXPECT_EQ(day.spell(asked - 30), rain); // before anything began: the first
    EXPECT_EQ(day.spell(asked + 3599), rain);
    EXPECT_EQ(day.spell(asked + 3600), clouds);
    EXPECT_EQ(day.spell(asked + 90000), clear);
    // A spell is ahead when it starts strictly after the moment. Before the first start this
    // includes rain, which spell() already gives as the one in force.
    EXPECT_EQ(day.ahead(asked - 30), (std::vector<Spell>{rain, clouds, clear}));
    EXPECT_EQ(day.ahead(asked + 3600), (std::vector<Spell>{clear}));
    EXPECT_TRUE(day.ahead(asked + 7200).empty());

    const WeatherDay empty = WeatherDay::make({}, asked, std::nullopt, std::nullopt);
    EXPECT_EQ(empty.spell(asked), Spell(WeatherKind::none, 0, asked));
}
