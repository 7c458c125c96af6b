#include "pet/qt/WebStageHost.h"

#include "pet/qt/WebStageModule.h"
#include "protocol/ViewPlace.h"
#include "storage/Log.h"
#include "storage/Output.h"

#include <QCoreApplication>
#include <QWidget>

#include <cmath>

#include <unistd.h>

namespace pelorix {

void WebStageHost::prepare() {
    // The web engine shares its GL contexts with the application's; it must be told before the
    // application object exists, though the engine itself is loaded only with the web stage.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

WebStageHost::WebStageHost(const Options& options) : options_(options), scheme_(options.root) {}

WebStageHost::~WebStageHost() {
    teardown();
    view_.reset();
}

std::unique_ptr<WebStageHost> WebStageHost::make(const Options& options) {
    std::unique_ptr<WebStageHost> host(new WebStageHost(options));
    std::string problem;
    const bool ok = host->setUp(problem);
    if (options.report) Output::check("rules.compiled", ok, problem);
    if (!ok) return nullptr;
    return host;
}

bool WebStageHost::setUp(std::string& problem) {
    // The web engine ends the whole process when its sandbox cannot start, as it cannot for root;
    // the stage is then missing instead, unless the sandbox was turned off on purpose.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") &&
        !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"))) {
        problem = "no sandbox for root";
        Log::problem(Log::Category::stage,
                     "the web stage cannot start: its web engine runs as root only with QTWEBENGINE_DISABLE_SANDBOX=1 set");
        return false;
    }
    WebStageViewMaker maker = options_.maker;
    if (!maker) {
        const WebStageModule::Opened& module = WebStageModule::ofThisProgram();
        if (!module.make) {
            using Failure = WebStageModule::Opened::Failure;
            if (module.failure == Failure::missing)
                Log::problem(Log::Category::stage, "the web stage cannot start: its module pelorix-webstage.so is missing");
            else if (module.failure == Failure::noEntry)
                Log::problem(Log::Category::stage, "the web stage cannot start: its module pelorix-webstage.so is not ours");
            else
                Log::problem(Log::Category::stage, "the web stage cannot start: its module pelorix-webstage.so cannot be loaded");
            problem = module.problem;
            return false;
        }
        maker = module.make;
    }
    WebStageView::Setup setup;
    setup.scheme = StageScheme::schemeName;
    setup.handler = StageRules::handlerName;
    setup.width = options_.width;
    setup.height = options_.height;
    view_.reset(maker(this, &setup, &problem));
    if (!view_) {
        Log::problem(Log::Category::stage, "the web stage cannot start: its web view could not be set up");
        return false;
    }
    core_.onMessage = [this](const StageMessage& message) {
        if (onMessage) onMessage(message);
    };
    transparency_ = "public";
    return true;
}

QWidget* WebStageHost::view() const { return view_ ? view_->widget() : nullptr; }

void WebStageHost::load() {
    if (tornDown_ || !view_) return;
    core_.load();
    toldMotion_.reset();
    view_->load(StageRules::pageAddress);
}

void WebStageHost::send(std::string_view text) {
    if (tornDown_ || !view_) return;
    const auto call = core_.begin(now());
    if (!call) return;
    // Every shell text runs after what the page was told of motion, so the setting is in place
    // before the frame that follows it; the shell sends often enough that a change is never late.
    tellMotion();
    view_->run(StageRules::receiveCall(*call, text));
}

void WebStageHost::tellMotion() {
    const bool reduced = reducedMotion && reducedMotion();
    if (toldMotion_ == reduced) return;
    toldMotion_ = reduced;
    view_->run(StageRules::motionCall(reduced));
}

void WebStageHost::teardown() {
    if (tornDown_) return;
    tornDown_ = true;
    onMessage = nullptr;
    onTerminate = nullptr;
    core_.onMessage = nullptr;
    if (view_) view_->teardown();
}

// ---- The view's questions ----

std::string WebStageHost::script(std::string_view channelLibrary) { return StageRules::userScript(channelLibrary); }

WebStageView::Host::Answerer WebStageHost::answerer() const {
    return [root = scheme_.root()](std::optional<std::string_view> method, std::string_view url) {
        return StageScheme::answer(method, url, root);
    };
}

void WebStageHost::served(const std::optional<StageScheme::Reply>& reply) { scheme_.count(reply); }

bool WebStageHost::loads(std::string_view url) const { return StageRules::loads(url, options_.debug); }

bool WebStageHost::navigates(std::string_view url, bool mainFrame) { return core_.navigation(url, mainFrame); }

void WebStageHost::refusedWindow() { core_.refuseWindow(); }

void WebStageHost::posted(const std::optional<std::string>& text) {
    if (tornDown_) return;
    core_.received(text ? std::optional<std::string_view>(*text) : std::nullopt, now());
}

void WebStageHost::answered(double call, bool failed, const std::optional<std::string>& answer) {
    if (tornDown_) return;
    if (!(call >= 0 && call < 9007199254740992.0)) return;
    core_.ended(static_cast<std::uint64_t>(call), failed, answer, now());
}

void WebStageHost::finished() {
    // A page that loaded again starts without what the last one was told.
    toldMotion_.reset();
    core_.finished();
}

void WebStageHost::failed(std::string error) { core_.failed(std::move(error)); }

void WebStageHost::viewAsked(double ask, double x, double y, double w, double h) {
    if (tornDown_ || !view_) return;
    const WorldRect asked{x, y, w, h};
    // The page may move and size its own window, on whole points within the window system's reach,
    // and nothing more; anything else leaves the view where it is.
    if (!(ask >= 1 && ask < 9007199254740992.0) || ask != std::floor(ask) || !ViewPlace::acceptable(asked)) return;
    QWidget* widget = view_->widget();
    if (!widget) return;
    widget->setGeometry(int(asked.x), int(asked.y), int(asked.w), int(asked.h));
    const QPoint at = widget->geometry().topLeft();
    view_->run(StageRules::viewCall(static_cast<std::uint64_t>(ask), WorldPoint{double(at.x()), double(at.y())}));
}

void WebStageHost::terminated() {
    if (onTerminate) onTerminate();
}

} // namespace pelorix
