#pragma once
// A small database connection interface shared by the SQLite and PostgreSQL backends.
// Statements use "?" placeholders; each backend prepares a statement once and reuses it.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace voltea::server {

using SqlParam = std::variant<std::monostate, std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;
using SqlRows = std::vector<SqlRow>;

class DbError : public std::runtime_error {
 public:
  enum class Kind { Unique, Other };
  DbError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

enum class Dialect { Sqlite, Postgres };

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual Dialect dialect() const = 0;
  // Runs one prepared statement. Throws DbError.
  virtual SqlRows query(const std::string& sql, const std::vector<SqlParam>& params) = 0;
  // Runs statements without parameters (schema set-up). Throws DbError.
  virtual void execScript(const std::string& sql) = 0;
  // Rows changed by the last query (INSERT/UPDATE/DELETE).
  virtual std::int64_t changes() = 0;
  virtual void beginWrite() = 0;
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;
  // Writes the database file's cached pages to disk (SQLite: what checkpoints copied into it).
  // Nothing to do where the server keeps no such file. Throws DbError.
  virtual void syncDatabaseFile() {}
};

// Opens "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Throws DbError.
std::unique_ptr<SqlConnection> openConnection(const std::string& url);

// Keeps the credentials of a database address out of log lines.
std::string redactDatabaseUrl(const std::string& url);

// Rolls back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(SqlConnection& db) : db_(db) { db_.beginWrite(); }
  ~WriteTransaction() {
    if (!done_) db_.rollback();
  }
  void commit() {
    db_.commit();
    done_ = true;
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

 private:
  SqlConnection& db_;
  bool done_ = false;
};

}  // namespace voltea::server
