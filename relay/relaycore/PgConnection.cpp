/*
 * Wraps one libpq connection that is opened at the first statement and reopened after a loss. run
 * calls ready before a statement; ready connects, then sends the onConnect_ statements through run
 * itself, with connecting_ set so that run does not call ready again. inTransaction_ follows the
 * BEGIN, COMMIT and ROLLBACK that run sees, and makes the statements after a lost connection fail
 * until the transaction is ended. Reasons for failure are left in lastError_.
 */
#include "PgConnection.h"

#include <libpq-fe.h>

#include <chrono>
#include <charconv>

namespace pelorix::relay {

namespace {

// Steady, so that setting the system's time neither stretches nor skips the pause between
// connection attempts.
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// libpq's messages end in a line break; the log wants one line.
std::string oneLine(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

} // namespace

// The source is left null and not ok, so one result has one owner; PQclear accepts the null.
PgResult::PgResult(PgResult&& other) noexcept
    : result_(std::exchange(other.result_, nullptr)), ok_(std::exchange(other.ok_, false)) {}

PgResult& PgResult::operator=(PgResult&& other) noexcept {
    if (this != &other) {
        PQclear(result_);
        result_ = std::exchange(other.result_, nullptr);
        ok_ = std::exchange(other.ok_, false);
    }
    return *this;
}

PgResult::~PgResult() { PQclear(result_); }

int PgResult::rows() const { return result_ ? PQntuples(result_) : 0; }

std::int64_t PgResult::changed() const {
    if (!result_) return 0;
    const char* text = PQcmdTuples(result_);
    std::int64_t n = 0;
    // "UPDATE 3" gives "3" here. For a statement that has no row count libpq gives an empty
    // string, and from_chars then leaves n at 0.
    std::from_chars(text, text + std::char_traits<char>::length(text), n);
    return n;
}

std::string PgResult::tag() const { return result_ ? PQcmdStatus(result_) : ""; }

// Without a result each cell counts as null, which keeps text, integer and bytes from passing
// libpq a null result: they answer with empty text, 0 and no bytes.
bool PgResult::isNull(int row, int column) const { return !result_ || PQgetisnull(result_, row, column); }

std::string PgResult::text(int row, int column) const {
    if (isNull(row, column)) return {};
    return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PgResult::integer(int row, int column) const {
    const std::string value = text(row, column);
    std::int64_t n = 0;
    std::from_chars(value.data(), value.data() + value.size(), n);
    return n;
}

Bytes PgResult::bytes(int row, int column) const {
    // bytea in text form: "\x" and two hex digits a byte.
    const std::string value = text(row, column);
    Bytes out;
    if (value.size() < 2 || value[0] != '\\' || value[1] != 'x') return out;
    out.reserve((value.size() - 2) / 2);
    // Two digits a step: \x1fA0 gives 31 and 160. A single digit left at the end is passed over,
    // while a character that is no hex digit empties the whole answer.
    for (std::size_t i = 2; i + 1 < value.size(); i += 2) {
        const int high = hexValue(value[i]);
        const int low = hexValue(value[i + 1]);
        if (high < 0 || low < 0) return {};
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return out;
}

PgConnection::PgConnection(std::string conninfo) : conninfo_(std::move(conninfo)) {}

PgConnection::~PgConnection() { PQfinish(conn_); }

// True also when the setting cannot be parsed, with libpq's message in `error`: true means the
// setting is not to be used, not just that a password was found.
bool PgConnection::namesPassword(const std::string& conninfo, std::string& error) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &message);
    if (!options) {
        error = message ? oneLine(message) : "the connection setting cannot be read";
        PQfreemem(message);
        return true;
    }
    bool named = false;
    // libpq lists the keywords it knows whether they were set or not, ending with a null keyword,
    // so the value has to be tested as well as the name.
    for (PQconninfoOption* option = options; option->keyword; ++option)
        if (std::string_view(option->keyword) == "password" && option->val && *option->val) named = true;
    PQconninfoFree(options);
    if (named) error = "the connection setting names a password: give it in PGPASSWORD or a password file instead";
    return named;
}

// A reconnect may bring another descriptor, so the number must be asked for again after one.
int PgConnection::socket() const { return conn_ && PQstatus(conn_) == CONNECTION_OK ? PQsocket(conn_) : -1; }

bool PgConnection::ready() {
    // PQstatus sends nothing: it tells what libpq last saw, so a connection that died silently is
    // found out by a statement that fails on it.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
    // A transaction that lost its connection is lost whole: a new connection must not make the
    // rest of its writes look as if they belonged to it.
    if (inTransaction_) {
        lastError_ = "the connection to the database was lost during a transaction";
        return false;
    }
    const std::int64_t now = steadyMs();
    // After an attempt begun at 5000 ms, calls up to 5999 fail at once and one at 6000 tries
    // again. Otherwise each statement could wait for an unreachable host.
    if (conn_ && now - lastTry_ < 1000) {
        lastError_ = "the database is unreachable (" + oneLine(PQerrorMessage(conn_)) + ")";
        return false;
    }
    lastTry_ = now;
    if (conn_) {
        PQreset(conn_);
    } else {
        // A host that does not answer is given up after 5 s unless the setting says otherwise (the
        // setting comes after, so its own value wins), and a connection that went quiet is found out.
        const char* keywords[] = {"connect_timeout", "keepalives_idle", "keepalives_interval", "keepalives_count",
                                  "dbname", nullptr};
        const char* values[] = {"5", "10", "5", "3", conninfo_.c_str(), nullptr};
        // The 1 lets libpq expand dbname as a whole connection string instead of taking it for a
        // database's name.
        conn_ = PQconnectdbParams(keywords, values, 1);
    }
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        lastError_ = conn_ ? oneLine(PQerrorMessage(conn_)) : "cannot connect to the database";
        return false;
    }
    // Notices (such as "relation already exists, skipping") are not the log's business.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    connecting_ = true;
    for (const auto& [sql, params] : onConnect_)
        if (!run(sql, params).ok()) {
            connecting_ = false;
            // A connection whose setup failed is dropped whole, or later statements would find it
            // up and run without that setup. The next call connects afresh.
            PQfinish(conn_);
            conn_ = nullptr;
            return false;
        }
    connecting_ = false;
    return true;
}

PgResult PgConnection::run(std::string_view sql, const std::vector<PgParam>& params) {
    const std::string statement(sql);
    // Matched by exact spelling: "begin" or "COMMIT;" would go unnoticed, so transactions must be
    // opened and ended with these words.
    const bool begins = statement == "BEGIN" || statement.rfind("BEGIN ", 0) == 0;
    const bool ends = statement == "COMMIT" || statement == "ROLLBACK";
    if (!connecting_ && !ready()) {
        // Ending a lost transaction is what lets ready connect again. The result is still not ok,
        // so a COMMIT that did not reach the server is not taken for a success.
        if (ends) inTransaction_ = false;
        return PgResult();
    }
    // Holds the digits of number parameters until the statement is sent. It has its full size from
    // the start, so the pointers put in `values` stay good.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size());
    std::vector<int> formats(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (const auto* text = std::get_if<std::string>(&params[i])) {
            values[i] = text->c_str();
            lengths[i] = static_cast<int>(text->size());
        } else if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
            char buffer[24];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, *number).ptr;
            texts[i].assign(buffer, end);
            values[i] = texts[i].c_str();
            lengths[i] = static_cast<int>(texts[i].size());
        } else {
            const Bytes& bytes = std::get<Bytes>(params[i]);
            static const char none = 0;
            // An empty vector may have a null data pointer, which libpq would send as SQL NULL; a
            // real address with length 0 sends an empty value.
            values[i] = bytes.empty() ? &none : reinterpret_cast<const char*>(bytes.data());
            lengths[i] = static_cast<int>(bytes.size());
            // Binary format, where the length counts; libpq reads text parameters up to their
            // terminating zero instead.
            formats[i] = 1;
        }
    }
    // The last 0 asks for results as text, the form that integer and bytes parse.
    PgResult result(PQexecParams(conn_, statement.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                 lengths.data(), formats.data(), 0));
    const ExecStatusType status = result.result_ ? PQresultStatus(result.result_) : PGRES_FATAL_ERROR;
    result.ok_ = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!result.ok_) lastError_ = oneLine(result.result_ ? PQresultErrorMessage(result.result_) : PQerrorMessage(conn_));
    if (begins && result.ok_) inTransaction_ = true;
    // Cleared even when the statement failed, or a later loss of the connection would still be
    // taken for one inside a transaction.
    if (ends) inTransaction_ = false;
    return result;
}

} // namespace pelorix::relay
