/*
 * Decides when the card is shown and keeps the time for it. Each entry point of the model copies
 * the state, changes the copy by the plain rule and hands it to apply(), which sets the timer,
 * stores the copy and signals. The timeout takes the same path through tick().
 */
#include "platform/quick/InfoButton.h"

#include "platform/quick/Disc.h"
#include "platform/quick/GlassPlate.h"

#include <QDeadlineTimer>
#include <QQmlEngine>

#include <cmath>

namespace pelorix {

// Entering again restarts the wait from the new time.
void InfoButtonState::enter(double now) {
    hovering = true;
    due = now + wait;
}

void InfoButtonState::leave() {
    hovering = false;
    due.reset();
    if (!pinned) shown = false;
}

// A click on a card opened by hovering pins it. The next click closes it even under a resting
// pointer, and as due is cleared, resting on doesn't reopen it.
void InfoButtonState::click() {
    pinned = !pinned;
    shown = pinned;
    due.reset();
}

void InfoButtonState::dismissed() {
    shown = false;
    pinned = false;
    due.reset();
}

// A call before due leaves it set, so apply() starts the timer again for what remains.
void InfoButtonState::tick(double now) {
    if (!due || now < *due) return;
    due.reset();
    if (hovering) shown = true;
}

InfoButtonModel::InfoButtonModel(QObject* parent) : QObject(parent), timer_(this) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        InfoButtonState next = state_;
        next.tick(now());
        apply(next);
    });
}

double InfoButtonModel::now() const {
    return static_cast<double>(QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs()) / 1e9;
}

void InfoButtonModel::apply(InfoButtonState next) {
    if (next.due) {
        const double left = std::max(0.0, *next.due - now());
        // Rounded up so as not to ask for less than the wait: 0.2496 s left becomes 250 ms.
        timer_.start(static_cast<int>(std::ceil(left * 1000)));
    } else {
        timer_.stop();
    }
    // A change of due alone is not signalled, as no property reads it.
    const bool differs = next.hovering != state_.hovering || next.pinned != state_.pinned || next.shown != state_.shown;
    state_ = next;
    if (differs) Q_EMIT changed();
}

void InfoButtonModel::enter() {
    InfoButtonState next = state_;
    next.enter(now());
    apply(next);
}

void InfoButtonModel::leave() {
    InfoButtonState next = state_;
    next.leave();
    apply(next);
}

void InfoButtonModel::click() {
    InfoButtonState next = state_;
    next.click();
    apply(next);
}

void InfoButtonModel::dismissed() {
    InfoButtonState next = state_;
    next.dismissed();
    apply(next);
}

void InfoButtonModel::registerType() {
    qmlRegisterType<GlassPlate>("Pelorix.Home", 1, 0, "GlassPlate");
    qmlRegisterType<Disc>("Pelorix.Home", 1, 0, "Disc");
    qmlRegisterType<InfoButtonModel>("Pelorix.Home", 1, 0, "InfoButtonModel");
}

} // namespace pelorix
