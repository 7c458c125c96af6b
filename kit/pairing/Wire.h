#pragma once
// The byte-level helpers every signed or hashed value of the pairing protocol is built from: the
// domain-separation labels, the signed layouts, the commitment, the transcript hash, the pair id,
// the safety code, the consent digest, signature checks and the invite code. Both computers of a
// pairing compute the same bytes from the same inputs, so every byte order here is binding.
#include "platform/InviteCode.h"
#include "platform/RawEnum.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Wire {

using Bytes = std::vector<std::uint8_t>;

// The value of every "v" field the client sends.
inline constexpr int version = 1;

// The side a client plays in a pairing room, assigned by the relay; one ASCII byte on the wire.
enum class Role { a, b };
Role other(Role role);
// The role's one raw byte: 0x61 for a, 0x62 for b.
std::uint8_t byte(Role role);

// One party's contribution to a pairing: its public signing and agreement keys, its reveal secret
// and its commitment (32 bytes each).
struct Side {
    Bytes sk;
    Bytes dk;
    Bytes r;
    Bytes c;
    friend bool operator==(const Side&, const Side&) = default;
};

enum class Label { invite, confirm, auth, unpair, commit, transcript, sas, pair, consent, session, kept, item, choice };
// "pelorix/v1/", the label's name and one zero byte.
Bytes bytes(Label label);

// The invite code's 32 characters; a character's position is its 5-bit value. The code's text is
// kept in platform/InviteCode.h, where the launch options read a typed code too.
inline constexpr std::string_view codeAlphabet = InviteCode::alphabet;

// The signed layouts: label bytes ‖ fields, times as 8 bytes big-endian.
Bytes inviteLayout(std::span<const std::uint8_t> sk, std::uint64_t time);
Bytes unpairLayout(std::span<const std::uint8_t> pair, std::uint64_t time);
Bytes authLayout(std::span<const std::uint8_t> pair, std::span<const std::uint8_t> nonce);
Bytes confirmLayout(std::span<const std::uint8_t> transcript);
Bytes sessionPrologue(std::span<const std::uint8_t> pair);

// SHA-256 of label ‖ role byte ‖ sk ‖ dk ‖ r.
Bytes commitment(Role role, std::span<const std::uint8_t> sk, std::span<const std::uint8_t> dk,
                 std::span<const std::uint8_t> r);
// SHA-256 of label ‖ a.sk ‖ a.dk ‖ b.sk ‖ b.dk ‖ a.c ‖ b.c ‖ a.r ‖ b.r; `a` is always the side of
// role a.
Bytes transcriptHash(const Side& a, const Side& b);
// The first 16 bytes of SHA-256 of label ‖ transcript.
Bytes pairId(std::span<const std::uint8_t> transcript);
// Four indices of 0 to 63 from 3 bytes of HKDF over both reveal secrets, `a` the side of role a.
std::array<int, 4> safetyCode(const Side& a, const Side& b);
// The four 6-bit groups of 3 bytes read as a 24-bit big-endian number, most significant first.
std::array<int, 4> safetyIndices(std::span<const std::uint8_t, 3> bytes);
// SHA-256 of label ‖ transcript ‖ one byte per index (its low 8 bits).
Bytes consentDigest(std::span<const std::uint8_t> transcript, std::span<const int> code);

// Whether the signature is a valid Ed25519 signature of the message under the key; false for a key
// that is not 32 bytes or no valid public key, and for a signature that is not 64 bytes.
bool verify(std::span<const std::uint8_t> key, std::span<const std::uint8_t> signature,
            std::span<const std::uint8_t> message);

// The 8-character invite code of exactly 5 bytes; absent for any other length.
std::optional<std::string> code(std::span<const std::uint8_t> bytes);
// The canonical 8 characters of a code the user typed: upper-cased in full Unicode, spaces and
// hyphens dropped, I and L read as 1 and O as 0; absent unless exactly 8 characters of the
// alphabet remain.
inline std::optional<std::string> normalizedCode(std::string_view text) {
    return InviteCode::normalized(text);
}

} // namespace pelorix::Wire

PELORIX_RAW_NAMES(pelorix::Wire::Role, "a", "b");
PELORIX_RAW_NAMES(pelorix::Wire::Label, "invite", "confirm", "auth", "unpair", "commit", "transcript", "sas",
                  "pair", "consent", "session", "kept", "item", "choice");
