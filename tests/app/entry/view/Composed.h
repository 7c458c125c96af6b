#pragma once
// The program as its entry composes it (Program's services, windows and Settings services) over a
// home folder of its own: the data folder, the settings file and the login item live in a temporary
// folder, and the buses of the user's session are out of reach. No relay address is set. The pet is
// made only when a test enters the model.
#include "../../../storage/TempFolder.h"
#include "../../shell/PrivateBus.h"
#include "../../shell/Support.h"
#include "../../shell/ViewSupport.h"
#include "entry/Program.h"
#include "packs/ClaimsFile.h"
#include "pet/qt/DesktopLookWatch.h"
#include "shell/Updates.h"
#include "shell/Windows.h"
#include "storage/Output.h"
#include "storage/ProfileStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace pelorix::test {

// The system bus the composed program sees: a private one, where a test may stand in for a daemon.
inline PrivateBus*& systemBusKept() {
    static PrivateBus* bus = nullptr;
    return bus;
}
inline PrivateBus& systemBus() {
    if (!systemBusKept()) systemBusKept() = new PrivateBus();
    return *systemBusKept();
}

// Ends the system bus after the last test, while the application still runs.
struct EndSystemBus : ::testing::Environment {
    void TearDown() override {
        delete systemBusKept();
        systemBusKept() = nullptr;
    }
};

inline void makeComposedApplication() {
    makeApplication<QApplication>("test_app_entry_view", [] {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        const QByteArray system = systemBus().address().toUtf8();
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", system.isEmpty() ? "unix:path=/nonexistent" : system.constData(), 1);
        ::unsetenv("PELORIX_RELAY_BASE");
        qputenv("QT_QUICK_BACKEND", "software");
    });
    // Added after the application's own end, so that it runs first.
    static const bool ending = (::testing::AddGlobalTestEnvironment(new EndSystemBus), true);
    (void)ending;
}

struct Composed {
    TempFolder home;
    std::filesystem::path data;
    std::unique_ptr<DesktopLookWatch> look;
    std::unique_ptr<Updates> updates;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<Windows> windows;
    std::unique_ptr<SettingsWindows> settings;
    int quits = 0;

    // `prepare` writes into the data folder what the user's earlier runs left there.
    explicit Composed(const std::function<void(const std::filesystem::path& data)>& prepare = {},
                      const LaunchOptions& options = LaunchOptions()) {
        makeComposedApplication();
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path() / "share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
        data = Output::folder(options).value_or(std::filesystem::path());
        if (prepare) prepare(data);
        look = std::make_unique<DesktopLookWatch>(nullptr);
        updates = std::make_unique<Updates>();
        model = std::make_unique<AppModel>(Program::services(*look), updates.get());
        look->follow(*model);
        windows = std::make_unique<Windows>(WelcomeTexts::Build{});
        settings = std::make_unique<SettingsWindows>(*model, Program::settingsServices(*model, *windows, *look));
        Program::makeWindows(*model, *windows, *settings, *look,
                             Program::homeActions(*model, *windows, [this] { ++quits; }));
        model->start(options);
    }
    ~Composed() {
        settings.reset();
        windows.reset();
        model.reset();
        updates.reset();
        look.reset();
    }

    QQuickView& homeWindow() {
        windows->openHome(*model);
        return *windows->home();
    }
    QQuickView& settingsWindow(SettingsTab tab) {
        settings->openSettings(tab);
        pump(30);
        return *settings->settings();
    }
};

inline QQuickItem* item(QQuickView& view, const QString& name) {
    QQuickItem* found = nullptr;
    pumpUntil([&] { return (found = find(view.rootObject(), name)) != nullptr; }, 2000);
    return found;
}

// Whether the item and every item above it are shown.
inline bool showing(QQuickItem* item) {
    for (; item; item = item->parentItem())
        if (!item->isVisible()) return false;
    return true;
}

// A real press and release at the middle of an item, as the pointer makes them.
inline void click(QQuickView& view, QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    pump(30);
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at.toPoint()), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at.toPoint()), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
    pump(20);
}

// A key pressed and let go in the view, as the keyboard makes it: to the item with the focus.
inline void key(QQuickView& view, int code) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
    pump(20);
}

inline std::string textOf(QQuickItem* item) {
    return item ? item->property("text").toString().toStdString() : std::string("<no item>");
}

// The moment the tests' stored files are read at.
inline constexpr double someTime = 1'750'000'000;

// A dragon taken in the Collection under a name, and on the desktop; the fox is "Juniper".
inline void takenDragon(const std::filesystem::path& data, const char* name) {
    Claims claims;
    claims.taken["dragon"] = Claim{"dragon", PetID::make(), std::string(name), "2025-06-01"};
    ASSERT_TRUE(ClaimsFile::write(claims, data));
    Profile profile;
    profile.character = "dragon_hatchling";
    profile.petName = "Juniper";
    ASSERT_TRUE(ProfileStore(data).save(profile));
}

} // namespace pelorix::test
