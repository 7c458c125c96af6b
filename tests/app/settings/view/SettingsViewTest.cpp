// The Settings and Feedback windows drawn offscreen with the software renderer: pointer clicks on
// their controls reach the profile and the pet, and Feedback hands a filled mail to a stand-in mail
// application. With PELORIX_SHOT_DIR set it also leaves pictures of every tab, light and dark.
#include "../../shell/Support.h"
#include "../../shell/ViewSupport.h"
#include "../../../storage/TempFolder.h"
#include "settings/SettingsWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QPointer>
#include <QQuickView>

#include <QTranslator>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace pelorix {
namespace {

using test::find;
using test::ModelRig;
using test::pump;
using test::pumpUntil;
using test::save;

// The leak check's suppressions for this program: the D-Bus and font libraries keep buffers for the
// life of the process, and Qt Quick's image cache still holds the drawn symbols when the check runs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libQt6Quick.so\n";
}

void makeApplication() {
    test::makeApplication<QApplication>("test_app_settings_view", [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
    });
}

// A mail application that takes every link, or none.
class StandInMail final : public MailHandler {
  public:
    bool takes = true;
    std::vector<std::string> links;
    bool open(const std::string& link) override {
        if (takes) links.push_back(link);
        return takes;
    }
};

class SettingsView : public ::testing::Test {
  protected:
    void SetUp() override {
        makeApplication();
        // The shipped catalogues, which the pages read through the model.
        rig.stage = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage";
        ASSERT_TRUE(rig.startReady());
        SettingsServices services;
        services.version = "0.1.0";
        services.build = "1";
        services.system = "Debian GNU/Linux 12 (bookworm)";
        services.supportAddress = "help@example.org";
        services.updateHost = "updates.example.org";
        services.mail = mail;
        services.copy = [this](const QString& text) { copied = text; };
        services.confirmDelete = [this] { ++deleteAsked; };
        windows = std::make_unique<SettingsWindows>(*rig.model, std::move(services));
    }
    void TearDown() override { windows.reset(); }

    QQuickView& settings() {
        windows->openSettings();
        return *windows->settings();
    }
    QQuickItem* item(QQuickView& view, const QString& name) {
        QQuickItem* found = nullptr;
        pumpUntil([&] { return (found = find(view.rootObject(), name)) != nullptr; }, 2000);
        return found;
    }
    // A real press and release at the middle of an item, as the pointer makes them.
    static void click(QQuickView& view, QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        // Layouts place their items on the frame's polish: let it come before aiming.
        pump(30);
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at.toPoint()), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at.toPoint()), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &release);
        pump(20);
    }
    void showTab(QQuickView& view, const char* tab) {
        click(view, item(view, QStringLiteral("chip_") + tab));
        ASSERT_EQ(windows->settingsPage()->look()["page"].toString(), QString::fromLatin1(tab));
        pump(30);
    }

    ModelRig rig;
    std::shared_ptr<StandInMail> mail = std::make_shared<StandInMail>();
    QString copied;
    int deleteAsked = 0;
    std::unique_ptr<SettingsWindows> windows;
};

TEST_F(SettingsView, ChipsHeaderAndTabsKeptAcrossClosing) {
    QQuickView& view = settings();
    EXPECT_EQ(view.size(), QSize(580, 680));
    EXPECT_EQ(windows->settingsPage()->look()["pages"].toList().size(), 9);
    auto* name = qobject_cast<QQuickItem*>(item(view, "headerName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("text").toString(), "Fox");
    rig.model->renamePet("Juniper");
    EXPECT_EQ(name->property("text").toString(), "Juniper");
    // The untouched name field follows, and its page going away overwrites nothing.
    EXPECT_EQ(item(view, "nameField")->property("text").toString(), "Juniper");
    showTab(view, "time");
    EXPECT_EQ(rig.model->profile().petName, "Juniper");
    // A closed window gives its view back; the next one is built anew on the tab chosen last.
    QPointer<QQuickView> closed(&view);
    int told = 0;
    windows->closed = [&told] { ++told; };
    view.close();
    EXPECT_EQ(windows->settings(), nullptr);
    EXPECT_TRUE(pumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed.isNull();
    }, 2000));
    EXPECT_EQ(told, 1);
    windows->openSettings();
    EXPECT_EQ(windows->settingsPage()->look()["page"].toString(), "time");
    windows->openSettings(SettingsTab::about);
    EXPECT_EQ(windows->settingsPage()->look()["page"].toString(), "about");
}

// Choosing a tab moves no chip: a second click at the same spot picks the same tab.
TEST_F(SettingsView, TheTabChipsKeepTheirPlacesWhenOneIsChosen) {
    QQuickView& view = settings();
    QStringList names;
    for (const QVariant& page : windows->settingsPage()->look()["pages"].toList())
        names.push_back(page.toMap()["page"].toString());
    ASSERT_GE(names.size(), 8);
    const auto places = [&] {
        pump(400); // the plate's spring and any relayout settled
        std::vector<QRectF> found;
        for (const QString& name : names) {
            QQuickItem* chip = item(view, QStringLiteral("chip_") + name);
            found.push_back(chip ? chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height())) : QRectF());
        }
        return found;
    };
    const std::vector<QRectF> first = places();
    for (const QRectF& place : first) {
        EXPECT_GT(place.width(), 20);
        EXPECT_LE(place.right(), view.width());
    }
    for (const char* tab : {"time", "about", "help", "pet"}) {
        showTab(view, tab);
        const std::vector<QRectF> now = places();
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(now[i], first[i]) << "chip " << names[int(i)].toStdString() << " moved when " << tab << " was chosen";
    }
}

// With no audio output the sound switch changes nothing that can be heard, and the tab says so.
// The pet's normal size and its normal pace are two things: Japanese words them apart in Settings too.
TEST_F(SettingsView, TheNormalSizeAndTheNormalPaceAreToldApart) {
    windows.reset();
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QTranslator home;
    ASSERT_TRUE(home.load(QStringLiteral(":/i18n/pelorix_ja")));
    QCoreApplication::installTranslator(&home);
    windows = std::make_unique<SettingsWindows>(*rig.model, SettingsServices{});
    windows->openSettings();
    const QVariantMap look = windows->settingsPage()->look();
    windows.reset();
    QCoreApplication::removeTranslator(&home);
    QLocale::setDefault(before);
    // (The joiners that hold a Japanese word together are no part of it.)
    EXPECT_EQ(look["sizes"].toList().at(1).toMap()["title"].toString().remove(QChar(0x2060)), QString::fromUtf8("中"));
    EXPECT_EQ(look["paces"].toList().at(0).toMap()["title"].toString().remove(QChar(0x2060)), QString::fromUtf8("ふつう"));
}

TEST_F(SettingsView, WithoutAnAudioOutputThePetTabSaysNothingCanBeHeard) {
    settings();
    EXPECT_EQ(windows->settingsPage()->look()["soundNote"].toString(), QString()) << "no word where sound plays";
    windows.reset();
    SettingsServices silent;
    silent.audible = [] { return false; };
    windows = std::make_unique<SettingsWindows>(*rig.model, std::move(silent));
    QQuickView& view = settings();
    showTab(view, "pet");
    EXPECT_EQ(windows->settingsPage()->look()["soundNote"].toString(),
              QStringLiteral("This computer has no audio output: nothing can be heard."));
    QQuickItem* note = item(view, "soundNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
}

TEST_F(SettingsView, PetTabControlsReachTheProfileAndThePet) {
    QQuickView& view = settings();
    const std::size_t soundCalls = rig.pet().count("sound");
    click(view, item(view, "switch_sound"));
    EXPECT_FALSE(rig.model->profile().sound);
    EXPECT_EQ(rig.pet().count("sound"), soundCalls + 1);
    click(view, item(view, "segment_size_2"));
    EXPECT_EQ(rig.model->profile().size, PetSize::large);
    EXPECT_EQ(rig.pet().count("resize 224"), 1u);
    click(view, item(view, "segment_pace_1"));
    EXPECT_EQ(rig.model->profile().walkPace, WalkPace::fast);
    click(view, item(view, "switch_wander"));
    EXPECT_FALSE(rig.model->profile().wander);
}

TEST_F(SettingsView, TheNameFieldStoresTheCleanedNameWhenTheEditEnds) {
    QQuickView& view = settings();
    QQuickItem* field = item(view, "nameField");
    ASSERT_TRUE(field);
    // Control and format characters go, the name is cut to its limit, then trimmed.
    field->setProperty("text", QStringLiteral("Ju\u202Eniper\t the <b>Bold</b> of the Long Name  "));
    QMetaObject::invokeMethod(field, "commit");
    EXPECT_EQ(rig.model->profile().petName, "Juniper the <b>Bold</b>");
    // What the field shows afterwards is what was stored.
    EXPECT_EQ(field->property("text").toString().toStdString(), rig.model->profile().petName);
    // An edit begun for the fox is stored nowhere once the dragon is chosen.
    field->setProperty("text", QStringLiteral("Ember"));
    rig.model->choose("dragon");
    pump(20);
    EXPECT_NE(rig.model->profile().petName, "Ember");
}

TEST_F(SettingsView, HourCellsToggleOneHourAndRestWhileSwitchedOff) {
    QQuickView& view = settings();
    showTab(view, "time");
    click(view, item(view, "hour_bedtime_12"));
    EXPECT_TRUE(rig.model->profile().bedtimeHours.contains(12));
    click(view, item(view, "hour_bedtime_12"));
    EXPECT_FALSE(rig.model->profile().bedtimeHours.contains(12));
    click(view, item(view, "switch_bedtimeOn"));
    EXPECT_FALSE(rig.model->profile().bedtimeOn);
    EXPECT_FALSE(rig.pet().bedtime);
    click(view, item(view, "hour_bedtime_12"));
    EXPECT_FALSE(rig.model->profile().bedtimeHours.contains(12));
    EXPECT_EQ(rig.model->profile().bedtimeHours, HourSet::bedtime());
    click(view, item(view, "hour_quiet_12"));
    EXPECT_TRUE(rig.model->profile().quietHours.contains(12));
}

TEST_F(SettingsView, CharactersWardrobeAndProfileTabs) {
    QQuickView& view = settings();
    showTab(view, "characters");
    EXPECT_TRUE(item(view, "radio_default_fox"));
    showTab(view, "wardrobe");
    EXPECT_TRUE(item(view, "wear_head"));
    windows->settingsPage()->wear("head", "bow");
    EXPECT_EQ(rig.model->profile().outfit, std::vector<std::string>{"bow"});
    windows->settingsPage()->wear("head", "");
    EXPECT_TRUE(rig.model->profile().outfit.empty());
    showTab(view, "profile");
    click(view, item(view, "swatch_4"));
    EXPECT_EQ(rig.model->profile().accent, Accent::ocean);
    click(view, item(view, "deleteEverything"));
    EXPECT_EQ(deleteAsked, 1);
    for (const char* tab : {"together", "about", "history", "help"}) showTab(view, tab);
}

TEST_F(SettingsView, PicturesOfEveryTab) {
    if (qgetenv("PELORIX_SHOT_DIR").isEmpty()) GTEST_SKIP() << "no picture folder";
    rig.model->renamePet("Juniper");
    QQuickView& view = settings();
    for (const bool dark : {false, true}) {
        windows->setDark(dark);
        for (const char* tab : {"pet", "time", "characters", "wardrobe", "profile", "together", "about", "history", "help"}) {
            showTab(view, tab);
            pump(250);
            save(view, QStringLiteral("settings-%1-%2.png").arg(tab, dark ? "dark" : "light"));
        }
    }
}

TEST_F(SettingsView, FeedbackWritesAFilledMailAndCloses) {
    windows->openFeedback();
    QQuickView& view = *windows->feedback();
    EXPECT_EQ(view.size(), QSize(480, 560));
    click(view, item(view, "write"));
    EXPECT_TRUE(mail->links.empty()); // nothing to write before a topic is picked
    click(view, item(view, "topic_2")); // "Something doesn't work": this build takes no payments
    QQuickItem* note = item(view, "note");
    ASSERT_TRUE(note);
    note->setProperty("text", QStringLiteral("It fell off the screen.\nTwice."));
    save(view, "feedback-light.png");
    click(view, item(view, "write"));
    ASSERT_EQ(mail->links.size(), 1u);
    EXPECT_EQ(mail->links[0], "mailto:help@example.org?subject=Pelorix%3A%20Bug%20report&body=It%20fell%20off%20the%"
                              "20screen.%0D%0ATwice.%0D%0A%0D%0A--%0D%0AApp%200.1.0%20%C2%B7%20Debian%20GNU%2FLinux%"
                              "2012%20%28bookworm%29%20%C2%B7%20en%20%C2%B7%20fox");
    EXPECT_TRUE(pumpUntil([&] { return windows->feedback() == nullptr; }, 2000));
    // The next opening starts an empty form.
    windows->openFeedback();
    EXPECT_FALSE(windows->feedbackPage()->form().topic);
    EXPECT_TRUE(windows->feedbackPage()->form().withDetails);
}

TEST_F(SettingsView, WithoutAMailAppTheFormStaysAndOffersTheText) {
    mail->takes = false;
    windows->setDark(true);
    windows->openFeedback();
    QQuickView& view = *windows->feedback();
    click(view, item(view, "topic_1"));
    click(view, item(view, "withDetails"));
    EXPECT_FALSE(windows->feedbackPage()->form().withDetails);
    item(view, "note")->setProperty("text", QStringLiteral("Let it fly."));
    click(view, item(view, "write"));
    ASSERT_NE(windows->feedback(), nullptr);
    EXPECT_TRUE(windows->feedbackPage()->form().noMailApp);
    pump(50);
    save(view, "feedback-dark.png");
    click(view, item(view, "copy"));
    EXPECT_EQ(copied, "help@example.org\nPelorix: Feature request\n\nLet it fly.");
    click(view, item(view, "topic_1"));
    EXPECT_FALSE(windows->feedbackPage()->form().noMailApp);
}

TEST(DesktopMail, ExecLinesBecomeArgumentsWithoutAShell) {
    const std::string link = "mailto:a@b.org?subject=x%20y";
    EXPECT_EQ(DesktopMail::command("thunderbird -compose %u", link),
              (std::vector<std::string>{"thunderbird", "-compose", link}));
    EXPECT_EQ(DesktopMail::command("\"/opt/My Mail/mail\" %U --x %i %c", link),
              (std::vector<std::string>{"/opt/My Mail/mail", link, "--x"}));
    EXPECT_EQ(DesktopMail::command("mailer", link), (std::vector<std::string>{"mailer", link}));
    EXPECT_FALSE(DesktopMail::command("\"unclosed %u", link));
    EXPECT_FALSE(DesktopMail::command("   ", link));
    // A link with shell characters stays one argument.
    EXPECT_EQ(DesktopMail::command("m %u", "mailto:x@y.org?body=%3Brm")->size(), 2u);
}

// The desktop's own way: the mailto handler that mimeapps.list names is started with the filled link.
TEST(DesktopMail, TheHandlerTheDesktopNamesGetsTheLink) {
    makeApplication();
    fixture::TempFolder temp;
    const auto config = temp.path() / "config";
    const auto data = temp.path() / "data";
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(data / "applications");
    const auto received = temp.path() / "received.txt";
    const auto script = temp.path() / "stand-in mail";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received.string() << "'\n";
    ::chmod(script.c_str(), 0755);
    std::ofstream(data / "applications" / "stand-in.desktop")
        << "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=\"" << script.string() << "\" %u\n";
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto oldConfig = keep("XDG_CONFIG_HOME");
    const auto oldData = keep("XDG_DATA_HOME");
    const auto oldDirs = keep("XDG_CONFIG_DIRS");
    const auto oldDataDirs = keep("XDG_DATA_DIRS");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // Only the folders made here count, whatever the machine has installed.
    ::setenv("XDG_CONFIG_DIRS", (temp.path() / "none").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (temp.path() / "none").c_str(), 1);

    DesktopMail mail;
    EXPECT_FALSE(DesktopMail::handlerCommand());
    EXPECT_FALSE(mail.open("mailto:a@b.org?subject=x"));
    std::ofstream(config / "mimeapps.list")
        << "[Added Associations]\nx-scheme-handler/mailto=other.desktop;\n"
           "[Default Applications]\nx-scheme-handler/mailto=missing.desktop;stand-in.desktop;\n";
    const std::string link = "mailto:a@b.org?subject=Pelorix%3A%20Bug%20report&body=%3B%20rm%20-rf%20%24HOME";
    EXPECT_TRUE(mail.open(link));
    EXPECT_TRUE(test::pumpUntil([&] { return std::filesystem::exists(received) && std::filesystem::file_size(received) > 0; }));
    std::ifstream in(received);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), link);

    for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", oldConfig}, std::pair{"XDG_DATA_HOME", oldData},
                                      std::pair{"XDG_CONFIG_DIRS", oldDirs}, std::pair{"XDG_DATA_DIRS", oldDataDirs}}) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
}

} // namespace
} // namespace pelorix
