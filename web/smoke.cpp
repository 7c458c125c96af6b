// Runs under node after the web build: the compiled framework must give the same answers as the
// desktop one. Each check prints "check NAME pass" or "check NAME FAIL"; any failure exits 1.
#include "pairing/WireBytes.h"
#include "platform/JSONText.h"
#include "platform/NumberText.h"
#include "platform/SafeText.h"
#include "platform/Unicode.h"
#include "protocol/Brain.h"
#include "protocol/Bridge.h"
#include "protocol/BridgeCatalog.h"
#include "protocol/ShellText.h"
#include "protocol/StageInbox.h"

#include "Smoke.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::smoke {
namespace {
// Collects named pass or fail results and turns them into one exit status. Source files linked
// into the program add their check groups before main starts; main then runs the foundation checks
// and after them the groups. Every result goes through one function that prints it and counts
// failures, and main reads that count at the end. A failed check stops nothing, so one run reports
// as many problems as it can reach.
int failures = 0;

// The list is a local static, built on the first call. Groups register from static initialisers in
// other source files, whose order is unspecified, so a plain global vector might be used before it
// was constructed.
std::vector<std::pair<const char*, Group>>& groups() {
    static std::vector<std::pair<const char*, Group>> registered;
    return registered;
}
} // namespace

// Counts a failure and returns, so a caller must itself guard any value that the failed check was
// about before using it.
void check(const char* name, bool passed) {
    std::printf("check %s %s\n", name, passed ? "pass" : "FAIL");
    if (!passed) ++failures;
}

// Returns true only so that a call can initialise a namespace-scope constant. The name is kept as
// a pointer, not copied, so it must live as long as the program, as a string literal does.
bool registerGroup(const char* name, Group group) {
    groups().emplace_back(name, group);
    return true;
}
} // namespace pelorix::smoke

namespace {
// The framework's own foundations: number text, Unicode, the stage protocol and the wire bytes.
void foundations() {
    using namespace pelorix;
    using smoke::check;
    // Shortest text that reads back as the same double: 0.1 + 0.2 needs 17 digits. Exponents start
    // at 1e21, and negative zero loses its sign.
    check("number-format", NumberText::formatNumber(0.1 + 0.2) == "0.30000000000000004" &&
                               NumberText::formatNumber(1e21) == "1e+21" &&
                               NumberText::formatNumber(-0.0) == "0" &&
                               NumberText::formatNumber(1.5e-7) == "1.5e-7");
    check("number-parse", NumberText::parseNumber("-12.5e1") == -125.0 && !NumberText::parseNumber("1,5"));
    // Two regional indicators make one flag, e with a combining acute is one, and a is one: three.
    // The literal is split because a hex escape would swallow a following e or a as another digit.
    check("graphemes", Unicode::graphemeCount("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
                                              "e\xCC\x81"
                                              "a") == 3);
    check("category", Unicode::generalCategory(0x200B) == Unicode::GeneralCategory::Cf &&
                          Unicode::generalCategory(U'A') == Unicode::GeneralCategory::Lu);
    check("nfkd", Unicode::nfkd("\xEF\xAC\x81") == "fi");

    namespace Bridge = Brain::Bridge;
    using Shell = Bridge::ShellMessage;
    using Stage = Bridge::StageMessage;
    const auto cursor =
        Bridge::decode(R"({"t":"cursor","x":512.25,"y":-3,"seq":9007199254740991,"at":1234.5})");
    // 9007199254740991 is 2^53 - 1, the top of the range where a double holds each integer
    // exactly. A fractional seq refuses the whole message.
    check("codec-cursor", cursor && *cursor == Shell(Shell::Cursor{512.25, -3, 9007199254740991, 1234.5}) &&
                              !Bridge::decode(R"({"t":"cursor","x":512.25,"y":-3,"seq":1.5,"at":1234.5})"));
    const auto init = Bridge::decode(R"({"t":"init","v":1,"mode":"show","debug":false,"petHeight":140,)"
                                     R"("character":"fox","x":900.5,"y":740,"facing":-1,"extra":[1]})");
    // The unknown key "extra" must not refuse the message.
    check("codec-init", init && *init == Shell(Shell::Init{"show", false, 140, "fox", 900.5, 740, -1}));
    check("codec-hit", Bridge::encode(Stage::Hit{true, "belly", 42}) ==
                           std::string(R"({"on":true,"seq":42,"t":"hit","zone":"belly"})"));
    // Two decimals with ties going up: -0.125 becomes -12.5 hundredths, then -12. 1.005 gives 1
    // because its double lies just below the tie.
    check(
        "codec-want",
        Bridge::encode(Stage::Want{10.456, 10, -0.125, 1.005, 300, 400.5, -1}) ==
            std::string(R"({"ax":-0.12,"ay":1,"facing":-1,"h":400.5,"t":"want","w":300,"x":10.46,"y":10})"));
    // The emoji makes this 242 bytes but 240 UTF-16 units, so counting in another unit gives
    // another length.
    check("catalogue-text",
          BridgeCatalog::valid("speech", nlohmann::json(std::string(238, 'a') + "\xF0\x9F\x98\x80")) &&
              !BridgeCatalog::valid("speech", nlohmann::json("a\tb")));
    check("mulberry32",
          Brain::seeded(0)() == 0.26642920868471265 && Brain::Seeded(1).next() == 0.6270739405881613);
    // A tie rounds towards positive infinity, so -2.5 gives -2 where std::round gives -3.
    check("hypot", jsHypot({3, 0, 4}) == 5 && Brain::jsRound(-2.5) == -2);

    // Format characters go first, the joiners of the family with them, so its members count apart.
    const std::string man = "\xF0\x9F\x91\xA8", woman = "\xF0\x9F\x91\xA9", girl = "\xF0\x9F\x91\xA7";
    const std::string zeroWidthSpace = "\xE2\x80\x8B", rightToLeft = "\xE2\x80\xAE", joiner = "\xE2\x80\x8D";
    check("safe-text",
          SafeText::clean(zeroWidthSpace + rightToLeft + man + joiner + woman + joiner + girl + "x", 2) ==
              man + woman);

    WireBytes::Bytes every;
    for (int i = 0; i < 256; ++i)
        every.push_back(static_cast<std::uint8_t>(i));
    const std::string encoded = WireBytes::base64url(every);
    // 256 bytes are 85 groups of three and one byte over, so the text ends in two characters
    // without padding. The second argument of the decoder is a byte limit: 256 fits, 255 refuses.
    check(
        "base64url",
        encoded ==
                "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0-P0BB"
                "QkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn-AgYKDhIWG"
                "h4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq-wsbKztLW2t7i5uru8vb6_wMHCw8TFxsfIycrL"
                "zM3Oz9DR0tPU1dbX2Nna29zd3t_g4eLj5OXm5-jp6uvs7e7v8PHy8_T19vf4-fr7_P3-_w" &&
            WireBytes::fromBase64url(encoded, 256) == every && !WireBytes::fromBase64url(encoded, 255));

    check("shell-say", ShellText::say(R"(He said "hi" \o/)", ShellText::Tone::plain) ==
                           std::string(R"({"t":"say","text":"He said \"hi\" \\o/","tone":"plain"})"));

    StageInbox inbox;
    const auto hit =
        inbox.accept(std::string_view(R"({"t":"hit","on":true,"zone":"belly","seq":4127})"), 100);
    check("inbox-hit", hit && *hit == StageMessage{StageMessage::Hit{true, "belly", 4127}} &&
                           inbox.accepted() == 1 && inbox.dropped().total() == 0);

    // The lengths are given explicitly because a string_view made from a bare pointer ends at the
    // first NUL, and the parser would never see it.
    check("json-nul", !JSONText::parseJson(std::string_view("{\"a\":1}\0", 8)) &&
                          !JSONText::parseJson(std::string_view("[\"a\0b\"]", 7)) &&
                          JSONText::parseJson(std::string_view("{\"a\":1}")).has_value());
}
} // namespace

int main() {
    using namespace pelorix::smoke;
    foundations();
    auto all = groups();
    // Registration order depends on the linker, so sorting keeps the output stable. The names are
    // C strings, and comparing the pointers would sort by address.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    for (const auto& group : all)
        group.second();
    return failures == 0 ? 0 : 1;
}
