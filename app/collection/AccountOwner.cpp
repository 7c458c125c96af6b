/*
 * Supplies AccountKeeper with its services: a clock, posts through RelayHTTP, gets through
 * RelayGet, and one worker thread for keychain jobs. A job goes from the keeper through
 * services.work into Worker::add(), runs on the worker thread, and its returned step is queued to
 * the owner's event loop. The Worker is shared by the owner and the detached thread, so either may
 * let go of it first. Where no request can be made, an empty Reply comes through a zero timer, so
 * that the answer arrives later and not inside the call.
 */
#include "collection/AccountOwner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pelorix {

// One thread that runs the jobs in order. It is detached: a keychain call that waits on an unlock
// prompt must hold neither the main thread nor the program's quitting. The steps go back to the
// owner through the event loop, and only while the owner lives.
struct AccountOwner::Worker {
    // Guards jobs, owner and running once the thread has been started.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<AccountKeeper::Job> jobs;
    QObject* owner = nullptr; // null once the owner is gone
    bool running = false;

    // The thread holds a share of its own, which keeps the mutex and the queue alive after the
    // owner has let go of its share.
    static void run(std::shared_ptr<Worker> self) {
        std::unique_lock lock(self->mutex);
        while (self->owner) {
            // Going round again after a wait checks owner and queue anew, so a spurious wake and
            // the destructor's wake need no special case.
            if (self->jobs.empty()) {
                self->wake.wait(lock);
                continue;
            }
            AccountKeeper::Job job = std::move(self->jobs.front());
            self->jobs.pop_front();
            // Let go while the job runs: a job may wait long on the keychain, and holding the lock
            // would stall add() and the destructor on the owner's thread.
            lock.unlock();
            std::function<void()> step = job();
            lock.lock();
            // Posted under the lock, because the destructor needs the same mutex to clear owner;
            // the object cannot go between the test and the post. Qt discards a step already
            // queued when its receiver is destroyed.
            if (self->owner && step) QMetaObject::invokeMethod(self->owner, std::move(step), Qt::QueuedConnection);
        }
    }

    void add(AccountKeeper::Job job, const std::shared_ptr<Worker>& self) {
        std::lock_guard lock(mutex);
        if (!owner) return;
        jobs.push_back(std::move(job));
        // The thread starts with the first job. The flag is not set back, as the loop ends only
        // once owner is null, and add() then turns jobs away.
        if (!running) {
            running = true;
            std::thread(&Worker::run, self).detach();
        }
        wake.notify_one();
    }
};

AccountKeeper::Services AccountOwner::standard(std::shared_ptr<const SecretStore> store) {
    // Made at first use, on the main thread, like the shared poster.
    static RelayGet* files = nullptr;
    AccountKeeper::Services services;
    services.store = std::move(store);
    // Seconds with a fraction: 1500 ms gives 1.5.
    services.now = [] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    services.post = [](const std::string& route, const std::string& body, AccountKeeper::Answer done) {
        RelayHTTP::shared().post(route, body, [done = std::move(done)](RelayHTTP::Answer answer) {
            done({answer.status, std::move(answer.body)});
        });
    };
    services.get = [](const std::string& path, const std::string& authorization, AccountKeeper::Answer done) {
        // The getter belongs to the application object and not to an owner, so services made by
        // later calls share it.
        if (!files)
            files = new RelayGet(RelayOrigin::deployed(), AccountKeeper::maxFileBytes, QCoreApplication::instance());
        files->get(path, authorization, std::move(done));
    };
    return services;
}

AccountKeeper::Services AccountOwner::at(std::shared_ptr<const SecretStore> store, RelayHTTP& http,
                                         RelayOrigin::Endpoint endpoint, QObject* context) {
    AccountKeeper::Services services;
    services.store = std::move(store);
    services.now = [] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    // Reads null once the poster is destroyed, so a late post gets an empty Reply instead of
    // reaching a dead object.
    QPointer<RelayHTTP> relay(&http);
    services.post = [relay](const std::string& route, const std::string& body, AccountKeeper::Answer done) {
        if (!relay) {
            QTimer::singleShot(0, [done = std::move(done)] { done({}); });
            return;
        }
        relay->post(route, body, [done = std::move(done)](RelayHTTP::Answer answer) {
            done({answer.status, std::move(answer.body)});
        });
    };
    auto* files = new RelayGet(std::move(endpoint), AccountKeeper::maxFileBytes, context);
    // The getter belongs to context and goes with it; this pointer then reads null in the lambda
    // below.
    QPointer<RelayGet> getter(files);
    services.get = [getter](const std::string& path, const std::string& authorization, AccountKeeper::Answer done) {
        if (!getter) {
            QTimer::singleShot(0, [done = std::move(done)] { done({}); });
            return;
        }
        getter->get(path, authorization, std::move(done));
    };
    return services;
}

AccountOwner::AccountOwner(AccountKeeper::Services services, QObject* parent)
    : QObject(parent), worker_(std::make_shared<Worker>()) {
    // Set before the keeper is made, since add() drops jobs while owner is null.
    worker_->owner = this;
    if (!services.work) {
        // A weak hold, so a copy of the services does not prolong the Worker's life.
        std::weak_ptr<Worker> worker = worker_;
        services.work = [worker](AccountKeeper::Job job) {
            if (const auto alive = worker.lock()) alive->add(std::move(job), alive);
        };
    }
    keeper_ = std::make_unique<AccountKeeper>(std::move(services));
    keeper_->changed = [this] { Q_EMIT changed(); };
}

AccountOwner::~AccountOwner() {
    {
        std::lock_guard lock(worker_->mutex);
        // Ends the loop in run() after the job in hand, whose step is then not posted; jobs not
        // yet begun are dropped unrun.
        worker_->owner = nullptr;
        worker_->jobs.clear();
    }
    worker_->wake.notify_all();
}

RelayGet::RelayGet(RelayOrigin::Endpoint endpoint, std::size_t max, QObject* parent)
    : QObject(parent), endpoint_(std::move(endpoint)), max_(max) {
    manager_.setCookieJar(new NoCookieJar(&manager_));
    // A redirect is handed back as it is: a 302 reaches the keeper's fetch() as status 302 and
    // becomes unavailable.
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager_.setStrictTransportSecurityEnabled(false);
    // get() deletes each reply itself, in the finished handler.
    manager_.setAutoDeleteReplies(false);
}

void RelayGet::get(const std::string& path, const std::string& authorization, AccountKeeper::Answer done) {
    const auto url = RelayOrigin::address(endpoint_.base, path, false);
    if (!url) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
        return;
    }
    QNetworkRequest request(*url);
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArray::fromStdString(authorization));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Counts time without progress, not the length of the exchange; the five-minute timer below
    // bounds that.
    request.setTransferTimeout(static_cast<int>(RelayHTTPTimeouts{}.idle.count()));
    request.setSslConfiguration(endpoint_.tls);

    QNetworkReply* reply = manager_.get(request);
    // Shared by the two handlers below, which run after this call has returned.
    auto received = std::make_shared<QByteArray>();
    auto tooLong = std::make_shared<bool>(false);
    const qint64 max = static_cast<qint64>(max_);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, received, tooLong, max] {
        if (*tooLong) return;
        *received += reply->readAll();
        // Exactly max bytes still pass. One more sets tooLong before abort(), which emits
        // finished, so that handler finds the mark and answers without a status.
        if (received->size() > max) {
            *tooLong = true;
            received->clear();
            reply->abort();
        }
    });
    // A pack file may be large: the whole exchange gets longer than a post, the idle limit stands.
    QTimer::singleShot(std::chrono::minutes(5), reply, [reply] { reply->abort(); });
    QObject::connect(reply, &QNetworkReply::finished, this, [reply, received, tooLong, done = std::move(done)] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const auto error = reply->error();
        // Qt numbers connection and proxy errors below ContentAccessDenied and HTTP-level ones
        // from there up. A 404 arrives as ContentNotFoundError and passes with its status; a
        // connection closed midway does not.
        const bool whole = error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied;
        if (*tooLong || !status.isValid() || !whole) {
            done({});
            return;
        }
        *received += reply->readAll();
        done({status.toInt(), received->toStdString()});
    });
}

} // namespace pelorix
