#pragma once
// The folder the preview packs' files are served from: one folder per pack under it, the files
// flat inside. Names are opened one level at a time under the folder's own descriptor and never
// through a link, so nothing outside the folder can be reached, whatever a name holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::relay {

// A pack's file opened for sending: its size when opened, and its bytes read piece by piece.
class PackFile {
  public:
    PackFile(int descriptor, std::int64_t size) : descriptor_(descriptor), size_(size) {}
    ~PackFile();
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    std::int64_t size() const { return size_; }
    // Up to `count` bytes from `offset`; empty at the end (also of a file that shrank meanwhile),
    // absent when it cannot be read.
    std::optional<std::string> read(std::int64_t offset, std::size_t count) const;

  private:
    int descriptor_;
    std::int64_t size_;
};

class PackFolder {
  public:
    // Larger files are not served: a preview pack's largest model stays far below it.
    static constexpr std::int64_t maxFileBytes = 64LL * 1024 * 1024;

    enum class Refusal { missing, notAFile, tooLarge, failed };

    // The folder opened, or absent with the reason in `error`.
    static std::unique_ptr<PackFolder> open(const std::string& path, std::string& error);
    ~PackFolder();
    PackFolder(const PackFolder&) = delete;
    PackFolder& operator=(const PackFolder&) = delete;

    // One file of one pack, open, to be sent a piece at a time as its reader takes it. The names
    // must already be plain names (no "/", no "." or ".."); a link, a device, a folder or a file
    // over the limit is refused.
    struct Opened {
        std::shared_ptr<PackFile> file;
        Refusal refusal = Refusal::missing;
    };
    Opened open(std::string_view pack, std::string_view file) const;

  private:
    explicit PackFolder(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

} // namespace pelorix::relay
