/*
 * Turns JSON texts into typed messages and back, with the catalogue tables as the only source of
 * rules. An incoming text goes through decode, which reads each field with readKind and hands the
 * result to make; make checks everything again with valid before a message is built. Outgoing
 * texts and request bodies go through write and memberOf, the reverse of readKind. A refusal body
 * is first rewritten as an "error" text, so that it passes the same decode. A failed check gives
 * an absent result, not a partly filled message, and no state is kept between calls.
 */
#include "pairing/RelayMessage.h"

#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

#include <algorithm>

namespace pelorix {

namespace {

using RelayCatalog::B64Kind;
using RelayCatalog::B64RangeKind;
using RelayCatalog::BoolKind;
using RelayCatalog::Channel;
using RelayCatalog::ChoiceKind;
using RelayCatalog::CodeKind;
using RelayCatalog::HexKind;
using RelayCatalog::IntKind;
using RelayCatalog::Kind;
using RelayCatalog::Order;
using RelayCatalog::PatternKind;
using RelayCatalog::Sender;
using RelayCatalog::MessageForm;
using ByteString = std::vector<std::uint8_t>;

// The pointer leads into the catalogue's own table, and null means an unknown type. field and
// valid refuse on null, while write passes it on to memberOf, which accepts it.
const Kind* kindOf(std::string_view type) {
    const auto& table = RelayCatalog::types();
    const auto found = table.find(type);
    return found == table.end() ? nullptr : &found->second;
}

// The length test also refuses the empty text, for which all_of alone would hold. Letters are
// compared as they are, with no change of case.
bool isInviteCode(std::string_view text) {
    if (text.size() != 8) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return Wire::codeAlphabet.find(c) != std::string_view::npos; });
}

// Each kind is settled in its own branch, and a member of another JSON type is refused, not
// converted: the text "5" does not fit an integer kind. Integer bounds are inclusive at both ends.
std::optional<RelayValue> readKind(const Kind& kind, const JSONText::Value& member) {
    const auto* text = std::get_if<std::string>(&member);
    if (const auto* rule = std::get_if<IntKind>(&kind)) {
        const auto* number = std::get_if<std::int64_t>(&member);
        if (!number || *number < rule->min || *number > rule->max) return std::nullopt;
        return RelayValue{*number};
    }
    if (const auto* rule = std::get_if<B64Kind>(&kind)) {
        if (!text) return std::nullopt;
        auto bytes = WireBytes::fromBase64url(*text, static_cast<std::int64_t>(rule->count));
        if (!bytes) return std::nullopt;
        return RelayValue{std::move(*bytes)};
    }
    if (const auto* rule = std::get_if<B64RangeKind>(&kind)) {
        if (!text) return std::nullopt;
        // This kind has no fixed count, so the byte count is worked out from the text length,
        // rounding down: 22 characters give 66 / 4 = 16 bytes, 43 give 129 / 4 = 32. The range is
        // tested on that count before anything is decoded, and the decoder is then told to expect
        // exactly it.
        const std::size_t m = text->size() * 3 / 4;
        if (m < rule->min || m > rule->max) return std::nullopt;
        auto bytes = WireBytes::fromBase64url(*text, static_cast<std::int64_t>(m));
        if (!bytes) return std::nullopt;
        return RelayValue{std::move(*bytes)};
    }
    if (const auto* rule = std::get_if<HexKind>(&kind)) {
        if (!text) return std::nullopt;
        auto bytes = WireBytes::fromHex(*text, static_cast<std::int64_t>(rule->count));
        if (!bytes) return std::nullopt;
        return RelayValue{std::move(*bytes)};
    }
    if (const auto* rule = std::get_if<PatternKind>(&kind)) {
        if (!text || !RelayCatalog::matchesWhole(rule->expression, *text)) return std::nullopt;
        return RelayValue{*text};
    }
    if (const auto* rule = std::get_if<ChoiceKind>(&kind)) {
        if (!text || std::find(rule->texts.begin(), rule->texts.end(), *text) == rule->texts.end())
            return std::nullopt;
        return RelayValue{*text};
    }
    if (std::holds_alternative<CodeKind>(kind)) {
        if (!text || !isInviteCode(*text)) return std::nullopt;
        return RelayValue{*text};
    }
    // Reached by elimination, when no branch above matched. A kind newly added to the catalogue
    // without its own branch here would be read as a boolean.
    const auto* flag = std::get_if<bool>(&member);
    if (!flag) return std::nullopt;
    return RelayValue{*flag};
}

// The member a typed value is written as.
JSONText::Value memberOf(const Kind* kind, const RelayValue& value) {
    if (const auto* bytes = std::get_if<ByteString>(&value)) {
        if (kind && (std::holds_alternative<B64Kind>(*kind) || std::holds_alternative<B64RangeKind>(*kind)))
            return WireBytes::base64url(*bytes);
        if (kind && std::holds_alternative<HexKind>(*kind)) return WireBytes::hex(*bytes);
        // Bytes have no text form under any other kind. readKind finds no text, integer or boolean
        // in this value, so it cannot be read back as a field.
        return JSONText::Other{};
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return std::get<bool>(value);
}

bool names(const Order& order, const std::string& name) {
    return std::any_of(order.begin(), order.end(), [&](const auto& entry) { return entry.first == name; });
}

const MessageForm* formOf(std::string_view t) {
    const auto& table = RelayCatalog::messages();
    const auto found = table.find(t);
    return found == table.end() ? nullptr : &found->second;
}

// Copies the value out. Absent covers both a missing field and one that holds another type, so
// asking for the integer of a text field gives nothing instead of a conversion.
template <class T> std::optional<T> payload(const RelayMessage::Fields& fields, std::string_view name) {
    const auto found = fields.find(std::string(name));
    if (found == fields.end()) return std::nullopt;
    const auto* value = std::get_if<T>(&found->second);
    if (!value) return std::nullopt;
    return *value;
}

} // namespace

std::optional<RelayValue> RelayMessage::field(std::string_view type, const JSONText::Value* member) {
    const Kind* kind = kindOf(type);
    if (!kind || !member) return std::nullopt;
    return readKind(*kind, *member);
}

// Bytes are judged by their length alone, which avoids encoding and decoding them. Other values
// are written as a JSON member and read back, so that they meet the very rules an incoming field
// meets.
bool RelayMessage::valid(std::string_view type, const RelayValue& value) {
    const Kind* kind = kindOf(type);
    if (!kind) return false;
    if (const auto* bytes = std::get_if<ByteString>(&value)) {
        if (const auto* rule = std::get_if<B64Kind>(kind)) return bytes->size() == rule->count;
        if (const auto* rule = std::get_if<HexKind>(kind)) return bytes->size() == rule->count;
        if (const auto* rule = std::get_if<B64RangeKind>(kind))
            return bytes->size() >= rule->min && bytes->size() <= rule->max;
        return false;
    }
    const JSONText::Value member = memberOf(kind, value);
    const auto read = readKind(*kind, member);
    // Reading back is not enough, the result must also be equal. A text given for a base64url type
    // could decode well, but it comes back as bytes, which differ from the text, so the value is
    // refused.
    return read && *read == value;
}

std::optional<RelayMessage> RelayMessage::make(std::string t, Fields fields) {
    const MessageForm* form = formOf(t);
    if (!form) return std::nullopt;
    for (const auto& [name, type] : form->fields) {
        const auto found = fields.find(name);
        if (found == fields.end() || !valid(type, found->second)) return std::nullopt;
    }
    for (const auto& [name, type] : form->optional) {
        const auto found = fields.find(name);
        if (found != fields.end() && !valid(type, found->second)) return std::nullopt;
    }
    // The loops above look only at names the form knows. This one finds the surplus names, and a
    // single one refuses the whole message.
    for (const auto& [name, value] : fields)
        if (!names(form->fields, name) && !names(form->optional, name)) return std::nullopt;
    return RelayMessage(std::move(t), std::move(fields));
}

// The order list, not the map's alphabetical order, decides the sequence. A field missing from the
// map is skipped, and one the order does not name is left out without a failure, so callers check
// beforehand.
std::string RelayMessage::write(std::optional<std::string_view> t, const Order& order, const Fields& fields) {
    JSONText::Pairs pairs;
    if (t) pairs.emplace_back("t", std::string(*t));
    for (const auto& [name, type] : order) {
        const auto found = fields.find(name);
        if (found != fields.end()) pairs.emplace_back(name, memberOf(kindOf(type), found->second));
    }
    return JSONText::write(pairs);
}

std::string RelayMessage::text() const {
    const MessageForm* form = formOf(t_);
    if (!form) return {};
    Order order = form->fields;
    order.insert(order.end(), form->optional.begin(), form->optional.end());
    return write(t_, order, fields_);
}

// One missing or unfit field drops the whole result. Members outside the order are not looked at.
std::optional<RelayMessage::Fields> RelayMessage::typed(const Order& order, const JSONText::Object& object) {
    Fields out;
    for (const auto& [name, type] : order) {
        const auto found = object.find(name);
        auto value = field(type, found == object.end() ? nullptr : &found->second);
        if (!value) return std::nullopt;
        out.emplace(name, std::move(*value));
    }
    return out;
}

std::optional<RelayMessage> RelayMessage::decode(std::string_view text, Sender from, Channel on) {
    // The general bound comes before parsing, so an overlong text costs no parsing. The tighter
    // bound of the type can only be tested below, once "t" is known.
    if (text.size() > RelayCatalog::maxItemTextBytes) return std::nullopt;
    const auto read = JSONText::object(text);
    if (!read) return std::nullopt;
    const auto type = read->find("t");
    const auto* t = type == read->end() ? nullptr : std::get_if<std::string>(&type->second);
    if (!t) return std::nullopt;
    const MessageForm* form = formOf(*t);
    if (!form || text.size() > form->maxBytes || form->from != from) return std::nullopt;
    // A form marked any is accepted on every socket. The reverse does not hold: a caller that
    // passes any gets only forms marked any, not those tied to one socket.
    if (form->channel != on && form->channel != Channel::any) return std::nullopt;
    auto fields = typed(form->fields, *read);
    if (!fields) return std::nullopt;
    for (const auto& [name, optionalType] : form->optional) {
        const auto found = read->find(name);
        // A missing optional field is fine, but one that is present and unfit refuses the message
        // instead of being dropped.
        if (found == read->end()) continue;
        auto value = field(optionalType, &found->second);
        if (!value) return std::nullopt;
        fields->emplace(name, std::move(*value));
    }
    return make(*t, std::move(*fields));
}

std::optional<std::vector<std::uint8_t>> RelayMessage::bytes(std::string_view name) const {
    return payload<ByteString>(fields_, name);
}

std::optional<std::int64_t> RelayMessage::integer(std::string_view name) const {
    return payload<std::int64_t>(fields_, name);
}

std::optional<std::string> RelayMessage::string(std::string_view name) const {
    return payload<std::string>(fields_, name);
}

std::optional<bool> RelayMessage::boolean(std::string_view name) const {
    return payload<bool>(fields_, name);
}

std::optional<std::string> RelayMessage::request(std::string_view route, const Fields& fields) {
    const auto& routes = RelayCatalog::http();
    const auto found = routes.find(route);
    if (found == routes.end()) return std::nullopt;
    for (const auto& [name, type] : found->second.request) {
        const auto value = fields.find(name);
        if (value == fields.end() || !valid(type, value->second)) return std::nullopt;
    }
    // A request body carries no "t". Surplus entries in the given fields are not refused as in
    // make, they are simply not written.
    return write(std::nullopt, found->second.request, fields);
}

std::optional<RelayMessage::Fields> RelayMessage::response(std::string_view route, std::string_view body) {
    if (body.size() > RelayCatalog::maxTextBytes) return std::nullopt;
    const auto& routes = RelayCatalog::http();
    const auto found = routes.find(route);
    if (found == routes.end()) return std::nullopt;
    const auto read = JSONText::object(body);
    if (!read) return std::nullopt;
    return typed(found->second.response, *read);
}

// For example {"error":"x","retry":5} is rewritten as {"t":"error","code":"x","retry":5} and then
// decoded as if the relay had sent it.
std::optional<RelayMessage> RelayMessage::error(std::string_view body) {
    if (body.size() > RelayCatalog::maxTextBytes) return std::nullopt;
    const auto read = JSONText::object(body);
    if (!read) return std::nullopt;
    const auto code = read->find("error");
    if (code == read->end() || !std::holds_alternative<std::string>(code->second)) return std::nullopt;
    // Both names are filled in here, "code" from "error", so a body that brings its own is not
    // taken as a refusal.
    if (read->contains("t") || read->contains("code")) return std::nullopt;
    JSONText::Pairs pairs{{"t", std::string("error")}, {"code", code->second}};
    // Only these four members are carried over, with their values unchecked; decode judges them
    // against the form.
    for (const char* name : {"limit", "retry", "min", "max"}) {
        const auto member = read->find(name);
        if (member != read->end()) pairs.emplace_back(name, member->second);
    }
    auto message = decode(JSONText::write(pairs), Sender::relay, Channel::any);
    if (!message || message->t() != "error") return std::nullopt;
    return message;
}

} // namespace pelorix
