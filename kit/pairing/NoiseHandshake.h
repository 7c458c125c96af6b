#pragma once
// One attempt of the live session's handshake: the Noise Protocol Framework's pattern KK with
// X25519, ChaChaPoly and SHA-256. Both sides know each other's static key from pairing and add a
// fresh ephemeral key; after one message each way both hold two transport keys and the handshake
// hash. The state is one-shot: each side writes exactly one message and reads exactly one, and a
// state in which a step failed can never complete (its owner starts a new one with a new
// ephemeral key).
//
//   initiator: make, write (message 1), readMessage (message 2), split
//   responder: make, readMessage (message 1), write (message 2), split
#include "pairing/NoiseSymmetric.h"
#include "pairing/SecretKey.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pelorix {

class NoiseHandshake {
  public:
    static constexpr std::string_view protocolName = "Noise_KK_25519_ChaChaPoly_SHA256";
    // 32 bytes of ephemeral public key and the 16-byte tag over an empty payload.
    static constexpr std::size_t messageBytes = 48;

    // What a completed handshake leaves: the keys of the frame session and the handshake hash.
    struct Keys {
        SecretKey send;
        SecretKey receive;
        std::array<std::uint8_t, 32> hash{};
    };

    // `s` this computer's static X25519 private key, `rs` the partner's static public key, `e` this
    // attempt's ephemeral private key (fresh random bytes; tests pass fixed ones); absent when one
    // of them is not 32 bytes.
    static std::optional<NoiseHandshake> make(bool initiator, std::span<const std::uint8_t> s,
                                              std::span<const std::uint8_t> rs,
                                              std::span<const std::uint8_t> e,
                                              std::span<const std::uint8_t> prologue);

    // This side's 48-byte message, or absent out of turn, the second time, or when a key
    // agreement fails (a low-order key).
    std::optional<std::vector<std::uint8_t>> write();
    // Whether the partner's message was accepted. A message of the wrong size or out of turn is
    // refused before anything changes; one that fails later leaves the state unusable.
    bool readMessage(std::span<const std::uint8_t> message);
    // Absent before both messages are done. The initiator sends with the first HKDF output, the
    // responder with the second.
    std::optional<Keys> split() const;

    bool initiator() const { return initiator_; }

  private:
    // The same steps with a payload inside the message, as the framework defines them. The live
    // session carries none, and reading one skips the exact length check of readMessage(); they
    // exist only so that the handshake can be checked byte for byte against the framework's
    // published test vectors, which reach them through this friend.
    friend struct NoiseHandshakeVectors;
    std::optional<std::vector<std::uint8_t>> writeWith(std::span<const std::uint8_t> payload);
    std::optional<std::vector<std::uint8_t>> readWith(std::span<const std::uint8_t> message);

    NoiseHandshake(bool initiator, const SecretKey& s, const std::array<std::uint8_t, 32>& rs,
                   const SecretKey& e, std::span<const std::uint8_t> prologue);
    bool mixAgreement(const SecretKey& secret, std::span<const std::uint8_t> publicKey);
    std::optional<std::vector<std::uint8_t>> writeStep(std::span<const std::uint8_t> payload);
    std::optional<std::vector<std::uint8_t>> readStep(std::span<const std::uint8_t> message);

    bool initiator_;
    SecretKey s_;
    std::array<std::uint8_t, 32> rs_;
    SecretKey e_;
    std::optional<std::array<std::uint8_t, 32>> re_;
    NoiseSymmetric state_;
    bool wrote_ = false;
    bool read_ = false;
    // A step failed after its flag was set. Without this mark an initiator whose reading of
    // message 2 failed would hold both flags and could split keys the partner never agreed to.
    bool broken_ = false;
};

} // namespace pelorix
