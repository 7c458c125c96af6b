// The native stage in a window of a (virtual) X display, driven by the in-process brain on the
// shipped stage folder, as the app drives it: the first texts, the fox idling, walking and falling
// asleep, picks on its body, a new init, and frames held while nothing moves. The pictures it writes
// are for looking at.
#include "gl/PngCodec.h"
#include "gl/PngCodec.h"
#include "native/NativeBrainLink.h"
#include "native/FrameHold.h"
#include "native/NativeStage.h"
#include "native/StageCharacter.h"
#include "native/ViewFraming.h"
#include "native/Face.h"
#include "draw/Node.h"
#include "platform/JSONText.h"
#include "rig/PixelPick.h"
#include "stagewindow/NativeStageView.h"
#include "stagewindow/NativeStageView.h"
#include "stagewindow/QtStageTasks.h"
#include "stagewindow/QtStageTasks.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pelorix {
namespace {

using nlohmann::json;

QGuiApplication& application() {
    // Mesa's software driver stays loaded to the end: unloaded before the leak check, the blocks its
    // globals still hold would count as leaked.
    (void)dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    static int argc = 1;
    static char name[] = "test_app_stagewindow_view";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

std::filesystem::path pictures() {
    const auto folder = std::filesystem::temp_directory_path() / "pelorix-native-tests";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string text(const json& value) { return JSONText::writeJson(value).value(); }

// The app's parts of a pet: the stage in its window, the brain link, the messages the shell hears.
struct Pet {
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    native::NativeStageView::Clock clock = [this] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    native::QtStageTasks tasks;
    std::unique_ptr<NativeStage> stage;
    std::unique_ptr<NativeBrainLink> link;
    native::NativeStageView* view = nullptr;
    std::vector<StageMessage> heard;
    QRect page;

    bool make() {
        (void)application();
        auto made = native::NativeStageView::make({240, 200}, clock);
        if (!made) return false;
        view = made.get();
        page = QGuiApplication::primaryScreen()->geometry();
        stage = std::make_unique<NativeStage>(NativeStage::Size{240, 200}, view->scale(), tasks, clock);
        stage->setSurface(std::move(made));
        stage->setPage(WorldRect{double(page.x()), double(page.y()), double(page.width()), double(page.height())});
        view->onWindow = [this] {
            stage->makeLink();
            stage->setRate(stage->framesPerSecond());
        };
        view->window()->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        link = std::make_unique<NativeBrainLink>(*stage, std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage",
                                                 "en", tasks, clock);
        link->random = Brain::seeded(11);
        link->onMessage = [this](const StageMessage& m) { heard.push_back(m); };
        return true;
    }

    void start() {
        link->load();
        ASSERT_TRUE(until([&] { return !heard.empty(); }, 10));
        send({{"t", "init"}, {"v", 1}, {"mode", "show"}, {"debug", false}, {"petHeight", 140}, {"character", "fox"},
              {"x", page.width() / 2}, {"y", page.height() - 60}, {"facing", -1}});
        send({{"t", "world"},
              {"displays",
               {{{"id", 1}, {"x", page.x()}, {"y", page.y()}, {"w", page.width()}, {"h", page.height()},
                 {"vx", page.x()}, {"vy", page.y()}, {"vw", page.width()}, {"vh", page.height()}, {"scale", 1},
                 {"clock", "none"}}}}});
        send({{"t", "state"}, {"state", "active"}, {"lowPower", false}, {"thermal", false}});
        stage->show(PetState::active, false);
        view->window()->show();
    }

    // Starts the fox and lays it asleep with nobody there: its timer pauses and it draws only on demand.
    void startAsleep() {
        start();
        ASSERT_TRUE(until([&] { return ready() != nullptr; }, 30));
        stage->show(PetState::asleepIdle, false);
        ASSERT_TRUE(settled(0.3));
    }

    void send(const json& value) { link->send(text(value)); }

    // A deadline only for a stage that never gets there: a loaded machine (the sanitizer run shares
    // two cores) draws few frames a second, and a passing wait returns at once.
    static bool until(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    static void wait(double seconds) { (void)until([] { return false; }, seconds); }
    // Waits until the stage has gone `quiet` seconds without a frame, drawn or held: a loaded
    // machine may still be drawing frames asked for earlier.
    bool settled(double quiet) {
        const auto count = [&] { return stage->frames().drawn() + stage->frames().held(); };
        auto last = count();
        auto since = std::chrono::steady_clock::now();
        return until(
            [&] {
                if (count() != last) {
                    last = count();
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since > std::chrono::duration<double>(quiet);
            },
            60);
    }

    const StageReady* ready() const {
        for (const auto& m : heard)
            if (const auto* r = m.as<StageReady>()) return r;
        return nullptr;
    }

    draw::Image picture(const std::string& name) {
        const auto pixels = stage->readBack(clock());
        draw::Image image;
        if (!pixels) return image;
        image.width = pixels->width;
        image.height = pixels->height;
        image.premultiplied = true;
        image.pixels = pixels->bytes;
        gl::PngCodec::write(pictures() / name, image);
        return image;
    }

    // The drawn pixel under the middle of an eye.
    const std::uint8_t* eye(const draw::Image& image) const {
        const auto& eyes = stage->character().characterSlots()->eyes;
        const auto head = stage->boneWorld(eyes->bone);
        const Mat4d m = Mat4d::fromColumnMajor(head->data());
        const Vec3d at = m.transformPoint(eyes->at[0]);
        const double k = double(image.width) / stage->size().width;
        return image.at(int(at.x * k), int((stage->size().height - at.y) * k));
    }

    ~Pet() {
        if (link) link->teardown();
        if (stage) stage->teardown();
    }
};

TEST(StageView, TheFoxIdlesWalksAndFallsAsleepInItsWindow) {
    Pet pet;
    if (!pet.make()) GTEST_SKIP() << "no GL context with an alpha channel on this display";
    pet.start();

    // "hello", then "ready" with the aims of the zones, once the first frame is on screen. On a busy
    // machine the body may be found on the screen only a frame or two later, after the brain's first
    // wish for its window and the clip it starts the pet on, which the shell takes before "ready" as
    // well.
    ASSERT_TRUE(Pet::until([&] { return pet.ready() != nullptr; }, 30));
    ASSERT_GE(pet.heard.size(), 2u);
    EXPECT_EQ(pet.heard[0].kind(), "hello");
    for (const auto& m : pet.heard) {
        if (m.kind() == "ready") break;
        EXPECT_TRUE(m.kind() == "hello" || m.kind() == "want" || m.kind() == "motion")
            << m.kind() << " before \"ready\"";
    }
    EXPECT_TRUE(pet.ready()->aim("head"));
    EXPECT_TRUE(pet.ready()->aim("tail"));
    EXPECT_TRUE(pet.view->window()->isExposed());

    // Idling: drawn where the brain stands it, its hips covered, the window's corners clear.
    Pet::wait(0.5);
    const draw::Image idle = pet.picture("view-idle.png");
    ASSERT_TRUE(idle.valid());
    const auto hips = pet.stage->windowPoint("hips");
    ASSERT_TRUE(hips);
    const double k = double(idle.width) / pet.stage->size().width;
    EXPECT_GE(idle.at(int(hips->x * k), int(hips->y * k))[3], 250);
    EXPECT_EQ(idle.at(0, 0)[3], 0);
    EXPECT_LT(pet.eye(idle)[0], 90) << "open eyes are dark";
    EXPECT_TRUE(pet.stage->pick(hips->x, hips->y));
    EXPECT_FALSE(pet.stage->pick(4, 4));

    // Walking: the brain walks the pet across the screen and the window goes with it.
    ASSERT_TRUE(Pet::until([&] { return !pet.link->lastFrame()->place.walking; }, 60)) << "a wander of its own ends";
    // Toward the wider side of the screen: a wander of its own may have taken the pet near an edge.
    const NativeStage::Point from = *pet.stage->framing().corner();
    const double way = from.x + pet.stage->size().width / 2.0 < pet.page.x() + pet.page.width() / 2.0 ? 1 : -1;
    // The window system answers each move of the window: the answers to the stage's own moves ask for
    // no picture, and a walking pet presents no more frames than its timer ticks.
    long presented = 0;
    double fastest = 0;
    pet.view->onPresented = [&] {
        ++presented;
        fastest = std::max(fastest, pet.stage->walkRate.value_or(pet.stage->framesPerSecond()));
    };
    pet.send({{"t", "walk"}, {"x", from.x + way * 400}});
    ASSERT_TRUE(Pet::until([&] { return pet.link->lastFrame() && pet.link->lastFrame()->place.walking; }, 60));
    const double began = pet.clock();
    const long before = presented;
    ASSERT_TRUE(Pet::until([&] { return (pet.stage->framing().corner()->x - from.x) * way > 40; }, 60))
        << "from " << from.x << " toward " << way;
    const double took = pet.clock() - began;
    const long frames = presented - before;
    ASSERT_GT(fastest, 0);
    // The timer ticks every whole millisecond of its interval; a frame or two more may be asked by what
    // the brain changed (a clip's start).
    const double interval = std::round(1000 / fastest) / 1000;
    std::printf("walking for %.2f s at %.0f frames a second: %ld presented\n", took, fastest, frames);
    EXPECT_LE(double(frames), took / interval + 3);
    pet.view->onPresented = nullptr;
    (void)pet.picture("view-walking.png");
    const QPoint at = pet.view->window()->position();
    EXPECT_NEAR(at.x(), pet.stage->framing().corner()->x - pet.stage->framing().laid().inView.x, 2);
    ASSERT_TRUE(Pet::until([&] { return !pet.link->lastFrame()->place.walking; }, 60));

    // Asleep: curled up in the sleeping pose, the lids closed over the eyes.
    pet.link->brain()->asleep(true, true);
    ASSERT_TRUE(Pet::until([&] { return pet.stage->face().lidNow() == 1; }, 60));
    Pet::wait(0.3);
    const draw::Image asleep = pet.picture("view-asleep.png");
    for (const draw::Node* lid : pet.stage->face().lids()->holders())
        EXPECT_FALSE(lid->hidden);
    EXPECT_TRUE(pet.stage->character().player()->asleep());
    const auto curled = pet.stage->windowPoint("hips");
    EXPECT_GE(asleep.at(int(curled->x * k), int(curled->y * k))[3], 250) << "the sleeping body is drawn";

    // Nothing moves but the breath: most frames are held.
    pet.send({{"t", "state"}, {"state", "asleepPresent"}, {"lowPower", false}, {"thermal", false}});
    pet.stage->show(PetState::asleepPresent, false);
    Pet::wait(1);
    const auto drawn = pet.stage->frames().drawn(), held = pet.stage->frames().held();
    Pet::wait(3);
    const auto drew = pet.stage->frames().drawn() - drawn, kept = pet.stage->frames().held() - held;
    std::printf("asleep for 3 s at 30 frames a second: %lld drawn, %lld held\n", (long long)drew, (long long)kept);
    // Whether a frame is held depends on how far the breath moved since the last one drawn: only
    // frames that came at their rate say whether the stage holds what barely moves. A machine too
    // busy to keep it spaces them wider, and each then shows more of the breath.
    if (drew + kept >= 60)
        EXPECT_GT(kept, drew);
    else
        std::printf("too few frames to judge (%lld in 3 s): the machine is busy\n", (long long)(drew + kept));
}

TEST(StageView, ANewInitForgetsThePartnersTriedAndReadiesAgain) {
    Pet pet;
    if (!pet.make()) GTEST_SKIP() << "no GL context with an alpha channel on this display";
    pet.start();
    ASSERT_TRUE(Pet::until([&] { return pet.ready() != nullptr; }, 30));
    pet.send({{"t", "partner"}, {"on", true}, {"character", "dragon_young"}, {"known", true}});
    ASSERT_TRUE(Pet::until([&] { return !pet.link->friendLoading() && !pet.link->friendsTried().empty(); }, 60));
    EXPECT_TRUE(pet.link->brain()->knows("dragon_young"));
    pet.heard.clear();
    pet.send({{"t", "init"}, {"v", 1}, {"mode", "show"}, {"debug", false}, {"petHeight", 160},
              {"character", "fox"}, {"x", 400}, {"y", 700}, {"facing", 1}});
    EXPECT_TRUE(pet.link->friendsTried().empty());
    // The new brain's "ready" is not refused as too soon after the last one.
    ASSERT_TRUE(Pet::until([&] { return pet.ready() != nullptr; }, 30));
    EXPECT_EQ(pet.link->inbox().dropped().total(), 0);
    EXPECT_FALSE(pet.link->brain()->knows("dragon_young"));
    EXPECT_EQ(pet.stage->character().height(), 160);
}

TEST(StageView, TheTimerPausesWithTheRateAndAPausedStageDrawsOnDemand) {
    Pet pet;
    if (!pet.make()) GTEST_SKIP() << "no GL context with an alpha channel on this display";
    pet.startAsleep();
    if (::testing::Test::HasFatalFailure()) return;
    const auto drawn = pet.stage->frames().drawn() + pet.stage->frames().held();
    Pet::wait(1);
    EXPECT_EQ(pet.stage->frames().drawn() + pet.stage->frames().held(), drawn) << "a paused stage draws nothing by itself";
    pet.send({{"t", "render"}});
    EXPECT_EQ(pet.stage->frames().drawn() + pet.stage->frames().held(), drawn + 1);
}

// The window system gives the window its new size only after the picture drawn for it went to the
// window at the old size, and keeps that picture by its top left corner: the picture is put on the
// window again, though the stage is paused and nothing moved.
TEST(StageView, AWindowTheWindowSystemResizedGetsItsPictureAgain) {
    Pet pet;
    if (!pet.make()) GTEST_SKIP() << "no GL context with an alpha channel on this display";
    pet.startAsleep();
    if (::testing::Test::HasFatalFailure()) return;
    const auto drawn = pet.stage->frames().drawn();
    QWindow& window = *pet.view->window();
    const QSize laid = window.size();
    window.resize(laid + QSize(30, 80));
    EXPECT_TRUE(Pet::until([&] { return pet.stage->frames().drawn() > drawn; }, 10)) << "the picture stayed as it was";
    EXPECT_TRUE(Pet::until([&] { return window.size() == laid; }, 10)) << "the window keeps the stage's size";
}

// The window system answers every move of the window. The stage's own moves need no picture again (a
// walking pet moves its window every frame, and each answer would draw another frame, which moves the
// window again); a window manager may put the window elsewhere than asked (off a panel), and the
// picture, drawn offset by as much, is put on the window again, though the stage is paused.
TEST(StageView, AWindowTheWindowSystemPutElsewhereGetsItsPictureAgain) {
    Pet pet;
    if (!pet.make()) GTEST_SKIP() << "no GL context with an alpha channel on this display";
    pet.startAsleep();
    if (::testing::Test::HasFatalFailure()) return;
    QWindow& window = *pet.view->window();
    ASSERT_TRUE(pet.stage->framing().view());
    NativeStage::Rect view = *pet.stage->framing().view();
    const auto asked = pet.stage->frames().drawn();
    const QPoint was = window.position();
    for (int step = 1; step <= 3; ++step) {
        view.x += 10;
        pet.stage->moveView(view);
    }
    ASSERT_TRUE(Pet::until([&] { return window.position() == was + QPoint(30, 0); }, 10)) << "the window stayed";
    ASSERT_TRUE(pet.settled(0.5));
    EXPECT_EQ(pet.stage->frames().drawn(), asked) << "the stage's own moves were drawn again";

    const auto drawn = pet.stage->frames().drawn();
    window.setPosition(window.position() + QPoint(0, -24));
    EXPECT_TRUE(Pet::until([&] { return pet.stage->frames().drawn() > drawn; }, 10)) << "the picture stayed as it was";
    ASSERT_TRUE(pet.settled(0.3));
    EXPECT_EQ(pet.stage->frames().drawn(), drawn + 1) << "one picture for one move";
}

} // namespace
} // namespace pelorix
