/*
 * Checks how a log line is turned into journal fields and where it goes when the journal does not
 * take it. The tests build fields directly, then put a lambda in place of the journal's sender and
 * choose its return code, and last write through a sink made with no arguments while standard
 * error points at a file. The log's sink is shared by the whole process, so the test that sets one
 * also clears it.
 */
#include "platform/log/JournalLog.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

using namespace pelorix;

namespace {

class Recorder final : public Log::Sink {
  public:
    void write(const Log::Line& line) override { lines.push_back(Log::text(line)); }
    std::vector<std::string> lines;
};

} // namespace

TEST(JournalLogSink, FieldsCarryTheIdentifierCategoryAndPriority) {
    EXPECT_EQ(
        JournalLogSink::fields({Log::Level::note, Log::Category::lifecycle, "the Mac woke", std::nullopt}),
        (std::vector<std::string>{"MESSAGE=the Mac woke", "PRIORITY=5",
                                  "SYSLOG_IDENTIFIER=com.tandry.pelorix", "PELORIX_CATEGORY=lifecycle"}));
    // Priorities are syslog's numbers, where lower is more urgent: a note is 5 (notice) and a
    // problem 3 (error).
    EXPECT_EQ(JournalLogSink::fields({Log::Level::problem, Log::Category::storage,
                                      "the profile was not saved", std::nullopt})[1],
              "PRIORITY=3");
    // A line's number follows its text after a space, so "status" and 503 become "status 503".
    EXPECT_EQ(JournalLogSink::fields(
                  {Log::Level::note, Log::Category::settings, "the weather did not arrive: status", 503})[0],
              "MESSAGE=the weather did not arrive: status 503");
}

TEST(JournalLogSink, LinesGoToTheJournalAndToTheFallbackOnlyWhenItRefuses) {
    auto fallback = std::make_shared<Recorder>();
    std::vector<std::vector<std::string>> sent;
    int answer = 0;
    // The lambda holds answer by reference, so changing it between two log calls decides the fate
    // of the second one.
    auto sink = std::make_shared<JournalLogSink>(fallback, [&](const std::vector<std::string>& fields) {
        sent.push_back(fields);
        return answer;
    });
    Log::setSink(sink);
    Log::note(Log::Category::together, "paired");
    answer = -2; // no journal socket
    Log::problem(Log::Category::updates, "did not start");
    // Cleared before sent and answer go out of scope, because the lambda still refers to both.
    Log::setSink(nullptr);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][3], "PELORIX_CATEGORY=together");
    EXPECT_EQ(fallback->lines, std::vector<std::string>{"did not start"});
}

TEST(JournalLogSink, WithoutAJournalTheLinesReachStandardError) {
    if (std::filesystem::exists("/run/systemd/journal/socket")) GTEST_SKIP() << "a journal is running here";
    const auto file =
        std::filesystem::temp_directory_path() / ("pelorix-journal-" + std::to_string(::getpid()));
    const int into = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A second descriptor for the real standard error, kept so that it can be put back before the
    // results are reported.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(into, STDERR_FILENO);
    JournalLogSink sink;
    sink.write({Log::Level::problem, Log::Category::stage, "the scene could not start", std::nullopt});
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(into);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    EXPECT_EQ(text, "com.tandry.pelorix[stage] problem: the scene could not start\n");
}
