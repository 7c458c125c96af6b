#pragma once
// The menu panel's bridge to its view: everything the panel shows, as one map the QML reads
// (worked out by MenuParts and translated here), and the panel's operations, which go to the app
// model and the pet controller. It keeps no state of its own beyond the colour scheme and the view's
// width choices.
#include "home/MenuParts.h"

#include <QColor>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace pelorix {

class AppModel;
class TogetherBridge;

// A Text in the user's language (context "Menu"), its arguments in place.
QString shownText(const Text& text);
// A line of halves joined by " · ", each half on a line of its own: what a view shows in place of
// the line when it does not fit, so no line ends on a separator.
QString shownApart(const QString& line);
// Numbers shown to people, written as the user's locale writes them (its digits and minus sign), the
// percent sign placed as the user's language places it. Numbers in files and messages never come
// here.
QString shownPercent(double fraction, const QLocale& locale = QLocale());
QString shownDegrees(double celsius, bool fahrenheit, const QLocale& locale = QLocale());

class MenuPanel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY lookChanged)
    Q_PROPERTY(bool onScreen READ onScreen NOTIFY onScreenChanged)
    // The need cards, apart from the look: needs drift on every tick of the pet's upkeep, and a change
    // of the look has every binding on it in every window that shows it (hundreds) evaluated again.
    Q_PROPERTY(QVariantList needs READ needs NOTIFY needsChanged)
    // The Together page's play panel reaches the controller through it; none without a controller.
    Q_PROPERTY(QObject* together READ together CONSTANT)
  public:
    // The windows the footer and the rows open; an absent one leaves its button without effect.
    struct Actions {
        std::function<void()> settings;
        std::function<void()> timeSettings;
        std::function<void()> help;
        std::function<void()> feedback;
        std::function<void()> quit;
        // The character row's links.
        std::function<void()> collection = {};
        std::function<void()> wardrobe = {};
        // The Together page's "Pair…" button.
        std::function<void()> pairing = {};
    };

    MenuPanel(AppModel& model, Actions actions, QObject* parent = nullptr);

    QVariantMap look() const { return look_; }
    QVariantList needs() const { return needs_; }
    bool dark() const { return dark_; }
    void setDark(bool dark);
    bool onScreen() const { return onScreen_; }
    QObject* together() const;
    void setOnScreen(bool on);
    // The panel came on screen: the usage count, and the together page while a request waits.
    void opened();

    Q_INVOKABLE void sendNeed(int index);
    Q_INVOKABLE void playGame(int index);
    Q_INVOKABLE void setSize(int index);
    Q_INVOKABLE void choose(const QString& id);
    Q_INVOKABLE void toggleSound();
    Q_INVOKABLE void setVolume(double value);
    Q_INVOKABLE void volumeReleased();
    Q_INVOKABLE void showPage(const QString& page);
    Q_INVOKABLE void toggleShown();
    Q_INVOKABLE void toggleHeld();
    Q_INVOKABLE void startScene();
    Q_INVOKABLE void toggleEffects();
    Q_INVOKABLE void checkUpdates();
    Q_INVOKABLE void setHours();
    Q_INVOKABLE void footer(int index);
    Q_INVOKABLE void openCollection();
    Q_INVOKABLE void openWardrobe();
    Q_INVOKABLE void openPairing();
    Q_INVOKABLE void toggleAppearAway();
    Q_INVOKABLE void toggleMultiplayer();
    // The glass plate's layers for the current scheme and a lift.
    Q_INVOKABLE QVariantMap glass(double lift) const;

  Q_SIGNALS:
    void lookChanged();
    void needsChanged();
    void onScreenChanged();

  private:
    void refresh();
    QColor ink(const Tone& tone) const;
    QVariantMap weatherLook() const;
    QVariantMap togetherLook() const;

    AppModel& model_;
    Actions actions_;
    QVariantMap look_;
    QVariantList needs_;
    bool dark_ = false;
    bool onScreen_ = false;
    TogetherBridge* together_ = nullptr;
    // While kept, the Together controller tells the panel of its changes (`Together::Listening`).
    std::shared_ptr<const std::function<void()>> listening_;
};

} // namespace pelorix
