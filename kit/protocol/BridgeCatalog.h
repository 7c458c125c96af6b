#pragma once
// The schema of the stage protocol: every message the shell and a stage exchange, the value types of
// their fields, the named vocabularies and the limits. Writers, the stage inbox and the brain's codec
// all read these tables, so both stages and the shell agree on one language.
#include <array>
#include <cstddef>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix {

// The value type of one field, by kind. The kind names follow the protocol's own vocabulary.
struct BridgeType {
    // A finite, integral JSON number within min..max and of magnitude at most 2^53 - 1.
    struct Int {
        double min = 0;
        double max = 0;
        friend bool operator==(const Int&, const Int&) = default;
    };
    // A finite JSON number within min..max.
    struct Number {
        double min = 0;
        double max = 0;
        friend bool operator==(const Number&, const Number&) = default;
    };
    // A JSON string equal to one of the values.
    struct Enumeration {
        std::vector<std::string> values;
        friend bool operator==(const Enumeration&, const Enumeration&) = default;
    };
    // A JSON string of at most max UTF-16 code units, holding no control character below U+0020 nor U+007F.
    struct Text {
        int max = 0;
        friend bool operator==(const Text&, const Text&) = default;
    };
    // A JSON object with exactly these members, each valid for its type name.
    struct Object {
        std::map<std::string, std::string> fields;
        friend bool operator==(const Object&, const Object&) = default;
    };
    // A JSON array of min..max elements, each valid for the type name `of`.
    struct List {
        std::string of;
        int min = 0;
        int max = 0;
        friend bool operator==(const List&, const List&) = default;
    };
    // A JSON object of named entries (keys pass the name rule), each valid for `of`; when `of` is
    // "text", each entry is a string of at most max UTF-16 code units (absent max counts as 0).
    struct Report {
        std::string of;
        std::optional<int> max;
        friend bool operator==(const Report&, const Report&) = default;
    };
    // A JSON true or false.
    struct Bool {
        friend bool operator==(const Bool&, const Bool&) = default;
    };
    // A JSON string that BridgeCatalog::isName accepts.
    struct Name {
        friend bool operator==(const Name&, const Name&) = default;
    };

    using Case = std::variant<Int, Number, Enumeration, Text, Object, List, Report, Bool, Name>;
    Case value;

    static BridgeType integer(double min, double max) { return {Int{min, max}}; }
    static BridgeType number(double min, double max) { return {Number{min, max}}; }
    static BridgeType enumeration(std::vector<std::string> values) {
        return {Enumeration{std::move(values)}};
    }
    static BridgeType text(int max) { return {Text{max}}; }
    static BridgeType object(std::map<std::string, std::string> fields) {
        return {Object{std::move(fields)}};
    }
    static BridgeType list(std::string of, int min, int max) { return {List{std::move(of), min, max}}; }
    static BridgeType report(std::string of, std::optional<int> max = std::nullopt) {
        return {Report{std::move(of), max}};
    }
    static BridgeType boolean() { return {Bool{}}; }
    static BridgeType name() { return {Name{}}; }

    template <class C> const C* as() const { return std::get_if<C>(&value); }

    friend bool operator==(const BridgeType&, const BridgeType&) = default;
};

// One message of the catalogue.
struct BridgeMessage {
    // Field name to type name; every listed field is required.
    std::map<std::string, std::string> fields;
    // Stage-to-shell: the most of this kind the shell admits a second. Shell-to-stage: only "cursor".
    std::optional<int> ratePerSecond;
    // A message that exists for diagnosis and debugging.
    bool debug = false;
    // Shell-to-stage: the name of the stage message that answers it, or "none". Stage-to-shell: absent.
    std::optional<std::string> reply;

    friend bool operator==(const BridgeMessage&, const BridgeMessage&) = default;
};

// A constant table of named entries, in the catalogue's order, looked up by name.
template <class V> class BridgeTable {
  public:
    using Entry = std::pair<std::string, V>;

    BridgeTable() = default;
    explicit BridgeTable(std::vector<Entry> entries) : entries_(std::move(entries)) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            index_.emplace(entries_[i].first, i);
    }

    // The entry of that name, or null.
    const V* find(std::string_view name) const {
        const auto it = index_.find(name);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool contains(std::string_view name) const { return index_.find(name) != index_.end(); }
    std::size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const BridgeTable& a, const BridgeTable& b) { return a.entries_ == b.entries_; }

  private:
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

// The catalogue: constants, vocabularies and tables. Nothing is instantiated; the tables are built
// once, on first use, and never change.
struct BridgeCatalog {
    static constexpr int version = 1;
    // Largest message text: UTF-16 code units toward the stage, UTF-8 bytes from it.
    static constexpr std::size_t maxBytes = 8192;
    // The shell's overall token bucket for stage messages: refill a second and size.
    static constexpr double ratePerSecond = 240.0;
    static constexpr double capacity = 240.0;
    // Most members of a report object.
    static constexpr std::size_t reportEntries = 64;

    // Bounds of the pet window's width and height, in points.
    struct Bounds {
        double minW;
        double maxW;
        double minH;
        double maxH;
    };
    static constexpr Bounds bounds{64, 1600, 64, 3000};

    static constexpr std::array<std::string_view, 10> zones{"head", "mouth", "cheek", "neck", "belly",
                                                            "back", "hips",  "tail",  "paw",  "leg"};
    static constexpr std::array<std::string_view, 13> gestures{
        "pet",      "treat", "kick", "scratch", "tickle", "slap", "poke",
        "tailPull", "drag",  "drop", "throw",   "stare",  "tease"};
    static constexpr std::array<std::string_view, 41> motions{
        "idle",  "walk",   "fall",    "land",   "happy",   "startled", "annoyed",   "spar",  "run",
        "eager", "boop",   "clip",    "sit",    "greet",   "laugh",    "hurt",      "hug",   "wave",
        "heart", "shake",  "stretch", "doze",   "tremble", "carried",  "celebrate", "dance", "jump",
        "flip",  "giggle", "clap",    "bow",    "scared",  "sleep",    "sad",       "angry", "sulk",
        "play",  "sing",   "pastime", "shiver", "tumble"};
    static constexpr std::array<std::string_view, 14> sounds{
        "treat", "happy", "hurt", "surprise", "sleepy", "grumble", "door",
        "water", "flush", "bath", "strain",   "sneeze", "hum",     "laugh"};

    // Type name to value type (70 entries). The name "number" is understood without an entry.
    static const BridgeTable<BridgeType>& types();
    // Message name to entry, shell to stage (50 entries) and stage to shell (18 entries).
    static const BridgeTable<BridgeMessage>& toStage();
    static const BridgeTable<BridgeMessage>& toShell();

    // Whether a decoded JSON value satisfies the named type. Unknown type names are never valid.
    static bool valid(std::string_view type, const nlohmann::json& value);
    // The same check against a type already looked up in `types`.
    static bool valid(const BridgeType& type, const nlohmann::json& value);
    // 1 to 40 bytes, each an ASCII letter, digit, "_" or ".".
    static bool isName(std::string_view text);

    // Whether a vocabulary holds the name.
    template <std::size_t N>
    static bool holds(const std::array<std::string_view, N>& words, std::string_view name) {
        for (const auto& word : words)
            if (word == name) return true;
        return false;
    }
};

} // namespace pelorix
