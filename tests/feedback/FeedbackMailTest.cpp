// The feedback mail: its subject and body, the note trimmed and cut by user-perceived characters,
// the details line, and the "mailto:" link with every line break as CR LF and every byte outside the
// unreserved set escaped.
#include "feedback/FeedbackMail.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

const FeedbackDetails details{"2.3", "Debian GNU/Linux 12 (bookworm)", "de", "fox"};
constexpr std::string_view to = "help@example.org";

TEST(FeedbackMail, SubjectCarriesTheProductAndTheTopicsEnglishTag) {
    struct Case {
        FeedbackTopic topic;
        const char* subject;
    };
    for (const Case& c : {Case{FeedbackTopic::character, "Pelorix: Character request"},
                          Case{FeedbackTopic::feature, "Pelorix: Feature request"},
                          Case{FeedbackTopic::payment, "Pelorix: Payment problem"},
                          Case{FeedbackTopic::bug, "Pelorix: Bug report"},
                          Case{FeedbackTopic::other, "Pelorix: Feedback"}})
        EXPECT_EQ(FeedbackMail(c.topic, "x", std::nullopt, "Pelorix").subject(), c.subject);
    // With an empty note and no details the body is empty, and the link then carries the subject
    // alone, with no body part.
    EXPECT_EQ(*FeedbackMail(FeedbackTopic::bug, "", std::nullopt, "Pelorix").url(to),
              "mailto:help@example.org?subject=Pelorix%3A%20Bug%20report");
}

TEST(FeedbackMail, TopicsReadOnlyTheirExactRawValues) {
    EXPECT_EQ(fromRaw<FeedbackTopic>("payment"), FeedbackTopic::payment);
    EXPECT_FALSE(fromRaw<FeedbackTopic>("Payment"));
    EXPECT_FALSE(fromRaw<FeedbackTopic>("bugs"));
    EXPECT_EQ(allCases<FeedbackTopic>().size(), 5u);
}

TEST(FeedbackMail, NoteIsTrimmedAtBothEndsOnly) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Trimming takes Unicode white space too: U+2029, U+00A0, U+0085 and U+2028 go at the ends,
    // while the double space and the empty line inside a note stay.
    for (const Case& c : {Case{"  word  ", "word"}, Case{"two  words", "two  words"},
                          Case{" \t\r\n\u2029\u00A0 ", ""}, Case{"\u0085line\u2028", "line"},
                          Case{"\n a\n\nb \n", "a\n\nb"}})
        EXPECT_EQ(FeedbackMail(FeedbackTopic::other, c.typed, std::nullopt, "P").message, c.kept) << c.typed;
}

TEST(FeedbackMail, NoteIsCutToFourThousandCharactersKeepingClustersWhole) {
    EXPECT_EQ(FeedbackMail(FeedbackTopic::other, std::string(4500, 'a'), std::nullopt, "P").message,
              std::string(4000, 'a'));
    // Three emoji held together by two zero-width joiners: 18 bytes, but one character to a
    // reader. After 3999 letters it is the 4000th, so it is kept whole and only "tail" is cut; the
    // message is then 4017 bytes long.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const FeedbackMail mail(FeedbackTopic::other, std::string(3999, 'a') + family + "tail", std::nullopt, "P");
    EXPECT_EQ(mail.message, std::string(3999, 'a') + family);
    EXPECT_EQ(Unicode::graphemeCount(mail.message), 4000u);
    // Trimming comes first: leading spaces do not count against the limit.
    EXPECT_EQ(FeedbackMail(FeedbackTopic::other, "   " + std::string(4000, 'b'), std::nullopt, "P").message.size(),
              4000u);
}

TEST(FeedbackMail, BodyJoinsNoteAndDetailsWithOneEmptyLine) {
    EXPECT_EQ(FeedbackMail(FeedbackTopic::bug, "It fell.", details, "P").body(),
              "It fell.\n\n--\nApp 2.3 \u00B7 Debian GNU/Linux 12 (bookworm) \u00B7 de \u00B7 fox");
    EXPECT_EQ(FeedbackMail(FeedbackTopic::bug, "  ", details, "P").body().substr(0, 3), "--\n");
    EXPECT_EQ(FeedbackMail(FeedbackTopic::bug, "only", std::nullopt, "P").body(), "only");
    EXPECT_EQ(FeedbackMail(FeedbackTopic::bug, "", std::nullopt, "P").body(), "");
}

TEST(FeedbackMail, LinkWritesEveryLineBreakAsCrLfOnce) {
    // The same note typed with LF and with CR LF must give one and the same link: an existing CR
    // LF counts as one break and is not widened again.
    const auto lf = FeedbackMail(FeedbackTopic::bug, "a\nb", details, "P").url(to);
    const auto crlf = FeedbackMail(FeedbackTopic::bug, "a\r\nb", details, "P").url(to);
    ASSERT_TRUE(lf && crlf);
    EXPECT_EQ(*lf, *crlf);
    EXPECT_NE(lf->find("&body=a%0D%0Ab%0D%0A%0D%0A--%0D%0AApp%202.3%20%C2%B7%20"), std::string::npos) << *lf;
    EXPECT_EQ(lf->find("%0D%0D"), std::string::npos);
    // A lone carriage return is left alone.
    EXPECT_NE(FeedbackMail(FeedbackTopic::bug, "a\rb", std::nullopt, "P").url(to)->find("a%0Db"), std::string::npos);
}

TEST(FeedbackMail, LinkEscapesEverythingButTheUnreservedSet) {
    // The accented letter is two bytes in UTF-8, C3 A9, and each is escaped on its own. The
    // percent sign must be escaped as well, or a reader of the link would decode it together with
    // what follows.
    const auto link = FeedbackMail(FeedbackTopic::other, "caf\u00E9 &=?+@/#%~._-", std::nullopt, "P").url(to);
    ASSERT_TRUE(link);
    EXPECT_NE(link->find("&body=caf%C3%A9%20%26%3D%3F%2B%40%2F%23%25~._-"), std::string::npos) << *link;
}

TEST(FeedbackMail, AnAddressThatCannotStandInALinkGivesNoLink) {
    const FeedbackMail mail(FeedbackTopic::other, "hi", std::nullopt, "P");
    // The list holds addresses with no @, with two, with an empty side, and with a space, a
    // question mark or a line break. A question mark would end the address and start the link's
    // fields.
    for (const char* bad : {"", "nobody", "a b@example.org", "a@b@example.org", "x@example.org?cc=y@evil.org",
                            "@example.org", "x@", "x@example.org\n"})
        EXPECT_FALSE(mail.url(bad)) << bad;
    EXPECT_TRUE(mail.url("first.last+tag@mail.example-host.org"));
}

TEST(FeedbackMail, MailsCompareByAllFields) {
    const FeedbackMail a(FeedbackTopic::bug, " x ", details, "P");
    // The note is trimmed when the mail is made, so " x " and "x" are already equal by the time
    // the mails are compared.
    EXPECT_EQ(a, FeedbackMail(FeedbackTopic::bug, "x", details, "P"));
    EXPECT_NE(a, FeedbackMail(FeedbackTopic::bug, "x", std::nullopt, "P"));
}

TEST(FeedbackMail, IllFormedBytesInTheNoteStillGiveAWellFormedLink) {
    const FeedbackMail mail(FeedbackTopic::bug, std::string("a\xFF\xC3"), std::nullopt, "P");
    // FF cannot occur in UTF-8, and C3 begins a two-byte character whose second byte does not
    // follow; each becomes one replacement character.
    EXPECT_EQ(mail.message, "a\uFFFD\uFFFD");
}

TEST(FeedbackDetails, LineJoinsTheFourFieldsWithMiddleDots) {
    EXPECT_EQ(details.line(), "App 2.3 \u00B7 Debian GNU/Linux 12 (bookworm) \u00B7 de \u00B7 fox");
    // An empty field keeps its place in the line, which leaves two spaces after "App".
    EXPECT_EQ((FeedbackDetails{"", "Linux", "en", "fox"}.line()), "App  \u00B7 Linux \u00B7 en \u00B7 fox");
}

TEST(FeedbackDetails, SystemLineComesFromTheOsReleaseFile) {
    struct Case {
        const char* file;
        const char* line;
    };
    // PRETTY_NAME comes first, then NAME with VERSION_ID, then the plain word "Linux". A name made
    // of spaces counts as absent, quotes of both kinds are taken off, an escaped quote becomes a
    // quote, and the escape character is dropped while the text after it stays.
    for (const Case& c : {
             Case{"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                  "Debian GNU/Linux 12 (bookworm)"},
             Case{"NAME=Fedora\nVERSION_ID=39\n", "Fedora 39"},
             Case{"# only a comment\n", "Linux"},
             Case{"", "Linux"},
             Case{"PRETTY_NAME=\"  \"\nNAME='Arch Linux'\n", "Arch Linux"},
             Case{"PRETTY_NAME=\"Evil\\\"\x1b[31m OS\"\n", "Evil\"[31m OS"},
         })
        EXPECT_EQ(FeedbackDetails::systemLine(c.file), c.line) << c.file;
    // The limit is 80 characters, and a value without quotes is read as well.
    EXPECT_EQ(Unicode::graphemeCount(FeedbackDetails::systemLine("PRETTY_NAME=" + std::string(500, 'x'))), 80u);
}

} // namespace
} // namespace pelorix
