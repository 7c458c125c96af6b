#include "pet/StageHostCore.h"

#include "platform/JSONText.h"
#include "platform/NumberText.h"

namespace pelorix {

namespace StageRules {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Runs before anything of the page, in the page's own world. Each part is guarded on its own, so
// that one missing interface leaves the others in force. The saved functions are taken before the
// page can replace them.
constexpr std::string_view lockdown = R"JS(
(() => {
  'use strict';
  for (const name of Object.getOwnPropertyNames(globalThis)) {
    if (/^(webkit)?RTC/.test(name)) {
      try { delete globalThis[name]; } catch (e) {}
    }
  }
  try { delete Navigator.prototype.mediaDevices; } catch (e) {}
  try { delete globalThis.WebAssembly; } catch (e) {}
})();
(() => {
  'use strict';
  const apply = Reflect.apply;
  const preventDefault = Event.prototype.preventDefault;
  const typeOf = Object.getOwnPropertyDescriptor(Event.prototype, 'type').get;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const activating = (type) => type === 'click' || type === 'auxclick' || type === 'DOMActivate' ||
      type === 'keydown' || type === 'keypress' || type === 'keyup';
  const cancel = (event) => { apply(preventDefault, event, []); };
  addEventListener('click', cancel, true);
  addEventListener('auxclick', cancel, true);
  HTMLElement.prototype.click = function () {};
  EventTarget.prototype.dispatchEvent = function (event) {
    let type = '';
    try { type = apply(typeOf, event, []); } catch (e) { type = ''; }
    if (activating(type)) return false;
    return apply(dispatch, this, [event]);
  };
  if (globalThis.navigation && typeof globalThis.navigation.addEventListener === 'function') {
    globalThis.navigation.addEventListener('navigate', (event) => {
      if (event.cancelable) apply(preventDefault, event, []);
    });
  }
})();
)JS";

// The page's "stage" handler over the web channel. What the page posts goes to the host as it is
// (the host takes only strings as texts); calls of the receive function answer the host with their
// number, whether they failed, and the page's answer when it is a string; the page asks for its view
// by number. Until the channel is up, all wait in order.
constexpr std::string_view shim = R"JS(
(() => {
  'use strict';
  let stage = null;
  const waiting = [];
  const toHost = (f) => { if (stage) f(stage); else waiting.push(f); };
  const postMessage = (body) => { toHost((s) => s.post(body === undefined ? null : body)); };
  Object.defineProperty(globalThis, 'messageHandlers', {
    value: Object.freeze({ stage: Object.freeze({ postMessage }) })
  });
  Object.defineProperty(globalThis, 'pelorixCall', {
    value: async (call, text) => {
      let failed = false;
      let answer = null;
      try {
        const got = globalThis.stageReceive ? await globalThis.stageReceive(text) : '';
        if (typeof got === 'string') answer = got;
      } catch (e) {
        failed = true;
      }
      toHost((s) => s.answer(call, failed, answer));
    }
  });
  Object.defineProperty(globalThis, 'pelorixView', {
    value: (ask, x, y, w, h) => { toHost((s) => s.view(ask, x, y, w, h)); }
  });
  let tries = 0;
  const connect = () => {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
      if (++tries < 200) setTimeout(connect, 10);
      return;
    }
    new QWebChannel(qt.webChannelTransport, (channel) => {
      stage = channel.objects.stage;
      for (const f of waiting.splice(0)) f(stage);
    });
  };
  connect();
})();
)JS";

} // namespace

bool installed(const std::filesystem::path& root) {
    std::error_code error;
    return std::filesystem::is_regular_file(root / pageFile, error) &&
           std::filesystem::is_regular_file(root / programFile, error);
}

bool loads(std::string_view url, bool debug) {
    if (startsWith(url, "blob:")) return true;
    if (!startsWith(url, "pelorix://stage/")) return false;
    return !(debug && startsWith(url, "pelorix://stage/rule-probe"));
}

bool navigates(std::string_view url, bool mainFrame) { return mainFrame && url == pageAddress; }

std::string userScript(std::string_view channelLibrary) {
    std::string script(lockdown);
    script += '\n';
    script += channelLibrary;
    script += '\n';
    script += shim;
    return script;
}

std::string receiveCall(std::uint64_t call, std::string_view text) {
    std::string script = "globalThis.pelorixCall(";
    script += NumberText::integerText(static_cast<std::int64_t>(call));
    script += ", ";
    JSONText::appendQuoted(script, text, JSONText::ControlEscapes::hex);
    script += "), undefined;";
    return script;
}

std::string motionCall(bool reduced) {
    return reduced ? "globalThis.pelorixReducedMotion = true, undefined;"
                   : "globalThis.pelorixReducedMotion = false, undefined;";
}

std::string viewCall(std::uint64_t ask, const WorldPoint& origin) {
    std::string script = "globalThis.pelorixViewAt = [";
    script += NumberText::integerText(static_cast<std::int64_t>(ask));
    script += ", ";
    script += NumberText::formatNumber(origin.x);
    script += ", ";
    script += NumberText::formatNumber(origin.y);
    script += "], undefined;";
    return script;
}

} // namespace StageRules

void StageHostCore::load() {
    ++loads_;
    calls_.clear();
    inbox_.newPage();
}

std::optional<std::uint64_t> StageHostCore::begin(double now) { return calls_.begin(now); }

void StageHostCore::ended(std::uint64_t call, bool failed, const std::optional<std::string>& answer, double now) {
    calls_.end(call);
    if (failed) {
        ++failedCalls_;
        return;
    }
    if (answer && !answer->empty()) received(std::string_view(*answer), now);
}

void StageHostCore::received(const std::optional<std::string_view>& text, double now) {
    auto message = inbox_.accept(text, now);
    if (message && onMessage) onMessage(*message);
}

bool StageHostCore::navigation(std::string_view url, bool mainFrame) {
    if (StageRules::navigates(url, mainFrame)) return true;
    ++refusedNavigations_;
    return false;
}

} // namespace pelorix
