#pragma once
// The Together controller as the Qt Quick views see it: the play panel's and the games panel's texts
// and switches, worked out by TogetherScreens from the controller's published state and the user's
// settings, and their buttons handed back as the controller's actions. The menu panel and the Home
// window's Together card each hold one; the views (qrc:/together/views/qml) take it as `together`.
//
// A button passes only while the state it was shown for still holds, and only once per double
// click: after a press, or when the friend or a timer changes the panel, another control may come
// under the pointer, and a click aimed at the one before would press it.
#include "together/Together.h"
#include "together/views/TogetherScreens.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>

namespace pelorix {

// One press per double click, and none just after the controls moved: a press within `gapMs`
// after the last one taken, or after the controls last changed, is refused.
class PressGuard {
  public:
    explicit PressGuard(std::int64_t gapMs) : gapMs_(gapMs) {}
    bool take(std::int64_t nowMs);
    void moved(std::int64_t nowMs) { moved_ = nowMs; }

  private:
    bool within(const std::optional<std::int64_t>& since, std::int64_t nowMs) const;

    std::int64_t gapMs_;
    std::optional<std::int64_t> last_;
    std::optional<std::int64_t> moved_;
};

class TogetherBridge : public QObject {
    Q_OBJECT
    // The play panel: phase, name, caption, texts, what is enabled and the line under it.
    Q_PROPERTY(QVariantMap play READ play NOTIFY changed)
    // Counts the controller's changes, for bindings that call `games`.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
  public:
    static constexpr std::int64_t defaultDoubleClickMs = 400;

    TogetherBridge(Together& together, const TogetherScreens::Settings& settings,
                   std::int64_t doubleClickMs = defaultDoubleClickMs, QObject* parent = nullptr);

    // What the screens read of the profile.
    static TogetherScreens::Settings settingsOf(const Profile& profile, bool relay);
    void setSettings(const TogetherScreens::Settings& settings);
    const TogetherScreens::Settings& settings() const { return settings_; }

    QVariantMap play() const { return play_; }
    int revision() const { return revision_; }
    // The games panel for a friend's name and the pause of visits.
    Q_INVOKABLE QVariantMap games(const QString& friendName, bool paused) const;

    Q_INVOKABLE void askTogether();
    // "Cancel" while asking and "End" while on.
    Q_INVOKABLE void endTogether();
    Q_INVOKABLE void answerTogether(bool yes);
    Q_INVOKABLE void playScene(const QString& id);
    Q_INVOKABLE void sendEmote(const QString& name);
    // "choice" or "ball"; `paused` is what the games panel was given.
    Q_INVOKABLE void askGame(const QString& game, bool paused);
    Q_INVOKABLE void answerGame(bool yes);
    Q_INVOKABLE void pickMove(const QString& id);
    // "Cancel" while asking and "Quit" while a game runs.
    Q_INVOKABLE void quitGame();

    // Milliseconds of a monotonic clock; tests set their own.
    std::function<std::int64_t()> clock;

  Q_SIGNALS:
    void changed();

  private:
    void refresh();
    TogetherScreens::Play shown() const;
    TogetherScreens::Games gamesShown(bool paused) const;
    bool press();

    Together& together_;
    Together::Listening listening_;
    TogetherScreens::Settings settings_;
    PressGuard presses_;
    // Which controls show where, to tell when they move.
    QString layout_;
    QVariantMap play_;
    int revision_ = 0;
};

} // namespace pelorix
