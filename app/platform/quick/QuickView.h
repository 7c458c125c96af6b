#pragma once
// The one maker of the windows' Qt Quick views, so that every window's QML problems reach the log
// the same way: Qt writes the QML errors and warnings themselves to standard error, and the log,
// which takes no run-time text, says which window met one.
#include "storage/Log.h"

class QQuickView;

namespace pelorix {

// A new view (the caller owns it). When its source does not load, `notLoaded` is logged under the
// category and each error is written to standard error. The first problem its QML reports while the
// view lives (a failed binding, a type error in a handler) is logged once: a warning repeated on
// every frame must not flood the journal.
QQuickView* makeQuickView(Log::Category category, Log::Message notLoaded);

} // namespace pelorix
