#pragma once
// The brain running in the app, beside the native stage. Toward the shell the link behaves
// exactly like a stage page: it takes the shell's texts, and hands back the stage's messages, admitted
// and typed, starting with "hello" and, once the first frame is on screen, "ready". Toward the brain
// it decodes the texts, feeds them in, steps the brain once per frame of the stage, hands each frame
// record to the stage, tells the brain what was drawn and writes the brain's messages as texts.
//
// When the shell's init text arrives the link has the stage load the character, builds the brain
// from the stage folder and replays what arrived meanwhile. For two-pet scenes it looks a partner's
// clips up on demand; for hunts it measures the prey characters.
//
// Main-thread state; its slow steps run through the tasks and drop their results when a newer session
// (or init text) has begun or the link is gone.
#include "brain/Stage.h"
#include "native/NativeStage.h"
#include "native/StageTasks.h"
#include "protocol/Brain.h"
#include "protocol/Bridge.h"
#include "protocol/StageInbox.h"
#include "protocol/StageMessage.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix {

class NativeBrainLink {
  public:
    using Clock = std::function<double()>;
    using ShellMessage = Brain::Bridge::ShellMessage;

    // The most shell messages kept waiting, for the brain or behind a partner's lookup.
    static constexpr std::size_t mostWaiting = 500;

    // How the link learns about other characters of the stage folder.
    struct Lookups {
        // A partner's clip lengths by slot; runs off the main thread.
        std::function<std::optional<Brain::Stage::Clips>(const std::string&, const std::filesystem::path&)>
            slotSeconds;
        // The prey characters of the folder (main thread), and the measures of one (off it).
        std::function<std::vector<std::string>(const std::filesystem::path&)> preyIds;
        std::function<std::optional<Brain::Stage::Prey>(const std::string&, const std::filesystem::path&)>
            measurePrey;
    };
    // Partners' clips and the prey from the stage folder.
    static Lookups folderLookups();

    // `uptime` must be the clock the stage draws by.
    NativeBrainLink(NativeStage& stage, std::filesystem::path root, std::string language,
                    native::StageTasks& tasks, Clock uptime, Lookups lookups = folderLookups());
    ~NativeBrainLink();
    NativeBrainLink(const NativeBrainLink&) = delete;
    NativeBrainLink& operator=(const NativeBrainLink&) = delete;

    // Starts a session: the stage's frames become the brain's, and "hello" goes out next turn.
    void load();
    // One shell text.
    void send(std::string_view text);
    void teardown();

    // Where admitted stage messages go, in order.
    std::function<void(const StageMessage&)> onMessage;
    // Where the stage's texts go instead, unadmitted, when the shell sits across a channel that
    // admits them itself (the web stage's page posting to its host).
    std::function<void(const std::string&)> onText;
    // Whether the system asks for reduced motion.
    std::function<bool()> reducedMotion = [] { return false; };
    // The random source the brain is built with.
    Brain::Random random = Brain::system;
    // The owner's last word on the brain's setup before the brain is made (its time zone, and in
    // tests its wall clock).
    std::function<void(Brain::StageSetup&)> prepare;

    const Brain::Stage* brain() const { return brain_.get(); }
    Brain::Stage* brain() { return brain_.get(); }
    const std::deque<ShellMessage>& waiting() const { return waiting_; }
    const std::set<std::string>& friendsTried() const { return friendsTried_; }
    const std::optional<std::string>& friendLoading() const { return friendLoading_; }
    bool readyPosted() const { return readyPosted_; }
    double firstFrameMs() const { return firstFrameMs_; }
    const StageInbox& inbox() const { return inbox_; }
    const std::optional<FrameDescription>& lastFrame() const { return lastFrame_; }
    int loadGeneration() const { return loadGeneration_; }
    // Whether the session is still starting: from `load()` until its brain is made or its start
    // failed. The character's files are read and the brain is built meanwhile, which takes long on
    // a loaded machine.
    bool settingUp() const { return settingUp_; }

  private:
    struct Probe {
        NativeStage::Point body;
        NativeStage::Point outside;
    };

    void begin(const ShellMessage::Init& init);
    void engineMade();
    void measurePrey(const Brain::Stage* engine);
    void loadFriend(const std::string& character);
    // Whether a partner text has to wait for its partner's clips to be looked up first.
    bool needsLookup(const ShellMessage& message) const;
    void keep(ShellMessage message);
    void hand(const ShellMessage& message);
    // Hands the waiting texts on; `post` sends the brain's answers at once.
    void replayWaiting(bool post = true);
    void frame(double t);
    void drawn();
    std::pair<Brain::Stage::Sight, std::vector<Brain::Zones::FlatZone>> sight();
    std::optional<std::string> ready(const std::vector<Brain::Zones::FlatZone>& zones);
    std::optional<Probe> probePoints();
    void post(const Brain::Bridge::StageMessage& message);
    // Sends what the brain has to say: the held answers, then its queue.
    void postEngine();
    void deliver(std::optional<std::string> text);
    void fail(const std::string& message);
    double uptime() const { return uptime_ ? uptime_() : 0; }

    NativeStage& stage_;
    const std::filesystem::path root_;
    const std::string language_;
    native::StageTasks& tasks_;
    Clock uptime_;
    Lookups lookups_;
    native::Alive alive_ = native::makeAlive();

    std::unique_ptr<Brain::Stage> brain_;
    StageInbox inbox_{240, 240};
    std::deque<ShellMessage> waiting_;
    double born_ = 0;
    bool readyPosted_ = false;
    int loadGeneration_ = 0;
    bool settingUp_ = false;
    std::optional<FrameDescription> lastFrame_;
    std::set<std::string> friendsTried_;
    std::optional<std::string> friendLoading_;
    double firstFrameMs_ = 0;
    std::vector<std::string> outgoing_;
    // The brain's answers to the texts replayed when it was made, sent after the first frame.
    std::vector<Brain::Bridge::StageMessage> held_;
    bool flushOwed_ = false;
    // The drawn frame whose body probe found nothing: probing it again would find nothing again.
    std::optional<std::int64_t> probedFrame_;
};

} // namespace pelorix
