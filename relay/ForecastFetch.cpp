/*
 * Keeps a forecast fresh through a chain of single fetches: fetch sends the request, finished
 * judges the reply, and again sets the one-shot timer that leads back to fetch. The next fetch is
 * timed only once the last has ended, so a single call of start keeps one request in flight at
 * most. Only forecast_ is guarded by the mutex; the rest of the state belongs to the event loop.
 */
#include "ForecastFetch.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace pelorix::relay {

namespace {

// A service's Retry-After in whole seconds, or absent.
std::optional<std::int64_t> retryAfter(const QByteArray& header) {
    // Only the form in seconds is read: "120" gives 120, while a date, zero or a negative number
    // counts as absent.
    bool ok = false;
    const qlonglong value = header.trimmed().toLongLong(&ok);
    if (!ok || value <= 0) return std::nullopt;
    return value;
}

} // namespace

ForecastFetch::ForecastFetch(QUrl address, ForecastFetchTiming timing, std::function<void(const std::string&)> log,
                             QObject* parent)
    : QObject(parent), address_(std::move(address)), timing_(timing), log_(std::move(log)) {
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager_.setCookieJar(nullptr);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { fetch(); });
}

void ForecastFetch::start() {
    fetch();
}

// The caller gets its own share of the forecast, which stays valid when a later fetch replaces it.
// It is null until a first fetch succeeds, and the moment passed in plays no part.
std::shared_ptr<const Forecast> ForecastFetch::forecast(std::int64_t) {
    std::lock_guard lock(mutex_);
    return forecast_;
}

void ForecastFetch::say(const std::string& line) const {
    if (log_) log_(line);
}

void ForecastFetch::fetch() {
    ++fetches_;
    QNetworkRequest request(address_);
    request.setTransferTimeout(static_cast<int>(timing_.timeout.count()));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", "pelorix-relay");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager_.get(request);
    // The abort still leads to finished, with an error set, so an overlong answer takes the same
    // retry path as a failed one.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > static_cast<qint64>(ForecastText::maxBytes)) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void ForecastFetch::again(std::chrono::milliseconds wait) {
    timer_.start(std::max(wait, std::chrono::milliseconds(1000)));
}

void ForecastFetch::finished(QNetworkReply* reply) {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const std::chrono::milliseconds refresh = timing_.refresh;
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        std::string why;
        if (auto read = ForecastText::read(std::string_view(body.constData(), static_cast<std::size_t>(body.size())), why)) {
            const std::size_t hours = read->hours.size();
            {
                std::lock_guard lock(mutex_);
                forecast_ = std::make_shared<const Forecast>(std::move(*read));
            }
            backoff_ = std::chrono::milliseconds(0);
            say("the forecast was fetched: " + std::to_string(hours) + " hours");
            again(refresh);
            return;
        }
        say("the fetched forecast is refused (" + why + ")");
    } else {
        say("the forecast was not fetched: status " + std::to_string(status));
    }
    // With the default timing, failures in a row wait 60, 120, 240, 480, 960, 1920 and then 3600
    // seconds; a good fetch starts the row over.
    backoff_ = backoff_.count() == 0 ? std::chrono::milliseconds(timing_.firstRetry)
                                     : std::min(backoff_ * 2, refresh);
    std::chrono::milliseconds wait = std::min(backoff_, refresh);
    // The service can lengthen the wait but not shorten it: at a backoff of 60 seconds, 30 leaves
    // 60 and 7200 gives 7200, even beyond the refresh. The cut to six hours comes before the
    // multiplication, so a huge value cannot overflow.
    if (const auto asked = retryAfter(reply->rawHeader("Retry-After")); asked && (status == 429 || status == 503))
        wait = std::max(wait, std::chrono::milliseconds(std::min<std::int64_t>(*asked, 6 * 3600) * 1000));
    again(wait);
}

} // namespace pelorix::relay
