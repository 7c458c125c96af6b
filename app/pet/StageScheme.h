#pragma once
// The stage folder as the web view sees it: every request of the app's own URL scheme is answered
// here, from the folder alone, with a fixed set of security headers, or refused with one error the
// page cannot tell apart (missing file, forbidden method, a path that climbs out, a hidden file,
// another host). Answering reads a whole file, so it is a pure function that the host runs off its
// GUI thread; the counting is done back on that thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

class StageScheme {
  public:
    struct Header {
        std::string name;
        std::string value;
        friend bool operator==(const Header&, const Header&) = default;
    };
    // A file served: its resolved path, its bytes and the headers that go with them.
    struct Reply {
        std::string path;
        std::string body;
        std::vector<Header> headers;
    };

    static constexpr std::string_view schemeName = "pelorix";
    static constexpr std::string_view contentSecurityPolicy =
        "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' blob:; connect-src 'self' "
        "blob:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
    // The file that the content rules keep from ever reaching the scheme in debug runs.
    static constexpr std::string_view probeFile = "rule-probe.json";

    explicit StageScheme(std::filesystem::path root) : root_(std::move(root)) {}

    // The whole answer to one request: the method (absent counts as "GET") and the URL as the web
    // view gives them. Touches nothing but the file system; safe on any thread.
    static std::optional<Reply> answer(std::optional<std::string_view> method, std::string_view url,
                                       const std::filesystem::path& root);
    // The content type of a file, by its extension in lower case.
    static std::string_view mimeType(std::string_view path);
    // The five headers of every answered request.
    static std::vector<Header> headers(std::string_view path, std::uint64_t length);

    // Counts a finished request: a reply served, or a refusal.
    void count(const std::optional<Reply>& reply);

    const std::filesystem::path& root() const { return root_; }
    std::int64_t refused() const { return refused_; }
    std::int64_t served() const { return served_; }
    bool probeServed() const { return probeServed_; }

  private:
    std::filesystem::path root_;
    std::int64_t refused_ = 0;
    std::int64_t served_ = 0;
    bool probeServed_ = false;
};

} // namespace pelorix
