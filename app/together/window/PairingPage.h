#pragma once
// The pairing window's bridge: the controller's pairing state, read through the screens' rules,
// handed to the view as one map, and the view's buttons handed back as the controller's actions.
// While the window is the active one the controller may arm "Pair"; closing the window in any way
// cancels the pairing in progress.
#include "together/Together.h"

#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <QVariantMap>

#include <functional>

namespace pelorix {

class PairingPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)
  public:
    PairingPage(Together& together, bool relay, std::function<void()> close, bool dark, QObject* parent = nullptr);
    ~PairingPage() override;

    // The window, 420 × 380, titled "Pair"; `close` closes it (the window keeper's).
    static QQuickView* makeWindow(Together& together, bool relay, std::function<void()> close, bool dark);

    QVariantMap look() const { return look_; }
    Q_INVOKABLE void type(const QString& text);
    Q_INVOKABLE void getCode();
    Q_INVOKABLE void join();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void consent(bool yes);
    Q_INVOKABLE void close();
    // The window became or stopped being the active one.
    void active(bool on);
    void refresh();

  signals:
    void lookChanged();

  private:
    Together& together_;
    Together::Listening listening_;
    bool relay_;
    std::function<void()> close_;
    bool dark_;
    QString typed_;
    QVariantMap look_;
};

} // namespace pelorix
