#pragma once
// The running copy answers on the session bus under the application's id, so that launching the
// program again brings its Home window forward instead of starting a second pet (the standard
// application interface: a launcher's activation does the same).
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <functional>

namespace pelorix {

class RunningCopy : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* service = "com.tandry.pelorix";
    static constexpr const char* path = "/com/tandry/pelorix";

    // Takes the name on `bus`; `comeForward` runs on each activation.
    RunningCopy(QDBusConnection bus, std::function<void()> comeForward, QObject* parent = nullptr);
    ~RunningCopy() override;
    bool answering() const { return answering_; }

    // Asks the copy that runs to come forward; false when none answered.
    static bool askToComeForward(QDBusConnection bus);

    void activate() {
        if (comeForward_) comeForward_();
    }

  private:
    QDBusConnection bus_;
    std::function<void()> comeForward_;
    bool answering_ = false;
};

class RunningCopyAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
  public:
    explicit RunningCopyAdaptor(RunningCopy* copy) : QDBusAbstractAdaptor(copy), copy_(copy) {}

  public Q_SLOTS:
    void Activate(const QVariantMap&) { copy_->activate(); }
    void Open(const QStringList&, const QVariantMap&) { copy_->activate(); }
    void ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {}

  private:
    RunningCopy* copy_;
};

} // namespace pelorix
