/*
 * Runs the turns of an event loop on epoll: posted events first, then ready sockets, then due
 * timers. Registering or removing a notifier changes watched_, and update brings the kernel's set
 * in line with it; timers stay in timers_ and bound how long a turn may wait. An eventfd in the
 * same set lets wakeUp and interrupt end a wait. Handlers run inside a turn and may change both
 * maps or start a nested turn, so entries are looked up afresh around deliveries.
 */
#include "EpollDispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace pelorix::relay {

EpollDispatcher::EpollDispatcher() {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ >= 0 && wake_ >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = wake_;
        // Without the eventfd in the set a wait could not be woken, so a failure here drops it and
        // usable() turns false.
        if (epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event) != 0) {
            close(wake_);
            wake_ = -1;
        }
    }
}

EpollDispatcher::~EpollDispatcher() {
    if (wake_ >= 0) close(wake_);
    if (epoll_ >= 0) close(epoll_);
}

qint64 EpollDispatcher::nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Builds one mask from all notifiers of the descriptor, since epoll keeps a single entry for it: a
// read and a write notifier give EPOLLIN | EPOLLOUT. With no notifier left, the entry leaves the
// kernel's set and the map, and w is dangling from then on.
void EpollDispatcher::update(int fd) {
    const auto it = watched_.find(fd);
    if (it == watched_.end()) return;
    Watched& w = it->second;
    std::uint32_t events = 0;
    if (w.read) events |= EPOLLIN;
    if (w.write) events |= EPOLLOUT;
    if (w.exception) events |= EPOLLPRI;
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    if (events == 0) {
        if (w.added) epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        watched_.erase(it);
        return;
    }
    // A descriptor closed and opened again under the same number has left the kernel's set.
    if (w.added && epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event) == 0) return;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) == 0 || errno == EEXIST) {
        if (errno == EEXIST) epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event);
        w.added = true;
    }
}

void EpollDispatcher::registerSocketNotifier(QSocketNotifier* notifier) {
    const int fd = static_cast<int>(notifier->socket());
    Watched& w = watched_[fd];
    switch (notifier->type()) {
    case QSocketNotifier::Read: w.read = notifier; break;
    case QSocketNotifier::Write: w.write = notifier; break;
    case QSocketNotifier::Exception: w.exception = notifier; break;
    }
    update(fd);
}

void EpollDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier) {
    const int fd = static_cast<int>(notifier->socket());
    const auto it = watched_.find(fd);
    if (it == watched_.end()) return;
    Watched& w = it->second;
    // Only a slot that still holds this very notifier is cleared, so removing an old one leaves
    // its successor in place.
    if (w.read == notifier) w.read = nullptr;
    if (w.write == notifier) w.write = nullptr;
    if (w.exception == notifier) w.exception = nullptr;
    update(fd);
}

void EpollDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) {
    timers_[timerId] = Timer{interval, timerType, object, nowMs() + interval, false};
}

bool EpollDispatcher::unregisterTimer(int timerId) { return timers_.erase(timerId) > 0; }

bool EpollDispatcher::unregisterTimers(QObject* object) {
    return std::erase_if(timers_, [object](const auto& entry) { return entry.second.object == object; }) > 0;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollDispatcher::registeredTimers(QObject* object) const {
    QList<TimerInfo> list;
    for (const auto& [id, timer] : timers_)
        if (timer.object == object) list.append(TimerInfo(id, static_cast<int>(timer.interval), timer.type));
    return list;
}

int EpollDispatcher::remainingTime(int timerId) {
    const auto it = timers_.find(timerId);
    if (it == timers_.end()) return -1;
    return static_cast<int>(std::max<qint64>(0, it->second.due - nowMs()));
}

void EpollDispatcher::wakeUp() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
}

void EpollDispatcher::interrupt() {
    interrupted_ = true;
    wakeUp();
}

// With an interval of 100 and a due moment of 1000, firing at 1030 makes the timer due next at
// 1100, while firing at 1250 makes it due at 1250, so it can fire again on the next turn.
bool EpollDispatcher::fireTimers() {
    const qint64 now = nowMs();
    std::vector<int> due;
    // The ids are collected first because handlers may add or remove timers during the walk. A
    // timer whose handler is still running is passed over, so a nested turn does not enter it
    // again.
    for (const auto& [id, timer] : timers_)
        if (!timer.firing && timer.due <= now) due.push_back(id);
    for (const int id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        Timer& timer = it->second;
        // The next firing counts from the one due, not from now, unless it fell far behind.
        timer.due = std::max(timer.due + timer.interval, now);
        timer.firing = true;
        QObject* object = timer.object;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        it = timers_.find(id);
        if (it != timers_.end()) it->second.firing = false;
    }
    return !due.empty();
}

bool EpollDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
    interrupted_ = false;
    emit awake();
    QCoreApplication::sendPostedEvents();
    bool handled = false;
    // A handler run just above may have called interrupt, and then the turn only polls. An
    // interrupt after this check still ends the wait through the eventfd.
    const bool wait = flags.testFlag(QEventLoop::WaitForMoreEvents) && !interrupted_;
    int timeout = 0;
    if (wait) {
        timeout = -1;
        const qint64 now = nowMs();
        // Timers due in 250 and 40 ms give a timeout of 40; with none the -1 stays and the wait
        // has no limit. A firing timer is left out: a nested turn cannot fire it, and once overdue
        // it would keep the timeout at 0.
        for (const auto& [id, timer] : timers_)
            if (!timer.firing) {
                const qint64 left = std::max<qint64>(0, timer.due - now);
                timeout = timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
            }
        emit aboutToBlock();
    }
    epoll_event events[256];
    // The set is level-triggered, so sockets beyond the 256 that fit are still ready and are
    // reported on a later turn.
    const int ready = epoll_wait(epoll_, events, 256, timeout);
    if (wait) emit awake();
    for (int i = 0; i < ready; ++i) {
        const int fd = events[i].data.fd;
        const std::uint32_t got = events[i].events;
        if (fd == wake_) {
            // Reading sets the counter back to zero, however many wake-ups were written; left
            // unread, it would end every later wait at once.
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof count);
            continue;
        }
        if (flags.testFlag(QEventLoop::ExcludeSocketNotifiers)) continue;
        // Each delivery may remove or replace the notifiers of this descriptor: look again each time.
        const auto deliver = [&](QSocketNotifier* Watched::*which) {
            const auto it = watched_.find(fd);
            if (it == watched_.end()) return;
            QSocketNotifier* notifier = it->second.*which;
            if (!notifier || !notifier->isEnabled()) return;
            QEvent event(QEvent::SockAct);
            QCoreApplication::sendEvent(notifier, &event);
            handled = true;
        };
        // The kernel reports a hang-up or an error whatever the mask asked for, so both the read
        // and the write notifier are told and whichever exists can notice it.
        if (got & (EPOLLIN | EPOLLHUP | EPOLLERR)) deliver(&Watched::read);
        if (got & (EPOLLOUT | EPOLLHUP | EPOLLERR)) deliver(&Watched::write);
        if (got & EPOLLPRI) deliver(&Watched::exception);
    }
    if (!flags.testFlag(QEventLoop::X11ExcludeTimers) && fireTimers()) handled = true;
    return handled;
}

} // namespace pelorix::relay
