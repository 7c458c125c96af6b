// The usage catalogue, the counts and the report text: every field checked both ways, by counting
// into it and by reading it back from the report.
#include "storage/Profile.h"
#include "usage/UsageCatalog.h"
#include "usage/UsageReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace pelorix {
namespace {

// The facts shared by the report tests; a test that needs another value changes its own copy. The
// braces fill UsageContext by position, so reordering its members would shift these values. An age
// of 7 days is the lower edge of the 7_29 bucket, which the example report relies on.
UsageContext context(std::string version = "1.4") {
    return UsageContext{std::move(version), UsagePolicy::Channel::direct, 15, "en", false, 7};
}

// Maps an item to its slot. The mix matters: crown, bow, bell_collar and glasses are values the
// report writes as themselves, while tophat and boots have a slot but come out as "other".
const UsageWardrobe wardrobe{{"crown", "head"},  {"bow", "head"},     {"bell_collar", "top"},
                             {"glasses", "accessory"}, {"boots", "feet"}, {"tophat", "head"}};

// The value the report text gives a name, or absent.
std::optional<std::string> valueIn(const std::string& text, const std::string& name) {
    // Walks the pairs between commas. After the last pair find gives npos, which min turns into
    // the text's size, so at ends one past it and the loop stops: in "ver=1.4,os=15" the ends are
    // 7 and 13, and at goes 0, 8, 14.
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        const std::string pair = text.substr(at, end - at);
        // The match must start the pair and include the equals sign, so "vol" does not find
        // "c_vol=2" and "bed" does not find "bedh=23".
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return std::nullopt;
}

TEST(UsageCatalog, FieldsAreTheTablesInOrderWithUniqueNames) {
    const auto& fields = UsageCatalog::fields();
    // The positions below pin the edges of the tables: 7 context fields (0 to 6), 27 settings (7
    // to 33), 27 change counts (34 to 60), then 25 from "mins" to "menu", which makes 86. Adding a
    // field moves the edges after it, so these numbers must change together.
    ASSERT_EQ(fields.size(), 86u);
    std::set<std::string> names;
    for (const auto& f : fields) EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_EQ(fields[0].name, "ver");
    EXPECT_EQ(fields[6].name, "inst");
    EXPECT_EQ(fields[7].name, "sound");
    EXPECT_EQ(fields[33].name, "o_acc");
    EXPECT_EQ(fields[34].name, "c_sound");
    EXPECT_EQ(fields[61].name, "mins");
    EXPECT_EQ(fields[62].name, "g_pet");
    EXPECT_EQ(fields.back().name, "menu");
    EXPECT_EQ(UsageCatalog::byName().size(), 86u);
    EXPECT_EQ(fields[34].group, UsageCatalog::Group::change);
    EXPECT_EQ(fromRaw<UsageCatalog::Group>("use"), UsageCatalog::Group::use);
    // The raw text has to match whole: "uses" begins with "use" and still gives no group.
    EXPECT_EQ(fromRaw<UsageCatalog::Group>("uses"), std::nullopt);
    EXPECT_EQ(fromRaw<UsagePolicy::Channel>("store"), UsagePolicy::Channel::store);
    // Ties the tests to a build whose channel is direct; built for the store channel, this line
    // fails.
    EXPECT_EQ(UsagePolicy::current, UsagePolicy::direct);
    EXPECT_NE(UsagePolicy::store, UsagePolicy::direct);
}

TEST(UsageCatalog, CapsAndChoices) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> max;
    };
    // The cap depends on the kind of count: 999 for setting changes, 99999 for minutes and
    // gestures, 9999 for the remaining names here. A setting, a context field, an unknown name and
    // an empty name have no cap, which is how a caller can tell that a name is not a count.
    for (const Case& c : {Case{"c_sound", 999}, Case{"c_o_acc", 999}, Case{"mins", 99999}, Case{"g_pet", 99999},
                          Case{"g_tease", 99999}, Case{"n_fridge", 9999}, Case{"p_hide", 9999}, Case{"scenes", 9999},
                          Case{"menu", 9999}, Case{"vol", std::nullopt}, Case{"ver", std::nullopt},
                          Case{"g_wave", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(UsageCatalog::max(c.name), c.max) << c.name;

    struct Choice {
        const char* name;
        const char* value;
        std::optional<std::string> answer;
    };
    // Three outcomes are kept apart. A listed value comes back as itself, an unlisted one becomes
    // "other" where the field has that choice, and otherwise there is no answer, as for an age of
    // "8", a count, the version or an unknown name. Case counts, so "DE" is not "de".
    for (const Choice& c : {Choice{"lang", "de", "de"}, Choice{"lang", "fr", "other"}, Choice{"lang", "DE", "other"},
                            Choice{"age", "7_29", "7_29"}, Choice{"age", "8", std::nullopt},
                            Choice{"mins", "1", std::nullopt}, Choice{"ver", "1.4", std::nullopt},
                            Choice{"nope", "1", std::nullopt}, Choice{"o_bottom", "kilt", "other"}})
        EXPECT_EQ(UsageCatalog::choice(c.name, c.value), c.answer) << c.name << "=" << c.value;
}

TEST(UsageCatalog, VersionForm) {
    for (const char* good : {"1.4", "12.0.3", "0.0", "999.999.999"}) EXPECT_TRUE(UsageCatalog::isVersion(good)) << good;
    for (const char* bad : {"", "1", "1.2.3.4", "1.2345", "1234.1", "1.4b", "1. 4", "1-4", ".1.2", "1..2", "1.2.",
                            "v1.2", "1.2\n"})
        EXPECT_FALSE(UsageCatalog::isVersion(bad)) << bad;
}

TEST(UsageCounts, AddsWithinCapsAndIgnoresWhatIsNotACount) {
    UsageCounts counts;
    counts.add("g_pet", 5);
    counts.add("g_pet", 5);
    EXPECT_EQ(counts.values["g_pet"], 10);
    counts.add("g_pet", 99999);
    EXPECT_EQ(counts.values["g_pet"], 99999);
    // The count already stands at its cap, so a plain sum with the largest 64-bit number would
    // overflow. The clamp has to work without forming that sum.
    counts.add("g_pet", std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(counts.values["g_pet"], 99999);
    const UsageCounts before = counts;
    // "mins" is a count in the catalogue, yet add ignores it because minutes are worked out from
    // the seconds given to onScreen. The other three are no counts at all, and amounts of zero or
    // less change nothing either.
    for (const char* name : {"mins", "g_wave", "vol", "ver"}) counts.add(name, 3);
    counts.add("menu", 0);
    counts.add("menu", -4);
    EXPECT_EQ(counts, before);

    // gesture lowercases its argument before adding the prefix, so "tailPull" lands on g_tailpull.
    // need does not: "Fridge" would be n_Fridge, which the catalogue lacks, so it is dropped and
    // n_fridge stays at 1.
    counts.gesture("Poke");
    counts.gesture("tailPull");
    counts.need("fridge");
    counts.need("Fridge");
    counts.game("fetch");
    EXPECT_EQ(counts.values["g_poke"], 1);
    EXPECT_EQ(counts.values["g_tailpull"], 1);
    EXPECT_EQ(counts.values["n_fridge"], 1);
    // Looks with count because the [] operator would insert the missing key with a zero.
    EXPECT_EQ(counts.values.count("n_Fridge"), 0u);
    EXPECT_EQ(counts.values["p_fetch"], 1);
}

TEST(UsageCounts, SecondsBecomeMinutesAndComeOffWhenSent) {
    UsageCounts counts;
    EXPECT_TRUE(counts.isEmpty());
    // Less than a full minute counts as empty and reports no "mins", but the 59 seconds are kept:
    // one more second completes the first minute.
    counts.onScreen(59);
    EXPECT_TRUE(counts.isEmpty());
    EXPECT_EQ(counts.reported().count("mins"), 0u);
    counts.onScreen(1);
    EXPECT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.reported().at("mins"), 1);
    counts.onScreen(0);
    counts.onScreen(-100);
    EXPECT_EQ(counts.seconds, 60);
    counts.onScreen(std::numeric_limits<std::int64_t>::max());
    // The ceiling is 99999 * 60 + 59, the last second that still divides down to 99999 minutes.
    EXPECT_EQ(counts.seconds, 5999999);
    EXPECT_EQ(counts.reported().at("mins"), 99999);

    UsageCounts a;
    // Subtracting takes off the whole minutes that were reported, so 150 - 2 * 60 leaves 30
    // seconds to count towards the next report. With 90 seconds the same step would give -30, and
    // it stops at 0.
    a.onScreen(150);
    a.subtract({{"mins", 2}});
    EXPECT_EQ(a.seconds, 30);
    UsageCounts b;
    b.onScreen(90);
    b.subtract({{"mins", 2}});
    EXPECT_EQ(b.seconds, 0);

    UsageCounts c;
    c.add("menu", 3);
    c.add("g_pet", 3);
    // Taking off more than is there removes the entry instead of leaving zero or a negative
    // number, and a name that was not counted gets no entry.
    c.subtract({{"menu", 5}, {"g_pet", 2}, {"scenes", 4}});
    EXPECT_EQ(c.values.count("menu"), 0u);
    EXPECT_EQ(c.values.at("g_pet"), 1);
    EXPECT_EQ(c.values.count("scenes"), 0u);
}

TEST(UsageReport, VolumeStepsAndFirstHours) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Volume goes to quarters, rounded up: 0.2501 * 4 is just over 1 and gives 2, and even 1e-9
    // gives 1, so step 0 means silence. 3.0 is held at 4 while infinity gives 0, so values that
    // are not finite must be sorted out before the upper limit is applied.
    const std::pair<double, int> steps[] = {{0, 0},      {0.25, 1}, {0.2501, 2}, {0.5, 2}, {0.75, 3},
                                            {0.76, 4},   {1.0, 4},  {3.0, 4},    {-1, 0},  {nan, 0},
                                            {inf, 0},    {1e-9, 1}};
    for (const auto& [volume, step] : steps) EXPECT_EQ(UsageReport::volumeStep(volume), step) << volume;

    EXPECT_EQ(UsageReport::firstHour(HourSet::bedtime()), "23");
    // An empty set needs its own word, since "0" already means that the hours start at midnight.
    EXPECT_EQ(UsageReport::firstHour(HourSet()), "none");
    EXPECT_EQ(UsageReport::firstHour(HourSet::all()), "0");
    EXPECT_EQ(UsageReport::firstHour(HourSet::ofHours({1, 2, 5})), "1");
}

TEST(UsageReport, SettingsSnapshotReadsTheOutfitBySlotAndNormalises) {
    Profile p;
    // Order decides here. "unknown" has no slot in the wardrobe and is passed over, then tophat
    // takes the head slot before crown, so o_head is "other" although crown is a listed value.
    p.outfit = {"unknown", "tophat", "crown", "glasses", "boots"};
    p.character = "unicorn";
    const auto s = UsageReport::settings(p, wardrobe);
    ASSERT_EQ(s.size(), 27u);
    EXPECT_EQ(s.at("o_head"), "other"); // the first head item of the outfit, outside the list
    EXPECT_EQ(s.at("o_acc"), "glasses");
    EXPECT_EQ(s.at("o_feet"), "other");
    EXPECT_EQ(s.at("o_top"), "none");
    EXPECT_EQ(s.at("char"), "other");

    Profile q;
    // The slot comes from the wardrobe, not from the item's name. With glasses filed under head,
    // o_acc stays "none", and o_head says "other" because glasses are not among its listed values.
    q.outfit = {"glasses"};
    EXPECT_EQ(UsageReport::settings(q, {{"glasses", "head"}}).at("o_acc"), "none"); // never another slot's item
    EXPECT_EQ(UsageReport::settings(q, {{"glasses", "head"}}).at("o_head"), "other");
}

TEST(UsageReport, TheExampleReport) {
    Profile p;
    p.volume = 0.5;
    p.outfit = {"crown"};
    UsageCounts counts;
    counts.add("c_vol", 2);
    // 5730 seconds are 95 full minutes; the half minute is cut off, not rounded up.
    counts.onScreen(95 * 60 + 30);
    counts.add("g_pet", 14);
    counts.add("g_tickle", 3);
    counts.add("n_fridge", 1);
    counts.add("p_fetch", 2);
    counts.add("menu", 5);
    // Context and settings are written in full, even at their defaults, while counts appear only
    // when above zero. The comparison is with an optional, so a report that could not be made
    // fails here instead of being read.
    EXPECT_EQ(UsageReport::text(p, wardrobe, context(), false, counts),
              "ver=1.4,chan=direct,os=15,lang=en,paired=0,age=7_29,inst=0,sound=1,vol=2,size=normal,pace=normal,"
              "accent=amber,wander=1,idle=1,full=0,wfx=1,notif=0,login=0,bed=1,bedh=23,quiet=1,quieth=22,"
              "seasons=automatic,multi=0,away=0,mutefx=0,tpause=0,autoacc=0,char=fox,o_head=crown,o_top=none,"
              "o_bottom=none,o_feet=none,o_acc=none,c_vol=2,mins=95,g_pet=14,g_tickle=3,n_fridge=1,p_fetch=2,menu=5");
}

TEST(UsageReport, ContextValues) {
    struct Case {
        std::optional<std::int64_t> age;
        const char* bucket;
    };
    // Both edges of each bucket are tried, so a limit moved by one day shows up. An unknown age
    // and a negative one share "0" with the first day.
    for (const Case& c : {Case{std::nullopt, "0"}, Case{0, "0"}, Case{-3, "0"}, Case{1, "1_6"}, Case{6, "1_6"},
                          Case{7, "7_29"}, Case{29, "7_29"}, Case{30, "30_89"}, Case{89, "30_89"}, Case{90, "90p"},
                          Case{5000, "90p"}}) {
        UsageContext facts = context();
        facts.ageDays = c.age;
        const auto text = UsageReport::text(Profile{}, {}, facts, false, {});
        ASSERT_TRUE(text);
        EXPECT_EQ(valueIn(*text, "age"), c.bucket);
    }
    const std::pair<std::int64_t, const char*> systems[] = {{14, "other"}, {15, "15"}, {26, "26"}, {28, "28"}, {-1, "other"}};
    for (const auto& [major, os] : systems) {
        UsageContext facts = context();
        facts.osMajor = major;
        EXPECT_EQ(valueIn(*UsageReport::text(Profile{}, {}, facts, false, {}), "os"), os);
    }
    UsageContext facts = context();
    facts.language = "fr";
    facts.paired = true;
    facts.channel = UsagePolicy::Channel::store;
    const auto text = *UsageReport::text(Profile{}, {}, facts, true, {});
    EXPECT_EQ(valueIn(text, "lang"), "other");
    EXPECT_EQ(valueIn(text, "paired"), "1");
    EXPECT_EQ(valueIn(text, "chan"), "store");
    EXPECT_EQ(valueIn(text, "inst"), "1");
    EXPECT_EQ(valueIn(text, "mins"), std::nullopt); // counts of 0 are never written

    // A malformed version yields no report text at all; it is not replaced by "other" as an
    // unlisted language is.
    for (const char* bad : {"", "1", "1.2.3.4", "1.2a"}) EXPECT_FALSE(UsageReport::text(Profile{}, {}, context(bad), false, {}));
}

// Every count field, counted past its cap, is written at its cap; every setting value a row lists
// reaches the text as itself.
TEST(UsageReport, EveryFieldBothWays) {
    UsageCounts counts;
    for (const auto& f : UsageCatalog::fields())
        if (const auto* cap = std::get_if<UsageCatalog::Count>(&f.kind)) {
            if (f.name == "mins") {
                // "mins" has to go in as seconds because add ignores it. The extra 1000 seconds
                // pass the cap, and the clamp brings the result back to 99999 minutes.
                counts.onScreen(cap->max * 60 + 1000);
            } else {
                counts.add(f.name, cap->max + 1);
            }
        }
    // The longest form a version can take, so that the size check further down measures a nearly
    // full report.
    UsageContext facts = context("123.123.123");
    facts.language = "other";
    const auto text = UsageReport::text(Profile{}, wardrobe, facts, true, counts);
    ASSERT_TRUE(text);
    for (const auto& f : UsageCatalog::fields()) {
        const auto value = valueIn(*text, f.name);
        ASSERT_TRUE(value) << f.name;
        if (const auto* cap = std::get_if<UsageCatalog::Count>(&f.kind)) {
            EXPECT_EQ(*value, std::to_string(cap->max)) << f.name;
        }
    }
    // The longest text the catalogue allows stays well inside the report's limit.
    EXPECT_LE(text->size(), UsageCatalog::maxReportBytes);
    // The lower bound keeps the size check meaningful: if fields went missing, a short text would
    // pass the upper limit easily.
    EXPECT_GT(text->size(), 900u);

    const auto& rows = UsageCatalog::settings();
    ASSERT_EQ(rows.size(), 27u);
    Profile p;
    for (const char* character : {"fox", "dragon_elder", "deer"}) {
        p.character = character;
        EXPECT_EQ(valueIn(*UsageReport::text(p, wardrobe, context(), false, {}), "char"), character);
    }
    p.size = PetSize::large;
    p.accent = Accent::slate;
    p.seasons = SeasonSetting::south;
    p.walkPace = WalkPace::fast;
    p.sound = false;
    p.outfit = {"bell_collar", "bow"};
    const auto t = *UsageReport::text(p, wardrobe, context(), false, {});
    EXPECT_EQ(valueIn(t, "size"), "large");
    EXPECT_EQ(valueIn(t, "accent"), "slate");
    EXPECT_EQ(valueIn(t, "seasons"), "south");
    EXPECT_EQ(valueIn(t, "pace"), "fast");
    EXPECT_EQ(valueIn(t, "sound"), "0");
    EXPECT_EQ(valueIn(t, "o_top"), "bell_collar");
    EXPECT_EQ(valueIn(t, "o_head"), "bow");
}

TEST(UsageCounts, SettingChangesCountOnlyReportedDifferences) {
    Profile a;
    UsageCounts counts;
    counts.changes(a, a, wardrobe);
    EXPECT_TRUE(counts.values.empty());

    Profile quiet = a;
    quiet.sound = false;
    // Going there and back are two changes, although the profile ends as it began.
    counts.changes(a, quiet, wardrobe);
    counts.changes(quiet, a, wardrobe);
    EXPECT_EQ(counts.values.at("c_sound"), 2);

    Profile renamed = a;
    renamed.nickname = "Ada";
    renamed.petName = "Rusty";
    Profile v3 = a;
    // Changes are compared as the report would write them. 0.3 and 0.4 both round up to step 2,
    // unicorn and griffin are both "other", and the names are not reported, so none of these pairs
    // counts.
    v3.volume = 0.3;
    Profile v4 = a;
    v4.volume = 0.4;
    Profile unicorn = a;
    unicorn.character = "unicorn";
    Profile griffin = a;
    griffin.character = "griffin";
    const UsageCounts before = counts;
    counts.changes(a, renamed, wardrobe);
    counts.changes(v3, v4, wardrobe);
    counts.changes(unicorn, griffin, wardrobe);
    EXPECT_EQ(counts, before);

    // Together with the 2 already counted this would make 1202, so the cap of 999 holds for
    // changes as well.
    for (int i = 0; i < 1200; ++i) counts.changes(a, quiet, wardrobe);
    EXPECT_EQ(counts.values.at("c_sound"), 999);
}

} // namespace
} // namespace pelorix
