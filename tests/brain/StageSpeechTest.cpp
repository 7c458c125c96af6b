/*
 * Drives a whole Stage through scripted messages and timed frames and checks what the pet says,
 * how its mouth moves and where its bubble stands. The helpers build an in-memory file set with a
 * chosen speech table and optional voice clips, make a stage from it and keep one clock for
 * messages and frames. A test then starts a line by calling the stage or by sending a Say message,
 * and reads the result from the next frame, the outgoing messages or the state in speech(). Most
 * tests first run awake(), because a line shows only once the stage is initialised, shown and idle
 * or active, and because it clears what the welcome left behind.
 */
#include "StageSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using S = Bridge::StageMessage;
using nlohmann::json;

// A moment whose five lines in every language are the stem and a number: "stem 1" to "stem 5".
json moment(const std::string& stem, const char* who = "both") {
    // "who" limits the moment to one family of speakers; "both" leaves it open to either. Indexing
    // a missing language gives null, which push_back turns into an array, so no array has to be
    // made first.
    json m{{"who", who}};
    for (const char* lang : {"en", "tr", "ja", "de", "es"})
        for (int i = 1; i <= 5; ++i) m[lang].push_back(stem + " " + std::to_string(i));
    return m;
}

// English clips for every line of a moment made by moment(), `seconds` long, and one for a pet sound.
json voiceFor(const std::string& stem, double seconds, const char* family = "fox") {
    json clips = json::array();
    // The text must equal what moment() writes for the same stem and number, since that is how a
    // line and its clip belong together. The levels hold one digit for each frame at 30 frames a
    // second, so a 5 s clip gets 150 nines.
    for (int i = 1; i <= 5; ++i)
        clips.push_back({{"id", "voice.en." + stem + "." + std::to_string(i)},
                         {"lang", "en"},
                         {"text", stem + " " + std::to_string(i)},
                         {"seconds", seconds},
                         {"open", 0.8},
                         {"levels", std::string(static_cast<std::size_t>(seconds * 30), '9')}});
    // This clip is keyed by a sound instead of a text. "happy" is the only sound given here, so
    // any other sound name tests the path without a clip.
    clips.push_back({{"id", "voice.x.happy.1"},
                     {"lang", "x"},
                     {"sound", "happy"},
                     {"seconds", 0.5},
                     {"open", 1},
                     {"levels", "0990"}});
    // The family has to match the speaking character's; passing "dragon" while a fox speaks makes
    // the whole voice file go unused.
    return {{"version", 1}, {"fps", 30}, {"family", family}, {"clips", clips}};
}

using Files = std::map<std::string, std::string, std::less<>>;

// Starts from the complete good set, so only the speech and voice files differ from a working
// stage.
Files withSpeech(json moments, std::optional<json> voice = std::nullopt) {
    auto files = goodFiles();
    files["data/speech.json"] = json{{"moments", std::move(moments)}}.dump();
    // Without a voice the file is removed, not left alone; otherwise clips from the good set could
    // take part in tests that expect none.
    if (voice)
        files["data/voice.json"] = voice->dump();
    else
        files.erase("data/voice.json");
    return files;
}

// A stage driven by time: messages arrive at the current time and frames step it on.
struct Talking {
    std::unique_ptr<Stage> stage;
    // The one clock of a run. Messages go out at the current value and only frame() moves it, so a
    // line started between two frames begins at the time of the earlier one.
    double t = 1;

    explicit Talking(const Files& files) : stage(stageFrom(files)) {}

    void send(const M& message) { (void)stage->receive(message, t); }
    FrameDescription frame(double dt = 1.0 / 60) {
        // Time moves before the frame is drawn, so something sent at t is first seen one step
        // later, at t + 1/60 by default.
        t += dt;
        return stage->frame(t, 1000.0 / 60);
    }
    // Shown, on a display, idle.
    Talking& awake(const std::string& character = "fox") {
        // 140 is the pet's size, which the placement tests later subtract from the y of the feet.
        // The loop below takes at least one frame and gives up after 600 steps of 0.1 s, a minute
        // of stage time. Emptying the messages and the said log afterwards lets a test count only
        // what it caused itself.
        send(M::Init{"show", false, 140, character, 800, 900, -1});
        send(world());
        send(state("idle"));
        // The welcome's plan runs out, and any chirp of it leaves the jaw.
        for (int i = 0; i < 600 && (i == 0 || stage->life().running || stage->speech().voicing); ++i)
            frame(0.1);
        (void)stage->takeMessages();
        (void)stage->takeSaid();
        return *this;
    }
    // Gives the bubble of the last frame only, so an empty result does not show that no bubble
    // appeared on the way. Zero seconds run no frame and give nothing.
    std::optional<FrameDescription::Bubble> bubbleAfter(double seconds) {
        std::optional<FrameDescription::Bubble> last;
        // The small margin keeps rounding in the summed steps from adding a frame: 0.2 s should be
        // 12 frames, even if the twelfth lands a hair short.
        for (double until = t + seconds; t < until - 1e-9;) last = frame().bubble;
        return last;
    }
};

// ---------------------------------------------------------------------------------------------------
// The speech and voice files

TEST(StageSpeechSetup, ReadsBothFilesAndDropsABrokenOneSilently) {
    // The untouched set must yield both files first, so that a missing one in the cases below can
    // be put down to the replaced bytes.
    auto setup = StageFolder::setup(StageFolder::inMemory(goodFiles()), "fox", false, seeded(1));
    ASSERT_TRUE(setup) << setup.problem().text;
    ASSERT_TRUE(setup->speech.speech);
    EXPECT_EQ(setup->speech.speech->aliases.at("need.woken"), "wake");
    ASSERT_TRUE(setup->speech.voice);
    EXPECT_EQ(setup->speech.voice->clips.count("voice.x.sneeze.1"), 1u);

    struct Case {
        const char* path;
        const char* bytes;
    };
    // The cases run from bytes that do not parse to valid JSON of the wrong shape, for each of the
    // two files.
    for (const Case& c : {Case{"data/speech.json", "{not json"}, Case{"data/speech.json", R"({"aliases": {}})"},
                          Case{"data/speech.json", R"({"moments": {"a": {"en": ["one line"]}}})"},
                          Case{"data/voice.json", R"({"version": 1, "fps": 29.97, "clips": []})"},
                          Case{"data/voice.json", "[1, 2]"}}) {
        // A fresh copy each turn, so exactly one file is broken at a time.
        auto files = goodFiles();
        files[c.path] = c.bytes;
        auto broken = StageFolder::setup(StageFolder::inMemory(files), "fox", false, seeded(1));
        ASSERT_TRUE(broken) << c.path << " " << c.bytes;
        // Setup as a whole still succeeds, and the loss stays with the broken file: a bad speech
        // file leaves the voice readable, and the other way round.
        const bool speechFile = std::string_view(c.path) == "data/speech.json";
        EXPECT_EQ(broken->speech.speech.has_value(), !speechFile) << c.bytes;
        EXPECT_EQ(broken->speech.voice.has_value(), speechFile) << c.bytes;
    }
}

TEST(StageSpeechSetup, TheShippedSpeechFileIsRead) {
    // Reads the real resource from the source tree, so a mistake in editing that table fails here
    // and not only when the pet runs.
    std::ifstream in(std::string(PELORIX_SOURCE_DIR) + "/resources/stage/data/speech.json", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that cannot be opened leaves the buffer empty; stopping here tells a wrong path apart
    // from a table that does not parse.
    ASSERT_FALSE(bytes.str().empty());
    const auto table = Speech::readSpeech(bytes.str());
    EXPECT_TRUE(table) << table.problem().description;
}

// ---------------------------------------------------------------------------------------------------
// Speakers and lines

TEST(StageSpeech, NothingIsSaidBeforeInitAndTheFirstCallAfterItMakesTheSpeakers) {
    // awake() is left out on purpose, since the test is about what happens before Init.
    Talking run(withSpeech({{"hello", moment("hello")}}));
    run.send(world());
    run.send(state("idle"));
    run.stage->said("hello", true);
    run.stage->saidSoon("hello");
    EXPECT_FALSE(run.stage->speech().made);
    EXPECT_FALSE(run.frame().bubble);

    run.send(init());
    // Init alone does not make the speakers; the first said() after it does, and that same call
    // already shows its line.
    EXPECT_FALSE(run.stage->speech().made);
    run.stage->said("hello", true);
    EXPECT_TRUE(run.stage->speech().made);
    const auto bubble = run.frame().bubble;
    ASSERT_TRUE(bubble);
    // Any of the five lines may be picked, so only the stem is compared.
    EXPECT_EQ(bubble->text.substr(0, 6), "hello ");
    EXPECT_FALSE(bubble->shout);
    EXPECT_FALSE(bubble->again);
}

TEST(StageSpeech, TheFamilyComesFromTheCharactersNamePrefix) {
    struct Case {
        const char* character;
        const char* says;
    };
    // The match is on the start of the name and minds the case: "dragonfly" counts as a dragon,
    // while "drag" is too short and "Dragon" has the wrong capital, so both speak as a fox.
    for (const Case& c : {Case{"dragon", "scales"}, Case{"dragonfly", "scales"}, Case{"drag", "fur"},
                          Case{"fox", "fur"}, Case{"Dragon", "fur"}}) {
        // Each moment belongs to one family. Both are said, but only the one for the character's
        // own family puts up a line, so the first word of the bubble names the family.
        Talking run(withSpeech({{"d", moment("scales", "dragon")}, {"f", moment("fur", "fox")}}));
        run.awake(c.character);
        run.stage->said("d", true);
        run.stage->said("f", true);
        const auto bubble = run.frame().bubble;
        ASSERT_TRUE(bubble) << c.character;
        EXPECT_EQ(bubble->text.substr(0, bubble->text.find(' ')), c.says) << c.character;
    }
}

TEST(StageSpeech, WithoutASpeechFileNoLineIsEverSaid) {
    auto files = goodFiles();
    files.erase("data/speech.json");
    Talking run(files);
    run.awake();
    run.stage->said("wake", true);
    run.stage->heard("wake");
    // The speakers count as made even though there is no table to talk from, and heard() still
    // logs the moment.
    EXPECT_TRUE(run.stage->speech().made);
    EXPECT_FALSE(run.stage->speech().talk);
    EXPECT_FALSE(run.frame().bubble);
    EXPECT_EQ(run.stage->takeSaid().back(), "wake");
}

TEST(StageSpeech, HeardLogsTheMomentAndSaysItsLine) {
    Talking run(withSpeech({{"hello", moment("hello")}}));
    run.awake();
    // The table holds only "hello", so the line for "hello.there" comes from the shorter name,
    // while the log keeps the name as it was heard.
    run.stage->heard("hello.there");
    EXPECT_EQ(run.stage->takeSaid(), std::vector<std::string>{"hello.there"});
    const auto bubble = run.frame().bubble;
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->text.substr(0, 6), "hello ");
}

TEST(StageSpeech, AQueuedMomentIsSaidWhenTheShownLineEnds) {
    Talking run(withSpeech({{"hello", moment("hello")}, {"bye", moment("bye")}}));
    run.awake();
    run.stage->said("hello", true);
    run.stage->saidSoon("bye");
    // Taken as a copy, because the end time of the first line is still needed after the second has
    // replaced it.
    const auto shown = run.stage->speech().shown;
    ASSERT_TRUE(shown);
    ASSERT_TRUE(run.stage->speech().nextAt);
    EXPECT_DOUBLE_EQ(*run.stage->speech().nextAt, shown->until + 0.02);

    const double start = run.t;
    std::optional<double> byeAt;
    // A line like "hello 1" holds 3.5 s, so the next is due after 3.52 s, well inside the 5 s
    // limit that keeps a failure from looping forever.
    while (run.t < start + 5 && !byeAt) {
        const auto bubble = run.frame().bubble;
        if (bubble && bubble->text.rfind("bye ", 0) == 0) byeAt = run.t;
        // Until its time is up the first line must stay on every frame; a queued moment may not
        // cut it short.
        if (!byeAt && run.t < shown->until) {
            ASSERT_TRUE(bubble) << run.t;
        }
    }
    ASSERT_TRUE(byeAt);
    // The change is seen only on a frame, so it can come up to one step late.
    EXPECT_NEAR(*byeAt, shown->until + 0.02, 1.0 / 60 + 1e-9);
}

TEST(StageSpeech, AQueuedMomentWaitsForTheGapWhenNothingIsShown) {
    Talking run(withSpeech({{"hello", moment("hello")}, {"bye", moment("bye")}}));
    run.awake();
    const double start = run.t;
    run.stage->said("hello", true);
    // Falling asleep takes the line down early, which leaves a queue with no shown line to wait
    // for.
    run.send(state("asleepIdle"));
    run.send(state("idle"));
    run.stage->saidSoon("bye");
    EXPECT_FALSE(run.stage->speech().shown);
    ASSERT_TRUE(run.stage->speech().nextAt);
    // The gap is counted from the moment the first line was said, not from when it vanished: 3 s
    // plus 0.02, earlier than the 3.52 s the full line would have given.
    EXPECT_DOUBLE_EQ(*run.stage->speech().nextAt, start + 3 + 0.02);
    std::optional<double> byeAt;
    while (run.t < start + 5 && !byeAt) {
        const auto bubble = run.frame().bubble;
        if (bubble && bubble->text.rfind("bye ", 0) == 0) byeAt = run.t;
    }
    ASSERT_TRUE(byeAt);
    EXPECT_NEAR(*byeAt, start + 3.02, 1.0 / 60 + 1e-9);
}

// ---------------------------------------------------------------------------------------------------
// The shell's "say" and the pet state

TEST(StageSpeech, AShellSayShowsAtOnceAndTellsTheNextFrameOnly) {
    Talking run(withSpeech({{"hello", moment("hello")}}));
    run.awake();
    run.stage->said("hello", true);
    ASSERT_EQ(run.frame().bubble->text.substr(0, 6), "hello ");

    // The text replaces the line still showing, and the white space around it is trimmed.
    run.send(M::Say{"  wash the dishes\n", "plain"});
    ASSERT_TRUE(run.stage->speech().shown);
    EXPECT_EQ(run.stage->speech().shown->text, "wash the dishes");
    const auto first = run.frame().bubble;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "wash the dishes");
    // A Say from the shell raises this flag for a single frame, and each further Say raises it
    // anew, as the shout below shows. Lines the pet picks itself leave it down.
    EXPECT_TRUE(first->again);
    const auto second = run.frame().bubble;
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->again);

    run.send(M::Say{"STOP", "shout"});
    const auto shout = run.frame().bubble;
    ASSERT_TRUE(shout);
    EXPECT_TRUE(shout->shout);
    EXPECT_TRUE(shout->again);
}

TEST(StageSpeech, TheBubbleSpeaksFromTheHeadWhereItIsDrawn) {
    Talking run(withSpeech({{"hello", moment("hello")}}));
    run.awake();
    run.send(M::Say{"hi there", "plain"});
    const auto standing = run.frame().bubble;
    ASSERT_TRUE(standing);
    // Nothing drawn yet: the bubble stands a pet's height above the feet.
    const auto drawn = run.stage->view().drawnNow();
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(standing->top, drawn->ay - 140, 1);
    EXPECT_NEAR(standing->x, drawn->ax, 1);

    // Standing, the head bobs a little with each step and breath: the bubble keeps its place.
    StageSight standingSight;
    Zones::FlatZone up;
    up.id = "head";
    up.ax = drawn->ax + 20;
    up.bx = drawn->ax + 40;
    // With the radius of 15 this head ends 135 above the feet, only 5 off the standing height of
    // 140, and lies 30 to the side. Neither shift may move the bubble by more than a point.
    up.ay = up.by = drawn->ay - 120;
    up.r = 15;
    up.area = 900;
    standingSight.zones = {up};
    standingSight.head = StageSight::Point{drawn->ax + 30, drawn->ay - 120};
    run.stage->see(standingSight);
    const auto still = run.frame().bubble;
    ASSERT_TRUE(still);
    EXPECT_NEAR(still->top, standing->top, 1);
    EXPECT_NEAR(still->x, standing->x, 1);

    // The pet lies down: its head is drawn low and to one side of the feet, and the bubble follows it.
    StageSight lying;
    Zones::FlatZone head;
    head.id = "head";
    head.ax = drawn->ax + 50;
    head.bx = drawn->ax + 70;
    head.ay = head.by = drawn->ay - 30;
    head.r = 15;
    head.area = 900;
    // The ear carries the same id, comes first in the list and sits higher, but its area is tiny.
    // Taking it for the head would put the bubble 105 above the feet.
    Zones::FlatZone ear = head;
    ear.area = 10;
    ear.ay = ear.by = drawn->ay - 90;
    lying.zones = {ear, head};
    lying.head = StageSight::Point{drawn->ax + 60, drawn->ay - 30};
    run.stage->see(lying);
    const auto low = run.frame().bubble;
    ASSERT_TRUE(low);
    // The centre of the large zone is 30 above the feet and its radius is 15, so its top is at 45.
    // The x is midway between the ends at 50 and 70.
    EXPECT_NEAR(low->top, drawn->ay - 45, 1);
    EXPECT_NEAR(low->x, drawn->ax + 60, 1);
}

TEST(StageSpeech, ASayShowsOnlyInShowModeWhileIdleOrActive) {
    struct Case {
        const char* mode;
        const char* state;
        bool shows;
    };
    // Both conditions are needed: "hidden" with an idle pet shows nothing, and neither does "show"
    // with a sleeping one.
    for (const Case& c : {Case{"show", "hidden", false}, Case{"show", "asleepIdle", false},
                          Case{"show", "asleepPresent", false}, Case{"show", "idle", true},
                          Case{"show", "active", true}, Case{"hidden", "idle", false},
                          Case{"measure", "active", false}}) {
        // A new stage for each case, brought up by hand because awake() would force the mode to
        // "show" and the state to "idle".
        Talking run(withSpeech({{"hello", moment("hello")}}));
        run.send(M::Init{c.mode, false, 140, "fox", 800, 900, -1});
        run.send(world());
        run.send(state(c.state));
        run.send(M::Say{"hi there", "plain"});
        const auto bubble = run.frame().bubble;
        EXPECT_EQ(bubble.has_value(), c.shows) << c.mode << " " << c.state;
        if (bubble) {
            EXPECT_TRUE(bubble->again);
        }
    }
}

TEST(StageSpeech, APlainTextSaidWhileAsleepShowsWhenThePetWakes) {
    Talking run(withSpeech({{"hello", moment("hello")}}));
    run.send(init());
    run.send(world());
    run.send(state("asleepPresent"));
    // Both kinds of text are given while asleep to set them apart: the shell's text is kept for
    // the waking, the pet's own line is not.
    run.send(M::Say{"see you", "plain"});
    run.stage->said("hello", true);
    EXPECT_FALSE(run.bubbleAfter(10));

    run.send(state("idle"));
    const auto bubble = run.frame().bubble;
    ASSERT_TRUE(bubble);
    // The line said while asleep went stale; the plain text waited.
    EXPECT_EQ(bubble->text, "see you");
    // The flag is not kept along with the waiting text, unlike a Say that arrives while the pet is
    // awake.
    EXPECT_FALSE(bubble->again);

    // Going to sleep takes the bubble down at once.
    run.send(state("asleepIdle"));
    EXPECT_FALSE(run.frame().bubble);
}

// ---------------------------------------------------------------------------------------------------
// Voice and mouth

TEST(StageSpeech, AVoicedLineSendsItsClipAndHoldsTheBubbleForTheClip) {
    Talking run(withSpeech({{"hello", moment("hello")}}, voiceFor("hello", 5)));
    run.awake();
    const double start = run.t;
    run.stage->said("hello", true);
    const auto voices = of("voice", run.stage->takeMessages());
    ASSERT_EQ(voices.size(), 1u);
    const auto* voice = voices[0].as<S::Voice>();
    const auto& shown = run.stage->speech().shown;
    ASSERT_TRUE(shown);
    // The number after the stem ties text to clip: "hello 3" must send "voice.en.hello.3".
    EXPECT_EQ(voice->id, "voice.en.hello." + shown->text.substr(6));
    // A clip that speaks a line names no pet sound; compare the "happy" clip, which does.
    EXPECT_EQ(voice->sound, "none");
    // A line of 7 scalars holds 3.5 s; its 5 s clip keeps it 5.4 s.
    EXPECT_DOUBLE_EQ(shown->until, start + 5.4);

    // At 5.3 s the 5 s clip has ended but the bubble has not. The checks below rely on that:
    // bubble still up, mouth already released, and 0.2 s later, past 5.4 s, the bubble gone too.
    double widest = 0;
    while (run.t < start + 5.3) widest = std::max(widest, run.frame().jaw);
    EXPECT_GT(widest, 0.5);
    EXPECT_TRUE(run.frame().bubble);
    EXPECT_FALSE(run.stage->speech().voicing);
    EXPECT_FALSE(run.stage->view().body().mouth.asking(Procedural::MouthDriver::speech));
    EXPECT_FALSE(run.bubbleAfter(0.2));
}

TEST(StageSpeech, ALineWithoutAClipIsMouthedWithoutSound) {
    Talking run(withSpeech({{"hello", moment("hello")}}));
    run.awake();
    run.stage->said("hello", true);
    EXPECT_TRUE(of("voice", run.stage->takeMessages()).empty());
    const auto& voicing = run.stage->speech().voicing;
    ASSERT_TRUE(voicing);
    EXPECT_TRUE(voicing->clip.id.empty());
    double widest = 0;
    for (int i = 0; i < 20; ++i) widest = std::max(widest, run.frame().jaw);
    EXPECT_GT(widest, 0);
}

TEST(StageSpeech, AVoiceOfAnotherFamilyIsNotUsed) {
    Talking run(withSpeech({{"hello", moment("hello")}}, voiceFor("hello", 5, "dragon")));
    run.awake();
    run.stage->said("hello", true);
    EXPECT_TRUE(of("voice", run.stage->takeMessages()).empty());
    // The clip's text does match the line here; the family alone rules it out, and the line is
    // mouthed silently. The family's pet sound is refused as well.
    EXPECT_TRUE(run.stage->speech().voicing->clip.id.empty());
    EXPECT_FALSE(run.stage->voiceTakes("happy", true));
}

TEST(StageSpeech, APetSoundWithAClipWhileALinePlaysKeepsTheLineOnTheJaw) {
    Talking run(withSpeech({{"hello", moment("hello")}}, voiceFor("hello", 5)));
    run.awake();
    run.stage->said("hello", true);
    (void)run.stage->takeMessages();
    run.frame();

    // True means a clip took the sound. Its voice message goes out at once, even while a line is
    // playing.
    EXPECT_TRUE(run.stage->voiceTakes("happy", true));
    const auto voices = of("voice", run.stage->takeMessages());
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].as<S::Voice>()->id, "voice.x.happy.1");
    EXPECT_EQ(voices[0].as<S::Voice>()->sound, "happy");
    // Only a line's clip carries a text, so this shows that the jaw still follows the line.
    ASSERT_TRUE(run.stage->speech().voicing->clip.text);

    // Once the line is over the sound's clip takes the jaw.
    run.bubbleAfter(5.5);
    // 5.5 s is longer than the 5 s clip, so the jaw is free again and the same sound now gets it.
    EXPECT_TRUE(run.stage->voiceTakes("happy", true));
    ASSERT_TRUE(run.stage->speech().voicing);
    EXPECT_EQ(run.stage->speech().voicing->clip.id, "voice.x.happy.1");
}

TEST(StageSpeech, PetSoundsWithoutAClip) {
    struct Case {
        const char* sound;
        bool own;
        bool taken;
        bool chirps;
    };
    // None of these names has a clip in the file. "laugh" is not taken and chirps only when the
    // second argument is true, "door" does neither, and "sneeze" and "hum" are reported as taken
    // although no message goes out and the jaw stays still.
    for (const Case& c : {Case{"laugh", true, false, true}, Case{"laugh", false, false, false},
                          Case{"door", true, false, false}, Case{"sneeze", true, true, false},
                          Case{"hum", false, true, false}}) {
        Talking run(withSpeech({{"hello", moment("hello")}}, voiceFor("hello", 5)));
        run.awake();
        EXPECT_EQ(run.stage->voiceTakes(c.sound, c.own), c.taken) << c.sound << c.own;
        EXPECT_TRUE(run.stage->takeMessages().empty()) << c.sound;
        EXPECT_EQ(run.stage->speech().voicing.has_value(), c.chirps) << c.sound << c.own;
    }
}

TEST(StageSpeech, AChirpNeverInterruptsAClip) {
    Talking run(withSpeech({{"hello", moment("hello")}}));
    run.awake();
    run.stage->said("hello", true);
    // A copy from before the sound, so the comparison at the end would notice if the line's clip
    // had been swapped.
    const auto mouthed = run.stage->speech().voicing;
    ASSERT_TRUE(mouthed);
    // The same call starts a chirp when the jaw is free; here the silently mouthed line holds it.
    EXPECT_FALSE(run.stage->voiceTakes("laugh", true));
    EXPECT_EQ(run.stage->speech().voicing->clip, mouthed->clip);
}

TEST(StageSpeech, APlanSoundIsSentOnlyWhenNoClipTakesIt) {
    // The two runs differ only in the voice file. Without it the step goes out as a plain "sound"
    // message, with it as a "voice" message, and in neither case as both.
    for (bool voiced : {false, true}) {
        auto files = withSpeech({{"hello", moment("hello")}},
                                voiced ? std::optional<json>(voiceFor("hello", 5)) : std::nullopt);
        Talking run(files);
        run.awake();
        (void)run.stage->perform(Reactions::Step("sound", Reactions::Value::Object{{"name", Reactions::Value("happy")}}), run.t);
        const auto messages = run.stage->takeMessages();
        EXPECT_EQ(of("sound", messages).size(), voiced ? 0u : 1u) << voiced;
        EXPECT_EQ(of("voice", messages).size(), voiced ? 1u : 0u) << voiced;
    }
}

// ---------------------------------------------------------------------------------------------------
// Where the bubble goes

TEST(StageSpeech, TheBubbleSitsOnTheDrawnHead) {
    Talking run(withSpeech({{"hello", moment("hello")}}));
    run.awake();
    const auto asked = *run.stage->view().asked();
    // Answers the view with exactly the rectangle it asked for, as a shell that grants the request
    // would.
    run.send(M::Placed{asked.x, asked.y, asked.w, asked.h, 1});
    run.send(M::Say{"hi", "plain"});
    const auto bubble = run.frame().bubble;
    ASSERT_TRUE(bubble);
    const auto drawn = run.stage->view().drawnNow();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(bubble->x, drawn->ax);
    EXPECT_EQ(bubble->top, drawn->ay - 140);
    // The offset grows with the pet: 0.18 of 140 is 25.2.
    EXPECT_DOUBLE_EQ(bubble->beside, 0.18 * 140);
    // The display's visible part starts 25 points down; the window's top is above it.
    EXPECT_EQ(bubble->ceiling, 25 - drawn->y);
    EXPECT_EQ(bubble->away, 0);

    run.send(M::Size{200});
    // Three seconds give the new size time to take full effect; the bubble then stands 200 above
    // the feet instead of 140.
    const auto grown = run.bubbleAfter(3);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->top, run.stage->view().drawnNow()->ay - 200);
}

TEST(StageSpeech, BeforeTheFirstDrawingTheBubbleUsesTheWindowSize) {
    Talking run(withSpeech({{"hello", moment("hello")}}));
    // No world() is sent, so there is no display and nothing has been drawn; the feet come from
    // the window size, and the ceiling stays at 0.
    run.send(init());
    run.send(state("idle"));
    run.send(M::Say{"hi", "plain"});
    const auto bubble = run.frame().bubble;
    ASSERT_TRUE(bubble);
    const auto& size = run.stage->view().size();
    EXPECT_EQ(bubble->x, size.ax);
    EXPECT_EQ(bubble->top, size.ay - 140);
    EXPECT_EQ(bubble->ceiling, 0);
    // A frame made this early must still be one that can be encoded.
    EXPECT_TRUE(FrameCoding::encode(run.frame()));
}

} // namespace
} // namespace pelorix::Brain
