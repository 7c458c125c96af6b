#pragma once
// The one value the brain hands the native renderer for each display frame: where the pet
// stands, which clip starts, what it rests in, where it looks, its pose amounts, and everything drawn
// around it. A plain value: copied freely, compared field by field, coded to and from JSON.
//
// Positions are points of the pet window, x to the right, y downward from its top edge; times are
// seconds, angles radians. Every optional starts absent.
#include "platform/RawEnum.h"
#include "platform/Result.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace pelorix {

// Texts of the frame record are equal when they are the same characters under canonical
// equivalence; byte-equal texts answer at once. Other values compare with their own ==.
namespace FrameText {
inline bool same(const std::string& a, const std::string& b) { return Unicode::canonicallyEqual(a, b); }
template <class T> bool same(const T& a, const T& b) { return a == b; }
template <class T> bool same(const std::optional<T>& a, const std::optional<T>& b);
template <class T> bool same(const std::vector<T>& a, const std::vector<T>& b);
template <class V> bool same(const std::map<std::string, V>& a, const std::map<std::string, V>& b);
template <class T> bool same(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}
template <class T> bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}
// Keys are texts too; equivalent keys may sort apart, so a map whose keys differ in bytes is
// matched key by key.
template <class V> bool same(const std::map<std::string, V>& a, const std::map<std::string, V>& b) {
    if (a.size() != b.size()) return false;
    if (std::equal(a.begin(), a.end(), b.begin(),
                   [](const auto& x, const auto& y) { return x.first == y.first && same(x.second, y.second); }))
        return true;
    for (const auto& entry : a) {
        const auto match = std::find_if(b.begin(), b.end(), [&](const auto& y) {
            return Unicode::canonicallyEqual(entry.first, y.first) && same(entry.second, y.second);
        });
        if (match == b.end()) return false;
    }
    return true;
}
} // namespace FrameText

// Each record of the frame lists its fields once, in declaration order with their JSON names, in a
// static fields(); its equality, the writer and the reader all walk that one list.
namespace FrameFields {
template <class C, class T> struct Field {
    std::string_view name;
    T C::*member;
};
template <class C, class T> constexpr Field<C, T> field(std::string_view name, T C::*member) {
    return {name, member};
}
template <class C> bool equal(const C& a, const C& b) {
    return std::apply(
        [&](const auto&... f) { return (FrameText::same(a.*(f.member), b.*(f.member)) && ...); },
        C::fields());
}
} // namespace FrameFields

struct FrameDescription {
    using Numbers = std::map<std::string, double>;

    // Where the pet stands, its height, and the pet window as drawn.
    struct Place {
        double feetX = 0;
        double feetY = 0;
        std::int64_t facing = 0; // -1 left, 0, 1 right
        double height = 0;
        bool walking = false;
        std::optional<double> windowX; // world coordinates, absent before the window was first placed
        std::optional<double> windowY;
        std::optional<double> windowW; // set together with windowH once the drawn size is known
        std::optional<double> windowH;
        std::optional<double> floor; // the ladder scene's floor line, window points from the top

        Place() = default;
        Place(double feetXIn, double feetYIn, std::int64_t facingIn, double heightIn, bool walkingIn,
              std::optional<double> windowXIn = std::nullopt, std::optional<double> windowYIn = std::nullopt)
            : feetX(feetXIn), feetY(feetYIn), facing(facingIn), height(heightIn), walking(walkingIn),
              windowX(windowXIn), windowY(windowYIn) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("feetX", &Place::feetX),     field("feetY", &Place::feetY),
                              field("facing", &Place::facing),   field("height", &Place::height),
                              field("walking", &Place::walking), field("windowX", &Place::windowX),
                              field("windowY", &Place::windowY), field("windowW", &Place::windowW),
                              field("windowH", &Place::windowH), field("floor", &Place::floor)};
        }
        friend bool operator==(const Place& a, const Place& b) { return FrameFields::equal(a, b); }
    };

    // A clip the renderer is to start in this frame.
    struct ClipRequest {
        enum class Kind { slot, clip, loop };

        Kind kind = Kind::slot;
        std::string name; // slot name (slot, loop) or model clip name (clip)
        std::vector<std::string> then;
        double rate = 1;
        std::optional<double> fade;          // absent: 0.3 s for "home", 0.2 s otherwise
        std::optional<double> from;          // share of the clip, 0 to 1
        std::optional<std::int64_t> variant; // absent lets the clip player choose

        ClipRequest() = default;
        ClipRequest(Kind kindIn, std::string nameIn, std::vector<std::string> thenIn, double rateIn,
                    std::optional<double> fadeIn = std::nullopt, std::optional<double> fromIn = std::nullopt,
                    std::optional<std::int64_t> variantIn = std::nullopt)
            : kind(kindIn), name(std::move(nameIn)), then(std::move(thenIn)), rate(rateIn), fade(fadeIn),
              from(fromIn), variant(variantIn) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("kind", &ClipRequest::kind),      field("name", &ClipRequest::name),
                              field("then", &ClipRequest::then),      field("rate", &ClipRequest::rate),
                              field("fade", &ClipRequest::fade),      field("from", &ClipRequest::from),
                              field("variant", &ClipRequest::variant)};
        }
        friend bool operator==(const ClipRequest& a, const ClipRequest& b) {
            return FrameFields::equal(a, b);
        }
    };

    // What the pet rests in between clips: awake (idle or a named slot) or asleep (nap or a den).
    struct Rest {
        enum class Case { idle, slot, nap, den };

        static Rest idle() { return Rest(Case::idle, {}); }
        static Rest slot(std::string name) { return Rest(Case::slot, std::move(name)); }
        static Rest nap() { return Rest(Case::nap, {}); }
        static Rest den(std::string name) { return Rest(Case::den, std::move(name)); }

        Rest() = default;
        Case which() const { return which_; }
        // The slot of `slot` and `den`; empty for the other cases.
        const std::string& name() const { return name_; }
        bool asleep() const { return which_ == Case::nap || which_ == Case::den; }

        friend bool operator==(const Rest& a, const Rest& b) {
            if (a.which_ != b.which_) return false;
            return (a.which_ != Case::slot && a.which_ != Case::den) || FrameText::same(a.name_, b.name_);
        }

      private:
        Rest(Case whichIn, std::string nameIn) : which_(whichIn), name_(std::move(nameIn)) {}
        Case which_ = Case::idle;
        std::string name_;
    };

    struct Look {
        double yaw = 0;
        double pitch = 0;
        Look() = default;
        Look(double yawIn, double pitchIn) : yaw(yawIn), pitch(pitchIn) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("yaw", &Look::yaw), field("pitch", &Look::pitch)};
        }
        friend bool operator==(const Look& a, const Look& b) { return FrameFields::equal(a, b); }
    };

    // Procedural pose amounts laid over the clips.
    struct Poses {
        double chestPitch = 0;
        double headPitch = 0;
        double headRoll = 0;
        double roll = 0;
        double lift = 0;
        double squash = 1;
        double doze = 0;
        double yawn = 0;
        double munchHead = 0;
        double munchChest = 0;
        std::optional<double> squashSince;
        double squashAmount = 0;
        std::optional<std::string> pose;
        double poseShare = 0;
        double poseAmount = 0;
        std::optional<double> poseSeconds;
        std::optional<double> spin;
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("chestPitch", &Poses::chestPitch),
                              field("headPitch", &Poses::headPitch),
                              field("headRoll", &Poses::headRoll),
                              field("roll", &Poses::roll),
                              field("lift", &Poses::lift),
                              field("squash", &Poses::squash),
                              field("doze", &Poses::doze),
                              field("yawn", &Poses::yawn),
                              field("munchHead", &Poses::munchHead),
                              field("munchChest", &Poses::munchChest),
                              field("squashSince", &Poses::squashSince),
                              field("squashAmount", &Poses::squashAmount),
                              field("pose", &Poses::pose),
                              field("poseShare", &Poses::poseShare),
                              field("poseAmount", &Poses::poseAmount),
                              field("poseSeconds", &Poses::poseSeconds),
                              field("spin", &Poses::spin)};
        }
        friend bool operator==(const Poses& a, const Poses& b) { return FrameFields::equal(a, b); }
    };

    // A worn item to mount on a bone; `fit` is a 4×4 matrix, column after column.
    struct Wear {
        std::string item;
        std::string model;
        std::string mount;
        std::vector<double> fit;
        Wear() = default;
        Wear(std::string itemIn, std::string modelIn, std::string mountIn, std::vector<double> fitIn)
            : item(std::move(itemIn)), model(std::move(modelIn)), mount(std::move(mountIn)),
              fit(std::move(fitIn)) {}
        // The renderer mounts an item only when its fit holds exactly 16 finite numbers.
        bool mountable() const;
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("item", &Wear::item), field("model", &Wear::model),
                              field("mount", &Wear::mount), field("fit", &Wear::fit)};
        }
        friend bool operator==(const Wear& a, const Wear& b) { return FrameFields::equal(a, b); }
    };

    struct Effect {
        std::string kind;
        double x = 0;
        double y = 0;
        Numbers numbers;
        Effect() = default;
        Effect(std::string kindIn, double xIn, double yIn, Numbers numbersIn = {})
            : kind(std::move(kindIn)), x(xIn), y(yIn), numbers(std::move(numbersIn)) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("kind", &Effect::kind), field("x", &Effect::x), field("y", &Effect::y),
                              field("numbers", &Effect::numbers)};
        }
        friend bool operator==(const Effect& a, const Effect& b) { return FrameFields::equal(a, b); }
    };

    struct Prop {
        std::string id;
        std::string model;
        double x = 0;
        double y = 0;
        double yaw = 0;
        double height = 0;
        std::optional<std::string> clip;
        std::optional<std::string> kind;
        std::optional<Numbers> numbers;
        Prop() = default;
        Prop(std::string idIn, std::string modelIn, double xIn, double yIn, double yawIn, double heightIn,
             std::optional<std::string> clipIn = std::nullopt,
             std::optional<std::string> kindIn = std::nullopt,
             std::optional<Numbers> numbersIn = std::nullopt)
            : id(std::move(idIn)), model(std::move(modelIn)), x(xIn), y(yIn), yaw(yawIn), height(heightIn),
              clip(std::move(clipIn)), kind(std::move(kindIn)), numbers(std::move(numbersIn)) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{
                field("id", &Prop::id),     field("model", &Prop::model), field("x", &Prop::x),
                field("y", &Prop::y),       field("yaw", &Prop::yaw),     field("height", &Prop::height),
                field("clip", &Prop::clip), field("kind", &Prop::kind),   field("numbers", &Prop::numbers)};
        }
        friend bool operator==(const Prop& a, const Prop& b) { return FrameFields::equal(a, b); }
    };

    struct Weather {
        std::string effect; // "snow", "rain" or "sun"
        std::int64_t level = 0;
        double strength = 0;
        std::optional<double> catchSeconds;
        double catchLength = 1;
        std::optional<double> mouthX;
        std::optional<double> mouthY;
        Weather() = default;
        Weather(std::string effectIn, std::int64_t levelIn, double strengthIn,
                std::optional<double> catchSecondsIn, double catchLengthIn,
                std::optional<double> mouthXIn = std::nullopt, std::optional<double> mouthYIn = std::nullopt)
            : effect(std::move(effectIn)), level(levelIn), strength(strengthIn), catchSeconds(catchSecondsIn),
              catchLength(catchLengthIn), mouthX(mouthXIn), mouthY(mouthYIn) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("effect", &Weather::effect),
                              field("level", &Weather::level),
                              field("strength", &Weather::strength),
                              field("catchSeconds", &Weather::catchSeconds),
                              field("catchLength", &Weather::catchLength),
                              field("mouthX", &Weather::mouthX),
                              field("mouthY", &Weather::mouthY)};
        }
        friend bool operator==(const Weather& a, const Weather& b) { return FrameFields::equal(a, b); }
    };

    // A ring of sparkles marking a change of size (growth and level-up).
    struct Grow {
        double from = 0;
        double to = 0;
        double progress = 0;
        Grow() = default;
        Grow(double fromIn, double toIn, double progressIn) : from(fromIn), to(toIn), progress(progressIn) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("from", &Grow::from), field("to", &Grow::to),
                              field("progress", &Grow::progress)};
        }
        friend bool operator==(const Grow& a, const Grow& b) { return FrameFields::equal(a, b); }
    };

    struct Smoke {
        bool out = false;
        double noseX = 0;
        double noseY = 0;
        double noseZ = 0;
        double snoutX = 0;
        double snoutY = 0;
        double snoutZ = 0;
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("out", &Smoke::out),       field("noseX", &Smoke::noseX),
                              field("noseY", &Smoke::noseY),   field("noseZ", &Smoke::noseZ),
                              field("snoutX", &Smoke::snoutX), field("snoutY", &Smoke::snoutY),
                              field("snoutZ", &Smoke::snoutZ)};
        }
        friend bool operator==(const Smoke& a, const Smoke& b) { return FrameFields::equal(a, b); }
    };

    struct Bubble {
        std::string text;
        bool shout = false;
        bool again = false;
        double x = 0;
        double top = 0;
        double ceiling = 0;
        double beside = 0;
        double away = 0;
        Bubble() = default;
        Bubble(std::string textIn, bool shoutIn, bool againIn, double xIn, double topIn, double ceilingIn,
               double besideIn, double awayIn)
            : text(std::move(textIn)), shout(shoutIn), again(againIn), x(xIn), top(topIn), ceiling(ceilingIn),
              beside(besideIn), away(awayIn) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("text", &Bubble::text),     field("shout", &Bubble::shout),
                              field("again", &Bubble::again),   field("x", &Bubble::x),
                              field("top", &Bubble::top),       field("ceiling", &Bubble::ceiling),
                              field("beside", &Bubble::beside), field("away", &Bubble::away)};
        }
        friend bool operator==(const Bubble& a, const Bubble& b) { return FrameFields::equal(a, b); }
    };

    // The second pet in the scene.
    struct Partner {
        std::string character;
        bool standIn = false;
        Place place;
        std::optional<ClipRequest> clip;
        Rest rest;
        std::optional<Look> look;
        Poses poses;
        double jaw = 0;
        std::vector<std::string> outfits;
        double shown = 0;
        Partner() = default;
        Partner(std::string characterIn, bool standInIn, Place placeIn, std::optional<ClipRequest> clipIn,
                Rest restIn, std::optional<Look> lookIn, Poses posesIn, double jawIn,
                std::vector<std::string> outfitsIn, double shownIn)
            : character(std::move(characterIn)), standIn(standInIn), place(std::move(placeIn)),
              clip(std::move(clipIn)), rest(std::move(restIn)), look(lookIn), poses(std::move(posesIn)),
              jaw(jawIn), outfits(std::move(outfitsIn)), shown(shownIn) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("character", &Partner::character), field("standIn", &Partner::standIn),
                              field("place", &Partner::place),         field("clip", &Partner::clip),
                              field("rest", &Partner::rest),           field("look", &Partner::look),
                              field("poses", &Partner::poses),         field("jaw", &Partner::jaw),
                              field("outfits", &Partner::outfits),     field("shown", &Partner::shown)};
        }
        friend bool operator==(const Partner& a, const Partner& b) { return FrameFields::equal(a, b); }
    };

    // Flight: how airborne the pet is, and its wing drive (all four present or none).
    struct Air {
        double amount = 0;
        std::optional<double> open;
        std::optional<double> raise;
        std::optional<double> beat;
        std::optional<double> phase;
        Air() = default;
        explicit Air(double amountIn, std::optional<double> openIn = std::nullopt,
                     std::optional<double> raiseIn = std::nullopt,
                     std::optional<double> beatIn = std::nullopt,
                     std::optional<double> phaseIn = std::nullopt)
            : amount(amountIn), open(openIn), raise(raiseIn), beat(beatIn), phase(phaseIn) {}
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("amount", &Air::amount), field("open", &Air::open),
                              field("raise", &Air::raise), field("beat", &Air::beat),
                              field("phase", &Air::phase)};
        }
        friend bool operator==(const Air& a, const Air& b) { return FrameFields::equal(a, b); }
    };

    struct Flame {
        bool on = false;
        double power = 1;
        double mouthX = 0;
        double mouthY = 0;
        double mouthZ = 0;
        double snoutX = 0;
        double snoutY = 0;
        double snoutZ = 0;
        double reach = 0;
        bool snap = false;
        static constexpr auto fields() {
            using FrameFields::field;
            return std::tuple{field("on", &Flame::on),         field("power", &Flame::power),
                              field("mouthX", &Flame::mouthX), field("mouthY", &Flame::mouthY),
                              field("mouthZ", &Flame::mouthZ), field("snoutX", &Flame::snoutX),
                              field("snoutY", &Flame::snoutY), field("snoutZ", &Flame::snoutZ),
                              field("reach", &Flame::reach),   field("snap", &Flame::snap)};
        }
        friend bool operator==(const Flame& a, const Flame& b) { return FrameFields::equal(a, b); }
    };

    // Why a text could not be read back as a record: the kind of fault, the path of keys from the
    // frame's object to the failing value (array elements by their index), and a description.
    struct ReadError {
        enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };
        Kind kind = Kind::dataCorrupted;
        std::vector<std::string> path;
        std::string description;
        friend bool operator==(const ReadError&, const ReadError&) = default;
    };

    double time = 0;
    double dt = 0;
    Place place;
    std::optional<ClipRequest> clip;
    Rest rest;
    std::optional<Look> look;
    Poses poses;
    double jaw = 0;
    double eyelids = 0;
    std::optional<std::string> wings;
    std::vector<std::string> outfits;
    std::vector<Wear> wear;
    std::vector<Effect> effects;
    std::vector<Prop> props;
    std::optional<Weather> weather;
    std::optional<Grow> grow;
    std::optional<Smoke> smoke;
    std::optional<Bubble> bubble;
    std::optional<Partner> partner;
    std::optional<Grow> levelup;
    std::optional<bool> hidden;
    std::optional<Air> air;
    std::optional<Flame> flame;
    std::optional<std::string> parcel;
    std::optional<bool> held;
    std::optional<bool> carried;
    std::optional<double> idleRate;
    std::optional<std::string> gait;

    FrameDescription() = default;
    FrameDescription(double timeIn, double dtIn, Place placeIn, std::optional<ClipRequest> clipIn,
                     Rest restIn, std::optional<Look> lookIn, Poses posesIn, double jawIn, double eyelidsIn,
                     std::optional<std::string> wingsIn, std::vector<std::string> outfitsIn,
                     std::vector<Wear> wearIn, std::vector<Effect> effectsIn, std::vector<Prop> propsIn)
        : time(timeIn), dt(dtIn), place(std::move(placeIn)), clip(std::move(clipIn)), rest(std::move(restIn)),
          look(lookIn), poses(std::move(posesIn)), jaw(jawIn), eyelids(eyelidsIn), wings(std::move(wingsIn)),
          outfits(std::move(outfitsIn)), wear(std::move(wearIn)), effects(std::move(effectsIn)),
          props(std::move(propsIn)) {}

    // Every field takes part, the clock included, in declaration order. Doubles compare as numbers
    // (NaN is never equal, 0 equals -0); texts, here and in every nested value, are equal when they
    // are the same characters under canonical equivalence, however they were composed.
    static constexpr auto fields() {
        using FrameFields::field;
        return std::tuple{
            field("time", &FrameDescription::time),         field("dt", &FrameDescription::dt),
            field("place", &FrameDescription::place),       field("clip", &FrameDescription::clip),
            field("rest", &FrameDescription::rest),         field("look", &FrameDescription::look),
            field("poses", &FrameDescription::poses),       field("jaw", &FrameDescription::jaw),
            field("eyelids", &FrameDescription::eyelids),   field("wings", &FrameDescription::wings),
            field("outfits", &FrameDescription::outfits),   field("wear", &FrameDescription::wear),
            field("effects", &FrameDescription::effects),   field("props", &FrameDescription::props),
            field("weather", &FrameDescription::weather),   field("grow", &FrameDescription::grow),
            field("smoke", &FrameDescription::smoke),       field("bubble", &FrameDescription::bubble),
            field("partner", &FrameDescription::partner),   field("levelup", &FrameDescription::levelup),
            field("hidden", &FrameDescription::hidden),     field("air", &FrameDescription::air),
            field("flame", &FrameDescription::flame),       field("parcel", &FrameDescription::parcel),
            field("held", &FrameDescription::held),         field("carried", &FrameDescription::carried),
            field("idleRate", &FrameDescription::idleRate), field("gait", &FrameDescription::gait)};
    }
    friend bool operator==(const FrameDescription& a, const FrameDescription& b) {
        return FrameFields::equal(a, b);
    }
};

// The JSON exchange form: one object per value, keys in declaration order, absent optionals left
// out. Numbers are written as the web stage's scripts write them; a number without a JSON form (NaN,
// an infinity) or a text that is not UTF-8 fails the write. Reading either gives the whole value or
// the first fault.
namespace FrameCoding {

template <class T> Result<std::string> encode(const T& value);
// Appends the value's JSON to `out`; answers the first problem, if any (the text is then unusable).
template <class T> std::optional<Problem> appendJSON(std::string& out, const T& value);
template <class T> Result<T, FrameDescription::ReadError> decode(std::string_view text);

} // namespace FrameCoding

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::FrameDescription::ClipRequest::Kind, "slot", "clip", "loop");
PELORIX_RAW_NAMES(pelorix::FrameDescription::Rest::Case, "idle", "slot", "nap", "den");
PELORIX_RAW_NAMES(pelorix::FrameDescription::ReadError::Kind, "keyNotFound", "valueNotFound", "typeMismatch",
                  "dataCorrupted");
