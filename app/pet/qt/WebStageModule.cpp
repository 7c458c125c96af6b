/*
 * Finds the web stage's module on disk, loads it and hands out its entry as a function pointer.
 * The first file found decides the outcome: if it fails to load or has no entry, the later folders
 * are not tried.
 */
#include "pet/qt/WebStageModule.h"

#include <QCoreApplication>

#include <dlfcn.h>

namespace pelorix::WebStageModule {

std::vector<std::filesystem::path> folders(const std::filesystem::path& programFolder) {
    // For /opt/app/bin this gives /opt/app/bin and /opt/app/lib/pelorix.
    return {programFolder, (programFolder / ".." / "lib" / "pelorix").lexically_normal()};
}

Opened open(const std::vector<std::filesystem::path>& where) {
    Opened opened;
    for (const auto& folder : where) {
        if (!folder.is_absolute()) continue;
        const std::filesystem::path file = folder / fileName;
        std::error_code error;
        // The error code keeps an unreadable folder from throwing; it counts as not holding the
        // file.
        if (!std::filesystem::is_regular_file(file, error)) continue;
        // An absolute path: the loader's own search (LD_LIBRARY_PATH and the like) plays no part.
        void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        // RTLD_NOW binds the functions at loading, so an unresolved one shows up here and not in
        // the middle of a call.
        if (!library) {
            const char* why = ::dlerror();
            opened.failure = Opened::Failure::unloadable;
            opened.problem = "the web stage's module " + file.string() + " cannot be loaded: " + (why ? why : "unknown");
            return opened;
        }
        void* entry = ::dlsym(library, std::string(entryName).c_str());
        if (!entry) {
            opened.failure = Opened::Failure::noEntry;
            opened.problem = "the web stage's module " + file.string() + " has no entry";
            ::dlclose(library);
            return opened;
        }
        // The cast checks nothing: module and program must agree on the entry's signature. The
        // library is left open because this pointer leads into it.
        opened.make = reinterpret_cast<WebStageViewMaker>(entry);
        opened.file = file;
        return opened;
    }
    std::string looked;
    for (const auto& folder : where) {
        if (!looked.empty()) looked += ", ";
        looked += folder.string();
    }
    opened.failure = Opened::Failure::missing;
    opened.problem = "the web stage's module " + std::string(fileName) + " is missing (looked in " + looked + ")";
    return opened;
}

const Opened& ofThisProgram() {
    // A failure is kept as well, so the first call must come after the application object exists.
    static const Opened opened = [] {
        if (!QCoreApplication::instance())
            return Opened{nullptr, {}, Opened::Failure::unloadable, "the web stage's module needs the application"};
        return open(folders(QCoreApplication::applicationDirPath().toStdString()));
    }();
    return opened;
}

} // namespace pelorix::WebStageModule
