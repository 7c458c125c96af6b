// The stage folder on the real file system: the mapping alone compares path texts, so a symbolic
// link inside the folder (or a folder reached through one) could still lead outside it. Here both
// the root and the file are resolved before they are compared.
#include "protocol/StageFiles.h"

#include <filesystem>
#include <system_error>

namespace pelorix::StageFiles {

std::optional<std::string> served(std::string_view requestMethod, std::string_view url,
                                  std::string_view root) {
    if (!allows(requestMethod)) return std::nullopt;
    const auto mapped = file(url, scheme, host, root);
    if (!mapped) return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path realRoot = fs::canonical(fs::path(std::string(root)), error);
    if (error) return std::nullopt;
    const fs::path real = fs::canonical(fs::path(*mapped), error);
    if (error) return std::nullopt;
    // Part by part, so that a sibling folder whose name merely begins with the root's is not inside.
    auto inRoot = realRoot.begin();
    auto inReal = real.begin();
    for (; inRoot != realRoot.end(); ++inRoot, ++inReal)
        if (inReal == real.end() || *inReal != *inRoot) return std::nullopt;
    if (inReal == real.end()) return std::nullopt;
    if (!fs::is_regular_file(real, error) || error) return std::nullopt;
    return real.string();
}

} // namespace pelorix::StageFiles
