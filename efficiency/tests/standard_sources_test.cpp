// The registry of standard sources: label checks (the last failing check speaks), certificate dates, the two lists.
#include "efficiency/standard_sources.h"

#include <gtest/gtest.h>

#include "efficiency/tests/test_support.h"
#include "nuclides/database.h"

namespace orvane::efficiency {
namespace {

// A label input that passes every check, with its certificate time at midnight; each case below
// changes one box of it.
LabelInput valid() {
  return LabelInput{"Eu-152 point source", "Eu-152g ", "201711010000", "484000", "7000"};
}

// One table row: a description printed when the row fails, the boxes as typed, and the message
// expected from validateLabel, where an empty message means the label is accepted.
struct LabelCase {
  const char* what;
  LabelInput input;
  const char* message;
};

TEST(LabelValidation, TheLastFailingCheckGivesTheMessage) {
  // Copies the valid input and applies one edit to it, so each case differs from an accepted label
  // only where its lambda says.
  auto with = [](auto change) {
    LabelInput in = valid();
    change(in);
    return in;
  };
  // The rows mark the ranges: years before 1950 are refused, hour 24 passes while 25 does not,
  // minute 60 is refused, an error of 0 passes but a negative one does not, and an activity fits
  // only within its 10-character field, so "4.84E+05" passes while "4.84000E+05" does not. The
  // last two rows show that when several checks fail, the label check's message is returned.
  const LabelCase cases[] = {
      {"a certificate dated at midnight", valid(), ""},
      {"1 January 1950, 01:00", with([](LabelInput& i) { i.date = "195001010100"; }), ""},
      {"any date in 1949", with([](LabelInput& i) { i.date = "194912312359"; }), "Too early Year"},
      {"month 13", with([](LabelInput& i) { i.date = "201713010100"; }), "Check Month"},
      {"30 February", with([](LabelInput& i) { i.date = "201702300100"; }), "Check Date"},
      {"29 February of a leap year", with([](LabelInput& i) { i.date = "202402291200"; }), ""},
      {"hour 24", with([](LabelInput& i) { i.date = "201711012400"; }), ""},
      {"hour 25", with([](LabelInput& i) { i.date = "201711012500"; }), "Check Hour"},
      {"minute 60", with([](LabelInput& i) { i.date = "201711010160"; }), "Check Min"},
      {"no minutes", with([](LabelInput& i) { i.date = "2017110101"; }), "Check Date"},
      {"letters in the date", with([](LabelInput& i) { i.date = "2017-11-0100"; }), "Check Date"},
      {"empty date", with([](LabelInput& i) { i.date = ""; }), "Check Date"},
      {"empty error", with([](LabelInput& i) { i.activityError = " "; }), "Check error(Bq)"},
      {"negative error", with([](LabelInput& i) { i.activityError = "-1"; }), "Check error(Bq)"},
      {"error 0", with([](LabelInput& i) { i.activityError = "0"; }), ""},
      {"activity 0", with([](LabelInput& i) { i.activity = "0"; }), "Check Activity(Bq)"},
      {"activity not a number", with([](LabelInput& i) { i.activity = "4.8kBq"; }), "Check Activity(Bq)"},
      {"activity wider than its field", with([](LabelInput& i) { i.activity = "4.84000E+05"; }), "Check Activity(Bq)"},
      {"activity in exponent form", with([](LabelInput& i) { i.activity = "4.84E+05"; }), ""},
      {"no nuclide", with([](LabelInput& i) { i.nuclide = ""; }), "Check Std Nucl"},
      {"bad year and no label", with([](LabelInput& i) {
         i.date = "194901010100";
         i.label = "";
       }),
       "Check Label"},
      {"every box empty", LabelInput{}, "Check Label"},
  };
  // Every row is checked, and its description tells which one failed.
  for (const auto& c : cases) EXPECT_EQ(validateLabel(c.input), c.message) << c.what;
}

// Hour 24 rolls over to 00:00 of the next day, even across a year end (2017-12-31 24:30 becomes
// 2018-01-01 00:30); an impossible day, hour 25 or fewer than twelve digits gives no value.
TEST(CertificateDate, MidnightAndHour24AreRealTimes) {
  struct Case {
    const char* digits;
    std::optional<CivilDateTime> expected;
  };
  const Case cases[] = {
      {"201711010000", CivilDateTime{2017, 11, 1, 0, 0, 0}},
      {"201711012400", CivilDateTime{2017, 11, 2, 0, 0, 0}},
      {"201712312430", CivilDateTime{2018, 1, 1, 0, 30, 0}},
      {"202402291315", CivilDateTime{2024, 2, 29, 13, 15, 0}},
      {"201702300000", std::nullopt},
      {"201711012500", std::nullopt},
      {"20171101", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const DateParse d = parseCertificateDate(c.digits);
    EXPECT_EQ(d.value, c.expected) << c.digits;
    // For every row the message is empty exactly when a value is expected.
    EXPECT_EQ(d.message.empty(), c.expected.has_value()) << c.digits;
  }
}

TEST(Certificate, ALabelFromAnEditedFileIsRefusedWithItsNumberNamed) {
  // The date 30 February makes this label unreadable, and the message has to name both its index
  // and its text.
  SourceLabel label = SourceLabel::fromTexts("Co-60 box", "Co- 60g", "201702300000", "1000", "10");
  const CertificateRead r = readCertificate(label, 4);
  EXPECT_FALSE(r.value);
  EXPECT_NE(r.message.find("label 4 (\"Co-60 box\")"), std::string::npos) << r.message;

  // The same label with hour 24 reads as 2 November 00:00, with its activity text read as a
  // number.
  label = SourceLabel::fromTexts("Co-60 box", "Co- 60g", "201711012400", "1000", "10");
  const CertificateRead ok = readCertificate(label, 4);
  ASSERT_TRUE(ok.value) << ok.message;
  EXPECT_EQ(ok.value->date, (CivilDateTime{2017, 11, 2, 0, 0, 0}));
  EXPECT_EQ(ok.value->activity, 1000.0);
}

TEST(SourceLabel, RecordHasFixedFieldsOf64Characters) {
  // The label text is longer than its 24-character field and gets cut to fit.
  const SourceLabel l =
      SourceLabel::fromTexts("A label longer than twenty-four characters", "Eu-152g", "201711010000", "484000", "7000");
  const std::string record = l.record();
  ASSERT_EQ(record.size(), 64u);
  // The record is the five fields side by side: label 24, nuclide 8, date 12, activity 10 and
  // error 10 characters, each padded with blanks, 64 in all.
  EXPECT_EQ(record, "A label longer than twenEu-152g 201711010000484000    7000      ");
  // Reading the record back gives a label equal to the one built from the texts.
  EXPECT_EQ(SourceLabel::fromRecord(record), l);
  // A record whose trailing blanks were lost reads the same.
  EXPECT_EQ(SourceLabel::fromRecord("A label longer than twenEu-152g 201711010000484000    7000"), l);
}

// addLabel returns no notice on success and a notice with text and title on refusal; a refused
// label leaves the list unchanged, and the list stops growing at kMaxSourceLabels.
TEST(StandardSources, LabelsAreAddedAfterTheChecksAndRefusedPastTheCapacity) {
  StandardSources s;
  LabelInput bad = valid();
  bad.date = "194901010100";
  const auto refused = s.addLabel(bad);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->text, "Too early Year");
  EXPECT_EQ(refused->title, "ERROR");
  EXPECT_TRUE(s.labels().empty());

  // Fills the list to capacity with every add required to succeed; the next one is then refused.
  for (std::size_t i = 0; i < kMaxSourceLabels; ++i) ASSERT_FALSE(s.addLabel(valid())) << i;
  const auto full = s.addLabel(valid());
  ASSERT_TRUE(full);
  EXPECT_EQ(full->text, "List > 128");
  EXPECT_EQ(s.labels().size(), kMaxSourceLabels);
}

// deleteLabels takes first and last row numbers counted from 1, both included; a range running
// upwards or past the last row is refused and leaves the list as it was, and rows 2 to 3 of five
// remove "source 2" and "source 3".
TEST(StandardSources, DeletingRowsTwoToThreeOfFiveLeavesOneFourFive) {
  StandardSources s;
  for (int i = 1; i <= 5; ++i) {
    LabelInput in = valid();
    in.label = "source " + std::to_string(i);
    ASSERT_FALSE(s.addLabel(in));
  }
  EXPECT_FALSE(s.deleteLabels(3, 2));  // a selection running upwards
  EXPECT_FALSE(s.deleteLabels(5, 6));  // past the end
  ASSERT_TRUE(s.deleteLabels(2, 3));
  ASSERT_EQ(s.labels().size(), 3u);
  EXPECT_EQ(trimmedText(s.labels()[0].label), "source 1");
  EXPECT_EQ(trimmedText(s.labels()[1].label), "source 4");
  EXPECT_EQ(trimmedText(s.labels()[2].label), "source 5");
}

TEST(StandardSources, NuclidesAreCheckedAgainstTheDatabase) {
  // A fresh starter database is written to a scratch folder for this test alone.
  nuclides::NuclideDatabase db(nuclides::NuclideDatabase::fileInDirectory(testing::starterDatabaseFolder("nucl")));
  StandardSources s;
  ASSERT_EQ(s.nuclides(), defaultStandardNuclides());
  ASSERT_EQ(s.nuclides().size(), 11u);

  // An unknown element is refused, and the element box comes back capitalised, "xx" becoming "Xx".
  const auto unknown = s.addNuclide(db, "xx", "60");
  ASSERT_TRUE(unknown.refusal);
  EXPECT_EQ(unknown.refusal->text, "This nucl. does not exist!");
  EXPECT_EQ(unknown.elementBox, "Xx");

  const auto noMass = s.addNuclide(db, "co", "");
  ASSERT_TRUE(noMass.refusal);
  EXPECT_EQ(noMass.refusal->text, "Check Mass");

  // A valid nuclide is stored in its padded form "Co- 60g ", and both boxes come back empty for
  // the next entry.
  const auto added = s.addNuclide(db, "co", "60g");
  EXPECT_FALSE(added.refusal);
  EXPECT_TRUE(added.added);
  EXPECT_TRUE(added.elementBox.empty() && added.massBox.empty());
  EXPECT_EQ(s.nuclides().back(), "Co- 60g ");

  while (s.nuclides().size() < kMaxStandardNuclides) ASSERT_TRUE(s.addNuclide(db, "Cs", "137").added);
  const auto full = s.addNuclide(db, "Cs", "137");
  ASSERT_TRUE(full.refusal);
  // The nuclide list's refusal has the title "error", where the label list's uses "ERROR".
  EXPECT_EQ(full.refusal->text, "List > 64");
  EXPECT_EQ(full.refusal->title, "error");
}

// Index 0 is kept, and -1 or an index equal to the list length (11 for the defaults) is refused;
// deleting index 2 moves the later names up, so "Co- 57g" takes its place.
TEST(StandardSources, TheFirstNuclideCannotBeDeleted) {
  StandardSources s;
  EXPECT_FALSE(s.deleteNuclide(0));
  EXPECT_FALSE(s.deleteNuclide(-1));
  EXPECT_FALSE(s.deleteNuclide(11));
  ASSERT_TRUE(s.deleteNuclide(2));
  EXPECT_EQ(s.nuclides()[2], "Co- 57g");
  EXPECT_EQ(s.nuclides().size(), 10u);
}

}  // namespace
}  // namespace orvane::efficiency
