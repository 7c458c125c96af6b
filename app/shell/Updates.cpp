/*
 * Looks for a newer build by fetching a signed feed, and keeps the answer for the windows. Updates
 * decides whether this program takes part, creates the UpdateChecker and starts it after a random
 * delay. The checker downloads the feed and its signature side by side, and fetched has them
 * verified together once both are finished. The result returns by the found or notFound signal to
 * remember, which announces a change only when the available version differs. The choice to check
 * automatically lives in QSettings, and Updates mirrors it.
 */
#include "shell/Updates.h"

#include "shell/UpdateFeed.h"
#include "storage/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSettings>

#include <chrono>

#ifndef PELORIX_UPDATE_KEY
#define PELORIX_UPDATE_KEY ""
#endif
#ifndef PELORIX_UPDATE_FEED
#define PELORIX_UPDATE_FEED ""
#endif
#ifndef PELORIX_BUILD_NUMBER
#define PELORIX_BUILD_NUMBER ""
#endif

namespace pelorix {

namespace {

constexpr const char* automaticKey = "updates/automaticallyChecks";

} // namespace

UpdateChecker::UpdateChecker(QUrl feed, std::string publicKey, QObject* parent)
    : QObject(parent), feed_(std::move(feed)), publicKey_(std::move(publicKey)) {
    schedule_.setInterval(std::chrono::seconds(checkEverySeconds));
    // The timer keeps running whatever the setting is. The choice is read at each tick, so a
    // change takes effect without touching the timer.
    connect(&schedule_, &QTimer::timeout, this, [this] {
        if (automaticallyChecks()) checkForUpdates();
    });
}

bool UpdateChecker::start() {
    if (started_) return true;
    // A refused address leaves started_ false and creates no network manager.
    if (!feed_.isValid() ||
        !UpdateFeed::isFeedAddress(feed_.scheme().toStdString(), feed_.host().toStdString()))
        return false;
    network_ = new QNetworkAccessManager(this);
    network_->setStrictTransportSecurityEnabled(true);
    started_ = true;
    emit canCheckChanged(canCheck());
    schedule_.start();
    if (automaticallyChecks()) checkForUpdates();
    return true;
}

bool UpdateChecker::automaticallyChecks() const {
    // Automatic checks count as on until a choice has been stored.
    return QSettings().value(automaticKey, true).toBool();
}

void UpdateChecker::setAutomaticallyChecks(bool on) {
    QSettings().setValue(automaticKey, on);
}

QNetworkReply* UpdateChecker::get(const QUrl& url, qint64 largest) {
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    // Redirects may not lead from HTTPS to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    // A body larger than the feed may be is not read to its end.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, largest](qint64 received, qint64) {
        // With a limit of 512, the first progress report above 512 bytes aborts the transfer.
        // Aborting also makes the reply finish, with an error, so fetched still runs and ends the
        // check.
        if (received > largest) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, &UpdateChecker::fetched);
    return reply;
}

void UpdateChecker::checkForUpdates() {
    // One check at a time: fetched and finish work on a single pair of replies.
    if (!canCheck()) return;
    checking_ = true;
    emit canCheckChanged(false);
    QUrl signature = feed_;
    // Only the path is extended, so /feed.json becomes /feed.json.sig and the rest of the address
    // stays the same.
    signature.setPath(feed_.path() + QString::fromLatin1(UpdateFeed::signatureSuffix.data(),
                                                         static_cast<qsizetype>(UpdateFeed::signatureSuffix.size())));
    feedReply_ = get(feed_, static_cast<qint64>(UpdateFeed::largestFeed));
    signatureReply_ = get(signature, static_cast<qint64>(UpdateFeed::largestSignature));
}

void UpdateChecker::fetched() {
    if (!feedReply_ || !signatureReply_) return finish();
    // Runs once for each reply. The first to finish returns here, and the second carries on with
    // both.
    if (!feedReply_->isFinished() || !signatureReply_->isFinished()) return;
    const bool fine = feedReply_->error() == QNetworkReply::NoError &&
                      signatureReply_->error() == QNetworkReply::NoError;
    // The bodies are read before finish, which lets go of both replies. If either failed, neither
    // is used.
    const QByteArray feed = fine ? feedReply_->readAll() : QByteArray();
    const QByteArray signature = fine ? signatureReply_->readAll() : QByteArray();
    finish();
    if (!fine) {
        Log::problem(Log::Category::updates, "the update feed could not be fetched");
        return;
    }
    // A key that cannot be decoded becomes an empty span, which UpdateFeed::read refuses because
    // of its length.
    const auto key = UpdatePolicy::base64(publicKey_);
    const auto read =
        UpdateFeed::read(std::string_view(feed.constData(), static_cast<std::size_t>(feed.size())),
                         std::string_view(signature.constData(), static_cast<std::size_t>(signature.size())),
                         key ? std::span<const std::uint8_t>(*key) : std::span<const std::uint8_t>());
    // A failed fetch or a refused feed emits neither found nor notFound, so a version remembered
    // from an earlier check stays as it was.
    if (read.verdict != UpdateFeed::Verdict::accepted) {
        Log::problem(Log::Category::updates, "the update feed was refused");
        return;
    }
    if (read.newest)
        emit found(*read.newest);
    else
        emit notFound();
}

void UpdateChecker::finish() {
    for (QNetworkReply* reply : {feedReply_.data(), signatureReply_.data()})
        if (reply) {
            // Disconnecting first keeps a late finished signal from reaching fetched. The deletion
            // is deferred because this can run inside a signal of the same reply.
            reply->disconnect(this);
            reply->deleteLater();
        }
    feedReply_.clear();
    signatureReply_.clear();
    checking_ = false;
    emit canCheckChanged(canCheck());
}

Updates::Build Updates::Build::ofThisProgram() {
    Build build;
    constexpr std::string_view key = PELORIX_UPDATE_KEY;
    if (!key.empty()) build.publicKey = std::string(key);
    build.feed = QUrl(QStringLiteral(PELORIX_UPDATE_FEED));
    constexpr std::string_view number = PELORIX_BUILD_NUMBER;
    build.runningBuild = std::string(number);
    return build;
}

Updates::Updates(Build build, QObject* parent) : QObject(parent), build_(std::move(build)) {}

Updates::~Updates() = default;

void Updates::start(bool petOnDesktop) {
    if (controller_) return;
    if (!UpdatePolicy::takesPart(false, petOnDesktop, build_.publicKey)) return;
    // A program on this desktop is installed by the package system or run from where it was
    // built; there is no applications folder to move it into, so the placement stays installed.
    controller_ = std::make_unique<UpdateChecker>(build_.feed, *build_.publicKey);
    setLive(true);
    // Copies the stored choice before the checker has started, so the windows show it during the
    // delay.
    mirror();
    connect(controller_.get(), &UpdateChecker::canCheckChanged, this, [this](bool can) { setCanCheck(can); });
    setCanCheck(controller_->canCheck());
    connect(controller_.get(), &UpdateChecker::found, this,
            [this](const UpdatePolicy::Item& item) { remember(item); });
    connect(controller_.get(), &UpdateChecker::notFound, this, [this] { remember(std::nullopt); });
    // Spreads the first check at random between earliest and latest, in seconds. With 10 and 60
    // the span is 50, and a draw of 0.5 gives 35 s, or 35000 ms. If latest is below earliest the
    // span is 0 and the delay is just earliest.
    const double span = std::max(0.0, build_.latest - build_.earliest);
    const double delay = build_.earliest + QRandomGenerator::system()->generateDouble() * span;
    QPointer<Updates> self(this);
    QTimer::singleShot(std::chrono::milliseconds(static_cast<long long>(delay * 1000)), this, [self] {
        if (self) self->begin();
    });
}

void Updates::begin() {
    if (!controller_) return;
    if (controller_->start()) {
        Log::note(Log::Category::updates, "started");
    } else {
        // The controller is kept after a failed start, so a further call to start returns at its
        // first line.
        setLive(false);
        Log::problem(Log::Category::updates, "did not start");
    }
}

void Updates::mirror() {
    if (!controller_) return;
    // While the flag is set, setAutomaticallyChecks changes the shown value without writing it
    // back. Otherwise reading the default would store it as if the user had chosen it.
    mirroring_ = true;
    setAutomaticallyChecks(controller_->automaticallyChecks());
    mirroring_ = false;
}

void Updates::setAutomaticallyChecks(bool on) {
    if (automaticallyChecks_ == on) return;
    automaticallyChecks_ = on;
    if (!mirroring_ && controller_) controller_->setAutomaticallyChecks(on);
    emit automaticallyChecksChanged();
}

void Updates::checkNow() {
    if (controller_) controller_->checkForUpdates();
}

void Updates::skipped() {
    remember(std::nullopt);
}

void Updates::remember(const std::optional<UpdatePolicy::Item>& item) {
    // A build without a number is compared as build 0.
    const std::string running = build_.runningBuild.empty() ? std::string("0") : build_.runningBuild;
    std::optional<std::string> now = UpdatePolicy::available(item, running);
    if (now == available_) return;
    available_ = std::move(now);
    emit availableChanged();
}

void Updates::deleted() {
    QSettings settings;
    // allKeys returns a list of its own, so removing keys inside the loop does not disturb it.
    for (const QString& key : settings.allKeys())
        if (key.startsWith(QLatin1String(UpdateChecker::settingsPrefix))) settings.remove(key);
    if (available_) {
        available_.reset();
        emit availableChanged();
    }
    // Reads the choice again after the removal, so that the shown value follows what the settings
    // now give.
    mirror();
}

void Updates::setLive(bool on) {
    if (live_ == on) return;
    live_ = on;
    emit liveChanged();
}

void Updates::setCanCheck(bool on) {
    if (canCheck_ == on) return;
    canCheck_ = on;
    emit canCheckChanged();
}

} // namespace pelorix
