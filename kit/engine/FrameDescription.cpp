/*
 * Turns a frame and its parts into JSON text and back. Writer appends the text straight to the
 * caller's string through one value() overload per type, while Reader walks a parsed nlohmann tree
 * and fills the same structs through matching read() overloads. Both keep a path to the value at
 * hand, so that the first failure can say where it happened. Writer carries on after a failure and
 * leaves a Problem to be checked at the end, whereas Reader stops at once by passing false up the
 * calls. The key names are spelled out on both sides and have to agree. The FrameCoding templates
 * at the end wrap the two classes and are instantiated for a fixed list of types.
 */
#include "engine/FrameDescription.h"

#include "platform/JsonText.h"
#include "platform/NumberText.h"
#include "platform/Utf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <variant>

namespace pelorix {

// True when fit holds exactly 16 numbers and none of them is NaN or infinite. The reader accepts a
// fit of any length, so a wear that decoded well can still be unmountable.
bool FrameDescription::Wear::mountable() const {
    if (fit.size() != 16) return false;
    for (double v : fit)
        if (!std::isfinite(v)) return false;
    return true;
}

namespace {

using FD = FrameDescription;
using json = nlohmann::json;

// ---------------------------------------------------------------------------------------------------
// Writing

class Writer {
  public:
    // Keeps a reference, so the string must outlive the writer. Text is added after whatever the
    // string already holds.
    explicit Writer(std::string& out) : out_(out) {}

    // Holds the first failure only. Writing goes on to the end regardless, so check this before
    // using the text.
    std::optional<Problem> problem;

    // NaN and the infinities cannot be written in JSON. They are recorded as a problem, and null
    // is written in their place so that the commas and brackets around them still fit together.
    void value(double v) {
        if (!std::isfinite(v)) {
            failAt("has no JSON form: " + platform::formatNumber(v));
            out_ += "null";
            return;
        }
        // Whole numbers are most of a frame; below 2^53 their script text is their integer digits.
        if (v == std::trunc(v) && std::abs(v) < 9007199254740992.0) {
            // The cast is exact in this range: 3.0 gives "3", and negative zero gives "0" because
            // the integer has no sign to keep. A value such as 0.5 goes on to appendNumber.
            value(static_cast<std::int64_t>(v));
            return;
        }
        platform::appendNumber(out_, v);
    }
    void value(std::int64_t v) {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so to_chars
        // cannot run out of room and its error code is not looked at.
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        out_.append(buffer, end);
    }
    // A bare string literal handed to value() would land here, since a pointer converts to bool
    // ahead of std::string. Pass texts as std::string.
    void value(bool v) { out_ += v ? "true" : "false"; }
    void value(const std::string& v) { text(v); }
    // The raw name goes between the quotes unescaped, so the names given to this enum must not
    // contain quotes, backslashes or control characters.
    void value(FD::ClipRequest::Kind v) {
        out_ += '"';
        out_ += rawValue(v);
        out_ += '"';
    }
    // Each element is written with its index on the path, so a NaN as the fourth number of a fit
    // is reported at "fit[3]". An empty list gives "[]".
    template <class T> void value(const std::vector<T>& list) {
        out_ += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) out_ += ',';
            push(i);
            value(list[i]);
            pop();
        }
        out_ += ']';
    }
    // These keys are data, not fixed words, so they go through text() to be escaped and checked. A
    // key that is not UTF-8 is reported at the map itself, because the key joins the path only
    // after it has been written.
    void value(const FD::Numbers& numbers) {
        out_ += '{';
        bool first = true;
        for (const auto& [key, number] : numbers) {
            if (!first) out_ += ',';
            first = false;
            text(key);
            out_ += ':';
            push(key);
            value(number);
            pop();
        }
        out_ += '}';
    }
    // Written as an object with a single key, the raw name of the case. For slot and den that key
    // holds an object with the name under "_0"; for the other cases it holds an empty object, and
    // Reader insists on an object there too.
    void value(const FD::Rest& rest) {
        out_ += "{\"";
        out_ += rawValue(rest.which());
        out_ += "\":";
        if (rest.which() == FD::Rest::Case::slot || rest.which() == FD::Rest::Case::den) {
            out_ += "{\"_0\":";
            // The braces and keys are written by hand here, without Object, so the two path steps
            // are pushed by hand as well. Otherwise a bad name would be reported at the rest as a
            // whole.
            push(rawValue(rest.which()));
            push("_0");
            text(rest.name());
            pop();
            pop();
            out_ += '}';
        } else {
            out_ += "{}";
        }
        out_ += '}';
    }

    // The struct overloads from here on share one pattern: the local Object opens the brace,
    // field() adds the members in the order of the text, and the closing brace comes when the
    // Object goes out of scope. A member added here also belongs in the matching read(). If only
    // Reader knows a required key, decoding fails with keyNotFound; if only Writer knows it, the
    // value is dropped on reading without an error.
    void value(const FD::Place& v) {
        Object o(*this);
        o.field("feetX", v.feetX);
        o.field("feetY", v.feetY);
        o.field("facing", v.facing);
        o.field("height", v.height);
        o.field("walking", v.walking);
        o.field("windowX", v.windowX);
        o.field("windowY", v.windowY);
        o.field("windowW", v.windowW);
        o.field("windowH", v.windowH);
        o.field("floor", v.floor);
    }
    void value(const FD::ClipRequest& v) {
        Object o(*this);
        o.field("kind", v.kind);
        o.field("name", v.name);
        o.field("then", v.then);
        o.field("rate", v.rate);
        o.field("fade", v.fade);
        o.field("from", v.from);
        o.field("variant", v.variant);
    }
    void value(const FD::Look& v) {
        Object o(*this);
        o.field("yaw", v.yaw);
        o.field("pitch", v.pitch);
    }
    void value(const FD::Poses& v) {
        Object o(*this);
        o.field("chestPitch", v.chestPitch);
        o.field("headPitch", v.headPitch);
        o.field("headRoll", v.headRoll);
        o.field("roll", v.roll);
        o.field("lift", v.lift);
        o.field("squash", v.squash);
        o.field("doze", v.doze);
        o.field("yawn", v.yawn);
        o.field("munchHead", v.munchHead);
        o.field("munchChest", v.munchChest);
        o.field("squashSince", v.squashSince);
        o.field("squashAmount", v.squashAmount);
        o.field("pose", v.pose);
        o.field("poseShare", v.poseShare);
        o.field("poseAmount", v.poseAmount);
        o.field("poseSeconds", v.poseSeconds);
        o.field("spin", v.spin);
    }
    void value(const FD::Wear& v) {
        Object o(*this);
        o.field("item", v.item);
        o.field("model", v.model);
        o.field("mount", v.mount);
        o.field("fit", v.fit);
    }
    // numbers becomes a nested object with keys of its own, so those names cannot clash with kind,
    // x or y.
    void value(const FD::Effect& v) {
        Object o(*this);
        o.field("kind", v.kind);
        o.field("x", v.x);
        o.field("y", v.y);
        o.field("numbers", v.numbers);
    }
    void value(const FD::Prop& v) {
        Object o(*this);
        o.field("id", v.id);
        o.field("model", v.model);
        o.field("x", v.x);
        o.field("y", v.y);
        o.field("yaw", v.yaw);
        o.field("height", v.height);
        o.field("clip", v.clip);
        o.field("kind", v.kind);
        o.field("numbers", v.numbers);
    }
    void value(const FD::Weather& v) {
        Object o(*this);
        o.field("effect", v.effect);
        o.field("level", v.level);
        o.field("strength", v.strength);
        o.field("catchSeconds", v.catchSeconds);
        o.field("catchLength", v.catchLength);
        o.field("mouthX", v.mouthX);
        o.field("mouthY", v.mouthY);
    }
    void value(const FD::Grow& v) {
        Object o(*this);
        o.field("from", v.from);
        o.field("to", v.to);
        o.field("progress", v.progress);
    }
    void value(const FD::Smoke& v) {
        Object o(*this);
        o.field("out", v.out);
        o.field("noseX", v.noseX);
        o.field("noseY", v.noseY);
        o.field("noseZ", v.noseZ);
        o.field("snoutX", v.snoutX);
        o.field("snoutY", v.snoutY);
        o.field("snoutZ", v.snoutZ);
    }
    void value(const FD::Bubble& v) {
        Object o(*this);
        o.field("text", v.text);
        o.field("shout", v.shout);
        o.field("again", v.again);
        o.field("x", v.x);
        o.field("top", v.top);
        o.field("ceiling", v.ceiling);
        o.field("beside", v.beside);
        o.field("away", v.away);
    }
    // Members such as the place, clip and poses go through the same overloads as the frame's own,
    // so a change to one of those shapes changes both.
    void value(const FD::Partner& v) {
        Object o(*this);
        o.field("character", v.character);
        o.field("standIn", v.standIn);
        o.field("place", v.place);
        o.field("clip", v.clip);
        o.field("rest", v.rest);
        o.field("look", v.look);
        o.field("poses", v.poses);
        o.field("jaw", v.jaw);
        o.field("outfits", v.outfits);
        o.field("shown", v.shown);
    }
    void value(const FD::Air& v) {
        Object o(*this);
        o.field("amount", v.amount);
        o.field("open", v.open);
        o.field("raise", v.raise);
        o.field("beat", v.beat);
        o.field("phase", v.phase);
    }
    void value(const FD::Flame& v) {
        Object o(*this);
        o.field("on", v.on);
        o.field("power", v.power);
        o.field("mouthX", v.mouthX);
        o.field("mouthY", v.mouthY);
        o.field("mouthZ", v.mouthZ);
        o.field("snoutX", v.snoutX);
        o.field("snoutY", v.snoutY);
        o.field("snoutZ", v.snoutZ);
        o.field("reach", v.reach);
        o.field("snap", v.snap);
    }
    // The top of the tree. Optional members without a value leave no key at all, which keeps the
    // text of a quiet frame short.
    void value(const FD& v) {
        Object o(*this);
        o.field("time", v.time);
        o.field("dt", v.dt);
        o.field("place", v.place);
        o.field("clip", v.clip);
        o.field("rest", v.rest);
        o.field("look", v.look);
        o.field("poses", v.poses);
        o.field("jaw", v.jaw);
        o.field("eyelids", v.eyelids);
        o.field("wings", v.wings);
        o.field("outfits", v.outfits);
        o.field("wear", v.wear);
        o.field("effects", v.effects);
        o.field("props", v.props);
        o.field("weather", v.weather);
        o.field("grow", v.grow);
        o.field("smoke", v.smoke);
        o.field("bubble", v.bubble);
        o.field("partner", v.partner);
        o.field("levelup", v.levelup);
        o.field("hidden", v.hidden);
        o.field("air", v.air);
        o.field("flame", v.flame);
        o.field("parcel", v.parcel);
        o.field("held", v.held);
        o.field("carried", v.carried);
        o.field("idleRate", v.idleRate);
        o.field("gait", v.gait);
    }

  private:
    // Field names are our own plain ASCII words, so they need no escaping.
    class Object {
      public:
        // The braces are tied to the object's lifetime: nothing else may be written to the string
        // at this level until the Object is gone, or it would fall outside the field pattern.
        explicit Object(Writer& w) : w_(w) { w_.out_ += '{'; }
        ~Object() { w_.out_ += '}'; }
        // A copy would write a second closing brace when it is destroyed.
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        template <class V> void field(std::string_view key, const V& v) {
            // One append per key: this runs for every field of every frame.
            char head[48];
            std::size_t n = 0;
            // The comma goes before a field, and first_ changes only when a field is really
            // written. Absent optionals at the start therefore leave no stray comma.
            if (!first_) head[n++] = ',';
            first_ = false;
            head[n++] = '"';
            // Besides the key, the buffer needs up to four characters: the comma, two quotes and
            // the colon. That leaves 48 - 4 = 44 for the key, and a longer one would be cut short,
            // so keep field names within that length.
            const std::size_t size = std::min(key.size(), sizeof head - 4);
            std::memcpy(head + n, key.data(), size);
            n += size;
            head[n++] = '"';
            head[n++] = ':';
            w_.out_.append(head, n);
            // The key is on the path only while its value is written, so a failure inside names
            // this field and the next field starts from the parent again.
            w_.push(key);
            w_.value(v);
            w_.pop();
        }
        // The more specialised overload, chosen when the member is an optional. Nothing is written
        // for an empty one, and Reader takes the missing key as empty again.
        template <class V> void field(std::string_view key, const std::optional<V>& v) {
            if (v) field(key, *v);
        }

      private:
        Writer& w_;
        bool first_ = true;
    };

    // The path to the value being written, kept only to name a failing value.
    struct Step {
        // A view, not a copy: the text behind it must live until the matching pop(). Literals, raw
        // names and the keys of the map being written do.
        std::string_view key;
        std::size_t index = 0;
        bool isIndex = false;
    };
    // Steps beyond the eighth are counted but not stored. The count must still rise so that each
    // pop() undoes exactly one push().
    void push(std::string_view key) {
        if (depth_ < path_.size()) path_[depth_] = Step{key, 0, false};
        ++depth_;
    }
    void push(std::size_t index) {
        if (depth_ < path_.size()) path_[depth_] = Step{{}, index, true};
        ++depth_;
    }
    // Needs a push() before it. The writer never leaves a value early, even after a failure, so
    // the pairs stay balanced.
    void pop() { --depth_; }

    // Later failures are ignored, so the report names the first bad value in the order of the
    // text.
    void failAt(const std::string& what) {
        if (problem) return;
        std::string where;
        // depth_ can exceed the stored steps, so both limits are needed. A path deeper than eight
        // is reported by its first eight steps.
        for (std::size_t i = 0; i < depth_ && i < path_.size(); ++i) {
            if (path_[i].isIndex) {
                where += '[';
                where += std::to_string(path_[i].index);
                where += ']';
            } else {
                // A dot separates a key from what precedes it, while an index follows directly:
                // keys a and b give "a.b", and key a with index 3 gives "a[3]".
                if (!where.empty()) where += '.';
                where += path_[i].key;
            }
        }
        // An empty path means that the failing value is the whole value being written, hence "the
        // top".
        problem =
            Problem{"frame: the value at " + (where.empty() ? std::string("the top") : where) + " " + what};
    }

    // The one way for string values, map keys and rest names into the output. Writing goes on
    // after a text that is not UTF-8, with only the problem recorded.
    void text(std::string_view s) {
        if (!jsonText::appendString(out_, s)) failAt("is a text that is not UTF-8");
    }

    std::string& out_;
    // A fixed array, so that tracking the path allocates nothing while a frame is written.
    std::array<Step, 8> path_{};
    std::size_t depth_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// Reading

using Kind = FD::ReadError::Kind;

// Names a JSON type for error messages. nlohmann's three number kinds share one name because JSON
// itself has only one; the default covers its binary and discarded kinds.
const char* typeName(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::object:
        return "an object";
    case json::value_t::array:
        return "an array";
    case json::value_t::string:
        return "a string";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return "a number";
    default:
        return "an unknown value";
    }
}

// Fills structs from a parsed tree. A read() or field() that returns false has already recorded
// the error, and its callers return at once. The path is then left unwound, and the target may be
// partly filled, so a reader is good for one decode and a failed result must be dropped.
class Reader {
  public:
    // Set whenever a read returns false; decode() relies on this when it dereferences it.
    std::optional<FD::ReadError> error;

    // Takes whole numbers as well as fractions, so the "3" that Writer makes of 3.0 reads back as
    // a double. Integers too large for a double to hold exactly are rounded.
    bool read(const json& v, double& out) {
        if (!v.is_number()) return mismatch("a number", v);
        out = v.get<double>();
        // Keeps the same rule as Writer: only finite numbers pass.
        if (!std::isfinite(out)) return fail(Kind::dataCorrupted, "The number is out of range.");
        return true;
    }
    bool read(const json& v, std::int64_t& out) {
        if (v.is_number_integer()) {
            out = v.get<std::int64_t>();
            return true;
        }
        if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
                return fail(Kind::dataCorrupted, "The number does not fit in a 64-bit integer.");
            out = static_cast<std::int64_t>(v.get<std::uint64_t>());
            return true;
        }
        if (v.is_number_float()) {
            // A whole number written with a fraction or an exponent still reads as that integer.
            const double d = v.get<double>();
            // The lower bound, -2^63, fits and is included. The upper one, 2^63, is one too many
            // and is excluded; the largest 64-bit integer has no exact double, so it cannot serve
            // as the limit. 3e2 reads as 300, while 2.5 fails.
            if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
                d < 9223372036854775808.0) {
                out = static_cast<std::int64_t>(d);
                return true;
            }
            return fail(Kind::dataCorrupted,
                        "The number is not a whole number that fits in a 64-bit integer.");
        }
        return mismatch("an integer", v);
    }
    // The type is tested before get(), here and in the other overloads, because nlohmann throws on
    // a wrong type and this class reports failures by return value.
    bool read(const json& v, bool& out) {
        if (!v.is_boolean()) return mismatch("a boolean", v);
        out = v.get<bool>();
        return true;
    }
    bool read(const json& v, std::string& out) {
        if (!v.is_string()) return mismatch("a string", v);
        out = v.get_ref<const std::string&>();
        return true;
    }
    // A value that is not a string is a typeMismatch, while a string that names no kind is
    // dataCorrupted and is quoted in the message.
    bool read(const json& v, FD::ClipRequest::Kind& out) {
        if (!v.is_string()) return mismatch("a string", v);
        const auto kind = fromRaw<FD::ClipRequest::Kind>(v.get_ref<const std::string&>());
        if (!kind)
            return fail(Kind::dataCorrupted,
                        "Cannot make a clip request kind from \"" + v.get_ref<const std::string&>() + "\".");
        out = *kind;
        return true;
    }
    // Replaces whatever the list held. A null element gets no special treatment: it reaches read()
    // and fails there as a wrong type.
    template <class T> bool read(const json& v, std::vector<T>& out) {
        if (!v.is_array()) return mismatch("an array", v);
        out.clear();
        out.reserve(v.size());
        std::size_t i = 0;
        for (const auto& element : v) {
            path_.emplace_back(i);
            T item{};
            // No pop on this way out: the error copied the path when it was recorded.
            if (!read(element, item)) return false;
            path_.pop_back();
            out.push_back(std::move(item));
            ++i;
        }
        return true;
    }
    bool read(const json& v, FD::Numbers& out) {
        if (!v.is_object()) return mismatch("an object", v);
        out.clear();
        for (auto it = v.begin(); it != v.end(); ++it) {
            // The path keeps a view of the key, which lives in the parsed tree and not in this
            // loop.
            path_.emplace_back(std::string_view(it.key()));
            double number = 0;
            // Tested here so that a null is reported as valueNotFound, as field() does; read()
            // would call it a typeMismatch.
            if (it.value().is_null()) return fail(Kind::valueNotFound, "Expected a number but found null.");
            if (!read(it.value(), number)) return false;
            path_.pop_back();
            out.emplace(it.key(), number);
        }
        return true;
    }
    // Looks up each known case name and needs exactly one hit. Both {} and an object with two case
    // names fail, while a key that names no case is not noticed.
    bool read(const json& v, FD::Rest& out) {
        if (!v.is_object()) return mismatch("an object", v);
        const json* found = nullptr;
        FD::Rest::Case which = FD::Rest::Case::idle;
        int count = 0;
        for (const auto c : allCases<FD::Rest::Case>()) {
            const auto it = v.find(rawValue(c));
            if (it == v.end()) continue;
            ++count;
            found = &*it;
            which = c;
        }
        // Reported at the rest itself, since the case only joins the path below, once it is
        // certain.
        if (count != 1) return fail(Kind::typeMismatch, "Invalid number of keys found, expected one.");
        path_.emplace_back(rawValue(which));
        // These two cases carry no name. Their value must still be an object, but what it contains
        // is not looked at.
        if (which == FD::Rest::Case::idle || which == FD::Rest::Case::nap) {
            if (!found->is_object()) return mismatch("an object", *found);
            path_.pop_back();
            out = which == FD::Rest::Case::idle ? FD::Rest::idle() : FD::Rest::nap();
            return true;
        }
        if (!found->is_object()) return mismatch("an object", *found);
        std::string name;
        // A missing "_0" is reported at the case, and a null or a wrong type at "_0" itself.
        if (!field(*found, "_0", name)) return false;
        path_.pop_back();
        out =
            which == FD::Rest::Case::slot ? FD::Rest::slot(std::move(name)) : FD::Rest::den(std::move(name));
        return true;
    }

    // The && chain stops at the first failure, so its order decides which of several bad fields is
    // reported. The member's type picks the field() overload: making a member optional in the
    // struct is enough to make its key optional. The other struct overloads work the same way.
    bool read(const json& v, FD::Place& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "feetX", out.feetX) && field(v, "feetY", out.feetY) &&
               field(v, "facing", out.facing) && field(v, "height", out.height) &&
               field(v, "walking", out.walking) && field(v, "windowX", out.windowX) &&
               field(v, "windowY", out.windowY) && field(v, "windowW", out.windowW) &&
               field(v, "windowH", out.windowH) && field(v, "floor", out.floor);
    }
    bool read(const json& v, FD::ClipRequest& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "kind", out.kind) && field(v, "name", out.name) && field(v, "then", out.then) &&
               field(v, "rate", out.rate) && field(v, "fade", out.fade) && field(v, "from", out.from) &&
               field(v, "variant", out.variant);
    }
    bool read(const json& v, FD::Look& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "yaw", out.yaw) && field(v, "pitch", out.pitch);
    }
    bool read(const json& v, FD::Poses& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "chestPitch", out.chestPitch) && field(v, "headPitch", out.headPitch) &&
               field(v, "headRoll", out.headRoll) && field(v, "roll", out.roll) &&
               field(v, "lift", out.lift) && field(v, "squash", out.squash) && field(v, "doze", out.doze) &&
               field(v, "yawn", out.yawn) && field(v, "munchHead", out.munchHead) &&
               field(v, "munchChest", out.munchChest) && field(v, "squashSince", out.squashSince) &&
               field(v, "squashAmount", out.squashAmount) && field(v, "pose", out.pose) &&
               field(v, "poseShare", out.poseShare) && field(v, "poseAmount", out.poseAmount) &&
               field(v, "poseSeconds", out.poseSeconds) && field(v, "spin", out.spin);
    }
    // Does not check the length of fit; mountable() is the separate test for that.
    bool read(const json& v, FD::Wear& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "item", out.item) && field(v, "model", out.model) && field(v, "mount", out.mount) &&
               field(v, "fit", out.fit);
    }
    bool read(const json& v, FD::Effect& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "kind", out.kind) && field(v, "x", out.x) && field(v, "y", out.y) &&
               field(v, "numbers", out.numbers);
    }
    bool read(const json& v, FD::Prop& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "id", out.id) && field(v, "model", out.model) && field(v, "x", out.x) &&
               field(v, "y", out.y) && field(v, "yaw", out.yaw) && field(v, "height", out.height) &&
               field(v, "clip", out.clip) && field(v, "kind", out.kind) && field(v, "numbers", out.numbers);
    }
    bool read(const json& v, FD::Weather& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "effect", out.effect) && field(v, "level", out.level) &&
               field(v, "strength", out.strength) && field(v, "catchSeconds", out.catchSeconds) &&
               field(v, "catchLength", out.catchLength) && field(v, "mouthX", out.mouthX) &&
               field(v, "mouthY", out.mouthY);
    }
    bool read(const json& v, FD::Grow& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "from", out.from) && field(v, "to", out.to) && field(v, "progress", out.progress);
    }
    bool read(const json& v, FD::Smoke& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "out", out.out) && field(v, "noseX", out.noseX) && field(v, "noseY", out.noseY) &&
               field(v, "noseZ", out.noseZ) && field(v, "snoutX", out.snoutX) &&
               field(v, "snoutY", out.snoutY) && field(v, "snoutZ", out.snoutZ);
    }
    bool read(const json& v, FD::Bubble& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "text", out.text) && field(v, "shout", out.shout) && field(v, "again", out.again) &&
               field(v, "x", out.x) && field(v, "top", out.top) && field(v, "ceiling", out.ceiling) &&
               field(v, "beside", out.beside) && field(v, "away", out.away);
    }
    // place, clip, rest, look and poses use the same overloads as the frame's own, so they follow
    // the same rules, and their errors carry the partner key in front.
    bool read(const json& v, FD::Partner& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "character", out.character) && field(v, "standIn", out.standIn) &&
               field(v, "place", out.place) && field(v, "clip", out.clip) && field(v, "rest", out.rest) &&
               field(v, "look", out.look) && field(v, "poses", out.poses) && field(v, "jaw", out.jaw) &&
               field(v, "outfits", out.outfits) && field(v, "shown", out.shown);
    }
    bool read(const json& v, FD::Air& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "amount", out.amount) && field(v, "open", out.open) && field(v, "raise", out.raise) &&
               field(v, "beat", out.beat) && field(v, "phase", out.phase);
    }
    bool read(const json& v, FD::Flame& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "on", out.on) && field(v, "power", out.power) && field(v, "mouthX", out.mouthX) &&
               field(v, "mouthY", out.mouthY) && field(v, "mouthZ", out.mouthZ) &&
               field(v, "snoutX", out.snoutX) && field(v, "snoutY", out.snoutY) &&
               field(v, "snoutZ", out.snoutZ) && field(v, "reach", out.reach) && field(v, "snap", out.snap);
    }
    // Keys that are not asked for here are ignored, so a text with extra keys still decodes.
    bool read(const json& v, FD& out) {
        if (!v.is_object()) return mismatch("an object", v);
        return field(v, "time", out.time) && field(v, "dt", out.dt) && field(v, "place", out.place) &&
               field(v, "clip", out.clip) && field(v, "rest", out.rest) && field(v, "look", out.look) &&
               field(v, "poses", out.poses) && field(v, "jaw", out.jaw) && field(v, "eyelids", out.eyelids) &&
               field(v, "wings", out.wings) && field(v, "outfits", out.outfits) &&
               field(v, "wear", out.wear) && field(v, "effects", out.effects) &&
               field(v, "props", out.props) && field(v, "weather", out.weather) &&
               field(v, "grow", out.grow) && field(v, "smoke", out.smoke) && field(v, "bubble", out.bubble) &&
               field(v, "partner", out.partner) && field(v, "levelup", out.levelup) &&
               field(v, "hidden", out.hidden) && field(v, "air", out.air) && field(v, "flame", out.flame) &&
               field(v, "parcel", out.parcel) && field(v, "held", out.held) &&
               field(v, "carried", out.carried) && field(v, "idleRate", out.idleRate) &&
               field(v, "gait", out.gait);
    }

    // Public because decode() also uses it when there is no tree to read. It returns false so that
    // callers can write "return fail(...)", and a second call leaves the first error in place.
    bool fail(Kind kind, std::string description) {
        if (!error) {
            FD::ReadError e;
            e.kind = kind;
            e.description = std::move(description);
            // The steps are copied into strings of their own, because the error outlives the tree
            // that some of the views point into. Indexes become plain digits: the fourth number of
            // a fit gives "fit", "3", without Writer's brackets.
            for (const auto& step : path_)
                e.path.push_back(std::holds_alternative<std::size_t>(step)
                                     ? std::to_string(std::get<std::size_t>(step))
                                     : std::string(std::get<std::string_view>(step)));
            error = std::move(e);
        }
        return false;
    }

  private:
    // For members that must be present. A missing key is reported at the enclosing object, since
    // the key is not yet on the path, while a null is reported at the key itself.
    template <class T> bool field(const json& object, std::string_view key, T& out) {
        const auto it = object.find(key);
        if (it == object.end())
            return fail(Kind::keyNotFound, "No value for the key \"" + std::string(key) + "\".");
        path_.emplace_back(key);
        if (it->is_null()) return fail(Kind::valueNotFound, "The value is null.");
        if (!read(*it, out)) return false;
        path_.pop_back();
        return true;
    }
    // For optional members, a missing key and a null both mean no value and count as success. A
    // value that is there must still be of the right type.
    template <class T> bool field(const json& object, std::string_view key, std::optional<T>& out) {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null()) {
            out.reset();
            return true;
        }
        path_.emplace_back(key);
        // Read into a local first, so that out never holds a half-read value.
        T value{};
        if (!read(*it, value)) return false;
        path_.pop_back();
        out = std::move(value);
        return true;
    }

    // Gives messages such as "Expected a number but found a string."
    bool mismatch(const char* wanted, const json& found) {
        return fail(Kind::typeMismatch,
                    std::string("Expected ") + wanted + " but found " + typeName(found) + ".");
    }

    // The views point to literals, raw names or keys of the parsed tree, so the tree must live as
    // long as the reader is in use.
    std::vector<std::variant<std::string_view, std::size_t>> path_;
};

} // namespace

namespace FrameCoding {

// Adds to out without clearing it. When a problem comes back, the text written so far is still
// there, and the caller has to discard it.
template <class T> std::optional<Problem> appendJSON(std::string& out, const T& value) {
    Writer writer(out);
    writer.value(value);
    // A member is not moved by a plain return, so the move is spelled out to avoid copying the
    // message.
    return std::move(writer.problem);
}

// Either the whole text or the problem: on failure the partial text is dropped with the local
// string.
template <class T> Result<std::string> encode(const T& value) {
    std::string out;
    // A starting size that spares the first few reallocations; longer texts simply grow.
    out.reserve(512);
    if (auto problem = appendJSON(out, value)) return fail(std::move(*problem));
    return out;
}

// The parsed tree is a local of this function and stays alive through the whole read, as the
// reader's path needs. The result owns its data and keeps nothing of the tree.
template <class T> Result<T, FrameDescription::ReadError> decode(std::string_view text) {
    const auto parsed = jsonText::parseJson(text);
    Reader reader;
    if (!parsed) {
        // Nothing has been read yet, so this error has an empty path.
        reader.fail(Kind::dataCorrupted, "The given data was not valid JSON.");
        return fail(std::move(*reader.error));
    }
    T value{};
    if (!reader.read(*parsed, value)) return fail(std::move(*reader.error));
    return value;
}

// The template bodies are in this source file, so other files can only link against the types
// instantiated here. A new type needs a line below as well as a value() and a read() overload.
#define PELORIX_FRAME_CODING(T)                                                                              \
    template std::optional<Problem> appendJSON<T>(std::string&, const T&);                                   \
    template Result<std::string> encode<T>(const T&);                                                        \
    template Result<T, FrameDescription::ReadError> decode<T>(std::string_view);

// ClipRequest::Kind is the one entry below whose whole text is a JSON string; the others are
// objects.
PELORIX_FRAME_CODING(FrameDescription)
PELORIX_FRAME_CODING(FrameDescription::Place)
PELORIX_FRAME_CODING(FrameDescription::ClipRequest)
PELORIX_FRAME_CODING(FrameDescription::ClipRequest::Kind)
PELORIX_FRAME_CODING(FrameDescription::Rest)
PELORIX_FRAME_CODING(FrameDescription::Look)
PELORIX_FRAME_CODING(FrameDescription::Poses)
PELORIX_FRAME_CODING(FrameDescription::Wear)
PELORIX_FRAME_CODING(FrameDescription::Effect)
PELORIX_FRAME_CODING(FrameDescription::Prop)
PELORIX_FRAME_CODING(FrameDescription::Weather)
PELORIX_FRAME_CODING(FrameDescription::Grow)
PELORIX_FRAME_CODING(FrameDescription::Smoke)
PELORIX_FRAME_CODING(FrameDescription::Bubble)
PELORIX_FRAME_CODING(FrameDescription::Partner)
PELORIX_FRAME_CODING(FrameDescription::Air)
PELORIX_FRAME_CODING(FrameDescription::Flame)

#undef PELORIX_FRAME_CODING

} // namespace FrameCoding

} // namespace pelorix
