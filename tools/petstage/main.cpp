// petstage STAGE_FOLDER [--character ID] [--height POINTS] [--seconds N] [--walk X] [--sleep-at N]
//          [--shot FILE.png]
//
// Shows a pet of a stage folder on the desktop (X11): the native stage draws it in a frameless,
// transparent window and the in-process brain moves it, as the app does. The shell's part is played
// here in its simplest form: the init, the screens, the pet's state; --walk asks the pet to walk to a
// screen x, --sleep-at puts it to sleep after so many seconds. --seconds ends the run (else it runs
// until closed); --shot writes the last drawn frame as a PNG picture when it ends.
#include "gl/PngCodec.h"
#include "native/NativeBrainLink.h"
#include "native/NativeProps.h"
#include "native/NativeStage.h"
#include "native/NativeWear.h"
#include "platform/JSONText.h"
#include "platform/NumberText.h"
#include "platform/paint/QtCanvas.h"
#include "scene/NativeEffectsLayer.h"
#include "stagewindow/NativeStageView.h"
#include "stagewindow/QtStageTasks.h"
#include "stagewindow/QtStageTasks.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

using namespace pelorix;

namespace {

constexpr const char* usage = "usage: petstage STAGE_FOLDER [--character ID] [--height POINTS] [--seconds N] "
                              "[--walk X] [--sleep-at N] [--shot FILE.png]\n";

// Infinity and not-a-number are refused along with unreadable text, because the values go into
// millisecond counts and JSON.
std::optional<double> number(const char* text) {
    const auto n = NumberText::parseNumber(text);
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return n;
}

// A value that cannot be written as JSON becomes an empty object, so the link still gets a JSON
// text.
std::string text(const nlohmann::json& value) { return JSONText::writeJson(value).value_or("{}"); }

} // namespace

int main(int argc, char** argv) {
    // Must run before the application object is made, as Qt picks its platform plugin then. A
    // platform already set in the environment wins over xcb.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM"));
    // Qt removes the options it knows from argc and argv here, so the program's own arguments are
    // read only afterwards.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::string character = "fox";
    double height = 140;
    std::optional<double> seconds, walkTo, sleepAt;
    std::optional<std::filesystem::path> shot;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value matches only if another argument follows; otherwise it
        // falls through to the usage text.
        const bool more = i + 1 < argc;
        std::optional<double> value;
        if (arg == "--character" && more) {
            character = argv[++i];
        } else if (arg == "--shot" && more) {
            shot = argv[++i];
        } else if ((arg == "--height" || arg == "--seconds" || arg == "--walk" || arg == "--sleep-at") && more &&
                   (value = number(argv[i + 1]))) {
            ++i;
            if (arg == "--height") height = *value;
            if (arg == "--seconds") seconds = *value;
            if (arg == "--walk") walkTo = *value;
            if (arg == "--sleep-at") sleepAt = *value;
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    // Seconds since the start, from a clock that changes to the system time do not move. The view,
    // the stage and the link all get this one, so their times share the same zero.
    const auto clock = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    native::QtStageTasks tasks;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fputs("petstage: no screen\n", stderr);
        return 1;
    }
    const QRect page = screen->geometry();
    const NativeStage::Size size{240, 200};
    auto view = native::NativeStageView::make(size, clock);
    if (!view) {
        std::fputs("petstage: no OpenGL ES 3 or OpenGL 3.3 context with an alpha channel\n", stderr);
        return 1;
    }
    // The view is moved into the stage below; this plain pointer keeps it reachable for the window
    // and its callback and does not own it.
    native::NativeStageView* shown = view.get();
    NativeStage stage(size, shown->scale(), tasks, clock);
    stage.setSurface(std::move(view));
    stage.setEffects(std::make_unique<scene::NativeEffectsLayer>(std::make_unique<paint::QtCanvas>()));
    stage.setWear(std::make_unique<NativeWear>(tasks));
    stage.propsHolder().canvas = std::make_shared<paint::QtCanvas>();
    stage.setPage(WorldRect{double(page.x()), double(page.y()), double(page.width()), double(page.height())});
    // Set before the window is shown, so that the callback is in place when the window appears.
    shown->onWindow = [&] {
        stage.makeLink();
        stage.setRate(stage.framesPerSecond());
    };
    QWindow* window = shown->window();
    // The flags keep the pet without a frame, above other windows and out of the keyboard focus.
    window->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);

    NativeBrainLink link(stage, root, "en", tasks, clock);
    // While the event loop runs, a stage error ends it with status 1, which main returns after
    // both teardowns.
    link.onMessage = [&](const StageMessage& message) {
        if (const auto* error = std::get_if<StageMessage::Error>(&message.value)) {
            std::fprintf(stderr, "petstage: the stage failed: %s\n", error->message.c_str());
            QCoreApplication::exit(1);
        }
    };
    link.load();
    // The feet start at the middle of the screen's width, 40 above its lower edge: a 1920 by 1080
    // screen at 0, 0 gives 960, 1040. The page origin is added because a primary screen need not
    // start at zero.
    const double feetX = page.x() + page.width() * 0.5, feetY = page.y() + page.height() - 40;
    link.send(text({{"t", "init"}, {"v", 1}, {"mode", "show"}, {"debug", false}, {"petHeight", height},
                    {"character", character}, {"x", feetX}, {"y", feetY}, {"facing", -1}}));
    const double ratio = screen->devicePixelRatio();
    // Only the primary screen is described, and its second rectangle repeats the first, so no room
    // is set aside for panels.
    link.send(text({{"t", "world"},
                    {"displays",
                     {{{"id", 1}, {"x", page.x()}, {"y", page.y()}, {"w", page.width()}, {"h", page.height()},
                       {"vx", page.x()}, {"vy", page.y()}, {"vw", page.width()}, {"vh", page.height()},
                       {"scale", ratio}, {"clock", "none"}}}}}));
    link.send(text({{"t", "state"}, {"state", "active"}, {"lowPower", false}, {"thermal", false}}));
    stage.show(PetState::active, false);
    window->show();

    // The timers fire only inside app.exec, while the locals they hold by reference still live in
    // main. The walk waits three seconds after this point.
    if (walkTo) QTimer::singleShot(3000, [&] { link.send(text({{"t", "walk"}, {"x", *walkTo}})); });
    if (sleepAt)
        QTimer::singleShot(int(*sleepAt * 1000), [&] {
            // The brain is asked for when the timer fires, not when it is set, and nothing happens
            // if there is none.
            if (link.brain()) link.brain()->asleep(true, true);
        });
    if (seconds)
        QTimer::singleShot(int(*seconds * 1000), [&] {
            // The picture is read before quit, while the stage still stands; after the loop ends
            // it is torn down.
            if (shot) {
                const auto pixels = stage.readBack(clock());
                draw::Image image;
                if (pixels) {
                    image.width = pixels->width;
                    image.height = pixels->height;
                    // Tells the PNG writer that the colours are already multiplied by alpha, as
                    // the picture comes from a transparent window.
                    image.premultiplied = true;
                    image.pixels = pixels->bytes;
                }
                // Without pixels the write is not tried, and both failures give the same message.
                // Neither changes the exit status.
                if (!pixels || !gl::PngCodec::write(*shot, image))
                    std::fprintf(stderr, "petstage: no picture written to %s\n", shot->c_str());
            }
            QCoreApplication::quit();
        });
    const int status = app.exec();
    // The link is taken down first because it was built on the stage and refers to it.
    link.teardown();
    stage.teardown();
    return status;
}
