#pragma once
// The Home window's Together card's bridge to its view: the Together header, the showcase or the
// live deck with its gifts strip, as one map the QML reads (worked out by the Together screens'
// rules and translated here), and the card's buttons handed to the app model, the window keeper or
// the Together controller. The deck's play controls and its games panel go through the Together
// bridge the menu panel uses too. It holds the send form's state while the live deck is shown and
// lets it go when the deck goes.
#include "together/views/TogetherBridge.h"
#include "together/views/TogetherScreens.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace pelorix {

class AppModel;

class HomeTogetherCard : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)
    // The play controls' and the games panel's bridge to the controller; none without one.
    Q_PROPERTY(QObject* bridge READ bridge NOTIFY bridgeChanged)
  public:
    // What the card's buttons open: the pairing window, and the Settings' Together tab with the
    // kept gifts and letters. An absent one leaves its button without effect.
    struct Links {
        std::function<void()> pairing;
        std::function<void()> keepsakes;
    };

    HomeTogetherCard(AppModel& model, Links links, QObject* parent = nullptr);

    // The controller the card reads and drives, and whether a relay address is set; none: the card
    // reads as without a relay.
    void attach(Together* together, bool relay);
    Together* together() const { return together_; }
    QObject* bridge() const { return bridge_; }
    TogetherBridge* togetherBridge() const { return bridge_; }

    QVariantMap look() const { return look_; }
    void setDark(bool dark);

    // The header and the showcase.
    Q_INVOKABLE void openPairing();
    Q_INVOKABLE void toggleMultiplayer();
    Q_INVOKABLE void toggleAppearAway();
    Q_INVOKABLE void turnMultiplayerOn();
    // The gifts strip.
    Q_INVOKABLE void toggleComposer();
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void type(const QString& note);
    Q_INVOKABLE void send();
    Q_INVOKABLE void openKeepsakes();

  Q_SIGNALS:
    void lookChanged();
    void bridgeChanged();

  private:
    void refresh();
    TogetherScreens::Settings settings() const;
    const Together::Published& published() const;

    AppModel& model_;
    Links links_;
    Together* together_ = nullptr;
    TogetherBridge* bridge_ = nullptr;
    Together::Listening listening_;
    bool relay_ = false;
    bool dark_ = false;
    // The send form, while the live deck is shown.
    bool composing_ = false;
    TogetherScreens::Composer composer_;
    QVariantMap look_;
};

} // namespace pelorix
