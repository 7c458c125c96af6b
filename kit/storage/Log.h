#pragma once
// The application's log: fixed, short, lower-case sentences in six categories at two levels. A
// message is a text known when the program is built, never a run-time string, so nothing typed by
// the user, no file name and no partner data can reach the log; the integer of a count line is
// the only run-time value logged.
#include "platform/RawEnum.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::Log {

enum class Category { lifecycle, stage, settings, storage, together, updates };
enum class Level { note, problem };

// The identifier every line is logged under: the application's bundle identifier.
inline constexpr std::string_view subsystem = "com.tandry.pelorix";

// A message made from a string literal only: the constructor runs while the program is built.
class Message {
  public:
    consteval Message(const char* text) : text_(text) {}
    std::string_view text() const { return text_; }

  private:
    std::string_view text_;
};

struct Line {
    Level level = Level::note;
    Category category = Category::lifecycle;
    std::string_view message;
    std::optional<std::int64_t> count;
};

// The message, or for a count line the message, one blank and the integer in decimal.
std::string text(const Line& line);

// Where the lines go. The journal's sink is the application's; the framework's default writes to
// standard error. A sink may be called from any thread.
class Sink {
  public:
    virtual ~Sink() = default;
    virtual void write(const Line& line) = 0;
};

// The framework's own sink: one line per call on standard error.
std::shared_ptr<Sink> standardError();

// Installs the sink for every later line; absent puts back the standard-error sink.
void setSink(std::shared_ptr<Sink> sink);

void note(Category category, Message message);
void problem(Category category, Message message);
void count(Category category, Message message, std::int64_t value);

} // namespace pelorix::Log

PELORIX_RAW_NAMES(pelorix::Log::Category, "lifecycle", "stage", "settings", "storage", "together", "updates");
PELORIX_RAW_NAMES(pelorix::Log::Level, "note", "problem");
