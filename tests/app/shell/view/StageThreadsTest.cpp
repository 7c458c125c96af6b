// The real program on an X server whose OpenGL is Mesa's software rasterizer (as every test screen
// here has): the pet's frames are drawn on the program's own thread rather than shared out among the
// rasterizer's threads, unless the user gave their count.
#include "Desktop.h"

#include <filesystem>

namespace pelorix {
namespace {

using namespace desktop;
using fixture::TempFolder;

// The rasterizer's threads of a process, by the names the rasterizer gives them.
int rasterThreads(pid_t pid) {
    int found = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        if (fileText(task.path() / "comm").rfind("llvmpipe-", 0) == 0) ++found;
    return found;
}

bool isPet(const Screen::Window& window) {
    return window.height > 0 && window.height < 540 && window.y + window.height == 1080;
}

TEST(StageThreads, ThePetIsDrawnOnTheProgramsThreadUnlessTheUserGivesACount) {
    application();
    Screen screen;
    ASSERT_TRUE(screen.ready()) << "no Xvfb";
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> environment;
        bool threads;
    };
    const Case cases[] = {
        {"no count given", {}, false},
        {"two threads given", {{"LP_NUM_THREADS", "2"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder home;
        welcomed(home);
        ProgramRun run;
        run.environment = c.environment;
        Program program(screen, bus.address(), home, {}, run);
        ASSERT_TRUE(eventually([&] { return screen.shown(isPet).has_value(); }, 40)) << "the pet was not shown";
        if (c.threads) {
            EXPECT_TRUE(eventually([&] { return rasterThreads(program.pid()) >= 2; }, 10));
        } else {
            // The pet's window is made with its context: a thread started with it would be there by now.
            sleepFor(2);
            EXPECT_EQ(rasterThreads(program.pid()), 0);
        }
        program.stop();
    }
}

} // namespace
} // namespace pelorix
