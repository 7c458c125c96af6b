#include "Support.h"

#include "petlife/GrowthFile.h"
#include "petlife/PetMemory.h"
#include "storage/ProfileStore.h"

#include <gtest/gtest.h>

namespace pelorix::test {
namespace {

namespace fs = std::filesystem;
using fixture::readText;
using fixture::writeText;

TEST(AppModel, AFirstRunStartsFromTheDefaults) {
    Recording log;
    ModelRig rig;
    rig.model->start(LaunchOptions());
    EXPECT_EQ(rig.model->profile(), Profile());
    EXPECT_EQ(rig.model->record().growth().seen, 0);
    EXPECT_EQ(rig.model->record().foxSeconds(), 0);
    EXPECT_EQ(rig.model->scene(), SceneState::starting);
    EXPECT_FALSE(rig.model->fellBack());
    // A data folder without files is a normal first run, so it must not be logged as a problem.
    EXPECT_TRUE(log.recorder->lines.empty());
    EXPECT_TRUE(rig.pets.empty()); // nothing is started before the splash ends
}

TEST(AppModel, NoDataFolderFailsTheSceneAndEnterDoesNothing) {
    Recording log;
    ModelRig rig;
    // Has to be set before `start`, which is where the model looks for the folder.
    rig.folderAvailable = false;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    EXPECT_EQ(rig.model->scene(), SceneState::failed);
    EXPECT_EQ(rig.model->files().launchGuard(), nullptr);
    EXPECT_TRUE(rig.pets.empty());
    // One line in total, although both `start` and `enter` ran without a folder.
    EXPECT_EQ(log.recorder->count("problem|storage|no data folder"), 1u);
}

TEST(AppModel, EnteringTwiceBuildsOnePetThatRunsOnceReady) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    // The second `enter` must neither make another pet nor count the launch again; the count of 1
    // below would show it.
    rig.model->enter();
    ASSERT_EQ(rig.pets.size(), 1u);
    ScriptedPet& pet = rig.pet();
    EXPECT_EQ(pet.count("start"), 1u);
    EXPECT_EQ(readText(rig.file("launches.json")), R"({"unfinished":1})");
    pet.answerStart(true);
    pet.onReady();
    EXPECT_EQ(rig.model->scene(), SceneState::running);
    EXPECT_EQ(readText(rig.file("launches.json")), R"({"unfinished":0})"); // a ready stage finishes the launch
}

// The limit is two: a planted count of 2 pauses the scene, while the next test plants 1 and gets a
// pet.
TEST(AppModel, TheLaunchGuardPausesTheSceneAfterTwoUnfinishedLaunches) {
    Recording log;
    ModelRig rig;
    writeText(rig.file("launches.json"), R"({"unfinished":2})");
    rig.model->start(LaunchOptions());
    rig.model->enter();
    EXPECT_EQ(rig.model->scene(), SceneState::pausedAtLaunch);
    EXPECT_TRUE(rig.pets.empty());
    EXPECT_EQ(log.recorder->count("note|lifecycle|two launches did not finish: the scene starts paused"), 1u);
    // Read after `enter` and before the start button, so the comparison at the end shows only what
    // `startScene` does to the count.
    const std::string counted = readText(rig.file("launches.json"));

    // The start button starts the pet without counting the launch again.
    rig.model->startScene();
    ASSERT_EQ(rig.pets.size(), 1u);
    EXPECT_EQ(rig.model->scene(), SceneState::starting);
    EXPECT_EQ(readText(rig.file("launches.json")), counted);
}

TEST(AppModel, TwoUnfinishedLaunchesThenACleanQuitLetTheNextLaunchStart) {
    ModelRig rig;
    writeText(rig.file("launches.json"), R"({"unfinished":1})");
    rig.model->start(LaunchOptions());
    rig.model->enter();
    ASSERT_EQ(rig.pets.size(), 1u); // one unfinished launch is not enough to pause
    // One unfinished launch is on file and this one is not ready yet, so it would be the second.
    // Stopping in good order writes 0, which clears the earlier one as well, and has the pet keep
    // its needs once.
    rig.model->stop();
    EXPECT_EQ(readText(rig.file("launches.json")), R"({"unfinished":0})");
    EXPECT_EQ(rig.pet().count("keepNeeds"), 1u);
}

TEST(AppModel, APetThatCannotStartFailsTheSceneAndARetryMakesANewOne) {
    Recording log;
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    rig.pet().answerStart(false);
    EXPECT_EQ(rig.model->scene(), SceneState::failed);
    EXPECT_EQ(log.recorder->count("problem|stage|the scene could not start"), 1u);
    rig.model->startScene();
    // `told` takes the pet's place in the order of making, while `pet()` gives the newest. The
    // failed pet 0 is discarded and the retry waits on pet 1.
    EXPECT_EQ(rig.told(0, "discard"), 1u);
    ASSERT_EQ(rig.pets.size(), 2u);
    EXPECT_EQ(rig.model->scene(), SceneState::starting);
}

// The planted count keeps `enter` from making a pet, so both pets here come from `startScene`. The
// first answers with a failure and is discarded by the retry. The second one's success must then
// bring it its settings, and the discard of the first must not reach it.
TEST(AppModel, APetReplacedDuringItsStartIsDiscardedWhenItAnswers) {
    ModelRig rig;
    writeText(rig.file("launches.json"), R"({"unfinished":2})");
    rig.model->start(LaunchOptions());
    rig.model->enter();
    rig.model->startScene(); // the start button: a first pet
    rig.pet().answerStart(false); // it fails, and the retry discards it for a new one
    rig.model->startScene();
    ASSERT_EQ(rig.pets.size(), 2u);
    EXPECT_EQ(rig.told(0, "discard"), 1u);
    rig.pet().answerStart(true);
    EXPECT_EQ(rig.told(1, "overFullScreen off"), 1u);
    EXPECT_EQ(rig.told(1, "discard"), 0u);
}

TEST(AppModel, AUserActionSavesTheProfileOnceAndTellsThePet) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    ScriptedPet& pet = rig.pet();
    int told = 0;
    QObject::connect(rig.model.get(), &AppModel::profileChanged, [&told] { ++told; });

    rig.model->set(&Profile::wander, false);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(pet.count("wanders off"), 1u);
    // Loaded through a separate store, so the value comes from the disk and not from the model's
    // own copy.
    const auto saved = ProfileStore(rig.data).load(rig.now);
    EXPECT_FALSE(saved.profile.wander);

    // The same value again: no save, no notice, nothing told to the pet.
    fs::remove(rig.file("profile.json"));
    // With the file removed first, any save would make it appear again, so its absence proves that
    // nothing was written.
    rig.model->set(&Profile::wander, false);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(fs::exists(rig.file("profile.json")));
    EXPECT_EQ(pet.count("wanders off"), 1u);
}

TEST(AppModel, SettingsReachThePetOnlyWhereTheyChangeWhatItHas) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    ScriptedPet& pet = rig.pet();
    // Drops what the pet was told while starting, so the counts below cover only the changes made
    // here.
    pet.calls.clear();

    rig.model->set(&Profile::bedtimeOn, false);
    EXPECT_EQ(pet.count("bedtime"), 1u);
    // Bedtime switched off reaches the pet as no hours at all, not as an empty range.
    EXPECT_EQ(pet.bedtime, std::nullopt);
    // Hours changed while bedtime is off reach nothing.
    rig.model->set(&Profile::bedtimeHours, HourSet::from(21, 6));
    EXPECT_EQ(pet.count("bedtime"), 1u);

    rig.model->set(&Profile::size, PetSize::large);
    EXPECT_EQ(pet.count("resize 224"), 1u);

    rig.model->renamePet("");
    rig.model->renamePet("Ember");
    // Two renames, one message: the pet hears of being named once, and the message does not carry
    // the name.
    EXPECT_EQ(pet.count(R"(send {"t":"named"})"), 1u);
}

TEST(AppModel, ACorruptProfileIsSetAsideAndTheDefaultsUsed) {
    Recording log;
    ModelRig rig;
    // The JSON breaks off after a key, so it cannot be parsed.
    writeText(rig.file("profile.json"), "{\"version\": 2, \"nickname\": ");
    rig.model->start(LaunchOptions());
    EXPECT_EQ(rig.model->profile(), Profile());
    EXPECT_EQ(log.recorder->count("note|storage|the profile could not be read and was moved aside"), 1u);
    bool kept = false;
    // The name set aside has a suffix after `.corrupt-`, so the folder is searched by prefix;
    // `rfind` from position 0 is a starts-with test. The content must be the broken text, byte for
    // byte.
    for (const auto& entry : fs::directory_iterator(rig.data))
        if (entry.path().filename().string().rfind("profile.json.corrupt-", 0) == 0)
            kept = readText(entry.path()) == "{\"version\": 2, \"nickname\": ";
    EXPECT_TRUE(kept);
}

TEST(AppModel, BrokenDataFilesAreSetAsideAndOutliveTheFirstWrite) {
    struct Case {
        const char* file;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"growth.json", "note|storage|the growth file could not be read and was moved aside"},
        {"pet-time.json", "note|storage|the pet time file could not be read and was moved aside"},
        {"pet-memory.json", "note|storage|the pet memory file could not be read and was moved aside"},
        {"launches.json", "note|storage|the launch count could not be read and was moved aside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Recording log;
        ModelRig rig;
        const std::string cut = "{\"schema\":2,\"lines\":{\"fox\":{\"care\":37,";
        writeText(rig.file(c.file), cut);
        rig.model->start(LaunchOptions());
        rig.model->enter();
        // Care makes the model write the growth file. Had the broken file stayed in place, this
        // write would have destroyed it.
        rig.pet().onCare(CareSource::play, std::nullopt, "fox");
        EXPECT_EQ(log.recorder->count(c.line), 1u);
        EXPECT_EQ(readText(rig.file(std::string(c.file) + ".corrupt-1750000000")), cut);
    }
}

TEST(AppModel, AGrowthFileThatCannotBeMovedAsideIsNotReplacedByTheFirstCare) {
    Recording log;
    ModelRig rig;
    // Takes the very name the broken file would be moved to, so the move cannot succeed. The model
    // must then leave `growth.json` alone for the whole run, even when care would normally be
    // written.
    writeText(rig.file("growth.json.corrupt-1750000000"), "earlier");
    writeText(rig.file("growth.json"), "{\"schema\":2,\"li");
    rig.model->start(LaunchOptions());
    rig.model->enter();
    rig.pet().onCare(CareSource::play, std::nullopt, "fox");
    EXPECT_EQ(readText(rig.file("growth.json")), "{\"schema\":2,\"li");
    EXPECT_EQ(log.recorder->count("problem|storage|the growth file cannot be read and is left as it is"), 1u);
}

TEST(AppModel, GrowthStartsFromThePetMemoryWhenItHasNoSeenCount) {
    // Touches in the pet memory on the left, the expected seen count on the right. A count of 12
    // is taken over as it is, and a negative one such as -3 becomes 0.
    const std::vector<std::pair<double, std::int64_t>> cases = {{12, 12}, {0, 0}, {-3, 0}};
    for (const auto& [pets, seen] : cases) {
        ModelRig rig;
        ASSERT_TRUE(PetMemory::write({{"count.pets", pets}}, rig.data));
        rig.model->start(LaunchOptions());
        EXPECT_EQ(rig.model->record().growth().seen, seen) << pets;
    }
    ModelRig unreadable;
    writeText(unreadable.file("pet-memory.json"), "not json");
    unreadable.model->start(LaunchOptions());
    EXPECT_EQ(unreadable.model->record().growth().seen, 0);
}

TEST(AppModel, CareIsWrittenOnlyInTheRealRun) {
    for (const char* mode : {"show", "hidden", "measure"}) {
        ModelRig rig;
        rig.model->start(ModelRig::mode(mode));
        rig.model->enter();
        rig.pet().onCare(CareSource::play, std::string("game.fetch"), "fox");
        const bool written = fs::exists(rig.file("growth.json"));
        // Of the three modes only `show` leaves a file. The check below separates the other two:
        // `hidden` has progress in memory, `measure` has none.
        EXPECT_EQ(written, std::string(mode) == "show") << mode;
        // Measuring runs change nothing at all; hidden runs keep the care in memory only.
        EXPECT_EQ(rig.model->record().growth().progress.empty(), std::string(mode) == "measure") << mode;
    }
}

TEST(AppModel, KeptMemoryTurnsNewTouchesIntoAffection) {
    ModelRig rig;
    ASSERT_TRUE(PetMemory::write({{"count.pets", 3}}, rig.data));
    rig.model->start(LaunchOptions());
    rig.model->enter();
    ScriptedPet& pet = rig.pet();
    // The record starts at 3 from the planted memory, so a report of 5 is worth 5 - 3 = 2 new
    // touches, and the seen count moves up to 5.
    pet.onKeep({{"count.pets", 5}}, "fox");
    EXPECT_EQ(pet.count("kindTouches 2"), 1u);
    EXPECT_EQ(rig.model->record().growth().seen, 5);
    EXPECT_FALSE(rig.model->record().growth().progress.empty());
    // A lower count lowers the record and adds nothing.
    const auto before = rig.model->record().growth().progress;
    // From 5 down to 1: the difference is negative, so no affection is given or taken back, but
    // the seen count follows down to 1.
    pet.onKeep({{"count.pets", 1}}, "fox");
    EXPECT_EQ(rig.model->record().growth().seen, 1);
    EXPECT_EQ(rig.model->record().growth().progress, before);
}

TEST(AppModel, EqualReportsTellNoObserver) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    int needsTold = 0;
    int stateTold = 0;
    QObject::connect(rig.model.get(), &AppModel::needsChanged, [&needsTold] { ++needsTold; });
    QObject::connect(rig.model.get(), &AppModel::petStateChanged, [&stateTold] { ++stateTold; });
    Needs low({{Need::hunger, 0.1}});
    rig.pet().onNeeds(low);
    // The same needs again, and below the same state again: each signal fires for the first report
    // only.
    rig.pet().onNeeds(low);
    rig.pet().onState(PetState::idle);
    rig.pet().onState(PetState::idle);
    EXPECT_EQ(needsTold, 1);
    EXPECT_EQ(stateTold, 1);
    EXPECT_TRUE(rig.model->needsLow());
}

TEST(AppModel, AStagePausedByLossesPausesTheScene) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    rig.pet().onReady();
    // Set before the state report, because the model learns of the pause when a report arrives.
    // The state itself is plain `idle`, so the flag alone decides the scene.
    rig.pet().paused = true;
    rig.pet().onState(PetState::idle);
    EXPECT_EQ(rig.model->scene(), SceneState::pausedByStage);
    rig.model->startScene();
    EXPECT_EQ(rig.model->scene(), SceneState::starting);
    // A paused stage is restarted on its pet, unlike a failed one, where the retry makes a new
    // pet.
    EXPECT_EQ(rig.pet().count("restart"), 1u);
}

TEST(AppModel, TheWatchersReportReachesThePet) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    ScriptedPet& pet = rig.pet();
    rig.model->lifecycle().willSleep();
    EXPECT_TRUE(pet.personAway);
    EXPECT_TRUE(pet.unseen);
    rig.model->lifecycle().didWake();
    EXPECT_FALSE(pet.personAway);
    // The panel's change marks the pet unseen without marking the person away, whereas sleep sets
    // both, so the two flags must stay separate.
    pet.panel_->set(true, false);
    EXPECT_TRUE(pet.unseen);
    EXPECT_FALSE(pet.personAway);
}

TEST(AppModel, TheFirstReadyStageOffersTheLaunchShowOnce) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    rig.pet().onReady();
    rig.pet().onReady();
    // The rig collects delayed calls instead of running them, so the size is the number of shows
    // offered.
    EXPECT_EQ(rig.delayed.size(), 1u); // a reload offers no second show
}

TEST(AppModel, AnOwedShowPlaysOneAndAHalfSecondsAfterLaunchAndAThirdOfASecondAfterAChoice) {
    ModelRig rig;
    // The young dragon was reached and its show is still owed.
    Growth growth;
    // Care of 50 has reached the young dragon while the shown stage is still 0, and that gap is
    // what makes a show owed.
    growth.progress["dragon"].care = 50;
    growth.shown["dragon"] = 0;
    ASSERT_TRUE(GrowthFile::write(growth, rig.data));
    rig.model->start(LaunchOptions());
    rig.model->set(&Profile::character, std::string("dragon_young"));
    rig.model->enter();
    ScriptedPet& pet = rig.pet();
    pet.canShow = true;
    pet.onReady();
    // Compares the whole list, so it also proves that nothing else was delayed.
    ASSERT_EQ(rig.delays, std::vector<double>{1.5});
    EXPECT_EQ(pet.count("stageShow dragon_young"), 0u); // nothing before the delay
    // Runs the held call by hand, in place of waiting out the delay.
    rig.delayed.back()();
    EXPECT_EQ(pet.count("stageShow dragon_young"), 1u);

    // After a choice of character the show is offered sooner.
    rig.model->choose("fox");
    pet.onReady();
    ASSERT_EQ(rig.delays.size(), 2u);
    EXPECT_DOUBLE_EQ(rig.delays.back(), 0.3);
}

TEST(AppModel, AStageThatCannotStartFailsTheSceneAndTheRetryMakesANewPet) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    // The start is answered well and the failure comes later through `onFailed`, a different path
    // from a start answered with false; both must end in `failed` and allow a retry.
    rig.pet().answerStart(true);
    // Checks that the model has set the callback before the test calls it.
    ASSERT_TRUE(rig.pet().onFailed);
    rig.pet().onFailed();
    EXPECT_EQ(rig.model->scene(), SceneState::failed);
    rig.model->startScene();
    EXPECT_EQ(rig.pets.size(), 2u);
    EXPECT_EQ(rig.model->scene(), SceneState::starting);
}

TEST(AppModel, DeleteEverythingKeepsTheLockAndTheLaunchCountAndReleasesTheLoadHold) {
    ModelRig rig;
    rig.model->start(LaunchOptions());
    rig.model->enter();
    // Changing the nickname saves the profile, so there is a file to delete and a value to see
    // reset.
    rig.model->set(&Profile::nickname, std::string("sam"));
    ScriptedPet& pet = rig.pet();
    const auto left = rig.model->deleteEverything();
    EXPECT_TRUE(left.empty());
    EXPECT_FALSE(fs::exists(rig.file("profile.json")));
    EXPECT_TRUE(fs::exists(rig.file("launches.json")));
    EXPECT_EQ(pet.count("forgetMemory"), 1u);
    // The stage loads stay held from before the pet forgets until the profile after it is applied.
    EXPECT_EQ(pet.loadsHeld_, 0);
    // Gives the first place of a call in the pet's list, so comparing two places compares their
    // order in time.
    const auto at = [&](const std::string& call) { return std::find(pet.calls.begin(), pet.calls.end(), call); };
    // Needed before the order checks: a missing release would give the end of the list, which lies
    // after every call and would let the last comparison pass.
    ASSERT_NE(at("releaseLoads"), pet.calls.end());
    EXPECT_LT(at("holdLoads"), at("forgetMemory"));
    EXPECT_LT(at("forgetMemory"), at("releaseLoads"));
    EXPECT_EQ(rig.model->profile().nickname, "");
}

} // namespace
} // namespace pelorix::test
