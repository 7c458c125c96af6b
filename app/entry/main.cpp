// The pelorix program: reads its launch options, keeps one instance, loads the user's data, shows
// its tray item and starts the pet, and quits cleanly on Quit or a termination signal.
#include "collection/AccountOwner.h"
#include "home/HomeView.h"
#include "home/MenuBarMark.h"
#include "home/MenuPopup.h"
#include "pet/PetController.h"
#include "pet/PetWords.h"
#include "pet/qt/DesktopLookWatch.h"
#include "pet/qt/NativeStageMaker.h"
#include "pet/qt/WebStageHost.h"
#include "pet/qt/QtPetDesktop.h"
#include "platform/log/JournalLog.h"
#include "platform/keychain/KeychainKeyStore.h"
#include "settings/SettingsWindow.h"
#include "shell/AppDelegate.h"
#include "shell/AppModel.h"
#include "shell/FreedMemory.h"
#include "shell/LoginItem.h"
#include "shell/NeedsNotifier.h"
#include "shell/SystemCalendar.h"
#include "shell/SystemState.h"
#include "shell/Updates.h"
#include "shell/Windows.h"
#include "collection/views/CollectionPage.h"
#include "storage/LaunchGuard.h"
#include "storage/Log.h"
#include "storage/Output.h"
#include "together/TogetherRuntime.h"
#include "together/window/PairingPage.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QSocketNotifier>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace pelorix;

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void writeOut(const std::string& text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

// A termination signal quits through the event loop, so the model stops as on Quit. The handler
// is in place from the start: a signal that comes early waits in the pipe for the loop.
void catchSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

// Ends the event loop without first asking each window to close, as QCoreApplication::quit() does:
// the web stage's view accepts the close yet stays shown, and that loop never ends. Everything that
// must happen at quitting is connected to aboutToQuit, which the loop's end still emits.
void quitNow() { QCoreApplication::exit(0); }

void quitOnSignals() {
    if (signalPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        quitNow();
    });
}


} // namespace

int main(int argc, char** argv) {
    Launch::begin(std::vector<std::string>(argv + 1, argv + argc));
    const LaunchOptions& options = Launch::options();
    // Bad options end the run before anything else is touched, whatever the mode.
    if (const auto line = AppDelegate::refusal(options)) {
        writeOut(*line);
        return 2;
    }
    Log::setSink(std::make_shared<JournalLogSink>());
    catchSignals();

    // The pet's windows, their input shapes and the pointer are X11's: under a Wayland session the
    // program runs through XWayland.
    if (const QByteArray asked = qgetenv("QT_QPA_PLATFORM"); asked.isEmpty() || asked.startsWith("wayland"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    WebStageHost::prepare();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("pelorix"));
    QCoreApplication::setApplicationName(QStringLiteral("pelorix"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The views' texts in the user's language, where we have it.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("pelorix"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
    // The pet's own words and labels, from the same translations.
    PetWords::use([](const char* english) { return QCoreApplication::translate("Menu", english).toStdString(); });

    // The one watch of the desktop's look: the model's reduce-motion setting (and through it the pet,
    // the menu panel and the stage-up show), the panel's and the tray mark's scheme, the stage's
    // effects.
    DesktopLookWatch look(nullptr);

    AppModel::Services services;
    services.folder = [](const LaunchOptions& run) { return Output::folder(run); };
    services.keys = [](const std::filesystem::path& folder) { return KeyStores::make(false, folder); };
    services.makePet = [&look](const LaunchOptions& run, double alpha, bool takesClicks) -> std::unique_ptr<PetControl> {
        return std::make_unique<PetController>(run, alpha, takesClicks, std::make_unique<QtPetDesktop>(),
                                               std::make_unique<NativeStageMaker>(&look));
    };
    services.now = [] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    services.calendar = std::make_shared<SystemCalendar>();
    if (const auto autostart = AutostartEntry::userFolder())
        services.loginItem = std::make_shared<AutostartEntry>(
            *autostart, QCoreApplication::applicationFilePath().toStdString());
    services.reduceMotion = look.reduceMotionSetting();
    services.later = [](double seconds, std::function<void()> action) {
        QTimer::singleShot(static_cast<int>(seconds * 1000), qApp, std::move(action));
    };

    services.notifier = std::make_shared<NeedsNotifier>(QDBusConnection::sessionBus());
    services.stage = []() -> std::optional<std::filesystem::path> {
        if (const auto resources = QtPetDesktop::resourceFolder()) return *resources / "stage";
        return std::nullopt;
    };
    services.together = [] { return std::make_unique<TogetherRuntime>(TogetherRuntime::deployed()); };

    Updates updates;
    AppModel model(std::move(services), &updates);
    if (const auto resources = QtPetDesktop::resourceFolder())
        model.usage().wardrobe = UsageFeed::readWardrobe(*resources / "stage");
    look.follow(model);
    // The Welcome page names the update server; without a configured feed it names none.
    const QString updateHost = Updates::Build::ofThisProgram().feed.host();
    Windows windows(updateHost.isEmpty() ? std::string("the update server") : updateHost.toStdString());
    AppDelegate delegate(model, options, [&windows, &model](std::function<void()> action) {
        windows.showSplash(std::move(action), model.reduceMotion(), LaunchSplash::seconds);
    });
    if (const auto status = delegate.launchFinished()) {
        if (const auto& line = delegate.exitLine()) writeOut(*line);
        return *status;
    }

    // Settings and Feedback, kept by their own keeper and opened through the window keeper.
    const auto resources = QtPetDesktop::resourceFolder();
    const std::optional<std::filesystem::path> stageFolder =
        resources ? std::optional(*resources / "stage") : std::nullopt;
    SettingsServices settingsServices = SettingsServices::ofThisProgram(stageFolder);
    settingsServices.confirmDelete = [&windows, &model] { windows.confirmDelete(model); };
    settingsServices.dark = [&look] { return look.look().dark; };
    settingsServices.openPairing = [&windows, &model] { windows.openPairing(model); };
    SettingsWindows settingsWindows(model, std::move(settingsServices));
    windows.settingsOpener = [&settingsWindows](AppModel&, const std::string& tab) {
        settingsWindows.openSettings(fromRaw<SettingsTab>(tab));
    };
    windows.feedbackOpener = [&settingsWindows](AppModel&) { settingsWindows.openFeedback(); };
    const auto openSettings = [&windows, &model](const char* tab) {
        return [&windows, &model, tab] { windows.openSettings(model, tab); };
    };
    const auto openFeedback = [&windows, &model] { windows.openFeedback(model); };

    windows.setCollectionMaker([](AppModel& owner, bool wardrobeOnly, CollectionTabs* tabs) {
        return CollectionPage::makeWindow(owner, wardrobeOnly, tabs, Windows::darkScheme());
    });
    windows.setNamingMaker([](AppModel& owner, std::function<void()> close) {
        return CollectionPage::makeNamingWindow(owner, std::move(close), Windows::darkScheme());
    });
    windows.setPairingMaker([](AppModel& owner, std::function<void()> close) -> QQuickView* {
        TogetherRuntime* together = owner.together();
        if (!together) return nullptr;
        return PairingPage::makeWindow(together->controller(), together->relayConfigured(), std::move(close),
                                       Windows::darkScheme());
    });
    MenuPanel::Actions menuActions{openSettings(""), openSettings("time"), openSettings("help"), openFeedback,
                                   [] { quitNow(); }};
    // The panel steps aside for the window its link opens.
    MenuPopup* shownMenu = nullptr;
    menuActions.collection = [&windows, &model, &shownMenu] {
        if (shownMenu) shownMenu->close();
        windows.openCollection(model, 0);
    };
    menuActions.wardrobe = [&windows, &model, &shownMenu] {
        if (shownMenu) shownMenu->close();
        windows.openWardrobe(model);
    };
    menuActions.pairing = [&windows, &model, &shownMenu] {
        if (shownMenu) shownMenu->close();
        windows.openPairing(model);
    };
    MenuPanel::Actions homeActions{openSettings(""), openSettings("time"), openSettings("help"), openFeedback,
                                   [] { quitNow(); }};
    homeActions.collection = [&windows, &model] { windows.openCollection(model, 0); };
    homeActions.wardrobe = [&windows, &model] { windows.openWardrobe(model); };
    homeActions.pairing = [&windows, &model] { windows.openPairing(model); };
    const auto openKeepsakes = openSettings("together");
    windows.setHomeMaker([&look, homeActions, stageFolder, openKeepsakes](AppModel& shared) {
        return makeHomeWindow(shared, homeActions, look.look().dark, stageFolder, openKeepsakes);
    });
    MenuBarMark mark(model, {openSettings(""), openFeedback, [] { quitNow(); }, [&windows, &model] { windows.openHome(model); }});
    MenuPopup menu(model, menuActions);
    shownMenu = &menu;
    // The splash's time runs in the event loop, so the tray item is there when it ends.
    QObject::connect(&delegate, &AppDelegate::enteredAfterSplash, &windows,
                     [&windows, &model, &mark] { windows.afterEntering(model, mark.visible()); });
    // Placed in the taskbar (the "Dock" places), the app opens with its Home window.
    QObject::connect(&delegate, &AppDelegate::enteredAfterSplash, &windows, [&windows, &model] {
        if (model.profile().place != AppPlace::menuBar) windows.openHome(model);
    });
    QObject::connect(&mark, &MenuBarMark::opened, &menu, [&menu](const QRect& place) { menu.toggle(place); });
    QObject::connect(&look, &DesktopLookWatch::lookChanged, &menu, [&menu, &mark, &windows](DesktopLook now) {
        menu.setDark(now.dark);
        mark.setDark(now.dark);
        setHomeDark(windows.home(), now.dark);
    });
    QObject::connect(&look, &DesktopLookWatch::lookChanged, &settingsWindows,
                     [&settingsWindows](DesktopLook now) { settingsWindows.setDark(now.dark); });
    menu.setDark(look.look().dark);
    mark.setDark(look.look().dark);
    // The account session kept from an earlier run, read off the main thread. There is nothing to
    // sign in to without a relay, and a run on other data than the user's leaves the keychain's
    // session alone (reading it may remove an expired one).
    AccountOwner account(AccountOwner::standard(std::make_shared<KeychainKeyStore>()));
    if (RelayOrigin::deployed().base && Output::usesRealData(options)) account.keeper().start();
    SystemState state(model.lifecycle(), QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    state.watchDesktops();

    // Once the pet runs, what starting it freed goes back to the system; a few seconds on, when its
    // loading is over and its first frames are drawn.
    QObject::connect(&model, &AppModel::sceneChanged, &app, [&model] {
        if (model.scene() == SceneState::running) QTimer::singleShot(3000, qApp, [] { FreedMemory::giveBack(); });
    });

    quitOnSignals();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.willTerminate(); });
    return QApplication::exec();
}
