// What the Together screens show and allow, from the controller's published state: single states
// built by hand, and whole courses between two controllers on the relay in memory.
#include "TogetherWorld.h"
#include "platform/Unicode.h"
#include "together/views/TogetherScreens.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace pelorix {
namespace S = TogetherScreens;
using Shown = PartnerPresence::Shown;

namespace screenstest {

// Settings with a relay address set; Multiplayer is on unless the caller passes false. The
// remaining switches keep their defaults, so a test that needs appearing away, a pause or muted
// effects sets that field itself.
inline S::Settings relayOn(bool multiplayer = true) {
    S::Settings settings;
    settings.relay = true;
    settings.multiplayer = multiplayer;
    return settings;
}

// A paired state with the given presence and nothing else. There is no partner card, note, phase
// or game in it, so a test adds just the field whose effect it checks.
inline Together::Published pairedWith(Shown partner) {
    Together::Published pub;
    pub.paired = true;
    pub.partner = partner;
    return pub;
}

// A box of `count` kept items, arriving in order; every third one opened, each with a note.
inline KeepsakeBox keptBox(int count) {
    std::string items;
    // Item i arrives at 1700000000 + i, so the arrival time alone tells which item a row came
    // from. With a count of 25, the last one arrives at 1700000024.
    for (int i = 0; i < count; ++i) {
        char id[33];
        // "%032x" writes 32 hex digits and the array holds one more byte for the terminator.
        // Counting from i + 1 gives each item a distinct id and keeps the first from being all
        // zeros.
        std::snprintf(id, sizeof id, "%032x", i + 1);
        if (!items.empty()) items += ",";
        // Even numbers become gifts and carry the item "rose"; odd ones become letters and have no
        // item field. Items 0, 3, 6 and so on are opened, so both kinds occur opened and unopened:
        // 0 is an opened gift, 3 an opened letter, 1 an unopened letter, 2 an unopened gift.
        items += R"({"arrived":)" + std::to_string(1700000000 + i) + R"(,"id":")" + id + R"(","kind":")" +
                 (i % 2 ? "letter" : "gift") + R"(","note":"note )" + std::to_string(i) + R"(","opened":)" +
                 (i % 3 == 0 ? "true" : "false") + R"(,"sent":1700000000)" + (i % 2 ? "" : R"(,"item":"rose")") + "}";
    }
    // The box is built through the decoder rather than field by field, so the items are held to
    // the stored format. If that format changes, the text above must change with it.
    auto box = KeepsakeBox::decode(R"({"items":[)" + items + R"(],"muted":false,"seen":[],"version":1})");
    EXPECT_TRUE(box);
    // A box that does not decode has already failed the test at the check above. Returning an
    // empty one lets the test run on to its own checks instead of reading an empty optional.
    return box ? *box : KeepsakeBox{};
}

} // namespace screenstest

using screenstest::keptBox;
using screenstest::pairedWith;
using screenstest::relayOn;

// The status line is decided by a fixed order of rules: no relay, Multiplayer off, not paired,
// appearing away, update needed, and last the partner's presence. Each row holds a state and the
// sentence of the first rule that fits it.
TEST(TogetherScreens, StatusLineTakesTheFirstRuleThatHolds) {
    struct Case {
        bool relay, multiplayer, paired, away, update;
        Shown partner;
        std::string_view line;
        S::Quick quick;
    };
    // Several rows break more than one rule on purpose, because only those prove the order. The
    // second row has no relay, no pair, away and an update due, yet reads "Not available yet"; the
    // sixth is away with an update due and reads "You appear away". A row added for a new rule
    // should overlap with its neighbours in the same way.
    const Case cases[] = {
        {false, true, true, false, false, Shown::here, "Not available yet", S::Quick::none},
        {false, false, false, true, true, Shown::cannotReach, "Not available yet", S::Quick::none},
        {true, false, false, false, false, Shown::here, "Multiplayer is off", S::Quick::pair},
        {true, true, false, false, false, Shown::here, "Not paired", S::Quick::pair},
        {true, true, true, true, false, Shown::here, "You appear away", S::Quick::appearAway},
        {true, true, true, true, true, Shown::cannotReach, "You appear away", S::Quick::appearAway},
        {true, true, true, false, true, Shown::here, "Update the app to connect", S::Quick::appearAway},
        {true, true, true, false, false, Shown::here, "Your friend is here", S::Quick::appearAway},
        {true, true, true, false, false, Shown::asleep, "Your friend's pet is asleep", S::Quick::appearAway},
        {true, true, true, false, false, Shown::offline, "Your friend is offline", S::Quick::appearAway},
        {true, true, true, false, false, Shown::unknown, "Connecting…", S::Quick::appearAway},
        {true, true, true, false, false, Shown::cannotReach, "Cannot reach your friend", S::Quick::appearAway},
        {true, false, true, false, false, Shown::here, "Multiplayer is off", S::Quick::none},
    };
    for (const auto& c : cases) {
        // The settings are filled by position: relay, Multiplayer, appear away, then three
        // switches this test leaves off. A field inserted in the middle of the struct would shift
        // these values without a compile error, since they are all bools.
        S::Settings settings{c.relay, c.multiplayer, c.away, false, false, false};
        Together::Published pub;
        pub.paired = c.paired;
        pub.needsUpdate = c.update;
        pub.partner = c.partner;
        SCOPED_TRACE(std::string(c.line));
        EXPECT_EQ(S::statusLine(settings, pub), c.line);
        EXPECT_EQ(S::quickControl(settings, pub), c.quick);
        // Being active needs relay, Multiplayer and a pair together. Appearing away or needing an
        // update changes the line but not this, so the rows with those flags still expect true
        // when the three hold.
        EXPECT_EQ(S::active(settings, pub), c.relay && c.multiplayer && c.paired);
    }
}

// The second argument says whether a relay is available and the third is the text typed in the
// code field. The start block is chosen in the order not available, already paired, pairing; the
// steps after it follow the pairing state alone.
TEST(TogetherScreens, PairingStartChoosesItsBlockAndWarnsOnlyWhereItShould) {
    Together::Published pub;
    pub.paired = true;
    pub.interference = true;
    // The state is paired and a code is typed, but without a relay the block is still "not
    // available" and joining stays off. The interference warning shows here, at the start, and
    // must be gone in the later steps although the flag stays set.
    auto shown = S::pairing(pub, false, "ABCD");
    EXPECT_EQ(shown.start, S::Pairing::Start::notAvailable);
    EXPECT_FALSE(shown.joinEnabled);
    EXPECT_TRUE(shown.warning);
    EXPECT_EQ(S::pairing(pub, true, "ABCD").start, S::Pairing::Start::alreadyPaired);
    pub.paired = false;
    EXPECT_EQ(S::pairing(pub, true, "").start, S::Pairing::Start::pairing);

    // In the paired state it shows the end whatever the pair record says; no warning there.
    pub.pairing = PairingWindow::Paired{};
    shown = S::pairing(pub, true, "");
    EXPECT_EQ(shown.step, S::Pairing::Step::done);
    EXPECT_FALSE(shown.warning);
    // Comparing shows four pictures, and the pair button stays off until pairArmed is set. That
    // flag comes from the published state, so the screen itself keeps no timer or memory for it.
    pub.pairing = Together::ComparingShown{{"🐶", "🍎", "🚲", "⭐"}};
    shown = S::pairing(pub, true, "");
    EXPECT_EQ(shown.step, S::Pairing::Step::compare);
    EXPECT_FALSE(shown.warning);
    EXPECT_FALSE(shown.pairEnabled);
    pub.pairArmed = true;
    EXPECT_TRUE(S::pairing(pub, true, "").pairEnabled);
    // The published code is eight characters without a gap; the screen splits it in the middle for
    // reading, so "7K3M9QXZ" becomes "7K3M 9QXZ". The raw code is what the other tests pass
    // between the sides.
    pub.pairing = Together::InviteShown{"7K3M9QXZ"};
    shown = S::pairing(pub, true, "");
    EXPECT_EQ(shown.code, "7K3M 9QXZ");
    EXPECT_EQ(shown.waitingText, "Waiting for your friend…");
    pub.pairing = PairingWindow::Confirmed{};
    EXPECT_EQ(S::pairing(pub, true, "").waitingText, "Waiting for your friend to say yes…");
}

TEST(TogetherScreens, JoinWaitsForMoreThanBlanks) {
    // Spaces and tabs count as blank, in any mixture, while a newline counts as typed text and
    // enables the button. The check asks whether something was typed, not whether it could be a
    // code.
    const std::pair<std::string_view, bool> cases[] = {
        {"", false}, {"   ", false}, {"\t \t", false}, {" ab ", true}, {"x", true}, {"\n", true}};
    for (const auto& [typed, enabled] : cases) EXPECT_EQ(S::joinEnabled(typed), enabled) << "[" << typed << "]";
}

TEST(TogetherScreens, EveryEndingHasItsOwnSentence) {
    std::set<std::string> seen;
    // The loop casts each number up to `failed` to an ending, so it relies on `failed` being the
    // last value and on the values having no gaps. An ending added after it would not be visited.
    for (int i = 0; i <= static_cast<int>(PairingWindow::Ending::failed); ++i) {
        Together::Published pub;
        pub.pairing = Together::EndedShown{static_cast<PairingWindow::Ending>(i)};
        const auto shown = S::pairing(pub, true, "");
        EXPECT_EQ(shown.step, S::Pairing::Step::ended);
        seen.insert(shown.message);
    }
    // A set drops repeated sentences, so eight entries mean that no two of the eight endings share
    // one. A new ending needs its own sentence and a higher number here.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(S::endingSentence(PairingWindow::Ending::wrongCode),
              "That code did not work. Check it with your friend, or ask for a new one.");
}

// The code as people type it: read the kit's way, a wrong one ends at once with the plain sentence.
TEST(TogetherScreens, TypedCodesAreReadAsPeopleTypeThem) {
    enum class Variant { exact, lower, hyphen, spaces, lookAlikes, shorter, longer, foreign };
    for (const auto variant : {Variant::exact, Variant::lower, Variant::hyphen, Variant::spaces, Variant::lookAlikes,
                               Variant::shorter, Variant::longer, Variant::foreign}) {
        // Each variant gets its own pair of controllers, because a code that was accepted or
        // refused moves the pairing window on and would colour the next variant.
        togethertest::World world;
        for (auto& side : world.sides) side.begin();
        world.at(0).pairing().pairWithSomeone();
        // The invite is shown only after the relay has answered the first side's post, so this
        // answer has to come before the code is read.
        world.answer(0);
        const auto* invite = std::get_if<Together::InviteShown>(&world.at(0).published().pairing);
        ASSERT_TRUE(invite);
        // The code is copied out of the published state. The variants below change the copy, and
        // the inviting side's own state stays as it was.
        std::string code = invite->code;
        bool works = true;
        switch (variant) {
        case Variant::exact: break;
        case Variant::lower:
            for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            break;
        case Variant::hyphen: code = code.substr(0, 4) + "-" + code.substr(4); break;
        case Variant::spaces: code = "  " + code.substr(0, 4) + " " + code.substr(4) + " "; break;
        case Variant::lookAlikes:
            // A one is typed as a small L and a zero as a capital O, and both must be read back as
            // the digits. A code that contains neither passes through unchanged, in which case
            // this variant checks the same as the exact one.
            for (auto& c : code) c = c == '1' ? 'l' : c == '0' ? 'O' : c;
            break;
        // The three wrong variants break the code in different ways: seven characters, nine
        // characters, and eight with a last letter that codes do not use. All of them must end
        // with the same sentence.
        case Variant::shorter: code.pop_back(), works = false; break;
        case Variant::longer: code += "7", works = false; break;
        case Variant::foreign: code.back() = 'U', works = false; break;
        }
        SCOPED_TRACE(code);
        // Wrong codes enable the button as well, since it looks only for something that is not
        // blank. The refusal comes from entering the code, not from the button.
        ASSERT_TRUE(S::joinEnabled(code));
        world.at(1).pairing().enter(code);
        if (works) {
            // Entering a good code makes a post, so the relay has to answer it before pumping can
            // carry messages between the sides. After that both have what they need to show the
            // four pictures.
            world.answer(1);
            world.pump();
            EXPECT_EQ(S::pairing(world.at(1).published(), true, code).step, S::Pairing::Step::compare);
            EXPECT_EQ(S::pairing(world.at(0).published(), true, "").pictures.size(), 4u);
        } else {
            const auto shown = S::pairing(world.at(1).published(), true, code);
            EXPECT_EQ(shown.step, S::Pairing::Step::ended);
            EXPECT_EQ(shown.message, S::endingSentence(PairingWindow::Ending::wrongCode));
            // A code of the wrong form is turned down on this computer. The window ends at once
            // without a round trip, and the list of posts on the joining side stays empty.
            EXPECT_TRUE(world.sides[1].host.posts.empty()) << "nothing went to the relay";
        }
    }
}

TEST(TogetherScreens, PairingWindowFollowsBothSidesToTheEnd) {
    togethertest::World world;
    for (auto& side : world.sides) side.begin();
    world.at(0).pairing().pairWithSomeone();
    // Nothing has been answered yet, so the window has no code to show and says that it is
    // connecting. Once the invite arrives, the waiting text changes to the one about the friend.
    EXPECT_EQ(S::pairing(world.at(0).published(), true, "").waitingText, "Connecting…");
    ASSERT_TRUE(world.pairByCode());
    for (int s = 0; s < 2; ++s) EXPECT_EQ(S::pairing(world.at(s).published(), true, "").step, S::Pairing::Step::done);
    // Being paired does not yet mean being here: the pair link has to open and each side's
    // presence has to cross it. The 200 milliseconds give the controllers time for that.
    world.pass(200);
    EXPECT_EQ(S::statusLine(relayOn(), world.at(0).published()), "Your friend is here");

    // Saying no on one side ends both with the same sentence; "Try Again" shows the start again.
    togethertest::World other;
    for (auto& side : other.sides) side.begin();
    other.at(0).pairing().pairWithSomeone();
    other.answer(0);
    // std::get throws if the first side is not showing an invite, so a broken start stops the test
    // here instead of sending an empty code on.
    other.at(1).pairing().enter(std::get<Together::InviteShown>(other.at(0).published().pairing).code);
    other.answer(1);
    other.pump();
    other.at(1).pairing().consent(false);
    other.pump();
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(S::pairing(other.at(s).published(), true, "").ending, PairingWindow::Ending::declined) << s;
    // Cancelling a window that has already ended takes it back to the start. The typed text is
    // handed in by the caller and not held in the published state, so "kept" is still there and
    // joining is enabled straight away.
    other.at(0).pairing().cancelPairing();
    EXPECT_EQ(S::pairing(other.at(0).published(), true, "kept").step, S::Pairing::Step::start);
    EXPECT_TRUE(S::pairing(other.at(0).published(), true, "kept").joinEnabled);
}

// Two results are tested side by side: whether the play button works and which line stands with
// it. They are not simply opposites, since a note such as "Mo left" can be shown while the button
// is enabled.
TEST(TogetherScreens, PlayPanelEnablesAndTellsByPresencePauseAndNote) {
    struct Case {
        Shown partner;
        bool away, paused;
        std::optional<TogetherMode::Note> note;
        bool playEnabled;
        std::optional<std::string> line;
        bool asleep = false;
    };
    // The rows also fix which line wins. Paused beats the note that says a request came in, but
    // "Mo said no." beats paused, because it answers something the user just did. Appearing away
    // beats a sleeping partner, so that row speaks of the friend being here and not of the pet
    // waking up.
    const Case cases[] = {
        {Shown::here, false, false, std::nullopt, true, std::nullopt},
        {Shown::here, true, false, std::nullopt, false, "You can play together when your friend is here."},
        {Shown::asleep, false, false, TogetherMode::Note::asked, false, "You can play together when your friend's pet wakes up."},
        {Shown::asleep, true, false, std::nullopt, false, "You can play together when your friend is here."},
        {Shown::offline, false, false, std::nullopt, false, "You can play together when your friend is here."},
        {Shown::here, false, true, std::nullopt, false, "Visits are paused in Settings."},
        {Shown::here, false, true, TogetherMode::Note::asked, false, "Visits are paused in Settings."},
        {Shown::here, false, true, TogetherMode::Note::declined, false, "Mo said no."},
        {Shown::offline, false, false, TogetherMode::Note::notDelivered, false,
         "Not sent: Mo is not here. Nothing is kept for later."},
        {Shown::here, false, false, TogetherMode::Note::notSent, true, "Not sent. Nothing is kept for later."},
        {Shown::here, false, false, TogetherMode::Note::partnerLeft, true, "Mo left, so playing together ended."},
        // A request from a sleeping pet would reach no one: the button waits for the pet to wake.
        {Shown::here, false, false, std::nullopt, false, "Your pet is asleep. Wake it to play together.", true},
    };
    for (const auto& c : cases) {
        auto settings = relayOn();
        settings.appearAway = c.away;
        settings.togetherPaused = c.paused;
        auto pub = pairedWith(c.partner);
        // The nickname "Mo" comes from the card, and the lines with a name in them use it. Without
        // a card they would fall back to the words for a friend without a nickname.
        pub.card = PartnerCard{"Mo", "Bun", "fox", true, Accent::amber};
        pub.note = c.note;
        pub.petAsleep = c.asleep;
        const auto shown = S::play(settings, pub);
        EXPECT_EQ(shown.playEnabled, c.playEnabled) << c.line.value_or("-");
        EXPECT_EQ(shown.line, c.line);
    }
}

// One pet falls asleep: each side's lines agree with its status. The friend is there, so the
// other side does not wait for them to be "here", only for their pet to wake.
TEST(TogetherScreens, ASleepingPetIsToldAsAsleepOnBothSides) {
    togethertest::World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    // The inputs are changed in the test's own record and then handed to the link as a whole.
    // Setting only the record would tell the controller nothing; the time that passes afterwards
    // lets the news reach the other side.
    world.sides[1].inputs.petAsleep = true;
    world.at(1).link().setInputs(world.sides[1].inputs);
    world.pass(200);
    const auto& friendSide = world.at(0).published();
    EXPECT_EQ(S::statusLine(relayOn(), friendSide), "Your friend's pet is asleep");
    EXPECT_EQ(S::play(relayOn(), friendSide).line, "You can play together when your friend's pet wakes up.");
    EXPECT_FALSE(S::play(relayOn(), friendSide).playEnabled);
    // The side whose pet sleeps gets a line about its own pet although its friend is here. It
    // names what this user can do, while the other side can only wait.
    EXPECT_EQ(S::play(relayOn(), world.at(1).published()).line, "Your pet is asleep. Wake it to play together.");
}

// A name can be missing in two ways: no card has arrived, or the card has an empty nickname. Both
// must give the same words, so the first caption is checked without a card and the later ones with
// an empty nickname.
TEST(TogetherScreens, FriendWithoutANicknameIsYourFriend) {
    auto pub = pairedWith(Shown::here);
    pub.phase = TogetherMode::Asking{};
    EXPECT_EQ(S::play(relayOn(), pub).caption, "Asking your friend…");
    pub.card = PartnerCard{"", "Bun", "fox", true, Accent::amber};
    pub.phase = TogetherMode::Asked{};
    EXPECT_EQ(S::play(relayOn(), pub).caption, "Your friend asks to play together");
    pub.phase = TogetherMode::Off{};
    pub.note = TogetherMode::Note::notDelivered;
    EXPECT_EQ(S::play(relayOn(), pub).line, "Not sent: your friend is not here. Nothing is kept for later.");
    // Inside a sentence the stand-in reads as words of the sentence; a nickname stays as written.
    const std::string name = S::friendName(pub);
    pub.game = GameRoom::Asking{"n", GameRoom::Game::ball, 0};
    EXPECT_EQ(S::games(pub, name, false).caption, "Asking your friend to play Ball pass…");
    pub.game = GameRoom::Asked{"n", GameRoom::Game::choice, 0};
    EXPECT_EQ(S::games(pub, name, false).caption, "Your friend asks to play Choice spar");
    GameRoom::ChoicePlay choice;
    choice.choice.picked = "dodge";
    pub.game = choice;
    EXPECT_EQ(S::games(pub, name, false).caption, "You 0, your friend 0");
    EXPECT_EQ(S::games(pub, name, false).hint, "Waiting for your friend to pick…");
}

TEST(TogetherScreens, ScenesWaitWhileOnePlaysOrEffectsAreMuted) {
    // All four combinations are tried, and scenes are enabled in just one of them: no scene
    // playing and effects not muted. Presence stays "here" throughout, so it cannot be the cause
    // of a difference.
    for (const bool scene : {false, true})
        for (const bool mute : {false, true}) {
            auto settings = relayOn();
            settings.muteEffects = mute;
            auto pub = pairedWith(Shown::here);
            pub.sceneOn = scene;
            EXPECT_EQ(S::play(settings, pub).scenesEnabled, !scene && !mute);
        }
}

// A count in a line is written as the user's locale writes numbers (grouped), never as bare digits.
TEST(TogetherScreens, CountsInLinesFollowTheUsersLocale) {
    // A default-built QLocale holds the default in force at that moment, so this keeps it for
    // putting back. The default belongs to the whole process and would otherwise leak into later
    // tests that format numbers or times.
    const QLocale before;
    // The count 12345 is large enough to need grouping, and the two locales group it with
    // different signs: a point in the German one and a comma in the American one.
    for (const auto& [locale, line] : {std::pair{QLocale(QLocale::German, QLocale::Germany), "The ball dropped. Catches: 12.345."},
                                       std::pair{QLocale(QLocale::English, QLocale::UnitedStates), "The ball dropped. Catches: 12,345."}}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(S::endLine(GameRoom::End::rallied(12345), "Mo"), line);
    }
    // The checks above are EXPECT and not ASSERT, so a failed line does not return early and this
    // restore is still reached.
    QLocale::setDefault(before);
}

TEST(TogetherScreens, GameLinesTellRoundsAndEnds) {
    EXPECT_EQ(S::roundLine({1, "pounce", "swat", GameRoom::Outcome::win}, "Mo"),
              "You: Pounce. Mo: Swat. You take the round.");
    // A move the screen knows is shown by its name with a capital, while an unknown one such as
    // "kick" appears as it was received. A partner with other moves therefore still gives a
    // readable line.
    EXPECT_EQ(S::roundLine({1, "dodge", "kick", GameRoom::Outcome::loss}, "Mo"),
              "You: Dodge. Mo: kick. Mo takes the round.");
    EXPECT_EQ(S::roundLine({1, "swat", "swat", GameRoom::Outcome::tie}, "Mo"), "You: Swat. Mo: Swat. A tie, again.");
    EXPECT_EQ(S::endLine(GameRoom::End::rallied(5), "Mo"), "The ball dropped. Catches: 5.");
    EXPECT_EQ(S::endLine(GameRoom::End::of(GameRoom::End::Kind::partnerQuit), "Mo"), "Mo stopped the game.");
    EXPECT_EQ(S::endLine(GameRoom::End::of(GameRoom::End::Kind::update), "Mo"),
              "Mo has a newer version. Update the app to play this game.");
    std::set<std::string> ends;
    // As with the pairing endings, this counts on `update` being the last kind and on the values
    // running without gaps. Eleven different sentences mean that no two kinds read the same to the
    // user.
    for (int k = 0; k <= static_cast<int>(GameRoom::End::Kind::update); ++k)
        ends.insert(S::endLine(GameRoom::End::of(static_cast<GameRoom::End::Kind>(k)), "Mo"));
    EXPECT_EQ(ends.size(), 11u);
}

TEST(TogetherScreens, GamesPanelFollowsTheRoom) {
    Together::Published pub;
    EXPECT_TRUE(S::games(pub, "Mo", false).startEnabled);
    // The last argument alone turns the start buttons off, with the published state unchanged. The
    // captions below are asked for with it set to true and still appear, so it does not hide a
    // request that is under way.
    EXPECT_FALSE(S::games(pub, "Mo", true).startEnabled);
    pub.game = GameRoom::Asking{"n", GameRoom::Game::ball, 0};
    EXPECT_EQ(S::games(pub, "Mo", true).caption, "Asking Mo to play Ball pass…");
    pub.game = GameRoom::Asked{"n", GameRoom::Game::choice, 0};
    EXPECT_EQ(S::games(pub, "Mo", true).caption, "Mo asks to play Choice spar");

    GameRoom::ChoicePlay choice;
    // The score is counted from the list of rounds. One win and one tie give "You 1, Mo 0": a tie
    // adds to neither side.
    choice.choice.rounds = {{1, "pounce", "swat", GameRoom::Outcome::win}, {2, "swat", "swat", GameRoom::Outcome::tie}};
    pub.game = choice;
    auto shown = S::games(pub, "Mo", false);
    EXPECT_EQ(shown.caption, "You 1, Mo 0");
    EXPECT_TRUE(shown.movesShown);
    choice.choice.picked = "dodge";
    // The game in the published state is a copy of `choice`, so each change has to be assigned
    // again before the panel can see it.
    pub.game = choice;
    EXPECT_EQ(S::games(pub, "Mo", false).hint, "Waiting for Mo to pick…");
    // The own pick alone leaves the panel waiting for Mo. Once the partner's hash is there as
    // well, both picks are settled: the moves disappear and the hint changes, although the
    // partner's move itself is not known yet.
    choice.choice.theirHash = "h";
    pub.game = choice;
    shown = S::games(pub, "Mo", false);
    EXPECT_FALSE(shown.movesShown);
    EXPECT_EQ(shown.hint, "Both picked. Showing…");

    // The first throw is a serve and not a catch, so the count is one less than `next` and never
    // below zero. Thus 0 and 1 both show 0 catches, 2 shows 1 and 9 shows 8.
    for (const auto& [next, caught] : {std::pair{0, "Catches: 0"}, {1, "Catches: 0"}, {2, "Catches: 1"}, {9, "Catches: 8"}}) {
        GameRoom::BallPlay ball;
        ball.ball.next = next;
        pub.game = ball;
        EXPECT_EQ(S::games(pub, "Mo", false).caption, caught);
    }
    // The room is off, yet the last round and the way the game ended are still shown. They come
    // from their own fields, which lets the user read the result after the game has closed.
    pub.game = GameRoom::Off{};
    pub.lastRound = GameRoom::Round{3, "swat", "dodge", GameRoom::Outcome::loss};
    pub.gameEnd = GameRoom::End::of(GameRoom::End::Kind::quit);
    shown = S::games(pub, "Mo", false);
    EXPECT_EQ(shown.round, "You: Swat. Mo: Dodge. Mo takes the round.");
    EXPECT_EQ(shown.end, "You stopped the game.");
}

TEST(TogetherScreens, TwoSidesPlayTheChoiceGameThroughThePanel) {
    togethertest::World world;
    for (auto& side : world.sides) side.begin();
    // The steps build on one another: paired and met, then in Together mode, then a game. ASSERT
    // stops the test at the first that fails, since the later ones would only fail for the same
    // reason.
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    EXPECT_EQ(S::play(relayOn(), world.at(0).published()).phase, S::Phase::on);
    // A request, its answer and each pick must be pumped across before the other side can act on
    // it. Answering before the pump would find no request to answer.
    world.at(0).games().ask(GameRoom::Game::choice);
    world.pump();
    EXPECT_EQ(S::games(world.at(1).published(), "Ada", false).step, S::Games::Step::asked);
    world.at(1).games().answer(true);
    world.pump();
    for (int s = 0; s < 2; ++s) ASSERT_EQ(S::games(world.at(s).published(), "Ada", false).step, S::Games::Step::choice);
    world.at(0).games().pick("pounce");
    world.pump();
    world.at(1).games().pick("swat");
    world.pump();
    // The round is not told the moment both have picked. These three seconds of the world's clock
    // take both sides past the stage where the panel only says that both picked.
    world.pass(3000);
    const auto mine = S::games(world.at(0).published(), "Ada", false);
    ASSERT_TRUE(mine.round) << mine.caption;
    // Only the part with the moves is looked for, so the check does not depend on the wording of
    // the outcome that follows. The ASSERT above makes sure there is a round to read.
    EXPECT_NE(mine.round->find("You: Pounce. Ada: Swat."), std::string::npos) << *mine.round;
}

TEST(TogetherScreens, NoteIsCutAtTheCharactersPeopleSee) {
    EXPECT_EQ(S::limitedNote(std::string(10000, 'a')).size(), 280u);
    EXPECT_EQ(S::limitedNote(std::string(280, 'b')), std::string(280, 'b'));
    std::string flags;
    // Each flag is one character to the reader but two code points of four bytes each, so eight
    // bytes. 300 flags are cut to 280, which is 2240 bytes; a cut by bytes or code points would
    // give another size or split a flag in half.
    for (int i = 0; i < 300; ++i) flags += "🇫🇷";
    EXPECT_EQ(Unicode::graphemeCount(S::limitedNote(flags)), 280u);
    EXPECT_EQ(S::limitedNote(flags).size(), 280u * 8u);
    S::Composer composer;
    composer.type("<b>hi</b> <a href='x'>there</a>");
    EXPECT_EQ(composer.note(), "<b>hi</b> <a href='x'>there</a>") << "markup stays text as typed";
}

TEST(TogetherScreens, SendFormSendsOnceAndKeepsANoteThatWasNotSent) {
    togethertest::World world;
    for (auto& side : world.sides) side.begin();
    S::Composer composer;
    composer.type("hello");
    // Pressing gives back what should be sent, or nothing if it cannot be sent. The form itself
    // sends nothing: the caller passes the result to the controller and then reports back with
    // sent().
    EXPECT_FALSE(composer.press(world.at(0).published())) << "not paired: nothing to send";
    ASSERT_TRUE(world.pairAndMeet());
    EXPECT_EQ(composer.what(), "yarn");

    auto send = composer.press(world.at(0).published());
    ASSERT_TRUE(send);
    EXPECT_EQ(*send, (S::Composer::Send{"yarn", "hello"}));
    world.at(0).gifts().send(send->gift, send->note);
    // The form learns how the send went from the published state, so this must come after the
    // controller has been asked to send. Here the post was made, and the note is cleared.
    composer.sent(world.at(0).published());
    EXPECT_EQ(composer.note(), "");
    EXPECT_EQ(S::gifts(world.at(0).published(), true).sentence, std::nullopt);
    EXPECT_FALSE(composer.press(world.at(0).published())) << "a quick second press sends nothing";
    EXPECT_EQ(world.at(0).published().outbox.entries.size(), 1u);

    world.pump();
    EXPECT_EQ(S::gifts(world.at(0).published(), true).sentence, "Sent: the relay hands it to your friend now.");
    composer.choose("letter");
    composer.type("again");
    send = composer.press(world.at(0).published());
    ASSERT_TRUE(send);
    // Choosing "letter" gives a send without a gift. The missing gift is what marks a letter for
    // the controller, so "letter" is never passed on as the name of an item.
    EXPECT_EQ(*send, (S::Composer::Send{std::nullopt, "again"}));

    // Unpaired before sending: the controller makes nothing and the note stays for another try.
    world.at(0).unpair();
    world.at(0).gifts().send(send->gift, send->note);
    // The same call that cleared the note earlier now keeps it, because the published state says
    // that nothing was made. The text would be lost if the form cleared it on the press instead.
    composer.sent(world.at(0).published());
    EXPECT_EQ(composer.note(), "again");
    EXPECT_EQ(S::gifts(world.at(0).published(), true).sentence, "Not sent now. Check that Multiplayer is on.");
    EXPECT_EQ(S::gifts(world.at(0).published(), true).sendFootnote, "Pair with a friend to send gifts and letters.");
}

// The line after a send says what happens next as it is now: when a post the relay refused for now
// is tried again on this connection, that it waits for the next connection once this one is gone,
// and whether the friend has it now or when they are next here.
TEST(TogetherScreens, TheSentLineSaysWhenAPostIsTriedAndWhenTheFriendGetsIt) {
    togethertest::World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    // The sentence and its arguments are compared as a pair because the sentence still holds its
    // placeholder. A line with %1 must come with one argument, and the others with none, as the
    // empty lists below check.
    const auto line = [&] {
        const auto shown = S::gifts(world.at(0).published(), true);
        return std::make_pair(std::string(shown.sentence.value_or("")), shown.sentenceArgs);
    };
    using Args = std::vector<std::string>;
    // Sealed while away, posted once back; the relay refuses it for a minute.
    ASSERT_TRUE(world.postUnanswered(0, std::string("rose"), "hi"));
    // The time is taken from the world's clock before the refusal arrives. The refusal says 60
    // seconds, so the line must name this time plus 60.
    const std::int64_t refusedAt = world.sides[0].host.wallSeconds();
    world.at(0).link().text(R"({"t":"error","code":"unavailable","retry":60})");
    // The expected time is formatted with the default locale and the local time zone, so the test
    // holds on computers set to a 12-hour or a 24-hour clock.
    const QString retried = QLocale().toString(QDateTime::fromSecsSinceEpoch(refusedAt + 60).time(), QLocale::ShortFormat);
    EXPECT_EQ(line(), std::make_pair(std::string("Waiting on this computer: the relay is busy, so it is tried again at %1."),
                                     Args{retried.toStdString()}));

    // The relay goes away: the retry time went with the link, and the post leaves with the next
    // connection.
    for (int s = 0; s < 2; ++s) {
        world.relay.disconnect(s);
        // Whatever was still queued for this side is dropped before the closing is put in, so the
        // closing is the next thing its link hears and no late answer can change the line.
        world.relay.out[s].clear();
        world.relay.out[s].push_back(test::MemoryRelay::Closed{});
    }
    world.pump();
    EXPECT_EQ(line(), std::make_pair(std::string("Waiting on this computer: it leaves with the next connection."), Args{}));

    // Back with the friend there (after the relay's minute): the relay hands it over at once.
    world.pass(90000);
    ASSERT_TRUE(world.here(0));
    EXPECT_EQ(world.at(1).published().keepsakes.items.size(), 1u);
    EXPECT_EQ(line(), std::make_pair(std::string("Sent: the relay hands it to your friend now."), Args{}));

    // The friend's program is stopped: it waits for them at the relay.
    world.stop(1);
    ASSERT_EQ(world.at(0).published().partner, Shown::offline);
    world.at(0).gifts().send(std::nullopt, "later");
    world.pump();
    EXPECT_EQ(line(), std::make_pair(std::string("Sent: your friend gets it when they are next here."), Args{}));
}

TEST(TogetherScreens, TheSendFootnoteAsksForMultiplayerOnlyWhileItIsOff) {
    Together::Published pub;
    pub.paired = true;
    pub.canPost = false;
    // The second argument says whether Multiplayer is on. With it off the user has something to
    // do, with it on they can only wait; once posting is possible there is no footnote at all.
    EXPECT_EQ(S::gifts(pub, false).sendFootnote, "To send one, turn on Multiplayer and wait until the server can be reached.");
    EXPECT_EQ(S::gifts(pub, true).sendFootnote, "It can be sent once the server can be reached again.");
    pub.canPost = true;
    EXPECT_FALSE(S::gifts(pub, true).sendFootnote);
}

TEST(TogetherScreens, GiftsGroupListsTheNewestTwentyAndHidesUnopenedNotes) {
    Together::Published pub;
    auto shown = S::gifts(pub, true);
    EXPECT_EQ(shown.choices, (std::vector<std::string>{"yarn", "rose", "letter"}));
    EXPECT_EQ(shown.receivedFootnote, "Nothing yet. What your friend sends is kept here, on this computer.");
    EXPECT_FALSE(shown.outboxFootnote);
    EXPECT_FALSE(S::muteAsksFirst(pub));

    pub.keepsakes = Together::KeepsakesShown::of(keptBox(25));
    shown = S::gifts(pub, true);
    // Of 25 items the newest 20 are listed, newest first. Their arrival times run from 1700000024
    // down to 1700000005, which leaves out the five oldest, 1700000000 to 1700000004.
    ASSERT_EQ(shown.items.size(), 20u);
    EXPECT_EQ(shown.items.front().arrived, 1700000024);
    EXPECT_EQ(shown.items.back().arrived, 1700000005);
    EXPECT_EQ(shown.receivedFootnote, "Your pet holds one for you: click it to open.");
    for (const auto& row : shown.items) {
        EXPECT_EQ(row.title, row.letter ? "Letter" : "Rose");
        // Every item in the box has a note, so an empty one in a row can only mean that it was
        // held back. The text must not reach the list before the item is opened.
        EXPECT_EQ(row.note.empty(), !row.opened) << row.id;
    }
    EXPECT_TRUE(S::muteAsksFirst(pub));
    // A missing gift name and one this program does not know give the same words, so an item from
    // a partner with other gifts can still be listed.
    EXPECT_EQ(S::giftName(std::nullopt), "A wrapped gift");
    EXPECT_EQ(S::giftName("kite"), "A wrapped gift");
}

TEST(TogetherScreens, SettingsTabTellsPairAndNotices) {
    Together::Published pub;
    // Default settings have no relay, and the footnote then tells how to set one. The pair button
    // stays enabled all the same; it is being paired that turns it off below.
    auto shown = S::tab(S::Settings{}, pub);
    EXPECT_EQ(shown.multiplayerFootnote,
              "No relay address is set, so nothing leaves this computer. Set one in PELORIX_RELAY_BASE, or as "
              "relay/base in ~/.config/pelorix/pelorix.conf, and start the app again.");
    EXPECT_TRUE(shown.pairEnabled);
    EXPECT_FALSE(shown.unpairShown);
    pub.paired = true;
    shown = S::tab(relayOn(), pub);
    EXPECT_FALSE(shown.pairEnabled);
    EXPECT_TRUE(shown.unpairShown);
    pub.paired = false;
    pub.untold = true;
    pub.noticesWaiting = 2;
    shown = S::tab(relayOn(), pub);
    EXPECT_TRUE(shown.untoldFootnote);
    EXPECT_EQ(shown.waitingFootnote, "A notice that you unpaired is waiting to reach the relay.");
}

TEST(TogetherScreens, HomeCardShowsTheNextStepOrTheLiveDeck) {
    struct Case {
        bool relay, multiplayer, paired, away;
        Shown partner;
        bool live, dot;
        S::Card::Next next;
        S::Quick quick;
    };
    // The deck is live when relay, Multiplayer and pair are all there, whatever the presence. The
    // dot asks for more: the friend is here and the user does not appear away. The fourth row is
    // paired with Multiplayer off, so the next step is to turn it on and not to pair.
    const Case cases[] = {
        {false, true, true, false, Shown::here, false, false, S::Card::Next::none, S::Quick::none},
        {true, false, false, false, Shown::here, false, false, S::Card::Next::pairWithFriend, S::Quick::pair},
        {true, true, false, false, Shown::here, false, false, S::Card::Next::pairWithFriend, S::Quick::pair},
        {true, false, true, false, Shown::here, false, false, S::Card::Next::turnMultiplayerOn, S::Quick::none},
        {true, true, true, false, Shown::here, true, true, S::Card::Next::none, S::Quick::appearAway},
        {true, true, true, true, Shown::here, true, false, S::Card::Next::none, S::Quick::appearAway},
        {true, true, true, false, Shown::asleep, true, false, S::Card::Next::none, S::Quick::appearAway},
        {true, true, true, false, Shown::unknown, true, false, S::Card::Next::none, S::Quick::appearAway},
    };
    for (const auto& c : cases) {
        S::Settings settings{c.relay, c.multiplayer, c.away, false, false, false};
        auto pub = pairedWith(c.partner);
        // The helper always gives a paired state, so the row's own value has to be put in
        // afterwards.
        pub.paired = c.paired;
        const auto shown = S::card(settings, pub);
        SCOPED_TRACE(std::string(shown.status));
        EXPECT_EQ(shown.live, c.live);
        EXPECT_EQ(shown.dot, c.dot);
        EXPECT_EQ(shown.next, c.next);
        EXPECT_EQ(shown.quick, c.quick);
    }
}

} // namespace pelorix
