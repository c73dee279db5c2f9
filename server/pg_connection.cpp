/*
 * Runs SQL on one PostgreSQL connection through libpq, picks the database backend from an address,
 * and masks passwords in addresses. query() restores a lost connection, prepares the statement or
 * finds it already prepared, executes it and copies the result into rows; execScript() sends text
 * unprepared. Both pass their results to check(), which turns failures into DbError. The
 * connection, statement names and last row count are kept without a lock, so an object must not be
 * used by two threads at once.
 */
#include "pg_connection.h"
#include "sqlite_connection.h"

#include <libpq-fe.h>

#include <cstring>
#include <unordered_map>

namespace voltea::server {
namespace {

// Turns "?" placeholders into PostgreSQL's "$1", "$2"... Our statements hold no literal "?".
std::string numberPlaceholders(const std::string& sql) {
  std::string out;
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

// Frees the result on every way out, including a throw from check(); PQclear() accepts null.
struct ResultGuard {
  PGresult* res;
  ~ResultGuard() { PQclear(res); }
};

class PgConnection final : public SqlConnection {
 public:
  explicit PgConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      // The message is copied before PQfinish() frees the connection that holds it. A constructor
      // that throws gets no destructor call, so the connection is closed by hand.
      std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      conn_ = nullptr;
      throw DbError(DbError::Kind::Other, "cannot connect to PostgreSQL: " + trimmed(msg));
    }
    execScript("SET client_min_messages TO warning");
  }
  ~PgConnection() override { PQfinish(conn_); }

  Dialect dialect() const override { return Dialect::Postgres; }

  SqlRows query(const std::string& sql, const std::vector<SqlParam>& params) override {
    // Comes before prepared(): a reconnect empties statements_, and a name found earlier would not
    // exist in the new session.
    reconnectIfLost();
    const std::string& name = prepared(sql, static_cast<int>(params.size()));
    std::vector<std::string> texts(params.size());
    // Entries left null are sent as SQL NULL.
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (auto* n = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
      } else if (auto* s = std::get_if<std::string>(&params[i])) {
        texts[i] = *s;
      } else {
        continue;  // NULL
      }
      values[i] = texts[i].c_str();
      lengths[i] = static_cast<int>(texts[i].size());
    }
    // The null format array and the final 0 select text both ways: 42 travels as "42".
    ResultGuard res{PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(),
                                   lengths.data(), nullptr, 0)};
    check(res.res);
    SqlRows rows;
    int count = PQntuples(res.res);
    int columns = PQnfields(res.res);
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
      SqlRow row;
      row.reserve(columns);
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(res.res, r, c)) {
          row.emplace_back(std::nullopt);
        } else {
          row.emplace_back(std::string(PQgetvalue(res.res, r, c), PQgetlength(res.res, r, c)));
        }
      }
      rows.push_back(std::move(row));
    }
    const char* tuples = PQcmdTuples(res.res);
    // PQcmdTuples() gives "3" after an UPDATE of three rows and an empty string for commands that
    // count none, on which std::stoll would throw.
    changes_ = (tuples && *tuples) ? std::stoll(tuples) : 0;
    return rows;
  }

  void execScript(const std::string& sql) override {
    reconnectIfLost();
    ResultGuard res{PQexec(conn_, sql.c_str())};
    check(res.res);
  }

  std::int64_t changes() override { return changes_; }
  void beginWrite() override { execScript("BEGIN"); }
  void commit() override { execScript("COMMIT"); }
  void rollback() noexcept override {
    // On a lost connection nothing is sent: the server ends the transaction with the session.
    if (PQstatus(conn_) == CONNECTION_OK) PQclear(PQexec(conn_, "ROLLBACK"));
  }

 private:
  static std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }

  // A restarted database drops our connection; the next request reconnects (outside a transaction).
  void reconnectIfLost() {
    // PQstatus() reads libpq's local state without asking the server, so a loss shows only after
    // some call has failed.
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    // Prepared statements end with their session; names start over at "s1".
    statements_.clear();
    if (PQstatus(conn_) != CONNECTION_OK)
      throw DbError(DbError::Kind::Other, "PostgreSQL connection lost: " + trimmed(PQerrorMessage(conn_)));
  }

  const std::string& prepared(const std::string& sql, int nparams) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    // Entries are added only after a successful prepare and are cleared all together, so the size
    // gives an unused name.
    std::string name = "s" + std::to_string(statements_.size() + 1);
    ResultGuard res{PQprepare(conn_, name.c_str(), numberPlaceholders(sql).c_str(), nparams, nullptr)};
    check(res.res);
    return statements_.emplace(sql, name).first->second;
  }

  void check(PGresult* res) {
    ExecStatusType status = PQresultStatus(res);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    // A null result counts as a fatal error and has no SQLSTATE. 23505 is PostgreSQL's unique
    // violation.
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    bool unique = state && std::strcmp(state, "23505") == 0;
    throw DbError(unique ? DbError::Kind::Unique : DbError::Kind::Other,
                  "PostgreSQL: " + trimmed(PQerrorMessage(conn_)));
  }

  PGconn* conn_;
  std::unordered_map<std::string, std::string> statements_;
  std::int64_t changes_ = 0;
};

}  // namespace

std::unique_ptr<SqlConnection> openPostgres(const std::string& conninfo) {
  return std::make_unique<PgConnection>(conninfo);
}

std::unique_ptr<SqlConnection> openConnection(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) {
    std::string path = url.substr(7);
    if (path.empty()) throw DbError(DbError::Kind::Other, "sqlite: needs a file path");
    return openSqlite(path);
  }
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return openPostgres(url);
  throw DbError(DbError::Kind::Other, "unknown database address (use sqlite:PATH or postgresql://...)");
}

std::string redactDatabaseUrl(const std::string& url) {
  std::string out = url;
  auto scheme = out.find("://");
  if (scheme != std::string::npos) {
    auto at = out.find('@', scheme + 3);
    auto colon = out.find(':', scheme + 3);
    if (at != std::string::npos && colon != std::string::npos && colon < at)
      out = out.substr(0, colon + 1) + "***" + out.substr(at);
  }
  // libpq also takes the password as a query parameter: "?password=..." or "&password=...".
  for (std::size_t from = out.find('?'); from != std::string::npos; from = out.find('&', from + 1)) {
    constexpr std::string_view kKey = "password=";
    if (out.compare(from + 1, kKey.size(), kKey) != 0) continue;
    auto value = from + 1 + kKey.size();
    auto end = out.find('&', value);
    // The mask holds no "&" and lies after `from`, so the search goes on to later parameters.
    out.replace(value, (end == std::string::npos ? out.size() : end) - value, "***");
  }
  return out;
}

}  // namespace voltea::server
