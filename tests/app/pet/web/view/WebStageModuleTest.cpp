// Finding and opening the web stage's module: only our module by its fixed name from the folders the
// program names, and a clear reason when it is not there or is not a module of ours.
#include "pet/qt/WebStageModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <math.h>
#include <unistd.h>

namespace pelorix {
namespace {

namespace fs = std::filesystem;

struct ModuleFolder {
    fs::path root;
    ModuleFolder() {
        static int n = 0;
        root = fs::temp_directory_path() / ("pelorix-webmodule-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~ModuleFolder() { fs::remove_all(root); }
    fs::path file() const { return root / WebStageModule::fileName; }
};

// A shared library that is not ours: the one the process takes cos() from.
fs::path someLibrary() {
    Dl_info info{};
    double (*cosine)(double) = &::cos;
    if (::dladdr(reinterpret_cast<void*>(cosine), &info) == 0 || !info.dli_fname) return {};
    return info.dli_fname;
}

TEST(WebStageModule, IsLookedForBesideTheProgramThenInItsLibFolder) {
    EXPECT_EQ(WebStageModule::folders("/opt/pelorix/bin"),
              (std::vector<fs::path>{"/opt/pelorix/bin", "/opt/pelorix/lib/pelorix"}));
    EXPECT_EQ(WebStageModule::folders("/home/u/src/build/app"),
              (std::vector<fs::path>{"/home/u/src/build/app", "/home/u/src/build/lib/pelorix"}));
}

TEST(WebStageModule, TheBuiltModuleOpensWithItsEntry) {
    const fs::path built(PELORIX_WEBSTAGE_MODULE);
    ModuleFolder empty;
    const auto opened = WebStageModule::open({empty.root, built.parent_path()});
    EXPECT_NE(opened.make, nullptr) << opened.problem;
    EXPECT_EQ(opened.file, built.parent_path() / WebStageModule::fileName);
    EXPECT_EQ(opened.failure, WebStageModule::Opened::Failure::none);
}

TEST(WebStageModule, WhatIsNotOurModuleIsRefusedWithItsReason) {
    using Failure = WebStageModule::Opened::Failure;
    const fs::path other = someLibrary();
    ASSERT_FALSE(other.empty());
    struct Case {
        const char* what;
        std::function<void(const ModuleFolder&)> make;
        Failure failure;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"nothing there", [](const ModuleFolder&) {}, Failure::missing, "is missing"},
        {"a folder by the module's name", [](const ModuleFolder& f) { fs::create_directories(f.file()); },
         Failure::missing, "is missing"},
        {"a file that is no library", [](const ModuleFolder& f) { std::ofstream(f.file()) << "#!/bin/sh\n"; },
         Failure::unloadable, "cannot be loaded"},
        {"a library without the entry", [&other](const ModuleFolder& f) { fs::copy_file(other, f.file()); },
         Failure::noEntry, "has no entry"},
    };
    for (const auto& c : cases) {
        ModuleFolder folder;
        c.make(folder);
        const auto opened = WebStageModule::open({folder.root});
        EXPECT_EQ(opened.make, nullptr) << c.what;
        EXPECT_EQ(opened.failure, c.failure) << c.what;
        EXPECT_NE(opened.problem.find(c.says), std::string::npos) << c.what << ": " << opened.problem;
    }
}

TEST(WebStageModule, ARelativeFolderIsNeverSearched) {
    // The module is in the working folder under its own name, yet only absolute folders count.
    ModuleFolder folder;
    fs::copy_file(fs::path(PELORIX_WEBSTAGE_MODULE), folder.file());
    const fs::path before = fs::current_path();
    fs::current_path(folder.root);
    const auto opened = WebStageModule::open({".", ""});
    fs::current_path(before);
    EXPECT_EQ(opened.make, nullptr);
    EXPECT_EQ(opened.failure, WebStageModule::Opened::Failure::missing);
}

} // namespace
} // namespace pelorix
