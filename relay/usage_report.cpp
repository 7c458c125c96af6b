// pelorix-usage-report: prints the usage totals a relay keeps, one line per day, name and value:
//   day,name,value,reports,total
// "reports" is how many reports carried the value; for a count (empty value) "total" adds up the
// counts. The line "reports" counts the day's reports, "inst_age" how long the installations that
// sent their install number had been reporting. With --installs it prints only how many install
// numbers are kept.
#include "relaycore/UsageSqlite.h"

#include "platform/Civil.h"
#include "platform/NumberText.h"

#include <cstdio>
#include <string>

namespace {

void appendTwo(std::string& out, int n) {
    if (n < 10) out += '0';
    pelorix::NumberText::appendInteger(out, n);
}

std::string dayText(std::int64_t day) {
    const auto date = pelorix::Civil::civilFromDays(day);
    std::string out;
    pelorix::NumberText::appendInteger(out, date.year);
    out += '-';
    appendTwo(out, date.month);
    out += '-';
    appendTwo(out, date.day);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const bool installs = argc == 3 && std::string(argv[1]) == "--installs";
    if (argc != 2 && !installs) {
        std::fprintf(stderr, "usage: pelorix-usage-report [--installs] <usage store file>\n");
        return 2;
    }
    std::string error;
    const auto store = pelorix::relay::UsageSqlite::openReading(argv[argc - 1], error);
    if (!store) {
        std::fprintf(stderr, "pelorix-usage-report: cannot open the store: %s\n", error.c_str());
        return 2;
    }
    if (installs) {
        // Only how many install numbers are kept, never the numbers.
        const auto count = store->installs();
        if (!count) {
            std::fprintf(stderr, "pelorix-usage-report: the store holds no install numbers\n");
            return 1;
        }
        std::printf("%s\n", pelorix::NumberText::integerText(*count).c_str());
        return 0;
    }
    const auto totals = store->totals();
    if (!totals) {
        std::fprintf(stderr, "pelorix-usage-report: the store holds no usage totals\n");
        return 1;
    }
    std::printf("day,name,value,reports,total\n");
    for (const auto& line : *totals) {
        std::string text = dayText(line.day);
        text.append(",").append(line.name).append(",").append(line.value).append(",");
        pelorix::NumberText::appendInteger(text, line.reports);
        text += ',';
        pelorix::NumberText::appendInteger(text, line.total);
        std::printf("%s\n", text.c_str());
    }
    return 0;
}
