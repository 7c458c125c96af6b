// The real program on an X server whose OpenGL draws on the processor (Mesa's, as every test screen
// here has): its windows are drawn by Qt Quick's software renderer, which redraws only what changed,
// unless the user named a renderer.
#include "Desktop.h"

namespace pelorix {
namespace {

using namespace desktop;
using fixture::TempFolder;

TEST(WindowsRenderer, InSoftwareWhereOpenGlIsUnlessTheUserNamesOne) {
    application();
    Screen screen;
    ASSERT_TRUE(screen.ready()) << "no Xvfb";
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> environment;
        bool software;
    };
    const Case cases[] = {
        {"no renderer named", {{"QT_QUICK_BACKEND", ""}, {"QSG_RHI_BACKEND", ""}}, true},
        {"OpenGL named", {{"QT_QUICK_BACKEND", ""}, {"QSG_RHI_BACKEND", "opengl"}}, false},
        {"the web stage", {{"QT_QUICK_BACKEND", ""}, {"QSG_RHI_BACKEND", ""}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder home;
        const std::filesystem::path errors = home.path() / "errors.txt";
        ProgramRun run;
        run.environment = c.environment;
        // A relay where nothing listens: the weather's refusal is logged well after the windows' renderer
        // was chosen, so its line tells the choice is over.
        run.environment.emplace_back("PELORIX_RELAY_BASE", "https://127.0.0.1:9");
        run.errors = errors;
        std::vector<std::string> arguments;
        if (std::string_view(c.what) == "the web stage") arguments = {"-pelorixStage", "web"};
        Program program(screen, bus.address(), home, arguments, run);
        ASSERT_TRUE(eventually([&] { return fileText(errors).find("the weather did not arrive") != std::string::npos; }, 40))
            << fileText(errors);
        program.stop();
        EXPECT_EQ(fileText(errors).find("drawn by Qt Quick's software renderer") != std::string::npos, c.software)
            << fileText(errors);
    }
}

} // namespace
} // namespace pelorix
