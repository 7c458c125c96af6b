#pragma once
// The account session on the main thread: keychain jobs on a worker thread of their own, the
// login and logout posts through the relay poster, and pack files fetched with the session's
// bearer token. All decisions are AccountKeeper's; this layer gives it a thread and the network.
#include "collection/AccountKeeper.h"
#include "together/RelayHTTP.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <memory>

namespace pelorix {

class AccountOwner : public QObject {
    Q_OBJECT
  public:
    // The application's: the given store (the keychain), the system clock, the shared relay poster
    // and the configured relay.
    static AccountKeeper::Services standard(std::shared_ptr<const SecretStore> store);
    // Posts and fetches through the given relay; the poster must outlive the owner.
    static AccountKeeper::Services at(std::shared_ptr<const SecretStore> store, RelayHTTP& http,
                                      RelayOrigin::Endpoint endpoint, QObject* context);

    // Services whose `work` is left empty get this owner's worker thread.
    explicit AccountOwner(AccountKeeper::Services services, QObject* parent = nullptr);
    ~AccountOwner() override;

    AccountKeeper& keeper() { return *keeper_; }
    const AccountKeeper& keeper() const { return *keeper_; }

  Q_SIGNALS:
    void changed();

  private:
    struct Worker;
    std::shared_ptr<Worker> worker_;
    std::unique_ptr<AccountKeeper> keeper_;
};

// GETs of relay paths with an Authorization header over a manager that keeps nothing, answered on
// the thread that made it; a body over `max` bytes or a broken transfer gives no status.
class RelayGet : public QObject {
  public:
    RelayGet(RelayOrigin::Endpoint endpoint, std::size_t max, QObject* parent = nullptr);
    void get(const std::string& path, const std::string& authorization, AccountKeeper::Answer done);

  private:
    RelayOrigin::Endpoint endpoint_;
    std::size_t max_;
    QNetworkAccessManager manager_;
};

} // namespace pelorix
