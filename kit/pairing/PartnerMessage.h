#pragma once
// A partner message checked against the catalogue: made only through it when sending and decoded
// only through it when receiving. Its values are the strict JSON reader's (string, integer, bool,
// other), and a decoded message holds exactly the fields its kind declares.
#include "pairing/PartnerCatalog.h"
#include "platform/JSONText.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

class PartnerMessage {
  public:
    // The check of one value against its field.
    enum class Check { ok, unknown, invalid };

    // A well-formed kind this catalogue does not have (a newer partner may know more).
    struct Ignored {
        std::string t;
        friend bool operator==(const Ignored&, const Ignored&) = default;
    };
    // Why a message was refused: "too_large", "utf8", "json", "shape", "type", "channel", or
    // "field:" and the field's name.
    struct Invalid {
        std::string reason;
        friend bool operator==(const Invalid&, const Invalid&) = default;
    };
    using Decoded = std::variant<PartnerMessage, Ignored, Invalid>;

    // `kept` tells whether the bytes came from a sealed post rather than a data frame.
    static Decoded decode(std::span<const std::uint8_t> bytes, bool kept);
    static Decoded decode(std::string_view bytes, bool kept);
    // Absent for a kind not in the catalogue, a field that is not exactly right (an unknown id
    // included) or a text beyond the kind's byte limit. The relay client adds "n" and "at" to an
    // acted message before it makes it.
    static std::optional<PartnerMessage> make(std::string t, std::map<std::string, JSONText::Value> fields);

    const std::string& t() const { return t_; }
    const std::map<std::string, JSONText::Value>& fields() const { return fields_; }
    // The id fields of a received message whose value is well formed but not in its list.
    const std::vector<std::string>& unknownIds() const { return unknownIds_; }

    // The JSON text: "t" first, then the declared fields in catalogue order (the acted fields first).
    std::string text() const;
    std::vector<std::uint8_t> bytes() const;
    std::optional<std::string> string(std::string_view name) const;
    std::optional<std::int64_t> integer(std::string_view name) const;
    // A text field of the kind's own (not "n" or "at"), cleaned for display and cut to its shown
    // length.
    std::optional<std::string> shown(std::string_view name) const;
    bool isActed() const;

    static Check check(const PartnerCatalog::Field& field, const JSONText::Value* value);

    friend bool operator==(const PartnerMessage&, const PartnerMessage&) = default;

  private:
    PartnerMessage(std::string t, std::map<std::string, JSONText::Value> fields, std::vector<std::string> unknownIds)
        : t_(std::move(t)), fields_(std::move(fields)), unknownIds_(std::move(unknownIds)) {}

    std::string t_;
    std::map<std::string, JSONText::Value> fields_;
    std::vector<std::string> unknownIds_;
};

} // namespace pelorix
