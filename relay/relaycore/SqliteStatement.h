/*
 * Turns SQL text into bound, stepped and read results through thin calls on one statement handle.
 * A failed prepare leaves the handle null instead of throwing, so callers test ready() first, then
 * bind parameters counted from 1, step, and read columns counted from 0 while the last step gave a
 * row. The connection must outlive the statement.
 */
#pragma once
// One prepared SQLite statement, finalised when it goes out of scope: the relay's stores share it.
#include "RelayStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace pelorix::relay {

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ready() const { return stmt_ != nullptr; }
    void text(int at, const std::string& value) {
        // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so the caller's string may
        // change or go before step().
        sqlite3_bind_text(stmt_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void blob(int at, const Bytes& value) {
        sqlite3_bind_blob(stmt_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void integer(int at, std::int64_t value) { sqlite3_bind_int64(stmt_, at, value); }
    int step() { return sqlite3_step(stmt_); }
    bool isNull(int column) { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string textAt(int column) {
        const auto* data = sqlite3_column_text(stmt_, column);
        return data ? std::string(reinterpret_cast<const char*>(data),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    // SQL NULL and a zero-length blob both come back as empty Bytes; isNull() tells them apart.
    Bytes blobAt(int column) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
        return data ? Bytes(data, data + size) : Bytes();
    }
    std::int64_t integerAt(int column) { return sqlite3_column_int64(stmt_, column); }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace pelorix::relay
