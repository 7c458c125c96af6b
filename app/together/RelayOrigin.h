#pragma once
// Where the relay service is and whom to trust for it. The base address and an extra trusted CA
// certificate are read once from the user's settings, where an environment variable overrides each
// (a test's relay lives on a port chosen at run time):
//   relay/base    or PELORIX_RELAY_BASE  the relay's base address, "https://…" (no default)
//   relay/caFile  or PELORIX_RELAY_CA    a PEM file of CA certificates trusted besides the system's
// Without a base address every relay feature stays off.
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <optional>
#include <string_view>

namespace pelorix::RelayOrigin {

inline constexpr char baseKey[] = "relay/base";
inline constexpr char caFileKey[] = "relay/caFile";
inline constexpr char baseVariable[] = "PELORIX_RELAY_BASE";
inline constexpr char caFileVariable[] = "PELORIX_RELAY_CA";

// A relay as the link reaches it: its base address (absent: none configured) and the TLS settings
// its connections verify the relay with.
struct Endpoint {
    std::optional<QUrl> base;
    QSslConfiguration tls;
};

// An absolute address from its text; absent for an empty, relative or malformed one.
std::optional<QUrl> parseBase(const QString& text);
// The system's CA certificates plus those of the file (none added for an empty name). A file that
// cannot be read adds nothing, so the relay's own certificate then fails verification: trust is
// never widened by a mistake.
QSslConfiguration trust(const QString& caFile);

// The configured relay, read on first use.
const Endpoint& deployed();

// The address of a path under the base: https for requests, wss for sockets; absent without a
// base, for a path without a leading "/", or for a base that is not https.
std::optional<QUrl> address(const std::optional<QUrl>& base, std::string_view path, bool socket);
inline std::optional<QUrl> address(std::string_view path, bool socket) {
    return address(deployed().base, path, socket);
}

} // namespace pelorix::RelayOrigin
