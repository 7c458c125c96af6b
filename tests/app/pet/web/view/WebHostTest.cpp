// The web stage host with real pages in the web engine: the stage session's first messages both
// ways, what the page may not do (navigate, open windows, reach other hosts, use what the injected
// script takes away), bad posts, a page that stops answering its calls, and the view that goes where
// the page asks (the stage's own page keeps it on the pet window).
#include "pet/PetController.h"
#include "pet/PetProbe.h"
#include "pet/PetPanels.h"
#include "pet/PetPointer.h"
#include "pet/StageHolder.h"
#include "pet/StageSession.h"
#include "pet/qt/NativeStageMaker.h"
#include "pet/qt/QtPetDesktop.h"
#include "pet/qt/WebStageHost.h"
#include "pet/qt/WebStageModule.h"
#include "pet/qt/web/WebEngineStage.h"
#include "platform/x11/X11Input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <unistd.h>

// The web engine frees some of its own objects through a base of another size, which the address
// sanitizer's operator delete would stop the program for; the fault is not ours to mend.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
// What the web engine and the system libraries it starts still hold when the program ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace pelorix {
namespace {

namespace fs = std::filesystem;

QApplication*& webApp() {
    static QApplication* app = nullptr;
    return app;
}

struct EndWebApplication : ::testing::Environment {
    void TearDown() override {
        delete webApp();
        webApp() = nullptr;
    }
};

void makeWebApp() {
    if (webApp()) return;
    (void)dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    // The web engine's sandbox cannot run as root, and under a virtual display without a GPU only the
    // blocklist's override gives pages WebGL 2.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-gpu-blocklist");
    WebStageHost::prepare();
    static int argc = 1;
    static char name[] = "test_app_pet_web_view";
    static char* argv[] = {name, nullptr};
    webApp() = new QApplication(argc, argv);
    ::testing::AddGlobalTestEnvironment(new EndWebApplication);
}

// The web stage's module as built beside the program: the tests drive the view the program opens.
WebStageViewMaker builtModule() {
    static const WebStageModule::Opened opened =
        WebStageModule::open({fs::path(PELORIX_WEBSTAGE_MODULE).parent_path()});
    return opened.make;
}

QWebEngineView* webView(const WebStageHost& host) { return qobject_cast<QWebEngineView*>(host.view()); }

template <class Done>
bool waitFor(Done done, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// A stage folder holding a page whose script is given.
struct WebFolder {
    fs::path root;
    explicit WebFolder(const std::string& script) {
        static int n = 0;
        root = fs::temp_directory_path() / ("pelorix-webhost-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        std::ofstream(root / "index.html")
            << "<!doctype html><html><head><meta charset=\"utf-8\">"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'self'; "
               "connect-src 'self' blob:\">"
               "</head><body><a id=\"out\" href=\"https://example.org/\">out</a>"
               "<script src=\"page.js\"></script></body></html>";
        std::ofstream(root / "page.js") << script;
        std::ofstream(root / "data" / "numbers.json") << "[1,2,3]";
    }
    ~WebFolder() { fs::remove_all(root); }
};

struct Host {
    double now = 100;
    std::unique_ptr<WebStageHost> host;
    std::vector<StageMessage> heard;
    int terminated = 0;

    explicit Host(const WebFolder& folder) {
        makeWebApp();
        WebStageHost::Options options;
        options.root = folder.root;
        options.width = 320;
        options.height = 240;
        options.clock = [this] { return now; };
        options.maker = builtModule();
        host = WebStageHost::make(options);
        if (!host) return;
        host->onMessage = [this](const StageMessage& m) { heard.push_back(m); };
        host->onTerminate = [this] { ++terminated; };
        host->view()->show();
        host->load();
    }
    template <class T>
    int count() const {
        int n = 0;
        for (const auto& m : heard)
            if (std::holds_alternative<T>(m.value)) ++n;
        return n;
    }
};

const char* const sessionPage = R"JS(
const post = (m) => globalThis.messageHandlers.stage.postMessage(JSON.stringify(m));
globalThis.stageReceive = async (text) => {
  const m = JSON.parse(text);
  if (m.t === 'init') {
    return JSON.stringify({ t: 'ready', firstFrameMs: 12, body: { x: 1, y: 2 }, outside: { x: 3, y: 4 }, aims: [] });
  }
  return '';
};
post({ t: 'hello', v: 1, three: 'webgl2' });
)JS";

TEST(WebStageHost, HelloComesPostedAndReadyComesAsTheAnswerToACall) {
    WebFolder folder(sessionPage);
    Host h(folder);
    ASSERT_NE(h.host, nullptr);
    ASSERT_TRUE(waitFor([&] { return h.count<StageMessage::Hello>() == 1; }));
    h.host->send(R"({"t":"init","text":"\"); throw 1; (\""})");
    h.host->send(R"({"t":"other"})");
    // The page's script runs before the view reports its load finished, so the load is waited for too.
    ASSERT_TRUE(waitFor([&] {
        return h.count<StageReady>() == 1 && h.host->core().calls().count() == 0 && h.host->core().finishedLoads() >= 1;
    }));
    EXPECT_EQ(h.host->core().failedCalls(), 0);
    EXPECT_EQ(h.host->core().finishedLoads(), 1);
    EXPECT_GE(h.host->scheme().served(), 2);
    EXPECT_EQ(h.host->core().inbox().dropped().total(), 0);
}

const char* const badPostsPage = R"JS(
const post = (m) => globalThis.messageHandlers.stage.postMessage(m);
post(42);
post({ t: 'hello', v: 1, three: 'webgl2' });
post('x'.repeat(8193));
post(JSON.stringify({ t: 'hello', v: 1, three: 'webgl2' }));
)JS";

TEST(WebStageHost, OnlyStringsWithinTheSizeLimitArePostedMessages) {
    WebFolder folder(badPostsPage);
    Host h(folder);
    ASSERT_NE(h.host, nullptr);
    ASSERT_TRUE(waitFor([&] { return h.count<StageMessage::Hello>() == 1; }));
    EXPECT_EQ(h.host->core().inbox().dropped().malformed, 2);
    EXPECT_EQ(h.host->core().inbox().dropped().tooLarge, 1);
    EXPECT_EQ(h.heard.size(), 1u);
}

// The page reads files the way the stage page does (XMLHttpRequest), tries what it may not, and
// posts what it found as the message of an "error" message, then tries to leave.
const char* const lockdownPage = R"JS(
const checks = [];
checks.push(typeof WebAssembly === 'undefined' ? 'nowasm' : 'wasm');
checks.push(typeof RTCPeerConnection === 'undefined' ? 'nortc' : 'rtc');
checks.push(navigator.mediaDevices === undefined ? 'nomedia' : 'media');
const read = (url) => new Promise((resolve) => {
  const x = new XMLHttpRequest();
  x.open('GET', url);
  x.onload = () => resolve(x.status === 200 ? x.responseText : 'status' + x.status);
  x.onerror = () => resolve(null);
  x.send();
});
(async () => {
  const own = await read('data/numbers.json');
  checks.push(own === '[1,2,3]' ? 'own' : 'own:' + own);
  checks.push((await read('../secret')) === null ? 'parentrefused' : 'parentserved');
  checks.push((await read('pelorix://other/index.html')) === null ? 'otherrefused' : 'otherserved');
  checks.push((await read('https://example.org/')) === null ? 'webrefused' : 'webserved');
  checks.push(window.open('https://example.org/') ? 'window' : 'nowindow');
  const link = document.getElementById('out');
  link.click();
  checks.push(link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true })) ? 'clicked' : 'noclick');
  globalThis.messageHandlers.stage.postMessage(JSON.stringify({ t: 'error', where: 'page', message: checks.join(' ') }));
  setTimeout(() => { location.href = 'https://example.org/'; }, 50);
})();
)JS";

TEST(WebStageHost, ThePageCanReachNothingButItsFolderAndCannotLeave) {
    WebFolder folder(lockdownPage);
    Host h(folder);
    ASSERT_NE(h.host, nullptr);
    ASSERT_TRUE(waitFor([&] { return h.count<StageMessage::Error>() == 1; }));
    const auto& error = std::get<StageMessage::Error>(h.heard.back().value);
    EXPECT_EQ(error.message, "nowasm nortc nomedia own parentrefused otherrefused webrefused nowindow noclick");
    // The page's own attempt to leave is cancelled inside the page; a navigation that reaches the
    // host anyway (here made from outside) is refused unless it is the page itself, in the main frame.
    webView(*h.host)->page()->load(QUrl(QStringLiteral("https://example.org/")));
    ASSERT_TRUE(waitFor([&] { return h.host->core().refusedNavigations() == 1; }, 5000)) << h.host->core().refusedNavigations();
    webView(*h.host)->page()->load(QUrl(QStringLiteral("pelorix://stage/data/numbers.json")));
    ASSERT_TRUE(waitFor([&] { return h.host->core().refusedNavigations() == 2; }, 5000)) << h.host->core().refusedNavigations();
    // The view names a requested address at once and goes back to the page's when the request is
    // refused, a moment later on a loaded machine.
    const auto shown = [&] { return webView(*h.host)->url().toString().toStdString(); };
    EXPECT_TRUE(waitFor([&] { return shown() == "pelorix://stage/index.html"; }, 5000)) << shown();
    EXPECT_EQ(h.host->core().finishedLoads(), 1);
    h.host->load();
    ASSERT_TRUE(waitFor([&] { return h.host->core().finishedLoads() == 2; }));
    EXPECT_EQ(h.host->core().refusedNavigations(), 2);
}

const char* const frozenPage = R"JS(
globalThis.stageReceive = (text) => new Promise(() => {});
)JS";

TEST(WebStageHost, APageThatNeverAnswersIsFrozenAfterFiveSecondsAndALoadForgetsItsCalls) {
    WebFolder folder(frozenPage);
    Host h(folder);
    ASSERT_NE(h.host, nullptr);
    ASSERT_TRUE(waitFor([&] { return h.host->core().finishedLoads() == 1; }));
    h.host->send(R"({"t":"init"})");
    EXPECT_EQ(h.host->core().calls().count(), 1u);
    EXPECT_FALSE(h.host->frozen(h.now + 4.9));
    EXPECT_TRUE(h.host->frozen(h.now + 5));
    for (int i = 0; i < 40; ++i)
        h.host->send(R"({"t":"x"})");
    EXPECT_EQ(h.host->core().calls().count(), CallLedger::limit);
    h.host->load();
    EXPECT_EQ(h.host->core().calls().count(), 0u);
    EXPECT_FALSE(h.host->frozen(h.now + 100));
    ASSERT_TRUE(waitFor([&] { return h.host->core().finishedLoads() == 2; }));
}

// A page that answers every text with what it was last told of reduced motion.
const char* const motionPage = R"JS(
globalThis.stageReceive = async (text) =>
  JSON.stringify({ t: 'error', where: 'motion', message: String(globalThis.pelorixReducedMotion) });
)JS";

TEST(WebStageHost, ThePageIsToldReducedMotionBeforeTheTextThatFollowsAChangeAndAgainAfterALoad) {
    WebFolder folder(motionPage);
    Host h(folder);
    ASSERT_NE(h.host, nullptr);
    bool reduced = true;
    h.host->reducedMotion = [&] { return reduced; };
    std::vector<std::string> told;
    h.host->onMessage = [&](const StageMessage& m) {
        if (const auto* e = std::get_if<StageMessage::Error>(&m.value)) told.push_back(e->message);
    };
    ASSERT_TRUE(waitFor([&] { return h.host->core().finishedLoads() == 1; }));
    const auto say = [&](std::size_t n) {
        h.host->send(R"({"t":"x"})");
        return waitFor([&] { return told.size() == n; });
    };
    ASSERT_TRUE(say(1));
    reduced = false;
    ASSERT_TRUE(say(2));
    ASSERT_TRUE(say(3));
    EXPECT_EQ(told, (std::vector<std::string>{"true", "false", "false"}));

    // A new page knows nothing until it is told again.
    reduced = true;
    h.host->load();
    ASSERT_TRUE(waitFor([&] { return h.host->core().finishedLoads() == 2; }));
    ASSERT_TRUE(say(4));
    EXPECT_EQ(told.back(), "true");
}

// A page that asks for the view a text names and answers every text with what it was last told of
// where its view stands (numbered, as the same error twice is heard once).
const char* const viewPage = R"JS(
let answers = 0;
globalThis.stageReceive = async (text) => {
  const m = JSON.parse(text);
  if (m.t === 'ask') globalThis.pelorixView(m.ask, m.x, m.y, m.w, m.h);
  const told = JSON.stringify(globalThis.pelorixViewAt ?? null);
  return JSON.stringify({ t: 'error', where: 'view', message: `${++answers} ${told}` });
};
)JS";

TEST(WebStageHost, TheViewGoesWhereThePageAsksOnWholePointsAndThePageIsToldWhere) {
    WebFolder folder(viewPage);
    Host h(folder);
    ASSERT_NE(h.host, nullptr);
    std::vector<std::string> told;
    h.host->onMessage = [&](const StageMessage& m) {
        if (const auto* e = std::get_if<StageMessage::Error>(&m.value))
            told.push_back(e->message.substr(std::min(e->message.size(), e->message.find(' ') + 1)));
    };
    ASSERT_TRUE(waitFor([&] { return h.host->core().finishedLoads() == 1; }));
    const auto say = [&](const std::string& text) {
        const std::size_t n = told.size() + 1;
        // Time enough between answers that the inbox's rate for errors never drops one.
        h.now += 10;
        h.host->send(text);
        return waitFor([&] { return told.size() == n; });
    };
    const auto geometry = [&] { return h.host->view()->geometry(); };
    ASSERT_TRUE(say(R"({"t":"ask","ask":1,"x":40,"y":50,"w":120,"h":90})"));
    EXPECT_TRUE(waitFor([&] { return geometry() == QRect(40, 50, 120, 90); }, 5000)) << geometry().x();
    ASSERT_TRUE(say(R"({"t":"x"})"));
    EXPECT_EQ(told.back(), "[1,40,50]");

    // Views the rule does not make leave the view where it is, and the page is told nothing new.
    for (const char* bad : {R"({"t":"ask","ask":2,"x":10.5,"y":50,"w":120,"h":90})",
                            R"({"t":"ask","ask":3,"x":10,"y":50,"w":40000,"h":90})",
                            R"({"t":"ask","ask":4,"x":10,"y":50,"w":0,"h":90})",
                            R"({"t":"ask","ask":0.5,"x":10,"y":50,"w":20,"h":90})"}) {
        ASSERT_TRUE(say(bad));
        ASSERT_TRUE(say(R"({"t":"x"})"));
        EXPECT_EQ(told.back(), "[1,40,50]") << bad;
        EXPECT_EQ(geometry(), QRect(40, 50, 120, 90)) << bad;
    }

    // The pet walks and grows: the view follows, and the page hears of the latest ask.
    ASSERT_TRUE(say(R"({"t":"ask","ask":7,"x":300,"y":20,"w":260,"h":200})"));
    EXPECT_TRUE(waitFor([&] { return geometry() == QRect(300, 20, 260, 200); }, 5000));
    ASSERT_TRUE(say(R"({"t":"x"})"));
    EXPECT_EQ(told.back(), "[7,300,20]");
}

// A stage folder among the resources whose page stands in for the stage: it greets, reports its first
// frame, and answers every pointer sample inside the pet window with a hit.
const char* const hitPage = R"JS(
const post = (m) => globalThis.messageHandlers.stage.postMessage(JSON.stringify(m));
globalThis.stageReceive = async (text) => {
  const m = JSON.parse(text);
  if (m.t === 'init') {
    return JSON.stringify({ t: 'ready', firstFrameMs: 12, body: { x: 1, y: 2 }, outside: { x: 3, y: 4 }, aims: [] });
  }
  if (m.t === 'cursor') return JSON.stringify({ t: 'hit', on: true, zone: 'none', seq: m.seq });
  return '';
};
post({ t: 'hello', v: 1, three: 'webgl2' });
)JS";

struct Resources {
    fs::path root = fs::temp_directory_path() / ("pelorix-web-region-" + std::to_string(::getpid()));
    Resources() {
        fs::remove_all(root);
        fs::create_directories(root / "stage");
        std::ofstream(root / "stage" / "index.html")
            << "<!doctype html><html><head><meta charset=\"utf-8\">"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'self'\">"
               "</head><body><script src=\"stage.js\"></script></body></html>";
        std::ofstream(root / "stage" / "stage.js") << hitPage;
        ::setenv("PELORIX_RESOURCES", root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    ~Resources() {
        ::unsetenv("PELORIX_RESOURCES");
        fs::remove_all(root);
    }
};

bool pointerTo(double x, double y) {
    QProcess run;
    run.start("xdotool", {"mousemove", QString::number(int(x)), QString::number(int(y))});
    return run.waitForFinished(5000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// The window's input region, as the X server holds it, relative to the window.
std::optional<std::vector<x11::Box>> region(QWindow& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return std::nullopt;
    auto boxes = x11::inputRegion(x11->connection(), xcb_window_t(window.winId()));
    if (boxes) std::erase_if(*boxes, [](const x11::Box& b) { return b.w <= 0 || b.h <= 0; });
    return boxes;
}

TEST(WebStageRegion, TheStagesViewTakesClicksOnlyWhereThePetIs) {
    makeWebApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X display";
    if (!pointerTo(5, 5)) GTEST_SKIP() << "no xdotool";
    Resources resources;
    LaunchOptions options;
    options.stage = LaunchOptions::Stage::web;
    options.mode = LaunchOptions::Mode::hidden;
    options.run = "web-region";
    options.feed = LaunchOptions::Feed::f2;
    auto made = std::make_unique<QtPetDesktop>();
    QtPetDesktop& desktop = *made;
    PetController pet(options, 1.0, true, std::move(made), std::make_unique<NativeStageMaker>(nullptr, builtModule()));
    bool ready = false;
    pet.onReady = [&] { ready = true; };
    pet.settings().setWanders(false);
    std::optional<bool> started;
    pet.start([&](bool s) { started = s; });
    ASSERT_TRUE(waitFor([&] { return started.has_value(); })) << PetProbe(pet).lastError();
    ASSERT_TRUE(*started) << PetProbe(pet).lastError();
    ASSERT_TRUE(waitFor([&] { return ready; }, 60000)) << PetProbe(pet).lastError();
    auto* host = dynamic_cast<WebStageHost*>(PetProbe(pet).stage().web());
    ASSERT_NE(host, nullptr);

    // The stand-in page asks for no view of its own, so the view keeps its first size, larger than the
    // pet window; away from the pet it takes no click at all, whatever window its widget ended up with.
    const auto window = [&]() -> QWindow* { return host->view()->windowHandle(); };
    const auto empty = [&] {
        QWindow* w = window();
        const auto boxes = w ? region(*w) : std::nullopt;
        return boxes && boxes->empty();
    };
    ASSERT_TRUE(waitFor([&] { return window() && window()->isExposed(); }));
    EXPECT_GT(window()->width(), PetProbe(pet).panels().petPanel().frame().w);
    EXPECT_TRUE(waitFor(empty, 5000));
    EXPECT_EQ(desktop.windows()->host(), window());

    // Over the pet, where the stage answers a hit, it takes clicks within the pet window only.
    const WorldRect frame = PetProbe(pet).panels().petPanel().frame();
    const WorldRect body = PetProbe(pet).session().link.bodyBox();
    ASSERT_TRUE(pointerTo(frame.x + body.x + body.w / 2, frame.y + body.y + body.h / 2));
    ASSERT_TRUE(waitFor([&] { return PetProbe(pet).pointer().decided(); }, 10000));
    const auto pets = [&] {
        QWindow* w = window();
        const auto boxes = w ? region(*w) : std::nullopt;
        if (!boxes || boxes->size() != 1) return false;
        const x11::Box b = boxes->front();
        const QPoint at = w->position();
        return b.x == int(frame.x) - at.x() && b.y == int(frame.y) - at.y() && b.w == int(frame.w) &&
               b.h == int(frame.h);
    };
    EXPECT_TRUE(waitFor(pets, 5000));

    // Away again, every click passes.
    ASSERT_TRUE(pointerTo(5, 5));
    EXPECT_TRUE(waitFor([&] { return !PetProbe(pet).pointer().decided(); }, 10000));
    EXPECT_TRUE(waitFor(empty, 5000));
    pet.discard();
}

// The pet's drawn pixels in the window's own picture, as a rectangle of the screen (world points);
// nothing when fewer than `least` pixels are drawn.
std::optional<QRect> drawn(QWindow& window, int least) {
    QScreen* screen = window.screen();
    if (!screen) return std::nullopt;
    const QImage shot = screen->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xffffff) != 0) {
                ++n;
                box |= QRect(x, y, 1, 1);
            }
    if (n < least) return std::nullopt;
    const double ratio = window.devicePixelRatio() > 0 ? window.devicePixelRatio() : 1;
    return QRect(window.x() + int(box.x() / ratio), window.y() + int(box.y() / ratio), int(std::ceil(box.width() / ratio)),
                 int(std::ceil(box.height() / ratio)));
}

// The stage's own page in the program: its view is the pet window's size, stands where the pet
// window stands, and goes with it when the user carries the pet; the page draws the pet inside it.
TEST(WebStageView, ThePetsViewHoldsThePetWindowAndGoesWithItWhenCarried) {
    makeWebApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X display";
    if (!pointerTo(5, 5)) GTEST_SKIP() << "no xdotool";
    const auto resources = QtPetDesktop::resourceFolder();
    if (!resources || !StageRules::installed(*resources / "stage")) GTEST_SKIP() << "the web stage's program is not built";
    const fs::path data = fs::temp_directory_path() / ("pelorix-web-view-" + std::to_string(::getpid()));
    fs::remove_all(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    LaunchOptions options;
    options.stage = LaunchOptions::Stage::web;
    options.mode = LaunchOptions::Mode::hidden;
    options.run = "web-view";
    options.feed = LaunchOptions::Feed::f2;
    PetController pet(options, 1.0, true, std::make_unique<QtPetDesktop>(),
                      std::make_unique<NativeStageMaker>(nullptr, builtModule()));
    bool ready = false;
    pet.onReady = [&] { ready = true; };
    pet.settings().setWanders(false);
    std::optional<bool> started;
    pet.start([&](bool s) { started = s; });
    ASSERT_TRUE(waitFor([&] { return started.has_value(); })) << PetProbe(pet).lastError();
    ASSERT_TRUE(*started) << PetProbe(pet).lastError();
    ASSERT_TRUE(waitFor([&] { return ready; }, 90000)) << PetProbe(pet).lastError();
    auto* host = dynamic_cast<WebStageHost*>(PetProbe(pet).stage().web());
    ASSERT_NE(host, nullptr);
    const auto window = [&]() -> QWindow* { return host->view()->windowHandle(); };

    // The view holds the pet window, a point or two larger at most, and the pet is drawn inside it.
    const auto holds = [&] {
        QWindow* w = window();
        if (!w || !w->isExposed()) return false;
        const QRect g = w->geometry();
        const WorldRect f = PetProbe(pet).panels().petPanel().frame();
        return g.x() <= f.x && g.y() <= f.y && g.x() + g.width() >= f.maxX() && g.y() + g.height() >= f.maxY() &&
               g.width() <= f.w + 3 && g.height() <= f.h + 3;
    };
    const auto drawnInside = [&] {
        QWindow* w = window();
        const auto box = w ? drawn(*w, 200) : std::nullopt;
        const WorldRect f = PetProbe(pet).panels().petPanel().frame();
        return box && box->x() >= f.x - 1 && box->y() >= f.y - 1 && box->right() <= f.maxX() + 1 &&
               box->bottom() <= f.maxY() + 1;
    };
    ASSERT_TRUE(waitFor(holds, 20000)) << window()->width() << " x " << window()->height();
    EXPECT_TRUE(waitFor(drawnInside, 20000));

    // Carried up by the pointer: the view goes with the pet window.
    const WorldRect before = PetProbe(pet).panels().petPanel().frame();
    const WorldRect body = PetProbe(pet).session().link.bodyBox();
    const double x = before.x + body.x + body.w / 2, y = before.y + body.y + body.h / 2;
    ASSERT_TRUE(pointerTo(x, y));
    ASSERT_TRUE(waitFor([&] { return PetProbe(pet).pointer().decided(); }, 10000))
        << "body " << body.x << "," << body.y << " " << body.w << "x" << body.h << " in " << before.x << "," << before.y;
    QProcess::execute("xdotool", {"mousedown", "1"});
    for (int i = 1; i <= 20; ++i) {
        pointerTo(x, y - 12 * i);
        waitFor([] { return false; }, 30);
    }
    const bool lifted = waitFor([&] { return PetProbe(pet).panels().petPanel().frame().y < before.y - 100; }, 10000);
    EXPECT_TRUE(lifted);
    if (lifted) {
        EXPECT_TRUE(waitFor(holds, 5000));
        EXPECT_TRUE(waitFor(drawnInside, 5000));
    }
    QProcess::execute("xdotool", {"mouseup", "1"});
    pointerTo(5, 5);
    pet.discard();
    ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(data);
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

TEST(WebStageHost, LoadErrorsAreNamedByTheirDomain) {
    const std::vector<std::pair<QWebEngineLoadingInfo::ErrorDomain, std::string>> cases = {
        {QWebEngineLoadingInfo::NoErrorDomain, "none"},
        {QWebEngineLoadingInfo::InternalErrorDomain, "internal"},
        {QWebEngineLoadingInfo::ConnectionErrorDomain, "connection"},
        {QWebEngineLoadingInfo::CertificateErrorDomain, "certificate"},
        {QWebEngineLoadingInfo::HttpErrorDomain, "http"},
        {QWebEngineLoadingInfo::FtpErrorDomain, "ftp"},
        {QWebEngineLoadingInfo::DnsErrorDomain, "dns"},
        {QWebEngineLoadingInfo::HttpStatusCodeDomain, "http status"},
    };
    for (const auto& [domain, name] : cases) EXPECT_EQ(errorDomainName(int(domain)), name) << int(domain);
    EXPECT_EQ(std::string(errorDomainName(99)), "other");
}

} // namespace
} // namespace pelorix
