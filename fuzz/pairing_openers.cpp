// Arbitrary bytes, and genuine frames and posts with arbitrary bytes flipped, through the frame and
// sealed post openers: nothing crashes, nothing altered ever opens, and a refused frame leaves the
// session able to open the genuine one.
#include "pairing/AgreementKey.h"
#include "pairing/FrameSession.h"
#include "pairing/KeptSeal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

using namespace pelorix;

void require(bool condition) {
    if (!condition) std::abort();
}

// Equal fills give equal keys, so two sessions can be given matching keys without an exchange.
SecretKey fixedKey(std::uint8_t fill) {
    std::array<std::uint8_t, 32> bytes{};
    bytes.fill(fill);
    return SecretKey(bytes);
}

// Flips the bytes of the mask into the genuine bytes; true when anything changed.
bool flip(std::vector<std::uint8_t>& genuine, std::span<const std::uint8_t> mask) {
    bool changed = false;
    for (std::size_t i = 0; i < mask.size() && i < genuine.size(); ++i) {
        genuine[i] ^= mask[i];
        // A zero byte in the mask changes nothing, and mask bytes past the end of the genuine data
        // are never reached. A mask of 00 01 alters the second byte alone.
        changed = changed || mask[i] != 0;
    }
    return changed;
}

void frames(bool mutate, std::span<const std::uint8_t> input) {
    const std::array<std::uint8_t, 32> hash{};
    FrameSession sender(fixedKey(1), fixedKey(2), hash);
    // The two keys are swapped, so what the sender seals with is what the receiver opens with.
    FrameSession receiver(fixedKey(2), fixedKey(1), hash);
    // The length runs from 1 to 512, never empty, and follows the input's size.
    const std::vector<std::uint8_t> plaintext(1 + input.size() % 512, 'x');
    const auto genuine = sender.seal(plaintext).value();
    auto frame = mutate ? genuine : std::vector<std::uint8_t>(input.begin(), input.end());
    // Arbitrary input could happen to equal the genuine frame, so this compares instead of
    // assuming a change.
    const bool changed = mutate ? flip(frame, input) : frame != genuine;
    const auto opened = receiver.open(frame);
    (void)FrameCodec::peek(frame);
    if (changed) {
        require(!opened);
        // A refused frame must not count as received, or the genuine one could then be taken for a
        // replay.
        require(!receiver.lastReceived());
    } else {
        require(opened.ok());
    }
    const auto again = receiver.open(genuine);
    // After a refused frame the genuine one must still open. If it was already opened above, this
    // is its second arrival and must be refused as a replay.
    require(changed ? again.ok() : !again.ok() && again.problem() == FrameCodec::Problem::replay);
}

void posts(bool mutate, std::span<const std::uint8_t> input) {
    const auto sender = AgreementKey::fromRaw(fixedKey(3).bytes()).value();
    const auto receiver = AgreementKey::fromRaw(fixedKey(4).bytes()).value();
    const std::vector<std::uint8_t> pair(16, 5);
    // A fixed ephemeral value makes the sealed post the same on every run with the same input.
    const std::vector<std::uint8_t> ephemeral(32, 6);
    const std::vector<std::uint8_t> plaintext(1 + input.size() % 1536, 'y');
    const auto genuine =
        KeptSeal::seal(plaintext, pair, Wire::Role::a, sender.raw().bytes(), receiver.publicKey(), ephemeral).value();
    auto item = mutate ? genuine : std::vector<std::uint8_t>(input.begin(), input.end());
    const bool changed = mutate ? flip(item, input) : item != genuine;
    const auto opened = KeptSeal::open(item, pair, Wire::Role::a, receiver.raw().bytes(), sender.publicKey());
    // Opening must succeed exactly when nothing was altered, which covers both directions in one
    // check.
    require(opened.has_value() == !changed);
    // The id is taken even from items that did not open, so it must cope with any bytes, including
    // none.
    require(KeptSeal::id(item).size() == 32);
}

} // namespace

// Bit 0 of the first byte chooses altered genuine data over raw input, and bit 1 chooses posts
// over frames: 0 is a raw frame, 3 an altered post.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    const bool mutate = (data[0] & 1) != 0;
    if ((data[0] & 2) == 0)
        frames(mutate, input);
    else
        posts(mutate, input);
    return 0;
}
