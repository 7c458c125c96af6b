/*
 * Turns command-line pairs into typed run settings. The constructor walks the list and passes
 * pairs that start with the prefix to read, which picks a parser by key. The parsers write their
 * field only after the whole value has passed, so a refused value leaves the default or an earlier
 * accepted value in place and adds an entry to problems. With "-pelorixHeight 700", above the
 * limit of 600, petHeight stays 224. When a key is repeated, the last accepted value wins.
 */
#include "storage/LaunchOptions.h"

#include "platform/InviteCode.h"
#include "platform/SafeText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace pelorix {

namespace {

bool eachByte(std::string_view text, std::size_t maxBytes, bool (*allowed)(unsigned char)) {
    if (text.empty() || text.size() > maxBytes) return false;
    for (unsigned char c : text)
        if (!allowed(c)) return false;
    return true;
}

bool lowerOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// An optional sign and one or more decimal digits that fit 64 bits; leading zeros allowed.
std::optional<std::int64_t> readInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, since unsigned arithmetic would wrap silently. The largest
        // value is 18446744073709551615: after 1844674407370955161 a digit 5 passes, while a digit
        // 6 lowers the limit to 1844674407370955160 and is refused.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > most + 1) return std::nullopt;
        // The smallest value has magnitude 9223372036854775808, one more than the type can hold as
        // a positive number, so it is returned directly instead of being cast and negated.
        return magnitude == most + 1 ? std::numeric_limits<std::int64_t>::min()
                                     : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > most) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

// The C library's decimal and hexadecimal floating-point forms (an optional sign, digits with an
// optional point and exponent, "0x" forms, infinities and not-a-number), the whole text and nothing
// else, read without the process locale.
std::optional<double> readFloat(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // One sign was already removed, and from_chars takes a minus itself, so without this test
    // "+-1" would be read as -1.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    auto format = std::chars_format::general;
    // from_chars knows no "0x" prefix, so it is cut off here. A bare "0x" is too short for this
    // branch; the general form then reads the 0, stops at the x and fails the end test below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        format = std::chars_format::hex;
        text.remove_prefix(2);
        if (text.front() == '+' || text.front() == '-') return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    // Text left over, as in "12px", and a value out of range, as in "1e999", both refuse the whole
    // text.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

// Splits at every comma, keeping empty pieces.
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> out;
    while (true) {
        const auto comma = text.find(',');
        // Without a comma the count is npos and substr takes the whole rest, so the result has at
        // least one piece; "a,,b" gives "a", "" and "b".
        out.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return out;
        text.remove_prefix(comma + 1);
    }
}

bool readNumber(std::string_view text, double low, double high, double& field) {
    const auto value = readFloat(text);
    // Not-a-number compares false with both limits and would slip through them, hence the finite
    // test. The limits themselves are allowed values.
    if (!value || !std::isfinite(*value) || *value < low || *value > high) return false;
    field = *value;
    return true;
}

bool readPort(std::string_view text, std::optional<std::int64_t>& field) {
    const auto value = readInteger(text);
    if (!value || *value < 1024 || *value > 65535) return false;
    field = *value;
    return true;
}

bool readSwitch(std::string_view text, std::string_view on, std::string_view off, bool& field) {
    if (text == on)
        field = true;
    else if (text == off)
        field = false;
    else
        return false;
    return true;
}

template <class E> bool readRaw(std::string_view text, E& field) {
    const auto value = fromRaw<E>(text);
    if (!value) return false;
    field = *value;
    return true;
}

bool readStates(std::string_view text, std::vector<PetState>& field) {
    const auto parts = pieces(text);
    std::vector<PetState> states;
    for (auto part : parts) {
        const auto state = fromRaw<PetState>(part);
        if (!state) return false;
        // A repeated state refuses the whole list; collecting into a local vector keeps field as
        // it was.
        for (auto seen : states)
            if (seen == *state) return false;
        states.push_back(*state);
    }
    if (states.empty()) return false;
    field = std::move(states);
    return true;
}

bool readWeather(std::string_view text, std::optional<WeatherKind>& kind, std::int64_t& level) {
    const auto parts = pieces(text);
    if (parts.size() > 2) return false;
    const auto found = fromRaw<WeatherKind>(parts[0]);
    if (!found || *found == WeatherKind::none) return false;
    // A kind alone gets level 3, whatever level an earlier pair set. Both results are written
    // together at the end, so a bad level cannot leave a new kind with an old level.
    std::int64_t newLevel = 3;
    if (parts.size() == 2) {
        const auto given = readInteger(parts[1]);
        if (!given || *given < 1 || *given > 3) return false;
        newLevel = *given;
    }
    kind = *found;
    level = newLevel;
    return true;
}

} // namespace

bool LaunchOptions::isRunName(std::string_view text) {
    return eachByte(text, 32, [](unsigned char c) { return lowerOrDigit(c) || c == '-'; });
}

bool LaunchOptions::isCharacterName(std::string_view text) {
    return eachByte(text, 40, [](unsigned char c) { return lowerOrDigit(c) || c == '_'; });
}

LaunchOptions::LaunchOptions(const std::vector<std::string>& arguments) {
    std::size_t at = 0;
    while (at < arguments.size()) {
        const std::string_view argument = arguments[at];
        // A key that ends the list has no value and is passed over without a problem. A pair uses
        // up two arguments even when its key is unknown or its value refused, so the value is not
        // looked at again as a key.
        if (argument.substr(0, prefix.size()) == prefix && at + 1 < arguments.size()) {
            read(argument.substr(prefix.size()), arguments[at + 1]);
            at += 2;
        } else {
            at += 1;
        }
    }
}

void LaunchOptions::read(std::string_view key, std::string_view value) {
    bool accepted = true;
    if (key == "Mode")
        accepted = readRaw(value, mode);
    else if (key == "Run") {
        accepted = isRunName(value);
        if (accepted) run = std::string(value);
    } else if (key == "Feed")
        accepted = readRaw(value, feed);
    else if (key == "Scene")
        accepted = readSwitch(value, "on", "off", scene);
    else if (key == "Stage")
        accepted = readRaw(value, stage);
    else if (key == "Visible")
        accepted = readSwitch(value, "1", "0", visible);
    else if (key == "Suite")
        accepted = readRaw(value, suite);
    else if (key == "Job")
        accepted = readRaw(value, job);
    else if (key == "States")
        accepted = readStates(value, states);
    else if (key == "Image")
        accepted = readSwitch(value, "1", "0", image);
    else if (key == "Overlay")
        accepted = readSwitch(value, "1", "0", overlay);
    else if (key == "Height")
        accepted = readNumber(value, 40, 600, petHeight);
    else if (key == "Character") {
        accepted = isCharacterName(value);
        if (accepted) character = std::string(value);
    } else if (key == "Window")
        accepted = readNumber(value, 1, 600, window);
    else if (key == "Settle")
        accepted = readNumber(value, 0, 120, settle);
    else if (key == "Weather")
        accepted = readWeather(value, weather, weatherLevel);
    else if (key == "Walls")
        accepted = readPort(value, walls);
    else if (key == "Port")
        accepted = readPort(value, port);
    else if (key == "Side")
        accepted = readRaw(value, side);
    else if (key == "Code") {
        // The field gets the normalized code, not the text as given.
        auto normal = InviteCode::normalized(value);
        accepted = normal.has_value();
        if (accepted) code = std::move(normal);
    } else
        return; // a key of no field: ignored without a problem
    if (!accepted)
        problems.push_back(std::string(prefix) + std::string(key) + " " + SafeText::clean(value, 40));
}

int watchdogSeconds(LaunchOptions::Suite suite) {
    // The switch has no default, so a compiler can warn when a new suite is left out; the last
    // return covers values outside the enumeration.
    switch (suite) {
    case LaunchOptions::Suite::gate:
        return 300;
    case LaunchOptions::Suite::full:
        return 900;
    case LaunchOptions::Suite::brain:
        return 600;
    case LaunchOptions::Suite::quick:
    case LaunchOptions::Suite::screens:
    case LaunchOptions::Suite::together:
    case LaunchOptions::Suite::native:
    case LaunchOptions::Suite::parity:
        return 180;
    }
    return 180;
}

} // namespace pelorix
