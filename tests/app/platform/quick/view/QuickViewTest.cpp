// A window's QML problems reach the log through the views' one maker: a source that does not load,
// and a problem its QML reports while running (once, however often it repeats).
#include "platform/quick/QuickView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelorix {
namespace {

// Qt allows one QGuiApplication per process and keeps references to argc and argv, so all of them
// are static and the application is never deleted. Both variables are set before it is
// constructed, because Qt picks its platform plugin then; offscreen needs no display.
QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "test_app_platform_quick_view";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Flattens each line to "level|category|text", so a case can compare whole strings, as in
// "problem|together|the test window's view did not load". The mutex lets one thread write while
// another reads.
class Lines final : public Log::Sink {
  public:
    void write(const Log::Line& line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::string(line.level == Log::Level::problem ? "problem" : "note") + "|" +
                         std::string(rawValue(line.category)) + "|" + Log::text(line));
    }
    // Returns a copy made under the lock; the stored lines stay.
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

struct Case {
    const char* name;
    const char* qml;
    // The exact lines expected, in order; an empty list means that nothing may be logged.
    std::vector<std::string> logged;
};

TEST(QuickView, AWindowsQmlProblemsReachTheLog) {
    application();
    // The process id keeps test runs going on at the same time out of each other's folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pelorix-quick-view-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<Case> cases{
        {"fine", "import QtQuick\nItem { width: 20; height: 20 }\n", {}},
        {"not-loading", "import QtQuick\nItem { width: 20; noSuchProperty: 3 }\n",
         {"problem|together|the test window's view did not load"}},
        // A handler that fails on every tick of a timer: said once.
        {"failing-while-running",
         "import QtQuick\nItem { width: 20; height: 20\n"
         "  Timer { interval: 50; repeat: true; running: true; onTriggered: missing.call() } }\n",
         {"problem|together|a window's view reported a problem while running"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / (std::string(c.name) + ".qml");
        std::ofstream(file) << c.qml;
        // A fresh sink for each case, set before the view exists so that a failure to load is
        // caught too.
        auto lines = std::make_shared<Lines>();
        Log::setSink(lines);
        std::unique_ptr<QQuickView> view(makeQuickView(Log::Category::together, "the test window's view did not load"));
        view->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        // Runs the full 300 ms instead of stopping at the first line: the 50 ms timer can fail
        // about five times in it, and a repeated report would show as an extra line.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The view goes while the sink is still set, so lines logged during its destruction count
        // as well.
        view.reset();
        Log::setSink(nullptr);
        EXPECT_EQ(lines->taken(), c.logged);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace pelorix
