#pragma once
// The one application object of the view tests, made by whichever test needs it first.
#include <QGuiApplication>

namespace pelorix::viewtest {

inline QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "test_app_pet_view";
    static char* argv[] = {name, nullptr};
    static QGuiApplication instance(argc, argv);
    return instance;
}

} // namespace pelorix::viewtest
