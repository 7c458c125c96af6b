#include "Mesh.h"
#include "relaycore/PostgresStore.h"

#include <QMetaObject>

#include <libpq-fe.h>

#include <charconv>
#include <chrono>
#include <utility>

namespace pelorix::relay {

namespace {

std::string channelOf(const std::string& node) { return "pelorix_relay_" + node; }

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Mesh::Mesh(std::string conninfo, std::string node, QObject* parent)
    : QObject(parent), conninfo_(std::move(conninfo)), node_(std::move(node)) {
    sender_ = std::thread([this] { sendLoop(); });
}

Mesh::~Mesh() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    sender_.join();
}

bool Mesh::start(std::string& error) {
    // The node name goes into LISTEN, which takes no parameters: it is only ever our own hex.
    if (node_.empty() || node_.find_first_not_of("0123456789abcdef") != std::string::npos) {
        error = "a node name is lowercase hex";
        return false;
    }
    listen_ = std::make_unique<PgConnection>(conninfo_);
    // Listening before the session bears the name: others count the process alive by its name, and
    // what they send it from then on must be heard.
    listen_->onConnect("LISTEN " + channelOf(node_));
    listen_->onConnect("SELECT set_config('application_name', $1, false)", {PostgresStore::sessionName(node_)});
    if (!listen_->ready()) {
        error = listen_->lastError();
        return false;
    }
    notifier_ = new QSocketNotifier(listen_->socket(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readable(); });
    return true;
}

bool Mesh::send(const std::string& to, std::string line) {
    // Sent, it would fail in the server and take every line queued with it to that process.
    if (line.size() > lineLimit()) return false;
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(to, std::move(line));
    }
    wake_.notify_one();
    return true;
}

void Mesh::drop() {
    delete notifier_;
    notifier_ = nullptr;
    seen_.clear();
    if (lost) lost({});
}

void Mesh::tick() {
    if (notifier_ || !listen_) return;
    if (!listen_->ready()) return;
    notifier_ = new QSocketNotifier(listen_->socket(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readable(); });
}

void Mesh::beat() {
    // Waking from a freeze, this runs before the beat's own answer tells: the others may have
    // counted this process gone already.
    const std::int64_t silent = beatenAt_ ? steadyMs() - *beatenAt_ : 0;
    if (silent > PostgresStore::beatDeadlineMs) {
        beatenAt_.reset();
        toldGone_ = true;
        if (presumedGone) presumedGone(silent);
    }
    {
        std::lock_guard lock(mutex_);
        beatWanted_ = true;
    }
    wake_.notify_one();
}

void Mesh::beaten(std::optional<std::int64_t> sinceLastMs) {
    // The server's clock is the one the others judge by. A process's name is its own, so the beat
    // before was this process's too.
    if (sinceLastMs && *sinceLastMs > PostgresStore::beatDeadlineMs && !toldGone_ && presumedGone)
        presumedGone(*sinceLastMs);
    toldGone_ = false;
    beatenAt_ = steadyMs();
}

void Mesh::readable() {
    pg_conn* conn = listen_->raw();
    if (!conn || PQconsumeInput(conn) == 0 || PQstatus(conn) != CONNECTION_OK) return drop();
    while (PGnotify* note = PQnotifies(conn)) {
        const std::string_view payload(note->extra);
        // "<from> <sequence>" and then one line for each message.
        const std::size_t headEnd = payload.find('\n');
        const std::string_view head = payload.substr(0, headEnd);
        const std::size_t space = head.find(' ');
        std::uint64_t sequence = 0;
        if (space == std::string_view::npos ||
            std::from_chars(head.data() + space + 1, head.data() + head.size(), sequence).ec != std::errc()) {
            PQfreemem(note);
            continue;
        }
        const std::string from(head.substr(0, space));
        // A notification that never came means lines that never came: what crossed with that
        // process ends, and starts again from here.
        const auto last = seen_.find(from);
        if (last != seen_.end() && sequence != last->second + 1 && lost) lost(from);
        seen_[from] = sequence;
        std::string_view rest = headEnd == std::string_view::npos ? std::string_view() : payload.substr(headEnd + 1);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            if (!line.empty() && received) received(from, line);
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        PQfreemem(note);
    }
}

void Mesh::sendLoop() {
    PgConnection db(conninfo_);
    // What crosses between processes is not data to keep: waiting for the disk would only slow it.
    db.onConnect("SET synchronous_commit TO off");
    // Connected from the start, as the process's other sessions are: the first beat is not held up
    // by a connection made just then.
    db.ready();
    std::map<std::string, std::uint64_t> sequences;
    for (;;) {
        std::deque<std::pair<std::string, std::string>> batch;
        bool beating = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || beatWanted_ || !queue_.empty(); });
            if (ending_ && queue_.empty()) return;
            batch.swap(queue_);
            beating = std::exchange(beatWanted_, false);
        }
        if (beating) {
            const auto beat = PostgresStore::beat(db, node_);
            if (!beat.failed())
                QMetaObject::invokeMethod(
                    this, [this, since = beat.value] { beaten(since); }, Qt::QueuedConnection);
        }
        // Lines for one process go together, as few notifications as fit, in their order.
        std::map<std::string, std::vector<std::string>> payloads;
        for (auto& [to, line] : batch) {
            auto& list = payloads[to];
            if (list.empty() || list.back().size() + line.size() + 1 > lineLimit()) list.emplace_back();
            if (!list.back().empty()) list.back() += '\n';
            list.back() += line;
        }
        // A database that just came back is given a moment before these lines count as lost.
        for (int tries = 0; !payloads.empty() && tries < 30 && !db.ready(); ++tries) {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return ending_; })) break;
        }
        for (auto& [to, list] : payloads) {
            bool failed = false;
            for (auto& body : list) {
                const std::uint64_t sequence = ++sequences[to];
                char number[sequenceDigits];
                const auto end = std::to_chars(number, number + sizeof number, sequence).ptr;
                std::string payload = node_ + " " + std::string(number, end) + "\n" + body;
                if (!failed && !db.run("SELECT pg_notify($1, $2)", {channelOf(to), std::move(payload)}).ok())
                    failed = true;
            }
            if (failed)
                QMetaObject::invokeMethod(
                    this, [this, to = to] { if (lost) lost(to); }, Qt::QueuedConnection);
        }
    }
}

} // namespace pelorix::relay
