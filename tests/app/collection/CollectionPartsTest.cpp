// The Collection and Wardrobe windows' decisions: the standing captions and hours, the cards' states,
// the naming form's rules, the wardrobe's filter and cards, the pack goals and the gift box.
#include "collection/views/CollectionParts.h"
#include "home/MenuPanel.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace pelorix {
namespace {

// The counts on the cards (hours, pieces, levels) are written as the user's locale writes numbers:
// grouped where they grow long, never as bare digits.
TEST(CollectionNumbers, CountsOnTheCardsFollowTheUsersLocale) {
    // A default-made QLocale is a copy of the current default. It is put back at the end because
    // setDefault acts on the whole process and would change the numbers in later tests.
    const QLocale before;
    struct Case {
        QLocale locale;
        const char* with;
        const char* hours;
        const char* waiting;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "with you for 1.234 h", "Spend 2.000 hours with the fox: 1.500\u00a0/\u00a02.000\u00a0h",
         "Can be taken in 1.500 hours"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "with you for 1,234 h",
         "Spend 2,000 hours with the fox: 1,500\u00a0/\u00a02,000\u00a0h", "Can be taken in 1,500 hours"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        // The 5 extra seconds are dropped: time already spent is counted in whole hours, rounded
        // down.
        EXPECT_EQ(shownText(foxCard("fox", 1234 * 3600 + 5).with).toStdString(), c.with);
        EXPECT_EQ(shownText(hours(1500 * 3600, 2000 * 3600).line).toStdString(), c.hours);
        EXPECT_EQ(shownText(waitingStanding(1500 * 3600).caption).toStdString(), c.waiting);
        // The English form the parts keep stays plain digits.
        EXPECT_EQ(foxCard("fox", 1234 * 3600).with.english(), "with you for 1234 h");
    }
    QLocale::setDefault(before);
}

// A small wardrobe for the tests below. "christmas" has four pieces, one of them a gift, and asks
// for three at once; "winter_set" has two and no gift. "knit_scarf" belongs to both packs and
// "glasses" to none.
Wardrobe sample() {
    return Wardrobe::read(R"({"outfits":[
        {"id":"crown","slot":"head"},{"id":"santa_hat","slot":"head"},{"id":"knit_scarf","slot":"top"},
        {"id":"santa_belt","slot":"bottom"},{"id":"glasses","slot":"accessory"},{"id":"gift_sack","slot":"accessory"}],
        "packs":[{"id":"christmas","items":["santa_hat","knit_scarf","santa_belt","gift_sack"],"gift":"gift_sack","bonus":3},
                 {"id":"winter_set","items":["crown","knit_scarf"]}]})");
}

TEST(CollectionStanding, CaptionsCountWholeHoursRoundedUp) {
    struct Case {
        std::int64_t left;
        std::string english;
    };
    // Time left is rounded up, the opposite of time spent: 3600 is still one hour and 3601 is
    // already two. Zero and negative values read like the last hour, so a clock that runs a little
    // over does not show "0 hours".
    const Case cases[] = {{1, "Can be taken within the hour"},     {3600, "Can be taken within the hour"},
                          {3601, "Can be taken in 2 hours"},       {7200, "Can be taken in 2 hours"},
                          {86400, "Can be taken in 24 hours"},     {0, "Can be taken within the hour"},
                          {-5, "Can be taken within the hour"}};
    for (const Case& c : cases) {
        const StandingLook look = waitingStanding(c.left);
        EXPECT_EQ(look.caption.english(), c.english) << c.left;
        EXPECT_FALSE(look.enabled);
        EXPECT_EQ(look.symbol, "lock.fill");
    }
    EXPECT_TRUE(readyStanding().enabled);
    EXPECT_TRUE(readyStanding().symbol.empty());
    EXPECT_EQ(comingSoonStanding().caption.english(), "COMING SOON");
    EXPECT_FALSE(comingSoonStanding().enabled);
}

TEST(CollectionHours, GoalDoneAndBar) {
    struct Case {
        std::int64_t done, of, goal, hoursDone;
        double fraction;
    };
    // The goal is at least one hour, and the hours done are rounded down and held to the goal:
    // 90000 s is 25 h but shows 24. The bar works from the seconds, so 86399 of 86400 reads 23 h
    // with a bar just short of full. With a goal of 0 s there is no division: time spent gives a
    // full bar, none an empty one.
    const Case cases[] = {{90000, 86400, 24, 24, 1.0}, {86399, 86400, 24, 23, 86399.0 / 86400},
                          {5, 0, 1, 0, 1.0},           {0, 0, 1, 0, 0.0},
                          {-100, 86400, 24, 0, 0.0},   {7199, 3599, 1, 1, 1.0}};
    for (const Case& c : cases) {
        const HoursLook look = hours(c.done, c.of);
        EXPECT_EQ(look.goal, c.goal) << c.done << "/" << c.of;
        EXPECT_EQ(look.done, c.hoursDone) << c.done << "/" << c.of;
        EXPECT_DOUBLE_EQ(look.fraction, c.fraction) << c.done << "/" << c.of;
    }
    // The figure is held together by no-break spaces, so "h" never stands alone on a line.
    EXPECT_EQ(hours(3 * 3600, 86400).line.english(), "Spend 24 hours with the fox: 3\u00a0/\u00a024\u00a0h");
}

TEST(CollectionFacts, LevelsAndSound) {
    EXPECT_EQ(facts(std::string("fox")).levels, 1);
    EXPECT_EQ(facts(std::string("fox")).sound.english(), "Yes");
    // The four levels are asked of the plain id "dragon"; a single stage such as "dragon_young" is
    // a valid id as well and answers for its own sound.
    EXPECT_EQ(facts(std::string("dragon")).levels, 4);
    EXPECT_EQ(facts(std::string("dragon_young")).sound.english(), "No");
    EXPECT_EQ(facts(std::string("dragon_young")).soundSymbol, "speaker.slash.fill");
    EXPECT_EQ(facts(std::string("sheep")).levels, 1);
    // Without a character there is no number of levels at all, and the sound reads as a dash
    // instead of "No".
    EXPECT_EQ(facts(std::nullopt).levels, std::nullopt);
    EXPECT_EQ(facts(std::nullopt).sound.english(), "\u2013");
}

TEST(CollectionCards, FoxAndItemFollowTheDesktopAndTheStanding) {
    // 7300 s is a little over two hours and shows as 2.
    EXPECT_EQ(foxCard("fox", 7300).with.english(), "with you for 2 h");
    // The first argument is what stands on the desktop. With the fox there already the button has
    // nothing to do, so it is off.
    EXPECT_FALSE(foxCard("fox", 0).button.enabled);
    EXPECT_EQ(foxCard("dragon_adult", 0).button.text.english(), "Bring to the Desktop");
    EXPECT_TRUE(foxCard("dragon_adult", 0).button.enabled);

    const CollectionItem dragon{"dragon", 86400};
    // One second is left of 86400, so the bar stands at 86399 / 86400: the card works out the time
    // spent from the item's need less what is left.
    const ItemCardLook waiting = itemCard(dragon, {PetCollection::Standing::Kind::waiting, 1}, nullptr, "fox");
    // Both optionals are dereferenced below, so the test has to stop here if either is empty. A
    // card shows hours and a standing button until the item is taken, then a desktop button in
    // their place.
    ASSERT_TRUE(waiting.hours && waiting.standingButton);
    EXPECT_EQ(waiting.standingButton->caption.english(), "Can be taken within the hour");
    EXPECT_DOUBLE_EQ(waiting.hours->fraction, 86399.0 / 86400);
    EXPECT_FALSE(waiting.yours);
    EXPECT_FALSE(waiting.button);

    const ItemCardLook ready = itemCard(dragon, {PetCollection::Standing::Kind::ready, 0}, nullptr, "fox");
    EXPECT_TRUE(ready.standingButton->enabled);
    EXPECT_DOUBLE_EQ(ready.hours->fraction, 1.0);

    // The name contains markup on purpose: it has to come out letter for letter, as text the user
    // typed.
    const Claim named{"dragon", "AB12-CD34", std::string("<b>Ember</b>"), "2026-12-17"};
    const ItemCardLook taken = itemCard(dragon, {PetCollection::Standing::Kind::taken, 0}, &named, "dragon_young");
    EXPECT_TRUE(taken.yours);
    EXPECT_TRUE(taken.name.plain) << "a stored name is shown as it stands, never translated";
    EXPECT_EQ(taken.name.english(), "<b>Ember</b>");
    ASSERT_TRUE(taken.idLine && taken.button);
    EXPECT_EQ(taken.idLine->english(), "Id AB12-CD34 \u00B7 on this computer only");
    EXPECT_FALSE(taken.button->enabled) << "any dragon stage on the desktop counts as the dragon";
    EXPECT_FALSE(taken.hours);

    // Taken, but with no claim to read: the id line is left out and the item's own title stands in
    // for the given name. The fox is on the desktop, so the dragon can still be brought there.
    const ItemCardLook noClaim = itemCard(dragon, {PetCollection::Standing::Kind::taken, 0}, nullptr, "fox");
    EXPECT_FALSE(noClaim.idLine);
    EXPECT_EQ(noClaim.name.english(), "Dragon");
    EXPECT_TRUE(noClaim.button->enabled);
}

TEST(CollectionCards, ComingPictures) {
    EXPECT_EQ(comingPicture("fat_cat"), "CollectionFatCat");
    EXPECT_EQ(comingPicture("trash_ceo"), "CollectionRaccoon");
    EXPECT_EQ(comingPicture("chaotic_goose"), "CollectionGoose");
    // An unknown id falls back to the goose, so a new entry has a picture even before it has one
    // of its own.
    EXPECT_EQ(comingPicture("anything_else"), "CollectionGoose");
}

TEST(CollectionTabs, WardrobeTabOnlyWhileTheWardrobeShows) {
    Wardrobe one = Wardrobe::read(R"({"outfits":[{"id":"crown","slot":"head"}]})");
    // One outfit is not enough for the wardrobe to show, and an empty wardrobe is not either; a
    // wish for its tab then leads to the characters.
    EXPECT_EQ(shownTab(CollectionTab::wardrobe, one), CollectionTab::characters);
    EXPECT_EQ(shownTab(CollectionTab::wardrobe, sample()), CollectionTab::wardrobe);
    EXPECT_EQ(shownTab(CollectionTab::wardrobe, Wardrobe{}), CollectionTab::characters);
}

TEST(NameDraft, KeepsTwentyFourCharactersAsPeopleCountThem) {
    struct Case {
        std::string typed;
        std::size_t characters;
        bool canFinish;
    };
    const std::string emoji = "\xF0\x9F\x90\x89";                           // one dragon
    const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // woman ZWJ girl
    const std::string flag = "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7";             // two regional indicators
    // Characters are counted as the user sees them, not as bytes or code points: two flags are
    // four code points but count as 2. Spaces count towards the length, as in "  Ember  " with 2 +
    // 5 + 2 = 9, yet a name of nothing but white space, the no-break space included, cannot be
    // finished. The override's literal is split before "evil" because the e would otherwise be
    // read as one more hex digit.
    const Case cases[] = {
        {"", 0, false},
        {"     ", 5, false},
        {"\t\n \xC2\xA0", 4, false},
        {"  Ember  ", 9, true},
        {"e\xCC\x81", 1, true},      // e with a combining acute
        {emoji, 1, true},
        {family, 1, true},
        {flag + flag, 2, true},
        {"\xE2\x80\xAE" "evil", 5, true}, // a right-to-left override counts; the claims drop it
        {"<b>x</b>", 8, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameDraft::characters(c.typed), c.characters) << c.typed;
        EXPECT_EQ(NameDraft::canFinish(c.typed), c.canFinish) << c.typed;
    }

    std::string thirty(30, 'a');
    EXPECT_EQ(NameDraft::kept(thirty), std::string(24, 'a'));
    std::string many;
    // 24 of these take 96 bytes, so a limit counted in bytes would cut the name short.
    for (int i = 0; i < 24; ++i) many += emoji;
    EXPECT_EQ(NameDraft::kept(many), many) << "24 emoji are accepted whole";
    EXPECT_EQ(NameDraft::kept(many + "x"), many) << "a 25th character is dropped";
    EXPECT_EQ(NameDraft::kept(std::string(10000, 'q')).size(), 24u);
    std::string combining;
    // 25 letters with a mark each are 50 code points. The cut has to fall between pairs, leaving
    // 24 whole ones.
    for (int i = 0; i < 25; ++i) combining += "e\xCC\x81";
    EXPECT_EQ(NameDraft::characters(NameDraft::kept(combining)), 24u) << "a mark is never cut from its letter";
    // Each of the two bad bytes gets its own U+FFFD, written here as its three UTF-8 bytes.
    EXPECT_EQ(NameDraft::kept("ab\xFF\xC0"), "ab\xEF\xBF\xBD\xEF\xBF\xBD") << "bad bytes become replacement marks";
}

TEST(WardrobeFilter, ChipsFollowTheSlotsAndPacks) {
    const Wardrobe w = sample();
    // An empty filter means everything, so "all" is the chosen chip. The chips for slots follow
    // after "all" and "packs".
    const auto chips = filterChips(w, {});
    std::vector<std::string> ids;
    for (const auto& c : chips) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"all", "packs", "head", "top", "bottom", "accessory"}));
    EXPECT_TRUE(chips[0].chosen);
    EXPECT_EQ(chips[2].title.english(), "Head");
    EXPECT_EQ(chips[2].symbol, "crown.fill");

    const auto onPacks = filterChips(w, {true, {}});
    EXPECT_FALSE(onPacks[0].chosen);
    EXPECT_TRUE(onPacks[1].chosen);
    EXPECT_TRUE(showsPacks(w, {true, {}}));

    const Wardrobe oneSlot = Wardrobe::read(R"({"outfits":[{"id":"crown","slot":"head"},{"id":"bow","slot":"head"}]})");
    // With one slot and no packs a filter would have nothing to tell apart, so there are no chips
    // at all.
    EXPECT_TRUE(filterChips(oneSlot, {}).empty());
    EXPECT_FALSE(showsPacks(oneSlot, {true, {}})) << "no packs: the grid";

    const Wardrobe headFeet = Wardrobe::read(R"({"outfits":[{"id":"boot","slot":"feet"},{"id":"crown","slot":"head"}]})");
    std::vector<std::string> hf;
    // The file names the feet first, yet the head's chip comes first: the order is that of the
    // slots. The "packs" chip is missing because this wardrobe has none.
    for (const auto& c : filterChips(headFeet, {})) hf.push_back(c.id);
    EXPECT_EQ(hf, (std::vector<std::string>{"all", "head", "feet"}));
}

TEST(WardrobeFilter, GridInSlotOrderThenFileOrder) {
    const Wardrobe w = Wardrobe::read(R"({"outfits":[{"id":"glasses","slot":"accessory"},{"id":"crown","slot":"head"},
        {"id":"scarf","slot":"top"},{"id":"bow","slot":"head"}]})");
    std::vector<std::string> all;
    for (const auto& item : visibleItems(w, {})) all.push_back(item.id);
    // Slots decide first, then the place in the file: "crown" stays before "bow" although the
    // alphabet would turn them round.
    EXPECT_EQ(all, (std::vector<std::string>{"crown", "bow", "scarf", "glasses"}));
    std::vector<std::string> head;
    for (const auto& item : visibleItems(w, {false, OutfitSlot::head})) head.push_back(item.id);
    EXPECT_EQ(head, (std::vector<std::string>{"crown", "bow"}));
}

TEST(WardrobeCard, StatesByWornAndGift) {
    const Wardrobe w = sample();
    struct Case {
        std::string item;
        Outfit worn;
        std::vector<std::string> opened;
        WardrobeCardLook::Action action;
        std::string standing;
    };
    // Worn is asked of the piece and not of its slot, so "crown" still offers to be worn while
    // "santa_hat" sits on the head. A gift counts as opened by its pack's id, "christmas", and not
    // by the id of the piece.
    const Case cases[] = {
        {"crown", {}, {}, WardrobeCardLook::Action::wear, ""},
        {"crown", {"crown"}, {}, WardrobeCardLook::Action::takeOff, "Wearing"},
        {"crown", {"santa_hat"}, {}, WardrobeCardLook::Action::wear, ""},
        {"gift_sack", {}, {}, WardrobeCardLook::Action::openGift, "Gift"},
        // A wrapped gift left in a stored outfit is still not shown as worn.
        {"gift_sack", {"gift_sack"}, {}, WardrobeCardLook::Action::openGift, "Gift"},
        {"gift_sack", {"gift_sack"}, {"christmas"}, WardrobeCardLook::Action::takeOff, "Wearing"},
        // A gift opened by another version under a pack this one lacks opens nothing here.
        {"gift_sack", {}, {"old_pack"}, WardrobeCardLook::Action::openGift, "Gift"},
    };
    for (const Case& c : cases) {
        const auto* item = w.item(c.item);
        ASSERT_TRUE(item);
        const WardrobeCardLook look = wardrobeCard(w, *item, c.worn, c.opened);
        EXPECT_EQ(look.action, c.action) << c.item;
        // A card without a standing is compared as an empty text, since the optional must not be
        // dereferenced then.
        EXPECT_EQ(look.standing ? look.standing->english() : "", c.standing) << c.item;
    }
    const WardrobeCardLook gift = wardrobeCard(w, *w.item("gift_sack"), {}, {});
    EXPECT_EQ(gift.giftPack, "christmas");
    EXPECT_EQ(gift.button.english(), "Open the Gift");
}

TEST(WardrobeCard, ChipsOnlyForKnownPieces) {
    // A stored outfit may name a piece this wardrobe lacks; it is left out and the others keep
    // their order.
    const auto chips = wornChips(sample(), {"crown", "gone_piece", "glasses"});
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[0].id, "crown");
    EXPECT_EQ(chips[1].slot, OutfitSlot::accessory);
}

TEST(PackCard, GoalCountsPiecesWornAtOnce) {
    const Wardrobe w = sample();
    const Wardrobe::Pack& christmas = w.packs[0];
    struct Case {
        Outfit worn;
        int count;
        bool complete;
        std::string countText;
    };
    // The goal is the pack's bonus of 3, not its four pieces. With all four on, worn counts 4
    // while the text stops at "3 of 3" and the bar at 1.
    const Case cases[] = {
        {{}, 0, false, "0 of 3 worn"},
        {{"santa_hat", "knit_scarf"}, 2, false, "2 of 3 worn"},
        {{"santa_hat", "knit_scarf", "santa_belt"}, 3, true, "3 of 3 worn"},
        {{"santa_hat", "knit_scarf", "santa_belt", "gift_sack"}, 4, true, "3 of 3 worn"},
    };
    for (const Case& c : cases) {
        const PackCardLook look = packCard(w, christmas, c.worn, {"christmas"});
        EXPECT_EQ(look.worn, c.count);
        EXPECT_EQ(look.complete, c.complete);
        EXPECT_EQ(look.count.english(), c.countText);
        EXPECT_LE(look.fraction, 1.0);
    }
    // The goal's text changes as soon as three pieces are worn; it makes no difference that the
    // gift is still wrapped.
    EXPECT_EQ(packCard(w, christmas, {}, {}).goal.english(), "Wear 3 at once for a surprise");
    EXPECT_EQ(packCard(w, christmas, {"santa_hat", "knit_scarf", "santa_belt"}, {}).goal.english(), "Set complete!");
    EXPECT_EQ(packCard(w, christmas, {}, {}).subtitle.english(), "4 pieces \u00B7 one is a gift");
    EXPECT_EQ(packCard(w, w.packs[1], {}, {}).subtitle.english(), "2 pieces") << "no gift, no claim of one";
    EXPECT_EQ(packCard(w, christmas, {}, {}).title.english(), "Christmas");
    EXPECT_EQ(packCard(w, w.packs[1], {}, {}).title.english(), "Winter Set");
}

TEST(PackCard, TilesOfWrappedAndOpenedGifts) {
    const Wardrobe w = sample();
    const PackCardLook wrapped = packCard(w, w.packs[0], {"santa_hat"}, {});
    // Tiles follow the order of the pack's items, which the indexes below depend on: 0 is
    // "santa_hat", 1 "knit_scarf" and 3 the gift.
    ASSERT_EQ(wrapped.tiles.size(), 4u);
    EXPECT_EQ(wrapped.tiles[0].action->english(), "Take Off");
    EXPECT_EQ(wrapped.tiles[1].action->english(), "Wear");
    const PackTileLook& gift = wrapped.tiles[3];
    EXPECT_TRUE(gift.gift);
    EXPECT_FALSE(gift.wearable);
    // A wrapped gift has a label but no button, so its tile says what it is without offering to
    // wear it.
    EXPECT_FALSE(gift.button);
    EXPECT_EQ(gift.badge, "gift.fill");
    EXPECT_EQ(gift.action->english(), "Gift");

    const PackCardLook open = packCard(w, w.packs[0], {"gift_sack"}, {"christmas"});
    EXPECT_EQ(open.tiles[3].action->english(), "Take Off");
    EXPECT_EQ(open.tiles[3].badge, "gift.fill") << "the gift badge stays once opened";
    EXPECT_TRUE(open.open);

    // A piece wrapped as another pack's gift: a lock and nothing to press.
    Wardrobe other = Wardrobe::read(R"({"outfits":[{"id":"a","slot":"head"},{"id":"b","slot":"top"},{"id":"c","slot":"feet"}],
        "packs":[{"id":"one","items":["a","b"],"gift":"b"},{"id":"two","items":["b","c"]}]})");
    const PackCardLook two = packCard(other, other.packs[1], {}, {});
    // "b" is the first piece of pack "two" but the unopened gift of pack "one", so the lock comes
    // from the other pack. Its own pack would show the gift badge instead.
    EXPECT_EQ(two.tiles[0].badge, "lock.fill");
    EXPECT_FALSE(two.tiles[0].action);
}

TEST(PackColours, ChristmasKeepsItsOwnOthersFollowTheAccent) {
    // The accent 0x123456 is passed here too and must not come through for this pack.
    EXPECT_EQ(packColors("christmas", 0x123456).bright, 0xB3202Cu);
    EXPECT_EQ(packColors("winter", 0x123456).bright, 0x123456u);
    EXPECT_DOUBLE_EQ(packColors("winter", 0x123456).deepAlpha, 0.9);
}

TEST(ButtonAim, APressDoesWhatTheButtonSaidWhenTheUserAimedAtIt) {
    using A = ButtonAim::Action;
    // How long a new label has to be in view before a press counts for it, in the same seconds as
    // the drawing and press times below.
    const double moment = 0.4;
    // A button that said "Wear" and says "Take Off" since the piece went on at 5 s.
    const auto changed = [](std::optional<double> drawnAt) {
        // Starts as a button that says "Wear" and then changes. Leaving out drawnAt gives a label
        // that was set but has not been on the screen.
        ButtonAim aim{A::wear, std::nullopt, 0.0};
        aim.show(A::takeOff);
        if (drawnAt) aim.drawn(*drawnAt);
        return aim;
    };
    struct Case {
        const char* what;
        ButtonAim aim;
        double pressAt;
        A does;
    };
    // Changed twice: "Take Off" drawn at 5.0, "Wear" drawn at 5.6. A press at 5.7 comes 0.1 s
    // after the second change, too soon for it, so the label before it still holds.
    ButtonAim backAndForth = changed(5.0);
    backAndForth.show(A::wear);
    backAndForth.drawn(5.6);
    // Showing the same action again is no change and must not restart the wait: 5.5 is still 0.5 s
    // after the drawing at 5.0.
    ButtonAim again = changed(5.0);
    again.show(A::takeOff);
    // The rule in numbers: a press at 5.1 is 0.1 s after the drawing, below 0.4, and does what the
    // old label said; one at 5.5 is 0.5 s after and does what the new one says. A label not yet
    // drawn does not take over however late the press, while one that never changed needs no
    // drawing.
    const std::vector<Case> cases = {
        {"never changed", ButtonAim{A::wear, std::nullopt, std::nullopt}, 0.1, A::wear},
        {"not drawn yet, however long", changed(std::nullopt), 60, A::wear},
        {"drawn a moment ago: a double click", changed(5.0), 5.1, A::wear},
        {"drawn long enough ago", changed(5.0), 5.5, A::takeOff},
        {"changed back before the aim moved", backAndForth, 5.7, A::takeOff},
        {"said again what it said", again, 5.5, A::takeOff},
    };
    for (const auto& c : cases) EXPECT_EQ(c.aim.aimed(c.pressAt, moment), c.does) << c.what;
    // A later frame does not move the moment the label was first drawn.
    ButtonAim drawnTwice = changed(5.0);
    drawnTwice.drawn(5.3);
    // 5.45 is 0.45 s after the first drawing but only 0.15 s after the second. Counting from the
    // latest frame would keep the old label alive for as long as the button is redrawn.
    EXPECT_EQ(drawnTwice.aimed(5.45, moment), A::takeOff);
}

TEST(GiftOpening, APressOpensAtOnceAndOnlyOnce) {
    // of() takes whether the gift was opened before, while wiggles() and press() take whether
    // motion is reduced. press() returns true only for the press that opens the gift, so the
    // caller can act on that result without opening it twice.
    GiftOpening box = GiftOpening::of(false);
    EXPECT_TRUE(box.wiggles(false));
    EXPECT_FALSE(box.wiggles(true));
    EXPECT_TRUE(box.press(false)) << "the gift is opened by the press itself";
    EXPECT_EQ(box.phase, GiftOpening::Phase::opening);
    EXPECT_FALSE(box.wiggles(false));
    EXPECT_FALSE(box.press(false)) << "a second press during the lid's flight does nothing";
    // Ends the moment of opening. Until this call the box stays in the opening phase, and presses
    // are refused there just as they are once it is open.
    box.waited();
    EXPECT_EQ(box.phase, GiftOpening::Phase::open);
    EXPECT_FALSE(box.press(false));

    GiftOpening reduced = GiftOpening::of(false);
    EXPECT_TRUE(reduced.press(true));
    EXPECT_EQ(reduced.phase, GiftOpening::Phase::open) << "no moment of opening without motion";
    EXPECT_FALSE(reduced.press(true));

    // A gift opened earlier starts in its final state, so neither the wiggle nor the opening is
    // played again.
    GiftOpening opened = GiftOpening::of(true);
    EXPECT_FALSE(opened.press(false));
    EXPECT_FALSE(opened.wiggles(false));
}

} // namespace
} // namespace pelorix
