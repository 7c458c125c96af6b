#pragma once
// Need notifications through the desktop's notification server (org.freedesktop.Notifications on
// the session bus). One notification per need: a repeat replaces the one shown by the id the server
// gave it, and a need met again is withdrawn. "Permission" is whether a server answers at all.
//
// Every call is asynchronous, so a server that is slow, gone or refusing never holds the GUI thread:
// a tell made while the server has not answered the last one for that need waits for that answer
// and then replaces it.
#include "shell/NeedNotices.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <map>
#include <optional>

class QDBusMessage;

namespace pelorix {

class NeedsNotifier final : public QObject, public NeedTeller {
    Q_OBJECT
  public:
    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";

    // `timeoutMs`: how long one call may wait for the server.
    explicit NeedsNotifier(QDBusConnection bus, int timeoutMs = 5000, QObject* parent = nullptr);

    void askPermission(std::function<void(bool granted)> answer) override;
    void tell(Need need, const std::string& petName, bool sound) override;
    void clear(const std::vector<Need>& needs) override;

    // The last answer to the permission question: refused or failed.
    bool denied() const { return denied_; }
    // Whether the server has been addressed yet (by a tell or the permission question).
    bool taken() const { return taken_; }
    // The server's id of the need's notification, 0 when none is shown.
    unsigned shownId(Need need) const;

  private Q_SLOTS:
    void closed(uint id, uint reason);

  private:
    struct Post {
        std::string petName;
        bool sound = true;
    };
    struct Slot {
        uint id = 0;
        bool asking = false;
        bool withdraw = false;
        std::optional<Post> again;
    };

    // Whether there is a bus to reach a server on; without one, says so in the log once.
    bool reachable();
    void take();
    void post(Need need, const Post& post);
    void answered(Need need, const QDBusMessage& reply);
    void closeId(uint id);

    QDBusConnection bus_;
    int timeoutMs_;
    bool denied_ = false;
    bool taken_ = false;
    bool toldNoBus_ = false;
    std::map<Need, Slot> slots_;
};

} // namespace pelorix
