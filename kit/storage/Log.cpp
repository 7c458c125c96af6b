/*
 * Sends log lines to one sink shared by the process. The logging functions build a Line and hand
 * it to emit, which looks up the current sink and calls it; sinkLock guards the lookup and the
 * replacement in setSink, not the writing.
 */
#include "storage/Log.h"

#include "platform/NumberText.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace pelorix::Log {

namespace {

class StandardErrorSink final : public Sink {
  public:
    void write(const Line& line) override {
        std::string out(subsystem);
        out += '[';
        out += rawValue(line.category);
        out += line.level == Level::problem ? "] problem: " : "] ";
        out += text(line);
        out += '\n';
        std::string_view rest = out;
        // write may take just part of the line, so the loop goes on with the rest; a failure other
        // than an interrupted call drops what is left.
        while (!rest.empty()) {
            const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }
};

std::mutex sinkLock;

std::shared_ptr<Sink>& installed() {
    static std::shared_ptr<Sink> sink = std::make_shared<StandardErrorSink>();
    return sink;
}

void emit(const Line& line) {
    std::shared_ptr<Sink> sink;
    {
        std::lock_guard lock(sinkLock);
        sink = installed();
    }
    // Called without the lock, so a sink may call setSink itself without deadlock; the copied
    // pointer keeps the sink alive if it is replaced meanwhile.
    sink->write(line);
}

} // namespace

std::string text(const Line& line) {
    std::string out(line.message);
    if (line.count) {
        out += ' ';
        NumberText::appendInteger(out, *line.count);
    }
    return out;
}

std::shared_ptr<Sink> standardError() {
    return std::make_shared<StandardErrorSink>();
}

void setSink(std::shared_ptr<Sink> sink) {
    std::lock_guard lock(sinkLock);
    installed() = sink ? std::move(sink) : std::make_shared<StandardErrorSink>();
}

void note(Category category, Message message) {
    emit({Level::note, category, message.text(), std::nullopt});
}

void problem(Category category, Message message) {
    emit({Level::problem, category, message.text(), std::nullopt});
}

void count(Category category, Message message, std::int64_t value) {
    emit({Level::note, category, message.text(), value});
}

} // namespace pelorix::Log
