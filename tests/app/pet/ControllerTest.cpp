// The pet controller with a scripted desktop and stage: start and the stage choice, the session's
// first messages, recovery and the fall back to the web stage, and the stage check.
#include "Support.h"

#include "petlife/NeedsFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"
#include "storage/Log.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::FakeChannel;
using test::FakeDesktop;
using test::FakeMaker;
using test::TempFolder;

// Tests hand these messages straight to the controller through PetProbe::received, so each step of
// the handshake happens exactly when a test asks for it and not on some later turn of the loop.
StageMessage hello() { return {StageMessage::Hello{1, "r1"}}; }
StageMessage readyMessage() { return {StageReady{}}; }

// Members are destroyed in reverse order, so the controller goes before the maker, the desktop and
// the folder it was built on. Keep pet declared after them.
struct Pet {
    TempFolder folder;
    FakeDesktop desktop;
    FakeMaker maker;
    LaunchOptions options;
    std::unique_ptr<PetController> pet;
    std::vector<std::string> heard;

    // Only the options and the folder are set here. The controller is made later, so a test can
    // still change the options, the maker's abilities or the desktop and have them count at the
    // start.
    explicit Pet(LaunchOptions::Mode mode = LaunchOptions::Mode::show) {
        options.mode = mode;
        desktop.folder = folder.path;
    }
    // The callbacks are in place before start, so states reported during the start are recorded as
    // well. Tests that need a hook of their own call this first, and start() then keeps the
    // controller already made.
    PetController& make() {
        pet = PetProbe::make(options, 1.0, true, desktop, maker);
        pet->onReady = [this] { heard.push_back("ready"); };
        pet->onState = [this](PetState s) { heard.push_back("state " + std::string(rawValue(s))); };
        return *pet;
    }
    // Gives back what the controller answered. An answer that does not come during the call counts
    // as a failed start, because the local it is written to is read at once.
    bool start() {
        if (!pet) make();
        std::optional<bool> answer;
        pet->start([&](bool started) { answer = started; });
        return answer.value_or(false);
    }
    // Valid only after a start that made a brain: with the web stage, the native stage alone or no
    // scene there is none to refer to.
    FakeChannel& brain() { return *maker.lastBrain; }
    // Starts and runs the handshake to a ready stage.
    void readyStage() {
        // The result is dropped here, so a test that depends on the start itself has to check it
        // through start().
        start();
        PetProbe(*pet).received(hello());
        PetProbe(*pet).received(readyMessage());
    }
};

TEST(PetControllerStart, NoDataFolderAnswersFalseAndShowsNothing) {
    Pet p;
    // Takes back the folder the constructor gave, which is the only thing that differs from a
    // start that succeeds.
    p.desktop.folder.reset();
    EXPECT_FALSE(p.start());
    EXPECT_EQ(PetProbe(*p.pet).lastError(), "no data folder");
    EXPECT_FALSE(PetProbe(*p.pet).panels().petPanel().visible());
    EXPECT_EQ(PetProbe(*p.pet).activityTimer(), nullptr);
}

// The brain holds a function and not a value: the same one is asked before and after each change
// of the setting, with no restart or message between. A setting copied at the start would still
// answer false at the second question.
TEST(PetControllerStart, TheEngineAsksTheReduceMotionSettingAsItStandsNow) {
    Pet p;
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.brain().reducedMotion);
    EXPECT_FALSE(p.brain().reducedMotion());
    p.pet->settings().setReduceMotion(true);
    EXPECT_TRUE(p.brain().reducedMotion());
    p.pet->settings().setReduceMotion(false);
    EXPECT_FALSE(p.brain().reducedMotion());
}

TEST(PetControllerStart, MakesTheNativeStageWithItsEngineAndShowsThePanels) {
    Pet p;
    ASSERT_TRUE(p.start());
    EXPECT_NE(PetProbe(*p.pet).stage().native(), nullptr);
    ASSERT_NE(PetProbe(*p.pet).stage().brain(), nullptr);
    EXPECT_EQ(p.brain().loads, 1);
    // The load has been asked for and no ready has come, so the session counts as loading. The
    // ready message clears this time.
    EXPECT_TRUE(PetProbe(*p.pet).session().link.loadingSince().has_value());
    EXPECT_TRUE(PetProbe(*p.pet).panels().petPanel().visible());
    EXPECT_TRUE(PetProbe(*p.pet).panels().stagePanel().visible());
    // The panel is visible but lets clicks through, since no hit answer has opened a lease yet.
    EXPECT_TRUE(PetProbe(*p.pet).panels().petPanel().ignoresMouse());
    ASSERT_NE(PetProbe(*p.pet).activityTimer(), nullptr);
    EXPECT_EQ(PetProbe(*p.pet).activityTimer()->interval(), 1);
    EXPECT_NE(PetProbe(*p.pet).state(), PetState::hidden);
}

TEST(PetControllerStart, TheNativeStageAloneLoadsTheModelWithoutAnEngine) {
    Pet p;
    p.options.stage = LaunchOptions::Stage::native;
    ASSERT_TRUE(p.start());
    EXPECT_EQ(PetProbe(*p.pet).stage().brain(), nullptr);
    EXPECT_EQ(p.maker.lastNative->loads, 1);
    // The fake keeps the load's completion and the test calls it by hand, so the failure arrives
    // after start has already answered true. It shows up as a counted error and not as a failed
    // start.
    p.maker.lastNative->pending(DrawnStage::Loaded::failed);
    EXPECT_EQ(PetProbe(*p.pet).counts().errors, 1);
    EXPECT_EQ(PetProbe(*p.pet).lastError(), "native: unreadable");
}

TEST(PetControllerStart, WithoutAnyStageTheStartFails) {
    Pet p;
    p.maker.canDraw = false;
    EXPECT_FALSE(p.start());
    EXPECT_EQ(PetProbe(*p.pet).lastError(), "no stage");
    // The web stage counts as installed here, so the maker is asked for it once and has none to
    // give. Where it is not installed the maker is not asked at all, as
    // AWebStageThatIsNotInstalledIsNeverMade checks.
    EXPECT_EQ(p.maker.webAsks, 1);
}

// A start without a scene succeeds although no stage exists, unlike a start that wanted a stage
// and got none.
TEST(PetControllerStart, NoSceneShowsThePanelsAndRunsTheTimersWithoutAStage) {
    Pet p;
    p.options.scene = false;
    ASSERT_TRUE(p.start());
    EXPECT_EQ(PetProbe(*p.pet).stage().native(), nullptr);
    EXPECT_TRUE(PetProbe(*p.pet).panels().petPanel().visible());
    EXPECT_NE(PetProbe(*p.pet).activityTimer(), nullptr);
    // Asking for a load with no stage must not leave one owed, or it would stay pending with
    // nothing to carry it out.
    p.pet->loadStage();
    EXPECT_FALSE(PetProbe(*p.pet).stage().loadOwed);
}

TEST(PetControllerSession, HelloReadyAndTheFirstStateReachTheControllerInOrder) {
    Pet p;
    ASSERT_TRUE(p.start());
    // Drops the states reported during the start, so that the front of the list is the first thing
    // heard after the hello.
    p.heard.clear();
    PetProbe(*p.pet).received(hello());
    const auto& sent = p.brain().sent;
    ASSERT_GE(sent.size(), 5u);
    // The sent list has not been cleared since the start, so finding init at index 0 also shows
    // that nothing went to the brain before its hello.
    EXPECT_EQ(sent[0].rfind("{\"t\":\"init\"", 0), 0u) << sent[0];
    EXPECT_EQ(sent[1].rfind("{\"t\":\"world\"", 0), 0u) << sent[1];
    // The stage panel is pinned before the placement goes out.
    EXPECT_EQ(sent[2].rfind("{\"t\":\"page\"", 0), 0u) << sent[2];
    EXPECT_EQ(sent[3].rfind("{\"t\":\"placed\"", 0), 0u) << sent[3];
    EXPECT_EQ(p.brain().of("wander").size(), 1u);
    EXPECT_EQ(p.brain().of("pace").size(), 1u);
    // The pet's state waits for the ready message. The hello brings only the setup and the
    // settings.
    EXPECT_TRUE(p.brain().of("state").empty());

    // The counts below are then those of the ready message alone.
    p.brain().sent.clear();
    PetProbe(*p.pet).received(readyMessage());
    EXPECT_FALSE(PetProbe(*p.pet).session().link.loadingSince().has_value());
    ASSERT_EQ(p.brain().of("state").size(), 1u);
    EXPECT_EQ(p.brain().of("fun").size(), 1u);
    ASSERT_FALSE(p.heard.empty());
    EXPECT_EQ(p.heard.front(), "ready");
    EXPECT_EQ(PetProbe(*p.pet).counts().hellos, 1);
    EXPECT_EQ(PetProbe(*p.pet).counts().readies, 1);
}

// A second hello stands for a stage that has begun anew and lost what it was told. Leaving out
// settings because they had not changed would leave it without its outfit, wander and pace.
TEST(PetControllerSession, AHelloResendsTheSettingsEvenWhenUnchanged) {
    Pet p;
    p.readyStage();
    p.pet->settings().setOutfit({"scarf"});
    // Clears both the first handshake and the message setOutfit may have sent, so the single
    // outfit counted below comes from the second hello.
    p.brain().sent.clear();
    PetProbe(*p.pet).received(hello());
    EXPECT_EQ(p.brain().of("wander").size(), 1u);
    EXPECT_EQ(p.brain().of("pace").size(), 1u);
    EXPECT_EQ(p.brain().of("outfit").size(), 1u);
    EXPECT_FALSE(PetProbe(*p.pet).panels().pinned() == std::nullopt);
}

// The clock does not move between the losses, so all three fall within one minute. The first two
// each reload, giving 2 reloads; the third pauses the stage and leaves the count at 2.
TEST(PetControllerRecovery, TheThirdLossWithinAMinutePausesAndRestartResumes) {
    Pet p;
    p.readyStage();
    PetProbe(*p.pet).received({StageMessage::Lost{}});
    PetProbe(*p.pet).received({StageMessage::Lost{}});
    EXPECT_EQ(PetProbe(*p.pet).counts().reloads, 2);
    EXPECT_FALSE(p.pet->stagePaused());
    p.heard.clear();
    PetProbe(*p.pet).received({StageMessage::Lost{}});
    EXPECT_TRUE(p.pet->stagePaused());
    EXPECT_EQ(PetProbe(*p.pet).counts().reloads, 2);
    EXPECT_EQ(PetProbe(*p.pet).state(), PetState::hidden);
    EXPECT_EQ(p.heard.back(), "state hidden");
    // Taken just before the restart, so the check is that restarting loads exactly once more,
    // whatever the losses added before it.
    const int loads = p.brain().loads;
    p.pet->restart();
    EXPECT_FALSE(p.pet->stagePaused());
    EXPECT_EQ(p.brain().loads, loads + 1);
    EXPECT_NE(PetProbe(*p.pet).state(), PetState::hidden);
}

// Two losses come first on purpose. If the fall back were counted as a loss it would be the third
// within the minute, and the new web stage would begin paused.
TEST(PetControllerRecovery, FallingBackToTheWebStageCountsNoLossAgainstIt) {
    Pet p;
    p.maker.canWeb = true;
    p.readyStage();
    PetProbe(*p.pet).received({StageMessage::Lost{}});
    PetProbe(*p.pet).received({StageMessage::Lost{}});
    PetProbe(*p.pet).received({StageMessage::Error{"start", "no engine"}});
    ASSERT_TRUE(PetProbe(*p.pet).stage().fellBack());
    EXPECT_EQ(PetProbe(*p.pet).stage().native(), nullptr);
    EXPECT_EQ(PetProbe(*p.pet).stage().brain(), nullptr);
    ASSERT_NE(PetProbe(*p.pet).stage().web(), nullptr);
    // The web stage is loaded as part of the fall back, without a restart from outside. Its later
    // loss takes the count from 1 to 2.
    EXPECT_EQ(p.maker.lastWeb->loads, 1);
    EXPECT_FALSE(p.pet->stagePaused());
    // The web stage starts its session; its first loss a minute later reloads it.
    PetProbe(*p.pet).received(hello());
    PetProbe(*p.pet).received(readyMessage());
    p.desktop.advance(61);
    PetProbe(*p.pet).received({StageMessage::Lost{}});
    EXPECT_FALSE(p.pet->stagePaused());
    EXPECT_EQ(p.maker.lastWeb->loads, 2);
    // A second start error from the web stage does not fall back again.
    PetProbe(*p.pet).received({StageMessage::Error{"start", "again"}});
    EXPECT_EQ(p.maker.webAsks, 1);
}

// The checks sit half a second either side of the limit: 9.5 s must not fall back, and 10.5 s in
// total must. That leaves room for the stage check, which comes round once a second.
TEST(PetControllerRecovery, AnEngineIdleTenSecondsWithoutReadyFallsBackToTheWebStageOnce) {
    Pet p;
    p.maker.canWeb = true;
    ASSERT_TRUE(p.start());
    p.desktop.advance(9.5);
    EXPECT_FALSE(PetProbe(*p.pet).stage().fellBack());
    p.desktop.advance(1);
    EXPECT_EQ(PetProbe(*p.pet).counts().stalls, 1);
    EXPECT_TRUE(PetProbe(*p.pet).stage().fellBack());
    EXPECT_EQ(PetProbe(*p.pet).stage().native(), nullptr);
    ASSERT_NE(PetProbe(*p.pet).stage().web(), nullptr);
    EXPECT_EQ(p.maker.webAsks, 1);
}

TEST(PetControllerRecovery, AnEngineStillStartingIsWaitedForHoweverLongItTakes) {
    Pet p;
    p.maker.canWeb = true;
    // The brain exists only once the start has made it, so it can be marked busy only after this
    // line.
    ASSERT_TRUE(p.start());
    // A loaded machine reads the character and builds the brain slowly.
    p.brain().busy = true;
    p.desktop.advance(300);
    // Time spent busy does not count towards the ten seconds, so even 300 s adds no stall.
    EXPECT_EQ(PetProbe(*p.pet).counts().stalls, 0);
    EXPECT_FALSE(PetProbe(*p.pet).stage().fellBack());
    // Built, the brain has its own ten seconds for the first frame.
    p.brain().busy = false;
    // Counted from the end of the busy time: 9.5 s is still within the limit and 10.5 s is past
    // it. Had the 300 s been added up, the first check here would already fall back.
    p.desktop.advance(9.5);
    EXPECT_FALSE(PetProbe(*p.pet).stage().fellBack());
    p.desktop.advance(1);
    EXPECT_TRUE(PetProbe(*p.pet).stage().fellBack());
}

TEST(PetControllerRecovery, AStageCheckHeldUpByABusyMachineCountsTwoIntervalsAtMost) {
    Pet p;
    p.maker.canWeb = true;
    ASSERT_TRUE(p.start());
    // The main loop was held up for half a minute (a long first draw): the late check counts as 2 s.
    p.desktop.clock.uptime += 30;
    // The clock was moved by hand without running any timers, so this tiny step is what lets the
    // overdue check run. It sees some 30 s gone and adds 2, twice its interval of 1 s. Adding all
    // 30 would pass the limit at once and give up a stage that had no chance to answer.
    p.desktop.advance(0.01);
    EXPECT_FALSE(PetProbe(*p.pet).stage().fellBack());
    EXPECT_DOUBLE_EQ(PetProbe(*p.pet).session().wait.waited, 2);
    // From the 2 s already counted, 7.5 s more stays below ten and a further second goes past it.
    p.desktop.advance(7.5);
    EXPECT_FALSE(PetProbe(*p.pet).stage().fellBack());
    p.desktop.advance(1);
    EXPECT_TRUE(PetProbe(*p.pet).stage().fellBack());
}

// Keeps each line as rendered text, so tests compare what a reader of the log would see.
struct LogLines final : Log::Sink {
    std::vector<std::string> lines;
    void write(const Log::Line& line) override { lines.push_back(Log::text(line)); }
};

// Takes over the log for one scope and gives it back at the end, so no lines leak into the next
// test. Declare it before the Pet: it is then destroyed after it and still receives what the
// controller logs while being torn down.
struct Logged {
    std::shared_ptr<LogLines> sink = std::make_shared<LogLines>();
    Logged() { Log::setSink(sink); }
    ~Logged() { Log::setSink(nullptr); }
    std::size_t count(const std::string& text) const {
        // Whole lines are compared, not parts of them, so the expected texts in the tests must
        // match to the letter.
        return std::size_t(std::count(sink->lines.begin(), sink->lines.end(), text));
    }
};

TEST(PetControllerRecovery, WithoutAnInstalledWebStageANativeStageThatCannotStartFailsVisibly) {
    // The brain stalls, or reports that it could not set itself up.
    for (const bool stall : {true, false}) {
        SCOPED_TRACE(stall ? "stall" : "start error");
        Logged log;
        Pet p;
        p.maker.canWeb = true;
        // The maker could make a web stage if asked, so the zero in webAsks below shows that the
        // installation is checked before the maker is asked.
        p.maker.webThere = false;
        // Made ahead of the start so that onFailed is set before anything can fail.
        p.make();
        int failed = 0;
        p.pet->onFailed = [&] { ++failed; };
        // The start itself succeeds, since a native stage was made. The failure comes later and is
        // told through onFailed.
        ASSERT_TRUE(p.start());
        if (stall) {
            p.desktop.advance(10.5);
        } else {
            PetProbe(*p.pet).received(hello());
            PetProbe(*p.pet).received({StageMessage::Error{"start", "the stage's files"}});
        }
        EXPECT_TRUE(PetProbe(*p.pet).stage().stuck());
        // Being stuck is a state apart from having fallen back: the native stage is kept, because
        // nothing is there to take its place.
        EXPECT_FALSE(PetProbe(*p.pet).stage().fellBack());
        EXPECT_EQ(p.maker.webAsks, 0);
        EXPECT_EQ(PetProbe(*p.pet).stage().web(), nullptr);
        EXPECT_NE(PetProbe(*p.pet).stage().native(), nullptr);
        EXPECT_FALSE(PetProbe(*p.pet).lastError().empty());
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(log.count("the native stage could not start and the web stage is not installed"), 1u);
        // Said once: later checks leave it there.
        p.desktop.advance(60);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(log.count("the native stage could not start and the web stage is not installed"), 1u);
    }
}

// The two choices reach the missing web stage by different ways, and the log tells them apart: one
// asked for it outright, the other came to it because the native stage cannot draw.
TEST(PetControllerStart, AWebStageThatIsNotInstalledIsNeverMade) {
    struct Case {
        LaunchOptions::Stage stage;
        const char* line;
    };
    for (const Case& c : {Case{LaunchOptions::Stage::web, "the web stage is not installed"},
                          Case{LaunchOptions::Stage::brain,
                               "the native stage cannot draw here and the web stage is not installed"}}) {
        SCOPED_TRACE(c.line);
        Logged log;
        Pet p;
        p.options.stage = c.stage;
        // Matters for the brain choice, which would otherwise get a native stage and never look
        // for a web one.
        p.maker.canDraw = false;
        p.maker.canWeb = true;
        p.maker.webThere = false;
        EXPECT_FALSE(p.start());
        EXPECT_EQ(PetProbe(*p.pet).lastError(), "no stage");
        EXPECT_EQ(p.maker.webAsks, 0);
        EXPECT_EQ(log.count(c.line), 1u);
    }
}

TEST(PetControllerStart, AWebPageThatCannotStartSaysWhyInTheLog) {
    const std::string noWebGl = "the web stage's page got no WebGL 2: under a software renderer the web engine "
                                "gives it only with QTWEBENGINE_CHROMIUM_FLAGS=--ignore-gpu-blocklist";
    Logged log;
    Pet p;
    p.options.stage = LaunchOptions::Stage::web;
    p.maker.canWeb = true;
    ASSERT_TRUE(p.start());
    ASSERT_NE(PetProbe(*p.pet).stage().web(), nullptr);
    // Both parts of the error choose the line: the kind "start" and the text "no WebGL 2". Another
    // text under "start" gives the general line, and another kind gives neither.
    PetProbe(*p.pet).received({StageMessage::Error{"start", "no WebGL 2"}});
    EXPECT_EQ(log.count(noWebGl), 1u);
    PetProbe(*p.pet).received({StageMessage::Error{"start", "the stage's files"}});
    EXPECT_EQ(log.count("the web stage's page could not start"), 1u);
    // Still 1: the second start error logged the general line and did not repeat the advice.
    EXPECT_EQ(log.count(noWebGl), 1u);
    // Errors of a running page are the page's business and not a start's.
    PetProbe(*p.pet).received({StageMessage::Error{"frame", "no WebGL 2"}});
    EXPECT_EQ(log.count(noWebGl), 1u);
    // The one request is the start's own. A web page that cannot start does not make the
    // controller ask for another host.
    EXPECT_EQ(p.maker.webAsks, 1);
}

TEST(PetControllerStart, AWebPageThatNeverAnswersItsLoadSaysSoInTheLog) {
    Logged log;
    Pet p;
    p.options.stage = LaunchOptions::Stage::web;
    p.maker.canWeb = true;
    ASSERT_TRUE(p.start());
    ASSERT_NE(PetProbe(*p.pet).stage().web(), nullptr);
    EXPECT_EQ(log.count("the web stage's page did not answer its load in time"), 0u);
    p.desktop.advance(30);
    // At least one, not exactly one: a page is given ten seconds for each load, so 30 s leaves
    // room for a reload that stalls as well.
    EXPECT_GE(log.count("the web stage's page did not answer its load in time"), 1u);
    EXPECT_GE(PetProbe(*p.pet).counts().stalls, 1);
}

// The same error makes a shown pet fall back, and the maker could supply a web stage, so the mode
// alone is what keeps the brain here.
TEST(PetControllerRecovery, OnlyTheRealRunFallsBack) {
    Pet p(LaunchOptions::Mode::hidden);
    p.maker.canWeb = true;
    p.readyStage();
    PetProbe(*p.pet).received({StageMessage::Error{"start", "no engine"}});
    EXPECT_FALSE(PetProbe(*p.pet).stage().fellBack());
    EXPECT_NE(PetProbe(*p.pet).stage().brain(), nullptr);
}

TEST(PetControllerCheck, AReleaseLostOutsideIsEndedByTheStageCheck) {
    Pet p;
    p.readyStage();
    auto& pet = *p.pet;
    const WorldRect frame = PetProbe(pet).panels().petPanel().frame();
    p.desktop.pointer = {frame.x + frame.w / 2, frame.y + frame.h / 2};
    // The sample is the question to the stage and sets the sequence number the hit must carry. An
    // answer with an older number is counted as stale and opens no lease.
    PetProbe(pet).pointer().sample(p.desktop.pointer, p.desktop.clock.uptime);
    const auto seq = PetProbe(pet).session().link.seq();
    PetProbe(pet).received({StageMessage::Hit{true, "head", std::int64_t(seq)}});
    ASSERT_TRUE(PetProbe(pet).pointer().decided());
    // The desktop's own view of the buttons, set to agree with the press. Setting it back to 0
    // below without a release event stands for a release that happened where the panel could not
    // hear it.
    p.desktop.buttons = 1;
    PetProbe(pet).pointer().button(true, 5, 5);
    ASSERT_TRUE(PetProbe(pet).session().link.lease().pressed);
    p.desktop.buttons = 0;
    p.brain().sent.clear();
    // The check finds a press still held while the desktop reports no button down, and ends it.
    // The stage is told too, so it does not go on believing the pet is held.
    PetProbe(pet).checkStage();
    EXPECT_EQ(PetProbe(pet).counts().pressesEnded, 1);
    EXPECT_FALSE(PetProbe(pet).session().link.lease().pressed);
    ASSERT_EQ(p.brain().of("button").size(), 1u);
}

TEST(PetControllerTimer, RunsEverySecondWhileShownAndEveryMinuteWhileHidden) {
    Pet p;
    p.readyStage();
    EXPECT_EQ(PetProbe(*p.pet).activityTimer()->interval(), 1);
    p.pet->show(false);
    EXPECT_EQ(PetProbe(*p.pet).state(), PetState::hidden);
    EXPECT_EQ(PetProbe(*p.pet).activityTimer()->interval(), 60);
    const auto fires = PetProbe(*p.pet).counts().timerFires;
    // At one firing a minute, 120 s gives 2. The timer left at its shown interval would give 120.
    p.desktop.advance(120);
    EXPECT_EQ(PetProbe(*p.pet).counts().timerFires - fires, 2);
}

TEST(PetControllerWatch, TheWatcherSeesThePanelShownAndHidden) {
    // Outlives the pet, whose teardown hides the panel once more.
    int told = 0;
    Pet p;
    p.make();
    // The controller hands out a weak reference, so it must be locked before use. It can be had
    // before the start, which lets the watcher hear the first showing.
    const auto watched = p.pet->panel().lock();
    ASSERT_TRUE(watched);
    watched->changed = [&] { ++told; };
    EXPECT_FALSE(watched->visible());
    p.start();
    EXPECT_TRUE(watched->visible());
    p.pet->show(false);
    EXPECT_FALSE(watched->visible());
    // One call for showing and one for hiding. The teardown's own call comes after this check.
    EXPECT_EQ(told, 2);
}

// The controller object outlives discard and can still be asked about its parts, which is how the
// checks below work.
TEST(PetControllerTeardown, DiscardStopsEverything) {
    Pet p;
    p.readyStage();
    p.pet->discard();
    // These marks are kept by the maker, so reading them does not depend on the stage objects
    // still being there.
    EXPECT_TRUE(p.maker.nativeTornDown);
    EXPECT_TRUE(p.maker.brainTornDown);
    EXPECT_EQ(PetProbe(*p.pet).activityTimer(), nullptr);
    EXPECT_FALSE(PetProbe(*p.pet).panels().petPanel().visible());
    EXPECT_EQ(PetProbe(*p.pet).feed().rate(), CursorFeed::Rate::stopped());
    EXPECT_FALSE(PetProbe(*p.pet).feed().monitoring());
    // Covers each timer the controller took from the desktop, not just the activity timer. One
    // left running could call into a controller that is gone.
    EXPECT_TRUE(p.desktop.timers.live.empty());
}

// ---- The web stage chosen at launch ----

struct WebPet : Pet {
    // Set before any controller is made, so make() and start() from the base choose the web stage
    // without changes.
    WebPet() {
        options.stage = LaunchOptions::Stage::web;
        maker.canWeb = true;
    }
    // The counterpart of brain() for these tests, valid once a start has made the host. Here
    // brain() has nothing to refer to.
    FakeChannel& web() { return *maker.lastWeb; }
};

TEST(PetControllerWeb, TheWebChoiceMakesTheHostAtTheStagePanelsSizeAndRunsItsSession) {
    WebPet p;
    ASSERT_TRUE(p.start());
    EXPECT_EQ(PetProbe(*p.pet).stage().native(), nullptr);
    EXPECT_EQ(PetProbe(*p.pet).stage().brain(), nullptr);
    ASSERT_NE(PetProbe(*p.pet).stage().web(), nullptr);
    EXPECT_EQ(p.web().loads, 1);
    EXPECT_TRUE(PetProbe(*p.pet).session().link.loadingSince().has_value());
    PetProbe(*p.pet).received(hello());
    // The host receives the same session messages as a brain does, so the code behind the
    // handshake is shared by both kinds of stage.
    EXPECT_EQ(p.web().of("init").size(), 1u);
    EXPECT_EQ(p.web().of("placed").size(), 1u);
    p.heard.clear();
    PetProbe(*p.pet).received(readyMessage());
    EXPECT_FALSE(PetProbe(*p.pet).session().link.loadingSince().has_value());
    EXPECT_EQ(p.heard.front(), "ready");
    EXPECT_EQ(p.web().of("state").size(), 1u);
}

// The limit is the same as for the native stage, but there is nothing to fall back to: a stall
// here reloads the page and counts as one stall and one reload.
TEST(PetControllerWeb, APageThatNeverReportsReadyIsReloadedAfterTenSeconds) {
    WebPet p;
    ASSERT_TRUE(p.start());
    p.desktop.advance(9.5);
    EXPECT_EQ(p.web().loads, 1);
    p.desktop.advance(1);
    EXPECT_EQ(PetProbe(*p.pet).counts().stalls, 1);
    EXPECT_EQ(PetProbe(*p.pet).counts().reloads, 1);
    EXPECT_EQ(p.web().loads, 2);
}

// Loads run 1 at the start, 2 after the stall and 3 after the ended process. The third loss pauses
// and leaves 3, and the restart makes 4. Stalls and ended processes count together towards the
// three losses, and a completed handshake between them does not reset the count.
TEST(PetControllerWeb, AStalledCallReloadsAndTheThirdLossInAMinutePauses) {
    WebPet p;
    p.readyStage();
    p.web().isFrozen = true;
    PetProbe(*p.pet).checkStage();
    EXPECT_EQ(PetProbe(*p.pet).counts().stalls, 1);
    EXPECT_EQ(p.web().loads, 2);
    p.web().isFrozen = false;
    // A reloaded page begins its session again, so the handshake is run before the next loss.
    // Without it the page would still count as loading.
    PetProbe(*p.pet).received(hello());
    PetProbe(*p.pet).received(readyMessage());
    // The page process ends, then the stalled call again: the third loss within the minute.
    p.web().onTerminate();
    EXPECT_EQ(PetProbe(*p.pet).counts().terminated, 1);
    EXPECT_EQ(p.web().loads, 3);
    PetProbe(*p.pet).received(hello());
    PetProbe(*p.pet).received(readyMessage());
    p.web().isFrozen = true;
    PetProbe(*p.pet).checkStage();
    EXPECT_TRUE(p.pet->stagePaused());
    EXPECT_EQ(p.web().loads, 3);
    EXPECT_EQ(PetProbe(*p.pet).state(), PetState::hidden);
    // Paused, the frozen page is left alone; restarting reloads it.
    PetProbe(*p.pet).checkStage();
    // Still 2, one for each frozen check before the pause. Counting on while paused would add
    // stalls for a page nobody is waiting for.
    EXPECT_EQ(PetProbe(*p.pet).counts().stalls, 2);
    p.web().isFrozen = false;
    p.pet->restart();
    EXPECT_FALSE(p.pet->stagePaused());
    EXPECT_EQ(p.web().loads, 4);
}

TEST(PetControllerWeb, WithoutAWebHostTheStartFailsWithNoStage) {
    WebPet p;
    p.maker.canWeb = false;
    EXPECT_FALSE(p.start());
    EXPECT_EQ(PetProbe(*p.pet).lastError(), "no stage");
    // The explicit web choice does not turn to the native stage when no host can be made: not even
    // an attempt is left behind.
    EXPECT_EQ(p.maker.lastNative, nullptr);
}

} // namespace
} // namespace pelorix
