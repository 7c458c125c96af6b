// The keepsake box: what an arriving gift or letter becomes, what the pet carries, and the file it
// is kept in, which a failed read never lets the box overwrite.
#include "../storage/TempFolder.h"
#include "Messages.h"
#include "pairing/WireBytes.h"
#include "together/Keepsakes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pelorix::keepsakes_test {
namespace {

using Box = KeepsakeBox;
using fixture::TempFolder;

// Fixed time in seconds that stands in for the clock. It is the default sent time and the base of
// each arrival time, so a test states ages as offsets from it.
constexpr std::int64_t now = 1000000000;

// The note goes through JSONText::quote, so control characters and quotes in it reach the decoder
// as text. The item is pasted in raw and must need no escaping.
PartnerMessage gift(const std::string& item = "yarn", const std::string& note = "for you", std::int64_t sent = now) {
    return test::decoded(R"({"t":"gift","item":")" + item + R"(","note":)" + JSONText::quote(note) +
                             R"(,"sent":)" + std::to_string(sent) + "}",
                         true);
}
PartnerMessage letter(const std::string& note, std::int64_t sent = now) {
    return test::decoded(R"({"t":"letter","note":)" + JSONText::quote(note) + R"(,"sent":)" + std::to_string(sent) + "}",
                         true);
}
// An id in the accepted shape: 32 lower-case hex digits, zero-padded, with one more char in the
// buffer for the terminator. itemId(500) ends in 1f4.
std::string itemId(int i) {
    char text[33];
    std::snprintf(text, sizeof text, "%032x", i);
    return text;
}
// The number is spread over two bytes, low byte first, so key(500) starts f4 01. With one byte
// key(256) would equal key(0), and tests that go up to 600 would see false repeats.
std::vector<std::uint8_t> key(int i) {
    std::vector<std::uint8_t> bytes(32, 0);
    bytes[0] = static_cast<std::uint8_t>(i);
    bytes[1] = static_cast<std::uint8_t>(i >> 8);
    return bytes;
}

TEST(KeepsakeBox, AnItemIsKeptOnceAndRecognisedWhenItComesAgain) {
    Box box;
    const auto kept = box.receive(itemId(1), gift(), key(1), now + 5);
    ASSERT_TRUE(std::holds_alternative<Box::Kept>(kept));
    EXPECT_EQ(std::get<Box::Kept>(kept).keepsake,
              (Keepsake{itemId(1), Keepsake::Kind::gift, "yarn", "for you", now, now + 5, false}));
    EXPECT_EQ(box.receive(itemId(1), gift(), key(1), now), Box::Outcome{Box::Repeated{}});
    EXPECT_EQ(box.receive(itemId(1), gift(), key(2), now), Box::Outcome{Box::Repeated{}}) << "a new key, a kept id";
    // Removing an item drops it from the list but not its key from the seen list, so a redelivery
    // cannot bring back what was removed.
    box.remove(itemId(1));
    EXPECT_TRUE(box.items().empty());
    EXPECT_EQ(box.receive(itemId(1), gift(), key(1), now), Box::Outcome{Box::Repeated{}}) << "its key is remembered";

    // What is no gift or letter is not kept, and nothing is remembered of it.
    const auto seen = box.seen();
    // The id and key are well formed here, so the message type alone causes the refusal. The next
    // call is the reverse: a proper gift under a bad id.
    EXPECT_EQ(box.receive(itemId(3), test::acted("emote", test::num('b', 1), R"("emote":"wave")"), key(3), now),
              Box::Outcome{Box::NotKept{}});
    EXPECT_EQ(box.receive("NOT-AN-ID", gift(), key(4), now), Box::Outcome{Box::NotKept{}});
    EXPECT_EQ(box.seen(), seen);
}

TEST(KeepsakeBox, TimesOutsideThirtyDaysBackAndFiveMinutesAheadAreStale) {
    struct Row {
        std::int64_t sent;
        bool kept;
    };
    // Both ends of the window are inclusive: 300 seconds ahead and 2592000 seconds (30 times
    // 86400) back are kept, and one second further is not. The last row is 2^53 - 1, a time far in
    // the future.
    for (const Row& row : {Row{now + 300, true}, Row{now + 301, false}, Row{now - 2592000, true},
                           Row{now - 2592001, false}, Row{0, false}, Row{9007199254740991, false}}) {
        // A new box for each row, because the rows share an id and key and a second one would come
        // back as Repeated.
        Box box;
        const auto outcome = box.receive(itemId(1), gift("yarn", "", row.sent), key(1), now);
        EXPECT_EQ(std::holds_alternative<Box::Kept>(outcome), row.kept) << row.sent;
        if (!row.kept) {
            EXPECT_EQ(outcome, Box::Outcome{Box::Stale{}}) << row.sent;
            // A stale item leaves its key behind, and the repeat check comes before the time
            // check, so the same call now answers Repeated instead of Stale.
            EXPECT_EQ(box.receive(itemId(1), gift("yarn", "", row.sent), key(1), now), Box::Outcome{Box::Repeated{}});
        }
    }
}

TEST(KeepsakeBox, ItemsAndNotesAreKeptOnlyAsFarAsTheyAreSafe) {
    Box box;
    // An item outside the catalogue does not cost the gift: the keepsake is kept with no item.
    // std::get throws if the outcome is anything but Kept, so it checks that too.
    const auto unknown = box.receive(itemId(1), gift("teddy"), key(1), now);
    EXPECT_EQ(std::get<Box::Kept>(unknown).keepsake.item, std::nullopt);
    // U+0007 is a control character and U+202E reverses text direction; both are taken out. That
    // leaves 3 + 400 characters, cut to 280. Cutting first and cleaning afterwards would leave
    // fewer than 280.
    const auto cleaned = box.receive(itemId(2), letter("a\u0007b\u202Ec" + std::string(400, 'x')), key(2), now);
    const auto& note = std::get<Box::Kept>(cleaned).keepsake.note;
    EXPECT_EQ(note.substr(0, 3), "abc");
    EXPECT_EQ(note.size(), 280u);
    EXPECT_EQ(std::get<Box::Kept>(cleaned).keepsake.item, std::nullopt);

    // Muting wipes the notes already in the box, here the letter at index 1, and empties those
    // that arrive while it lasts.
    box.setMuted(true);
    EXPECT_EQ(box.items()[1].note, "");
    EXPECT_EQ(std::get<Box::Kept>(box.receive(itemId(3), gift(), key(3), now)).keepsake.note, "");
    box.setMuted(false);
    EXPECT_EQ(box.items()[0].note, "") << "notes forgotten while muted do not come back";
}

TEST(KeepsakeBox, ThePetCarriesTheNewestUnopenedOne) {
    Box box;
    EXPECT_EQ(box.openCarried(), std::nullopt);
    EXPECT_EQ(box.waiting(), 0);
    // Both arrive at the same time, so the order of receiving decides which is newest.
    box.receive(itemId(1), gift(), key(1), now);
    box.receive(itemId(2), letter("hello"), key(2), now);
    EXPECT_EQ(box.carried()->id, itemId(2));
    EXPECT_EQ(box.waiting(), 2);
    // Opening returns the keepsake with its opened flag already set, and the pet moves on to the
    // next older unopened one.
    const auto opened = box.openCarried();
    EXPECT_TRUE(opened && opened->opened && opened->id == itemId(2));
    EXPECT_EQ(box.carried()->id, itemId(1));
    box.openCarried();
    EXPECT_EQ(box.carried(), std::nullopt);
    EXPECT_EQ(box.waiting(), 0);
}

TEST(KeepsakeBox, AtTheLimitTheOldestOpenedGoesFirst) {
    // With an opened item in the full box, that one makes room even though items 0 and 1 are
    // older. With none opened, the oldest of all goes.
    for (const bool anyOpened : {true, false}) {
        Box box;
        for (int i = 0; i < 500; ++i) {
            box.receive(itemId(i), letter(""), key(i), now);
            // At this point item 2 is the newest unopened one, so it is the one that openCarried
            // marks.
            if (anyOpened && i == 2) box.openCarried();
        }
        box.receive(itemId(500), letter(""), key(500), now);
        ASSERT_EQ(box.items().size(), 500u);
        const std::string gone = anyOpened ? itemId(2) : itemId(0);
        EXPECT_TRUE(std::none_of(box.items().begin(), box.items().end(), [&](const Keepsake& k) { return k.id == gone; }));
        EXPECT_EQ(box.items().back().id, itemId(500));
        // The seen list has its own, larger limit: the key of the evicted item stays, giving 501
        // keys for 500 items.
        EXPECT_EQ(box.seen().size(), 501u > Box::maxSeen ? Box::maxSeen : 501u);
    }
    Box box;
    for (int i = 0; i < 600; ++i)
        box.receive(itemId(i), letter(""), key(i), now + 1000000); // all stale, all remembered
    EXPECT_EQ(box.seen().size(), Box::maxSeen);
    // The 600 keys differ, and the oldest are dropped first: keys 0 to 87 are gone and key 88 is
    // now at the front.
    EXPECT_EQ(box.seen().front(), WireBytes::hex(key(600 - 512)));
}

TEST(KeepsakeBox, SavesAndLoadsWhatItKept) {
    TempFolder folder;
    const auto empty = Box::load(folder.path());
    ASSERT_TRUE(empty) << "a missing file is an empty box";
    EXPECT_EQ(*empty, Box{});
    // One opened letter without an item and one unopened gift with one, so the round trip covers
    // both flag values and both item states.
    Box box;
    box.receive(itemId(1), gift("rose", "x"), key(1), now);
    box.receive(itemId(2), letter("y"), key(2), now);
    box.openCarried();
    ASSERT_TRUE(box.save(folder.path()));
    const std::string text = fixture::readText(folder / "keepsakes.json");
    // The first 20 characters show a compact file with its keys in alphabetical order: "items"
    // opens the file and "arrived" opens the entry.
    EXPECT_EQ(text.substr(0, 20), R"({"items":[{"arrived")");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const auto loaded = Box::load(folder.path());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, box);
}

// A complete stored gift with the seven keys of an entry. Tests damage copies of it one key at a
// time.
nlohmann::json stored(int id, const std::string& item = "yarn") {
    return {{"arrived", now}, {"id", itemId(id)}, {"item", item}, {"kind", "gift"},
            {"note", "n"},    {"opened", false},  {"sent", now}};
}

TEST(KeepsakeBox, AFileIsCheckedEntryByEntry) {
    TempFolder folder;
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < 600; ++i)
        items.push_back(stored(i));
    // An upper-case id costs the whole entry. The three changes below cost less: an unknown or
    // absent item becomes no item, and a note is cleaned as on arrival.
    items[599]["id"] = std::string(32, 'A');
    items[598]["item"] = "Yarn";
    items[597]["note"] = "bell\u0007";
    items[596].erase("item");
    // Parentheses matter: they build an array of 600 equal strings, where braces would build a
    // two-element array. Equal keys are not merged on load, just cut to 512.
    const nlohmann::json seen(600, std::string(64, 'a'));
    fixture::writeText(folder / "keepsakes.json",
                       nlohmann::json{{"items", items}, {"muted", false}, {"seen", seen}, {"version", 1}, {"new", 1}}.dump());
    const auto box = Box::load(folder.path());
    ASSERT_TRUE(box);
    ASSERT_EQ(box->items().size(), 499u) << "the last 500, less the bad id";
    // The cut to the last 500 comes before the entry check: entries 100 to 599 are taken and then
    // 599 is dropped. Checking first would have kept entry 99 as well.
    EXPECT_EQ(box->items().front().id, itemId(100));
    EXPECT_EQ(box->items().back().id, itemId(598));
    EXPECT_EQ(box->items().back().item, std::nullopt);
    // Index 497 holds id 597, since the list starts at id 100.
    EXPECT_EQ(box->items()[497].note, "bell");
    EXPECT_EQ(box->items()[496].item, std::nullopt);
    EXPECT_EQ(box->seen().size(), 512u);
}

TEST(KeepsakeBox, AFileThatCannotBeReadIsAnErrorAndStaysAsItWas) {
    using Kind = StoredFileError::Kind;
    // Each damaged text below is a copy of this with one change, so the error kind can be traced
    // to that change.
    const nlohmann::json good{{"items", {stored(1)}}, {"muted", false}, {"seen", nlohmann::json::array()}, {"version", 1}};
    auto missingKey = good;
    missingKey["items"][0].erase("sent");
    auto wrongType = good;
    wrongType["muted"] = "no";
    auto badKind = good;
    // An unknown kind fails the whole file, unlike an unknown item, which is merely dropped from
    // its entry.
    badKind["items"][0]["kind"] = "parcel";
    auto newer = good;
    newer["version"] = 2;
    struct Row {
        const char* what;
        std::string text;
        Kind kind;
    };
    // The oversized text is nothing but spaces, which is not JSON either. Getting tooLarge and not
    // malformed shows that the size is checked before parsing.
    const std::vector<Row> rows = {
        {"not JSON", "{\"items\":[", Kind::malformed},
        {"an array", "[]", Kind::malformed},
        {"a missing key", missingKey.dump(), Kind::malformed},
        {"a wrong type", wrongType.dump(), Kind::malformed},
        {"an unknown kind", badKind.dump(), Kind::malformed},
        {"a newer version", newer.dump(), Kind::version},
        {"over the size cap", std::string(Box::maxBytes + 1, ' '), Kind::tooLarge},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        fixture::writeText(folder / "keepsakes.json", row.text);
        const auto box = Box::load(folder.path());
        ASSERT_FALSE(box) << row.what;
        EXPECT_EQ(box.problem().kind, row.kind) << row.what;
        // Loading must leave the bytes as they were, so that a file this code cannot read is still
        // there for one that can.
        EXPECT_EQ(fixture::readText(folder / "keepsakes.json"), row.text) << row.what;
    }
    // Something that is not a file at all.
    TempFolder folder;
    // A folder under the file's name exists but cannot be read as a file, so it must give an error
    // and not the empty box that a missing file gives.
    std::filesystem::create_directory(folder / "keepsakes.json");
    const auto box = Box::load(folder.path());
    ASSERT_FALSE(box);
    EXPECT_EQ(box.problem().kind, Kind::unreadable);
    // A save that cannot be written fails and leaves nothing behind.
    EXPECT_FALSE(Box{}.save(folder / "missing"));
}

TEST(GiftCatalog, OffersTheBasicsAndKnownExtrasOnce) {
    EXPECT_EQ(GiftCatalog::offered(), (std::vector<std::string>{"yarn", "rose"}));
    // Rose and yarn repeat the basics and teddy is not a known item, so the offer and its order
    // stay the same.
    const std::vector<std::string> extra{"rose", "teddy", "yarn"};
    EXPECT_EQ(GiftCatalog::offered(extra), (std::vector<std::string>{"yarn", "rose"}));
}

} // namespace
} // namespace pelorix::keepsakes_test
