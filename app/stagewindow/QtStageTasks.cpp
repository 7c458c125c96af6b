/*
 * Queues tasks to the thread that built the object or to a private pool, both held in Impl.
 */
#include "stagewindow/QtStageTasks.h"

#include <QObject>
#include <QThreadPool>

namespace pelorix::native {

struct QtStageTasks::Impl {
    QObject context;
    QThreadPool pool;
};

QtStageTasks::QtStageTasks() : impl_(std::make_unique<Impl>()) {}

QtStageTasks::~QtStageTasks() {
    // Tasks not yet started are dropped, so only running ones are waited for.
    impl_->pool.clear();
    impl_->pool.waitForDone();
}

void QtStageTasks::toMain(Task task) {
    QMetaObject::invokeMethod(&impl_->context, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

void QtStageTasks::toBackground(Task task) {
    impl_->pool.start([task = std::move(task)] { task(); });
}

} // namespace pelorix::native
