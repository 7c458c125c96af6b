#pragma once
// The one application object of the view tests, made by whichever test needs it first and ended
// after the last test, while the libraries it uses are all still there (torn down among the exit
// handlers it would read thread storage, and media state, that is already freed).
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>

namespace pelorix::viewtest {

inline QGuiApplication*& instance() {
    static QGuiApplication* app = nullptr;
    return app;
}

struct EndApplication : ::testing::Environment {
    void TearDown() override {
        delete instance();
        instance() = nullptr;
    }
};

inline QGuiApplication& app() {
    // Mesa's software driver stays loaded to the end, so the blocks its globals hold are not counted
    // as leaked.
    (void)dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    static int argc = 1;
    static char name[] = "test_app_pet_view";
    static char* argv[] = {name, nullptr};
    if (!instance()) {
        instance() = new QGuiApplication(argc, argv);
        static const bool ending = (::testing::AddGlobalTestEnvironment(new EndApplication), true);
        (void)ending;
    }
    return *instance();
}

// Runs the event loop until `done` answers true or the time is up; answers `done` then.
template <class F>
bool waitFor(F done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done()) return true;
        QThread::msleep(5);
    }
    return done();
}

} // namespace pelorix::viewtest
