// Whether to be connected and with which status, what the partner's side looks like, and the cards
// the two users exchange.
#include "Messages.h"
#include "together/PartnerCard.h"
#include "together/Presence.h"

#include <gtest/gtest.h>

namespace pelorix::presence_card_test {
namespace {

using Decision = PresencePolicy::Decision;
const Decision here = PresencePolicy::Connected{PresencePolicy::Status::here};
const Decision asleep = PresencePolicy::Connected{PresencePolicy::Status::asleep};
const Decision offline = PresencePolicy::Offline{};

// The seven flags are filled in by position and are all bools, so a reordered PresenceInputs would
// still compile here and quietly set the wrong facts. The result is the baseline that gives "here"
// when nothing is against it.
PresenceInputs present(bool petAsleep = false) {
    return PresenceInputs{true, true, false, false, false, false, petAsleep};
}

TEST(PresencePolicy, EachLocalFactDecides) {
    struct Row {
        const char* what;
        // A pointer to member lets one loop flip a single named field and leave the others at the
        // baseline, so an offline result can be put down to that field.
        bool PresenceInputs::*field;
        bool value;
    };
    for (const Row& row : {Row{"multiplayer off", &PresenceInputs::multiplayer, false},
                           Row{"not paired", &PresenceInputs::paired, false},
                           Row{"appears away", &PresenceInputs::appearAway, true},
                           Row{"pet paused", &PresenceInputs::paused, true},
                           Row{"locked", &PresenceInputs::locked, true},
                           Row{"computer asleep", &PresenceInputs::macAsleep, true}}) {
        // The policy remembers when the pet fell asleep, so a fresh one per row keeps the rows
        // independent.
        PresencePolicy policy;
        PresenceInputs inputs = present();
        inputs.*row.field = row.value;
        EXPECT_EQ(policy.decide(inputs, 0), offline) << row.what;
        // These facts do not run out with time: no wake is planned, and a later change has to come
        // in through another decide().
        EXPECT_EQ(policy.nextWake(), std::nullopt) << row.what;
    }
    PresencePolicy policy;
    // The control case: the same inputs with nothing flipped connect, so the rows above went
    // offline because of their flipped field.
    EXPECT_EQ(policy.decide(present(), 0), here);
}

TEST(PresencePolicy, AnAsleepPetKeepsTheUserReachableForFiveMinutes) {
    PresencePolicy policy;
    EXPECT_EQ(policy.decide(present(true), 0), asleep);
    // The first decide() that sees the pet asleep fixes the start, here 0, and the wake is 0 + 5 *
    // 60 * 1000 = 300000.
    EXPECT_EQ(policy.nextWake(), 300000);
    EXPECT_EQ(policy.decide(present(true), 299999), asleep);
    // The limit itself already counts as over: 299999 is still asleep, 300000 is offline. A timer
    // set to nextWake() therefore gets the new decision on its first call.
    EXPECT_EQ(policy.decide(present(true), 300000), offline);
    EXPECT_EQ(policy.nextWake(), std::nullopt);
    // Waking starts the count anew.
    EXPECT_EQ(policy.decide(present(false), 400000), here);
    // The new sleep starts at 500000 and so ends at 800000. Had the old start at 0 survived the
    // waking, this call would already say offline.
    EXPECT_EQ(policy.decide(present(true), 500000), asleep);
    EXPECT_EQ(policy.nextWake(), 800000);

    // The minutes count while away too.
    PresencePolicy away;
    // The pet is asleep from 0 while the user appears away. When that ends at 360000, six minutes
    // of sleep have passed, so the answer is offline. Counting from the return instead would give
    // asleep until 660000.
    PresenceInputs inputs = present(true);
    inputs.appearAway = true;
    EXPECT_EQ(away.decide(inputs, 0), offline);
    EXPECT_EQ(away.decide(present(true), 360000), offline);
}

TEST(PartnerPresence, FollowsTheChannelsEvents) {
    PartnerPresence presence;
    EXPECT_EQ(presence.shown(), PartnerPresence::Shown::unknown);
    // The flag in Ready tells whether the partner is connected at that moment; false moves the
    // state from unknown to offline.
    presence.apply(PairChannel::Ready{false});
    EXPECT_EQ(presence.shown(), PartnerPresence::Shown::offline);
    // "asleep" while the partner is away is remembered, not shown.
    presence.apply(PairChannel::Message{test::decoded(R"({"t":"status","s":"asleep"})")});
    EXPECT_EQ(presence.shown(), PartnerPresence::Shown::offline);
    // The arrival brings out the status remembered above, with no new status message needed.
    presence.apply(PairChannel::PartnerHere{true});
    EXPECT_EQ(presence.shown(), PartnerPresence::Shown::asleep);
    presence.apply(PairChannel::Message{test::decoded(R"({"t":"status","s":"here"})")});
    EXPECT_EQ(presence.shown(), PartnerPresence::Shown::here);
    presence.apply(PairChannel::Message{test::decoded(R"({"t":"status","s":"asleep"})")});
    presence.apply(PairChannel::PartnerHere{false});
    // The field is checked directly because shown() would say offline with or without it. Leaving
    // must clear it, or a returning partner would appear asleep from an old message.
    EXPECT_FALSE(presence.asleep);
    presence.apply(PairChannel::Secure{});
    EXPECT_EQ(presence.shown(), PartnerPresence::Shown::offline);

    presence.apply(PairChannel::CannotReach{});
    // Losing the connection must not wipe out the reason: cannotReach stays until the next Ready
    // replaces it.
    presence.disconnected();
    EXPECT_EQ(presence.shown(), PartnerPresence::Shown::cannotReach);
    presence.apply(PairChannel::Ready{true});
    EXPECT_EQ(presence.shown(), PartnerPresence::Shown::here);
}

TEST(PartnerCard, TheOwnCardIsCleanedForTheWire) {
    // The nickname is cut to 24 characters, the control character drops out of the pet's name, and
    // the unknown "dragon" becomes "fox". The escape \x01 ends before the "s" because that is not
    // a hex digit.
    const auto fields = PartnerCard::fields("A nickname of thirty letters!!", "Ro\x01sie", "dragon", Accent::mint,
                                            "1.10.3");
    EXPECT_EQ(fields.at("nick"), JSONText::Value{std::string("A nickname of thirty let")});
    EXPECT_EQ(fields.at("pet"), JSONText::Value{std::string("Rosie")});
    EXPECT_EQ(fields.at("char"), JSONText::Value{std::string("fox")});
    EXPECT_EQ(fields.at("color"), JSONText::Value{std::string("#38a887")});
    EXPECT_TRUE(PartnerMessage::make("card", fields)) << "the catalogue takes what the card writes";

    for (const char* version : {"1.2.3", "0.9.0", "1.10.3", "9999.0.1"})
        EXPECT_EQ(PartnerCard::fields("", "", "fox", Accent::amber, version).at("app"),
                  JSONText::Value{std::string(version)});
    // Refused are a wrong number of parts, leading zeros, a suffix, five digits in one part, an
    // empty part and digits outside ASCII. They become "0.0.0", so the card still has a version to
    // send.
    for (const char* version : {"1.2", "01.2.3", "1.02.3", "1.2.3.4", "1.2.3-beta", "12345.1.1", "", "1..3", "١.٢.٣"})
        EXPECT_EQ(PartnerCard::fields("", "", "fox", Accent::amber, version).at("app"),
                  JSONText::Value{std::string("0.0.0")})
            << version;
}

TEST(PartnerCard, ThePartnersCardIsReadSafely) {
    const auto card = PartnerCard::read(test::decoded(
        R"({"t":"card","nick":"Sam\u0007 with a name that is far too long","pet":"Bo","char":"unicorn","color":"#123456","app":"1.0.0"})"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->nickname, "Sam with a name that is ");
    // The control character is taken out before the cut, so it uses up none of the 24 places. The
    // cut falls after "is " and the trailing space stays.
    EXPECT_EQ(card->nickname.size(), 24u);
    EXPECT_EQ(card->petName, "Bo");
    EXPECT_EQ(card->character, "fox");
    // The fallback character alone would look like a real fox; known keeps the two apart.
    EXPECT_FALSE(card->known);
    EXPECT_EQ(card->accent, Accent::slate);

    // Empty names are valid and stay empty, and a real fox sets known to true.
    const auto plain = PartnerCard::read(test::decoded(
        R"({"t":"card","nick":"","pet":"","char":"fox","color":"#e89429","app":"1.0.0"})"));
    EXPECT_EQ(plain, (PartnerCard{"", "", "fox", true, Accent::amber}));
    EXPECT_EQ(PartnerCard::read(test::decoded(R"({"t":"status","s":"here"})")), std::nullopt);

    // Writing and reading must agree for the whole enum, so an accent added to one direction alone
    // fails here.
    for (const Accent accent : allCases<Accent>())
        EXPECT_EQ(accentOfPartnerHex(std::string(accentHex(accent))), accent);
    EXPECT_EQ(accentOfPartnerHex(std::nullopt), Accent::slate);
}

} // namespace
} // namespace pelorix::presence_card_test
