#pragma once
// The Settings and Feedback windows' bridges to their views, and their keeper. A page object holds
// no copy of a setting: its `look` is worked out from the app model on every change (by
// SettingsParts), and every control goes back to the model's operations.
#include "settings/SettingsParts.h"
#include "settings/SettingsTogether.h"

#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <QString>
#include <QVariantMap>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelorix {

class AppModel;
class Together;

// The desktop's mail application: whether one handles "mailto:" links, and handing it one.
class MailHandler {
  public:
    virtual ~MailHandler() = default;
    // Answers whether an application took the link.
    virtual bool open(const std::string& link) = 0;
};

// The handler the desktop names for "x-scheme-handler/mailto" in the user's and the system's
// mimeapps.list files, started with the link as one argument (never through a shell).
class DesktopMail final : public MailHandler {
  public:
    bool open(const std::string& link) override;
    // The Exec line of the default mailto handler's desktop entry; none when no handler is named.
    static std::optional<std::string> handlerCommand();
    // The program and arguments of an Exec line for one link: %u and %U become the link, other
    // field codes are dropped; none when the line does not read.
    static std::optional<std::vector<std::string>> command(const std::string& exec, const std::string& link);
};

// What the pages need beyond the app model (whose catalogues they read): the build's settings and
// the windows they open. Tests pass their own.
struct SettingsServices {
    std::string version;
    std::string build;
    std::string language = "en";
    std::string system = "Linux";
    std::string updateHost;
    std::string privacy;
    std::string terms;
    std::string weatherCredit;
    std::string supportAddress;
    std::function<void()> confirmDelete;
    std::function<void(const std::string& address)> openLink;
    std::shared_ptr<MailHandler> mail;
    std::function<void(const QString& text)> copy;
    std::function<bool()> dark;
    // Whether the computer has an audio output to play the pet's sounds on; none: it has.
    std::function<bool()> audible;
    // The pairing window, which the Together tab's "Pair…" opens.
    std::function<void()> openPairing;
    // The Collection (on its Characters tab) and the Wardrobe, which the Characters and Wardrobe
    // tabs open.
    std::function<void()> openCollection;
    std::function<void()> openWardrobe;
    // The Together tab's controller and whether a relay address is set; none: the app model's.
    // Tests hand in a controller over a relay in memory.
    Together* together = nullptr;
    bool relay = false;
    // Whether this build takes payments: only then does Feedback offer a problem with one. None
    // does yet.
    bool takesPayments = false;

    // The build's own: its version and addresses, the system line of /etc/os-release and the
    // user's language.
    static SettingsServices ofThisProgram();
};

class SettingsPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)
  public:
    SettingsPage(AppModel& model, const SettingsServices& services, QObject* parent = nullptr);

    QVariantMap look() const { return look_; }
    SettingsTab selected() const { return selected_; }
    void select(SettingsTab tab);
    void setDark(bool dark);

    // A heading in capitals, as the user's language sets them.
    Q_INVOKABLE QString capitals(const QString& text) const;
    Q_INVOKABLE void showPage(const QString& page);
    Q_INVOKABLE void setSwitch(const QString& key, bool on);
    Q_INVOKABLE void setSize(int index);
    Q_INVOKABLE void setPace(int index);
    Q_INVOKABLE void setVolume(double value);
    Q_INVOKABLE void volumeReleased();
    Q_INVOKABLE void toggleHour(const QString& grid, int hour);
    Q_INVOKABLE void setSeasons(int index);
    Q_INVOKABLE void choose(const QString& id);
    Q_INVOKABLE void setStage(const QString& id);
    Q_INVOKABLE void wear(const QString& slot, const QString& id);
    Q_INVOKABLE void setAccent(int index);
    // The name fields: the text stored for an owner, and the end of an edit.
    Q_INVOKABLE QString storedName(const QString& field) const;
    Q_INVOKABLE QString nameOwner(const QString& field) const;
    Q_INVOKABLE void commitName(const QString& field, const QString& draft, const QString& owner,
                                const QString& loaded);
    Q_INVOKABLE void deleteEverything();
    Q_INVOKABLE void checkUpdates();
    Q_INVOKABLE void openLink(const QString& address);

    // The Together tab. Its state starts fresh each time the tab is built.
    Q_PROPERTY(QString togetherNote READ togetherNote NOTIFY togetherNoteChanged)
    QString togetherNote() const { return QString::fromStdString(form_.composer.note()); }
    const Settings::TogetherForm& togetherForm() const { return form_; }
    Q_INVOKABLE void togetherBuilt();
    Q_INVOKABLE void openPairing();
    Q_INVOKABLE void openCollection();
    Q_INVOKABLE void openWardrobe();
    Q_INVOKABLE void askUnpair();
    Q_INVOKABLE void answerUnpair(bool yes);
    Q_INVOKABLE void chooseGift(const QString& what);
    // The note as typed; answers the note as kept (cut to its limit).
    Q_INVOKABLE QString typeNote(const QString& text);
    Q_INVOKABLE void sendGift();
    Q_INVOKABLE void forgetKeepsake(const QString& id);
    Q_INVOKABLE void setMuteNotes(bool on);
    Q_INVOKABLE void answerMute(bool yes);

  signals:
    void lookChanged();
    void togetherNoteChanged();

  private:
    void refresh();
    QVariantMap togetherLook(const Profile& profile) const;
    Together* together() const;
    bool relay() const;

    AppModel& model_;
    const SettingsServices& services_;
    SettingsTab selected_ = SettingsTab::pet;
    bool dark_ = false;
    QVariantMap look_;
    Settings::TogetherForm form_;
    // While kept, the Together controller tells the page of its changes (`Together::Listening`).
    std::shared_ptr<const std::function<void()>> listening_;
};

class FeedbackPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)
  public:
    FeedbackPage(AppModel& model, const SettingsServices& services, std::function<void()> close,
                 QObject* parent = nullptr);

    QVariantMap look() const { return look_; }
    const Settings::FeedbackForm& form() const { return form_; }
    FeedbackDetails details() const;
    void setDark(bool dark);

    Q_INVOKABLE void pick(int index);
    Q_INVOKABLE void setMessage(const QString& text);
    Q_INVOKABLE void setWithDetails(bool on);
    Q_INVOKABLE void write();
    Q_INVOKABLE void copyText();
    Q_INVOKABLE void close();

  signals:
    void lookChanged();

  private:
    void refresh();

    AppModel& model_;
    const SettingsServices& services_;
    std::function<void()> close_;
    Settings::FeedbackForm form_;
    bool dark_ = false;
    // The text was copied, and not changed since.
    bool copied_ = false;
    QVariantMap look_;
};

// Keeps the one Settings window (closing hides it; the chosen tab stays for the life of the
// process) and at most one Feedback window (closing drops it, so the next one starts empty).
class SettingsWindows : public QObject {
    Q_OBJECT
  public:
    SettingsWindows(AppModel& model, SettingsServices services, QObject* parent = nullptr);
    ~SettingsWindows() override;

    // Shows Settings in front; with a tab, on that tab.
    void openSettings(std::optional<SettingsTab> tab = std::nullopt);
    void openFeedback();
    void setDark(bool dark);

    // Called after a window of these closed (and is on its way out).
    std::function<void()> closed;

    QQuickView* settings() const { return settings_; }
    QQuickView* feedback() const { return feedback_; }
    SettingsPage* settingsPage() const { return settingsPage_; }
    FeedbackPage* feedbackPage() const { return feedbackPage_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QQuickView* build(const QString& qml, QObject* page, const QString& title, QSize size);

    AppModel& model_;
    SettingsServices services_;
    bool dark_ = false;
    QPointer<QQuickView> settings_;
    QPointer<SettingsPage> settingsPage_;
    SettingsTab lastTab_ = SettingsTab::pet;
    QPointer<QQuickView> feedback_;
    QPointer<FeedbackPage> feedbackPage_;
};

} // namespace pelorix
