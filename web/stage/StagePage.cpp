// The web stage's page program: the same stage and brain link as the app's native stage, drawing
// on the page's WebGL 2 canvas. Shell texts come in through the page's receive function; the stage's
// texts go out to the page's "stage" handler. The page's loader fills the stage folder at /stage
// before this runs.
#include "life/SpeechLines.h"
#include "native/NativeBrainLink.h"
#include "native/NativeProps.h"
#include "native/NativeStage.h"
#include "native/NativeWear.h"
#include "petlife/PetState.h"
#include "protocol/Bridge.h"
#include "scene/NativeEffectsLayer.h"
#include "web/stage/WebCanvas.h"
#include "web/stage/WebSurface.h"
#include "web/stage/WebTasks.h"

#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::web {
namespace {

EM_JS(void, pelorixPost, (const char* text, int length), {
    const handlers = globalThis.messageHandlers;
    if (handlers && handlers.stage) handlers.stage.postMessage(UTF8ToString(text, length));
});

EM_JS(double, pelorixPageWidth, (), { return window.innerWidth || 1; });
EM_JS(double, pelorixPageHeight, (), { return window.innerHeight || 1; });

// The user's languages, one a line.
EM_JS(char*, pelorixLanguages, (), {
    const list = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || 'en'];
    return stringToNewUTF8(list.join('\n'));
});

// What the program last told the page of the system's reduce-motion setting.
EM_JS(int, pelorixReducedMotion, (), { return globalThis.pelorixReducedMotion === true ? 1 : 0; });

double uptime() { return emscripten_get_now() / 1000.0; }

void post(std::string_view text) { pelorixPost(text.data(), int(text.size())); }

struct Page {
    WebTasks tasks;
    std::unique_ptr<NativeStage> stage;
    std::unique_ptr<NativeBrainLink> link;
    std::optional<WorldRect> page;
};

Page* thePage = nullptr;

std::vector<std::optional<std::string>> languages() {
    std::vector<std::optional<std::string>> out;
    char* text = pelorixLanguages();
    std::string all = text ? text : "";
    std::free(text);
    std::size_t at = 0;
    while (at <= all.size()) {
        auto end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        if (end > at) out.emplace_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// What the app's controller does to its native stage directly, the page does from the texts.
void steer(Page& page, std::string_view text) {
    using Message = Brain::Bridge::ShellMessage;
    const auto message = Brain::Bridge::decode(text);
    if (!message) return;
    if (const auto* p = message->as<Message::Page>()) {
        page.page = WorldRect{p->x, p->y, p->w, p->h};
        page.stage->setPage(page.page);
    } else if (const auto* placed = message->as<Message::Placed>()) {
        WorldPlacement placement;
        placement.rect = {placed->x, placed->y, placed->w, placed->h};
        placement.feetX = placed->x + placed->w / 2;
        placement.feetY = placed->y + placed->h;
        placement.scale = placed->scale;
        page.stage->place(placement);
    } else if (const auto* state = message->as<Message::State>()) {
        if (const auto s = fromRaw<PetState>(state->state)) page.stage->show(*s, state->lowPower || state->thermal);
    }
}

} // namespace
} // namespace pelorix::web

extern "C" EMSCRIPTEN_KEEPALIVE void pelorixStageReceive(const char* text) {
    using namespace pelorix::web;
    if (!thePage || !text) return;
    const std::string_view shell(text);
    steer(*thePage, shell);
    thePage->link->send(shell);
}

int main() {
    using namespace pelorix;
    using namespace pelorix::web;
    static Page page;
    const native::Size size{pelorixPageWidth(), pelorixPageHeight()};
    auto surface = WebSurface::make("#stage", uptime, [] { return thePage ? thePage->page : std::nullopt; });
    if (!surface) {
        post(R"({"t":"error","where":"start","message":"no WebGL 2"})");
        return 0;
    }
    const double scale = surface->scale();
    page.stage = std::make_unique<NativeStage>(size, scale, page.tasks, uptime);
    page.stage->setSurface(std::move(surface));
    page.stage->setEffects(std::make_unique<scene::NativeEffectsLayer>(std::make_unique<WebCanvas>()));
    page.stage->setWear(std::make_unique<NativeWear>(page.tasks));
    // The television paints its shows on a canvas of its own.
    page.stage->propsHolder().canvas = std::make_shared<WebCanvas>();
    page.link = std::make_unique<NativeBrainLink>(*page.stage, "/stage", Brain::Speech::speechLanguage(languages()),
                                                  page.tasks, uptime);
    page.link->onText = [](const std::string& text) { post(text); };
    page.link->reducedMotion = [] { return pelorixReducedMotion() != 0; };
    thePage = &page;
    page.stage->makeLink();
    page.stage->setRate(page.stage->framesPerSecond());
    page.link->load();
    return 0;
}
