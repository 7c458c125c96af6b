#pragma once
// One connection to a PostgreSQL server, for the relay's shared store: statements with bound
// parameters only, results read as text, and a connection that comes back by itself after the
// server went away (tried again at most once a second, never in the middle of a transaction).
// One object is used from one thread.
#include "RelayStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pelorix::relay {

// A statement's parameter: text, an integer (sent as its decimal text) or bytes (sent as binary).
using PgParam = std::variant<std::string, std::int64_t, Bytes>;

class PgResult {
  public:
    PgResult() = default;
    explicit PgResult(pg_result* result) : result_(result) {}
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    ~PgResult();

    // The statement ran (a command or a query).
    bool ok() const { return ok_; }
    int rows() const;
    // Rows a command changed (INSERT, UPDATE, DELETE).
    std::int64_t changed() const;
    // The command's tag: "COMMIT" for a transaction that was made, "ROLLBACK" for one that failed.
    std::string tag() const;
    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    Bytes bytes(int row, int column) const; // a bytea column

  private:
    friend class PgConnection;
    pg_result* result_ = nullptr;
    bool ok_ = false;
};

class PgConnection {
  public:
    // `conninfo` is libpq's connection text (keywords or a URI); the password comes from the
    // environment (PGPASSWORD) or a password file (PGPASSFILE), never from the text itself.
    explicit PgConnection(std::string conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Whether the connection text names a password, which the relay refuses: it would show in the
    // process list and in shell histories.
    static bool namesPassword(const std::string& conninfo, std::string& error);

    // Connects, or reconnects a connection the server dropped; false with `lastError` when it
    // cannot (tried at most once a second).
    bool ready();
    // Runs one statement with its parameters; a failed one answers a result that is not ok, and
    // `lastError` says why (without any parameter's value).
    PgResult run(std::string_view sql, const std::vector<PgParam>& params = {});
    // A statement without parameters (BEGIN, COMMIT, ...).
    bool exec(std::string_view sql) { return run(sql).ok(); }

    // A statement made after every (re)connection, before anything else (a session setting, LISTEN).
    void onConnect(std::string sql, std::vector<PgParam> params = {}) {
        onConnect_.push_back({std::move(sql), std::move(params)});
    }

    bool inTransaction() const { return inTransaction_; }
    const std::string& lastError() const { return lastError_; }
    // The socket under the connection, for a listener's event loop; -1 when there is none.
    int socket() const;
    pg_conn* raw() { return conn_; }

  private:
    std::string conninfo_;
    pg_conn* conn_ = nullptr;
    bool inTransaction_ = false;
    std::int64_t lastTry_ = 0; // ms, steady clock
    std::string lastError_;
    std::vector<std::pair<std::string, std::vector<PgParam>>> onConnect_;
    bool connecting_ = false;
};

} // namespace pelorix::relay
