#include "together/RelayHTTP.h"

#include "pairing/RelayCatalog.h"
#include "pairing/RelayMessage.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <charconv>
#include <limits>
#include <memory>

namespace pelorix {
namespace {

// Whether a finished reply carries an HTTP answer: a status arrived and the transfer did not break
// off. Qt reports statuses of 400 and above as errors of the content, protocol and server kinds;
// network and proxy errors (below 200) mean the answer did not arrive whole.
bool answered(const QNetworkReply& reply) {
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
    const auto error = reply.error();
    return error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied;
}

} // namespace

RelayHTTP::RelayHTTP(RelayOrigin::Endpoint endpoint, Timeouts timeouts, QObject* parent)
    : QObject(parent), endpoint_(std::move(endpoint)), timeouts_(timeouts) {
    manager_.setCookieJar(new NoCookieJar(&manager_));
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager_.setStrictTransportSecurityEnabled(false);
    manager_.setAutoDeleteReplies(false);
}

namespace {

RelayHTTP* sharedPoster = nullptr;

void dropSharedPoster() {
    delete sharedPoster;
    sharedPoster = nullptr;
}

} // namespace

RelayHTTP& RelayHTTP::shared() {
    if (!sharedPoster) {
        sharedPoster = new RelayHTTP(RelayOrigin::deployed(), {}, QCoreApplication::instance());
        // Gone while the application object still is: the connections it kept open close as its
        // HTTP thread ends, and their TLS layer asks for the application then. As one of the
        // application's children it would go only after the application had.
        qAddPostRoutine(dropSharedPoster);
    }
    return *sharedPoster;
}

void RelayHTTP::post(std::string_view route, std::string_view body, std::function<void(Answer)> done) {
    const auto& routes = RelayCatalog::http();
    const auto found = routes.find(route);
    const auto url = found == routes.end() ? std::nullopt : RelayOrigin::address(endpoint_.base, found->second.path, false);
    if (!url) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(Answer{}); });
        return;
    }
    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(static_cast<int>(timeouts_.idle.count()));
    request.setSslConfiguration(endpoint_.tls);

    QNetworkReply* reply = manager_.post(request, QByteArray(body.data(), static_cast<qsizetype>(body.size())));
    // Set when the body outgrew the cap: the rest is not worth receiving, and the status stands.
    auto tooLong = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLong] {
        if (!*tooLong && reply->bytesAvailable() > static_cast<qint64>(bodyMax)) {
            *tooLong = true;
            reply->abort();
        }
    });
    QTimer::singleShot(timeouts_.total, reply, [reply] { reply->abort(); });
    QObject::connect(reply, &QNetworkReply::finished, this, [reply, tooLong, done = std::move(done)] {
        reply->deleteLater();
        Answer answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (*tooLong && status.isValid()) {
            answer.status = status.toInt();
        } else if (answered(*reply)) {
            answer.status = status.toInt();
            const QByteArray bytes = reply->readAll();
            if (bytes.size() <= static_cast<qsizetype>(bodyMax)) answer.body = bytes.toStdString();
        } else {
            done(Answer{});
            return;
        }
        std::optional<std::string_view> header;
        const QByteArray retryAfter = reply->rawHeader(QByteArrayLiteral("Retry-After"));
        if (reply->hasRawHeader(QByteArrayLiteral("Retry-After")))
            header = std::string_view(retryAfter.constData(), static_cast<std::size_t>(retryAfter.size()));
        answer.retrySeconds = retryHint(*answer.status, header, answer.body);
        done(std::move(answer));
    });
}

std::optional<std::int64_t> RelayHTTP::retryAfter(std::string_view header) {
    bool negative = false;
    if (!header.empty() && (header.front() == '+' || header.front() == '-')) {
        negative = header.front() == '-';
        header.remove_prefix(1);
    }
    if (header.empty()) return std::nullopt;
    // The digits alone, so that a second sign or a space is refused; the sign is applied after,
    // with the one value whose magnitude exceeds the positive range read apart.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), magnitude);
    if (error != std::errc() || end != header.data() + header.size()) return std::nullopt;
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > largest + 1) return std::nullopt;
        return magnitude == largest + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > largest) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::optional<std::int64_t> RelayHTTP::retryHint(int status, std::optional<std::string_view> header,
                                                 std::string_view body) {
    if (header && !header->empty())
        if (const auto seconds = retryAfter(*header)) return seconds;
    if (status == 200) return std::nullopt;
    const auto error = RelayMessage::error(body);
    if (!error) return std::nullopt;
    return error->integer("retry");
}

} // namespace pelorix
