// The app model's side of the weather feed: only the real run asks and shows; the answer reaches
// the pet's stage, its story the pet once, and the readout the model's observers; the effects switch
// reaches the stage; Delete Everything forgets the day and asks again.
#include "Support.h"

#include "protocol/ShellText.h"
#include "weather/WeatherFile.h"

#include <gtest/gtest.h>

namespace pelorix::test {
namespace {

std::string rainyDay(double now) {
    const std::string at = std::to_string(static_cast<long long>(now));
    return R"({"kind":"rain","level":2,"nextKind":"none","nextLevel":0,"nextAt":0,"laterKind":"none",)"
           R"("laterLevel":0,"laterAt":0,"tempsAt":)" + at + R"(,"temps":"150","feels":"140","place":"Bremen"})";
}

TEST(WeatherHooks, TheRealRunShowsTheDayAndTellsItOnce) {
    ModelRig rig;
    int changes = 0;
    QObject::connect(&rig.model->feeds(), &ModelFeeds::weatherChanged, [&] { ++changes; });
    rig.model->start(LaunchOptions());
    rig.model->enter();
    ScriptedPet& pet = rig.pet();
    pet.answerStart(true);
    pet.onReady();
    ASSERT_EQ(rig.weatherAsks.size(), 1u);
    const std::string none = "send " + ShellText::weather(WeatherKind::none, 0);
    EXPECT_EQ(pet.count(none), 1u);

    rig.weatherAsks[0](WeatherFeed::Answer{200, rainyDay(rig.now), std::nullopt});
    const std::string rain = "send " + ShellText::weather(WeatherKind::rain, 2);
    EXPECT_EQ(pet.count(rain), 1u);
    EXPECT_EQ(pet.count("send " + *ShellText::say("Rain all day.", ShellText::Tone::plain)), 1u);
    ASSERT_TRUE(rig.model->feeds().weatherNow());
    EXPECT_EQ(rig.model->feeds().weatherNow()->place, "Bremen");
    EXPECT_EQ(rig.model->feeds().weatherNow()->reading->now, 15.0);
    EXPECT_EQ(rig.model->feeds().weatherStory(), "Rain all day.");
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(WeatherFile::read(rig.data));

    // The stage reports ready again (a new stage): the weather again, the story not.
    pet.onReady();
    EXPECT_EQ(pet.count(rain), 2u);
    EXPECT_EQ(pet.count("send " + *ShellText::say("Rain all day.", ShellText::Tone::plain)), 1u);

    // The effect switch: the stage rests, the readout stays.
    rig.model->set(&Profile::weatherEffects, false);
    EXPECT_EQ(pet.count(none), 2u);
    EXPECT_TRUE(rig.model->feeds().weatherNow());

    // Delete Everything: the day is gone, nothing is shown, and the feed asks again.
    rig.model->deleteEverything();
    EXPECT_FALSE(rig.model->feeds().weatherNow());
    EXPECT_FALSE(rig.model->feeds().weatherStory());
    EXPECT_FALSE(WeatherFile::read(rig.data));
    EXPECT_EQ(rig.weatherAsks.size(), 2u);
}

// The wake-up timer does not count a sleeping computer's time: waking looks at the clock again.
TEST(WeatherHooks, AfterTheComputerSleptThroughTheDayItIsNoLongerShown) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    ScriptedPet& pet = rig.pet();
    pet.answerStart(true);
    pet.onReady();
    ASSERT_EQ(rig.weatherAsks.size(), 1u);
    rig.weatherAsks[0](WeatherFeed::Answer{200, rainyDay(rig.now), std::nullopt});
    ASSERT_TRUE(rig.model->feeds().weatherNow());

    rig.model->lifecycle().willSleep();
    rig.now += 2 * 86400;
    rig.model->lifecycle().didWake();
    EXPECT_FALSE(rig.model->feeds().weatherNow());
    EXPECT_EQ(pet.calls.back(), "send " + ShellText::weather(WeatherKind::none, 0));
    EXPECT_EQ(rig.weatherAsks.size(), 2u);
}

TEST(WeatherHooks, OtherRunsNeitherAskNorShow) {
    for (const char* mode : {"hidden", "measure"}) {
        ModelRig rig;
        rig.model->start(ModelRig::mode(mode));
        rig.model->enter();
        ScriptedPet& pet = rig.pet();
        pet.answerStart(true);
        pet.onReady();
        EXPECT_TRUE(rig.weatherAsks.empty()) << mode;
        EXPECT_EQ(pet.count("send " + ShellText::weather(WeatherKind::none, 0)), 0u) << mode;
    }
}

} // namespace
} // namespace pelorix::test
