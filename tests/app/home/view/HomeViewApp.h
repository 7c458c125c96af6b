#pragma once
// The one application of the Home views' test program, whichever of its files asks first.
#include "../../shell/ViewSupport.h"

#include <QApplication>

#include <dlfcn.h>

namespace pelorix::test {

inline void makeHomeViewApplication() {
    makeApplication<QApplication>("test_app_home_view", [] {
        // Mesa's software driver stays loaded to the end, so the blocks its globals hold are not
        // counted as leaked.
        (void)dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    });
}

} // namespace pelorix::test
