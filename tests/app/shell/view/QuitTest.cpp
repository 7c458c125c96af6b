// Quitting the real program after it spoke to a relay (the weather asks the relay at start): it
// ends cleanly, with no complaint from the toolkit about objects it tore down in the wrong order.
#include "Desktop.h"

namespace pelorix {
namespace {

using namespace desktop;
using fixture::TempFolder;

TEST(Quit, AfterAskingTheRelayTheProgramEndsWithoutAToolkitComplaint) {
    application();
    Screen screen;
    ASSERT_TRUE(screen.ready()) << "no Xvfb";
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    TempFolder home;
    const std::filesystem::path errors = home.path() / "errors.txt";
    // A relay address where nothing listens: the weather's request is answered by a refused
    // connection, after the TLS layer was set up for it.
    ProgramRun run;
    run.environment = {{"PELORIX_RELAY_BASE", "https://127.0.0.1:9"}};
    run.errors = errors;
    Program program(screen, bus.address(), home, {}, run);
    ASSERT_TRUE(eventually([&] { return fileText(errors).find("the weather did not arrive") != std::string::npos; }, 40))
        << fileText(errors);
    program.stop();
    const std::string said = fileText(errors);
    EXPECT_EQ(said.find("invalid nullptr parameter"), std::string::npos) << said;
    EXPECT_EQ(said.find("QObject::"), std::string::npos) << said;
}

} // namespace
} // namespace pelorix
