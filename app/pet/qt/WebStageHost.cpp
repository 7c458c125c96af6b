#include "pet/qt/WebStageHost.h"

#include "storage/Output.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <unistd.h>

namespace pelorix {

// ---- The scheme: each request is answered off the GUI thread, counted back on it ----

class StageSchemeHandler final : public QWebEngineUrlSchemeHandler {
  public:
    explicit StageSchemeHandler(std::filesystem::path root) : scheme_(std::move(root)) {}

    const StageScheme& scheme() const { return scheme_; }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QByteArray method = job->requestMethod();
        const std::optional<std::string> verb =
            method.isEmpty() ? std::nullopt : std::optional<std::string>(method.toStdString());
        const std::string url = job->requestUrl().toString(QUrl::FullyEncoded).toStdString();
        const std::filesystem::path root = scheme_.root();
        QPointer<QWebEngineUrlRequestJob> task(job);
        QPointer<StageSchemeHandler> self(this);
        QThreadPool::globalInstance()->start([task, self, verb, url, root] {
            auto reply = std::make_shared<std::optional<StageScheme::Reply>>(
                StageScheme::answer(verb ? std::optional<std::string_view>(*verb) : std::nullopt, url, root));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [task, self, reply] {
                    if (self) self->scheme_.count(*reply);
                    if (!task) return;
                    if (!*reply) {
                        task->fail(QWebEngineUrlRequestJob::UrlNotFound);
                        return;
                    }
                    const auto& r = **reply;
                    auto* body = new QBuffer(task);
                    body->setData(QByteArray(r.body.data(), qsizetype(r.body.size())));
                    body->open(QIODevice::ReadOnly);
                    // This engine takes only the content type from a scheme handler; the page carries
                    // its security policy itself.
                    task->reply(QByteArray::fromStdString(r.headers.front().value), body);
                },
                Qt::QueuedConnection);
        });
    }

  private:
    StageScheme scheme_;
};

// ---- The content rules ----

class StageInterceptor final : public QWebEngineUrlRequestInterceptor {
  public:
    explicit StageInterceptor(bool debug) : debug_(debug) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!StageRules::loads(info.requestUrl().toString(QUrl::FullyEncoded).toStdString(), debug_))
            info.block(true);
    }

  private:
    bool debug_;
};

// ---- Navigation and interface questions, answered in the most closed way ----

class WebStagePage final : public QWebEnginePage {
  public:
    WebStagePage(QWebEngineProfile* profile, StageHostCore& core) : QWebEnginePage(profile), core_(core) {
        QObject::connect(this, &QWebEnginePage::featurePermissionRequested, this,
                         [this](const QUrl& origin, Feature feature) {
                             setFeaturePermission(origin, feature, PermissionDeniedByUser);
                         });
    }

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return core_.navigation(url.toString(QUrl::FullyEncoded).toStdString(), isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        core_.refuseWindow();
        return nullptr;
    }
    // The page's console is its own business: nothing of it reaches the app's output.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

  private:
    StageHostCore& core_;
};

void StageBridge::post(const QJsonValue& body) {
    if (onPost) onPost(body);
}

void StageBridge::answer(double call, bool failed, const QJsonValue& answer) {
    if (onAnswer) onAnswer(call, failed, answer);
}

// ---- The host ----

void WebStageHost::registerScheme() {
    if (QWebEngineUrlScheme::schemeByName(QByteArray(StageScheme::schemeName.data())).name().isEmpty()) {
        QWebEngineUrlScheme scheme(QByteArray(StageScheme::schemeName.data()));
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // Secure, so that the page gets a secure context; its fetches of its own files need CORS.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    // The web engine shares its GL contexts with the application's; it must be told before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

WebStageHost::WebStageHost(const Options& options) : options_(options) {}

WebStageHost::~WebStageHost() {
    teardown();
    view_.reset();
    page_.reset();
}

const char* WebStageHost::errorDomainName(int domain) {
    switch (static_cast<QWebEngineLoadingInfo::ErrorDomain>(domain)) {
    case QWebEngineLoadingInfo::NoErrorDomain: return "none";
    case QWebEngineLoadingInfo::InternalErrorDomain: return "internal";
    case QWebEngineLoadingInfo::ConnectionErrorDomain: return "connection";
    case QWebEngineLoadingInfo::CertificateErrorDomain: return "certificate";
    case QWebEngineLoadingInfo::HttpErrorDomain: return "http";
    case QWebEngineLoadingInfo::FtpErrorDomain: return "ftp";
    case QWebEngineLoadingInfo::DnsErrorDomain: return "dns";
    case QWebEngineLoadingInfo::HttpStatusCodeDomain: return "http status";
    }
    return "other";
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
        return false;
    }
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly)) {
        problem = "no channel script";
        return false;
    }
    const QByteArray channelScript = library.readAll();

    // A profile without a storage name keeps nothing of the page on disk.
    profile_ = std::make_unique<QWebEngineProfile>();
    profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    handler_ = std::make_unique<StageSchemeHandler>(options_.root);
    profile_->installUrlSchemeHandler(QByteArray(StageScheme::schemeName.data()), handler_.get());
    interceptor_ = std::make_unique<StageInterceptor>(options_.debug);
    profile_->setUrlRequestInterceptor(interceptor_.get());

    page_ = std::make_unique<WebStagePage>(profile_.get(), core_);
    QWebEngineSettings* settings = page_->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, true);
    page_->setBackgroundColor(Qt::transparent);
    transparency_ = "public";

    QWebEngineScript script;
    script.setName(QStringLiteral("stage"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromStdString(StageRules::userScript(channelScript.toStdString())));
    page_->scripts().insert(script);

    bridge_ = std::make_unique<StageBridge>();
    bridge_->onPost = [this](const QJsonValue& body) {
        const double now = options_.clock ? options_.clock() : 0;
        if (body.isString()) {
            const std::string text = body.toString().toStdString();
            core_.received(std::string_view(text), now);
        } else {
            core_.received(std::nullopt, now);
        }
    };
    bridge_->onAnswer = [this](double call, bool failed, const QJsonValue& answer) {
        if (!(call >= 0 && call < 9007199254740992.0)) return;
        const double now = options_.clock ? options_.clock() : 0;
        std::optional<std::string> text;
        if (answer.isString()) text = answer.toString().toStdString();
        core_.ended(static_cast<std::uint64_t>(call), failed, text, now);
    };
    channel_ = std::make_unique<QWebChannel>();
    channel_->registerObject(QString::fromUtf8(StageRules::handlerName.data(), qsizetype(StageRules::handlerName.size())),
                             bridge_.get());
    page_->setWebChannel(channel_.get(), QWebEngineScript::MainWorld);

    QObject::connect(page_.get(), &QWebEnginePage::renderProcessTerminated, page_.get(),
                     [this](QWebEnginePage::RenderProcessTerminationStatus, int) {
                         if (onTerminate) onTerminate();
                     });
    QObject::connect(page_.get(), &QWebEnginePage::loadingChanged, page_.get(),
                     [this](const QWebEngineLoadingInfo& info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                             core_.finished();
                         } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                             std::string error = errorDomainName(int(info.errorDomain()));
                             error += ' ';
                             error += QByteArray::number(info.errorCode()).toStdString();
                             core_.failed(std::move(error));
                         }
                     });
    core_.onMessage = [this](const StageMessage& message) {
        if (onMessage) onMessage(message);
    };

    view_ = std::make_unique<QWebEngineView>();
    view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->setAttribute(Qt::WA_ShowWithoutActivating);
    view_->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                          Qt::WindowDoesNotAcceptFocus);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setPage(page_.get());
    view_->resize(int(std::max(1.0, options_.width)), int(std::max(1.0, options_.height)));
    return true;
}

const StageScheme& WebStageHost::scheme() const { return handler_->scheme(); }

void WebStageHost::load() {
    if (tornDown_ || !page_) return;
    core_.load();
    page_->load(QUrl(QString::fromUtf8(StageRules::pageAddress.data(), qsizetype(StageRules::pageAddress.size()))));
}

void WebStageHost::send(std::string_view text) {
    if (tornDown_ || !page_) return;
    const auto call = core_.begin(options_.clock ? options_.clock() : 0);
    if (!call) return;
    page_->runJavaScript(QString::fromStdString(StageRules::receiveCall(*call, text)), QWebEngineScript::MainWorld);
}

void WebStageHost::teardown() {
    if (tornDown_) return;
    tornDown_ = true;
    onMessage = nullptr;
    onTerminate = nullptr;
    core_.onMessage = nullptr;
    if (bridge_) {
        bridge_->onPost = nullptr;
        bridge_->onAnswer = nullptr;
    }
    if (page_) {
        page_->scripts().clear();
        page_->setWebChannel(nullptr);
        page_->triggerAction(QWebEnginePage::Stop);
        QObject::disconnect(page_.get(), nullptr, nullptr, nullptr);
    }
    if (channel_ && bridge_) channel_->deregisterObject(bridge_.get());
    if (profile_) profile_->setUrlRequestInterceptor(nullptr);
    if (view_) view_->hide();
}

} // namespace pelorix
