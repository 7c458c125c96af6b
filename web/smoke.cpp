// Runs under node after the web build: the compiled framework must give the same answers as the
// native one. Each check prints "check NAME pass" or "check NAME FAIL"; any failure exits 1.
#include "platform/NumberText.h"
#include "platform/Unicode.h"

#include <cstdio>
#include <string>

namespace {
int failures = 0;

void check(const char* name, bool passed) {
    std::printf("check %s %s\n", name, passed ? "pass" : "FAIL");
    if (!passed) ++failures;
}
} // namespace

int main() {
    using namespace pelorix;
    check("number-format", platform::formatNumber(0.1 + 0.2) == "0.30000000000000004" &&
                               platform::formatNumber(1e21) == "1e+21" && platform::formatNumber(-0.0) == "0" &&
                               platform::formatNumber(1.5e-7) == "1.5e-7");
    check("number-parse", platform::parseNumber("-12.5e1") == -125.0 && !platform::parseNumber("1,5"));
    check("graphemes", unicode::graphemeCount("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA" "e\xCC\x81" "a") == 3);
    check("category", unicode::generalCategory(0x200B) == unicode::GeneralCategory::Cf &&
                          unicode::generalCategory(U'A') == unicode::GeneralCategory::Lu);
    check("nfkd", unicode::nfkd("\xEF\xAC\x81") == "fi");
    return failures == 0 ? 0 : 1;
}
