// The need notifications in each language the program ships, as the desktop's notification server
// receives them from the program's own notifier with the program's own translations installed: every
// summary and body in the user's language, the pet's name in it as typed. With PELORIX_SHOT_DIR set
// the received texts are written there, to be read.
#include "Composed.h"

#include "../../shell/FakeNotifications.h"
#include "platform/locale/PhraseTranslator.h"
#include "shell/NeedNotices.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

// A namespace of its own: the test program may be compiled as one source.
namespace pelorix::notification_words {
namespace {

using test::pumpUntil;

constexpr Need needs[] = {Need::hunger, Need::energy, Need::bladder, Need::hygiene, Need::fun, Need::rest};

// What the server receives for each need, in the language given (English without a translator).
std::map<Need, std::pair<QString, QString>> received(const QString& language) {
    std::map<Need, std::pair<QString, QString>> out;
    PhraseTranslator words;
    if (language != u"en") {
        EXPECT_TRUE(words.load(QStringLiteral(":/i18n/pelorix_") + language)) << language.toStdString();
        QCoreApplication::installTranslator(&words);
    }
    {
        test::NotificationRig rig;
        EXPECT_TRUE(rig.serve()) << "no private bus";
        NeedsNotifier notifier(rig.app);
        for (const Need need : needs) {
            const std::size_t before = rig.server.notifies().size();
            notifier.tell(need, "Mochi", false);
            EXPECT_TRUE(pumpUntil([&] { return rig.server.notifies().size() > before; }));
            const auto sent = rig.server.notifies();
            if (sent.size() > before)
                out[need] = {sent.back().arguments.value(3).toString(), sent.back().arguments.value(4).toString()};
        }
    }
    QCoreApplication::removeTranslator(&words);
    return out;
}

class NotificationWords : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { test::makeComposedApplication(); }
};

TEST_P(NotificationWords, EveryNeedIsToldInTheUsersLanguage) {
    const QString language = QString::fromLatin1(GetParam());
    const auto english = received(QStringLiteral("en"));
    const auto shown = received(language);
    ASSERT_EQ(shown.size(), std::size(needs));
    QString written;
    for (const Need need : needs) {
        const auto& [summary, body] = shown.at(need);
        const std::string where = GetParam() + std::string(" ") + std::string(NeedNotices::kindWord(need));
        EXPECT_NE(summary, english.at(need).first) << where << ": the summary is English";
        EXPECT_NE(body, english.at(need).second) << where << ": the body is English";
        EXPECT_TRUE(summary.contains(QStringLiteral("Mochi"))) << where << ": " << summary.toStdString();
        EXPECT_FALSE(body.trimmed().isEmpty()) << where;
        written += summary + QStringLiteral("\n  ") + body + QStringLiteral("\n");
    }
    // The needs' summaries are told apart in every language.
    for (const Need a : needs)
        for (const Need b : needs)
            if (a < b) {
                EXPECT_NE(shown.at(a).first, shown.at(b).first) << GetParam();
            }
    if (const QByteArray folder = qgetenv("PELORIX_SHOT_DIR"); !folder.isEmpty()) {
        QFile out(QString::fromUtf8(folder) + QStringLiteral("/notifications-") + language + QStringLiteral(".txt"));
        if (out.open(QIODevice::WriteOnly)) out.write(written.toUtf8());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, NotificationWords, ::testing::Values("de", "es", "ja", "tr"));

} // namespace
} // namespace pelorix::notification_words
