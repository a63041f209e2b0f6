/*
 * Writes the nuclide database as a SQLite file: it is built under a temporary name beside the
 * target and renamed over the target only once the schema, the rows and the indexes are all in
 * place. writeDatabase runs the fixed sequence of open, transaction, schema, fill, indexes and
 * commit, and takes the row filling as a Filler callback. writeLibrary passes a filler that
 * inserts a NuclideLibrary through prepared statements; writeStarterDatabase passes one that runs
 * starterSql(). When any step fails, the temporary file is deleted and a message naming the target
 * is returned; an empty string means success.
 */
#include "nuclides/database_writer.h"

#include <unistd.h>

#include <functional>
#include <system_error>

#include "nuclides/sqlite_handle.h"

namespace orvane::nuclides {
namespace {

constexpr std::string_view kSchema = R"sql(
PRAGMA application_id = 1330795086;
PRAGMA user_version = 1;
CREATE TABLE nuc (
  nc_id INTEGER PRIMARY KEY,
  elm_name TEXT NOT NULL COLLATE RTRIM,
  nc_z INTEGER NOT NULL,
  nc_a INTEGER NOT NULL,
  nc_i_num INTEGER NOT NULL,
  nc_name TEXT NOT NULL,
  nc_hl TEXT NOT NULL,
  nc_tsec REAL NOT NULL,
  nc_tsec_unc REAL NOT NULL DEFAULT 0,
  nc_dmode TEXT NOT NULL DEFAULT '',
  nc_1st_br REAL NOT NULL DEFAULT 0,
  nc_1st_br_eng REAL NOT NULL DEFAULT 0,
  nc_eng_update TEXT NOT NULL DEFAULT '',
  nc_level REAL NOT NULL DEFAULT 0,
  nc_source TEXT NOT NULL DEFAULT ''
);
CREATE TABLE eng (
  eng_id INTEGER PRIMARY KEY,
  eng_nc INTEGER NOT NULL REFERENCES nuc(nc_id),
  eng_gam_num INTEGER NOT NULL,
  eng_eng REAL NOT NULL,
  eng_eng_unc REAL NOT NULL DEFAULT 0,
  eng_br REAL NOT NULL,
  eng_br_unc REAL NOT NULL DEFAULT 0,
  eng_rad TEXT NOT NULL,
  eng_raddef TEXT NOT NULL DEFAULT '',
  eng_dmode TEXT NOT NULL DEFAULT '',
  eng_from_nc INTEGER REFERENCES nuc(nc_id)
);
CREATE TABLE build_info (
  src_library TEXT NOT NULL,
  src_date TEXT NOT NULL,
  build_date TEXT NOT NULL,
  builder TEXT NOT NULL,
  src_files INTEGER NOT NULL DEFAULT 0,
  skipped_files INTEGER NOT NULL DEFAULT 0,
  nuclides INTEGER NOT NULL DEFAULT 0,
  lines INTEGER NOT NULL DEFAULT 0
);
CREATE VIEW q_nuc AS SELECT * FROM nuc ORDER BY nc_id;
CREATE VIEW q_eng_order_id AS
  SELECT eng.*, nuc.* FROM eng JOIN nuc ON nuc.nc_id = eng.eng_nc ORDER BY eng.eng_eng, eng.eng_id;
CREATE VIEW q_eng_order_id2 AS SELECT * FROM eng ORDER BY eng_nc, eng_gam_num;
)sql";

// This script runs only after the filler has inserted the rows, so ANALYZE, its last statement,
// gathers statistics from the filled tables. The partial index eng_window covers only rows with
// eng_br > 0.1, so a query can use it only when its own condition implies that bound.
constexpr std::string_view kIndexes = R"sql(
CREATE INDEX eng_by_energy ON eng(eng_eng);
-- The energy search asks only for lines above 0.1 %: this index alone answers it, in energy order.
CREATE INDEX eng_window ON eng(eng_eng, eng_id, eng_br, eng_rad, eng_raddef, eng_nc) WHERE eng_br > 0.1;
CREATE INDEX eng_by_nuclide ON eng(eng_nc, eng_gam_num);
CREATE INDEX nuc_by_name ON nuc(elm_name, nc_a, nc_i_num);
ANALYZE;
)sql";

using Filler = std::function<bool(SqliteConnection&, std::string&)>;

// Makes the database under a temporary name beside `file` and renames it over `file` when it is complete.
std::string writeDatabase(const std::filesystem::path& file, const Filler& fill) {
  // A bare file name has no parent path, so the current directory is used; the temporary file
  // therefore always sits in the target's own directory, which keeps the final rename inside one
  // directory.
  const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  // The error_code overload does not throw, and an error reading the folder counts as "not a
  // directory".
  if (!std::filesystem::is_directory(directory, ec)) {
    return "cannot write " + file.string() + ": the folder " + directory.string() + " does not exist";
  }
  // The temporary name is dot-prefixed and carries the process id: target "nuc.db" written by
  // process 4321 becomes ".nuc.db.tmp-4321", so two processes writing the same target use
  // different temporary files.
  const std::filesystem::path temp =
      directory / ("." + file.filename().string() + ".tmp-" + std::to_string(static_cast<long>(::getpid())));
  // Removes a leftover of the same name before SQLite opens it with CREATE; a missing file is not
  // an error here.
  std::filesystem::remove(temp, ec);

  std::string error;
  {
    // The connection lives only inside this block, so it has gone out of scope before the rename
    // below.
    SqliteConnection db;
    // Each step runs only if the previous one succeeded, and the failing step leaves its message
    // in error. No journal is kept because a failed build is discarded by deleting the temporary
    // file, and everything from the schema to the indexes is one BEGIN…COMMIT.
    bool ok = db.open(temp.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error) &&
              db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = NORMAL; BEGIN;", error) &&
              db.exec(std::string(kSchema), error) && fill(db, error) && db.exec(std::string(kIndexes), error) &&
              db.exec("COMMIT;", error);
    if (!ok) {
      // The connection is closed before the file is deleted.
      db.close();
      std::filesystem::remove(temp, ec);
      return "cannot write " + file.string() + ": " + error;
    }
  }
  // On POSIX, rename replaces an existing target in one step, so readers see either the old
  // database or the complete new one.
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + file.string() + ": " + ec.message();
  }
  return {};
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding does not depend on the string
// outliving the step. The explicit length means SQLite does not search for a terminating NUL.
bool bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  return sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// An INSERT that succeeds reports SQLITE_DONE, and any other result takes its message from the
// connection. Resetting and clearing the bindings readies the statement for the next row, so a
// parameter left unbound there becomes NULL instead of keeping the previous row's value.
bool stepInsert(sqlite3* db, sqlite3_stmt* stmt, std::string& error) {
  if (sqlite3_step(stmt) != SQLITE_DONE) {
    error = sqlite3_errmsg(db);
    return false;
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return true;
}

// Prepares the three INSERT statements once and reuses them for every row. Nuclides go in first,
// then lines, then a single build_info row, so every eng_nc and eng_from_nc value names an nc_id
// that is already present. Returns false with the SQLite message at the first failure.
bool insertLibrary(SqliteConnection& db, const NuclideLibrary& library, std::string& error) {
  SqliteStatement nuc;
  SqliteStatement eng;
  SqliteStatement info;
  if (!nuc.prepare(db.get(),
                   "INSERT INTO nuc (nc_id, elm_name, nc_z, nc_a, nc_i_num, nc_name, nc_hl, nc_tsec, nc_tsec_unc, "
                   "nc_dmode, nc_1st_br, nc_1st_br_eng, nc_eng_update, nc_level, nc_source) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   error) ||
      !eng.prepare(db.get(),
                   "INSERT INTO eng (eng_nc, eng_gam_num, eng_eng, eng_eng_unc, eng_br, eng_br_unc, eng_rad, "
                   "eng_raddef, eng_dmode, eng_from_nc) VALUES (?,?,?,?,?,?,?,?,?,?)",
                   error) ||
      !info.prepare(db.get(),
                    "INSERT INTO build_info (src_library, src_date, build_date, builder, src_files, skipped_files, "
                    "nuclides, lines) VALUES (?,?,?,?,?,?,?,?)",
                    error)) {
    return false;
  }
  // nc_id is bound from the library's own ids rather than assigned by SQLite, because the line
  // records refer to nuclides by those ids.
  for (const NuclideRecord& n : library.nuclides) {
    sqlite3_stmt* s = nuc.get();
    sqlite3_bind_int(s, 1, n.id);
    bindText(s, 2, n.element);
    sqlite3_bind_int(s, 3, n.z);
    sqlite3_bind_int(s, 4, n.a);
    sqlite3_bind_int(s, 5, n.isomer);
    bindText(s, 6, n.name);
    bindText(s, 7, n.halfLifeText);
    sqlite3_bind_double(s, 8, n.halfLifeSeconds);
    sqlite3_bind_double(s, 9, n.halfLifeUncSeconds);
    bindText(s, 10, n.decayModes);
    sqlite3_bind_double(s, 11, n.strongestProbability);
    sqlite3_bind_double(s, 12, n.strongestEnergy);
    bindText(s, 13, n.updateDate);
    sqlite3_bind_double(s, 14, n.levelEnergyKeV);
    bindText(s, 15, n.sourceFile);
    if (!stepInsert(db.get(), s, error)) return false;
  }
  // eng_id is not bound, so SQLite assigns it as each row is inserted; q_eng_order_id breaks ties
  // between equal energies by eng_id, so equal-energy lines keep the library's order.
  for (const LineRecord& l : library.lines) {
    sqlite3_stmt* s = eng.get();
    sqlite3_bind_int(s, 1, l.nuclideId);
    sqlite3_bind_int(s, 2, l.number);
    sqlite3_bind_double(s, 3, l.energyKeV);
    sqlite3_bind_double(s, 4, l.energyUncKeV);
    sqlite3_bind_double(s, 5, l.probability);
    sqlite3_bind_double(s, 6, l.probabilityUnc);
    bindText(s, 7, l.rad);
    bindText(s, 8, l.raddef);
    bindText(s, 9, l.mode);
    // An id of 0 or below means the line has no source nuclide and is stored as NULL.
    if (l.fromNuclideId > 0) {
      sqlite3_bind_int(s, 10, l.fromNuclideId);
    } else {
      sqlite3_bind_null(s, 10);
    }
    if (!stepInsert(db.get(), s, error)) return false;
  }
  sqlite3_stmt* s = info.get();
  bindText(s, 1, library.info.sourceLibrary);
  bindText(s, 2, library.info.sourceDate);
  bindText(s, 3, library.info.buildDate);
  bindText(s, 4, library.info.builder);
  sqlite3_bind_int(s, 5, library.info.sourceFiles);
  sqlite3_bind_int(s, 6, library.info.skippedFiles);
  // The nuclide and line counts are taken from the vectors actually written, not from the info
  // record.
  sqlite3_bind_int(s, 7, static_cast<int>(library.nuclides.size()));
  sqlite3_bind_int(s, 8, static_cast<int>(library.lines.size()));
  return stepInsert(db.get(), s, error);
}

}  // namespace

// Both views refer to constants with static storage, so they stay valid for the whole run.
std::string_view databaseSchemaSql() {
  return kSchema;
}
std::string_view databaseIndexSql() {
  return kIndexes;
}

// The lambda captures the library by reference; writeDatabase calls it before returning, while the
// library is still alive.
std::string writeLibrary(const NuclideLibrary& library, const std::filesystem::path& file) {
  return writeDatabase(file,
                       [&](SqliteConnection& db, std::string& error) { return insertLibrary(db, library, error); });
}

// The starter rows are executed as one script between the schema and the indexes, just like the
// library rows.
std::string writeStarterDatabase(const std::filesystem::path& file) {
  return writeDatabase(
      file, [](SqliteConnection& db, std::string& error) { return db.exec(std::string(starterSql()), error); });
}

}  // namespace orvane::nuclides
