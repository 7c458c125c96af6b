#pragma once
// The Collection and Wardrobe windows' bridge to their views: everything they show as one map the
// QML reads (worked out by CollectionParts and translated here) and their operations, which go to
// the app model. It keeps only view state: the naming step, the wardrobe's filter and the gift boxes
// being opened.
#include "collection/views/CollectionParts.h"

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
    Q_INVOKABLE void wear(const QString& id);
    Q_INVOKABLE void takeOff(const QString& slot);
    Q_INVOKABLE void takeAllOff();
    // "Open the Gift": with motion, the lid flies off and the gift is recorded a moment later (even
    // when the window closes meanwhile); with reduced motion at once. Presses while opening do nothing.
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
    // Set for the naming window of a carried-over dragon.
    std::function<void()> closeCarried_;
    QVariantMap look_;
};

} // namespace pelorix
