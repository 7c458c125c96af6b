#pragma once
// The web stage's view over the web engine: the module pelorix-webstage is made of this. The page's
// "stage" object on the web channel hands what the page posts and the ends of its receive calls to
// the program as they came.
#include "pet/qt/WebStageView.h"

#include <QJsonValue>
#include <QObject>

#include <functional>
#include <string>

namespace pelorix {

// The page's message handler, registered on the web channel: what the page posts, answers and asks
// to be shown arrives here.
class WebStageChannel final : public QObject {
    Q_OBJECT
  public:
    std::function<void(const QJsonValue& body)> onPost;
    std::function<void(double call, bool failed, const QJsonValue& answer)> onAnswer;
    std::function<void(double ask, double x, double y, double w, double h)> onView;

  public Q_SLOTS:
    // What the page posted to its "stage" handler, as it was posted.
    void post(const QJsonValue& body);
    // A call of the page's receive function ended.
    void answer(double call, bool failed, const QJsonValue& answer);
    // The page asks for its view to stand on the rectangle, under the ask's number.
    void view(double ask, double x, double y, double w, double h);
};

// The name a failed load's error domain is reported under (QWebEngineLoadingInfo::ErrorDomain).
const char* errorDomainName(int domain);

// The web view of a new stage page over `host` (the module's entry hands it out); nothing, with the
// reason in `problem`, when the view cannot be set up.
WebStageView* makeWebStageView(WebStageView::Host* host, const WebStageView::Setup* setup, std::string* problem);

} // namespace pelorix
