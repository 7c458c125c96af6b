/*
 * Two sources feed one cached look: the desktop portal over D-Bus and the application palette. The
 * replies to read() and the portal's SettingChanged signals both end in take(), which decodes the
 * value into scheme_ or animations_. take() and the palette event then call update(), which
 * rebuilds the look from those two fields and the current palette, and tells listeners only when
 * the result differs from look_.
 */
#include "pet/qt/DesktopLookWatch.h"

#include "shell/AppModel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include <limits>

namespace pelorix {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
// How long the portal may take to answer a read before the look goes on without it, milliseconds.
constexpr int portalWait = 2000;

// Lightness runs from 0 to 255, so a window background of 127 counts as dark and one of 128 as
// light.
bool paletteDark() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

// A plain value passes through untouched. After four layers a value still wrapped stays wrapped,
// and number() and truth() then answer nothing for it.
QVariant unwrapped(QVariant value) {
    // The portal's Read answers a variant inside a variant; a few layers are all it ever uses.
    for (int i = 0; i < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++i)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

DesktopLookWatch::DesktopLookWatch(std::function<void(DesktopLook)> changed, QDBusConnection bus)
    : changed_(std::move(changed)), bus_(std::move(bus)) {
    // Set directly, not through update(), so neither changed_ nor lookChanged fires for the
    // starting look; look() gives it.
    look_.dark = paletteDark();
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    if (!bus_.isConnected()) return;
    // The slot takes the whole message: a slot that named the value's variant type was never found
    // by the bus, and no change reached it.
    bus_.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), QStringLiteral("ssv"),
                 this, SLOT(settingChanged(QDBusMessage)));
    // Both reads come after the subscription, so a change made while a reply is still under way
    // arrives as a signal.
    read(appearanceGroup, schemeKey);
    read(interfaceGroup, animationsKey);
}

DesktopLookWatch::~DesktopLookWatch() = default;

std::optional<std::int64_t> DesktopLookWatch::number(const QVariant& value) {
    const QVariant v = unwrapped(value);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort: return v.toLongLong();
    // A value above the signed maximum, such as 2^63, counts as no number instead of turning
    // negative.
    case QMetaType::ULongLong: {
        const qulonglong n = v.toULongLong();
        return n <= qulonglong(std::numeric_limits<std::int64_t>::max()) ? std::optional<std::int64_t>(std::int64_t(n))
                                                                          : std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Strict on purpose of type: QVariant would also turn numbers and strings into a bool, but here a
// 1 is no truth value.
std::optional<bool> DesktopLookWatch::truth(const QVariant& value) {
    const QVariant v = unwrapped(value);
    if (v.metaType().id() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

void DesktopLookWatch::read(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, QStringLiteral("Read"));
    call << group << key;
    // The watcher is a child of this object, so a reply still awaited when the watch is destroyed
    // is dropped with it.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, portalWait), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // A desktop without the portal or without the setting keeps the look it has.
        if (!reply.isError()) take(group, key, reply.argumentAt(0));
        // Deleted later because this runs inside the watcher's own signal.
        w->deleteLater();
    });
}

void DesktopLookWatch::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3) return;
    take(arguments[0].toString(), arguments[1].toString(), arguments[2]);
}

// A value of the wrong type empties its field, replacing what was known before. Other settings
// return early, without an update.
void DesktopLookWatch::take(const QString& group, const QString& key, const QVariant& value) {
    if (group == appearanceGroup && key == schemeKey) scheme_ = number(value);
    else if (group == interfaceGroup && key == animationsKey) animations_ = truth(value);
    else return;
    update();
}

bool DesktopLookWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) update();
    return QObject::eventFilter(watched, event);
}

void DesktopLookWatch::update() {
    const DesktopLook now{DesktopLook::darkFrom(scheme_, paletteDark()), DesktopLook::reducedFrom(animations_)};
    if (now == look_) return;
    // Stored before anyone is told, so a listener that calls look() already sees the new one.
    look_ = now;
    if (changed_) changed_(look_);
    Q_EMIT lookChanged(look_);
}

std::function<bool()> DesktopLookWatch::reduceMotionSetting() const {
    return [this] { return look_.reduceMotion; };
}

void DesktopLookWatch::follow(AppModel& model) {
    // With the model as context the connection ends when either object goes. It fires for every
    // look change, a change of scheme alone included.
    connect(this, &DesktopLookWatch::lookChanged, &model, [&model] { model.reduceMotionSettingChanged(); });
}

} // namespace pelorix
