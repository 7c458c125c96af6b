#pragma once
// The web stage host's own logic, apart from the web view that it drives: which navigations and
// loads the page may make, the script the page gets before its own, the call into the page's
// receive function for one shell text, the account of open calls and the admission of what the
// page posts. The Qt host (qt/WebStageHost) only wires the web view to it.
#include "protocol/CallLedger.h"
#include "protocol/StageInbox.h"
#include "protocol/StageMessage.h"
#include "protocol/World.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

namespace StageRules {

inline constexpr std::string_view pageAddress = "pelorix://stage/index.html";
// The page's channel object and the handler name the page posts to.
inline constexpr std::string_view handlerName = "stage";

// The page and the program it runs, in the stage folder. The program is made by the web build; a
// folder without it has no web stage.
inline constexpr std::string_view pageFile = "index.html";
inline constexpr std::string_view programFile = "stage.js";
bool installed(const std::filesystem::path& root);

// Whether the web view may load a URL at all: nothing but the stage scheme's own folder and blob
// URLs; in debug runs the rule probe is blocked too, so that its being served shows the rules off.
bool loads(std::string_view url, bool debug);

// Whether the page may navigate: only the page itself, in the main frame.
bool navigates(std::string_view url, bool mainFrame);

// The script injected at document creation into the page's own world: it takes away real-time
// peer connections, media devices and WebAssembly, keeps the page from activating links and
// controls or navigating itself, and defines the "stage" handler over the web channel, whose
// library text comes first.
std::string userScript(std::string_view channelLibrary);

// The script that hands one shell text to the page's receive function under a call number; the
// text goes in as a JSON string literal, never as raw script.
std::string receiveCall(std::uint64_t call, std::string_view text);

// The script that tells the page whether the system asks for reduced motion; its brain reads the
// answer on every frame, as the in-process brain asks its owner.
std::string motionCall(bool reduced);

// The script that tells the page where the host put the view it asked for under `ask`.
std::string viewCall(std::uint64_t ask, const WorldPoint& origin);

} // namespace StageRules

class StageHostCore {
  public:
    static constexpr double inboxCapacity = 240;
    static constexpr double inboxRate = 240;

    StageHostCore() : inbox_(inboxCapacity, inboxRate) {}

    // A page load starts: the old page's calls are forgotten.
    void load();
    // A call into the page for one text is about to start; absent when too many are open (the text
    // is dropped).
    std::optional<std::uint64_t> begin(double now);
    // A call ended: failed, or with the page's answer (a string, else absent).
    void ended(std::uint64_t call, bool failed, const std::optional<std::string>& answer, double now);
    // A text the page posted (absent when the page posted something else than a string).
    void received(const std::optional<std::string_view>& text, double now);
    // The page asks to navigate; answers whether it may, counting refusals.
    bool navigation(std::string_view url, bool mainFrame);
    // The page asks for a new window; there is none.
    void refuseWindow() { ++refusedNavigations_; }
    void finished() { ++finishedLoads_; }
    void failed(std::string error) { loadError_ = std::move(error); }

    bool frozen(double now) const { return calls_.frozen(now); }
    const CallLedger& calls() const { return calls_; }
    const StageInbox& inbox() const { return inbox_; }
    std::int64_t refusedNavigations() const { return refusedNavigations_; }
    std::int64_t failedCalls() const { return failedCalls_; }
    std::int64_t loads() const { return loads_; }
    std::int64_t finishedLoads() const { return finishedLoads_; }
    const std::string& loadError() const { return loadError_; }

    std::function<void(const StageMessage&)> onMessage;

  private:
    StageInbox inbox_;
    CallLedger calls_;
    std::int64_t refusedNavigations_ = 0;
    std::int64_t failedCalls_ = 0;
    std::int64_t loads_ = 0;
    std::int64_t finishedLoads_ = 0;
    std::string loadError_;
};

} // namespace pelorix
