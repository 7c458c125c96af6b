#pragma once
// The Home window's bridge to its view: what the window's own parts show (the masthead, the hero and
// atmosphere cards, the behaviour and pet cards, the footer), as one map the QML reads, worked out by
// HomeParts and translated here; and their operations, which go to the app model. The cards the
// window shares with the menu panel read the panel's bridge, which the window holds beside this one.
#include "home/HomeParts.h"
#include "home/MenuPanel.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <filesystem>
#include <functional>
#include <optional>

class QQuickView;

class QQuickImageProvider;

namespace pelorix {

class AppModel;

class HomeView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)
  public:
    // `drawable`: whether the hero card's picture of a character can be drawn.
    HomeView(AppModel& model, MenuPanel::Actions actions, std::function<bool(const std::string&)> drawable = {},
             QObject* parent = nullptr);

    QVariantMap look() const { return look_; }
    void setDark(bool dark);
    // The hour of the day the sky and the night test show (minutes as a fraction); absent: the clock.
    void pin(std::optional<double> hour);

    Q_INVOKABLE void toggleShown();
    Q_INVOKABLE void toggleHeld();
    Q_INVOKABLE void setBehaviour(int row, int value);
    Q_INVOKABLE void setAccent(int index);
    Q_INVOKABLE void setPace(int index);
    Q_INVOKABLE void setStage(const QString& id);
    // The pet card's name field ended an edit: `loaded` is the name it was filled with, for the
    // character `owner`. Only a changed name for the character still shown is stored.
    Q_INVOKABLE void rename(const QString& draft, const QString& owner, const QString& loaded);
    Q_INVOKABLE void toggleEffects();
    // The masthead's links.
    Q_INVOKABLE void openWardrobe();
    Q_INVOKABLE void openCollection();
    Q_INVOKABLE void checkUpdates();
    // The window came on screen.
    Q_INVOKABLE void opened();

  Q_SIGNALS:
    void lookChanged();

  private:
    void refresh();

    AppModel& model_;
    MenuPanel::Actions actions_;
    std::function<bool(const std::string&)> drawable_;
    QVariantMap look_;
    bool dark_ = false;
    std::optional<double> hour_;
};

// The Home window, built with its two bridges; it is deleted with its window. `dark`: the desktop's
// scheme at the start; `stage`: the stage folder the hero card's picture is drawn from; `keepsakes`
// opens the Settings' Together tab with the kept gifts and letters.
QQuickView* makeHomeWindow(AppModel& model, MenuPanel::Actions actions, bool dark,
                           std::optional<std::filesystem::path> stage = std::nullopt,
                           std::function<void()> keepsakes = {});
// The Welcome window over its page, on the windows' shared look (the menu panel's colours and
// building blocks); the page and the application's icon images become the window's.
QQuickView* makeWelcomeWindow(AppModel& model, QObject* page, bool dark, QQuickImageProvider* icon);

// Hands a new desktop scheme to a window that makeHomeWindow built.
void setHomeDark(QQuickView* window, bool dark);

} // namespace pelorix
