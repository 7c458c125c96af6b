/*
 * Builds the web engine's side of the stage and connects it to the host. makeWebStageView() makes
 * an EngineView, whose setUp() creates the profile, the page with its script and channel, and then
 * the window. Resource requests pass the interceptor, and those of the stage scheme are answered
 * by the scheme handler; what the page says comes in through WebStageChannel, whose callbacks lead
 * to the host. The host is borrowed, so it must stay alive until the view is destroyed.
 */
#include "pet/qt/web/WebEngineStage.h"

#include <QBuffer>
#include <QCoreApplication>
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

#include <memory>

namespace pelorix {

namespace {

// Passes the length along, since a string_view need not end in a zero byte.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
// Keeps percent-encoding in place, so the host judges the encoded form of the URL and not a
// decoded one.
std::string text(const QUrl& url) { return url.toString(QUrl::FullyEncoded).toStdString(); }

// ---- The scheme: each request is answered off the GUI thread, counted back on it ----

class StageSchemeHandler final : public QWebEngineUrlSchemeHandler {
  public:
    StageSchemeHandler(WebStageView::Host::Answerer answer, std::function<void(const std::optional<StageScheme::Reply>&)> served)
        : answer_(std::move(answer)), served_(std::move(served)) {}

    // Answers still on their way when this is called find no one to count them, but their jobs get
    // a reply if they still exist.
    void stop() { served_ = nullptr; }

    // Copies what it needs from the job, works out the answer on a pool thread, and replies back
    // on the application's thread. The engine may delete the job in between, for instance when the
    // load is cancelled, so the job is watched by a QPointer and tested before the reply.
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QByteArray method = job->requestMethod();
        const std::optional<std::string> verb =
            method.isEmpty() ? std::nullopt : std::optional<std::string>(method.toStdString());
        const std::string url = text(job->requestUrl());
        QPointer<QWebEngineUrlRequestJob> task(job);
        QPointer<StageSchemeHandler> self(this);
        // The answerer is captured by copy, so the worker needs nothing of this handler. The two
        // QPointers just travel through the worker; they are looked into back on the application's
        // thread, where the objects live.
        QThreadPool::globalInstance()->start([task, self, verb, url, answer = answer_] {
            auto reply = std::make_shared<std::optional<StageScheme::Reply>>(
                answer(verb ? std::optional<std::string_view>(*verb) : std::nullopt, url));
            // The application object receives the call, since the handler may be gone by the time
            // it runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [task, self, reply] {
                    // Counted before the job is tested, so an answer whose request was cancelled
                    // in the meantime still counts.
                    if (self && self->served_) self->served_(*reply);
                    if (!task) return;
                    if (!*reply) {
                        task->fail(QWebEngineUrlRequestJob::UrlNotFound);
                        return;
                    }
                    // The first header of a reply has to be its content type: its value is what
                    // the engine is given below.
                    const auto& r = **reply;
                    // The engine reads the body after this function has returned, so the buffer is
                    // a child of the job and goes with it. It holds its own copy of the bytes, as
                    // the reply is released sooner.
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
    WebStageView::Host::Answerer answer_;
    std::function<void(const std::optional<StageScheme::Reply>&)> served_;
};

// ---- The content rules ----

class StageInterceptor final : public QWebEngineUrlRequestInterceptor {
  public:
    explicit StageInterceptor(WebStageView::Host* host) : host_(host) {}
    void stop() { host_ = nullptr; }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        // Without a host the request is blocked, so a request that arrives after stop() is
        // refused, not let through.
        if (!host_ || !host_->loads(text(info.requestUrl()))) info.block(true);
    }

  private:
    WebStageView::Host* host_;
};

// ---- Navigation and interface questions, answered in the most closed way ----

class WebStagePage final : public QWebEnginePage {
  public:
    WebStagePage(QWebEngineProfile* profile, WebStageView::Host* host) : QWebEnginePage(profile), host_(host) {
        // Answers a permission request at once with a refusal, so the page is not left waiting and
        // the user sees no prompt.
        QObject::connect(this, &QWebEnginePage::featurePermissionRequested, this,
                         [this](const QUrl& origin, Feature feature) {
                             setFeaturePermission(origin, feature, PermissionDeniedByUser);
                         });
    }
    void stop() { host_ = nullptr; }

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        // False makes the engine drop the navigation, and that is also the answer without a host.
        return host_ && host_->navigates(text(url), isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        if (host_) host_->refusedWindow();
        // Null tells the engine that no window was made, so the page's attempt to open one ends
        // here.
        return nullptr;
    }
    // The page's console is its own business: nothing of it reaches the app's output.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

  private:
    WebStageView::Host* host_;
};

// The stage scheme, registered once, before the first profile starts the engine (a later
// registration would be ignored).
void registerScheme(std::string_view name) {
    const QByteArray scheme(name.data(), qsizetype(name.size()));
    // Looking up an unknown scheme gives one with an empty name. A second view in the same process
    // finds the name registered and leaves it as it is.
    if (!QWebEngineUrlScheme::schemeByName(scheme).name().isEmpty()) return;
    QWebEngineUrlScheme stage(scheme);
    // Addresses of this scheme have a host and a path, but no port or user name.
    stage.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so that the page gets a secure context; its fetches of its own files need CORS.
    stage.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(stage);
}

class EngineView final : public WebStageView {
  public:
    explicit EngineView(WebStageView::Host* host) : host_(host) {}
    // Cuts the callbacks before anything is destroyed, so that no late signal reaches a
    // half-destroyed view. It also works after a setUp() that failed early, because teardown()
    // tests each member for null.
    ~EngineView() override {
        teardown();
        view_.reset();
        page_.reset();
    }

    bool setUp(const Setup& setup, std::string& problem);
    QWidget* widget() const override { return view_.get(); }
    // Does nothing before setUp() has made the page or after teardown(), and run() keeps the same
    // rule.
    void load(std::string_view url) override {
        if (!tornDown_ && page_) page_->load(QUrl(text(url)));
    }
    void run(std::string_view script) override {
        if (!tornDown_ && page_) page_->runJavaScript(text(script), QWebEngineScript::MainWorld);
    }
    void teardown() override;

  private:
    // Not owned and not cleared by teardown(), which empties the callbacks that use it instead.
    WebStageView::Host* host_;
    bool tornDown_ = false;
    // Destroyed in reverse: the view before its page, the page before its profile.
    std::unique_ptr<QWebEngineProfile> profile_;
    // The profile uses this handler and the interceptor below without owning them, so they are
    // kept here for as long as they are installed.
    std::unique_ptr<StageSchemeHandler> handler_;
    std::unique_ptr<StageInterceptor> interceptor_;
    std::unique_ptr<WebStageChannel> pageHandler_;
    std::unique_ptr<QWebChannel> channel_;
    std::unique_ptr<WebStagePage> page_;
    std::unique_ptr<QWebEngineView> view_;
};

// The one step that can fail comes first, so a failure leaves no profile, page or window behind.
// The later order matters too: the page needs its profile, and script and channel must be in place
// before the first load.
bool EngineView::setUp(const Setup& setup, std::string& problem) {
    // The channel's client library, read from the resources that Qt WebChannel carries. The host
    // builds the page's script around its text.
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly)) {
        problem = "no channel script";
        return false;
    }
    const QByteArray channelScript = library.readAll();
    registerScheme(setup.scheme);

    // A profile without a storage name keeps nothing of the page on disk.
    profile_ = std::make_unique<QWebEngineProfile>();
    // With no cache, a reload asks the scheme handler again and gets the files as they are now.
    profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    // The callback is for counting. It captures this view, so teardown() stops the handler before
    // the view goes away.
    handler_ = std::make_unique<StageSchemeHandler>(host_->answerer(),
                                                   [this](const std::optional<StageScheme::Reply>& reply) {
                                                       if (host_) host_->served(reply);
                                                   });
    profile_->installUrlSchemeHandler(QByteArray(setup.scheme.data(), qsizetype(setup.scheme.size())), handler_.get());
    interceptor_ = std::make_unique<StageInterceptor>(host_);
    profile_->setUrlRequestInterceptor(interceptor_.get());

    page_ = std::make_unique<WebStagePage>(profile_.get(), host_);
    QWebEngineSettings* settings = page_->settings();
    // These settings take from the page what the stage does not need, such as windows, clipboard,
    // full screen and plugins; WebGL is switched on explicitly.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // A failed load then shows no error page of the engine's own; the host hears of it through
    // loadingChanged.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, true);
    // Works together with the view's translucent background below: both are needed for the desktop
    // to show through where the page paints nothing.
    page_->setBackgroundColor(Qt::transparent);

    QWebEngineScript script;
    script.setName(QStringLiteral("stage"));
    // Runs before the page's own scripts, so what it defines is there when they start.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The same world as the page's scripts and as the web channel below; in another world the
    // script would see neither the page's globals nor the channel.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromStdString(host_->script(channelScript.toStdString())));
    page_->scripts().insert(script);

    pageHandler_ = std::make_unique<WebStageChannel>();
    // A value that is not a string is still reported, as absent, so the host learns of a malformed
    // message.
    pageHandler_->onPost = [this](const QJsonValue& body) {
        if (body.isString())
            host_->posted(body.toString().toStdString());
        else
            host_->posted(std::nullopt);
    };
    // The call number comes as a double, since that is what a JavaScript number is; the host
    // checks its range before making an integer of it. An answer of null or a number becomes
    // absent, while the failed flag is passed on unchanged.
    pageHandler_->onAnswer = [this](double call, bool failed, const QJsonValue& answer) {
        std::optional<std::string> said;
        if (answer.isString()) said = answer.toString().toStdString();
        host_->answered(call, failed, said);
    };
    pageHandler_->onView = [this](double ask, double x, double y, double w, double h) {
        host_->viewAsked(ask, x, y, w, h);
    };
    channel_ = std::make_unique<QWebChannel>();
    // Registered before the page loads, because the client library learns the objects once, when
    // it connects.
    channel_->registerObject(text(setup.handler), pageHandler_.get());
    page_->setWebChannel(channel_.get(), QWebEngineScript::MainWorld);

    // The page is also the context of this connection and the next, so both end with it at the
    // latest.
    QObject::connect(page_.get(), &QWebEnginePage::renderProcessTerminated, page_.get(),
                     [this](QWebEnginePage::RenderProcessTerminationStatus, int) { host_->terminated(); });
    QObject::connect(page_.get(), &QWebEnginePage::loadingChanged, page_.get(),
                     [this](const QWebEngineLoadingInfo& info) {
                         // Only success and failure are passed on; a load that merely started or
                         // was stopped is not reported.
                         if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                             host_->finished();
                         } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                             // Makes a text such as "http status 404", from the domain's name, a
                             // space and the code.
                             std::string error = errorDomainName(int(info.errorDomain()));
                             error += ' ';
                             error += QByteArray::number(info.errorCode()).toStdString();
                             host_->failed(std::move(error));
                         }
                     });

    // Without a parent it is a window of its own. It is not shown here, and the flags below keep
    // it from taking the keyboard focus from the user's work.
    view_ = std::make_unique<QWebEngineView>();
    view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->setAttribute(Qt::WA_ShowWithoutActivating);
    view_->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                          Qt::WindowDoesNotAcceptFocus);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setPage(page_.get());
    // A window needs at least one point each way: a width of 0 becomes 1, and 320.9 is cut to 320.
    view_->resize(int(std::max(1.0, setup.width)), int(std::max(1.0, setup.height)));
    return true;
}

// Can be called more than once; the destructor calls it again. The flag is set first, so load()
// and run() do nothing from then on. The objects themselves stay until the destructor.
void EngineView::teardown() {
    if (tornDown_) return;
    tornDown_ = true;
    // The page can still call the channel object while it is being shut down; with the callbacks
    // empty such calls are dropped.
    if (pageHandler_) {
        pageHandler_->onPost = nullptr;
        pageHandler_->onAnswer = nullptr;
        pageHandler_->onView = nullptr;
    }
    if (handler_) handler_->stop();
    if (interceptor_) interceptor_->stop();
    if (page_) {
        page_->scripts().clear();
        page_->setWebChannel(nullptr);
        page_->triggerAction(QWebEnginePage::Stop);
        // Removes the page's signal connections, so the end of its process or load is no longer
        // reported to the host.
        QObject::disconnect(page_.get(), nullptr, nullptr, nullptr);
    }
    if (channel_ && pageHandler_) channel_->deregisterObject(pageHandler_.get());
    if (profile_) profile_->setUrlRequestInterceptor(nullptr);
    if (view_) view_->hide();
}

} // namespace

// The page calls this and the two methods below through the channel. Before setUp() sets the
// callbacks and after teardown() clears them, a call has no effect.
void WebStageChannel::post(const QJsonValue& body) {
    if (onPost) onPost(body);
}

void WebStageChannel::answer(double call, bool failed, const QJsonValue& answer) {
    if (onAnswer) onAnswer(call, failed, answer);
}

void WebStageChannel::view(double ask, double x, double y, double w, double h) {
    if (onView) onView(ask, x, y, w, h);
}

// Gives the words that start the host's error text. A value outside the listed domains falls
// through the switch to "other".
const char* errorDomainName(int domain) {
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

// The caller owns the view returned. A null host or setup gives null and leaves the problem text
// untouched; a failed setUp() gives null with the reason, if the caller passed somewhere to put
// it.
WebStageView* makeWebStageView(WebStageView::Host* host, const WebStageView::Setup* setup, std::string* problem) {
    if (!host || !setup) return nullptr;
    auto view = std::make_unique<EngineView>(host);
    std::string why;
    if (!view->setUp(*setup, why)) {
        if (problem) *problem = why;
        return nullptr;
    }
    return view.release();
}

} // namespace pelorix
