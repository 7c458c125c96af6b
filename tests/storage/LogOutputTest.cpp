/*
 * Checks where log lines, check results and data folders end up. Log lines go to an installed sink
 * or, without one, to standard error, while Output writes its check lines to standard output and
 * remembers the names of failed checks. Folder paths follow the environment and the launch
 * options. The helpers here swap process-wide state, namely the sink, a file descriptor or an
 * environment variable, so each test has to put back what it changed.
 */
#include "TempFolder.h"
#include "storage/Log.h"
#include "storage/Output.h"

#include <fcntl.h>
#include <mutex>

using namespace pelorix;
using pelorix::fixture::TempFolder;
namespace fs = std::filesystem;

namespace {

// A sink that keeps each line as level|category|text, so that a test can compare a whole run of
// lines at once.
class Recorder final : public Log::Sink {
  public:
    void write(const Log::Line& line) override {
        // Guards the list in case lines are logged from several threads. The tests read the list
        // without the lock, after the sink has been taken out.
        std::lock_guard lock(mutex);
        lines.push_back(std::string(rawValue(line.level)) + "|" + std::string(rawValue(line.category)) + "|" +
                        Log::text(line));
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

// Everything written to a file descriptor while `body` runs.
template <class Body> std::string captured(int fd, Body body) {
    // Works on the descriptor itself, so output that bypasses the C++ streams is caught too. Text
    // still waiting in a stream's buffer when body returns would miss the file.
    TempFolder folder;
    const auto file = folder / "out";
    const int into = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A second descriptor for the original target; without it there would be no way back once fd
    // points to the file.
    const int saved = ::dup(fd);
    ::dup2(into, fd);
    body();
    ::dup2(saved, fd);
    ::close(saved);
    ::close(into);
    return fixture::readText(file);
}

// Sets an environment variable, or removes it when value is null, and restores the earlier state
// at the end of the scope. Several of these in one scope are undone in reverse order.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old value is copied because the memory getenv points to may change with the setenv
        // or unsetenv that follows.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set at all, in which case the destructor removes it instead
    // of setting it to an empty value.
    std::optional<std::string> old_;
};

} // namespace

TEST(Log, LinesReachTheInstalledSinkWithTheirLevelAndCategory) {
    // The test keeps its own shared pointer, so the recorded lines can still be read after the
    // sink is removed.
    auto recorder = std::make_shared<Recorder>();
    Log::setSink(recorder);
    Log::note(Log::Category::lifecycle, "already running: this instance quits");
    Log::problem(Log::Category::updates, "did not start");
    // A count is logged at the note level, with the number after a space; negative numbers such as
    // -1 keep their sign.
    Log::count(Log::Category::storage, "delete everything: items left", 2);
    Log::count(Log::Category::settings, "the weather did not arrive: status", -1);
    Log::setSink(nullptr);
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{
                                   "note|lifecycle|already running: this instance quits",
                                   "problem|updates|did not start",
                                   "note|storage|delete everything: items left 2",
                                   "note|settings|the weather did not arrive: status -1",
                               }));
}

TEST(Log, TheDefaultSinkWritesToStandardError) {
    // A null sink brings back the default one, which the captured text below proves.
    Log::setSink(nullptr);
    const auto text = captured(STDERR_FILENO, [] {
        Log::problem(Log::Category::stage, "the scene could not start");
        Log::count(Log::Category::together, "paired", 7);
    });
    // Only problems name their level. A note goes straight from the category to its text.
    EXPECT_EQ(text, "com.tandry.pelorix[stage] problem: the scene could not start\n"
                    "com.tandry.pelorix[together] paired 7\n");
}

TEST(Output, CheckLines) {
    EXPECT_EQ(Output::checkLine("rules.compiled", true, ""), "check rules.compiled pass\n");
    EXPECT_EQ(Output::checkLine("rules.compiled", false, "x"), "check rules.compiled FAIL x\n");
    EXPECT_EQ(Output::checkLine("rules.compiled", false, ""), "check rules.compiled FAIL\n");
}

TEST(Output, ChecksGoStraightToStandardOutputAndFailuresAreKept) {
    // The list of failures lasts for the whole process and other tests may have added to it, so
    // only its growth is compared.
    const auto before = Output::failures().size();
    const auto text = captured(STDOUT_FILENO, [] {
        Output::check("first", true, "");
        Output::check("second", false, "why");
    });
    EXPECT_EQ(text, "check first pass\ncheck second FAIL why\n");
    ASSERT_EQ(Output::failures().size(), before + 1);
    EXPECT_EQ(Output::failures().back(), "second");
}

TEST(Output, ProblemLine) {
    EXPECT_EQ(Output::problemLine({"a", "b"}), "problem a; b\n");
    EXPECT_EQ(Output::problemLine({"-pelorixHeight 900"}), "problem -pelorixHeight 900\n");
}

TEST(Output, TheDataFolderLivesInTheUsersDataHome) {
    TempFolder folder;
    {
        ScopedEnvironment data("XDG_DATA_HOME", folder.path().c_str());
        EXPECT_EQ(Output::baseFolder(), folder / "pelorix");
        const auto made = Output::folder("main");
        EXPECT_EQ(made, folder / "pelorix" / "data");
        EXPECT_TRUE(fs::is_directory(folder / "pelorix" / "data"));
        EXPECT_EQ(Output::folder("main"), made); // an existing folder is fine
    }
    {
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and the folder
        // under HOME is used instead.
        ScopedEnvironment data("XDG_DATA_HOME", "relative/path");
        ScopedEnvironment home("HOME", folder.path().c_str());
        EXPECT_EQ(Output::baseFolder(), folder / ".local" / "share" / "pelorix");
    }
}

TEST(Output, OnlyTheRealRunUsesTheUsersData) {
    TempFolder folder;
    ScopedEnvironment data("XDG_DATA_HOME", folder.path().c_str());
    const auto with = [](std::vector<std::string> arguments) { return LaunchOptions(arguments); };
    // The user's own data is used only with the show mode and the run main together. Hidden mode
    // with the run main already goes to isolated/main, and the run trial goes to isolated/trial
    // even in show mode.
    EXPECT_EQ(Output::folder(LaunchOptions()), folder / "pelorix" / "data");
    EXPECT_EQ(Output::folder(with({"-pelorixMode", "hidden"})), folder / "pelorix" / "isolated" / "main");
    EXPECT_EQ(Output::folder(with({"-pelorixMode", "measure", "-pelorixRun", "a-1"})),
              folder / "pelorix" / "isolated" / "a-1");
    EXPECT_EQ(Output::folder(with({"-pelorixRun", "trial"})), folder / "pelorix" / "isolated" / "trial");
    EXPECT_TRUE(fs::is_directory(folder / "pelorix" / "isolated" / "trial"));
}

TEST(Output, NoFolderWhenItCannotBeMade) {
    TempFolder folder;
    fs::create_directories(folder / "pelorix");
    // A plain file with the folder's name makes creating the folder fail.
    fixture::writeText(folder / "pelorix" / "data", "a file where the folder should be");
    ScopedEnvironment data("XDG_DATA_HOME", folder.path().c_str());
    auto recorder = std::make_shared<Recorder>();
    Log::setSink(recorder);
    EXPECT_EQ(Output::folder("main"), std::nullopt);
    Log::setSink(nullptr);
    // The failure is told by the empty result alone; nothing is logged.
    EXPECT_TRUE(recorder->lines.empty());
}

TEST(Launch, OptionsAreTheDefaultsMadeOnce) {
    const auto text = captured(STDOUT_FILENO, [] {
        const LaunchOptions& first = Launch::options();
        // The same address twice shows that one object is made and shared, not a new one for each
        // call.
        EXPECT_EQ(&first, &Launch::options());
        EXPECT_EQ(first, LaunchOptions());
    });
    // Making the options prints nothing when there is no problem to report.
    EXPECT_EQ(text, "");
}
