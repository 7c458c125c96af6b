#pragma once
// The web stage on Linux: a web view that can reach nothing but the stage folder, its page talking
// to the pet controller through a web channel object named "stage". The rules, the injected script
// and the bookkeeping are StageHostCore's and StageScheme's; this wires them to QtWebEngine.
//
// The scheme must be registered before the application object exists (registerScheme). The view is
// a frameless, transparent top-level window covering the stage panel.
#include "pet/PetStage.h"
#include "pet/StageHostCore.h"
#include "pet/StageScheme.h"

#include <QJsonValue>
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>

class QWebEngineProfile;
class QWebEngineView;
class QWebChannel;

namespace pelorix {

class WebStagePage;
class StageSchemeHandler;
class StageInterceptor;

class StageBridge final : public QObject {
    Q_OBJECT
  public:
    std::function<void(const QJsonValue& body)> onPost;
    std::function<void(double call, bool failed, const QJsonValue& answer)> onAnswer;

  public Q_SLOTS:
    // What the page posted to its "stage" handler, as it was posted.
    void post(const QJsonValue& body);
    // A call of the page's receive function ended.
    void answer(double call, bool failed, const QJsonValue& answer);
};

class WebStageHost final : public WebStage {
  public:
    struct Options {
        std::filesystem::path root;
        double width = 0, height = 0;
        bool debug = false;
        bool report = false;
        std::function<double()> clock;
    };

    // Registers the "pelorix" scheme with the web engine; before the application object only.
    static void registerScheme();
    // The configured host, or nothing when the web view cannot be set up (a report run says why).
    static std::unique_ptr<WebStageHost> make(const Options& options);
    // The name a failed load's error domain is reported under (QWebEngineLoadingInfo::ErrorDomain).
    static const char* errorDomainName(int domain);
    ~WebStageHost() override;

    void load() override;
    void send(std::string_view text) override;
    void teardown() override;
    bool frozen(double now) const override { return core_.frozen(now); }

    QWebEngineView* view() const { return view_.get(); }
    const StageHostCore& core() const { return core_; }
    const StageScheme& scheme() const;
    const std::string& transparency() const { return transparency_; }

  private:
    explicit WebStageHost(const Options& options);
    bool setUp(std::string& problem);

    Options options_;
    StageHostCore core_;
    std::string transparency_ = "absent";
    bool tornDown_ = false;
    // Destroyed in reverse: the view before its page, the page before its profile.
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<StageSchemeHandler> handler_;
    std::unique_ptr<StageInterceptor> interceptor_;
    std::unique_ptr<StageBridge> bridge_;
    std::unique_ptr<QWebChannel> channel_;
    std::unique_ptr<WebStagePage> page_;
    std::unique_ptr<QWebEngineView> view_;
};

} // namespace pelorix
