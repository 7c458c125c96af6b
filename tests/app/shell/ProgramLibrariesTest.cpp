// What the program loads before it runs a line: the web engine is not among it (the web stage's view
// is a module beside the program, opened only for the web stage).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace pelorix {
namespace {

std::string sharedLibrariesOf(const std::string& program) {
    std::string out;
    FILE* pipe = ::popen(("ldd '" + program + "' 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    return out;
}

TEST(ProgramLibraries, TheProgramDoesNotLoadTheWebEngineAndItsWebStageModuleLiesBesideIt) {
    const std::string libraries = sharedLibrariesOf(PELORIX_PROGRAM);
    ASSERT_NE(libraries.find("libQt6Core"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libQt6WebEngine"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libQt6WebChannel"), std::string::npos) << libraries;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(PELORIX_PROGRAM).parent_path() /
                                                 "pelorix-webstage.so"));
}

} // namespace
} // namespace pelorix
