#pragma once
// An event dispatcher on Linux's epoll for the relay's one event loop. Qt's own dispatchers hand the
// kernel every socket on every turn (poll); with two thousand sockets that scan is a third of the
// relay's time and most of its latency. This one keeps the sockets registered with the kernel and
// hears only of those that are ready. Timers are few and kept in a plain map.
#include <QAbstractEventDispatcher>

#include <atomic>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace pelorix::relay {

class EpollDispatcher final : public QAbstractEventDispatcher {
  public:
    EpollDispatcher();
    ~EpollDispatcher() override;
    EpollDispatcher(const EpollDispatcher&) = delete;
    EpollDispatcher& operator=(const EpollDispatcher&) = delete;
    // Whether the kernel gave the descriptors; when not, Qt's own dispatcher is to be used.
    bool usable() const { return epoll_ >= 0 && wake_ >= 0; }

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

  private:
    struct Watched {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
        QSocketNotifier* exception = nullptr;
        bool added = false;
    };
    struct Timer {
        qint64 interval = 0;
        Qt::TimerType type = Qt::CoarseTimer;
        QObject* object = nullptr;
        qint64 due = 0;
        bool firing = false;
    };
    void update(int fd);
    bool fireTimers();
    static qint64 nowMs();

    int epoll_ = -1;
    int wake_ = -1;
    std::atomic<bool> interrupted_{false};
    std::unordered_map<int, Watched> watched_;
    std::map<int, Timer> timers_;
};

} // namespace pelorix::relay
