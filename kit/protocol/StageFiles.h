#pragma once
// The web stage reads the stage folder through the app's own URL scheme. This maps a request of
// that scheme to a file inside the folder and refuses every request that could name anything
// outside it.
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::StageFiles {

inline constexpr std::string_view scheme = "pelorix";
inline constexpr std::string_view host = "stage";
inline constexpr std::string_view method = "GET";

// The path of the file a request names under `root` (a folder path), by the text of the paths
// alone: absent unless the scheme and host match exactly and the decoded path names something
// strictly inside the root. Paths holding "..", a backslash or a NUL anywhere are refused, even
// where they would stay inside. Symbolic links are not looked at here.
std::optional<std::string> file(std::string_view url, std::string_view scheme, std::string_view host,
                                std::string_view root);

// Only reading is served.
bool allows(std::string_view requestMethod);

// What the stage host serves for a request: the method must be GET and the URL of the stage scheme
// and host; the mapped file must exist as a regular file, and with every symbolic link resolved,
// both in the root and in the file's path, it must still lie inside the root. Answers the resolved
// path. Reads the file system, so it exists in the desktop build only.
std::optional<std::string> served(std::string_view requestMethod, std::string_view url,
                                  std::string_view root);

} // namespace pelorix::StageFiles
