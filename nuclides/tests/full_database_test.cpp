// Checks of the database built from the shared ENDF/B-VIII.1 decay sublibrary: the numbers a lab relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/nuclide_name.h"
#include "nuclides/database.h"
#include "nuclides/database_build.h"
#include "nuclides/elements.h"
#include "nuclides/energy_search.h"
#include "nuclides/nuclide_lookup.h"
#include "nuclides/reference_lines.h"
#include "nuclides/tests/test_database.h"

namespace orvane::nuclides {
namespace {

// Each test gets its own NuclideDatabase over the file found by testing::fullDatabase(). The whole
// suite is skipped, not failed, where no such file is present.
class FullNuclideDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = testing::fullDatabase();
    // GTEST_SKIP returns from SetUp, so db_ stays null and the test body does not run; nothing
    // below may use db_ without this guard.
    if (!file_) GTEST_SKIP() << "decay data not found under " << ORVANE_SHARED_DIR;
    db_ = std::make_unique<NuclideDatabase>(*file_);
  }

  // One row of the eng table: energy in keV, probability in percent, the radiation kind ("G", "X",
  // ...) and the definition text that marks folded lines.
  struct Line {
    double energy;
    double probability;
    std::string rad;
    std::string raddef;
  };
  // Lines of one record, by its name ("Cs-137", "Ba-137m").
  std::vector<Line> linesOf(const std::string& name) {
    // Joins the lines to their record through nc_id and keeps the eng_gam_num order, so callers
    // see lines as numbered in the database. A failed query adds a non-fatal failure and yields an
    // empty list.
    const QueryResult r = db_->query(
        "select eng_eng, eng_br, eng_rad, eng_raddef from eng join nuc on nc_id = eng_nc "
        "where nc_name = '" +
        name + "' order by eng_gam_num");
    EXPECT_TRUE(r.ok()) << r.error;
    std::vector<Line> out;
    for (std::size_t i = 0; i < r.records.size(); ++i)
      out.push_back({r.records.number(i, "eng_eng"), r.records.number(i, "eng_br"), r.records.text(i, "eng_rad"),
                     r.records.text(i, "eng_raddef")});
    return out;
  }
  // Scans linesOf for the first "G" line within tolerance keV of energy. X-ray and particle lines
  // are never returned, and an empty optional means no gamma matched.
  std::optional<Line> gamma(const std::string& name, double energy, double tolerance = 0.001) {
    for (const auto& l : linesOf(name))
      if (l.rad == "G" && std::fabs(l.energy - energy) <= tolerance) return l;
    return std::nullopt;
  }

  std::optional<std::filesystem::path> file_;
  std::unique_ptr<NuclideDatabase> db_;
};

TEST_F(FullNuclideDatabase, Cobalt60) {
  struct Case {
    double energy;
    double probability;
  };
  // Own lines of Co-60 carry an empty definition, unlike the folded lines of the next test. The
  // 1e-9 margin means the probabilities must come from the data unrounded.
  for (const Case c : {Case{1173.228, 99.85}, Case{1332.492, 99.9826}}) {
    const auto l = gamma("Co-60", c.energy);
    ASSERT_TRUE(l) << c.energy;
    EXPECT_NEAR(l->probability, c.probability, 1e-9) << c.energy;
    EXPECT_EQ(l->raddef, "");
  }
  // q_nuc finds a record by element, mass and state number, where nc_i_num 0 is the ground state.
  const QueryResult co = db_->query("select * from q_nuc where elm_name ='Co' and nc_a = 60 and nc_i_num = 0;");
  ASSERT_EQ(co.records.size(), 1u);
  // 1.663442e8 s divided by a 365.25-day year of 3.15576e7 s gives the 5.27113 y text checked
  // next.
  EXPECT_DOUBLE_EQ(co.records.number(0, "nc_tsec"), 1.663442e8);
  EXPECT_EQ(co.records.text(0, "nc_hl"), "5.27113 y");
  EXPECT_EQ(co.records.text(0, "nc_dmode"), "B-");
  // The record stores its strongest line and that line's energy, here the 1332.492 keV gamma.
  EXPECT_DOUBLE_EQ(co.records.number(0, "nc_1st_br"), 99.9826);
  EXPECT_DOUBLE_EQ(co.records.number(0, "nc_1st_br_eng"), 1332.492);
  // displayDate turns the stored evaluation date into year/month/day with slashes.
  EXPECT_EQ(displayDate(co.records.text(0, "nc_eng_update")), "2005/11/01");
}

TEST_F(FullNuclideDatabase, DaughterLinesFoldedIntoTheirParents) {
  struct Case {
    const char* parent;
    double energy;
    double probability;
    double tolerance;
    const char* raddef;
  };
  // Each case gives a parent, a gamma energy, the expected probability with its own tolerance, and
  // the definition text. "from X" marks a line that comes only from daughter X; "incl. X" marks a
  // daughter photon added to the parent's own line at the same energy.
  const Case cases[] = {
      {"Cs-137", 661.657, 85.1, 0.1, "from Ba-137m"},
      {"Cd-109", 88.0336, 3.70, 0.01, "from Ag-109m"},
      {"Sn-113", 391.698, 64.5, 0.1, "from In-113m"},
      {"Ru-106", 511.8605, 20.4, 0.05, "from Rh-106"},
      {"Ru-106", 621.93, 9.93, 0.05, "from Rh-106"},
      {"Ge-68", 1077.34, 3.22, 0.05, "from Ga-68"},
      {"Ce-144", 696.51, 1.34, 0.02, "from Pr-144"},
      {"Cs-136", 818.514, 99.77, 0.05, "incl. Ba-136m"},  // own feeding plus the isomer's cascade
  };
  for (const auto& c : cases) {
    const auto l = gamma(c.parent, c.energy, 0.002);
    ASSERT_TRUE(l) << c.parent << " " << c.energy;
    EXPECT_NEAR(l->probability, c.probability, c.tolerance) << c.parent << " " << c.energy;
    EXPECT_EQ(l->raddef, c.raddef) << c.parent << " " << c.energy;
  }
  // The daughters keep their own lines per own decay; long-lived daughters are not folded.
  EXPECT_NEAR(gamma("Ba-137m", 661.657)->probability, 89.9, 1e-9);
  // The daughter's own line carries no marking, since it was not folded from anywhere.
  EXPECT_EQ(gamma("Ba-137m", 661.657)->raddef, "");
  for (const char* parent : {"Mo-99", "Sb-125", "Ba-140", "Sr-90"}) {  // Tc-99m, Te-125m, La-140, Y-90 live long
    for (const auto& l : linesOf(parent)) EXPECT_EQ(l.raddef.find("from "), std::string::npos) << parent;
  }

  // Cs-137's strongest line is the folded one.
  const QueryResult cs = db_->query("select * from q_nuc where elm_name ='Cs' and nc_a = 137 and nc_i_num = 0;");
  ASSERT_EQ(cs.records.size(), 1u);
  // The folded 661.657 keV line, about 94.7 % × 89.9 %, outranks Cs-137's own lines, so it becomes
  // nc_1st_br and nc_1st_br_eng.
  EXPECT_NEAR(cs.records.number(0, "nc_1st_br"), 85.1, 0.1);
  EXPECT_DOUBLE_EQ(cs.records.number(0, "nc_1st_br_eng"), 661.657);
}

TEST_F(FullNuclideDatabase, NoLineCountedTwice) {
  // A folded photon at the energy of another folded photon was added to it: no two such rows of one nuclide remain.
  const QueryResult folded = db_->query(
      "select eng_nc, eng_rad, eng_eng from eng where eng_from_nc is not null and eng_rad in ('G', 'X') "
      "order by eng_nc, eng_rad, eng_eng");
  ASSERT_TRUE(folded.ok()) << folded.error;
  const RecordSet& f = folded.records;
  // Rows are ordered by nuclide, kind and energy. Any two folded photons of one nuclide within
  // 0.002 keV therefore sit next to each other, and comparing each row with the one before finds
  // them.
  for (std::size_t i = 1; i < f.size(); ++i) {
    const bool same = f.number(i, "eng_nc") == f.number(i - 1, "eng_nc") &&
                      f.text(i, "eng_rad") == f.text(i - 1, "eng_rad") &&
                      f.number(i, "eng_eng") - f.number(i - 1, "eng_eng") <= 0.002;
    EXPECT_FALSE(same) << "nuclide " << f.text(i, "eng_nc") << ", " << f.text(i, "eng_eng") << " keV";
  }
  // Every folded line names a daughter that is a record of its own.
  const QueryResult orphans = db_->query(
      "select count(*) as n from eng where eng_from_nc is not null and eng_from_nc not in (select nc_id from nuc)");
  // eng_from_nc holds the nc_id of the daughter a line was folded from, and each such id must
  // still be a record.
  EXPECT_EQ(orphans.records.number(0, "n"), 0.0);
  const QueryResult unmarked = db_->query(
      "select count(*) as n from eng where eng_from_nc is not null and eng_raddef not like '%from %' "
      "and eng_raddef not like '%incl. %'");
  // Every folded row must carry either the "from " or the "incl. " marking in eng_raddef.
  EXPECT_EQ(unmarked.records.number(0, "n"), 0.0);
}

TEST_F(FullNuclideDatabase, EuropiumIsomersAndStateConditions) {
  // canonicalNuclideName turns a typed "Eu152" into the padded form lookupNuclide expects. A
  // ground-state name yields one key.
  const auto ground = lookupNuclide(*db_, *canonicalNuclideName("Eu152"));
  ASSERT_TRUE(ground.has_value());
  ASSERT_EQ(ground->keys.size(), 1u);
  EXPECT_EQ(ground->decayModes, "EC,B+,B-/");
  EXPECT_EQ(ground->halfLife, "13.537 y");

  // A name typed with "m" finds every isomer of the mass, here m1 and m2. Their decay modes are
  // joined, each followed by "/".
  const auto isomers = lookupNuclide(*db_, *canonicalNuclideName("eu152m"));
  ASSERT_TRUE(isomers.has_value());
  ASSERT_EQ(isomers->keys.size(), 2u);
  EXPECT_EQ(isomers->decayModes, "B-,EC,B+/IT/");
  EXPECT_EQ(isomers->halfLife, "9.3116 h");

  const auto query = nuclideQueryFor("Eu-152m");
  // The rows are expected in state order: row 0 is m1 (33521.76 s) and row 1 is m2 (5760 s).
  const QueryResult m = db_->query(query->sql, query->parameters);
  ASSERT_EQ(m.records.size(), 2u);
  EXPECT_EQ(m.records.number(0, "nc_i_num"), 1.0);
  EXPECT_DOUBLE_EQ(m.records.number(0, "nc_tsec"), 33521.76);
  EXPECT_EQ(m.records.number(1, "nc_i_num"), 2.0);
  EXPECT_DOUBLE_EQ(m.records.number(1, "nc_tsec"), 5760.0);
  // Record names use a plain "m" for the first isomer and "m2" for the second.
  EXPECT_NEAR(gamma("Eu-152m", 841.594)->probability, 14.18, 0.01);
  EXPECT_NEAR(gamma("Eu-152m2", 89.847)->probability, 69.25, 0.01);

  struct Case {
    double energy;
    double probability;
  };
  for (const Case c : {Case{121.7817, 28.67}, Case{344.2785, 26.56}, Case{1408.006, 21.07}, Case{964.079, 14.65}}) {
    const auto l = gamma("Eu-152", c.energy);
    ASSERT_TRUE(l) << c.energy;
    EXPECT_NEAR(l->probability, c.probability, 0.01) << c.energy;
  }
}

TEST_F(FullNuclideDatabase, TypedNamesFindTheirRecords) {
  struct Case {
    const char* typed;
    const char* canonical;
    const char* halfLife;
  };
  // Each typed form maps to one canonical form: the element padded to two characters, "-", the
  // mass right-aligned in three places, and a state letter, "g" where none was typed.
  const Case cases[] = {{"I-131", "I -131g", "8.0252 d"},
                        {"Co60", "Co- 60g", "5.27113 y"},
                        {"tc99m", "Tc- 99m", "6.0067 h"},
                        {"am241", "Am-241g", "432.599 y"},
                        {"Y88", "Y - 88g", "106.626 d"}};
  for (const auto& c : cases) {
    const auto name = canonicalNuclideName(c.typed);
    ASSERT_EQ(name, std::string(c.canonical));
    const auto found = lookupNuclide(*db_, *name);
    ASSERT_TRUE(found.has_value()) << c.typed;
    // An empty message means the record was found with lines.
    EXPECT_EQ(found->message, "") << c.typed;
    EXPECT_EQ(found->halfLife, c.halfLife) << c.typed;
    EXPECT_FALSE(found->lines.empty()) << c.typed;
  }
  // Half-life data without lines is no nuclide for the lookup.
  EXPECT_EQ(lookupNuclide(*db_, "In-110g")->message, "This nucl. does not exist on DB!");
}

TEST_F(FullNuclideDatabase, EnergySearchAround661keV) {
  // A default filter centred on Cs-137's main line must list both the parent, through its folded
  // line, and Ba-137m.
  const EnergyList list = searchEnergyList(*db_, 661.657, EnergyListFilter{});
  ASSERT_TRUE(list.ok()) << list.error;
  std::set<std::string> names;
  for (const auto& r : list.rows) {
    names.insert(r.nuclide);
    // Rows whose definition holds "TOT" are sums and must never be listed.
    EXPECT_EQ(r.definition.find("TOT"), std::string::npos);
  }
  EXPECT_TRUE(names.count("Cs-137g"));
  EXPECT_TRUE(names.count("Ba-137m1"));
  // selectedRow counts from 1, hence the -1 when indexing rows.
  const auto selected = list.rows.at(static_cast<std::size_t>(list.selectedRow - 1));
  EXPECT_NEAR(std::stod(selected.energy), 661.66, 1.5);
}

TEST_F(FullNuclideDatabase, EveryLineHasAKindTheFiltersKnow) {
  const QueryResult r = db_->query("select distinct eng_rad from eng");
  ASSERT_TRUE(r.ok());
  // Maps each radiation kind in the data to the code radiationKindCode must give it; "G" and "X"
  // share code 0.
  const std::map<std::string, int> expected = {{"G", 0}, {"X", 0}, {"B-", 1}, {"B+", 2}, {"A", 3}, {"E", 4}};
  for (std::size_t i = 0; i < r.records.size(); ++i) {
    const std::string rad = r.records.text(i, "eng_rad");
    ASSERT_TRUE(expected.count(rad)) << rad;
    EXPECT_EQ(radiationKindCode(rad), expected.at(rad)) << rad;
  }
  // Decay-mode texts are made of the codes the filter looks for.
  const QueryResult modes = db_->query("select distinct nc_dmode from nuc");
  for (std::size_t i = 0; i < modes.records.size(); ++i) {
    const std::string m = modes.records.text(i, "nc_dmode");
    // A character outside this set would be a decay-mode code the filters do not handle.
    EXPECT_EQ(m.find_first_not_of("B-+ECITASFNP2345,"), std::string::npos) << m;
  }
  const QueryResult both = db_->query("select nc_dmode from nuc where nc_name = 'Eu-152'");
  // "EC,B+,B-" holds both capture and beta-minus, and decayModeCode ranks it as capture (2).
  EXPECT_EQ(decayModeCode(both.records.text(0, "nc_dmode")), 2);
}

TEST_F(FullNuclideDatabase, ReferenceLinesOfTheDefaultStandards) {
  // The standard nuclides, in the padded form referenceLines takes; each must be found with a
  // positive half-life.
  for (const char* name : {"Am-241g", "Ba-133g", "Co- 60g", "Co- 57g", "Cs-137g", "Eu-152g", "Mn- 56g", "Na- 22g",
                           "Sb-125g", "Ta-182g", "Y - 88g"}) {
    const ReferenceData ref = referenceLines(*db_, name);
    EXPECT_TRUE(ref.found) << name << ": " << ref.message << ref.error;
    EXPECT_GT(ref.halfLifeSeconds, 0.0) << name;
  }
  const ReferenceData cs = referenceLines(*db_, "Cs-137g");
  bool has661 = false;
  // The lines hold float energies, so the comparison is made in float with a 0.001 keV margin.
  for (const auto& l : cs.lines) has661 = has661 || std::fabs(l.energy - 661.657f) < 0.001f;
  EXPECT_TRUE(has661);
}

TEST_F(FullNuclideDatabase, SourceAndCounts) {
  const InfoResult info = db_->info();
  ASSERT_TRUE(info.ok()) << info.error;
  // info() reports the source library and its distribution date as stored when the database was
  // built.
  EXPECT_EQ(info.info.sourceLibrary, "ENDF/B-VIII.1 decay sublibrary");
  EXPECT_EQ(info.info.sourceDate, "2024-08-30");
  EXPECT_EQ(info.info.sourceFiles, 3821);
  EXPECT_EQ(info.info.skippedFiles, 2);  // Li-8 and Li-9, misaligned columns
  // 3,574 radioactive files less 14 with no half-life; the misaligned two are not among them.
  EXPECT_EQ(info.info.nuclides, 3560);
  EXPECT_GT(info.info.lines, 200000);
  // No record has a zero or negative half-life, so files without one never become records.
  const QueryResult stable = db_->query("select count(*) as n from nuc where nc_tsec <= 0");
  EXPECT_EQ(stable.records.number(0, "n"), 0.0);
}

// Each .endf file name must carry the element symbol of its Z. The file count must equal
// sourceFiles in SourceAndCounts.
TEST(EndfDecayFolder, ElementSymbolsMatchTheFileNames) {
  const auto folder = testing::decayDataFolder();
  if (!folder) GTEST_SKIP() << "decay data not found under " << ORVANE_SHARED_DIR;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(*folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".endf") continue;
    // Names look like "dec-027_Co_060.endf". Characters 4 to 6 hold Z ("027" gives 27), and the
    // symbol runs from character 8 to the next "_", so it may be one letter or two.
    const int z = std::stoi(name.substr(4, 3));
    const std::string symbol = name.substr(8, name.find('_', 8) - 8);
    EXPECT_EQ(elementSymbol(z), symbol) << name;
    ++checked;
  }
  EXPECT_EQ(checked, 3821);
}

// The build folder holds four files: Co-60 and the two Li files copied from the data, and an empty
// file written here. Only Co-60 gives a record.
TEST(EndfDecayFolder, DamagedFilesAreSkippedWithAWarning) {
  const auto folder = testing::decayDataFolder();
  if (!folder) GTEST_SKIP() << "decay data not found under " << ORVANE_SHARED_DIR;
  testing::TempFolder work;
  for (const char* name : {"dec-027_Co_060.endf", "dec-003_Li_008.endf", "dec-003_Li_009.endf"})
    std::filesystem::copy_file(*folder / name, work.path() / name);
  std::ofstream(work.path() / "dec-099_Es_999.endf") << "";  // empty
  const BuildReport report = buildDatabase(work.path(), work.path() / "isodex.mdb");
  ASSERT_TRUE(report.ok()) << report.error;
  EXPECT_EQ(report.nuclides, 1);
  // All four files are read and three are skipped, each skip with one warning, expected in
  // file-name order.
  EXPECT_EQ(report.filesRead, 4);
  EXPECT_EQ(report.filesSkipped, 3);
  ASSERT_EQ(report.warnings.size(), 3u);
  // rfind at position 0 checks that a warning starts with its file name; the Li-8 warning must
  // also name a line.
  EXPECT_EQ(report.warnings[0].rfind("dec-003_Li_008.endf: line ", 0), 0u) << report.warnings[0];
  EXPECT_EQ(report.warnings[1].rfind("dec-003_Li_009.endf: ", 0), 0u) << report.warnings[1];
  EXPECT_EQ(report.warnings[2].rfind("dec-099_Es_999.endf: ", 0), 0u) << report.warnings[2];

  // A missing source folder is an error, and no database file is left behind.
  const BuildReport none = buildDatabase(work.path() / "missing", work.path() / "other.mdb");
  EXPECT_NE(none.error.find("does not exist"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(work.path() / "other.mdb"));
}

}  // namespace
}  // namespace orvane::nuclides
