#pragma once
// Tells its owner whenever the computer's network path changes (a link came or went, another
// medium, a captive portal, metering), on this thread. Started once; later starts change nothing.
//
// The monitor is the source of path reports. The platform's one (the system's network information)
// reports the current path at once when it starts, then every change; that first report is not a
// change and is not passed on.
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace pelorix {

class NetworkWatch : public QObject {
  public:
    // Makes a monitor that calls `update` for every report; the reports stop when it is destroyed.
    using Monitor = std::function<std::unique_ptr<QObject>(std::function<void()> update)>;

    explicit NetworkWatch(QObject* parent = nullptr);
    explicit NetworkWatch(Monitor monitor, QObject* parent = nullptr);
    ~NetworkWatch() override;

    void start(std::function<void()> changed);
    bool isStarted() const { return monitor_ != nullptr; }

    // The system's network information: the current path reported at once, then every change.
    static Monitor platform();

  private:
    void report();

    Monitor make_;
    std::unique_ptr<QObject> monitor_;
    std::function<void()> changed_;
    bool started_ = false;
};

} // namespace pelorix
