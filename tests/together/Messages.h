#pragma once
// Partner messages for the Together tests, read through the partner catalogue as the channel hands
// them over, and the wire between two Together values: a message to send becomes the numbered
// message the partner receives.
#include "pairing/PartnerMessage.h"
#include "together/TogetherMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

namespace pelorix::test {

// A message number of the catalogue's shape, from a side's letter and a counter.
inline std::string num(char side, int counter) {
    return std::string(16, side) + "." + std::to_string(counter);
}

// The message the JSON text decodes to; a test failure when it does not.
inline PartnerMessage decoded(const std::string& text, bool kept = false) {
    auto result = PartnerMessage::decode(text, kept);
    if (const auto* message = std::get_if<PartnerMessage>(&result)) return *message;
    ADD_FAILURE() << "not a partner message: " << text;
    return std::get<PartnerMessage>(PartnerMessage::decode(R"({"t":"status","s":"here"})", false));
}

// An acted message: its name, number, time and own fields as JSON members ("" for none).
inline PartnerMessage acted(const std::string& t, const std::string& n, const std::string& members = "",
                            std::int64_t at = 0) {
    return decoded(R"({"t":")" + t + R"(","n":")" + n + R"(","at":)" + std::to_string(at) +
                   (members.empty() ? "" : "," + members) + "}");
}

inline std::string re(const std::string& n) {
    return R"("re":")" + n + R"(")";
}

// What a partner receives for a message this side sends with number n at time at.
inline PartnerMessage onWire(const TogetherMode::Send& send, const std::string& n, std::int64_t at = 0) {
    auto fields = send.fields;
    fields["n"] = JSONText::Value{n};
    fields["at"] = JSONText::Value{at};
    const auto made = PartnerMessage::make(send.t, fields);
    if (!made) {
        ADD_FAILURE() << "the catalogue refuses " << send.t;
        return decoded(R"({"t":"status","s":"here"})");
    }
    return decoded(made->text());
}

} // namespace pelorix::test
