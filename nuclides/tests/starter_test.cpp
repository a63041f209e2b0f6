// The starter database: the eleven default standard nuclides, usable before the full build, and typed values that
// agree with the full database where the decay data is there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/nuclide_name.h"
#include "nuclides/database.h"
#include "nuclides/database_writer.h"
#include "nuclides/library_builder.h"
#include "nuclides/reference_lines.h"
#include "nuclides/standard_nuclide.h"
#include "nuclides/tests/test_database.h"

namespace orvane::nuclides {
namespace {

using testing::TempFolder;

// The standard nuclide list when no settings file exists.
const char* const kDefaultStandards[] = {"Am-241g", "Ba-133g", "Co- 60g", "Co- 57g", "Cs-137g", "Eu-152g",
                                         "Mn- 56g", "Na- 22g", "Sb-125g", "Ta-182g", "Y - 88g"};

// Each test gets a fresh temporary folder holding a newly written starter database, and the
// returned text must be empty or the test stops before it runs.
class StarterDatabase : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(writeStarterDatabase(file_), ""); }
  TempFolder folder_;
  // This works only because folder_ is declared above file_, so the folder is built before its
  // path is read.
  std::filesystem::path file_ = folder_.path() / "isodex.mdb";
};

TEST_F(StarterDatabase, HoldsTheDefaultStandardNuclides) {
  NuclideDatabase db(file_);
  for (const char* name : kDefaultStandards) {
    // The first two characters give the element and everything from the fourth on gives the mass,
    // so "Co- 60g" gives "Co" and " 60g", and "Y - 88g" gives "Y " and " 88g".
    const std::string element(name, 2);
    const std::string mass = std::string(name + 3);
    const StandardNuclideCheck check = checkStandardNuclide(db, element, mass);
    EXPECT_TRUE(check.accepted()) << name << ": " << check.message << check.error;
    EXPECT_EQ(check.name, standardNuclideName(element, mass)) << name;

    const ReferenceData ref = referenceLines(db, name);
    EXPECT_TRUE(ref.found) << name << ": " << ref.message << ref.error;
    EXPECT_GT(ref.halfLifeSeconds, 0.0) << name;
    EXPECT_FALSE(ref.lines.empty()) << name;
  }
  const InfoResult info = db.info();
  ASSERT_TRUE(info.ok()) << info.error;
  EXPECT_EQ(info.info.nuclides, 11);
  EXPECT_EQ(info.info.builder, "orvane nucdb starter");
  // Only the length of the build date is checked, which is the 19 characters of the pattern, not
  // its value.
  EXPECT_EQ(info.info.buildDate.size(), std::string("YYYY-MM-DD HH:MM:SS").size());
}

TEST_F(StarterDatabase, RecordsAreConsistent) {
  NuclideDatabase db(file_);
  const QueryResult nuc = db.query("select * from q_nuc");
  ASSERT_TRUE(nuc.ok()) << nuc.error;
  ASSERT_EQ(nuc.records.size(), 11u);
  for (std::size_t i = 0; i < nuc.records.size(); ++i) {
    const RecordSet& r = nuc.records;
    const std::string name = r.text(i, "nc_name");
    // The half-life text has the builder's style.
    EXPECT_EQ(r.text(i, "nc_hl"), halfLifeText(r.number(i, "nc_tsec"))) << name;
    // Each stored name must equal the one rebuilt from the element and the integer mass number.
    EXPECT_EQ(name, recordName(r.text(i, "elm_name"), static_cast<int>(r.number(i, "nc_a")), 0));

    const QueryResult lines = db.query("select * from q_eng_order_id2 where eng_nc =" + r.text(i, "nc_id") + " ");
    ASSERT_TRUE(lines.ok()) << lines.error;
    double strongest = 0.0;
    double strongestEnergy = 0.0;
    for (std::size_t k = 0; k < lines.records.size(); ++k) {
      // Lines must be numbered from 1 in the order the query returns them, so row k carries number
      // k+1.
      EXPECT_EQ(lines.records.number(k, "eng_gam_num"), static_cast<double>(k + 1)) << name;
      const double br = lines.records.number(k, "eng_br");
      // Only "G" rows count, and the strict comparison keeps the first of equal branching ratios;
      // a nuclide with no such rows must store 0 for both fields.
      if (lines.records.text(k, "eng_rad") == "G" && br > strongest) {
        strongest = br;
        strongestEnergy = lines.records.number(k, "eng_eng");
      }
    }
    EXPECT_DOUBLE_EQ(r.number(i, "nc_1st_br"), strongest) << name;
    EXPECT_DOUBLE_EQ(r.number(i, "nc_1st_br_eng"), strongestEnergy) << name;
  }
}

TEST_F(StarterDatabase, AgreesWithTheFullDatabase) {
  const auto full = testing::fullDatabase();
  // Without the full decay data the comparison cannot run, so the test is skipped rather than
  // failed.
  if (!full) GTEST_SKIP() << "decay data not found under " << ORVANE_SHARED_DIR;
  NuclideDatabase starter(file_);
  NuclideDatabase built(*full);
  const QueryResult nuc = starter.query("select * from q_nuc");
  ASSERT_TRUE(nuc.ok());
  for (std::size_t i = 0; i < nuc.records.size(); ++i) {
    const std::string name = nuc.records.text(i, "nc_name");
    const QueryResult twin = built.query("select * from q_nuc where nc_name = '" + name + "'");
    ASSERT_TRUE(twin.ok() && twin.records.size() == 1u) << name;
    // Half-lives are compared as a ratio, so they must agree to a relative 1e-5 whatever their
    // size.
    EXPECT_NEAR(nuc.records.number(i, "nc_tsec") / twin.records.number(0, "nc_tsec"), 1.0, 1e-5) << name;
    EXPECT_EQ(nuc.records.text(i, "nc_dmode"), twin.records.text(0, "nc_dmode")) << name;

    const QueryResult lines =
        starter.query("select * from q_eng_order_id2 where eng_nc =" + nuc.records.text(i, "nc_id") + " ");
    const QueryResult fullLines =
        built.query("select * from q_eng_order_id2 where eng_nc =" + twin.records.text(0, "nc_id") + " ");
    // Only the starter's lines are checked, so extra lines in the full database are allowed.
    for (std::size_t k = 0; k < lines.records.size(); ++k) {
      const double e = lines.records.number(k, "eng_eng");
      const double br = lines.records.number(k, "eng_br");
      const std::string rad = lines.records.text(k, "eng_rad");
      bool matched = false;
      // A line matches when the radiation type is equal, the energy is within 0.01, and the
      // branching ratio is within 0.5 % plus 0.005; for br 85.1 that allows 0.4305.
      for (std::size_t m = 0; m < fullLines.records.size() && !matched; ++m) {
        matched = fullLines.records.text(m, "eng_rad") == rad &&
                  std::fabs(fullLines.records.number(m, "eng_eng") - e) < 0.01 &&
                  std::fabs(fullLines.records.number(m, "eng_br") - br) <= 0.005 * br + 0.005;
      }
      // The message names the nuclide, type, energy and ratio of the first unmatched line to find.
      EXPECT_TRUE(matched) << name << " " << rad << " " << e << " keV " << br << " %";
    }
  }
}

}  // namespace
}  // namespace orvane::nuclides
