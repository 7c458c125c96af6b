// Arbitrary bytes through the strict JSON reader: it answers an object or a named failure, never
// crashes, and an object it reads, written again, reads as the same object.
#include "platform/JSONText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void require(bool condition) {
    if (!condition) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto object = pelorix::JSONText::object(bytes);
    if (!object) return 0;
    pelorix::JSONText::Pairs pairs(object->begin(), object->end());
    const auto again = pelorix::JSONText::object(pelorix::JSONText::write(pairs));
    require(again.ok() && *again == *object);
    return 0;
}
