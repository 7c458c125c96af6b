// The shell's tests run inside a Qt application on the offscreen platform: the model and the
// checkers need an event loop, not a screen.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // User settings written by a test go to a folder of the run, never to the user's own.
    std::string settings = (std::filesystem::temp_directory_path() / "pelorix-settings-XXXXXX").string();
    if (::mkdtemp(settings.data()) != nullptr) ::setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("pelorix-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("pelorix-tests"));
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(settings, ignored);
    return status;
}
