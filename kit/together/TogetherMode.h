#pragma once
// Whether the two paired users are together, and everything that only happens while they are: the
// request and its answer that switch the mode on, the shared two-pet scenes, and the acceptance of
// the partner's touches and emotes. A plain value: it reads no clock and does no input or output;
// every operation takes the owner's monotonic time in milliseconds and answers outputs that the
// owner performs in order. Both paired applications run the same mode, and its messages keep the two
// in step. Whatever the partner sends ends in a defined state; five budgets absorb floods.
#include "pairing/PartnerMessage.h"
#include "platform/JSONText.h"
#include "platform/RawEnum.h"
#include "together/Budget.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

class TogetherMode {
  public:
    // How long a request stays open, on both sides.
    static constexpr std::int64_t askMs = 30000;
    // How long a scene lasts from its start.
    static constexpr std::int64_t sceneMs = 12000;
    // The delay the asking side gives a scene before it starts; sent as "delay".
    static constexpr std::int64_t sceneDelayMs = 800;
    // The most a scene joined late may already have run.
    static constexpr std::int64_t lateJoinMs = 2000;
    // The latest a partner's scene may start, counted from its arrival: the channel passes no partner
    // time more than 5 s ahead, and a scene's delay is at most 3 s. A later start would hold the
    // scene slot with a scene that never plays.
    static constexpr std::int64_t latestStartMs = 8000;
    // The seed of a shared scene is below 2^32.
    static constexpr std::int64_t maxSeed = 4294967295;

    // The budgets of what the partner may make this side do or say.
    static constexpr int asksCapacity = 3;
    static constexpr std::int64_t asksPerMs = 600000;
    static constexpr int touchesCapacity = 12;
    static constexpr std::int64_t touchesPerMs = 10000;
    static constexpr int emotesCapacity = 6;
    static constexpr std::int64_t emotesPerMs = 10000;
    static constexpr int scenesCapacity = 3;
    static constexpr std::int64_t scenesPerMs = 60000;
    static constexpr int repliesCapacity = 6;
    static constexpr std::int64_t repliesPerMs = 60000;

    using Fields = std::map<std::string, JSONText::Value>;

    // A partner message to send; the channel adds "n" and "at" when it numbers it.
    struct Send {
        std::string t;
        Fields fields;
        friend bool operator==(const Send&, const Send&) = default;
    };

    enum class Role { lead, follow };

    struct Settings {
        bool autoAccept = false;
        bool paused = false;
        bool muted = false;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    // This side sent "together.ask" numbered `n`.
    struct Asking {
        std::string n;
        std::int64_t untilMs = 0;
        friend bool operator==(const Asking&, const Asking&) = default;
    };
    // The partner sent "together.ask" numbered `n`; the user's answer is awaited.
    struct Asked {
        std::string n;
        std::int64_t untilMs = 0;
        friend bool operator==(const Asked&, const Asked&) = default;
    };
    struct Off {
        friend bool operator==(const Off&, const Off&) = default;
    };
    struct On {
        friend bool operator==(const On&, const On&) = default;
    };
    using Phase = std::variant<Asking, Asked, Off, On>;

    struct Scene {
        std::string name;
        std::int64_t seed = 0;
        Role role = Role::lead;
        std::string n;
        std::int64_t startMs = 0;
        bool started = false;
        friend bool operator==(const Scene&, const Scene&) = default;
    };

    enum class Note {
        asked, declined, noAnswer, ended, partnerLeft, linkLost, sceneDeclined, sceneStopped, update, notDelivered, notSent
    };

    // Start the named scene on the own stage from `seed` in `role`, `into` milliseconds elapsed.
    struct Play {
        std::string name;
        std::int64_t seed = 0;
        Role role = Role::lead;
        std::int64_t into = 0;
        friend bool operator==(const Play&, const Play&) = default;
    };
    // The partner touched the own pet.
    struct Felt {
        std::string gesture;
        std::string zone;
        int count = 1;
        friend bool operator==(const Felt&, const Felt&) = default;
    };
    // The partner's emote; none for one the message did not name or this version does not know.
    struct Emote {
        std::optional<std::string> name;
        friend bool operator==(const Emote&, const Emote&) = default;
    };
    // The mode went on: show the partner's pet.
    struct Started {
        friend bool operator==(const Started&, const Started&) = default;
    };
    // The mode left on, or a request closed: hide the partner's pet, break off a running game.
    struct Stopped {
        friend bool operator==(const Stopped&, const Stopped&) = default;
    };
    struct StopScene {
        friend bool operator==(const StopScene&, const StopScene&) = default;
    };
    using Output = std::variant<Send, Play, Felt, Emote, Note, Started, Stopped, StopScene>;
    using Outputs = std::vector<Output>;

    TogetherMode();
    explicit TogetherMode(Settings settings);

    const Phase& phase() const { return phase_; }
    bool isOn() const { return std::holds_alternative<On>(phase_); }
    const std::optional<Scene>& scene() const { return scene_; }
    const Settings& settings() const { return settings_; }
    void setAutoAccept(bool value) { settings_.autoAccept = value; }
    bool toldUpdate() const { return toldUpdate_; }
    const Budget& asks() const { return asks_; }
    const Budget& touches() const { return touches_; }
    const Budget& emotes() const { return emotes_; }
    const Budget& scenes() const { return scenes_; }
    const Budget& replies() const { return replies_; }

    std::optional<std::int64_t> nextWake() const;

    std::optional<Send> ask(bool partnerHere) const;
    void sent(std::string_view name, const std::string& n, std::int64_t at);
    Outputs answer(bool accept, std::int64_t at);
    Outputs end();
    Outputs pause(bool value);
    Outputs mute(bool value);
    // The partner is no longer here: `why` tells whether they left or this side's link to the relay
    // went away (nobody left, but nothing reaches the partner).
    Outputs partnerGone(Note why = Note::partnerLeft);
    std::optional<Send> askScene(std::string_view name, std::int64_t seed) const;
    void sentScene(const Send& send, const std::string& n, std::int64_t at);
    Outputs received(const PartnerMessage& message, std::int64_t localAt, std::int64_t at);
    Outputs tick(std::int64_t at);

    friend bool operator==(const TogetherMode&, const TogetherMode&) = default;

  private:
    void reply(Outputs& out, Send send, std::int64_t at);
    // Drops the scene; a StopScene when it had started.
    void dropScene(Outputs& out);
    void tellUpdate(Outputs& out);
    Outputs request(const std::string& n, std::int64_t at);
    Outputs sceneRequest(const PartnerMessage& message, const std::string& n, std::int64_t localAt, std::int64_t at);

    Phase phase_ = Off{};
    std::optional<Scene> scene_;
    Settings settings_;
    Budget asks_{asksCapacity, asksPerMs};
    Budget touches_{touchesCapacity, touchesPerMs};
    Budget emotes_{emotesCapacity, emotesPerMs};
    Budget scenes_{scenesCapacity, scenesPerMs};
    Budget replies_{repliesCapacity, repliesPerMs};
    bool toldUpdate_ = false;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::TogetherMode::Role, "lead", "follow");
PELORIX_RAW_NAMES(pelorix::TogetherMode::Note, "asked", "declined", "noAnswer", "ended", "partnerLeft", "linkLost",
                  "sceneDeclined", "sceneStopped", "update", "notDelivered", "notSent");
