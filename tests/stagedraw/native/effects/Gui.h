#pragma once
// The one application object of this program's tests, made by whichever test needs it first and
// ended after the last test (two would fight over Qt's globals; one torn down among the exit handlers
// reads state that is already freed).
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace pelorix::testing {

inline void gui() {
    static QGuiApplication* app = nullptr;
    if (app) return;
    static int argc = 1;
    static char name[] = "test_stagedraw_native_effects";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QGuiApplication(argc, argv);
    struct End : ::testing::Environment {
        void TearDown() override {
            delete app;
            app = nullptr;
        }
    };
    ::testing::AddGlobalTestEnvironment(new End);
}

} // namespace pelorix::testing
