#pragma once
// The weather source that fetches the hourly forecast of the relay's place from a forecast service
// the operator names (the address carries the place), keeps the last good one in memory and
// fetches again every refresh. A fetch that fails is tried again after a wait that doubles from a
// minute up to the refresh, or after the service's own Retry-After; what was kept stays meanwhile.
// Redirections are not followed, and an answer longer than a forecast may be is cut off.
#include "relaycore/WeatherSource.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

class QNetworkReply;

namespace pelorix::relay {

struct ForecastFetchTiming {
    std::chrono::seconds refresh{3600};
    std::chrono::seconds firstRetry{60};
    std::chrono::milliseconds timeout{30000};
};

class ForecastFetch final : public QObject, public WeatherSource {
  public:
    ForecastFetch(QUrl address, ForecastFetchTiming timing = {}, std::function<void(const std::string&)> log = {},
                  QObject* parent = nullptr);

    // Fetches now and from then on by itself.
    void start();
    std::shared_ptr<const Forecast> forecast(std::int64_t now) override;

    // Fetches made so far, and the wait before the next one.
    int fetches() const { return fetches_; }
    std::chrono::milliseconds nextWait() const { return std::chrono::milliseconds(timer_.interval()); }

  private:
    void fetch();
    void finished(QNetworkReply* reply);
    void again(std::chrono::milliseconds wait);
    void say(const std::string& line) const;

    QUrl address_;
    ForecastFetchTiming timing_;
    std::function<void(const std::string&)> log_;
    QNetworkAccessManager manager_;
    QTimer timer_;
    // Fetched on the event loop, read by the weather route wherever it runs.
    mutable std::mutex mutex_;
    std::shared_ptr<const Forecast> forecast_;
    std::chrono::milliseconds backoff_{0};
    int fetches_ = 0;
};

} // namespace pelorix::relay
