// The outbox: posts wait in order, one in flight at a time, the relay's answers decide their fate,
// a post that can never be stored does not block the ones behind it, and the file is read checked.
#include "../storage/TempFolder.h"
#include "pairing/KeptSeal.h"
#include "pairing/RelayMessage.h"
#include "together/Outbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pelorix::outbox_test {
namespace {

using fixture::TempFolder;

// A post of a sealed item of the given fill and its id, as the relay client makes them.
struct Post {
    // The id is derived from the item inside the text, and Outbox::add refuses a pair that does
    // not match.
    std::string id;
    std::string text;
};
// The same number gives the same post each time, so tests call post(i) again to name one already
// queued. Byte 2 takes the high byte of the number, which keeps posts above 255 distinct.
Post post(int i) {
    std::vector<std::uint8_t> item(178, static_cast<std::uint8_t>(i));
    item[0] = 1;
    item[1] = 4;
    item[2] = static_cast<std::uint8_t>(i >> 8);
    return {KeptSeal::id(item), RelayMessage::make("post", {{"item", item}})->text()};
}

// Queues posts 0 to count - 1, made at 100, 101 and so on. A count above eight would fail here, as
// the box is then full.
Outbox withPosts(int count) {
    Outbox box;
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(box.add(post(i).id, post(i).text, Keepsake::Kind::gift, 100 + i));
    return box;
}

TEST(Outbox, HoldsEightPostsEachOnce) {
    Outbox box = withPosts(7);
    EXPECT_FALSE(box.isFull());
    // One of the eight places is still free, so this refusal comes from the repeated id and not
    // from a full box.
    EXPECT_FALSE(box.add(post(0).id, post(0).text, Keepsake::Kind::gift, 0)) << "an id already queued";
    EXPECT_TRUE(box.add(post(7).id, post(7).text, Keepsake::Kind::letter, 200));
    EXPECT_TRUE(box.isFull());
    // The reverse case: the post is new and valid, and the full box alone refuses it.
    EXPECT_FALSE(box.add(post(8).id, post(8).text, Keepsake::Kind::gift, 0));
    EXPECT_EQ(box.entries().back(), (Outbox::Entry{post(7).id, post(7).text, Keepsake::Kind::letter, 200}));
}

TEST(Outbox, APostTheRelayCouldNeverAnswerIsNotQueued) {
    Outbox box;
    const Post a = post(1);
    const Post b = post(2);
    // Both halves are valid by themselves, but the id belongs to another item, so an answer naming
    // the stored item would not match this entry.
    EXPECT_FALSE(box.add(b.id, a.text, Keepsake::Kind::gift, 0)) << "the id of another item";
    EXPECT_FALSE(box.add(a.id, R"({"t":"got","id":"AAAAAAAAAAAAAAAAAAAAAA"})", Keepsake::Kind::gift, 0));
    EXPECT_FALSE(box.add(a.id, "not json", Keepsake::Kind::gift, 0));
    std::string upper = a.id;
    // The id must match exactly, case included, so one changed letter is enough for a refusal.
    upper[0] = 'A';
    EXPECT_FALSE(box.add(upper, a.text, Keepsake::Kind::gift, 0));
    EXPECT_TRUE(box.entries().empty());
}

TEST(Outbox, OnePostIsInFlightAtATimeOldestFirst) {
    Outbox box = withPosts(3);
    EXPECT_EQ(Outbox{}.next(), std::nullopt);
    // next() is more than a query: it puts the oldest post in flight, and further calls give
    // nothing until that post is answered or the socket closes.
    EXPECT_EQ(box.next()->id, post(0).id);
    EXPECT_EQ(box.next(), std::nullopt);
    // A closed socket means no answer will come, so the post goes back to waiting in its old place
    // and is offered again.
    box.socketClosed();
    EXPECT_EQ(box.next()->id, post(0).id);

    // A queued post stored out of turn leaves; the one in flight stays in flight.
    const auto second = box.entries()[1];
    EXPECT_EQ(box.posted(post(1).id), Outbox::Answer{Outbox::Delivered{second}});
    EXPECT_EQ(box.inFlight(), post(0).id);
    EXPECT_EQ(box.posted(post(9).id), Outbox::Answer{Outbox::None{}});
    // Copied before the call below, which takes the entry out of the list; the answer is then
    // compared with the copy.
    const auto first = box.entries()[0];
    EXPECT_EQ(box.posted(post(0).id), Outbox::Answer{Outbox::Delivered{first}});
    EXPECT_EQ(box.inFlight(), std::nullopt);
    EXPECT_EQ(box.next()->id, post(2).id);
}

TEST(Outbox, RefusalsAreForGoodForNowOrForAPostThatCanNeverBeStored) {
    struct Row {
        std::optional<std::string> limit;
        const char* answer;
    };
    // Two limits have an outcome of their own. Other limits, and a refusal that names none, mean
    // later.
    for (const Row& row : {Row{"items_waiting", "refused"}, Row{"frame_bytes", "undeliverable"},
                           Row{"member_rate", "later"}, Row{"member_items", "later"}, Row{std::nullopt, "later"}}) {
        const std::string what = row.limit.value_or("no limit");
        Outbox box = withPosts(2);
        // Must run before next(): a refusal applies to the post in flight, and without one it
        // changes nothing.
        EXPECT_EQ(box.refused(row.limit), Outbox::Answer{Outbox::None{}}) << "nothing in flight";
        const auto first = *box.next();
        const auto answer = box.refused(row.limit);
        EXPECT_EQ(box.inFlight(), std::nullopt) << what;
        // Wrapped in std::string because comparing two char pointers would compare addresses. For
        // later, the post stays at the front and is the next one offered again.
        if (std::string(row.answer) == "later") {
            EXPECT_EQ(answer, Outbox::Answer{Outbox::Later{first}}) << what;
            EXPECT_EQ(box.next()->id, first.id) << what;
        } else {
            // Both remaining outcomes take the post out of the queue and carry the limit's name,
            // so post 1 comes next.
            if (std::string(row.answer) == "refused")
                EXPECT_EQ(answer, (Outbox::Answer{Outbox::Refused{first, "items_waiting"}})) << what;
            else
                EXPECT_EQ(answer, (Outbox::Answer{Outbox::Undeliverable{first, "frame_bytes"}})) << what;
            EXPECT_EQ(box.next()->id, post(1).id) << "the next gift is not held back: " << what;
        }
    }
}

// A stored entry that matches what withPosts queues for the same number, including its made time
// of 100 + i.
nlohmann::json entry(int i, const std::string& kind = "gift") {
    return {{"id", post(i).id}, {"text", post(i).text}, {"kind", kind}, {"made", 100 + i}};
}

TEST(Outbox, SavesOnlyWhilePairedAndLoadsWhatItSaved) {
    TempFolder folder;
    Outbox box = withPosts(2);
    // Puts a post in flight before saving, so the check after loading shows that this state is not
    // carried over.
    box.next();
    // Without the pairing folder save reports success but writes nothing. The same call is
    // repeated once the folder exists.
    ASSERT_TRUE(box.save(folder.path()));
    EXPECT_FALSE(std::filesystem::exists(folder / "pairing")) << "the pairing folder is never made here";
    std::filesystem::create_directory(folder / "pairing");
    ASSERT_TRUE(box.save(folder.path()));
    EXPECT_EQ(Outbox::url(folder.path()), folder / "pairing" / "outbox.json");
    const auto loaded = Outbox::load(folder.path());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->entries(), box.entries());
    EXPECT_EQ(loaded->inFlight(), std::nullopt) << "nothing in flight after a restart";
    // A missing file loads as an empty outbox, not as an error.
    EXPECT_EQ(*Outbox::load(folder / "elsewhere"), Outbox{});
}

TEST(Outbox, AFileIsCheckedEntryByEntry) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "pairing");
    nlohmann::json entries = nlohmann::json::array();
    entries.push_back(entry(0));
    auto otherType = entry(1);
    otherType["text"] = R"({"t":"got","id":"AAAAAAAAAAAAAAAAAAAAAA"})";
    entries.push_back(otherType);
    auto upper = entry(2);
    upper["id"] = std::string(32, 'A');
    entries.push_back(upper);
    // An unknown kind costs just this entry, whereas in the keepsake file it fails the whole load.
    entries.push_back(entry(3, "parcel"));
    // Ten more valid entries make 11 valid out of 14. Refused entries take up no place, so the
    // eight kept are post 0 and posts 4 to 10.
    for (int i = 4; i < 14; ++i)
        entries.push_back(entry(i, "letter"));
    // The file names post 0 as in flight, but loading ignores that, so nothing is in flight
    // afterwards.
    fixture::writeText(folder / "pairing" / "outbox.json",
                       nlohmann::json{{"version", 1}, {"entries", entries}, {"inFlight", post(0).id}}.dump());
    const auto box = Outbox::load(folder.path());
    ASSERT_TRUE(box);
    ASSERT_EQ(box->entries().size(), 8u);
    EXPECT_EQ(box->entries()[0].id, post(0).id);
    EXPECT_EQ(box->entries()[1].id, post(4).id);
    // The limit keeps the first eight, the oldest posts, unlike the keepsake box, which keeps its
    // last 500. Index 7 is therefore post 10, and posts 11 to 13 are dropped.
    EXPECT_EQ(box->entries()[7].id, post(10).id);
    EXPECT_EQ(box->inFlight(), std::nullopt);
}

TEST(Outbox, AFileThatCannotBeReadIsAnErrorAndStaysAsItWas) {
    using Kind = StoredFileError::Kind;
    auto missingKey = entry(0);
    // A key that is absent fails the whole file, while a key with an unacceptable value, as in the
    // test above, loses just its entry.
    missingKey.erase("made");
    struct Row {
        const char* what;
        std::string text;
        Kind kind;
    };
    // The version 2 text is otherwise well formed, so its number alone decides the kind. The
    // oversized one is all spaces and still gives tooLarge, so size is checked before content.
    const std::vector<Row> rows = {
        {"not JSON", "{", Kind::malformed},
        {"a missing key", nlohmann::json{{"version", 1}, {"entries", {missingKey}}}.dump(), Kind::malformed},
        {"no entries", R"({"version":1})", Kind::malformed},
        {"a newer version", nlohmann::json{{"version", 2}, {"entries", {entry(0)}}}.dump(), Kind::version},
        {"over the size cap", std::string(Outbox::maxBytes + 1, ' '), Kind::tooLarge},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        std::filesystem::create_directory(folder / "pairing");
        fixture::writeText(folder / "pairing" / "outbox.json", row.text);
        const auto box = Outbox::load(folder.path());
        // ASSERT ends the test here if the load succeeded, so problem() below is asked only of a
        // failed result.
        ASSERT_FALSE(box) << row.what;
        EXPECT_EQ(box.problem().kind, row.kind) << row.what;
        EXPECT_EQ(fixture::readText(folder / "pairing" / "outbox.json"), row.text) << row.what;
    }
}

} // namespace
} // namespace pelorix::outbox_test
