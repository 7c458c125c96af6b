#include "protocol/Brain.h"

#include <emscripten.h>

// The page's cryptographic generator; node, which runs the smoke program, has the same call on its
// own crypto module when no global one is there.
EM_JS(void, pelorixRandomBytes, (unsigned char* out, int size), {
    var view = HEAPU8.subarray(out, out + size);
    if (typeof crypto === 'object' && typeof crypto.getRandomValues === 'function') {
        crypto.getRandomValues(view);
    } else {
        require('crypto').randomFillSync(view);
    }
});

namespace pelorix::Brain {

// A page never forks.
std::uint64_t forks() { return 0; }

std::uint64_t systemBits() {
    unsigned char bytes[8];
    pelorixRandomBytes(bytes, sizeof bytes);
    std::uint64_t word = 0;
    for (unsigned char b : bytes)
        word = (word << 8) | b;
    return word;
}

} // namespace pelorix::Brain
