// The module pelorix-webstage: the web stage's view, opened by the program only when the web stage
// is chosen. Its one exported name is the view's maker.
#include "pet/qt/web/WebEngineStage.h"

extern "C" __attribute__((visibility("default"))) pelorix::WebStageView*
pelorix_web_stage_view(pelorix::WebStageView::Host* host, const pelorix::WebStageView::Setup* setup,
                       std::string* problem) {
    return pelorix::makeWebStageView(host, setup, problem);
}
