#pragma once
// Keeps the desktop's look up to date for what the pet draws: reads the desktop portal's colour
// scheme and animation setting once (without waiting on the bus), follows the portal's changes and
// the application palette's, and hands every change of the look on.
#include "pet/DesktopLook.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

class QDBusMessage;

namespace pelorix {

class DesktopLookWatch final : public QObject {
    Q_OBJECT

  public:
    // The bus is the session's, but for tests that give a private one.
    explicit DesktopLookWatch(std::function<void(DesktopLook)> changed,
                              QDBusConnection bus = QDBusConnection::sessionBus());
    ~DesktopLookWatch() override;

    DesktopLook look() const { return look_; }

    // A portal value as the bus hands it (inside one or more variants) as a whole number or a truth
    // value; nothing for a value of another type.
    static std::optional<std::int64_t> number(const QVariant& value);
    static std::optional<bool> truth(const QVariant& value);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

  private:
    void read(const QString& group, const QString& key);
    void take(const QString& group, const QString& key, const QVariant& value);
    void update();

    std::function<void(DesktopLook)> changed_;
    QDBusConnection bus_;
    std::optional<std::int64_t> scheme_;
    std::optional<bool> animations_;
    DesktopLook look_;
};

} // namespace pelorix
