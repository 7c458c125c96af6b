#pragma once
// The web stage on Linux: a web view that can reach nothing but the stage folder, its page talking
// to the pet controller through a web channel object named "stage". The rules, the injected script
// and the bookkeeping are StageHostCore's and StageScheme's; the web view itself comes from the web
// stage's module (WebStageModule), which this host asks for one and answers the view's questions.
//
// Before the application object exists, prepare() asks for what the web engine needs of it. The view
// is a frameless, transparent top-level window as large as the stage's frame around the pet: the page
// asks for it to be moved and sized as the pet goes (ViewPlace), as the native stage moves its own
// window, and is told where it stands. A view of the whole stage panel would have the web engine and
// the compositor fill the whole panel on every frame.
#include "pet/PetStage.h"
#include "pet/StageHostCore.h"
#include "pet/StageScheme.h"
#include "pet/qt/WebStageView.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace pelorix {

class WebStageHost final : public WebStage, private WebStageView::Host {
  public:
    struct Options {
        std::filesystem::path root;
        double width = 0, height = 0;
        bool debug = false;
        bool report = false;
        std::function<double()> clock;
        // The view's maker; none: the one of the program's web stage module.
        WebStageViewMaker maker = nullptr;
    };

    // What the web engine needs set before the application object is made (its GL contexts shared
    // with the application's); before the application object only.
    static void prepare();
    // The configured host, or nothing when the web view cannot be set up (the log says why, and a
    // report run too).
    static std::unique_ptr<WebStageHost> make(const Options& options);
    ~WebStageHost() override;

    void load() override;
    void send(std::string_view text) override;
    void teardown() override;
    bool frozen(double now) const override { return core_.frozen(now); }

    // The web view's top-level widget (a QWebEngineView).
    QWidget* view() const;
    const StageHostCore& core() const { return core_; }
    const StageScheme& scheme() const { return scheme_; }
    const std::string& transparency() const { return transparency_; }

  private:
    explicit WebStageHost(const Options& options);
    bool setUp(std::string& problem);

    // The view's questions.
    std::string script(std::string_view channelLibrary) override;
    Answerer answerer() const override;
    void served(const std::optional<StageScheme::Reply>& reply) override;
    bool loads(std::string_view url) const override;
    bool navigates(std::string_view url, bool mainFrame) override;
    void refusedWindow() override;
    void posted(const std::optional<std::string>& text) override;
    void answered(double call, bool failed, const std::optional<std::string>& answer) override;
    void finished() override;
    void failed(std::string error) override;
    void terminated() override;
    void viewAsked(double ask, double x, double y, double w, double h) override;

    double now() const { return options_.clock ? options_.clock() : 0; }
    // Tells the page the reduce-motion setting when it differs from what this page was last told.
    void tellMotion();

    Options options_;
    StageHostCore core_;
    StageScheme scheme_;
    std::string transparency_ = "absent";
    bool tornDown_ = false;
    // What the current page was told of reduced motion; nothing since it loaded.
    std::optional<bool> toldMotion_;
    std::unique_ptr<WebStageView> view_;
};

} // namespace pelorix
