/*
 * Thin owners of SQLite handles. Each wrapper releases its handle in close() or reset() and again
 * in its destructor, and reports failures as text through an out parameter.
 */
#include "nuclides/sqlite_handle.h"

namespace orvane::nuclides {

bool SqliteConnection::open(const std::string& file, int flags, std::string& error) {
  // Opening again first releases any connection already held.
  close();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even when it fails; that handle carries the message
    // and must still be closed.
    error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return false;
  }
  // Extended result codes are switched on for this connection.
  sqlite3_extended_result_codes(db, 1);
  db_ = db;
  return true;
}

void SqliteConnection::close() {
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

bool SqliteConnection::exec(const std::string& sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    error = message != nullptr ? message : sqlite3_errmsg(db_);
    // The message is allocated by SQLite and must be freed with sqlite3_free, which ignores a null
    // pointer.
    sqlite3_free(message);
    return false;
  }
  return true;
}

bool SqliteStatement::prepare(sqlite3* db, const std::string& sql, std::string& error) {
  reset();
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    reset();
    return false;
  }
  // Text holding only blanks or comments prepares with SQLITE_OK and a null statement.
  if (stmt_ == nullptr) {
    error = "the query text holds no statement";
    return false;
  }
  return true;
}

void SqliteStatement::reset() {
  if (stmt_ != nullptr) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

}  // namespace orvane::nuclides
