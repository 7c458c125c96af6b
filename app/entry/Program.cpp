/*
 * Wires the program together from closures. The functions here fill the model's services, the
 * Settings services, the Home links and the window makers, while the work itself is done by the
 * classes they call. Most closures hold the model, the window keeper, the Settings keeper or the
 * look watch by reference, so those objects must outlive whatever stores the closures. The
 * desktop's dark scheme is read when a closure runs, so a window made later gets the scheme of
 * that moment.
 */
#include "entry/Program.h"

#include "collection/views/CollectionPage.h"
#include "home/HomeView.h"
#include "pet/PetController.h"
#include "pet/qt/DesktopLookWatch.h"
#include "pet/qt/NativeStageMaker.h"
#include "pet/qt/QtPetDesktop.h"
#include "pet/qt/QtPetSound.h"
#include "platform/keychain/KeychainKeyStore.h"
#include "shell/NeedsNotifier.h"
#include "shell/SystemCalendar.h"
#include "shell/Windows.h"
#include "storage/Output.h"
#include "together/TogetherRuntime.h"
#include "together/window/PairingPage.h"
#include "weather/Weather.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QTimer>

namespace pelorix::Program {

std::optional<std::filesystem::path> stageFolder() {
    // The folder is joined to the path without a check that it exists.
    if (const auto resources = QtPetDesktop::resourceFolder()) return *resources / "stage";
    return std::nullopt;
}

AppModel::Services services(DesktopLookWatch& look) {
    AppModel::Services services;
    services.folder = [](const LaunchOptions& run) { return Output::folder(run); };
    services.keys = [](const std::filesystem::path& folder) { return KeyStores::make(false, folder); };
    // One watch of the power mode, heard by the pet (which rests in low power) and the weather feed.
    std::shared_ptr<PowerMode> power = Weather::power();
    // The closure's copy of `power` keeps the one watch alive for pets made later, while `look` is
    // borrowed. A call builds a new controller that owns its own desktop and stage maker.
    services.makePet = [&look, power](const LaunchOptions& run, double alpha,
                                      bool takesClicks) -> std::unique_ptr<PetControl> {
        return std::make_unique<PetController>(run, alpha, takesClicks, std::make_unique<QtPetDesktop>(power),
                                               std::make_unique<NativeStageMaker>(&look));
    };
    // The standard services come with their own `power` member, which is replaced here so that the
    // feed and the pet hear the same watch.
    services.weather = [power](std::function<double()> now) {
        Weather::Services weather = Weather::standard(std::move(now));
        weather.power = power;
        return weather;
    };
    // Wall-clock seconds with the milliseconds as a fraction: 1500 ms gives 1.5. Setting the
    // system clock moves it, backward too.
    services.now = [] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    services.calendar = std::make_shared<SystemCalendar>();
    // Without an autostart folder `loginItem` keeps its default. The program's path comes from Qt,
    // so the application object must exist before this runs.
    if (const auto autostart = AutostartEntry::userFolder())
        services.loginItem = std::make_shared<AutostartEntry>(
            *autostart, QCoreApplication::applicationFilePath().toStdString());
    services.reduceMotion = look.reduceMotionSetting();
    // The delay is cut to whole milliseconds: 1.2345 s waits 1234 ms. With `qApp` as context the
    // action runs on the application's thread, and is dropped if the application object goes
    // first.
    services.later = [](double seconds, std::function<void()> action) {
        QTimer::singleShot(static_cast<int>(seconds * 1000), qApp, std::move(action));
    };
    services.notifier = std::make_shared<NeedsNotifier>(QDBusConnection::sessionBus());
    // Looked up anew at each call, unlike the Home maker in makeWindows, which keeps one result.
    services.stage = [] { return stageFolder(); };
    services.together = [] { return std::make_unique<TogetherRuntime>(TogetherRuntime::deployed()); };
    return services;
}

SettingsServices settingsServices(AppModel& model, Windows& windows, DesktopLookWatch& look) {
    // Starts from the program's own defaults and then sets the members that need the windows, the
    // look or the sound.
    SettingsServices services = SettingsServices::ofThisProgram();
    services.confirmDelete = [&windows, &model] { windows.confirmDelete(model); };
    services.dark = [&look] { return look.look().dark; };
    services.audible = [] { return QtPetSounds::audible(); };
    services.openPairing = [&windows, &model] { windows.openPairing(model); };
    services.openCollection = [&windows, &model] { windows.openCollection(model, 0); };
    services.openWardrobe = [&windows, &model] { windows.openWardrobe(model); };
    return services;
}

MenuPanel::Actions homeActions(AppModel& model, Windows& windows, std::function<void()> quit) {
    // The inner closure keeps the bare pointer `tab`, not a copy of the text. String literals last
    // as long as the program; a pointer into a temporary string would dangle by the time the link
    // is clicked.
    const auto openSettings = [&windows, &model](const char* tab) {
        return [&windows, &model, tab] { windows.openSettings(model, tab); };
    };
    // Filled by position, so the order must follow the members of Actions. The closures would
    // still compile if swapped, and the links would then open the wrong windows.
    MenuPanel::Actions actions{openSettings(""), openSettings("time"), openSettings("help"),
                               [&windows, &model] { windows.openFeedback(model); }, std::move(quit)};
    actions.collection = [&windows, &model] { windows.openCollection(model, 0); };
    actions.wardrobe = [&windows, &model] { windows.openWardrobe(model); };
    actions.pairing = [&windows, &model] { windows.openPairing(model); };
    return actions;
}

void makeWindows(AppModel& model, Windows& windows, SettingsWindows& settings, DesktopLookWatch& look,
                 MenuPanel::Actions home) {
    // The model passed in is ignored, since the Settings keeper was built with its own.
    windows.settingsOpener = [&settings](AppModel&, const std::string& tab) {
        settings.openSettings(fromRaw<SettingsTab>(tab));
    };
    windows.feedbackOpener = [&settings](AppModel&) { settings.openFeedback(); };
    // Every window takes the desktop's scheme from the one watch of its look.
    windows.setCollectionMaker([&look](AppModel& owner, bool wardrobeOnly, CollectionTabs* tabs) {
        return CollectionPage::makeWindow(owner, wardrobeOnly, tabs, look.look().dark);
    });
    windows.setNamingMaker([&look](AppModel& owner, std::function<void()> close) {
        return CollectionPage::makeNamingWindow(owner, std::move(close), look.look().dark);
    });
    // Gives null when the model has no Together runtime, so the caller must be ready for no
    // window.
    windows.setPairingMaker([&look](AppModel& owner, std::function<void()> close) -> QQuickView* {
        TogetherRuntime* together = owner.together();
        if (!together) return nullptr;
        return PairingPage::makeWindow(together->controller(), together->relayConfigured(), std::move(close),
                                       look.look().dark);
    });
    windows.setWelcomeMaker([&look](AppModel& owner, WelcomePage* page) {
        return makeWelcomeWindow(owner, page, look.look().dark, Windows::iconImages());
    });
    // Found once, then copied into the maker below, so later Home windows use the same folder.
    const std::optional<std::filesystem::path> stage = stageFolder();
    // `home` is moved into the maker but stays const there, so making one Home window cannot empty
    // the links for the next.
    windows.setHomeMaker([&look, &windows, &model, home = std::move(home), stage](AppModel& shared) {
        return makeHomeWindow(shared, home, look.look().dark, stage,
                              [&windows, &model] { windows.openSettings(model, "together"); });
    });
}

void entered(AppModel& model, Windows& windows, std::function<bool()> trayShown) {
    // `trayShown` is moved into the callback, as this function may return before the splash ends.
    // An empty function counts as no tray.
    windows.afterSplash([&model, &windows, trayShown = std::move(trayShown)] {
        // Asked once the splash is gone: a tray host has had its time to take the item.
        const bool tray = trayShown && trayShown();
        // Comes before the Home window is considered. With the place at menuBar and the tray
        // shown, nothing more opens here; with the tray missing, Home opens whatever the place.
        windows.afterEntering(model, tray);
        // Placed in the task bar, the app opens with its Home window; so it does where no tray shows
        // its item, for the Home window is then the way in.
        if (model.profile().place != AppPlace::menuBar || !tray) windows.openHome(model);
    });
}

} // namespace pelorix::Program
