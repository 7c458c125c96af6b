// The web stage host's rules and bookkeeping without a web view: what may load and navigate, the
// call into the page, the open-call account and the admission of what the page posts.
#include "pet/StageHostCore.h"

#include "platform/JSONText.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

// A complete ready message, used below as the text a receive call returns.
const std::string readyText =
    R"({"t":"ready","firstFrameMs":300,"body":{"x":10,"y":20},"outside":{"x":1,"y":2},"aims":[]})";

TEST(StageRules, LoadsOnlyTheStageFolderAndBlobs) {
    struct Case {
        std::string_view url;
        bool debug;
        bool allowed;
    };
    const Case cases[] = {
        {"pelorix://stage/index.html", false, true},
        {"pelorix://stage/data/manifest.json", true, true},
        {"blob:pelorix://stage/1234", false, true},
        {"pelorix://stage/rule-probe.json", false, true},
        {"pelorix://stage/rule-probe.json", true, false},
        {"pelorix://stagex/index.html", false, false},
        {"pelorix://other/index.html", false, false},
        {"https://example.org/", false, false},
        {"data:text/html,hi", false, false},
        {"file:///etc/passwd", false, false},
        {"ws://127.0.0.1/", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StageRules::loads(c.url, c.debug), c.allowed) << c.url << " debug " << c.debug;
}

// The address must match exactly, so even a fragment on the right page is refused, and so is the
// right page outside the main frame. The count of 5 is the four refused navigations plus the one
// refused window.
TEST(StageHostCore, OnlyThePageInTheMainFrameMayBeNavigatedTo) {
    StageHostCore host;
    EXPECT_TRUE(host.navigation("pelorix://stage/index.html", true));
    EXPECT_FALSE(host.navigation("pelorix://stage/index.html", false));
    EXPECT_FALSE(host.navigation("pelorix://stage/other.html", true));
    EXPECT_FALSE(host.navigation("pelorix://stage/index.html#x", true));
    EXPECT_FALSE(host.navigation("https://example.org/", true));
    host.refuseWindow();
    EXPECT_EQ(host.refusedNavigations(), 5);
}

// Calls that get no end stay in the ledger until it is full, and begin then gives nullopt. They
// were opened at 1.0, and the page counts as frozen from 6.0 but not at 5.9, so five seconds
// without an answer is the border. A load empties the ledger, which is why time 100 is not frozen
// afterwards.
TEST(StageHostCore, AFrozenPageGetsNoMoreThanThirtyTwoCallsUntilTheNextLoad) {
    StageHostCore host;
    for (std::size_t i = 0; i < CallLedger::limit; ++i)
        ASSERT_TRUE(host.begin(1.0).has_value());
    EXPECT_FALSE(host.begin(1.0).has_value());
    EXPECT_FALSE(host.frozen(5.9));
    EXPECT_TRUE(host.frozen(6.0));
    host.load();
    EXPECT_EQ(host.calls().count(), 0u);
    EXPECT_FALSE(host.frozen(100));
    EXPECT_TRUE(host.begin(100).has_value());
    EXPECT_EQ(host.loads(), 1);
}

// Each begin gives an id that ended must hand back. Of the three endings only the one with a
// message text reaches onMessage; the failed one is counted in failedCalls and not among the
// inbox's drops. All three leave the ledger, so the open count returns to zero.
TEST(StageHostCore, AnAnswerOfTheReceiveFunctionCountsAsAPostedMessage) {
    StageHostCore host;
    std::vector<StageMessage> heard;
    host.onMessage = [&](const StageMessage& m) { heard.push_back(m); };
    const auto empty = host.begin(1);
    const auto answered = host.begin(1);
    const auto broken = host.begin(1);
    host.ended(*empty, false, std::string(), 1.1);
    host.ended(*answered, false, readyText, 1.1);
    host.ended(*broken, true, std::nullopt, 1.2);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<StageReady>(heard[0].value));
    EXPECT_EQ(host.failedCalls(), 1);
    EXPECT_EQ(host.calls().count(), 0u);
    EXPECT_EQ(host.inbox().dropped().total(), 0);
}

// Each bad post lands in one counter. The 8193 spaces are no valid JSON either, yet they count as
// tooLarge and not as malformed, so the size is judged before the content.
TEST(StageHostCore, BadPostsAreDroppedAndCountedByReason) {
    StageHostCore host;
    int heard = 0;
    host.onMessage = [&](const StageMessage&) { ++heard; };
    host.received(std::nullopt, 1); // a number or an object
    host.received(std::string(8193, ' '), 1);
    host.received(std::string_view("{\"t\":\"nonsense\"}"), 1);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(host.inbox().dropped().malformed, 1);
    EXPECT_EQ(host.inbox().dropped().tooLarge, 1);
    EXPECT_EQ(host.inbox().dropped().unknown, 1);
    // A flood of hits past their rate is cut at the bucket.
    const std::string hit = R"({"t":"hit","on":true,"zone":"head","seq":1})";
    // Every hit carries the same time, so the bucket gets no refill during the loop. The exact
    // number let through is left open: what was heard and what was dropped as too fast must add up
    // to 200.
    for (int i = 0; i < 200; ++i)
        host.received(std::string_view(hit), 2);
    EXPECT_GT(heard, 0);
    EXPECT_LT(heard, 200);
    EXPECT_EQ(host.inbox().dropped().tooFast, 200 - heard);
}

TEST(StageRules, TheCallCarriesTheTextAsAStringLiteralAlone) {
    // Holds what could end a string literal or a script early: a quote with a closing bracket, a
    // backslash, a line break, a closing script tag, the line separator U+2028 and a control
    // character.
    const std::string text = "\"); fetch('https://x'); (\"\\\n</script>\u2028\x01";
    const std::string script = StageRules::receiveCall(7, text);
    const std::string head = "globalThis.pelorixCall(7, ";
    // The comma expression makes the script's own value undefined, whatever the called function
    // returns.
    const std::string tail = "), undefined;";
    ASSERT_EQ(script.substr(0, head.size()), head);
    ASSERT_EQ(script.substr(script.size() - tail.size()), tail);
    // Cuts out what stands between the fixed head and tail. If it parses as one JSON string equal
    // to the input, no part of the text has escaped into the code around it.
    const auto literal = script.substr(head.size(), script.size() - head.size() - tail.size());
    const auto parsed = JSONText::parseJson(literal);
    ASSERT_TRUE(parsed.has_value()) << literal;
    ASSERT_TRUE(parsed->is_string());
    EXPECT_EQ(parsed->get<std::string>(), text);
}

// The library is passed as a recognisable comment so that its place can be found. A script runs
// from top to bottom, so the positions prove the order: WebAssembly is removed before any library
// code runs, and the message handler is touched after it.
TEST(StageRules, TheUserScriptLocksThePageDownBeforeTheChannelShim) {
    const std::string script = StageRules::userScript("/* channel library */");
    const auto wasm = script.find("delete globalThis.WebAssembly");
    const auto library = script.find("/* channel library */");
    const auto handler = script.find("messageHandlers");
    ASSERT_NE(wasm, std::string::npos);
    ASSERT_NE(library, std::string::npos);
    ASSERT_NE(handler, std::string::npos);
    EXPECT_LT(wasm, library);
    EXPECT_LT(library, handler);
}

} // namespace
} // namespace pelorix
