/*
 * Turns the controller's published state into maps of strings and flags for QML, and button
 * presses back into calls on the session and the games. A change of the controller or of the
 * settings leads to refresh, which rebuilds the play map, raises the revision and emits changed;
 * the games map is built on demand instead. Each action works out the panel anew, checks that its
 * control applies, and asks the press guard after those checks, so that a click refused by them
 * does not start the guard's quiet time.
 */
#include "together/views/TogetherBridge.h"

#include "platform/RawEnum.h"
#include "together/TogetherGames.h"
#include "together/TogetherSession.h"

#include <QElapsedTimer>
#include <QVariantList>

namespace pelorix {

namespace {

// The size is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString phaseName(TogetherScreens::Phase phase) {
    switch (phase) {
    case TogetherScreens::Phase::asking: return QStringLiteral("asking");
    case TogetherScreens::Phase::asked: return QStringLiteral("asked");
    case TogetherScreens::Phase::on: return QStringLiteral("on");
    case TogetherScreens::Phase::off: break;
    }
    return QStringLiteral("off");
}

QString stepName(TogetherScreens::Games::Step step) {
    switch (step) {
    case TogetherScreens::Games::Step::asking: return QStringLiteral("asking");
    case TogetherScreens::Games::Step::asked: return QStringLiteral("asked");
    case TogetherScreens::Games::Step::choice: return QStringLiteral("choice");
    case TogetherScreens::Games::Step::ball: return QStringLiteral("ball");
    case TogetherScreens::Games::Step::off: break;
    }
    return QStringLiteral("off");
}

// Counts milliseconds from its first call. The timer is a static started once, so the bridges
// share one time line.
std::int64_t monotonic() {
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

} // namespace

// With a gap of 400, an event at 1000 holds back a press at 1399 but not one at 1400. A time not
// yet set holds back nothing.
bool PressGuard::within(const std::optional<std::int64_t>& since, std::int64_t nowMs) const {
    // A clock that went back (a new clock, a test) never holds a press.
    return since && nowMs >= *since && nowMs - *since < gapMs_;
}

bool PressGuard::take(std::int64_t nowMs) {
    // A refused press leaves last_ alone, so quick clicking does not lengthen the wait: with a gap
    // of 400, presses at 0, 300 and 450 are taken, refused and taken.
    if (within(last_, nowMs) || within(moved_, nowMs)) return false;
    last_ = nowMs;
    return true;
}

TogetherBridge::TogetherBridge(Together& together, const TogetherScreens::Settings& settings,
                               std::int64_t doubleClickMs, QObject* parent)
    : QObject(parent), clock(monotonic), together_(together), settings_(settings), presses_(doubleClickMs) {
    listening_ = together_.listen([this] { refresh(); });
    // Fills play_ at once, so that a view bound right after construction does not read an empty
    // map.
    refresh();
}

TogetherScreens::Settings TogetherBridge::settingsOf(const Profile& profile, bool relay) {
    return {.relay = relay,
            .multiplayer = profile.multiplayer,
            .appearAway = profile.appearAway,
            .togetherPaused = profile.togetherPaused,
            .muteEffects = profile.muteEffects,
            .autoAccept = profile.autoAccept};
}

void TogetherBridge::setSettings(const TogetherScreens::Settings& settings) {
    // Compares field by field: a setting left out here would not reach the views when it alone
    // changes.
    const auto same = [](const TogetherScreens::Settings& a, const TogetherScreens::Settings& b) {
        return a.relay == b.relay && a.multiplayer == b.multiplayer && a.appearAway == b.appearAway &&
               a.togetherPaused == b.togetherPaused && a.muteEffects == b.muteEffects && a.autoAccept == b.autoAccept;
    };
    if (same(settings, settings_)) return;
    settings_ = settings;
    refresh();
}

TogetherScreens::Play TogetherBridge::shown() const {
    return TogetherScreens::play(settings_, together_.published());
}

// The pause only decides whether a new game may be started. Actions that look at a game already
// asked for or running can therefore pass false.
TogetherScreens::Games TogetherBridge::gamesShown(bool paused) const {
    const auto& pub = together_.published();
    return TogetherScreens::games(pub, TogetherScreens::friendName(pub), paused);
}

void TogetherBridge::refresh() {
    const TogetherScreens::Play p = shown();
    QVariantList scenes;
    for (const auto& scene : TogetherScreens::scenes) scenes << QVariantMap{{"id", qs(scene.id)}, {"title", qs(TogetherScreens::phrase(scene.title))}};
    QVariantMap play{{"phase", phaseName(p.phase)},
                     {"name", qs(p.name)},
                     {"caption", qs(p.caption)},
                     {"playEnabled", p.playEnabled},
                     {"scenesEnabled", p.scenesEnabled},
                     {"scenes", scenes},
                     {"line", p.line ? qs(*p.line) : QString()},
                     {"paused", settings_.togetherPaused}};
    play_ = std::move(play);
    // The panel grows and shrinks with what it shows, and the menu panel is placed again: every
    // control may move when a row or a line comes or goes.
    const auto g = gamesShown(settings_.togetherPaused);
    // With Together on, a choice game waiting for the user's pick and no round, end or line, this
    // is "on/choice/1000"; after the pick it is "on/choice/0000". Captions are left out, so a new
    // score alone does not hold back presses.
    const QString layout = phaseName(p.phase) + QLatin1Char('/') + stepName(g.step) + QLatin1Char('/') +
                           QString::number(g.movesShown) + QString::number(g.round.has_value()) +
                           QString::number(g.end.has_value()) + QString::number(p.line.has_value());
    // An empty layout_ means nothing was shown before, so nothing has moved.
    if (layout != layout_ && !layout_.isEmpty()) presses_.moved(clock ? clock() : monotonic());
    layout_ = layout;
    // games is a method, not a property, so its bindings read this number to be worked out again.
    ++revision_;
    emit changed();
}

// Reads the live state at each call and keeps nothing. A missing round or end becomes an empty
// string.
QVariantMap TogetherBridge::games(const QString& friendName, bool paused) const {
    const auto g = TogetherScreens::games(together_.published(), friendName.toStdString(), paused);
    QVariantList moves;
    for (const auto& move : TogetherScreens::moves) moves << QVariantMap{{"id", qs(move.id)}, {"title", qs(TogetherScreens::phrase(move.title))}};
    return QVariantMap{{"step", stepName(g.step)},
                       {"caption", qs(g.caption)},
                       {"startEnabled", g.startEnabled},
                       {"movesShown", g.movesShown},
                       {"moves", moves},
                       {"hint", qs(g.hint)},
                       {"round", g.round ? qs(*g.round) : QString()},
                       {"end", g.end ? qs(*g.end) : QString()},
                       {"choiceTitle", qs(TogetherScreens::phrase(TogetherScreens::gameTitle(GameRoom::Game::choice)))},
                       {"ballTitle", qs(TogetherScreens::phrase(TogetherScreens::gameTitle(GameRoom::Game::ball)))}};
}

// Uses up the press when it succeeds, so it has to be the last condition of an action.
bool TogetherBridge::press() {
    return presses_.take(clock ? clock() : monotonic());
}

// Each action checks that the control it comes from is shown and enabled now: a click can reach a
// view a frame behind the controller.

void TogetherBridge::askTogether() {
    const auto p = shown();
    if (p.phase != TogetherScreens::Phase::off || !p.playEnabled || !press()) return;
    together_.session().ask();
}

void TogetherBridge::endTogether() {
    const auto phase = shown().phase;
    if ((phase != TogetherScreens::Phase::asking && phase != TogetherScreens::Phase::on) || !press()) return;
    together_.session().end();
}

void TogetherBridge::answerTogether(bool yes) {
    if (shown().phase != TogetherScreens::Phase::asked || !press()) return;
    together_.session().answer(yes);
}

// The guard runs before the lookup, so an unknown id plays nothing but still counts as a press.
void TogetherBridge::playScene(const QString& id) {
    const auto p = shown();
    if (p.phase != TogetherScreens::Phase::on || !p.scenesEnabled || !press()) return;
    for (const auto& scene : TogetherScreens::scenes)
        if (qs(scene.id) == id) return together_.session().playScene(std::string(scene.id));
}

void TogetherBridge::sendEmote(const QString& name) {
    if (shown().phase != TogetherScreens::Phase::on || !press()) return;
    together_.session().sendEmote(name.toStdString());
}

void TogetherBridge::askGame(const QString& game, bool paused) {
    // The games panel does not look at the Together phase, so the phase is checked here as well as
    // the step.
    const auto which = fromRaw<GameRoom::Game>(game.toStdString());
    if (!which || shown().phase != TogetherScreens::Phase::on) return;
    const auto g = gamesShown(paused);
    if (g.step != TogetherScreens::Games::Step::off || !g.startEnabled || !press()) return;
    together_.games().ask(*which);
}

void TogetherBridge::answerGame(bool yes) {
    if (gamesShown(false).step != TogetherScreens::Games::Step::asked || !press()) return;
    together_.games().answer(yes);
}

// movesShown holds only in a choice game until the user has picked, which refuses a second pick
// for the same round.
void TogetherBridge::pickMove(const QString& id) {
    if (!gamesShown(false).movesShown || !press()) return;
    for (const auto& move : TogetherScreens::moves)
        if (qs(move.id) == id) return together_.games().pick(std::string(move.id));
}

void TogetherBridge::quitGame() {
    const auto step = gamesShown(false).step;
    // A game the friend asked for is turned down through answerGame, not quit.
    if (step == TogetherScreens::Games::Step::off || step == TogetherScreens::Games::Step::asked || !press()) return;
    together_.games().quit();
}

} // namespace pelorix
