#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orvane::nuclides {

// The database file's name in the database directory.
inline constexpr const char* kDatabaseFileName = "isodex.mdb";

// One field value of a query result.
struct FieldValue {
  enum class Kind { Null, Integer, Real, Text };
  Kind kind = Kind::Null;
  double number = 0.0;
  std::string text;

  // The value as a number: a text is read by its leading number, null is 0.
  double asNumber() const;
  // The value as text: numbers in their shortest exact form, null is empty.
  std::string asText() const;
};

// The rows of a query, in the order the database returned them; fields are read by name.
class RecordSet {
 public:
  std::vector<std::string> columns;
  std::vector<std::vector<FieldValue>> rows;

  // Position of a column, or -1.
  int column(const std::string& name) const;
  double number(std::size_t row, const std::string& name) const;
  std::string text(std::size_t row, const std::string& name) const;
  std::size_t size() const { return rows.size(); }
  bool empty() const { return rows.empty(); }
};

struct QueryResult {
  RecordSet records;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// One record of the energy-window query: a line with the fields of its nuclide.
struct WindowLine {
  double energy = 0.0;                // eng_eng
  std::string rad;                    // eng_rad
  double probability = 0.0;           // eng_br
  std::string raddef;                 // eng_raddef
  int massNumber = 0;                 // nc_a
  int atomicNumber = 0;               // nc_z
  std::string decayModes;             // nc_dmode
  std::string element;                // elm_name
  int isomer = 0;                     // nc_i_num
  std::string halfLifeText;           // nc_hl
  double halfLifeSeconds = 0.0;       // nc_tsec
  double strongestEnergy = 0.0;       // nc_1st_br_eng
  double strongestProbability = 0.0;  // nc_1st_br
};

struct WindowResult {
  std::vector<WindowLine> lines;  // in energy order
  std::string error;
  bool ok() const { return error.empty(); }
};

// Where the data came from, as recorded by the builder.
struct DatabaseInfo {
  std::string sourceLibrary;
  std::string sourceDate;
  std::string buildDate;
  std::string builder;
  int sourceFiles = 0;
  int skippedFiles = 0;
  int nuclides = 0;
  int lines = 0;
};

struct InfoResult {
  DatabaseInfo info;
  std::string error;
  bool ok() const { return error.empty(); }
};

// The query text of the energy window: lines strictly between two single-precision energies with a probability
// above 0.1 %, in energy order.
const std::string& energyWindowQueryText();

// Read-only access to the nuclide database. The connection is opened on first need and reused until close(); the
// energy-window command is prepared once on its first use and kept with the connection.
class NuclideDatabase {
 public:
  explicit NuclideDatabase(std::filesystem::path file);
  ~NuclideDatabase();
  NuclideDatabase(const NuclideDatabase&) = delete;
  NuclideDatabase& operator=(const NuclideDatabase&) = delete;

  // The database in a directory: directory/isodex.mdb.
  static std::filesystem::path fileInDirectory(const std::filesystem::path& directory);

  const std::filesystem::path& file() const { return file_; }
  bool connected() const;
  bool commandPrepared() const;

  // Opens the connection unless it is open; returns an error message naming the file, empty on success.
  std::string open();
  // Drops the prepared command and closes the connection.
  void close();

  // Runs one SQL text on the connection (opened if needed).
  QueryResult query(const std::string& sql);
  // Runs one SQL text whose "?" places take the given values in order, bound as values (a number as a number, a
  // text as a text): what a person typed never becomes part of the SQL text.
  QueryResult query(const std::string& sql, const std::vector<FieldValue>& parameters);
  // Runs the energy-window command with its two parameters, taken in single precision.
  WindowResult linesInWindow(float lowEnergy, float highEnergy);
  // The builder's record of the data source.
  InfoResult info();

  // Queries run on this connection (the window command counts once per run), for tests and diagnostics.
  int queriesRun() const { return queriesRun_; }

 private:
  struct Handles;
  std::filesystem::path file_;
  std::unique_ptr<Handles> handles_;
  int queriesRun_ = 0;
};

// The file's modification date as "yyyy/mm/dd" (local time), the date the windows show for the data; empty when the
// file cannot be read.
std::string databaseFileDate(const std::filesystem::path& file);

// "YYYY-MM-DD..." stored dates shown as "yyyy/mm/dd"; other texts unchanged.
std::string displayDate(const std::string& storedDate);

}  // namespace orvane::nuclides
