/*
 * Turns frame records into JSON text and back. Writer and Reader each have one overload per kind
 * of value; for a record they walk its fields() list, and so call themselves again for nested
 * records, lists and maps. Both carry the path to the current value, pushed before a value is
 * handled and popped after it, so that the first fault can be named by its place. The writer goes
 * on after a fault and the reader stops at it. The templates at the end wrap the two and are
 * instantiated for a fixed list of types.
 */
#include "core/FrameDescription.h"

#include "platform/JSONText.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <variant>

namespace pelorix {

// The writer does not ask this. A fit of the wrong length is still written as it stands, while a
// number in it that is not finite fails the write of the whole frame.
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
    explicit Writer(std::string& out) : out_(out) {}

    // The first fault only. Writing continues after it, so this must be checked before the text is
    // used.
    std::optional<Problem> problem;

    void value(double v) {
        if (!std::isfinite(v)) {
            // The null only keeps the output going; the recorded problem is what tells the caller
            // that the text is unusable.
            failAt("has no JSON form: " + NumberText::formatNumber(v));
            out_ += "null";
            return;
        }
        // Whole numbers are most of a frame; below 2^53 their script text is their integer digits.
        if (v == std::trunc(v) && std::abs(v) < 9007199254740992.0) {
            // The cast picks the integer overload; without it this would call itself without end.
            // So 3.0 comes out as 3, and -0.0 passes the test above and comes out as 0.
            value(static_cast<std::int64_t>(v));
            return;
        }
        NumberText::appendNumber(out_, v);
    }
    void value(std::int64_t v) { NumberText::appendInteger(out_, v); }
    void value(bool v) { out_ += v ? "true" : "false"; }
    void value(const std::string& v) { text(v); }
    void value(FD::ClipRequest::Kind v) {
        out_ += '"';
        out_ += rawValue(v);
        out_ += '"';
    }
    // Each element is written under its index, so a fault in the second effect's x is named
    // effects[1].x. An empty list gives [].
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
    void value(const FD::Numbers& numbers) {
        out_ += '{';
        bool first = true;
        for (const auto& [key, number] : numbers) {
            if (!first) out_ += ',';
            first = false;
            // The key is written before it is pushed, so a key that is not UTF-8 is reported at
            // the map itself, while a bad number is reported at its key.
            text(key);
            out_ += ':';
            push(key);
            value(number);
            pop();
        }
        out_ += '}';
    }
    // One key names the case, and its object holds the slot name under "_0" where there is one:
    // {"slot":{"_0":"home"}} against {"idle":{}}. Rest has no fields(), so the record overload
    // does not take it.
    void value(const FD::Rest& rest) {
        out_ += "{\"";
        out_ += rawValue(rest.which());
        out_ += "\":";
        if (rest.which() == FD::Rest::Case::slot || rest.which() == FD::Rest::Case::den) {
            out_ += "{\"_0\":";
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
    // The constraint admits only types with a fields() list; the other types must match one of the
    // overloads above.
    template <class Record>
    requires requires { Record::fields(); }
    void value(const Record& v) {
        Object o(*this);
        // The comma fold runs from left to right, which puts the keys in declaration order. The
        // closing brace follows when o is destroyed at the end of the scope.
        std::apply([&](const auto&... f) { (o.field(f.name, v.*(f.member)), ...); }, Record::fields());
    }

  private:
    // Field names are our own plain ASCII words, so they need no escaping.
    class Object {
      public:
        explicit Object(Writer& w) : w_(w) { w_.out_ += '{'; }
        ~Object() { w_.out_ += '}'; }
        // A copy would write a second closing brace when destroyed.
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        template <class V> void field(std::string_view key, const V& v) {
            // One append per key: this runs for every field of every frame.
            char head[48];
            std::size_t n = 0;
            if (!first_) head[n++] = ',';
            first_ = false;
            head[n++] = '"';
            // The 4 bytes kept free are the comma, the two quotes and the colon, which leaves 44
            // for the name. A longer name would be cut there, so field names must stay within
            // that.
            const std::size_t size = std::min(key.size(), sizeof head - 4);
            std::memcpy(head + n, key.data(), size);
            n += size;
            head[n++] = '"';
            head[n++] = ':';
            w_.out_.append(head, n);
            w_.push(key);
            w_.value(v);
            w_.pop();
        }
        // Chosen over the general overload for optionals. An absent one writes nothing and leaves
        // first_ alone, so the next present field still gets the right comma or none.
        template <class V> void field(std::string_view key, const std::optional<V>& v) {
            if (v) field(key, *v);
        }

      private:
        Writer& w_;
        bool first_ = true;
    };

    // The path to the value being written, kept only to name a failing value.
    struct Step {
        // A view, not a copy: it points at a field name or a map key that outlives the write of
        // its value.
        std::string_view key;
        std::size_t index = 0;
        bool isIndex = false;
    };
    void push(std::string_view key) {
        // Steps beyond the array are counted but not stored, so push and pop stay balanced at any
        // depth and a deep fault is named by its first 8 steps.
        if (depth_ < path_.size()) path_[depth_] = Step{key, 0, false};
        ++depth_;
    }
    void push(std::size_t index) {
        if (depth_ < path_.size()) path_[depth_] = Step{{}, index, true};
        ++depth_;
    }
    void pop() { --depth_; }

    void failAt(const std::string& what) {
        // Later faults are dropped, so the message names the earliest value in writing order.
        if (problem) return;
        std::string where;
        for (std::size_t i = 0; i < depth_ && i < path_.size(); ++i) {
            if (path_[i].isIndex) {
                where += '[';
                where += std::to_string(path_[i].index);
                where += ']';
            } else {
                // Names are joined by dots and indexes follow directly, as in partner.outfits[2].
                // An empty path, when the fault is in the value passed in itself, reads as "the
                // top".
                if (!where.empty()) where += '.';
                where += path_[i].key;
            }
        }
        problem =
            Problem{"frame: the value at " + (where.empty() ? std::string("the top") : where) + " " + what};
    }

    void text(std::string_view s) {
        if (!JSONText::appendString(out_, s)) failAt("is a text that is not UTF-8");
    }

    std::string& out_;
    std::array<Step, 8> path_{};
    std::size_t depth_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// Reading

using Kind = FD::ReadError::Kind;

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

// Every read answers false once a fault is recorded, and callers return at once without popping
// the path. A Reader that has failed therefore holds a stale path and must not be used again.
class Reader {
  public:
    std::optional<FD::ReadError> error;

    bool read(const json& v, double& out) {
        if (!v.is_number()) return mismatch("a number", v);
        const auto number = JSONText::finiteNumber(v);
        if (!number) return fail(Kind::dataCorrupted, "The number is out of range.");
        out = *number;
        return true;
    }
    bool read(const json& v, std::int64_t& out) {
        if (!v.is_number()) return mismatch("an integer", v);
        // A whole number written with a fraction or an exponent still reads as that integer.
        const auto number = JSONText::wholeNumber(v);
        if (!number)
            return fail(Kind::dataCorrupted,
                        v.is_number_float()
                            ? "The number is not a whole number that fits in a 64-bit integer."
                            : "The number does not fit in a 64-bit integer.");
        out = *number;
        return true;
    }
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
    bool read(const json& v, FD::ClipRequest::Kind& out) {
        if (!v.is_string()) return mismatch("a string", v);
        const auto kind = fromRaw<FD::ClipRequest::Kind>(v.get_ref<const std::string&>());
        if (!kind)
            return fail(Kind::dataCorrupted,
                        "Cannot make a clip request kind from \"" + v.get_ref<const std::string&>() + "\".");
        out = *kind;
        return true;
    }
    template <class T> bool read(const json& v, std::vector<T>& out) {
        if (!v.is_array()) return mismatch("an array", v);
        out.clear();
        out.reserve(v.size());
        std::size_t i = 0;
        for (const auto& element : v) {
            // The step is removed only after a successful read; on failure it stays, but fail()
            // has copied the path by then. A null element is a type mismatch here, unlike a null
            // in a number map or a required field.
            path_.emplace_back(i);
            T item{};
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
            path_.emplace_back(std::string_view(it.key()));
            double number = 0;
            if (it.value().is_null()) return fail(Kind::valueNotFound, "Expected a number but found null.");
            if (!read(it.value(), number)) return false;
            path_.pop_back();
            out.emplace(it.key(), number);
        }
        return true;
    }
    bool read(const json& v, FD::Rest& out) {
        if (!v.is_object()) return mismatch("an object", v);
        const json* found = nullptr;
        FD::Rest::Case which = FD::Rest::Case::idle;
        int count = 0;
        // Only the known case names are counted, so other keys are ignored. {} counts 0 and
        // {"idle":{},"nap":{}} counts 2, and both are refused.
        for (const auto c : allCases<FD::Rest::Case>()) {
            const auto it = v.find(rawValue(c));
            if (it == v.end()) continue;
            ++count;
            found = &*it;
            which = c;
        }
        if (count != 1) return fail(Kind::typeMismatch, "Invalid number of keys found, expected one.");
        path_.emplace_back(rawValue(which));
        // These cases carry no name; whatever their object holds is ignored.
        if (which == FD::Rest::Case::idle || which == FD::Rest::Case::nap) {
            if (!found->is_object()) return mismatch("an object", *found);
            path_.pop_back();
            out = which == FD::Rest::Case::idle ? FD::Rest::idle() : FD::Rest::nap();
            return true;
        }
        if (!found->is_object()) return mismatch("an object", *found);
        std::string name;
        if (!field(*found, "_0", name)) return false;
        path_.pop_back();
        out =
            which == FD::Rest::Case::slot ? FD::Rest::slot(std::move(name)) : FD::Rest::den(std::move(name));
        return true;
    }

    template <class Record> bool read(const json& v, Record& out) requires requires { Record::fields(); }
    {
        if (!v.is_object()) return mismatch("an object", v);
        // The && fold stops at the first field that fails, in declaration order. Keys of the
        // object that no field names are never looked at, so they cause no fault.
        return std::apply([&](const auto&... f) { return (field(v, f.name, out.*(f.member)) && ...); },
                          Record::fields());
    }

    bool fail(Kind kind, std::string description) {
        if (!error) {
            FD::ReadError e;
            e.kind = kind;
            e.description = std::move(description);
            // The steps are copied into strings because the views may point into the parsed
            // document, which is gone once decode returns.
            for (const auto& step : path_)
                e.path.push_back(std::holds_alternative<std::size_t>(step)
                                     ? std::to_string(std::get<std::size_t>(step))
                                     : std::string(std::get<std::string_view>(step)));
            error = std::move(e);
        }
        return false;
    }

  private:
    // A required field. The member's default does not stand in for a missing key: poses without
    // "squash" fail. A missing key is reported with the path of the enclosing object, a null with
    // the key itself added.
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
    // For optionals, a missing key and a null both read as absent; a present value of the wrong
    // type is still a fault.
    template <class T> bool field(const json& object, std::string_view key, std::optional<T>& out) {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null()) {
            out.reset();
            return true;
        }
        path_.emplace_back(key);
        T value{};
        if (!read(*it, value)) return false;
        path_.pop_back();
        out = std::move(value);
        return true;
    }

    bool mismatch(const char* wanted, const json& found) {
        return fail(Kind::typeMismatch,
                    std::string("Expected ") + wanted + " but found " + typeName(found) + ".");
    }

    std::vector<std::variant<std::string_view, std::size_t>> path_;
};

} // namespace

namespace FrameCoding {

// On a problem, the text written so far stays in out; nothing is rolled back.
template <class T> std::optional<Problem> appendJSON(std::string& out, const T& value) {
    Writer writer(out);
    writer.value(value);
    return std::move(writer.problem);
}

template <class T> Result<std::string> encode(const T& value) {
    std::string out;
    out.reserve(512);
    if (auto problem = appendJSON(out, value)) return fail(std::move(*problem));
    return out;
}

template <class T> Result<T, FrameDescription::ReadError> decode(std::string_view text) {
    const auto parsed = JSONText::parseJson(text);
    Reader reader;
    if (!parsed) {
        reader.fail(Kind::dataCorrupted, "The given data was not valid JSON.");
        return fail(std::move(*reader.error));
    }
    T value{};
    if (!reader.read(*parsed, value)) return fail(std::move(*reader.error));
    return value;
}

// The template bodies live in this source file, so other sources can link only against the types
// instantiated here. A new type that is to be coded on its own needs a line below; one used only
// inside another record does not.
#define PELORIX_FRAME_CODING(T)                                                                              \
    template std::optional<Problem> appendJSON<T>(std::string&, const T&);                                   \
    template Result<std::string> encode<T>(const T&);                                                        \
    template Result<T, FrameDescription::ReadError> decode<T>(std::string_view);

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
