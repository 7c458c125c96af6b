/*
 * Makes a view and connects its load errors and its engine's warnings to the log, with the view as
 * context so that both connections end with it.
 */
#include "platform/quick/QuickView.h"

#include <QQmlEngine>
#include <QQmlError>
#include <QQuickView>

#include <memory>
#include <utility>

namespace pelorix {

QQuickView* makeQuickView(Log::Category category, Log::Message notLoaded) {
    auto* view = new QQuickView();
    QObject::connect(view, &QQuickView::statusChanged, view, [view, category, notLoaded](QQuickView::Status status) {
        if (status != QQuickView::Error) return;
        Log::problem(category, notLoaded);
        for (const QQmlError& error : view->errors()) qWarning("%s", qPrintable(error.toString()));
    });
    // The handler's captures are const, so the flag sits behind a pointer; exchange returns its
    // old value, false only the first time.
    auto reported = std::make_shared<bool>(false);
    QObject::connect(view->engine(), &QQmlEngine::warnings, view, [category, reported](const QList<QQmlError>&) {
        if (std::exchange(*reported, true)) return;
        Log::problem(category, "a window's view reported a problem while running");
    });
    return view;
}

} // namespace pelorix
