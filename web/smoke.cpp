// Runs under node after the web build: the compiled framework must give the same answers as the
// native one. Each check prints "check NAME pass" or "check NAME FAIL"; any failure exits 1.
#include "platform/NumberText.h"
#include "platform/Unicode.h"
#include "protocol/Brain.h"
#include "protocol/Bridge.h"
#include "protocol/BridgeCatalog.h"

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
                               platform::formatNumber(1e21) == "1e+21" &&
                               platform::formatNumber(-0.0) == "0" &&
                               platform::formatNumber(1.5e-7) == "1.5e-7");
    check("number-parse", platform::parseNumber("-12.5e1") == -125.0 && !platform::parseNumber("1,5"));
    check("graphemes", unicode::graphemeCount("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
                                              "e\xCC\x81"
                                              "a") == 3);
    check("category", unicode::generalCategory(0x200B) == unicode::GeneralCategory::Cf &&
                          unicode::generalCategory(U'A') == unicode::GeneralCategory::Lu);
    check("nfkd", unicode::nfkd("\xEF\xAC\x81") == "fi");

    namespace Bridge = Brain::Bridge;
    using Shell = Bridge::ShellMessage;
    using Stage = Bridge::StageMessage;
    const auto cursor =
        Bridge::decode(R"({"t":"cursor","x":512.25,"y":-3,"seq":9007199254740991,"at":1234.5})");
    check("codec-cursor", cursor && *cursor == Shell(Shell::Cursor{512.25, -3, 9007199254740991, 1234.5}) &&
                              !Bridge::decode(R"({"t":"cursor","x":512.25,"y":-3,"seq":1.5,"at":1234.5})"));
    const auto init = Bridge::decode(R"({"t":"init","v":1,"mode":"show","debug":false,"petHeight":140,)"
                                     R"("character":"fox","x":900.5,"y":740,"facing":-1,"extra":[1]})");
    check("codec-init", init && *init == Shell(Shell::Init{"show", false, 140, "fox", 900.5, 740, -1}));
    check("codec-hit", Bridge::encode(Stage::Hit{true, "belly", 42}) ==
                           std::string(R"({"on":true,"seq":42,"t":"hit","zone":"belly"})"));
    check(
        "codec-want",
        Bridge::encode(Stage::Want{10.456, 10, -0.125, 1.005, 300, 400.5, -1}) ==
            std::string(R"({"ax":-0.12,"ay":1,"facing":-1,"h":400.5,"t":"want","w":300,"x":10.46,"y":10})"));
    check("catalogue-text",
          BridgeCatalog::valid("speech", nlohmann::json(std::string(238, 'a') + "\xF0\x9F\x98\x80")) &&
              !BridgeCatalog::valid("speech", nlohmann::json("a\tb")));
    check("mulberry32",
          Brain::seeded(0)() == 0.26642920868471265 && Brain::Seeded(1).next() == 0.6270739405881613);
    check("hypot", jsHypot({3, 0, 4}) == 5 && Brain::jsRound(-2.5) == -2);
    return failures == 0 ? 0 : 1;
}
