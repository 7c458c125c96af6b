#pragma once
// One typed relay message: a type name and its fields, made and read only through the relay
// catalogue, so that an outgoing message never has a missing, surplus or out-of-bound field and an
// incoming text becomes a message only when every field passes. The HTTP bodies of the relay's
// routes are written and read with the same operations.
#include "pairing/RelayCatalog.h"
#include "platform/JSONText.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

// A typed field value: bytes (from base64url or hex), an integer, a text or a boolean.
using RelayValue = std::variant<std::vector<std::uint8_t>, std::int64_t, std::string, bool>;

class RelayMessage {
  public:
    using Fields = std::map<std::string, RelayValue>;

    // Absent unless the type is in the catalogue, every required field is present and valid, every
    // optional one present is valid, and no other field is given.
    static std::optional<RelayMessage> make(std::string t, Fields fields);

    // The message as it arrives from `from` on the socket `on`, or absent when any check fails:
    // the size bounds, strict JSON, a known "t", the sender and channel, and every field. Members
    // the type does not name are ignored.
    static std::optional<RelayMessage> decode(std::string_view text, RelayCatalog::Sender from,
                                              RelayCatalog::Channel on);

    const std::string& t() const { return t_; }
    const Fields& fields() const { return fields_; }

    // The JSON text: "t" first, then the required and the optional fields in catalogue order.
    std::string text() const;

    std::optional<std::vector<std::uint8_t>> bytes(std::string_view name) const;
    std::optional<std::int64_t> integer(std::string_view name) const;
    std::optional<std::string> string(std::string_view name) const;
    std::optional<bool> boolean(std::string_view name) const;

    // One member as read (null when missing) turned into the type's value; absent when it does not
    // fit. Never a corrected value.
    static std::optional<RelayValue> field(std::string_view type, const JSONText::Value* member);
    // Whether a typed value fits a type.
    static bool valid(std::string_view type, const RelayValue& value);
    // The JSON text of the pairs ("t" first when given), the fields in the order's order; bytes as
    // base64url or hex by their type, null under a type that holds no bytes.
    static std::string write(std::optional<std::string_view> t, const RelayCatalog::Order& order,
                             const Fields& fields);
    // Every field of the order read from the object, or absent when any is missing or unfit.
    static std::optional<Fields> typed(const RelayCatalog::Order& order, const JSONText::Object& object);

    // The body of a request to a route, or absent when a request field is missing or invalid.
    static std::optional<std::string> request(std::string_view route, const Fields& fields);
    // The response fields of a route's answer body, or absent.
    static std::optional<Fields> response(std::string_view route, std::string_view body);
    // A refusal body ({"error": code, ...}) as an "error" message, or absent.
    static std::optional<RelayMessage> error(std::string_view body);

    friend bool operator==(const RelayMessage&, const RelayMessage&) = default;

  private:
    RelayMessage(std::string t, Fields fields) : t_(std::move(t)), fields_(std::move(fields)) {}
    std::string t_;
    Fields fields_;
};

} // namespace pelorix
