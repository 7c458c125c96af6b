/*
 * Links the controller's pairing state to a Qt Quick window. State comes in through refresh(),
 * which turns the published state, the relay flag and the typed text into one map and signals the
 * view only when that map changed. Presses go the other way, to the controller's pairing, and a
 * refresh() follows so the view shows the result. makeWindow() makes the page a child of its view,
 * so the two end together.
 */
#include "together/window/PairingPage.h"

#include "platform/quick/GlassPlate.h"
#include "platform/quick/InfoButton.h"
#include "platform/quick/QuickView.h"
#include "platform/quick/SymbolImages.h"
#include "storage/Log.h"
#include "together/TogetherPairing.h"
#include "together/views/TogetherScreens.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml>

namespace pelorix {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString stepName(TogetherScreens::Pairing::Step step) {
    // With no default case a compiler can warn when a new step has no name here; the return after
    // the switch covers the last one.
    switch (step) {
    case TogetherScreens::Pairing::Step::start: return QStringLiteral("start");
    case TogetherScreens::Pairing::Step::waiting: return QStringLiteral("waiting");
    case TogetherScreens::Pairing::Step::invite: return QStringLiteral("invite");
    case TogetherScreens::Pairing::Step::compare: return QStringLiteral("compare");
    case TogetherScreens::Pairing::Step::done: return QStringLiteral("done");
    case TogetherScreens::Pairing::Step::ended: break;
    }
    return QStringLiteral("ended");
}

QString startName(TogetherScreens::Pairing::Start start) {
    switch (start) {
    case TogetherScreens::Pairing::Start::notAvailable: return QStringLiteral("notAvailable");
    case TogetherScreens::Pairing::Start::alreadyPaired: return QStringLiteral("alreadyPaired");
    case TogetherScreens::Pairing::Start::pairing: break;
    }
    return QStringLiteral("pairing");
}

} // namespace

PairingPage::PairingPage(Together& together, bool relay, std::function<void()> close, bool dark, QObject* parent)
    : QObject(parent), together_(together), relay_(relay), close_(std::move(close)), dark_(dark) {
    // Listening starts before the first refresh(), so no change falls between the two. That
    // refresh fills look_, which is empty until then and which consent() reads.
    listening_ = together_.listen([this] { refresh(); });
    refresh();
}

PairingPage::~PairingPage() {
    // This also runs when the window goes without any button pressed. The controller is held by
    // reference and called here, so it must outlive the page.
    together_.pairing().cancelPairing();
    together_.pairing().pairWindow(false);
}

void PairingPage::refresh() {
    const auto shown = TogetherScreens::pairing(together_.published(), relay_, typed_.toStdString());
    QVariantMap look;
    look["dark"] = dark_;
    look["primary"] = dark_ ? QColor(0xF2, 0xF2, 0xF5) : QColor(0x1C, 0x1C, 0x1E);
    look["secondary"] = dark_ ? QColor(0xA4, 0xA4, 0xAC) : QColor(0x68, 0x68, 0x6E);
    look["window"] = dark_ ? QColor(0x1F, 0x1F, 0x22) : QColor::fromRgbF(0.975f, 0.97f, 0.96f);
    look["tone"] = dark_ ? QColor(0x9C, 0xC2, 0x73) : QColor(0x5B, 0x7D, 0x38);
    look["orange"] = dark_ ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xC9, 0x6A, 0x00);
    look["step"] = stepName(shown.step);
    look["start"] = startName(shown.start);
    look["waitingText"] = qs(shown.waitingText);
    look["code"] = qs(shown.code);
    QStringList pictures;
    for (const auto& picture : shown.pictures) pictures << qs(picture);
    look["pictures"] = pictures;
    look["message"] = qs(shown.message);
    look["warning"] = shown.warning;
    look["warningText"] = qs(TogetherScreens::phrase(TogetherScreens::interferenceWarning));
    look["joinEnabled"] = shown.joinEnabled;
    look["pairEnabled"] = shown.pairEnabled;
    look["typed"] = typed_;
    // An action may reach refresh() twice, through the listener and through the method's own call;
    // the second finds an equal map and stays silent.
    if (look == look_) return;
    look_ = look;
    emit lookChanged();
}

void PairingPage::type(const QString& text) {
    typed_ = text;
    refresh();
}

void PairingPage::getCode() {
    together_.pairing().pairWithSomeone();
    refresh();
}

void PairingPage::join() {
    // The rule is checked again here, so a join that arrives while the button should be off, say
    // with only spaces typed, does nothing.
    if (!TogetherScreens::joinEnabled(typed_.toStdString())) return;
    together_.pairing().enter(typed_.toStdString());
    refresh();
}

void PairingPage::cancel() {
    together_.pairing().cancelPairing();
    refresh();
}

void PairingPage::consent(bool yes) {
    // Yes counts only if the map last built had "pairEnabled" set; no passes at any time, so the
    // user can refuse even before the button is armed.
    if (yes && !look_["pairEnabled"].toBool()) return;
    together_.pairing().consent(yes);
    refresh();
}

void PairingPage::close() {
    if (close_) close_();
}

void PairingPage::active(bool on) {
    together_.pairing().pairWindow(on);
    refresh();
}

QQuickView* PairingPage::makeWindow(Together& together, bool relay, std::function<void()> close, bool dark) {
    InfoButtonModel::registerType();
    auto* view = makeQuickView(Log::Category::together, "the pairing window's view did not load");
    view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImages);
    auto* page = new PairingPage(together, relay, std::move(close), dark, view);
    // The name must be set before setSource() below, so that the bindings find "panel" when the
    // QML loads.
    view->rootContext()->setContextProperty(QStringLiteral("panel"), page);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/pairing/qml/PairingWindow.qml")));
    // The page is the connection's context, so the lambda is not called after the page is gone.
    QObject::connect(view, &QWindow::activeChanged, page, [view, page] { page->active(view->isActive()); });
    view->setTitle(QCoreApplication::translate("Menu", "Pair"));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    view->setMinimumSize(QSize(420, 380));
    view->setMaximumSize(QSize(420, 380));
    view->resize(420, 380);
    return view;
}

} // namespace pelorix
