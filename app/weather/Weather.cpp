#include "weather/Weather.h"

#include "together/RelayHTTP.h"
#include "together/RelayOrigin.h"

#include <QDateTime>
#include <QDBusConnection>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace pelorix {

Weather::Services Weather::standard(std::function<double()> now) {
    Services services;
    services.now = std::move(now);
    // The shared poster is made at the first post, so a feed that never asks makes none.
    services.post = [](const std::string& body, std::function<void(WeatherFeed::Answer)> done) {
        poster(RelayHTTP::shared())(body, std::move(done));
    };
    services.timeOfDay = &Weather::timeOfDay;
    services.relay = RelayOrigin::deployed().base.has_value();
    services.power = Weather::power();
    return services;
}

std::shared_ptr<PowerMode> Weather::power() {
    // Made once and kept: the weather and the pet hear the same watch.
    static std::weak_ptr<PowerMode> kept;
    if (auto shared = kept.lock()) return shared;
    auto made = std::make_shared<PowerProfiles>(QDBusConnection::systemBus());
    kept = made;
    return made;
}

Weather::Post Weather::poster(RelayHTTP& http) {
    QPointer<RelayHTTP> relay(&http);
    return [relay](const std::string& body, std::function<void(WeatherFeed::Answer)> done) {
        if (!relay) {
            // Without the poster the answer still comes later, never from inside the call.
            QTimer::singleShot(0, [done = std::move(done)] { done({}); });
            return;
        }
        relay->post("weather", body, [done = std::move(done)](RelayHTTP::Answer answer) {
            done(WeatherFeed::Answer{answer.status, std::move(answer.body), answer.retrySeconds});
        });
    };
}

std::string Weather::timeOfDay(double at) {
    const auto seconds = static_cast<qint64>(std::floor(at));
    const QTime time = QDateTime::fromSecsSinceEpoch(seconds).time();
    // The story names hours: a locale whose short form carries seconds (the plain C locale's
    // does) is written without them.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    return locale.toString(time, format).toStdString();
}

namespace {

WeatherFeed::Shell shellOf(Weather& owner, QTimer& timer, const Weather::Services& services) {
    WeatherFeed::Shell shell;
    shell.now = services.now;
    shell.arm = [&timer](double interval, double tolerance) {
        // Qt's coarse timers may fire up to a twentieth of their interval late, which lets the
        // system group the wake-up with others; a long wait that the feed allows less slack than
        // that (a spell's start hours ahead) keeps to its moment.
        timer.setTimerType(interval * 0.05 <= tolerance ? Qt::CoarseTimer : Qt::PreciseTimer);
        const double ms = std::min(interval * 1000, 2.0e9);
        timer.start(static_cast<int>(std::ceil(ms)));
    };
    shell.disarm = [&timer] { timer.stop(); };
    QPointer<Weather> self(&owner);
    shell.post = [self, post = services.post](std::int64_t round, std::string body) {
        if (!post) return;
        post(body, [self, round](WeatherFeed::Answer answer) {
            if (self) self->core().answered(round, answer);
        });
    };
    shell.timeOfDay = services.timeOfDay;
    return shell;
}

} // namespace

Weather::Weather(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      core_(shellOf(*this, timer_, services_), services_.relay, services_.power && services_.power->lowPower()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { core_.woke(); });
    if (services_.power) {
        QPointer<Weather> self(this);
        powerHeard_ = services_.power->listen([self](bool lowPower) {
            if (self) self->core_.setLowPower(lowPower);
        });
    }
}

std::optional<std::chrono::milliseconds> Weather::armed() const {
    if (!timer_.isActive()) return std::nullopt;
    return std::chrono::milliseconds(timer_.interval());
}

} // namespace pelorix
