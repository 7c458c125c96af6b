#pragma once
// The log's sink on Linux: the systemd journal, under the application's identifier with a field for
// the category; standard error when there is no journal to take the line.
#include "storage/Log.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelorix {

class JournalLogSink final : public Log::Sink {
  public:
    // Hands one entry's fields ("NAME=value") to the journal; answers 0 or a negative error number.
    using Send = std::function<int(const std::vector<std::string>& fields)>;

    explicit JournalLogSink(std::shared_ptr<Log::Sink> fallback = Log::standardError(),
                            Send send = journal());

    void write(const Log::Line& line) override;

    // The journal's fields of a line: the message, its priority (notice for a note, error for a
    // problem), the application's identifier and the category.
    static std::vector<std::string> fields(const Log::Line& line);
    // Sends through the local journal.
    static Send journal();

  private:
    std::shared_ptr<Log::Sink> fallback_;
    Send send_;
};

} // namespace pelorix
