#pragma once
// The gifts and letters a paired friend sent, as kept on this computer. The box decides whether an
// arriving item is new, a repeat or too old, keeps at most 500, remembers the items it has seen so a
// redelivery is recognised, lets the pet carry the newest unopened one, and is stored whole in
// "keepsakes.json" of the data folder. A plain value: only `load` and `save` touch the file.
#include "pairing/PartnerMessage.h"
#include "platform/AtomicFile.h"
#include "platform/RawEnum.h"
#include "platform/Result.h"
#include "together/StoredFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

struct Keepsake {
    // Also the name of the partner message that carries the item.
    enum class Kind { gift, letter };

    std::string id;
    Kind kind = Kind::gift;
    std::optional<std::string> item;
    std::string note;
    std::int64_t sent = 0;
    std::int64_t arrived = 0;
    bool opened = false;

    friend bool operator==(const Keepsake&, const Keepsake&) = default;
};

class KeepsakeBox {
  public:
    static constexpr std::string_view fileName = "keepsakes.json";
    static constexpr std::size_t maxBytes = 2097152;
    static constexpr std::size_t maxKept = 500;
    static constexpr std::size_t maxSeen = 512;
    static constexpr std::int64_t maxAgeSeconds = 2592000;
    static constexpr std::int64_t futureSeconds = 300;
    static constexpr std::int64_t noteChars = 280;
    static constexpr std::int64_t version = 1;

    struct Kept {
        Keepsake keepsake;
        friend bool operator==(const Kept&, const Kept&) = default;
    };
    struct Repeated {
        friend bool operator==(const Repeated&, const Repeated&) = default;
    };
    struct Stale {
        friend bool operator==(const Stale&, const Stale&) = default;
    };
    struct NotKept {
        friend bool operator==(const NotKept&, const NotKept&) = default;
    };
    using Outcome = std::variant<Kept, Repeated, Stale, NotKept>;

    bool muted() const { return muted_; }
    const std::vector<Keepsake>& items() const { return items_; }
    const std::vector<std::string>& seen() const { return seen_; }

    // `id` as the relay delivered it, `ephemeral` the sender's ephemeral key of the sealed item,
    // `nowSeconds` this computer's wall clock.
    Outcome receive(std::string_view id, const PartnerMessage& message, std::span<const std::uint8_t> ephemeral,
                    std::int64_t nowSeconds);
    // The newest keepsake not yet opened.
    std::optional<Keepsake> carried() const;
    int waiting() const;
    std::optional<Keepsake> openCarried();
    void remove(std::string_view id);
    // Muting also forgets the notes already kept.
    void setMuted(bool value);

    // Compact JSON with sorted keys.
    std::optional<std::string> encode() const;
    // The box a file's text holds, its bad entries dropped or cleared.
    static Result<KeepsakeBox, StoredFileError> decode(std::string_view text);
    // A missing file reads as an empty box; anything else that cannot be read is an error, and the
    // file stays as it is.
    static Result<KeepsakeBox, StoredFileError> load(const std::filesystem::path& folder);
    Result<Done, StorageError> save(const std::filesystem::path& folder) const;

    friend bool operator==(const KeepsakeBox&, const KeepsakeBox&) = default;

  private:
    bool muted_ = false;
    std::vector<Keepsake> items_;
    std::vector<std::string> seen_;
};

namespace GiftCatalog {
// The basic gifts, always offered.
const std::vector<std::string>& basics();
// The gifts that may be sent: the basics, then `extra`, only those the partner catalogue knows, each
// once.
std::vector<std::string> offered(std::span<const std::string> extra = {});
} // namespace GiftCatalog

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::Keepsake::Kind, "gift", "letter");
