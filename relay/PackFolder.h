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

    // The bytes of one file of one pack. The names must already be plain names (no "/", no
    // "." or ".."); a link, a device, a folder or a file over the limit is refused.
    struct Read {
        std::optional<std::string> bytes;
        Refusal refusal = Refusal::missing;
    };
    Read read(std::string_view pack, std::string_view file) const;

  private:
    explicit PackFolder(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

} // namespace pelorix::relay
