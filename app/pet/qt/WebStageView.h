#pragma once
// The web stage's view as the program sees it: the web engine's page, view, profile and channel live
// in a module of their own (pelorix-webstage), opened only when the web stage is chosen, so that the
// native stage never loads the web engine. Across that boundary go only this abstract view, the host
// it asks, and plain values: the rules, the bookkeeping and the files served stay in the program
// (WebStageHost), and the module carries no code of ours but the wiring to the web engine.
#include "pet/StageScheme.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace pelorix {

class WebStageView {
  public:
    // What the view asks of the program, on the GUI thread.
    class Host {
      public:
        virtual ~Host() = default;
        // The script the page gets at document creation, around the web channel's library text.
        virtual std::string script(std::string_view channelLibrary) = 0;
        // What answers the requests of the stage scheme: the view runs it off the GUI thread, and
        // it may outlive the host, so it touches nothing but the files.
        using Answerer =
            std::function<std::optional<StageScheme::Reply>(std::optional<std::string_view> method, std::string_view url)>;
        virtual Answerer answerer() const = 0;
        // A request of the stage scheme ended with this answer.
        virtual void served(const std::optional<StageScheme::Reply>& reply) = 0;
        // Whether the view may load a URL at all.
        virtual bool loads(std::string_view url) const = 0;
        // Whether the page may go to a URL; a new window is never allowed.
        virtual bool navigates(std::string_view url, bool mainFrame) = 0;
        virtual void refusedWindow() = 0;
        // What the page posted to its "stage" handler: a text, or absent for anything else.
        virtual void posted(const std::optional<std::string>& text) = 0;
        // A call of the page's receive function ended; the answer is absent when it was no text.
        virtual void answered(double call, bool failed, const std::optional<std::string>& answer) = 0;
        virtual void finished() = 0;
        // A load failed: the error's domain name and code ("http status 404").
        virtual void failed(std::string error) = 0;
        // The page's process ended.
        virtual void terminated() = 0;
        // The page asks for its view to stand on the rectangle (world points), under the ask's number.
        virtual void viewAsked(double ask, double x, double y, double w, double h) = 0;
    };

    struct Setup {
        // The scheme the page is served under and the name of its channel object.
        std::string_view scheme;
        std::string_view handler;
        double width = 0, height = 0;
    };

    virtual ~WebStageView() = default;
    // The top-level widget that shows the page (a frameless, transparent tool window); the host moves
    // and sizes it where the page asks.
    virtual QWidget* widget() const = 0;
    virtual void load(std::string_view url) = 0;
    // Runs a script in the page's own world.
    virtual void run(std::string_view script) = 0;
    // Stops the page, cuts its channel and rules off the program, and hides the view.
    virtual void teardown() = 0;
};

// The module's one entry: the view of a new page over `host`, or nothing with the reason in `problem`
// ("no channel script"). Called on the GUI thread once the application object exists.
using WebStageViewMaker = WebStageView* (*)(WebStageView::Host* host, const WebStageView::Setup* setup,
                                            std::string* problem);

} // namespace pelorix
