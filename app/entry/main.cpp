// The pelorix program: reads its launch options, keeps one instance, loads the user's data, shows
// its tray item and starts the pet, and quits cleanly on Quit or a termination signal.
#include "collection/AccountOwner.h"
#include "collection/views/CollectionPage.h"
#include "desktop/StageWarmup.h"
#include "entry/Program.h"
#include "home/HomeView.h"
#include "home/MenuBarMark.h"
#include "home/MenuPopup.h"
#include "pet/PetController.h"
#include "pet/PetWords.h"
#include "pet/qt/DesktopLookWatch.h"
#include "pet/qt/NativeStageMaker.h"
#include "pet/qt/QtPetDesktop.h"
#include "pet/qt/QtPetSound.h"
#include "pet/qt/WebStageHost.h"
#include "platform/keychain/KeychainKeyStore.h"
#include "platform/locale/PhraseTranslator.h"
#include "platform/log/JournalLog.h"
#include "platform/quick/QuickBackend.h"
#include "settings/SettingsWindow.h"
#include "shell/AppDelegate.h"
#include "shell/AppModel.h"
#include "shell/FreedMemory.h"
#include "shell/LoginItem.h"
#include "shell/NeedsNotifier.h"
#include "shell/RunningCopy.h"
#include "shell/SystemCalendar.h"
#include "shell/SystemState.h"
#include "shell/Updates.h"
#include "shell/Windows.h"
#include "stagewindow/NativeStageView.h"
#include "storage/LaunchGuard.h"
#include "storage/Log.h"
#include "storage/Output.h"
#include "together/RelayOrigin.h"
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
    if (options.stage != LaunchOptions::Stage::web) native::NativeStageView::prepare();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("pelorix"));
    QCoreApplication::setApplicationName(QStringLiteral("pelorix"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The web stage's engine, whose page draws with WebGL, is left on the OpenGL path it was made for.
    if (options.stage != LaunchOptions::Stage::web) chooseQuickBackend();
    // The views' texts in the user's language, where we have it.
    auto* translator = new PhraseTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("pelorix"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
    // The pet's own words and labels, from the same translations.
    // The bubbles lay out their own lines, so the joiners that hold Japanese phrases together stay out.
    PetWords::use([](const char* english) {
        return QCoreApplication::translate("Menu", english).remove(QChar(0x2060)).toStdString();
    });

    // The one watch of the desktop's look: the model's reduce-motion setting (and through it the pet,
    // the menu panel and the stage-up show), the panel's and the tray mark's scheme, the stage's
    // effects.
    DesktopLookWatch look(nullptr);

    AppModel::Services services = Program::services(look);

    Updates updates;
    AppModel model(std::move(services), &updates);
    if (const auto stage = Program::stageFolder()) model.feeds().usage().wardrobe = UsageFeed::readWardrobe(*stage);
    look.follow(model);
    // The Welcome page tells what this build sends: to the relay when its address is set, to the
    // update server when the build has a feed it can check.
    WelcomeTexts::Build reach;
    reach.relay = RelayOrigin::deployed().base.has_value();
    if (const Updates::Build feed = Updates::Build::ofThisProgram(); feed.publicKey && feed.feed.isValid()) {
        const QString host = feed.feed.host();
        reach.updateHost = host.isEmpty() ? std::string("the update server") : host.toStdString();
    }
    Windows windows(reach);
    // The stage's shader code is built while the splash shows, and the splash stays until the pet's
    // first frame is on the screen (or LaunchSplash's longest wait).
    std::unique_ptr<native::StageWarmup> warmup;
    AppDelegate delegate(model, options, [&windows, &model, &look, &warmup, &options](std::function<void()> action) {
        if (const auto stage = Program::stageFolder(); stage && options.stage == LaunchOptions::Stage::brain)
            warmup = std::make_unique<native::StageWarmup>(*stage, model.profile().character, height(model.profile().size));
        windows.showSplash(std::move(action), model.reduceMotion(), LaunchSplash::seconds, look.look().dark,
                           [&model] { return model.pet() && model.scene() == SceneState::starting; });
    });
    if (const auto status = delegate.launchFinished()) {
        if (const auto& line = delegate.exitLine()) writeOut(*line);
        // Launching again is how a user finds a program that shows nothing: the running copy
        // brings its Home window forward.
        if (delegate.anotherRuns() && RunningCopy::askToComeForward(QDBusConnection::sessionBus()))
            Log::note(Log::Category::lifecycle, "the running copy was asked to show its Home window");
        return *status;
    }

    // Settings and Feedback, kept by their own keeper and opened through the window keeper.
    SettingsWindows settingsWindows(model, Program::settingsServices(model, windows, look));
    const MenuPanel::Actions homeActions = Program::homeActions(model, windows, [] { quitNow(); });
    MenuPanel::Actions menuActions = homeActions;
    // The panel steps aside for the window its link opens.
    MenuPopup* shownMenu = nullptr;
    const auto stepAside = [&shownMenu](std::function<void()> open) {
        return [&shownMenu, open = std::move(open)] {
            if (shownMenu) shownMenu->close();
            open();
        };
    };
    menuActions.collection = stepAside(homeActions.collection);
    menuActions.wardrobe = stepAside(homeActions.wardrobe);
    menuActions.pairing = stepAside(homeActions.pairing);
    Program::makeWindows(model, windows, settingsWindows, look, homeActions);
    MenuBarMark mark(model, {homeActions.settings, homeActions.feedback, homeActions.quit,
                             [&windows, &model] { windows.openHome(model); }});
    MenuPopup menu(model, menuActions);
    shownMenu = &menu;
    // The splash's time runs in the event loop, so the tray item is there when it ends.
    QObject::connect(&delegate, &AppDelegate::enteredAfterSplash, &windows, [&windows, &model, &mark] {
        Program::entered(model, windows, [&mark] { return mark.visible(); });
    });
    // A tray that goes for good (not one that restarts) leaves the Home window as the way in.
    QTimer trayGone;
    trayGone.setSingleShot(true);
    trayGone.setInterval(5000);
    QObject::connect(&trayGone, &QTimer::timeout, &windows, [&windows, &model, &mark, &delegate] {
        if (delegate.started() && !mark.visible()) windows.openHome(model);
    });
    const auto keepHome = [&windows, &model, &mark] {
        windows.setHomeKept(!mark.visible() || model.profile().place == AppPlace::dock);
    };
    keepHome();
    QObject::connect(&model, &AppModel::profileChanged, &windows, keepHome);
    QObject::connect(&mark, &MenuBarMark::shownChanged, &trayGone, [&trayGone, keepHome, &windows](bool shown) {
        keepHome();
        windows.setTrayShown(shown);
        if (shown) trayGone.stop();
        else trayGone.start();
    });
    // Launched again: the Home window comes forward, once the splash is over.
    bool homeAsked = false;
    RunningCopy runningCopy(QDBusConnection::sessionBus(), [&windows, &model, &delegate, &homeAsked] {
        if (delegate.started()) windows.openHome(model);
        else homeAsked = true;
    });
    QObject::connect(&delegate, &AppDelegate::enteredAfterSplash, &windows, [&windows, &model, &homeAsked] {
        if (homeAsked) windows.openHome(model);
    });
    QObject::connect(&mark, &MenuBarMark::opened, &menu, [&menu](const QRect& place) { menu.toggle(place); });
    QObject::connect(&look, &DesktopLookWatch::lookChanged, &menu, [&menu, &mark, &windows](DesktopLook now) {
        windows.setSplashDark(now.dark);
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

    // A closed window's view, engine and pictures go with it; what they freed goes back to the
    // system once their teardown is over.
    const auto giveBackSoon = [] { QTimer::singleShot(3000, qApp, [] { FreedMemory::giveBack(); }); };
    windows.closed = giveBackSoon;
    settingsWindows.closed = giveBackSoon;
    menu.closed = giveBackSoon;

    quitOnSignals();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.willTerminate(); });
    return QApplication::exec();
}
