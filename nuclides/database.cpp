/*
 * Reads the nuclide SQLite database. NuclideDatabase opens the file read-only on first use and
 * checks that the nuclide tables exist. It then runs either general SQL texts with bound values
 * into a RecordSet of FieldValues, or the fixed energy-window search, whose prepared statement is
 * kept in Handles beside the connection and reset before the connection closes. Failures come back
 * as messages in each result's error field. Two free helpers format the file's modification date
 * and stored dates for display.
 */
#include "nuclides/database.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/number_parse.h"
#include "nuclides/sqlite_handle.h"

namespace orvane::nuclides {
namespace {

// SQLite's storage class picks the kind: integers are held as doubles, so values beyond 2^53 lose
// precision. A NULL keeps the default Null kind, and text and any other class are read as text.
FieldValue readField(sqlite3_stmt* stmt, int column) {
  FieldValue v;
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      v.kind = FieldValue::Kind::Integer;
      v.number = static_cast<double>(sqlite3_column_int64(stmt, column));
      break;
    case SQLITE_FLOAT:
      v.kind = FieldValue::Kind::Real;
      v.number = sqlite3_column_double(stmt, column);
      break;
    case SQLITE_NULL:
      break;
    default: {
      v.kind = FieldValue::Kind::Text;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      v.text = text != nullptr ? text : "";
      break;
    }
  }
  return v;
}

// A NULL column reads as an empty string.
std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text != nullptr ? text : "";
}

}  // namespace

double FieldValue::asNumber() const {
  switch (kind) {
    case Kind::Integer:
    case Kind::Real:
      return number;
    case Kind::Text:
      return leadingNumber(text).value_or(0.0);
    default:
      return 0.0;
  }
}

std::string FieldValue::asText() const {
  switch (kind) {
    case Kind::Integer: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.0f", number);
      return buffer;
    }
    case Kind::Real: {
      char buffer[40];
      // Starts at 7 significant digits and adds one until the printed text reads back as the same
      // double, giving the shortest round-trip form: 0.1 stops at "0.1". A value that never
      // compares equal, such as NaN, ends with the 17-digit text.
      for (int digits = 7; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, number);
        if (std::strtod(buffer, nullptr) == number) break;
      }
      return buffer;
    }
    case Kind::Text:
      return text;
    default:
      return {};
  }
}

int RecordSet::column(const std::string& name) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == name) return static_cast<int>(i);
  return -1;
}

// An unknown column or a row past the end gives 0, so a caller cannot tell a missing field from a
// zero.
double RecordSet::number(std::size_t row, const std::string& name) const {
  const int c = column(name);
  if (c < 0 || row >= rows.size()) return 0.0;
  return rows[row][static_cast<std::size_t>(c)].asNumber();
}

std::string RecordSet::text(std::size_t row, const std::string& name) const {
  const int c = column(name);
  if (c < 0 || row >= rows.size()) return {};
  return rows[row][static_cast<std::size_t>(c)].asText();
}

// Built once and kept for the program's life. The two "?" places take the low and high energy. The
// select list's order is the order in which linesInWindow reads columns by index, so the two must
// change together.
const std::string& energyWindowQueryText() {
  static const std::string kText = std::string("select ") + "eng_eng, " + "eng_rad, " + "eng_br, " + "eng_raddef, " +
                                   "nc_a, " + "nc_z, " + "nc_dmode, " + "elm_name, " + "nc_i_num, " + "nc_hl, " +
                                   "nc_tsec, " + "nc_1st_br_eng, " + "nc_1st_br " + "from q_eng_order_id " + "where " +
                                   "eng_eng > ?" + " and " + "eng_eng < ?" + " and " + " eng_br > 0.1" + " ;";
  return kText;
}

// Members are destroyed in reverse order, so the window statement goes before the connection;
// close() keeps that order by hand.
struct NuclideDatabase::Handles {
  SqliteConnection connection;
  SqliteStatement window;
};

NuclideDatabase::NuclideDatabase(std::filesystem::path file)
    : file_(std::move(file)), handles_(std::make_unique<Handles>()) {}

NuclideDatabase::~NuclideDatabase() {
  close();
}

std::filesystem::path NuclideDatabase::fileInDirectory(const std::filesystem::path& directory) {
  return directory / kDatabaseFileName;
}

bool NuclideDatabase::connected() const {
  return handles_->connection.isOpen();
}
bool NuclideDatabase::commandPrepared() const {
  return handles_->window.isPrepared();
}

// Does nothing once connected. A missing or non-regular path is reported before SQLite is asked to
// open it.
std::string NuclideDatabase::open() {
  if (connected()) return {};
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file_, ec)) {
    return "the nuclide database " + file_.string() + " does not exist";
  }
  std::string error;
  if (!handles_->connection.open(file_.string(), SQLITE_OPEN_READONLY, error)) {
    return "cannot open the nuclide database " + file_.string() + ": " + error;
  }
  // The programs only read: map the file and keep its pages, so that repeated searches do not go back to the disk.
  handles_->connection.exec("PRAGMA mmap_size = 268435456; PRAGMA cache_size = -32768;", error);
  error.clear();
  // A file of another kind, or a database without the nuclide tables, is refused here rather than at each query.
  SqliteStatement check;
  // Counts catalog entries bearing the three required names; anything but 3, or a file SQLite
  // cannot read, closes the connection so the next call tries again.
  if (!check.prepare(handles_->connection.get(),
                     "select count(*) from sqlite_master where name in ('q_nuc','q_eng_order_id','q_eng_order_id2')",
                     error) ||
      sqlite3_step(check.get()) != SQLITE_ROW || sqlite3_column_int(check.get(), 0) != 3) {
    const std::string why = error.empty() ? "it has no q_nuc, q_eng_order_id and q_eng_order_id2" : error;
    // The check statement is released first so no statement stays open on the connection being
    // closed.
    check.reset();
    handles_->connection.close();
    return file_.string() + " is not a nuclide database: " + why;
  }
  return {};
}

void NuclideDatabase::close() {
  handles_->window.reset();
  handles_->connection.close();
}

QueryResult NuclideDatabase::query(const std::string& sql) {
  return query(sql, {});
}

QueryResult NuclideDatabase::query(const std::string& sql, const std::vector<FieldValue>& parameters) {
  QueryResult result;
  if (std::string error = open(); !error.empty()) {
    result.error = error;
    return result;
  }
  // Counted before preparing, so a text that fails to prepare still counts as a run.
  ++queriesRun_;
  SqliteStatement stmt;
  std::string error;
  if (!stmt.prepare(handles_->connection.get(), sql, error)) {
    result.error = "query failed on " + file_.string() + ": " + error;
    return result;
  }
  // More values than "?" places is refused; fewer is allowed, and SQLite leaves unbound places
  // NULL.
  if (static_cast<int>(parameters.size()) > sqlite3_bind_parameter_count(stmt.get())) {
    result.error = "query failed on " + file_.string() + ": " + std::to_string(parameters.size()) + " values for " +
                   std::to_string(sqlite3_bind_parameter_count(stmt.get())) + " parameters";
    return result;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const FieldValue& v = parameters[i];
    const int place = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    switch (v.kind) {
      case FieldValue::Kind::Integer:
        rc = sqlite3_bind_int64(stmt.get(), place, static_cast<sqlite3_int64>(v.number));
        break;
      case FieldValue::Kind::Real:
        rc = sqlite3_bind_double(stmt.get(), place, v.number);
        break;
      case FieldValue::Kind::Text:
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the
        // caller's string.
        rc = sqlite3_bind_text(stmt.get(), place, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        break;
      case FieldValue::Kind::Null:
        rc = sqlite3_bind_null(stmt.get(), place);
        break;
    }
    if (rc != SQLITE_OK) {
      result.error = "query failed on " + file_.string() + ": " + sqlite3_errmsg(handles_->connection.get());
      return result;
    }
  }
  const int columns = sqlite3_column_count(stmt.get());
  // Names are taken before stepping, so an empty result still reports its columns.
  for (int c = 0; c < columns; ++c) result.records.columns.emplace_back(sqlite3_column_name(stmt.get(), c));
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::vector<FieldValue> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(readField(stmt.get(), c));
    result.records.rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    result.error = "query failed on " + file_.string() + ": " + sqlite3_errmsg(handles_->connection.get());
    // A failure part-way drops the rows already read, so callers get all rows or an error.
    result.records.rows.clear();
  }
  return result;
}

WindowResult NuclideDatabase::linesInWindow(float lowEnergy, float highEnergy) {
  WindowResult result;
  if (std::string error = open(); !error.empty()) {
    result.error = error;
    return result;
  }
  // Prepared on the first search after opening; close() resets the handle, so the next connection
  // prepares it again.
  sqlite3_stmt* stmt = handles_->window.get();
  if (stmt == nullptr) {
    std::string error;
    if (!handles_->window.prepare(handles_->connection.get(), energyWindowQueryText(), error)) {
      result.error = "cannot prepare the energy search on " + file_.string() + ": " + error;
      return result;
    }
    stmt = handles_->window.get();
  }
  ++queriesRun_;
  sqlite3_reset(stmt);
  // Floats widen exactly, so the bound values are the single-precision ones: 0.1f binds as
  // slightly more than 0.1.
  sqlite3_bind_double(stmt, 1, static_cast<double>(lowEnergy));
  sqlite3_bind_double(stmt, 2, static_cast<double>(highEnergy));
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    WindowLine l;
    l.energy = sqlite3_column_double(stmt, 0);
    l.rad = columnText(stmt, 1);
    l.probability = sqlite3_column_double(stmt, 2);
    l.raddef = columnText(stmt, 3);
    l.massNumber = sqlite3_column_int(stmt, 4);
    l.atomicNumber = sqlite3_column_int(stmt, 5);
    l.decayModes = columnText(stmt, 6);
    l.element = columnText(stmt, 7);
    l.isomer = sqlite3_column_int(stmt, 8);
    l.halfLifeText = columnText(stmt, 9);
    l.halfLifeSeconds = sqlite3_column_double(stmt, 10);
    l.strongestEnergy = sqlite3_column_double(stmt, 11);
    l.strongestProbability = sqlite3_column_double(stmt, 12);
    result.lines.push_back(std::move(l));
  }
  if (rc != SQLITE_DONE) {
    result.error = "energy search failed on " + file_.string() + ": " + sqlite3_errmsg(handles_->connection.get());
    result.lines.clear();
  }
  // Reset after the last row so the kept statement is not left active between searches.
  sqlite3_reset(stmt);
  return result;
}

// Only the first build_info row is read; an absent column gives empty text or 0, and numbers are
// truncated to int.
InfoResult NuclideDatabase::info() {
  InfoResult result;
  QueryResult q = query(
      "select src_library, src_date, build_date, builder, src_files, skipped_files, nuclides, lines from build_info");
  if (!q.ok()) {
    result.error = q.error;
    return result;
  }
  if (q.records.empty()) {
    result.error = file_.string() + " records no build information";
    return result;
  }
  const RecordSet& r = q.records;
  result.info.sourceLibrary = r.text(0, "src_library");
  result.info.sourceDate = r.text(0, "src_date");
  result.info.buildDate = r.text(0, "build_date");
  result.info.builder = r.text(0, "builder");
  result.info.sourceFiles = static_cast<int>(r.number(0, "src_files"));
  result.info.skippedFiles = static_cast<int>(r.number(0, "skipped_files"));
  result.info.nuclides = static_cast<int>(r.number(0, "nuclides"));
  result.info.lines = static_cast<int>(r.number(0, "lines"));
  return result;
}

std::string databaseFileDate(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  std::tm local{};
  const std::time_t t = st.st_mtime;
  if (localtime_r(&t, &local) == nullptr) return {};
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y/%m/%d", &local);
  return buffer;
}

std::string displayDate(const std::string& storedDate) {
  // Only length and dash positions are checked, not digits; characters after the first ten are
  // dropped.
  if (storedDate.size() >= 10 && storedDate[4] == '-' && storedDate[7] == '-') {
    return storedDate.substr(0, 4) + "/" + storedDate.substr(5, 2) + "/" + storedDate.substr(8, 2);
  }
  return storedDate;
}

}  // namespace orvane::nuclides
