#pragma once
// The software-update controller. Our own checker fetches the signed feed over HTTPS and tells
// which newer version exists; it never downloads or installs anything.
#include "storage/UpdatePolicy.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace pelorix {

// The checker: starts, checks on request and (while automatic checks are on) once a day, and
// reports what the verified feed offers. Its own settings live in the user settings under
// `settingsPrefix`.
class UpdateChecker : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* settingsPrefix = "updates/";
    static constexpr int checkEverySeconds = 24 * 60 * 60;

    UpdateChecker(QUrl feed, std::string publicKey, QObject* parent = nullptr);

    // Fails (answers false) when the feed address is not one the checker may use.
    bool start();
    bool canCheck() const { return started_ && !checking_; }
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);
    void checkForUpdates();

  Q_SIGNALS:
    void canCheckChanged(bool canCheck);
    void found(const pelorix::UpdatePolicy::Item& item);
    void notFound();

  private:
    void fetched();
    void finish();
    QNetworkReply* get(const QUrl& url, qint64 largest);

    QUrl feed_;
    std::string publicKey_;
    bool started_ = false;
    bool checking_ = false;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> feedReply_;
    QPointer<QNetworkReply> signatureReply_;
    QTimer schedule_;
};

class Updates : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(QString available READ availableText NOTIFY availableChanged)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY
                   automaticallyChecksChanged)
  public:
    // What the build says: the feed's public key (Base64 of 32 bytes), the feed's address and the
    // running build number. The delay before the checker starts is drawn from [earliest, latest].
    struct Build {
        std::optional<std::string> publicKey;
        QUrl feed;
        std::string runningBuild;
        double earliest = 10;
        double latest = 30;
        static Build ofThisProgram();
    };

    explicit Updates(Build build = Build::ofThisProgram(), QObject* parent = nullptr);
    ~Updates() override;

    void start(bool petOnDesktop);
    void deleted();
    // The check action of the menus; nothing without a checker.
    void checkNow();
    // The user chose to skip the offered version.
    void skipped();

    bool live() const { return live_; }
    bool canCheck() const { return canCheck_; }
    const std::optional<std::string>& available() const { return available_; }
    QString availableText() const { return available_ ? QString::fromStdString(*available_) : QString(); }
    UpdatePolicy::Placement placement() const { return placement_; }
    bool automaticallyChecks() const { return automaticallyChecks_; }
    void setAutomaticallyChecks(bool on);
    UpdateChecker* controller() const { return controller_.get(); }

  Q_SIGNALS:
    void liveChanged();
    void canCheckChanged();
    void availableChanged();
    void automaticallyChecksChanged();

  private:
    void begin();
    void mirror();
    void remember(const std::optional<UpdatePolicy::Item>& item);
    void setLive(bool on);
    void setCanCheck(bool on);

    Build build_;
    bool live_ = false;
    bool canCheck_ = false;
    std::optional<std::string> available_;
    UpdatePolicy::Placement placement_ = UpdatePolicy::Placement::installed;
    bool automaticallyChecks_ = false;
    std::unique_ptr<UpdateChecker> controller_;
    bool mirroring_ = false;
};

} // namespace pelorix
