#pragma once
// The actions file as read: the rules a plan step may use, the limits of a whole plan and the rules
// for reduced motion, all kept as the file wrote them.
#include "life/Value.h"

namespace pelorix::Brain::Reactions {

struct Catalog {
    Value file;

    Catalog() = default;
    explicit Catalog(Value whole) : file(std::move(whole)) {}

    // The "actions" object; empty when the file has none.
    const Value::Object& actions() const;
    // The values under "limits" and "reduced"; null when missing.
    const Value& limits() const;
    const Value& reduced() const;

    friend bool operator==(const Catalog&, const Catalog&) = default;
};

} // namespace pelorix::Brain::Reactions
