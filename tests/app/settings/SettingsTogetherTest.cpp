// The Together tab's own rules: what it offers with and without a relay address, and its two
// confirmations, which let the controller act only on a "yes" to a question actually asked.
#include "settings/SettingsTogether.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace settingstogethertest {

// Sets only the pair flag and leaves the other fields at their defaults, so a test that uses it
// varies nothing but whether a pair exists.
inline Together::Published paired(bool on) {
    Together::Published pub;
    pub.paired = on;
    return pub;
}

// A box holding one kept item with the note given.
inline KeepsakeBox keptWith(const std::string& note) {
    // The note is spliced into the JSON unescaped, so it must hold no quote, backslash or control
    // character, or the text stops being valid JSON.
    auto box = KeepsakeBox::decode(R"({"items":[{"arrived":1700000000,"id":"00000000000000000000000000000001",)"
                                   R"("kind":"letter","note":")" +
                                   note + R"(","opened":true,"sent":1700000000}],"muted":false,"seen":[],"version":1})");
    // A failed decode is reported here without ending the test, since gtest's ASSERT macros cannot
    // be used in a function that returns a value; the empty box avoids dereferencing an empty
    // optional.
    EXPECT_TRUE(box);
    return box ? *box : KeepsakeBox{};
}

} // namespace settingstogethertest

using settingstogethertest::keptWith;
using settingstogethertest::paired;

TEST(SettingsTogether, NothingThatNeedsTheRelayIsOfferedWithoutIt) {
    struct Case {
        bool relay, isPaired;
        Settings::TogetherOffers offers;
    };
    // All four combinations: pair and send follow the relay alone, while unpair follows the pair
    // alone.
    const Case cases[] = {
        {false, false, {.pair = false, .unpair = false, .send = false}},
        // Paired before the address went away: undoing the pair still works offline.
        {false, true, {.pair = false, .unpair = true, .send = false}},
        {true, false, {.pair = true, .unpair = false, .send = true}},
        {true, true, {.pair = true, .unpair = true, .send = true}},
    };
    for (const auto& c : cases) {
        // Names the failing case by its two flags: "01" is no relay but paired.
        SCOPED_TRACE(std::to_string(c.relay) + std::to_string(c.isPaired));
        EXPECT_EQ(Settings::togetherOffers(c.relay, paired(c.isPaired)), c.offers);
    }
}

TEST(SettingsTogether, UnpairRunsOnlyOnAYesToTheQuestionAsked) {
    Settings::TogetherForm form;
    EXPECT_FALSE(form.answerUnpair(true)) << "a yes without a question does nothing";
    form.askUnpair(paired(false));
    EXPECT_FALSE(form.askingUnpair()) << "nothing to unpair, nothing asked";

    form.askUnpair(paired(true));
    EXPECT_TRUE(form.askingUnpair());
    EXPECT_FALSE(form.answerUnpair(false));
    EXPECT_FALSE(form.askingUnpair());
    EXPECT_FALSE(form.answerUnpair(true)) << "the dismissed question cannot be answered later";

    form.askUnpair(paired(true));
    EXPECT_TRUE(form.answerUnpair(true));
    EXPECT_FALSE(form.askingUnpair());
    EXPECT_FALSE(form.answerUnpair(true)) << "one yes unpairs once";
}

TEST(SettingsTogether, MutingAsksFirstOnlyWhenANoteWouldBeForgotten) {
    struct Case {
        const char* note;
        bool on;
        // What flipMute hands back: a value is the setting to apply now, nullopt means the answer
        // has to wait for the question.
        std::optional<bool> now;
        bool asks;
    };
    const Case cases[] = {
        {nullptr, true, true, false},
        {"", true, true, false},
        {"see you", true, std::nullopt, true},
        {"see you", false, false, false},
        {nullptr, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.note ? c.note : "no items") + (c.on ? " on" : " off"));
        Together::Published pub;
        // A null note leaves the keepsakes at their default, whereas "" makes a box with one item
        // whose note is empty; neither may ask.
        if (c.note) pub.keepsakes = Together::KeepsakesShown::of(keptWith(c.note));
        // A new form for each case, so a question left open by one cannot reach the next.
        Settings::TogetherForm form;
        EXPECT_EQ(form.flipMute(c.on, pub), c.now);
        EXPECT_EQ(form.askingMute(), c.asks);
    }

    Together::Published pub;
    pub.keepsakes = Together::KeepsakesShown::of(keptWith("see you"));
    Settings::TogetherForm form;
    // This tests for an absent value, not for false: an optional holding false would fail here.
    ASSERT_FALSE(form.flipMute(true, pub));
    EXPECT_FALSE(form.answerMute(false));
    EXPECT_FALSE(form.answerMute(true)) << "dismissed: muting stays off";
    ASSERT_FALSE(form.flipMute(true, pub));
    EXPECT_TRUE(form.answerMute(true));
    EXPECT_FALSE(form.askingMute());
    // Switching off while the question is up withdraws it.
    ASSERT_FALSE(form.flipMute(true, pub));
    // The result must hold false, not be empty: switching off applies at once, and the later yes
    // finds no question.
    EXPECT_EQ(form.flipMute(false, pub), false);
    EXPECT_FALSE(form.answerMute(true));
}

} // namespace pelorix
