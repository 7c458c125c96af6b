// Need notifications reach a stand-in notification server on a private bus: what it is sent, how a
// repeat replaces and a met need withdraws, and what happens when the server is slow, refuses or is
// not there at all.
#include "FakeNotifications.h"
#include "Support.h"
#include "shell/NeedsNotifier.h"

#include <QDBusArgument>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace pelorix::test {
namespace {

// These helpers read a recorded Notify by position, as the desktop notification protocol orders
// it: 1 is the id to replace, 3 the summary, 4 the body and 6 the hints.
QString summary(const FakeNotificationServer::Call& call) { return call.arguments.value(3).toString(); }
uint replaces(const FakeNotificationServer::Call& call) { return call.arguments.value(1).toUInt(); }
QVariantMap hints(const FakeNotificationServer::Call& call) {
    // qdbus_cast copes with both forms a received map can have, a plain QVariantMap or a
    // QDBusArgument still to be unpacked.
    return qdbus_cast<QVariantMap>(call.arguments.value(6));
}

TEST(NeedsNotifier, ARepeatReplacesAndAMetNeedIsWithdrawn) {
    NotificationRig rig;
    ASSERT_TRUE(rig.serve()) << "no private bus";
    NeedsNotifier notifier(rig.app);
    notifier.tell(Need::hunger, "", false);
    // The id is known only once the server's reply has come back, so the test waits for it and not
    // merely for the call to arrive.
    ASSERT_TRUE(pumpUntil([&] { return notifier.shownId(Need::hunger) != 0; }));
    auto sent = rig.server.notifies();
    ASSERT_EQ(sent.size(), 1u);
    // An empty name falls back to Pelorix.
    EXPECT_EQ(summary(sent[0]), QStringLiteral("Pelorix is hungry."));
    EXPECT_EQ(sent[0].arguments.value(4).toString(),
              QStringLiteral("It will go by itself soon, or click its bar in the menu to send it now."));
    EXPECT_EQ(replaces(sent[0]), 0u);
    EXPECT_TRUE(hints(sent[0]).value(QStringLiteral("suppress-sound")).toBool());
    // The fake server's first id is 41, so the second tell must carry 41 as the id to replace, and
    // the server gives the same id back.
    const uint id = notifier.shownId(Need::hunger);

    notifier.tell(Need::hunger, "Mochi", true);
    ASSERT_TRUE(pumpUntil([&] { return rig.server.notifies().size() == 2; }));
    sent = rig.server.notifies();
    EXPECT_EQ(summary(sent[1]), QStringLiteral("Mochi is hungry."));
    EXPECT_EQ(replaces(sent[1]), id);
    EXPECT_FALSE(hints(sent[1]).contains(QStringLiteral("suppress-sound")));

    notifier.tell(Need::fun, "Mochi", true);
    ASSERT_TRUE(pumpUntil([&] { return notifier.shownId(Need::fun) != 0; }));
    // Ids are kept for each need: fun has none yet, so it is posted with 0 and gets 42, leaving
    // hunger's 41 alone.
    EXPECT_NE(notifier.shownId(Need::fun), id);
    // Energy was never told, so it has no id to close and only hunger's may reach the server.
    notifier.clear({Need::hunger, Need::energy});
    ASSERT_TRUE(pumpUntil([&] { return !rig.server.closes().empty(); }));
    // Leaves time for a wrong second close to arrive before the list is compared.
    pump(50);
    EXPECT_EQ(rig.server.closes(), std::vector<uint>{id});
    EXPECT_EQ(notifier.shownId(Need::hunger), 0u);
    EXPECT_NE(notifier.shownId(Need::fun), 0u);
}

TEST(NeedsNotifier, ClearBeforeAnyTellAsksNothing) {
    NotificationRig rig;
    ASSERT_TRUE(rig.serve()) << "no private bus";
    NeedsNotifier notifier(rig.app);
    notifier.clear({Need::hunger, Need::energy, Need::bladder, Need::hygiene, Need::fun, Need::rest});
    notifier.clear({});
    // Silence cannot be waited for, so the test pumps for a fixed while and then checks that no
    // call of any kind came.
    pump(100);
    EXPECT_EQ(rig.server.count(), 0u);
    EXPECT_FALSE(notifier.taken());
}

TEST(NeedsNotifier, ANotificationTheUserClosedIsNotReplaced) {
    NotificationRig rig;
    ASSERT_TRUE(rig.serve()) << "no private bus";
    NeedsNotifier notifier(rig.app);
    notifier.tell(Need::rest, "Mochi", true);
    ASSERT_TRUE(pumpUntil([&] { return notifier.shownId(Need::rest) != 0; }));
    QDBusMessage closed = QDBusMessage::createSignal(QString::fromLatin1(NeedsNotifier::path),
                                                     QString::fromLatin1(NeedsNotifier::interface),
                                                     QStringLiteral("NotificationClosed"));
    // The protocol's signal carries two unsigned integers, the id and a reason, where 2 means the
    // user dismissed it. Both are passed as uint so that the signal has the right signature.
    closed.setArguments({QVariant::fromValue(notifier.shownId(Need::rest)), QVariant::fromValue(2u)});
    rig.desktop.send(closed);
    ASSERT_TRUE(pumpUntil([&] { return notifier.shownId(Need::rest) == 0; }));
    // With the old id forgotten, this tell asks for a new notification; passing on the closed id
    // would show up as a nonzero replaces.
    notifier.tell(Need::rest, "Mochi", true);
    ASSERT_TRUE(pumpUntil([&] { return rig.server.notifies().size() == 2; }));
    EXPECT_EQ(replaces(rig.server.notifies()[1]), 0u);
}

TEST(NeedsNotifier, NamesAreShownAsTypedAndTheBodyCarriesNoMarkup) {
    NotificationRig rig;
    ASSERT_TRUE(rig.serve()) << "no private bus";
    NeedsNotifier notifier(rig.app);
    // The summary is plain text, so the name must arrive there with its tags and ampersand
    // untouched and, in the second case, at its full 10,000 letters.
    const std::string markup = "<b>Bo</b> & <a href=\"x\">Co</a>";
    const std::string longName(10'000, 'z');
    notifier.tell(Need::bladder, markup, true);
    notifier.tell(Need::hygiene, longName, true);
    ASSERT_TRUE(pumpUntil([&] { return rig.server.notifies().size() == 2; }));
    const auto sent = rig.server.notifies();
    EXPECT_EQ(summary(sent[0]), QString::fromStdString(markup + " needs the toilet."));
    EXPECT_EQ(summary(sent[1]), QString::fromStdString(longName + " needs a bath."));
    // Each special character is replaced once: the ampersand put in by an escaped bracket must not
    // be escaped again, which would give "&amp;lt;".
    EXPECT_EQ(NeedNotices::escaped(markup), "&lt;b&gt;Bo&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;Co&lt;/a&gt;");
}

TEST(NeedsNotifier, ASlowServerNeverHoldsTheCallerAndGetsTheLatestTellOnce) {
    NotificationRig rig;
    ASSERT_TRUE(rig.serve()) << "no private bus";
    rig.server.mode = FakeNotificationServer::Mode::hold;
    NeedsNotifier notifier(rig.app);
    QElapsedTimer clock;
    clock.start();
    // A is sent and held by the server. B and C come while that call is unanswered, so only the
    // newest of them is kept, to be sent when the reply arrives.
    notifier.tell(Need::hunger, "A", true);
    notifier.tell(Need::hunger, "B", true);
    notifier.tell(Need::hunger, "C", true);
    EXPECT_LT(clock.elapsed(), 500);
    ASSERT_TRUE(pumpUntil([&] { return rig.server.notifies().size() == 1; }));
    // Time for B or C to slip out early; the count must still be one while A is unanswered.
    pump(100);
    EXPECT_EQ(rig.server.notifies().size(), 1u);
    {
        std::lock_guard lock(rig.server.mutex);
        // The mode is switched before any reply goes out, because A's reply sets off the post of
        // C, which has to be answered and not held. The lock is kept throughout, as reply takes
        // none.
        rig.server.mode = FakeNotificationServer::Mode::answer;
        for (const auto& message : rig.server.held)
            rig.server.reply(message, rig.desktop);
        rig.server.held.clear();
    }
    ASSERT_TRUE(pumpUntil([&] { return rig.server.notifies().size() == 2; }));
    pump(100);
    const auto sent = rig.server.notifies();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(summary(sent[1]), QStringLiteral("C is hungry."));
    // A's reply brought the id 41, so C replaces A's notification and does not appear beside it.
    EXPECT_EQ(replaces(sent[1]), 41u);
}

TEST(NeedsNotifier, AWithdrawalDuringASlowPostClosesWhatTheServerShowed) {
    NotificationRig rig;
    ASSERT_TRUE(rig.serve()) << "no private bus";
    rig.server.mode = FakeNotificationServer::Mode::hold;
    NeedsNotifier notifier(rig.app);
    notifier.tell(Need::energy, "A", true);
    ASSERT_TRUE(pumpUntil([&] { return rig.server.notifies().size() == 1; }));
    // No reply has come yet, so there is no id to close. The withdrawal has to be remembered until
    // the reply brings 41, and the close is sent then.
    notifier.clear({Need::energy});
    {
        std::lock_guard lock(rig.server.mutex);
        rig.server.mode = FakeNotificationServer::Mode::answer;
        for (const auto& message : rig.server.held)
            rig.server.reply(message, rig.desktop);
        rig.server.held.clear();
    }
    ASSERT_TRUE(pumpUntil([&] { return !rig.server.closes().empty(); }));
    EXPECT_EQ(rig.server.closes(), std::vector<uint>{41u});
    EXPECT_EQ(notifier.shownId(Need::energy), 0u);
}

// Each block has a notifier of its own but all share one recorder, so the expected count of
// failure lines climbs from 1 to 4.
TEST(NeedsNotifier, AServerThatTimesOutRefusesOrIsGoneIsLoggedAndNotDenied) {
    NotificationRig rig;
    ASSERT_TRUE(rig.serve()) << "no private bus";
    Recording log;
    {
        rig.server.mode = FakeNotificationServer::Mode::refuse;
        NeedsNotifier notifier(rig.app);
        notifier.tell(Need::hunger, "A", true);
        ASSERT_TRUE(pumpUntil([&] { return log.recorder->count("a need's notification was not posted") == 1; }));
        EXPECT_EQ(notifier.shownId(Need::hunger), 0u);
        EXPECT_EQ(log.recorder->lines.back(), "problem|settings|a need's notification was not posted");
    }
    {
        rig.server.mode = FakeNotificationServer::Mode::hold;
        // The server holds the call and never answers, so the failure can come only from the
        // notifier's own time limit; the 200 passed here keeps the wait short.
        NeedsNotifier notifier(rig.app, 200);
        notifier.tell(Need::fun, "A", true);
        ASSERT_TRUE(pumpUntil([&] { return log.recorder->count("a need's notification was not posted") == 2; }));
        // A later tell starts afresh.
        notifier.tell(Need::fun, "A", true);
        // A third line shows that the timed-out call no longer counts as pending: otherwise this
        // tell would be left waiting behind it.
        ASSERT_TRUE(pumpUntil([&] { return log.recorder->count("a need's notification was not posted") == 3; }));
    }
    {
        // The connection stays up and only the name is given up, so the call fails for want of an
        // owner.
        rig.desktop.unregisterService(QString::fromLatin1(NeedsNotifier::service));
        NeedsNotifier notifier(rig.app);
        notifier.tell(Need::fun, "A", true);
        ASSERT_TRUE(pumpUntil([&] { return log.recorder->count("a need's notification was not posted") == 4; }));
    }
}

TEST(NeedsNotifier, WithoutASessionBusItSaysOnceThatNothingCanBePosted) {
    Recording log;
    // Opening a socket that does not exist gives a connection that is not connected. Qt keeps it
    // under its name, so the test drops it at the end.
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), QStringLiteral("notify-no-bus"));
    ASSERT_FALSE(none.isConnected());
    NeedsNotifier notifier(none);
    notifier.tell(Need::hunger, "A", true);
    notifier.tell(Need::fun, "A", true);
    // Empty means no answer yet, which keeps a refusal apart from a callback that has not run.
    std::optional<bool> answer;
    notifier.askPermission([&](bool granted) { answer = granted; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    notifier.tell(Need::hunger, "A", true);
    pump(200);
    EXPECT_EQ(log.recorder->count("notifications cannot be posted: there is no session bus"), 1u);
    // Comparing every line also rules out a failure line for each separate tell: three tells and a
    // permission request leave just this one.
    EXPECT_EQ(log.recorder->lines, std::vector<std::string>{
                                       "problem|settings|notifications cannot be posted: there is no session bus"});
    QDBusConnection::disconnectFromBus(QStringLiteral("notify-no-bus"));
}

TEST(NeedsNotifier, PermissionIsWhetherAServerAnswers) {
    NotificationRig rig;
    // Only the bus is checked here: the service is left unregistered, so the first request finds
    // nobody to answer it.
    ASSERT_TRUE(rig.bus.ready()) << "no private bus";
    NeedsNotifier notifier(rig.app);
    std::optional<bool> answer;
    notifier.askPermission([&](bool granted) { answer = granted; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(notifier.denied());

    ASSERT_TRUE(rig.serve());
    // Emptied so that the next wait ends on the second answer and not on the refusal still stored.
    answer.reset();
    notifier.askPermission([&](bool granted) { answer = granted; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // A granted request also clears the earlier denial, so a server that starts late is not held
    // against the user.
    EXPECT_FALSE(notifier.denied());
}

TEST(NeedNotices, EachNeedHasItsIdentifierAndTitle) {
    struct Row {
        Need need;
        const char* id;
        const char* title;
    };
    const Row rows[] = {
        {Need::hunger, "need-hunger", "Mochi is hungry."},   {Need::energy, "need-energy", "Mochi is sleepy."},
        {Need::bladder, "need-bladder", "Mochi needs the toilet."}, {Need::hygiene, "need-hygiene", "Mochi needs a bath."},
        {Need::fun, "need-fun", "Mochi is bored."},          {Need::rest, "need-rest", "Mochi is tired."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(NeedNotices::identifier(row.need), row.id);
        EXPECT_EQ(NeedNotices::title(row.need, "Mochi"), row.title);
    }
    // The empty name is replaced inside title itself, so callers can pass the pet's name as it is.
    EXPECT_EQ(NeedNotices::title(Need::rest, ""), "Pelorix is tired.");
}

} // namespace
} // namespace pelorix::test
