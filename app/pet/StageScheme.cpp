/*
 * Turns one request into a file's bytes with their headers, or into an empty result. The request
 * passes through a chain: the method is checked, the URL is mapped below the root, dotted names
 * are turned away, StageFiles names the path to serve and the file is read whole. A failure at any
 * step gives the same empty optional, so the reason is lost on purpose. That chain uses no member
 * state; the tallies change only when the result is handed to count afterwards.
 */
#include "pet/StageScheme.h"

#include "platform/NumberText.h"
#include "protocol/StageFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace pelorix {
namespace {

// Folds ASCII letters only and leaves other bytes as they are, so the result does not depend on
// the locale.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return out;
}

// A name beginning with "." anywhere below the root: dot files and dot folders stay private even
// when they lie inside the stage folder (a packaging tool's leftovers, an editor's swap file).
bool namesHidden(std::string_view mapped, const std::filesystem::path& root) {
    // The root is cut off first so that a dotted folder above it does not hide everything: with
    // root "/home/.app/stage", the path "/home/.app/stage/a/b.js" is tested as "a/b.js" and
    // passes, while "a/.b.js" is refused. A path that does not start with the root is tested
    // whole.
    std::string base = root.lexically_normal().generic_string();
    if (!base.empty() && base.back() != '/') base += '/';
    std::string_view below = mapped;
    if (below.substr(0, base.size()) == base) below.remove_prefix(base.size());
    std::size_t at = 0;
    while (at < below.size()) {
        if (below[at] == '.') return true;
        const auto slash = below.find('/', at);
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return false;
}

// An empty file gives an empty string; only a failed open or read gives nothing.
std::optional<std::string> wholeFile(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        // A short read means either the end or an error, which is why ferror decides after the
        // loop.
        if (got < sizeof buffer) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

} // namespace

std::string_view StageScheme::mimeType(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // A leading dot is not an extension separator, so ".css" gets the generic type while
    // "app.min.JS" is cut to "JS" and matches as "js".
    if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
    const std::string extension = lowered(name.substr(dot + 1));
    if (extension == "html") return "text/html; charset=utf-8";
    if (extension == "js" || extension == "mjs") return "text/javascript; charset=utf-8";
    if (extension == "css") return "text/css; charset=utf-8";
    if (extension == "json") return "application/json";
    if (extension == "glb") return "model/gltf-binary";
    if (extension == "png") return "image/png";
    return "application/octet-stream";
}

std::vector<StageScheme::Header> StageScheme::headers(std::string_view path, std::uint64_t length) {
    return {{"Content-Type", std::string(mimeType(path))},
            {"Content-Length", NumberText::integerText(static_cast<std::int64_t>(length))},
            {"Content-Security-Policy", std::string(contentSecurityPolicy)},
            {"X-Content-Type-Options", "nosniff"},
            {"Cache-Control", "no-store"}};
}

std::optional<StageScheme::Reply> StageScheme::answer(std::optional<std::string_view> method, std::string_view url,
                                                      const std::filesystem::path& root) {
    const std::string_view verb = method ? *method : StageFiles::method;
    if (!StageFiles::allows(verb)) return std::nullopt;
    const std::string rootText = root.string();
    const auto mapped = StageFiles::file(url, StageFiles::scheme, StageFiles::host, rootText);
    if (!mapped || namesHidden(*mapped, root)) return std::nullopt;
    const auto path = StageFiles::served(verb, url, rootText);
    if (!path) return std::nullopt;
    auto body = wholeFile(*path);
    if (!body) return std::nullopt;
    Reply reply;
    reply.path = *path;
    // The length is taken from the bytes read, so header and body agree; it must be taken before
    // the body is moved out.
    reply.headers = headers(*path, body->size());
    reply.body = std::move(*body);
    return reply;
}

void StageScheme::count(const std::optional<Reply>& reply) {
    if (!reply) {
        ++refused_;
        return;
    }
    const std::string_view path = reply->path;
    const auto slash = path.find_last_of('/');
    // Compares the last path part alone, so the probe is noticed in any folder.
    if ((slash == std::string_view::npos ? path : path.substr(slash + 1)) == probeFile) probeServed_ = true;
    ++served_;
}

} // namespace pelorix
