#pragma once
// The Collection and Wardrobe windows' bridge to their views: everything they show as one map the
// QML reads (worked out by CollectionParts and translated here) and their operations, which go to
// the app model. It keeps only view state: the naming step, the wardrobe's filter and the gift boxes
// being opened.
#include "collection/views/CollectionParts.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>

class QQuickView;

namespace pelorix {

class AppModel;
class CollectionTabs;

class CollectionPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap look READ look NOTIFY lookChanged)
    Q_PROPERTY(bool wardrobeOnly READ wardrobeOnly CONSTANT)
  public:
    // `tabs`: the window keeper's shared tab of the Collection; none for the Wardrobe window.
    CollectionPage(AppModel& model, bool wardrobeOnly, CollectionTabs* tabs, bool dark, QObject* parent = nullptr);

    QVariantMap look() const { return look_; }
    bool wardrobeOnly() const { return wardrobeOnly_; }
    void setDark(bool dark);

    Q_INVOKABLE void showTab(const QString& tab);
    Q_INVOKABLE void choose(const QString& character);
    // The naming step: opened by a ready card's button, ended by the form.
    Q_INVOKABLE void take(const QString& line);
    Q_INVOKABLE void finishName(const QString& name);
    Q_INVOKABLE void cancelName();
    // The name field's text kept to the limit, and whether it may be handed over.
    Q_INVOKABLE QString keptName(const QString& typed) const;
    Q_INVOKABLE bool canFinish(const QString& typed) const;
    Q_INVOKABLE void filter(const QString& chip);
    // Puts the piece on; takes the piece off. Either leaves the outfit as it is when it already is so.
    Q_INVOKABLE void wear(const QString& id);
    Q_INVOKABLE void takeOff(const QString& id);
    // A piece's button pressed (its card's or its pack tile's): it does what the button said when the
    // user aimed at it (ButtonAim), so pressing it twice does it once.
    Q_INVOKABLE void press(const QString& id);
    // The window drew a frame: its buttons say what it drew.
    void drawn();
    Q_INVOKABLE void takeAllOff();
    // "Open the Gift": the gift is recorded and put on at once; with motion the box then shows its
    // lid flying off a moment before it stands open. Presses while opening do nothing.
    Q_INVOKABLE void openGift(const QString& pack);

    // The window with its view, on the menu panel's vocabulary.
    static QQuickView* makeWindow(AppModel& model, bool wardrobeOnly, CollectionTabs* tabs, bool dark);
    // The naming window of a dragon carried over from before the Collection; `close` closes it.
    static QQuickView* makeNamingWindow(AppModel& model, std::function<void()> close, bool dark);

  signals:
    void lookChanged();

  private:
    void refresh();
    QVariantMap wardrobeLook(const QColor& accent) const;

    AppModel& model_;
    bool wardrobeOnly_;
    QPointer<CollectionTabs> tabs_;
    bool dark_;
    std::optional<std::string> naming_;
    WardrobeFilter filter_;
    std::map<std::string, GiftOpening> gifts_;
    // What each piece's buttons say, and since when, on the page's steady clock.
    std::map<std::string, ButtonAim> aims_;
    QElapsedTimer clock_;
    // Set for the naming window of a carried-over dragon.
    std::function<void()> closeCarried_;
    QVariantMap look_;
};

} // namespace pelorix
