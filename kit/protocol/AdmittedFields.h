#pragma once
// The members of a decoded message that the catalogue has admitted, read with a fallback for a member
// that is missing or of another kind: a finite number or 0, a text or the empty text, a boolean or
// false, an object or an empty one. After the catalogue's check the fallbacks never apply; they keep
// the readers total. The brain's codec and the shell's inbox both read through it.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace pelorix {

class AdmittedFields {
  public:
    // The object must outlive the reader.
    explicit AdmittedFields(const nlohmann::json& object) : object_(object) {}

    const nlohmann::json* member(std::string_view name) const;
    double number(std::string_view name) const;
    bool boolean(std::string_view name) const;
    std::string text(std::string_view name) const;
    // The member when it is an object, else an empty object.
    const nlohmann::json& object(std::string_view name) const;
    // The finite numbers among the members of the member object.
    std::map<std::string, double> numbers(std::string_view name) const;

  private:
    const nlohmann::json& object_;
};

} // namespace pelorix
