#pragma once
// Ending a pairing while the relay or the partner may be out of reach: this computer signs a notice
// that it ended the pairing and keeps it in "unpair-notices.json" of the data folder, then forgets
// the pair at once; the owner later posts each waiting notice to the relay's route "/v1/unpair"
// by the sender's retry schedule and drops it once the relay has answered.
#include "pairing/Identity.h"
#include "pairing/PairRecord.h"
#include "pairing/RelayTiming.h"
#include "platform/AtomicFile.h"
#include "platform/Result.h"
#include "storage/KeyStore.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

struct UnpairNotice {
    std::string pair; // 32 lowercase hex digits
    std::string sk;   // base64url of this computer's 32-byte signing key
    std::int64_t at = 0;
    std::string sig;  // base64url of the 64-byte signature of the unpair layout

    // Absent for a negative time or when signing fails.
    static std::optional<UnpairNotice> sign(const PairRecord& record, const Identity& identity, std::int64_t atSeconds);
    // The body of the POST to "/v1/unpair"; absent unless every field fits the route.
    std::optional<std::string> body() const;

    friend bool operator==(const UnpairNotice&, const UnpairNotice&) = default;
};

namespace NoticeFile {
inline constexpr std::string_view fileName = "unpair-notices.json";
inline constexpr std::size_t maxNotices = 8;
inline constexpr std::size_t maxBytes = 16384;
// The waiting notices, oldest first; empty when the file is missing, unreadable or malformed.
std::vector<UnpairNotice> load(const std::filesystem::path& folder);
// The last 8 written whole; an empty list removes the file.
Result<Done, StorageError> save(const std::vector<UnpairNotice>& notices, const std::filesystem::path& folder);
} // namespace NoticeFile

class NoticeSender {
  public:
    enum class Answer { done, retry, needsUpdate };

    bool due(std::int64_t at) const { return !stopped_ && at >= nextAt_; }
    // The next attempt may start at once (a wake-up, a network change, a new notice).
    void soon(std::int64_t at);
    // The relay's HTTP status (absent when no answer came) and retry hint in seconds.
    Answer answered(std::optional<int> status, std::optional<std::int64_t> retrySeconds, double random,
                    std::int64_t at);

    const Backoff& backoff() const { return backoff_; }
    std::int64_t nextAt() const { return nextAt_; }
    bool stopped() const { return stopped_; }
    friend bool operator==(const NoticeSender&, const NoticeSender&) = default;

  private:
    Backoff backoff_;
    std::int64_t nextAt_ = 0;
    bool stopped_ = false;
};

namespace EndPairing {

// A notice could not be signed or stored.
struct NoticeNotKept {
    friend bool operator==(const NoticeNotKept&, const NoticeNotKept&) = default;
};
using Error = std::variant<NoticeNotKept, StorageError>;

// Signs a notice for the stored pair and keeps it (replacing one for the same pair). Absent with
// no pair stored; NoticeNotKept without an identity, when signing or storing fails, or when the
// pair file cannot be read.
Result<std::optional<UnpairNotice>, NoticeNotKept> keepNotice(const std::filesystem::path& folder,
                                                              const SecretStore& keys, std::int64_t atSeconds);
// Keeps the notice, then forgets the pair even when no notice could be kept.
Result<std::optional<UnpairNotice>, Error> unpair(const std::filesystem::path& folder, const SecretStore& keys,
                                                  std::int64_t atSeconds);
// The partner's signed unpairing arrived: forget the pair.
Result<Done, StorageError> partnerEnded(const std::filesystem::path& folder);

} // namespace EndPairing

} // namespace pelorix
