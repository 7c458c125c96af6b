// The pet's sounds through a scripted desktop: levels, the gate, the chirp and clip caches, the
// voice choice while a line plays, and which clip files may be read.
#include "Support.h"

#include "petlife/Chirp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace pelorix {
namespace {

using test::FakeDesktop;
using test::FakeMaker;
using test::FakeSound;
using test::TempFolder;

// The controller works on this desktop and maker, so it is declared after them: members are
// destroyed in reverse order, and the pet goes while both still exist.
struct Rig {
    TempFolder folder;
    TempFolder resources;
    FakeDesktop desktop;
    FakeMaker maker;
    LaunchOptions options;
    std::unique_ptr<PetController> pet;

    explicit Rig(LaunchOptions::Mode mode = LaunchOptions::Mode::show) {
        options.mode = mode;
        desktop.folder = folder.path;
        desktop.resourceFolder = resources.path;
        std::filesystem::create_directories(voices());
        pet = PetProbe::make(options, 1.0, true, desktop, maker);
    }
    std::filesystem::path voices() const { return resources.path / "stage" / "voices"; }
    // The content is no real audio; these tests need only a regular file with the right name. The
    // temporary stream closes at the end of the statement, so the file is complete before the next
    // call looks for it.
    void clip(const std::string& id) { std::ofstream(voices() / (id + ".ogg")) << "clip"; }
    // Needs at least one sound made before it is called, since back() on an empty container is
    // undefined. The result moves on to the newest sound with each one made.
    FakeSound& last() { return *desktop.sounds.back(); }
    // Covering all hours keeps the result independent of the fake clock's time; the refresh then
    // makes the new hours count.
    void quiet() {
        pet->settings().setQuietHours(HourSet::all());
        pet->refreshDaytime(desktop.now());
    }
};

TEST(PetSounds, LevelsFollowTheVolumeAndTheQuietHours) {
    struct Row {
        double volume;
        bool quiet;
        float chirp;
        float voice;
    };
    // A chirp plays at the volume, capped at 1, and a voice at 1.2 times that, also capped: 0.5
    // gives 0.5 and 0.6, while 2 gives 1 and 1. Quiet hours multiply both by 0.3, giving 0.15 and
    // 0.18. An infinite volume ends up at the levels of 0.5 instead of the cap.
    const Row rows[] = {
        {0.5, false, 0.5f, 0.6f}, {2, false, 1, 1}, {HUGE_VAL, false, 0.5f, 0.6f},
        {0.5, true, 0.15f, 0.18f}, {0.25, false, 0.25f, 0.3f},
    };
    for (const auto& row : rows) {
        Rig rig;
        rig.clip("voice.en.hello.1");
        rig.pet->settings().setVolume(row.volume);
        if (row.quiet) rig.quiet();
        PetProbe(*rig.pet).sounds().play("happy");
        ASSERT_EQ(rig.desktop.sounds.size(), 1u);
        EXPECT_FLOAT_EQ(rig.last().level, row.chirp) << row.volume;
        PetProbe(*rig.pet).sounds().speakAloud("voice.en.hello.1", "none");
        ASSERT_EQ(rig.desktop.sounds.size(), 2u);
        EXPECT_FLOAT_EQ(rig.last().level, row.voice) << row.volume;
        EXPECT_EQ(PetProbe(*rig.pet).sounds().played(), 2);
    }
}

TEST(PetSounds, NothingPlaysWhenSoundIsOffSilentOrNotTheRealRun) {
    {
        Rig rig;
        rig.pet->settings().setVolume(0);
        PetProbe(*rig.pet).sounds().play("happy");
        PetProbe(*rig.pet).sounds().playApplause();
        // At volume 0 no sound object is made at all, which is stricter than making one with level
        // 0.
        EXPECT_TRUE(rig.desktop.sounds.empty());
    }
    {
        Rig rig;
        rig.pet->settings().setSoundOn(false);
        // Both the clip and its fallback chirp have to stay silent here: no clip file was written,
        // so the request would otherwise end in "happy".
        PetProbe(*rig.pet).sounds().speakAloud("voice.en.hello.1", "happy");
        EXPECT_TRUE(rig.desktop.sounds.empty());
    }
    {
        Rig rig(LaunchOptions::Mode::measure);
        PetProbe(*rig.pet).sounds().play("happy");
        EXPECT_TRUE(rig.desktop.sounds.empty());
    }
    {
        // A desktop without audio makes no sounds and nothing is counted.
        Rig rig;
        rig.desktop.audio = false;
        PetProbe(*rig.pet).sounds().play("happy");
        PetProbe(*rig.pet).sounds().playApplause();
        EXPECT_EQ(PetProbe(*rig.pet).sounds().played(), 0);
    }
}

TEST(PetSounds, ChirpsAreMadeOnceAndRestartedAndUnknownNamesAreSilent) {
    Rig rig;
    PetProbe(*rig.pet).sounds().play("happy");
    PetProbe(*rig.pet).sounds().play("happy");
    PetProbe(*rig.pet).sounds().play("no-such-chirp");
    ASSERT_EQ(rig.desktop.sounds.size(), 1u);
    EXPECT_EQ(rig.last().plays, 2);
    // Two stops for two plays: a chirp is stopped before each play, even its first, so a repeated
    // one starts over instead of carrying on. The unknown name adds neither a sound nor a count.
    EXPECT_EQ(rig.last().stops, 2);
    EXPECT_EQ(rig.last().bytes, Chirp::wav("happy")->size());
    EXPECT_EQ(PetProbe(*rig.pet).sounds().played(), 2);
}

TEST(PetSounds, NoisesMadeAheadAtStartAreTheSameSoundAndMadeOnce) {
    Rig rig;
    rig.pet->start(nullptr);
    for (const char* name : {"water", "bath", "water", "door"}) PetProbe(*rig.pet).sounds().play(name);
    // Four plays of three names leave three sounds in order of first use: water, bath, door. The
    // second "water" reuses sound 0, which is why that one has two plays.
    ASSERT_EQ(rig.desktop.sounds.size(), 3u);
    EXPECT_EQ(rig.desktop.sounds[0]->bytes, Chirp::wav("water")->size());
    EXPECT_EQ(rig.desktop.sounds[0]->plays, 2);
    EXPECT_EQ(rig.desktop.sounds[1]->bytes, Chirp::wav("bath")->size());
}

TEST(PetSounds, EachCharacterAndHeightLaughsInItsOwnPitch) {
    Rig rig;
    rig.pet->setCharacter("fox");
    rig.pet->resize(140);
    PetProbe(*rig.pet).sounds().play("laugh");
    rig.pet->resize(224);
    PetProbe(*rig.pet).sounds().play("laugh");
    rig.pet->resize(140);
    PetProbe(*rig.pet).sounds().play("laugh");
    // Going from 140 to 224 and back makes two sounds, not three, because the cache key holds
    // character and height: the last laugh finds "laugh|fox|140" again. Without the height in the
    // key, a resized pet would keep its old pitch.
    ASSERT_EQ(rig.desktop.sounds.size(), 2u);
    EXPECT_EQ(rig.desktop.sounds[0]->plays, 2);
    EXPECT_EQ(PetProbe(*rig.pet).sounds().chirps().size(), 2u);
    EXPECT_EQ(PetProbe(*rig.pet).sounds().chirps().count("laugh|fox|140"), 1u);
    EXPECT_EQ(PetProbe(*rig.pet).sounds().chirps().count("laugh|fox|224"), 1u);
}

TEST(PetSounds, AMissingClipFallsBackToItsChirp) {
    Rig rig;
    PetProbe(*rig.pet).sounds().speakAloud("voice.en.missing.1", "happy");
    ASSERT_EQ(rig.desktop.sounds.size(), 1u);
    // An empty file name shows that the sound was built from bytes in memory, as chirps are, and
    // not read from a clip.
    EXPECT_TRUE(rig.last().file.empty());
    EXPECT_EQ(PetProbe(*rig.pet).sounds().chirps().count("happy"), 1u);
    PetProbe(*rig.pet).sounds().speakAloud("voice.en.missing.1", "none");
    PetProbe(*rig.pet).sounds().speakAloud("not a clip", "not a chirp");
    // Neither call has a clip or a known chirp to fall back on, so both the sound count and the
    // played count stay at 1.
    EXPECT_EQ(rig.desktop.sounds.size(), 1u);
    EXPECT_EQ(PetProbe(*rig.pet).sounds().played(), 1);
}

TEST(PetSounds, WhileALinePlaysOnlyAnotherLineInterruptsIt) {
    Rig rig;
    rig.clip("voice.en.hello.1");
    rig.clip("voice.en.bye.2");
    rig.clip("voice.x.oops.1");
    PetProbe(*rig.pet).sounds().speakAloud("voice.en.hello.1", "none");
    // Keeps its own handle on the first line, because last() will point to the second one once
    // that is made.
    auto first = rig.desktop.sounds.back();
    ASSERT_TRUE(first->on);
    // An exclamation, with "x" in place of the language, must wait even though its clip exists.
    // The next call has no valid clip, and its chirp is held back too: the fallback may not talk
    // over a line either.
    PetProbe(*rig.pet).sounds().speakAloud("voice.x.oops.1", "happy");
    PetProbe(*rig.pet).sounds().speakAloud("not a clip", "happy");
    EXPECT_EQ(rig.desktop.sounds.size(), 1u);
    PetProbe(*rig.pet).sounds().speakAloud("voice.en.bye.2", "none");
    ASSERT_EQ(rig.desktop.sounds.size(), 2u);
    // The new line stops the old one, so two lines are not heard together.
    EXPECT_FALSE(first->on);
    EXPECT_TRUE(rig.last().on);
    // Once the line has ended an exclamation plays again.
    rig.last().on = false;
    PetProbe(*rig.pet).sounds().speakAloud("voice.x.oops.1", "none");
    EXPECT_EQ(rig.desktop.sounds.size(), 3u);
    // Hiding the pet silences the clip.
    rig.pet->show(false);
    EXPECT_FALSE(rig.last().on);
}

TEST(PetSounds, OnlyClipFilesInsideTheVoicesFolderAreRead) {
    Rig rig;
    TempFolder outside;
    std::ofstream(outside.path / "secret.ogg") << "x";
    // The link has a valid clip name but leads out of the voices folder, so checking the name
    // alone would let it through. The directory made next also has a valid name but is no regular
    // file.
    std::filesystem::create_symlink(outside.path / "secret.ogg", rig.voices() / "voice.en.link.1.ogg");
    std::filesystem::create_directories(rig.voices() / "voice.en.dir.1.ogg");
    rig.clip("voice.en.good.1");
    EXPECT_FALSE(PetProbe(*rig.pet).sounds().voiceFile("voice.en.link.1"));
    EXPECT_FALSE(PetProbe(*rig.pet).sounds().voiceFile("voice.en.dir.1"));
    // These two ids try to leave the folder through the id itself, once in the middle and once at
    // the front. The plain id further down shows that the refusals aren't simply a lookup that
    // fails for everything.
    EXPECT_FALSE(PetProbe(*rig.pet).sounds().voiceFile("voice.en.../../secret.1"));
    EXPECT_FALSE(PetProbe(*rig.pet).sounds().voiceFile("../voice.en.good.1"));
    EXPECT_TRUE(PetProbe(*rig.pet).sounds().voiceFile("voice.en.good.1"));
    PetProbe(*rig.pet).sounds().speakAloud("voice.en.link.1", "happy");
    // A refused clip is treated like a missing one: the chirp plays instead, so the newest sound
    // has no file.
    EXPECT_TRUE(rig.last().file.empty());
}

TEST(PetSounds, QuietHoursRelevelCachedSoundsAtOnce) {
    Rig rig;
    rig.clip("voice.en.hello.1");
    PetProbe(*rig.pet).sounds().play("happy");
    PetProbe(*rig.pet).sounds().speakAloud("voice.en.hello.1", "none");
    rig.quiet();
    // Neither sound is played again in between; the levels change on the cached objects, 0.5 * 0.3
    // for the chirp and 0.6 * 0.3 for the voice.
    EXPECT_FLOAT_EQ(rig.desktop.sounds[0]->level, 0.15f);
    EXPECT_FLOAT_EQ(rig.desktop.sounds[1]->level, 0.18f);
    rig.pet->settings().setVolume(1);
    rig.pet->settings().setChirpVolumes();
    EXPECT_FLOAT_EQ(rig.desktop.sounds[0]->level, 0.3f);
    // The voice is capped before the quiet factor: 1.2 becomes 1, then 0.3. Capping afterwards
    // would give 0.36 and make the voice louder than the chirp.
    EXPECT_FLOAT_EQ(rig.desktop.sounds[1]->level, 0.3f);
}

TEST(PetSounds, TheApplauseIsMadeForEachShowAtTheChirpLevel) {
    Rig rig;
    rig.pet->settings().setVolume(0.8);
    PetProbe(*rig.pet).sounds().playApplause();
    PetProbe(*rig.pet).sounds().playApplause();
    ASSERT_EQ(rig.desktop.sounds.size(), 2u);
    // At volume 0.8 a voice would play at 0.96, so 0.8 shows that the applause uses the chirp
    // level. It also stays out of the chirp cache, so two shows make two sounds.
    EXPECT_FLOAT_EQ(rig.last().level, 0.8f);
    EXPECT_EQ(rig.last().bytes, Applause::wav().size());
    EXPECT_TRUE(PetProbe(*rig.pet).sounds().chirps().empty());
}

TEST(PetSounds, TheStagesSoundAndVoiceMessagesPlay) {
    Rig rig;
    PetProbe(*rig.pet).received({StageMessage::Sound{"treat"}});
    // No such clip was written, so the message has to end in its fallback, and "hum" turns up in
    // the chirp cache.
    PetProbe(*rig.pet).received({StageMessage::Voice{"voice.en.none.1", "hum"}});
    EXPECT_EQ(PetProbe(*rig.pet).sounds().chirps().count("treat"), 1u);
    EXPECT_EQ(PetProbe(*rig.pet).sounds().chirps().count("hum"), 1u);
}

} // namespace
} // namespace pelorix
