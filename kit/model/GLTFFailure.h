#pragma once
// Why a model file could not be read: the document uses a feature outside the supported subset, the
// file breaks a rule (the text names which), or the data is not a binary glTF file at all.
#include <string>

namespace pelorix {

struct GLTFFailure {
    enum class Kind { unsupported, malformed, notGLB };

    Kind kind = Kind::notGLB;
    std::string text;

    static GLTFFailure unsupported(std::string why) { return {Kind::unsupported, std::move(why)}; }
    static GLTFFailure malformed(std::string why) { return {Kind::malformed, std::move(why)}; }
    static GLTFFailure notGLB() { return {Kind::notGLB, {}}; }

    // The case name, and for the cases with a text that text quoted in parentheses:
    // malformed("BIN chunk"), notGLB.
    std::string describe() const {
        switch (kind) {
        case Kind::unsupported:
            return "unsupported(\"" + text + "\")";
        case Kind::malformed:
            return "malformed(\"" + text + "\")";
        case Kind::notGLB:
            break;
        }
        return "notGLB";
    }

    friend bool operator==(const GLTFFailure&, const GLTFFailure&) = default;
};

} // namespace pelorix
