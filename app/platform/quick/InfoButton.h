#pragma once
// The round "How it works" button of every window: the card opens after the pointer rests on the
// button a moment, a click pins it open, a second click or a dismissal closes it. The rule is a plain
// value; the QML button drives it through InfoButtonModel, which keeps the time.
#include <QObject>
#include <QTimer>

#include <optional>

namespace pelorix {

struct InfoButtonState {
    static constexpr double wait = 0.25;
    bool hovering = false;
    bool pinned = false;
    bool shown = false;
    std::optional<double> due; // when a resting pointer opens the card

    void enter(double now);
    void leave();
    void click();
    void dismissed();
    // Time passed: opens the card when the wait is over and the pointer still rests.
    void tick(double now);
    friend bool operator==(const InfoButtonState&, const InfoButtonState&) = default;
};

// One button's state for its view, on the monotonic clock; `InfoButtonModel` in QML.
class InfoButtonModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hovering READ hovering NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
  public:
    explicit InfoButtonModel(QObject* parent = nullptr);

    bool hovering() const { return state_.hovering; }
    bool pinned() const { return state_.pinned; }
    bool shown() const { return state_.shown; }
    const InfoButtonState& state() const { return state_; }

    Q_INVOKABLE void enter();
    Q_INVOKABLE void leave();
    Q_INVOKABLE void click();
    Q_INVOKABLE void dismissed();

    // Makes the type known to QML as Pelorix.Home's InfoButtonModel, with the glass plate.
    static void registerType();

  Q_SIGNALS:
    void changed();

  private:
    void apply(InfoButtonState next);
    double now() const;

    InfoButtonState state_;
    QTimer timer_;
};

} // namespace pelorix
