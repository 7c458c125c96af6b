#pragma once
// Where the program finds the web stage's module and how it opens it. Only our own module is opened:
// by its fixed file name, from the program's own folder (a build keeps it beside the program) or from
// lib/pelorix beside the program's folder (an installed program keeps its helpers there), never from
// a folder named by the environment or the profile. The module stays loaded once opened.
#include "pet/qt/WebStageView.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pelorix::WebStageModule {

inline constexpr std::string_view fileName = "pelorix-webstage.so";
inline constexpr std::string_view entryName = "pelorix_web_stage_view";

// The folders searched for the module, in order, for a program in `programFolder`.
std::vector<std::filesystem::path> folders(const std::filesystem::path& programFolder);

struct Opened {
    enum class Failure { none, missing, unloadable, noEntry };
    WebStageViewMaker make = nullptr;
    std::filesystem::path file;
    Failure failure = Failure::none;
    // What went wrong, for a report: the file and the loader's own words.
    std::string problem;
};

// Opens the module from the first of `folders` that holds it.
Opened open(const std::vector<std::filesystem::path>& folders);

// The running program's module, opened on the first call and kept.
const Opened& ofThisProgram();

} // namespace pelorix::WebStageModule
