#pragma once

#include <sqlite3.h>

#include <string>

namespace orvane::nuclides {

// Owns a SQLite connection.
class SqliteConnection {
 public:
  SqliteConnection() = default;
  ~SqliteConnection() { close(); }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Opens `file` with the given SQLITE_OPEN_* flags; the message says why it failed.
  bool open(const std::string& file, int flags, std::string& error);
  void close();
  sqlite3* get() const { return db_; }
  bool isOpen() const { return db_ != nullptr; }

  // Runs SQL text without results (several statements allowed).
  bool exec(const std::string& sql, std::string& error);

 private:
  sqlite3* db_ = nullptr;
};

// Owns a prepared statement.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  ~SqliteStatement() { reset(); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool prepare(sqlite3* db, const std::string& sql, std::string& error);
  void reset();
  sqlite3_stmt* get() const { return stmt_; }
  bool isPrepared() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace orvane::nuclides
