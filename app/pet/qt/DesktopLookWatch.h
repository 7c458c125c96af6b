#pragma once
// Keeps the desktop's look up to date for the whole application: reads the desktop portal's colour
// scheme and animation setting once (without waiting on the bus), follows the portal's changes and
// the application palette's, and hands every change of the look on. The program has one: the app
// model takes its reduce-motion setting from it (and hands it to the pet, the menu panel and the
// stage-up show), and the menu panel, the tray item and the stage's effects its scheme.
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

class AppModel;

class DesktopLookWatch final : public QObject {
    Q_OBJECT

  public:
    // The bus is the session's, but for tests that give a private one.
    explicit DesktopLookWatch(std::function<void(DesktopLook)> changed,
                              QDBusConnection bus = QDBusConnection::sessionBus());
    ~DesktopLookWatch() override;

    DesktopLook look() const { return look_; }

    // The model's reduce-motion setting as this watch sees it (for its services), and the model told
    // of every change; the watch must outlive the model's use of the setting.
    std::function<bool()> reduceMotionSetting() const;
    void follow(AppModel& model);

    // A portal value as the bus hands it (inside one or more variants) as a whole number or a truth
    // value; nothing for a value of another type.
    static std::optional<std::int64_t> number(const QVariant& value);
    static std::optional<bool> truth(const QVariant& value);

  Q_SIGNALS:
    void lookChanged(pelorix::DesktopLook look);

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
