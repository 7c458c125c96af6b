// The native stage in a window of a (virtual) X display, driven by the in-process engine on the
// shipped stage folder, as the app drives it: the first texts, the fox idling, walking and falling
// asleep, picks on its body, a new init, and frames held while nothing moves. The pictures it writes
// are for looking at.
#include "native/NativeBrainLink.h"
#include "native/NativeStage.h"
#include "native/NativeStageView.h"
#include "native/QtStageTasks.h"
#include "platform/JsonText.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/PngCodec.h"
#include "rig/PixelPick.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace pelorix {
namespace {

using nlohmann::json;

QGuiApplication& application() {
    // Mesa's software driver stays loaded to the end: unloaded before the leak check, the blocks its
    // globals still hold would count as leaked.
    (void)dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    static int argc = 1;
    static char name[] = "test_app_native_view";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

std::filesystem::path pictures() {
    const auto folder = std::filesystem::temp_directory_path() / "pelorix-native-tests";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string text(const json& value) { return jsonText::writeJson(value).value(); }

// The app's parts of a pet: the stage in its window, the engine link, the messages the shell hears.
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

    // "hello", then "ready" with the aims of the zones, once the first frame is on screen.
    ASSERT_TRUE(Pet::until([&] { return pet.ready() != nullptr; }, 30));
    ASSERT_GE(pet.heard.size(), 2u);
    EXPECT_EQ(pet.heard[0].kind(), "hello");
    EXPECT_EQ(pet.heard[1].kind(), "ready");
    EXPECT_TRUE(pet.ready()->aim("head"));
    EXPECT_TRUE(pet.ready()->aim("tail"));
    EXPECT_TRUE(pet.view->window()->isExposed());

    // Idling: drawn where the engine stands it, its hips covered, the window's corners clear.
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

    // Walking: the engine walks the pet across the screen and the window goes with it.
    ASSERT_TRUE(Pet::until([&] { return !pet.link->lastFrame()->place.walking; }, 60)) << "a wander of its own ends";
    // Toward the wider side of the screen: a wander of its own may have taken the pet near an edge.
    const NativeStage::Point from = *pet.stage->framing().corner();
    const double way = from.x + pet.stage->size().width / 2.0 < pet.page.x() + pet.page.width() / 2.0 ? 1 : -1;
    pet.send({{"t", "walk"}, {"x", from.x + way * 400}});
    ASSERT_TRUE(Pet::until([&] { return pet.link->lastFrame() && pet.link->lastFrame()->place.walking; }, 60));
    ASSERT_TRUE(Pet::until([&] { return (pet.stage->framing().corner()->x - from.x) * way > 40; }, 60))
        << "from " << from.x << " toward " << way;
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
    // The new engine's "ready" is not refused as too soon after the last one.
    ASSERT_TRUE(Pet::until([&] { return pet.ready() != nullptr; }, 30));
    EXPECT_EQ(pet.link->inbox().dropped().total(), 0);
    EXPECT_FALSE(pet.link->brain()->knows("dragon_young"));
    EXPECT_EQ(pet.stage->character().height(), 160);
}

TEST(StageView, TheTimerPausesWithTheRateAndAPausedStageDrawsOnDemand) {
    Pet pet;
    if (!pet.make()) GTEST_SKIP() << "no GL context with an alpha channel on this display";
    pet.start();
    ASSERT_TRUE(Pet::until([&] { return pet.ready() != nullptr; }, 30));
    pet.stage->show(PetState::asleepIdle, false);
    ASSERT_TRUE(pet.settled(0.3));
    const auto drawn = pet.stage->frames().drawn() + pet.stage->frames().held();
    Pet::wait(1);
    EXPECT_EQ(pet.stage->frames().drawn() + pet.stage->frames().held(), drawn) << "a paused stage draws nothing by itself";
    pet.send({{"t", "render"}});
    EXPECT_EQ(pet.stage->frames().drawn() + pet.stage->frames().held(), drawn + 1);
}


// ---- The window grown around a pet that stays where it is ----

// A program on the test's display, ended with the test.
struct Started {
    QProcess process;
    explicit Started(const QString& program) {
        process.start(program, {});
        process.waitForStarted(5000);
    }
    ~Started() {
        process.terminate();
        if (!process.waitForFinished(3000)) process.kill();
        process.waitForFinished(3000);
    }
};

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A window's size as the X server holds it now (what a frame swapped now fills).
QSize serverSize(QWindow* window) {
    xcb_connection_t* c = qtConnection();
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window->winId())), nullptr), &std::free);
    return g ? QSize(g->width, g->height) : QSize();
}

// The red pixels on the screen, as a bounding box; empty when there are none.
QRect redOnScreen(const QRect& around) {
    xcb_connection_t* c = qtConnection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(around.x()), std::int16_t(around.y()),
                                          std::uint16_t(around.width()), std::uint16_t(around.height()), ~0u),
                            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < around.width() * around.height() * 4) return {};
    const std::uint8_t* p = xcb_get_image_data(image.get());
    QRect red;
    for (int y = 0; y < around.height(); ++y)
        for (int x = 0; x < around.width(); ++x) {
            const std::uint8_t* px = p + (std::size_t(y) * std::size_t(around.width()) + std::size_t(x)) * 4;
            if (px[2] > 200 && px[1] < 60 && px[0] < 60) red |= QRect(around.x() + x, around.y() + y, 1, 1);
        }
    return red;
}

// A speech bubble or the greeting grows the pet's window up and to the left while the pet stands
// where it stood. A window manager applies the new size a moment after it is asked. Every frame
// that reaches the screen must have been drawn for the window it lands in: the pet (here a red
// square) stays at its place on the screen, never shown shifted or cut.
TEST(StageView, AFrameDrawnForAGrownWindowWaitsForTheWindowToGrow) {
    (void)application();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X display";
    if (QStandardPaths::findExecutable("openbox").isEmpty()) GTEST_SKIP() << "no openbox";
    Started wm("openbox");
    Pet::wait(1.5);
    const auto began = std::chrono::steady_clock::now();
    auto view = native::NativeStageView::make({240, 200}, [began] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    });
    if (!view) GTEST_SKIP() << "no GL context with an alpha channel on this display";
    if (view->scale() != 1) GTEST_SKIP() << "the screen is not at one pixel a point";
    QWindow* window = view->window();
    window->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);

    const QRect square(560, 700, 40, 40);
    draw::Node root, camera;
    camera.camera = draw::Camera{};
    // One frame for a window at `place`: the square at its place on the screen.
    const auto drawFor = [&](const QRect& place) {
        gl::GlRenderer* renderer = view->begin();
        if (!renderer || !renderer->resize(place.width(), place.height(), 0)) return false;
        renderer->render(root, camera);
        const QRect in = square.translated(-place.topLeft());
        renderer->drawOver([&](const Mat4f&) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(in.x(), place.height() - in.y() - in.height(), in.width(), in.height());
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        });
        return view->present(*renderer, WorldRect{double(place.x()), double(place.y()), double(place.width()), double(place.height())},
                             {place.width(), place.height()}, {0, 0});
    };

    const QRect small(500, 620, 240, 200), grown(475, 525, 278, 295);
    window->setGeometry(small);
    window->show();
    ASSERT_TRUE(Pet::until([&] { return window->isExposed() && window->geometry() == small; }, 10));
    ASSERT_TRUE(Pet::until([&] { return drawFor(small); }, 5));
    Pet::wait(0.3);
    ASSERT_TRUE(drawFor(small));
    ASSERT_EQ(redOnScreen(grown.united(small)), square);

    // Each frame that reached the window: the size the server held for the window right after it,
    // the size it was drawn for, and where the square was on the screen.
    struct Shown {
        QSize in, drawnFor;
        QRect red;
    };
    std::vector<Shown> shown;
    QSize drawing;
    view->onPresented = [&] { shown.push_back({serverSize(window), drawing, redOnScreen(grown.united(small))}); };
    // The window grows and shrinks back a few times (the window manager's moment varies); the stage
    // draws on, a frame for the window it asked for each turn of its loop.
    for (int round = 0; round < 6; ++round) {
        const QRect place = round % 2 == 0 ? grown : small;
        drawing = place.size();
        const auto roundBegan = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - roundBegan < std::chrono::milliseconds(400)) {
            drawFor(place);
            Pet::wait(0.016);
        }
        ASSERT_EQ(window->geometry(), place) << "the window manager never gave the window its place";
    }
    view->onPresented = nullptr;
    ASSERT_FALSE(shown.empty());
    int wrong = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& f = shown[i];
        const bool right = f.in == f.drawnFor && f.red == square;
        wrong += !right;
        EXPECT_TRUE(right) << "frame " << i << " for " << f.drawnFor.width() << " x " << f.drawnFor.height() << " swapped into "
                           << f.in.width() << " x " << f.in.height() << " showed the square at " << f.red.x() << ", "
                           << f.red.y() << " (" << f.red.width() << " x " << f.red.height() << ")";
    }
    std::printf("%d of %zu frames shown for another window\n", wrong, shown.size());
    EXPECT_EQ(redOnScreen(grown.united(small)), square);
}

} // namespace
} // namespace pelorix
