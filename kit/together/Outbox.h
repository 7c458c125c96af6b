#pragma once
// The gifts and letters waiting for the relay: each sealed once, when the user sent it, into the text
// of a relay "post"; at most 8 in the order they were made, handed to the relay link one at a time,
// the relay's answers turned into what they mean for the entry. Kept in "outbox.json" of the data
// folder's "pairing" folder, so posts survive a restart but go with the pairing. A plain value: only
// `load` and `save` touch the file.
#include "platform/AtomicFile.h"
#include "platform/Result.h"
#include "together/Keepsakes.h"
#include "together/StoredFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

class Outbox {
  public:
    static constexpr std::string_view fileName = "outbox.json";
    static constexpr std::size_t maxBytes = 65536;
    static constexpr std::size_t maxWaiting = 8;
    static constexpr std::int64_t version = 1;
    // The relay's refusal of a post for good: the partner has too many items waiting.
    static constexpr std::string_view fullLimit = "items_waiting";
    // The relay's refusal of a post too large for it: it can never be stored.
    static constexpr std::string_view tooLargeLimit = "frame_bytes";

    struct Entry {
        std::string id;
        std::string text;
        Keepsake::Kind kind = Keepsake::Kind::gift;
        std::int64_t made = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The relay stored the post; the entry has left the outbox.
    struct Delivered {
        Entry entry;
        friend bool operator==(const Delivered&, const Delivered&) = default;
    };
    // The relay refused the post for good (the partner's box is full); the entry has left.
    struct Refused {
        Entry entry;
        std::string limit;
        friend bool operator==(const Refused&, const Refused&) = default;
    };
    // The relay can never store the post (it is too large); the entry has left, so that it does
    // not hold back every later one.
    struct Undeliverable {
        Entry entry;
        std::string limit;
        friend bool operator==(const Undeliverable&, const Undeliverable&) = default;
    };
    // Refused for now; the entry stays first and is posted again.
    struct Later {
        Entry entry;
        friend bool operator==(const Later&, const Later&) = default;
    };
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };
    using Answer = std::variant<Delivered, Refused, Undeliverable, Later, None>;

    const std::vector<Entry>& entries() const { return entries_; }
    const std::optional<std::string>& inFlight() const { return inFlight_; }
    bool isFull() const { return entries_.size() >= maxWaiting; }

    // False, and nothing changes, when the outbox is full, already holds the id, or the text is not
    // a post the relay could store under that id (it would never be answered and would block the
    // outbox).
    bool add(std::string_view id, std::string_view text, Keepsake::Kind kind, std::int64_t nowSeconds);
    std::optional<Entry> next();
    void socketClosed() { inFlight_.reset(); }
    Answer posted(std::string_view id);
    Answer refused(const std::optional<std::string>& limit);

    static std::filesystem::path url(const std::filesystem::path& folder);
    std::optional<std::string> encode() const;
    static Result<Outbox, StoredFileError> decode(std::string_view text);
    // A missing file reads as an empty outbox; anything else that cannot be read is an error, and
    // the file stays as it is.
    static Result<Outbox, StoredFileError> load(const std::filesystem::path& folder);
    // Writes nothing, and succeeds, when the "pairing" folder is not there: it exists only while
    // paired and is never made here.
    Result<Done, StorageError> save(const std::filesystem::path& folder) const;

    friend bool operator==(const Outbox&, const Outbox&) = default;

  private:
    std::vector<Entry> entries_;
    std::optional<std::string> inFlight_;
};

} // namespace pelorix
