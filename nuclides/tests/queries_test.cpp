// The queries of the energy search, the lookup by name, the standard-nuclide check and the reference lines, run on a
// small database written by the test.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "nuclides/database.h"
#include "nuclides/database_writer.h"
#include "nuclides/energy_search.h"
#include "nuclides/nuclide_lookup.h"
#include "nuclides/reference_lines.h"
#include "nuclides/sqlite_handle.h"
#include "nuclides/standard_nuclide.h"
#include "nuclides/tests/test_database.h"

namespace orvane::nuclides {
namespace {

using testing::line;
using testing::nuclide;
using testing::TempFolder;

// Fifteen records with ids 1 to 15, each with the lines some test needs. Ge-68's lines near 1000
// keV probe the window bounds and the 0.1 % cut, and Ba-133's "TOT" rows test the hiding of sums.
// In-110 has no lines, Sr-90 no gamma, and N-16 a half-life under a minute.
NuclideLibrary fixtureLibrary() {
  NuclideLibrary lib;
  lib.nuclides = {
      nuclide(1, "Na", 11, 22, 0, 8.2135e7, "EC,B+", 99.941, 1274.537),
      nuclide(2, "Co", 27, 58, 0, 6.122e6, "EC,B+", 99.45, 810.759),
      nuclide(3, "Co", 27, 58, 1, 32940.0, "IT", 0.0397, 24.889),
      nuclide(4, "Co", 27, 60, 0, 1.663442e8, "B-", 99.9826, 1332.492),
      nuclide(5, "Co", 27, 60, 1, 628.02, "IT,B-", 2.07, 58.603),
      nuclide(6, "I", 53, 131, 0, 693377.0, "B-", 81.5, 364.489),
      nuclide(7, "Ba", 56, 133, 0, 3.318624e8, "EC", 62.05, 356.0134),
      nuclide(8, "Eu", 63, 152, 0, 4.271952e8, "EC,B+,B-", 28.67, 121.7817),
      nuclide(9, "Eu", 63, 152, 1, 33521.76, "B-,EC,B+", 14.18, 841.594),
      nuclide(10, "Eu", 63, 152, 2, 5760.0, "IT", 69.25, 89.847),
      nuclide(11, "Am", 95, 241, 0, 1.36518e10, "A,SF", 35.9, 59.5409),
      nuclide(12, "In", 49, 110, 0, 17640.0, "EC", 0.0, 0.0),  // half-life only, no line data
      nuclide(13, "N", 7, 16, 0, 7.13, "B-", 67.0, 6128.63),
      nuclide(14, "Sr", 38, 90, 0, 9.1e8, "B-", 100.0, 545.9),  // no gamma line
      nuclide(15, "Ge", 32, 68, 0, 2.34e7, "EC", 5.0, 1000.0),
  };
  // Index 5 is I-131 (id 6). Its half-life text gets blanks on both sides, which the energy list
  // must trim to "8.0252 d".
  lib.nuclides[5].halfLifeText = " 8.0252 d ";
  // Each line gives the record id, line number, energy in keV, probability in percent, kind,
  // definition and mode.
  lib.lines = {
      line(1, 1, 1274.537, 99.941, "G", "", "EC"),      line(1, 2, 510.9989, 179.89, "X", "ANNIH", "B+"),
      line(1, 3, 546.445, 89.89, "B+", "", "B+"),       line(2, 1, 810.759, 99.45, "G", "", "EC"),
      line(3, 1, 24.889, 0.0397, "G", "", "IT"),        line(4, 1, 1173.228, 99.85, "G", "", "B-"),
      line(4, 2, 1332.492, 99.9826, "G", "", "B-"),     line(4, 3, 318.1518, 99.88, "B-", "", "B-"),
      line(4, 4, 1164.895, 0.01498, "E", "CE-K", "B-"), line(5, 1, 58.603, 2.07, "G", "", "IT"),
      line(6, 1, 364.489, 81.5, "G", "", "B-"),         line(6, 2, 636.989, 7.16, "G", "", "B-"),
      line(7, 1, 356.0134, 62.05, "G", "", "EC"),       line(7, 2, 30.625, 33.9, "X", "XK", "EC"),
      line(7, 3, 30.973, 62.2, "X", "XK", "EC"),        line(7, 4, 31.0, 97.0, "X", "XK TOT", "EC"),
      line(7, 5, 35.0, 22.7, "X", "XK", "EC"),          line(7, 6, 35.5, 27.0, "X", "TOT", "EC"),
      line(8, 1, 121.7817, 28.67, "G", "", "EC"),       line(8, 2, 344.2785, 26.56, "G", "", "B-"),
      line(8, 3, 1408.006, 21.07, "G", "", "EC"),       line(9, 1, 841.594, 14.18, "G", "", "B-"),
      line(9, 2, 963.39, 11.67, "G", "", "EC"),         line(10, 1, 89.847, 69.25, "G", "", "IT"),
      line(11, 1, 59.5409, 35.9, "G", "", "A"),         line(11, 2, 5485.56, 84.8, "A", "", "A"),
      line(13, 1, 6128.63, 67.0, "G", "", "B-"),        line(14, 1, 545.9, 100.0, "B-", "", "B-"),
      line(15, 1, 998.0, 5.0, "G", "", "EC"),           line(15, 2, 999.0, 0.11, "G", "", "EC"),
      line(15, 3, 1000.0, 5.0, "G", "", "EC"),          line(15, 4, 1000.5, 0.1, "G", "", "EC"),
      line(15, 5, 1001.0, 0.05, "G", "", "EC"),         line(15, 6, 1002.0, 5.0, "G", "", "EC"),
  };
  lib.info.sourceLibrary = "test library";
  lib.info.sourceDate = "2024-08-30";
  lib.info.buildDate = "2025-01-01 00:00:00";
  lib.info.builder = "test";
  return lib;
}

// The database is written once per suite into a temporary folder. Each test opens its own
// NuclideDatabase on it, so query counters start fresh per test while the file is shared.
class NuclideQueries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    const std::string error = writeLibrary(fixtureLibrary(), file());
    ASSERT_EQ(error, "");
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // Writer and readers both take the path from fileInDirectory, so they agree on the file name.
  static std::filesystem::path file() { return NuclideDatabase::fileInDirectory(folder_->path()); }

  // Built from the static folder_, which SetUpTestSuite sets before any test object exists.
  NuclideDatabase db_{file()};
  static TempFolder* folder_;
};
// Created in SetUpTestSuite and deleted, with its folder, in TearDownTestSuite.
TempFolder* NuclideQueries::folder_ = nullptr;

// Energy texts of the listed rows, in list order, so whole lists can be compared at once.
std::vector<std::string> energies(const EnergyList& list) {
  std::vector<std::string> out;
  for (const auto& r : list.rows) out.push_back(r.energy);
  return out;
}

TEST_F(NuclideQueries, WindowQueryTextAndStrictBounds) {
  // Two blanks stand before the last "eng_br".
  EXPECT_EQ(energyWindowQueryText(),
            "select eng_eng, eng_rad, eng_br, eng_raddef, nc_a, nc_z, nc_dmode, elm_name, nc_i_num, nc_hl, nc_tsec, "
            "nc_1st_br_eng, nc_1st_br from q_eng_order_id where eng_eng > ? and eng_eng < ? and  eng_br > 0.1 ;");

  const WindowResult r = db_.linesInWindow(998.0f, 1002.0f);
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<double> found;
  for (const auto& l : r.lines) found.push_back(l.energy);
  // 998 and 1002 lie on the bounds; 1000.5 has exactly 0.1 % and 1001 less: none is returned.
  EXPECT_EQ(found, (std::vector<double>{999.0, 1000.0}));
  // The first run prepares the command, and later window queries reuse it.
  EXPECT_TRUE(db_.commandPrepared());

  // Box 0 cannot bring back a line of 0.1 % or less: the query already left it out.
  EnergyListFilter all;
  all.minProbability = 0.0f;
  all.halfWidth = 2.0f;
  // A half-width of 2 puts the strict bounds at 998 and 1002, so only 999 and 1000 show. A
  // half-width of 2.5 widens the window to 997.5–1002.5, taking in 998 and 1002 but not 1000.5 or
  // 1001, which are 0.1 % or less. Energies print with two decimals.
  EXPECT_EQ(energies(searchEnergyList(db_, 1000.0, all)), (std::vector<std::string>{"999.00", "1000.00"}));
  all.halfWidth = 2.5f;
  EXPECT_EQ(energies(searchEnergyList(db_, 1000.0, all)),
            (std::vector<std::string>{"998.00", "999.00", "1000.00", "1002.00"}));
}

TEST_F(NuclideQueries, WindowQueryReadsOneIndexInEnergyOrder) {
  // The search stays fast on a full database only while it needs no sort and no table reads for its lines.
  const QueryResult plan = db_.query("explain query plan " + energyWindowQueryText());
  ASSERT_TRUE(plan.ok()) << plan.error;
  std::string details;
  for (std::size_t i = 0; i < plan.records.size(); ++i) details += plan.records.text(i, "detail") + "\n";
  EXPECT_NE(details.find("COVERING INDEX eng_window"), std::string::npos) << details;
  EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << details;
}

TEST_F(NuclideQueries, WindowRowsInEnergyOrderWithTheirNuclideFields) {
  const WindowResult r = db_.linesInWindow(0.0f, 7000.0f);
  ASSERT_TRUE(r.ok()) << r.error;
  for (std::size_t i = 1; i < r.lines.size(); ++i) EXPECT_LE(r.lines[i - 1].energy, r.lines[i].energy);
  // The Co-60 line must carry its record's element, A, Z, state, modes, half-life and strongest
  // probability, all joined in by the view.
  const auto co =
      std::find_if(r.lines.begin(), r.lines.end(), [](const WindowLine& l) { return l.energy == 1332.492; });
  ASSERT_NE(co, r.lines.end());
  EXPECT_EQ(co->element, "Co");
  EXPECT_EQ(co->massNumber, 60);
  EXPECT_EQ(co->atomicNumber, 27);
  EXPECT_EQ(co->isomer, 0);
  EXPECT_EQ(co->decayModes, "B-");
  EXPECT_DOUBLE_EQ(co->halfLifeSeconds, 1.663442e8);
  EXPECT_DOUBLE_EQ(co->strongestProbability, 99.9826);
  // queriesRun counts every run since this database object was created; the first window query is
  // run one.
  EXPECT_EQ(db_.queriesRun(), 1);
  db_.linesInWindow(0.0f, 100.0f);
  EXPECT_EQ(db_.queriesRun(), 2);  // the same prepared command, run again
}

TEST_F(NuclideQueries, TotalRowsNeverShow) {
  EnergyListFilter filter;
  filter.halfWidth = 3.0f;
  // Window 30 to 36 keV: 30.625, 30.973, 31.0 (total), 35.0, 35.5 (total, the last accepted record).
  const EnergyList list = searchEnergyList(db_, 33.0, filter);
  ASSERT_TRUE(list.ok()) << list.error;
  // Only the 31.0 and 35.5 keV totals are hidden; the three XK rows remain.
  EXPECT_EQ(energies(list), (std::vector<std::string>{"30.63", "30.97", "35.00"}));
  for (const auto& row : list.rows) EXPECT_EQ(row.definition, "XK");
  // The grid holds one row more than the listed rows, and the hidden totals take no row.
  EXPECT_EQ(list.gridRows, 4);
}

TEST_F(NuclideQueries, RadiationAndDecayCodes) {
  struct Case {
    const char* text;
    int radiation;
    int decay;
  };
  // The table fixes both rules. radiationKindCode gives 4 for any E, else 3 for any A, else 2 for
  // B+ alone and 1 for B-, and 0 otherwise, so G, X and IT give 0. decayModeCode gives 4 for any
  // A, else 3 for IT, else 2 for EC, else 1 for B-, and 0 for B+ alone, G, X, E or an empty text.
  // Blanks around " B- " are ignored.
  const Case cases[] = {
      {"G", 0, 0},     {"X", 0, 0},    {" B- ", 1, 1},  {"B+", 2, 0},       {"A", 3, 4},
      {"E", 4, 0},     {"EC", 4, 2},   {"B-,EC", 4, 2}, {"EC,B+,B-", 4, 2}, {"IT", 0, 3},
      {"IT,B-", 1, 3}, {"A,SF", 3, 4}, {"B-A", 3, 4},   {"B-N", 1, 1},      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(radiationKindCode(c.text), c.radiation) << "\"" << c.text << "\"";
    EXPECT_EQ(decayModeCode(c.text), c.decay) << "\"" << c.text << "\"";
  }
}

TEST_F(NuclideQueries, DecayModeFilterCountsBetaAndCaptureAsCapture) {
  EnergyListFilter filter;
  filter.maxProbability = 200.0f;
  filter.maxMass = 250.0f;  // the default 238 hides Am-241
  // Reads the filter by reference on each call, so changes made between calls take effect.
  const auto names = [&](double energy) {
    std::vector<std::string> out;
    for (const auto& r : searchEnergyList(db_, energy, filter).rows) out.push_back(r.nuclide);
    return out;
  };
  filter.halfWidth = 100.0f;
  filter.mode = DecayModeChoice::BetaMinus;
  // 200 to 400 keV: Eu-152 344.28 ("EC,B+,B-": decay code 2, hidden under "B-" although it decays by B- too),
  // Ba-133 356.01 ("EC"), I-131 364.49 ("B-").
  EXPECT_EQ(names(300.0), (std::vector<std::string>{"I -131g"}));
  filter.mode = DecayModeChoice::EcBetaPlus;
  EXPECT_EQ(names(300.0), (std::vector<std::string>{"Eu-152g", "Ba-133g"}));
  // 45 to 105 keV: Co-60m 58.60 ("IT,B-": decay code 3), Am-241 59.54 ("A,SF"), Eu-152m2 89.85 ("IT").
  filter.halfWidth = 30.0f;
  filter.mode = DecayModeChoice::IsomericTransition;
  // "IT,B-" ranks as IT, so Co-60m joins Eu-152m2. First isomers appear as "m1" in this list,
  // unlike the plain "m" of a lookup name.
  EXPECT_EQ(names(75.0), (std::vector<std::string>{"Co- 60m1", "Eu-152m2"}));
  filter.mode = DecayModeChoice::Alpha;
  // "A,SF" ranks as alpha, so only Am-241 passes the alpha choice.
  EXPECT_EQ(names(75.0), (std::vector<std::string>{"Am-241g"}));
  filter.mode = DecayModeChoice::All;
  EXPECT_EQ(names(75.0), (std::vector<std::string>{"Co- 60m1", "Am-241g", "Eu-152m2"}));
}

TEST_F(NuclideQueries, RadiationKindFilter) {
  struct Case {
    RadiationKind kind;
    double energy;
    std::vector<std::string> names;
  };
  // Each kind takes lines of its own rad code, with X-rays counted as gamma; Na-22's 179.89 %
  // annihilation line needs the raised upper probability. Each case uses the decay mode
  // decayModeOptionsFor picks for its kind, with windows of ±150 keV.
  const Case cases[] = {
      {RadiationKind::Gamma, 520.0, {"Na- 22g", "I -131g"}},  // annihilation counts with the photons
      {RadiationKind::BetaMinusMax, 450.0, {"Co- 60g", "Sr- 90g"}},
      {RadiationKind::BetaPlusMax, 520.0, {"Na- 22g"}},
      {RadiationKind::Alpha, 5400.0, {"Am-241g"}},
      {RadiationKind::Electron, 1164.0, {}},  // 0.015 %: below the query's 0.1 %
  };
  for (const auto& c : cases) {
    EnergyListFilter filter;
    filter.kind = c.kind;
    filter.mode = decayModeOptionsFor(c.kind).selected;
    filter.halfWidth = 150.0f;
    filter.maxProbability = 200.0f;
    filter.maxMass = 250.0f;
    std::vector<std::string> names;
    for (const auto& r : searchEnergyList(db_, c.energy, filter).rows) names.push_back(r.nuclide);
    EXPECT_EQ(names, c.names) << "kind " << static_cast<int>(c.kind);
  }
}

TEST_F(NuclideQueries, LimitsOfTheRowFilter) {
  EnergyListFilter filter;
  filter.halfWidth = 100.0f;
  // N-16 (7.13 s) is below the default 60 s; opening the half-life limit shows it.
  EXPECT_TRUE(searchEnergyList(db_, 6128.0, filter).noData);
  filter.minHalfLife = 1.0f;
  EXPECT_EQ(searchEnergyList(db_, 6128.0, filter).rows.size(), 1u);
  // Limits are inclusive: Na-22's 179.89 % annihilation line needs an upper limit of at least 179.89.
  filter = EnergyListFilter{};
  filter.halfWidth = 1.0f;
  // 511 ± 1 keV holds only Na-22's 179.89 % annihilation line, above the default upper limit of
  // 100 %.
  EXPECT_TRUE(searchEnergyList(db_, 511.0, filter).noData);
  filter.maxProbability = 179.89f;
  EXPECT_EQ(searchEnergyList(db_, 511.0, filter).rows.size(), 1u);
  // The Z and mass limits are inclusive too. A minimum Z of 12 drops Na (Z 11) and 11 keeps it; a
  // maximum mass of 21 drops A 22.
  filter.minZ = 12.0f;
  EXPECT_TRUE(searchEnergyList(db_, 511.0, filter).noData);
  filter.minZ = 11.0f;
  filter.maxMass = 21.0f;
  EXPECT_TRUE(searchEnergyList(db_, 511.0, filter).noData);
}

TEST_F(NuclideQueries, RowTextsColoursAndStatus) {
  EnergyListFilter filter;
  filter.halfWidth = 1.0f;
  // 1332.2 ± 1 keV finds only Co-60's 1332.492 keV line, printed with two decimals.
  const EnergyList list = searchEnergyList(db_, 1332.2, filter);
  ASSERT_EQ(list.rows.size(), 1u);
  const EnergyListRow& r = list.rows[0];
  EXPECT_EQ(r.energy, "1332.49");
  EXPECT_EQ(r.probability, "99.98");
  EXPECT_EQ(r.nuclide, "Co- 60g");
  EXPECT_EQ(r.strongestEnergy, "1332.49");
  EXPECT_EQ(r.strongestProbability, "99.98");
  EXPECT_EQ(r.definition, "G");
  // The line is 0.292 keV from the cursor, within 0.5, so colour 10. 99.98 % is above 80 %, so 12.
  // 1.66e8 s is longer than 3.2e7 s, which already gives 10.
  EXPECT_EQ(r.energyColour, 10);
  EXPECT_EQ(r.probabilityColour, 12);
  EXPECT_EQ(r.halfLifeColour, 10);
  // The status gives the database file's date as yyyy/mm/dd.
  EXPECT_EQ(list.status, "DB Update : " + databaseFileDate(file()));
  EXPECT_EQ(list.status.size(), std::string("DB Update : yyyy/mm/dd").size());

  const EnergyList iodine = searchEnergyList(db_, 364.0, filter);
  ASSERT_EQ(iodine.rows.size(), 1u);
  EXPECT_EQ(iodine.rows[0].nuclide, "I -131g");
  EXPECT_EQ(iodine.rows[0].halfLife, "8.0252 d");
  EXPECT_EQ(iodine.rows[0].energyColour, 10);  // 0.489 keV away: within 0.5
  // 363.98 is 0.509 keV from 364.489, past the 0.5 keV limit, so the energy colour becomes 15.
  EXPECT_EQ(searchEnergyList(db_, 363.98, filter).rows[0].energyColour, 15);

  const EnergyList none = searchEnergyList(db_, 700.0, filter);
  // An empty window is "No Data", with a grid of two rows.
  EXPECT_TRUE(none.noData);
  EXPECT_EQ(none.gridRows, 2);
}

TEST(EnergyListColours, Thresholds) {
  // Probability colours: up to 1 % gives 15, above that up to 10 % gives 10, then 14 at 10.5, 11
  // at 30.5, 13 from 70.5 to 80, and 12 above 80. The exact bounds between 10 and 70.5 lie
  // somewhere between the tested points.
  const std::pair<double, int> probability[] = {{0.5, 15},  {1.0, 15},  {1.01, 10}, {10.0, 10},  {10.5, 14},
                                                {30.5, 11}, {70.5, 13}, {80.0, 13}, {80.01, 12}, {150.0, 12}};
  for (const auto& [p, colour] : probability) EXPECT_EQ(probabilityColour(p), colour) << p;
  // Half-life colours: up to an hour gives 15, just past it 14, from past a day up to a 365.25-day
  // year 11, and longer 10.
  const std::pair<double, int> halfLife[] = {{60.0, 15},    {3600.0, 15},    {3601.0, 14},
                                             {86401.0, 11}, {3.15576e7, 11}, {3.2e7, 10}};
  for (const auto& [t, colour] : halfLife) EXPECT_EQ(halfLifeColour(t), colour) << t;
  // The energy colour is 10 while the line is less than 0.5 keV from the cursor, and 15 from 0.5
  // keV on.
  EXPECT_EQ(energyColour(100.5, 100.0), 15);
  EXPECT_EQ(energyColour(100.49, 100.0), 10);
}

TEST(EnergyListLayout, CentresOnTheMiddleRow) {
  struct Case {
    int records;
    int gridRows;
    int top;
    int selected;
  };
  // (n + 1) / 2 rounded halves to even: 2.5 -> 2, 3.5 -> 4; the top row is never above 1.
  const Case cases[] = {{1, 2, 1, 1}, {2, 3, 1, 2},  {3, 4, 1, 2},        {4, 5, 1, 2},
                        {6, 7, 2, 4}, {9, 10, 3, 5}, {300, 301, 148, 150}};
  // The grid has one row more than the records, and the top row is the selected row less two,
  // never below 1. So 9 records select row 5 and show from row 3, 300 select 150 and show from
  // 148, and 4 select row 2 with the top still at 1.
  for (const auto& c : cases) {
    std::vector<WindowLine> records(static_cast<std::size_t>(c.records));
    for (auto& r : records) {
      r.rad = "G";
      r.probability = 50.0;
      r.halfLifeSeconds = 1e6;
      r.massNumber = 60;
      r.atomicNumber = 27;
      r.element = "Co";
    }
    const EnergyList list = buildEnergyList(records, EnergyListFilter{}, 0.0);
    EXPECT_EQ(list.gridRows, c.gridRows) << c.records;
    EXPECT_EQ(list.topRow, c.top) << c.records;
    EXPECT_EQ(list.selectedRow, c.selected) << c.records;
  }
}

TEST(EnergyListLayout, AHugeWindowKeepsTheRowsNearestTheCursor) {
  // 10000 lines 1 keV apart; the list holds 5000, centred on the line nearest 8000 keV.
  std::vector<WindowLine> records(10000);
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].energy = static_cast<double>(i);
    records[i].rad = "G";
    records[i].probability = 50.0;
    records[i].halfLifeSeconds = 1e6;
    records[i].massNumber = 60;
    records[i].atomicNumber = 27;
    records[i].element = "Co";
  }
  const EnergyList list = buildEnergyList(records, EnergyListFilter{}, 8000.2);
  // The list is cut to kMaxEnergyListRows. Near the upper end the block stops at the last line
  // instead of staying centred, so it runs from 5000 to 9999 keV.
  ASSERT_EQ(list.rows.size(), kMaxEnergyListRows);
  EXPECT_EQ(list.leftOutBelow, 5000u);
  EXPECT_EQ(list.leftOutAbove, 0u);
  EXPECT_EQ(list.rows.front().energy, "5000.00");
  EXPECT_EQ(list.rows.back().energy, "9999.00");
  const EnergyList middle = buildEnergyList(records, EnergyListFilter{}, 4000.0);
  // Around 4000 keV the block runs from 1501 to 6500, with 2499 lines below the selected one and
  // 2500 above. That leaves 1501 out below and 3499 above.
  EXPECT_EQ(middle.leftOutBelow, 1501u);
  EXPECT_EQ(middle.leftOutAbove, 3499u);
  EXPECT_EQ(middle.rows[static_cast<std::size_t>(middle.selectedRow - 1)].energy, "4000.00");
}

TEST_F(NuclideQueries, TheSameChannelTwiceRunsOneQuery) {
  // EnergyListSearch remembers its last request. An unchanged request returns no list and runs no
  // query.
  EnergyListSearch search;
  const EnergyListFilter filter;
  // At channel 0: the blank grid of 202 rows, no query.
  const int before = db_.queriesRun();
  // Channel 0 gives the blank grid at once, without touching the database.
  const auto blank = search.search(&db_, 0, 0.0, filter);
  ASSERT_TRUE(blank.has_value());
  EXPECT_EQ(blank->gridRows, kBlankGridRows);
  EXPECT_TRUE(blank->rows.empty());
  EXPECT_FALSE(blank->noData);
  EXPECT_EQ(db_.queriesRun(), before);
  // A second request for channel 0 is unchanged, so nothing is returned.
  EXPECT_FALSE(search.search(&db_, 0, 0.0, filter).has_value());

  ASSERT_TRUE(search.search(&db_, 2664, 1332.0, filter).has_value());
  EXPECT_EQ(db_.queriesRun(), before + 1);
  EXPECT_FALSE(search.search(&db_, 2664, 1332.0, filter).has_value());
  EXPECT_EQ(db_.queriesRun(), before + 1);
  // forceRefresh makes the next call run the query even though channel and energy are unchanged.
  search.forceRefresh();
  const auto again = search.search(&db_, 2664, 1332.0, filter);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->rows.at(0).nuclide, "Co- 60g");
  EXPECT_EQ(db_.queriesRun(), before + 2);

  // Without a database, and with a file that is none: errors, never "No Data".
  EnergyListSearch other;
  // A null database gives kNoDatabaseError instead of an empty "No Data" list.
  const auto noDatabase = other.search(nullptr, 10, 5.0, filter);
  ASSERT_TRUE(noDatabase.has_value());
  EXPECT_EQ(noDatabase->error, kNoDatabaseError);
  EXPECT_FALSE(noDatabase->noData);
  // Searching a database whose file does not exist fails, with an error that names the path.
  NuclideDatabase missing(file().parent_path() / "missing" / "isodex.mdb");
  const EnergyList failed = searchEnergyList(missing, 1332.0, filter);
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(failed.noData);
  EXPECT_NE(failed.error.find("missing"), std::string::npos);
}

TEST(EnergyListFilterSettings, BoxesAndOptions) {
  const EnergyListFilter f = filterFromBoxes(defaultFilterBoxes(), RadiationKind::Gamma, DecayModeChoice::All);
  EXPECT_FLOAT_EQ(f.minProbability, 0.1f);
  EXPECT_FLOAT_EQ(f.maxProbability, 100.0f);
  EXPECT_FLOAT_EQ(f.minHalfLife, 60.0f);
  EXPECT_FLOAT_EQ(f.maxHalfLife, 1e30f);
  EXPECT_FLOAT_EQ(f.maxMass, 238.0f);
  EXPECT_FLOAT_EQ(f.maxZ, 110.0f);
  EXPECT_FLOAT_EQ(f.halfWidth, 3.0f);
  std::array<std::string, 10> boxes = defaultFilterBoxes();
  // Box 0 is the minimum probability, box 5 the maximum mass and box 9 the half-width. Text after
  // a number is ignored, a box with no number reads as 0, and the half-width takes the absolute
  // value.
  boxes[0] = "5%";
  boxes[9] = "-2.5 keV";
  boxes[5] = "abc";
  const EnergyListFilter g = filterFromBoxes(boxes, RadiationKind::Alpha, DecayModeChoice::Alpha);
  EXPECT_FLOAT_EQ(g.minProbability, 5.0f);
  EXPECT_FLOAT_EQ(g.halfWidth, 2.5f);  // its absolute value
  EXPECT_FLOAT_EQ(g.maxMass, 0.0f);

  // Gamma allows every decay-mode option; alpha enables only the last option and electrons only
  // the first.
  const DecayModeOptions gamma = decayModeOptionsFor(RadiationKind::Gamma);
  EXPECT_EQ(gamma.enabled, (std::array<bool, 5>{true, true, true, true, true}));
  EXPECT_EQ(gamma.selected, DecayModeChoice::All);
  EXPECT_EQ(decayModeOptionsFor(RadiationKind::BetaMinusMax).selected, DecayModeChoice::BetaMinus);
  EXPECT_EQ(decayModeOptionsFor(RadiationKind::BetaPlusMax).selected, DecayModeChoice::EcBetaPlus);
  EXPECT_EQ(decayModeOptionsFor(RadiationKind::Alpha).enabled, (std::array<bool, 5>{false, false, false, false, true}));
  EXPECT_EQ(decayModeOptionsFor(RadiationKind::Electron).enabled,
            (std::array<bool, 5>{true, false, false, false, false}));
}

TEST_F(NuclideQueries, LookupQueriesAndStateConditions) {
  struct Case {
    const char* name;
    const char* element;  // bound to the first place
    double mass;          // bound to the second
    bool isomer;
  };
  // Names have seven characters or more: two for the element, "-" in the third place, the mass in
  // three, then a state letter where "m" selects isomers and anything else the ground state. The
  // element is bound with a capital then a lower-case letter, and "I " keeps its blank.
  const Case cases[] = {
      {"Eu-152m", "Eu", 152, true},  {"Eu-152g", "Eu", 152, false}, {"Co- 58m", "Co", 58, true},
      {"Co- 60g", "Co", 60, false},  {"Co- 60 ", "Co", 60, false},  {"CO- 60G", "Co", 60, false},
      {"I -131g", "I ", 131, false},
  };
  for (const auto& c : cases) {
    const auto q = nuclideQueryFor(c.name);
    ASSERT_TRUE(q.has_value()) << c.name;
    EXPECT_EQ(q->sql, std::string("select * from q_nuc where elm_name = ? and nc_a = ? and nc_i_num ") +
                          (c.isomer ? "> 0;" : "= 0;"))
        << c.name;
    ASSERT_EQ(q->parameters.size(), 2u);
    EXPECT_EQ(q->parameters[0].kind, FieldValue::Kind::Text);
    EXPECT_EQ(q->parameters[0].text, c.element) << c.name;
    EXPECT_EQ(q->parameters[1].number, c.mass) << c.name;
  }
  EXPECT_FALSE(nuclideQueryFor("Co-60").has_value());    // shorter than 7
  EXPECT_FALSE(nuclideQueryFor("Co 60g ").has_value());  // no "-" in the third place
  // Each key becomes an "or" condition on eng_nc, with the spacing shown.
  EXPECT_EQ(nuclideLinesQueryText({8, 9}), "select * from q_eng_order_id2 where eng_nc =8 or eng_nc =9 ");
}

TEST_F(NuclideQueries, TypedNamesNeverBecomeSqlText) {
  // A quote in the element once ended the SQL string; bound, it is a name that no record carries.
  for (const char* name : {"O'- 16g", "X'- 1 g"}) {
    // The quote is bound as part of the element, so the query runs without error and finds no
    // record.
    const auto r = lookupNuclide(db_, name);
    ASSERT_TRUE(r.has_value()) << name;
    EXPECT_EQ(r->error, "") << name;
    EXPECT_EQ(r->message, "This nucl. does not exist on DB!") << name;
  }
  // The integer 1 is bound twice to a query with one placeholder, and the query must fail rather
  // than ignore the extra value.
  FieldValue one;
  one.kind = FieldValue::Kind::Integer;
  one.number = 1;
  const QueryResult tooMany = db_.query("select * from q_nuc where nc_a = ?", {one, one});
  EXPECT_FALSE(tooMany.ok());
}

TEST_F(NuclideQueries, LookupShowsBothIsomersOrTheGroundState) {
  const auto m = lookupNuclide(db_, "Eu-152m");
  ASSERT_TRUE(m.has_value());
  // An "m" name finds every isomer, ids 9 and 10. Their modes are joined, each followed by "/",
  // and the listing shows the first isomer's half-life in seconds with six decimals.
  EXPECT_EQ(m->keys, (std::vector<long>{9, 10}));
  EXPECT_EQ(m->decayModes, "B-,EC,B+/IT/");
  EXPECT_EQ(m->listLines(), (std::vector<std::string>{"Nuclide    : Eu-152m", "Half Life  : 33521.760000 s",
                                                      "Decay Mode : B-,EC,B+/IT/"}));
  // The status shows the update date as year/month/day.
  EXPECT_EQ(m->status(), "Update : 2005/11/01");
  ASSERT_EQ(m->lines.size(), 3u);
  EXPECT_EQ(m->lines[0].energy, "841.59");
  // A definition joins the kind, the line number in three digits and the mode with "/", then the
  // raddef where there is one, as in "X002/B+/ANNIH".
  EXPECT_EQ(m->lines[0].definition, "G001/B-");
  // Both isomers' lines are listed: id 9's two lines first, then id 10's 89.847 keV line, coloured
  // 11 for 69.25 %.
  EXPECT_EQ(m->lines[2].energy, "89.85");
  EXPECT_EQ(m->lines[2].probability, "69.25");
  EXPECT_EQ(m->lines[2].probabilityColour, 11);

  const auto g = lookupNuclide(db_, "Eu-152g");
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->keys, (std::vector<long>{8}));
  EXPECT_EQ(g->decayModes, "EC,B+,B-/");

  const auto na = lookupNuclide(db_, "Na- 22g");
  ASSERT_TRUE(na.has_value());
  ASSERT_EQ(na->lines.size(), 3u);
  EXPECT_EQ(na->lines[1].definition, "X002/B+/ANNIH");
  // 179.89 % is above 80 %, so the colour is 12.
  EXPECT_EQ(na->lines[1].probabilityColour, 12);

  const auto iodine = lookupNuclide(db_, "I -131g");  // one-letter symbol: "I " finds "I"
  ASSERT_TRUE(iodine.has_value());
  EXPECT_EQ(iodine->keys, (std::vector<long>{6}));
}

TEST_F(NuclideQueries, LookupOfMissingOrLineLessNuclides) {
  // In-110 has a record but no lines, and Xe-135 has no record; both give the same message.
  // Co-58m's only line is 0.0397 %, so the lookup applies no 0.1 % cut.
  for (const char* name : {"In-110g", "Xe-135g", "Co- 58m"}) {
    const auto r = lookupNuclide(db_, name);
    ASSERT_TRUE(r.has_value()) << name;
    if (std::string(name) == "Co- 58m") {
      EXPECT_EQ(r->message, "") << "Co-58m has a line of 0.0397 %";
      continue;
    }
    EXPECT_EQ(r->message, "This nucl. does not exist on DB!") << name;
    EXPECT_TRUE(r->keys.empty());
    EXPECT_EQ(r->status(), "Update : ");
    EXPECT_TRUE(r->lines.empty());
  }
  // A name shorter than seven characters gives no result at all, not a message.
  EXPECT_FALSE(lookupNuclide(db_, "Eu").has_value());
}

TEST_F(NuclideQueries, TheSameNameTwiceRunsOneQuery) {
  // NuclideLookupState answers only when the name differs from the last one looked up. A repeat
  // returns nothing and runs no query.
  NuclideLookupState lookups;
  const int before = db_.queriesRun();
  ASSERT_TRUE(lookups.lookup(db_, "Co- 60g").has_value());
  EXPECT_EQ(db_.queriesRun(), before + 2);  // the nuclide records, then their lines
  EXPECT_FALSE(lookups.lookup(db_, "Co- 60g").has_value());
  EXPECT_EQ(db_.queriesRun(), before + 2);
  // Looking up another name and then the first again queries both, so only the last name is
  // remembered.
  EXPECT_TRUE(lookups.lookup(db_, "Co- 60m").has_value());
  EXPECT_TRUE(lookups.lookup(db_, "Co- 60g").has_value());
  EXPECT_FALSE(lookups.lookup(db_, "Co-6").has_value());  // too short, but remembered
  EXPECT_FALSE(lookups.lookup(db_, "Co-6").has_value());
}

TEST_F(NuclideQueries, StandardNuclideCheck) {
  struct Case {
    const char* element;
    const char* mass;
    const char* message;
    const char* name;
  };
  // On success the name is eight characters: the element padded to two, "-", the mass
  // right-aligned in three places, then the state letter and blanks to fill. Element case is
  // normalised. An element or mass box that is empty or only blanks gives "Check Elem" or "Check
  // Mass".
  const Case cases[] = {
      {"co", "60g", "", "Co- 60g "},
      {"CO", "60", "", "Co- 60  "},
      {"eu", "152m", "", "Eu-152m "},
      {"i", "131", "", "I -131  "},
      {"co", "60m", "", "Co- 60m "},
      {"co", "57", "This nucl. does not exist!", ""},
      {"in", "110", "This nucl. does not exist!", ""},  // a record without line data
      {"co", "", "Check Mass", ""},
      {"", "60", "Check Elem", ""},
      {"", "", "Check Elem", ""},  // the later message wins
      {"  ", " ", "Check Elem", ""},
  };
  for (const auto& c : cases) {
    const StandardNuclideCheck check = checkStandardNuclide(db_, c.element, c.mass);
    EXPECT_EQ(check.error, "");
    EXPECT_EQ(check.message, c.message) << c.element << " " << c.mass;
    EXPECT_EQ(check.name, c.name) << c.element << " " << c.mass;
  }
  // On success the boxes are rewritten: the element capitalised and the mass right-aligned as "
  // 60g". A refused mass stays as typed.
  const StandardNuclideCheck co = checkStandardNuclide(db_, "co", "60g");
  EXPECT_EQ(co.element, "Co");
  EXPECT_EQ(co.massBox, " 60g");
  const StandardNuclideCheck refused = checkStandardNuclide(db_, "co", "57");
  EXPECT_EQ(refused.massBox, "57");
}

TEST_F(NuclideQueries, ReferenceLinesOfAStandardNuclide) {
  // Built like the line query, plus a "G" condition and the key conditions grouped in parentheses.
  EXPECT_EQ(gammaLinesQueryText({4, 5}),
            "select * from q_eng_order_id2 where eng_rad = 'G' and (eng_nc =4 or eng_nc =5 )");

  // referenceLines takes the eight-character name that checkStandardNuclide produces.
  const ReferenceData co = referenceLines(db_, "Co- 60g ");
  EXPECT_TRUE(co.found);
  EXPECT_EQ(co.message, "");
  EXPECT_DOUBLE_EQ(co.halfLifeSeconds, 1.663442e8);
  ASSERT_EQ(co.lines.size(), 2u);  // gamma lines only, in database order
  EXPECT_FLOAT_EQ(co.lines[0].energy, 1173.228f);
  EXPECT_FLOAT_EQ(co.lines[0].probability, 99.85f);
  EXPECT_FLOAT_EQ(co.lines[1].energy, 1332.492f);

  const ReferenceData isomers = referenceLines(db_, "Eu-152m ");
  // For the isomers the keys are 9 and 10, and the half-life is the first isomer's.
  EXPECT_EQ(isomers.keys, (std::vector<long>{9, 10}));
  EXPECT_DOUBLE_EQ(isomers.halfLifeSeconds, 33521.76);
  EXPECT_EQ(isomers.lines.size(), 3u);

  const ReferenceData na = referenceLines(db_, "Na- 22g ");
  ASSERT_EQ(na.lines.size(), 1u);  // the annihilation line is no reference line
  EXPECT_FLOAT_EQ(na.lines[0].energy, 1274.537f);

  // Sr-90 exists but has no gamma, so the message is "No data" rather than the missing-record
  // text.
  const ReferenceData sr = referenceLines(db_, "Sr- 90g ");
  EXPECT_FALSE(sr.found);
  EXPECT_EQ(sr.message, "No data");

  const ReferenceData missing = referenceLines(db_, "Xe-135g ");
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.message, "This nucl. does not exist on DB!");

  // A name not in the padded form is neither found nor given a message.
  const ReferenceData silent = referenceLines(db_, "Co60");
  EXPECT_FALSE(silent.found);
  EXPECT_EQ(silent.message, "");
}

TEST_F(NuclideQueries, ViewsAnswerTheProgramsQueryTextsUnchanged) {
  // Each field the program's query texts read must exist as a column of the views.
  const QueryResult nuc = db_.query("select * from q_nuc where elm_name ='I ' and nc_a = 131 and nc_i_num = 0;");
  ASSERT_TRUE(nuc.ok()) << nuc.error;
  ASSERT_EQ(nuc.records.size(), 1u);
  for (const char* field : {"elm_name", "nc_a", "nc_i_num", "nc_id", "nc_hl", "nc_tsec", "nc_1st_br", "nc_eng_update",
                            "nc_dmode", "nc_z", "nc_1st_br_eng"}) {
    EXPECT_GE(nuc.records.column(field), 0) << field;
  }
  const QueryResult lines = db_.query("select * from q_eng_order_id2 where eng_nc =7 ");
  ASSERT_TRUE(lines.ok()) << lines.error;
  for (const char* field : {"eng_nc", "eng_eng", "eng_br", "eng_rad", "eng_gam_num", "eng_dmode", "eng_raddef"})
    EXPECT_GE(lines.records.column(field), 0) << field;
  std::vector<double> numbers;
  for (std::size_t i = 0; i < lines.records.size(); ++i) numbers.push_back(lines.records.number(i, "eng_gam_num"));
  // q_eng_order_id2 returns Ba-133's lines in line-number order.
  EXPECT_EQ(numbers, (std::vector<double>{1, 2, 3, 4, 5, 6}));

  const QueryResult bad = db_.query("select * from no_such_table");
  EXPECT_FALSE(bad.ok());
  // Query errors name the database file.
  EXPECT_NE(bad.error.find(file().string()), std::string::npos);

  const InfoResult info = db_.info();
  ASSERT_TRUE(info.ok()) << info.error;
  EXPECT_EQ(info.info.sourceLibrary, "test library");
  // info() counts the fifteen records written from fixtureLibrary.
  EXPECT_EQ(info.info.nuclides, 15);
}

TEST(NuclideDatabaseFile, OpenFailuresNameTheFile) {
  TempFolder folder;
  NuclideDatabase missing(folder.path() / "isodex.mdb");
  // open() returns an error text, empty on success; this one names the missing path.
  const std::string noFile = missing.open();
  EXPECT_NE(noFile.find((folder.path() / "isodex.mdb").string()), std::string::npos);
  EXPECT_NE(noFile.find("does not exist"), std::string::npos);
  EXPECT_FALSE(missing.connected());
  const EnergyList list = searchEnergyList(missing, 661.0, EnergyListFilter{});
  EXPECT_FALSE(list.ok());

  const std::filesystem::path text = folder.path() / "text.mdb";
  // A text file is not SQLite, and the error still names it.
  std::ofstream(text) << "not a database at all, just some words to fill the header page of a file\n";
  NuclideDatabase notSqlite(text);
  EXPECT_NE(notSqlite.open().find(text.string()), std::string::npos);

  const std::filesystem::path other = folder.path() / "other.mdb";
  {
    SqliteConnection db;
    std::string error;
    ASSERT_TRUE(db.open(other.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error)) << error;
    ASSERT_TRUE(db.exec("create table t (x);", error)) << error;
  }
  NuclideDatabase otherDb(other);
  const std::string why = otherDb.open();
  EXPECT_NE(why.find("is not a nuclide database"), std::string::npos) << why;
  EXPECT_FALSE(otherDb.connected());
}

TEST(NuclideDatabaseFile, WritesWholeOrNotAtAll) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "isodex.mdb";
  std::ofstream(file) << "old contents";
  NuclideLibrary bad = fixtureLibrary();
  // A repeated key fails partway through. The old file must stay as it was, and no temporary file
  // may remain in the folder.
  bad.nuclides.push_back(bad.nuclides.front());  // the same key twice: refused half-way through
  const std::string error = writeLibrary(bad, file);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  std::ifstream in(file);
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contents, "old contents");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            1);

  // A valid library replaces the old file, again leaving exactly one file.
  EXPECT_EQ(writeLibrary(fixtureLibrary(), file), "");
  NuclideDatabase db(file);
  EXPECT_EQ(db.open(), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            1);

  // Writing into a folder that does not exist fails with "does not exist".
  const std::string noFolder = writeLibrary(fixtureLibrary(), folder.path() / "missing" / "isodex.mdb");
  EXPECT_NE(noFolder.find("does not exist"), std::string::npos) << noFolder;
}

TEST(NuclideDisplayDate, StoredDatesAsYearMonthDay) {
  // Stored dates become year/month/day with the time part dropped; a text that is no date passes
  // through unchanged.
  EXPECT_EQ(displayDate("2005-11-01"), "2005/11/01");
  EXPECT_EQ(displayDate("2025-01-31 12:00:00"), "2025/01/31");
  EXPECT_EQ(displayDate(""), "");
  EXPECT_EQ(displayDate("unknown"), "unknown");
}

}  // namespace
}  // namespace orvane::nuclides
