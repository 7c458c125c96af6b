/*
 * Sends each log line to the systemd journal as a set of named fields, and hands it to a fallback
 * sink when sending fails. The sending function is passed in, so the choice between journal and
 * fallback rests only on its result.
 */
#include "platform/log/JournalLog.h"

#include <cerrno>
#include <sys/uio.h>
#include <syslog.h>
#include <unistd.h>
#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

namespace pelorix {

// A null fallback becomes standard error, so write always has a sink to turn to.
JournalLogSink::JournalLogSink(std::shared_ptr<Log::Sink> fallback, Send send)
    : fallback_(fallback ? std::move(fallback) : Log::standardError()), send_(std::move(send)) {}

std::vector<std::string> JournalLogSink::fields(const Log::Line& line) {
    return {
        "MESSAGE=" + Log::text(line),
        line.level == Log::Level::problem ? "PRIORITY=" + std::to_string(LOG_ERR)
                                          : "PRIORITY=" + std::to_string(LOG_NOTICE),
        "SYSLOG_IDENTIFIER=" + std::string(Log::subsystem),
        "PELORIX_CATEGORY=" + std::string(rawValue(line.category)),
    };
}

JournalLogSink::Send JournalLogSink::journal() {
    return [](const std::vector<std::string>& fields) {
        // The journal's library drops a line silently when no journal listens; tell that apart so
        // the line goes to standard error instead.
        if (::access("/run/systemd/journal/socket", F_OK) != 0) return -ENOENT;
        // The entries point into the strings of fields without copying, so those must outlive the
        // call.
        std::vector<iovec> entries;
        entries.reserve(fields.size());
        for (const auto& field : fields)
            entries.push_back({const_cast<char*>(field.data()), field.size()});
        return sd_journal_sendv(entries.data(), static_cast<int>(entries.size()));
    };
}

// A negative result, such as -ENOENT, means failure; an empty send_ counts as one too.
void JournalLogSink::write(const Log::Line& line) {
    if (!send_ || send_(fields(line)) < 0) fallback_->write(line);
}

} // namespace pelorix
