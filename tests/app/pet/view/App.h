#pragma once
// The one application object of the view tests, made by whichever test needs it first.
#include <QGuiApplication>

namespace pelorix::viewtest {

inline QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "test_app_pet_view";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the media devices' global state outlives any application object at exit.
    static QGuiApplication* instance = new QGuiApplication(argc, argv);
    return *instance;
}

} // namespace pelorix::viewtest
