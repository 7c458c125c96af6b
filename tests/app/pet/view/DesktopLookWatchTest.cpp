// The desktop-look watch against a stand-in desktop portal on a private bus: the first reading
// arrives without the watch waiting for it, the portal's announced changes follow, and a desktop
// without the portal keeps the palette's look.
#include "../../shell/PrivateBus.h"
#include "../../shell/Support.h"
#include "App.h"
#include "pet/qt/DesktopLookWatch.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace pelorix::test {
namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString interface = QStringLiteral("org.gnome.desktop.interface");

// The portal's Settings: Read answers a value wrapped in two variants, as the portal does.
class FakePortal final : public QDBusVirtualObject {
  public:
    std::map<std::pair<QString, QString>, QVariant> values;
    int reads = 0;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const auto key = std::make_pair(message.arguments().value(0).toString(), message.arguments().value(1).toString());
        const auto found = values.find(key);
        if (message.member() != QLatin1String("Read") || found == values.end()) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("no such setting")));
            return true;
        }
        ++reads;
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(found->second))))));
        return true;
    }
};

void announce(QDBusConnection& desktop, const QString& group, const QString& key, const QVariant& value) {
    QDBusMessage changed = QDBusMessage::createSignal(path, settings, QStringLiteral("SettingChanged"));
    changed << group << key << QVariant::fromValue(QDBusVariant(value));
    desktop.send(changed);
}

template <class F> bool pumpUntil(F done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done()) return true;
        QThread::msleep(2);
    }
    return done();
}

void pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(DesktopLookWatch, ReadsThePortalWithoutWaitingAndFollowsItsChanges) {
    (void)viewtest::app();
    PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection desktop = bus.connect(QStringLiteral("look-desktop"));
    FakePortal portal;
    portal.values[{appearance, QStringLiteral("color-scheme")}] = QVariant::fromValue(uint(1));
    portal.values[{interface, QStringLiteral("enable-animations")}] = false;
    ASSERT_TRUE(desktop.registerVirtualObject(path, &portal));
    ASSERT_TRUE(desktop.registerService(service));

    std::vector<DesktopLook> told;
    DesktopLookWatch watch([&told](DesktopLook look) { told.push_back(look); },
                           bus.connect(QStringLiteral("look-app")));
    // Nothing was answered yet: the look is the palette's (light here) until the portal's answer comes.
    EXPECT_FALSE(watch.look().dark);
    EXPECT_TRUE(told.empty());
    ASSERT_TRUE(pumpUntil([&] { return watch.look() == DesktopLook{true, true}; }));
    EXPECT_EQ(portal.reads, 2);
    EXPECT_EQ(told.back(), (DesktopLook{true, true}));

    // Changes come as the portal announces them; a setting of no interest changes nothing.
    const std::size_t before = told.size();
    announce(desktop, QStringLiteral("org.gnome.desktop.wm.preferences"), QStringLiteral("theme"), QStringLiteral("x"));
    announce(desktop, appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(2)));
    ASSERT_TRUE(pumpUntil([&] { return !watch.look().dark; }));
    EXPECT_EQ(told.size(), before + 1);
    announce(desktop, interface, QStringLiteral("enable-animations"), true);
    ASSERT_TRUE(pumpUntil([&] { return !watch.look().reduceMotion; }));
    // A value of another type states nothing: no preference, so the palette's light look.
    announce(desktop, appearance, QStringLiteral("color-scheme"), QStringLiteral("dark"));
    pump(200);
    EXPECT_FALSE(watch.look().dark);
    EXPECT_EQ(told.size(), before + 2);
}

// The one watch drives the app model's reduce-motion setting (which the menu panel and the stage-up
// show read), and the model hands each change to the pet: its brain and its wandering.
TEST(DesktopLookWatch, TheDesktopsReduceMotionReachesThePetThroughTheModel) {
    (void)viewtest::app();
    PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection desktop = bus.connect(QStringLiteral("look-model-desktop"));
    FakePortal portal;
    portal.values[{interface, QStringLiteral("enable-animations")}] = true;
    ASSERT_TRUE(desktop.registerVirtualObject(path, &portal));
    ASSERT_TRUE(desktop.registerService(service));

    DesktopLookWatch watch(nullptr, bus.connect(QStringLiteral("look-model-app")));
    test::ModelRig rig(watch.reduceMotionSetting());
    watch.follow(*rig.model);
    int told = 0;
    QObject::connect(rig.model.get(), &AppModel::reduceMotionChanged, [&told] { ++told; });
    rig.model->start(LaunchOptions());
    rig.model->enter();
    test::ScriptedPet& pet = rig.pet();
    EXPECT_FALSE(pet.reduceMotion);
    const std::size_t wandering = pet.count("wanders on");
    // The first reading is in before the desktop changes its mind.
    ASSERT_TRUE(pumpUntil([&] { return portal.reads == 1; }));
    pump(200);

    announce(desktop, interface, QStringLiteral("enable-animations"), false);
    ASSERT_TRUE(pumpUntil([&] { return rig.model->reduceMotion(); }));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(pet.reduceMotion);
    EXPECT_EQ(pet.count("wanders off"), 1u);
    // The launch's stage-up show plays reduced.
    pet.canShow = true;
    pet.onReady();
    for (auto& action : rig.delayed) action();
    EXPECT_EQ(pet.count("stageShow fox reduced") + pet.count("stageShow dragon_hatchling reduced"),
              pet.count("stageShow fox") + pet.count("stageShow dragon_hatchling") +
                  pet.count("stageShow fox reduced") + pet.count("stageShow dragon_hatchling reduced"));

    announce(desktop, interface, QStringLiteral("enable-animations"), true);
    ASSERT_TRUE(pumpUntil([&] { return !rig.model->reduceMotion(); }));
    EXPECT_FALSE(pet.reduceMotion);
    EXPECT_EQ(pet.count("wanders on"), wandering + 1);
}

TEST(DesktopLookWatch, WithoutThePortalTheLookStaysThePalettes) {
    (void)viewtest::app();
    PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    std::vector<DesktopLook> told;
    DesktopLookWatch watch([&told](DesktopLook look) { told.push_back(look); },
                           bus.connect(QStringLiteral("look-alone")));
    pump(300);
    EXPECT_EQ(watch.look(), (DesktopLook{false, false}));
    EXPECT_TRUE(told.empty());
}

} // namespace
} // namespace pelorix::test
