/*
 * Maps a request URL to a path under a root folder by working on text alone, without touching the
 * disk. The URL is cut into scheme, host and path while still percent-encoded; only then is the
 * path decoded, searched for forbidden pieces and joined to the tidied root. A final prefix
 * comparison decides whether the result lies strictly below that root. A step that fails ends the
 * mapping with an absent result.
 */
#include "protocol/StageFiles.h"

#include "platform/Numeric.h"
#include "platform/Utf.h"

#include <vector>

namespace pelorix::StageFiles {
namespace {

// ASCII letters only, whatever the locale; std::isalpha would depend on it and is undefined for
// negative char values.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The parts of a URL that the mapping needs, in their written (percent-encoded) form.
struct Parts {
    // These are views into the caller's URL, so a Parts must not outlive that text.
    std::string_view scheme;
    std::optional<std::string_view> host;
    std::string_view path;
};

std::optional<Parts> split(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0])) return std::nullopt;
    Parts parts;
    parts.scheme = url.substr(0, colon);
    for (char c : parts.scheme)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    std::string_view rest = url.substr(colon + 1);
    const auto end = rest.find_first_of("?#");
    if (end != std::string_view::npos) rest = rest.substr(0, end);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
        if (const auto at = authority.rfind('@'); at != std::string_view::npos)
            authority.remove_prefix(at + 1);
        if (const auto port = authority.rfind(':'); port != std::string_view::npos) {
            for (char c : authority.substr(port + 1))
                if (!isDigit(c)) return std::nullopt;
            authority = authority.substr(0, port);
        }
        if (!authority.empty()) parts.host = authority;
    }
    parts.path = rest;
    return parts;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked on the whole result, because one character may be spread over several escapes, as in
    // "%C3%A9".
    if (!Utf::isValidUtf8(out)) return std::nullopt;
    return out;
}

// "." parts dropped, ".." taking back the part before it, repeated "/" joined into one.
std::string standardised(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> kept;
    std::size_t at = 0;
    while (at <= path.size()) {
        auto next = path.find('/', at);
        if (next == std::string_view::npos) next = path.size();
        const std::string_view part = path.substr(at, next - at);
        at = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Above "/" there is nothing to take back, so an absolute path drops the part, while a
            // relative one keeps its leading "..". Thus "/a/./b//../c" becomes "/a/c".
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(part);
            continue;
        }
        kept.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '/';
        out += kept[i];
    }
    return out;
}

} // namespace

std::optional<std::string> file(std::string_view url, std::string_view expectedScheme,
                                std::string_view expectedHost, std::string_view root) {
    const auto parts = split(url);
    if (!parts || parts->scheme != expectedScheme || !parts->host || *parts->host != expectedHost)
        return std::nullopt;
    // Decoded exactly once and before the checks below, so "%2e%2e" is seen as "..", while "%252e"
    // stays the literal text "%2e".
    auto decoded = percentDecoded(parts->path);
    if (!decoded) return std::nullopt;
    std::string_view relative = *decoded;
    while (!relative.empty() && relative.front() == '/')
        relative.remove_prefix(1);
    if (relative.empty()) return std::nullopt;
    // Refused wherever they stand, even inside a name: the test must not depend on how a path is
    // later resolved.
    if (relative.find("..") != std::string_view::npos || relative.find('\\') != std::string_view::npos ||
        relative.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string base = standardised(root);
    // No root would make the whole file system the stage folder.
    if (base.empty()) return std::nullopt;
    // The closing slash keeps a sibling such as "/stage2/a" from matching the root "/stage".
    if (base.back() != '/') base += '/';
    std::string candidate = standardised(base + std::string(relative));
    // A path of "." under "/s" gives the candidate "/s", shorter than the base "/s/", and is
    // refused as the root itself.
    if (candidate.size() <= base.size() || candidate.compare(0, base.size(), base) != 0) return std::nullopt;
    return candidate;
}

bool allows(std::string_view requestMethod) {
    return requestMethod == method;
}

} // namespace pelorix::StageFiles
