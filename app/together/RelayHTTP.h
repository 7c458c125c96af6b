#pragma once
// POSTs of a JSON body to a named route of the relay, over one network manager that keeps nothing:
// no cookies sent or stored, no cache, no credentials, and redirections never followed (the
// redirection itself is the answer).
//
// Timeouts: a request gives up after 15 s without any data moving (the idle limit; the 60 s limit
// of a single request is longer than that, so the smaller one is the one that acts) and after 30 s
// in all. Either gives the empty answer, as does any failure without an HTTP answer.
#include "together/RelayOrigin.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

// How long a request may go without data moving, and how long it may take in all.
struct RelayHTTPTimeouts {
    std::chrono::milliseconds idle{15000};
    std::chrono::milliseconds total{30000};
};

// The relay's requests keep no cookie and offer none: nothing a relay sets may follow a user
// from one request to the next.
class NoCookieJar : public QNetworkCookieJar {
  public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

class RelayHTTP : public QObject {
  public:
    static constexpr std::size_t bodyMax = 4096;

    struct Answer {
        std::optional<int> status;
        std::string body;
        std::optional<std::int64_t> retrySeconds;
        friend bool operator==(const Answer&, const Answer&) = default;
    };

    using Timeouts = RelayHTTPTimeouts;

    explicit RelayHTTP(RelayOrigin::Endpoint endpoint, Timeouts timeouts = {}, QObject* parent = nullptr);

    // The application's poster for the configured relay, made on first use on the main thread; it
    // lives until the application object ends. Posts are made and answered on that thread.
    static RelayHTTP& shared();

    // Posts the body to the route's path and calls `done` once with the answer, always later on
    // this thread, never from inside this call. An unknown route or no address gives the empty
    // answer.
    void post(std::string_view route, std::string_view body, std::function<void(Answer)> done);

    // A Retry-After value as whole seconds: a decimal number with an optional sign and nothing
    // else; absent for the date form, a unit, spaces or an empty value.
    static std::optional<std::int64_t> retryAfter(std::string_view header);
    // The relay's retry hint: the header when it reads, else, for a status other than 200, the
    // "retry" of the body when the body is a relay error.
    static std::optional<std::int64_t> retryHint(int status, std::optional<std::string_view> header,
                                                 std::string_view body);

  private:
    RelayOrigin::Endpoint endpoint_;
    Timeouts timeouts_;
    QNetworkAccessManager manager_;
};

} // namespace pelorix
