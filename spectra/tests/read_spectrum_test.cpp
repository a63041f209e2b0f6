/*
 * Checks the spectrum type table and the dispatch that reads a file by its type number. The first
 * three tests cover the table's rows, lookup by number and its limits, the joined dialog filter,
 * case-insensitive name-part matching, base names, and which file names lead to exactly one type.
 * The last three write files into scratch folders and call readSpectrumFile. They check that a
 * wrong name part, a missing file or an unknown type fails with a message naming the file, and
 * that an upper-case extension is still read.
 */
#include "spectra/read_spectrum.h"

#include <gtest/gtest.h>

#include "spectra/spectrum_types.h"
#include "spectra/tests/fixture_builders.h"

namespace orvane::spectra {
namespace {

TEST(SpectrumTypes, ListTextsFiltersNamePartsAndMcaNumbers) {
  // Each row gives the type number, list text, filter text, name part and MCA number; type 1 alone
  // has an empty name part and an MCA number of -1.
  const struct {
    int number;
    const char* list;
    const char* filter;
    const char* part;
    int mca;
  } expected[] = {
      {1, "ORTEC, SEIKO (*.chn)", "ORTEC, SEIKO (chn)|*.chn", "", -1},
      {2, "Win Oxford (*.asc)", "Win Oxford (asc)|*.asc", ".asc", 444},
      {3, "DOS Oxford (*.asc)", "DOS Oxford (asc)|*.asc", ".asc", 445},
      {4, "Labo (binary)(*.dat)", "Labo (binary)|*.dat", ".dat", 101},
      {5, "Labo v1.54(binary)(*.dat)", "Labo v1.54(binary)|*.dat", ".dat", 101},
      {6, "CANBERRA35+ RS232C(*.txt)", "CANBERRA35+ RS232C (txt)|*.txt", ".txt", 445},
      {7, "NAIG E-560  RS232C(*.txt)", "NAIG E-560  RS232C (txt)|*.txt", ".txt", 560},
      {8, "IAEA/ORTEC SPE (*.spe)", "IAEA/ORTEC SPE (spe)|*.spe", ".spe", 1},
      {9, "IEC 1455 text (*.iec)", "IEC 1455 text (iec)|*.iec", ".iec", 1},
      {10, "ANSI N42.42 XML (*.n42)", "ANSI N42.42 XML (n42)|*.n42", ".n42", 1},
      {11, "CNF binary (*.cnf)", "CNF binary (cnf)|*.cnf", ".cnf", 1},
  };
  ASSERT_EQ(spectrumTypes().size(), 11u);
  for (const auto& e : expected) {
    const SpectrumType* t = findSpectrumType(e.number);
    ASSERT_NE(t, nullptr) << e.number;
    EXPECT_STREQ(t->listText, e.list);
    EXPECT_STREQ(t->filterText, e.filter);
    EXPECT_STREQ(t->namePart, e.part);
    EXPECT_EQ(t->mcaNumber, e.mca);
  }
  // Numbers just outside the range 1 to 11 return null at both ends.
  EXPECT_EQ(findSpectrumType(0), nullptr);
  EXPECT_EQ(findSpectrumType(12), nullptr);
  EXPECT_EQ(typeNumberRange(), "1 to 11");
  // The joined filter is every type's filter in number order, separated by '|', with a final "All
  // File|*.*" entry.
  EXPECT_EQ(allTypesFilter(),
            "ORTEC, SEIKO (chn)|*.chn|Win Oxford (asc)|*.asc|DOS Oxford (asc)|*.asc|Labo (binary)|*.dat"
            "|Labo v1.54(binary)|*.dat|CANBERRA35+ RS232C (txt)|*.txt|NAIG E-560  RS232C (txt)|*.txt"
            "|IAEA/ORTEC SPE (spe)|*.spe|IEC 1455 text (iec)|*.iec|ANSI N42.42 XML (n42)|*.n42"
            "|CNF binary (cnf)|*.cnf|All File|*.*");
}

TEST(SpectrumTypes, NamePartsAndBaseNames) {
  EXPECT_TRUE(nameFitsType(*findSpectrumType(2), "abc.asc"));
  EXPECT_TRUE(nameFitsType(*findSpectrumType(2), "ABC.ASC")) << "letter case is ignored";
  EXPECT_FALSE(nameFitsType(*findSpectrumType(2), "data.txt"));
  EXPECT_TRUE(nameFitsType(*findSpectrumType(8), "Pottery.Spe"));
  // Type 1's name part is empty, so any name fits it.
  EXPECT_TRUE(nameFitsType(*findSpectrumType(1), "anything"));
  EXPECT_EQ(baseNameOf("abc.asc"), "abc");
  EXPECT_EQ(baseNameOf("cave pottery.Spe"), "cave pottery");
  EXPECT_EQ(baseNameOf("x.chn"), "x");
  // A name that is only an extension, or too short to hold one, gives an empty base name.
  EXPECT_EQ(baseNameOf(".asc"), "");
  EXPECT_EQ(baseNameOf("ab"), "");
}

// ".asc", ".dat" and ".txt" each belong to two types in the table, so those names give 0; only the
// final extension counts, so "x.n42.bak" also gives 0.
TEST(SpectrumTypes, ExtensionsThatNameOneType) {
  const std::pair<const char*, int> cases[] = {
      {"a.chn", 1},     {"B.Spe", 8},      {"2019_Sample1A.IEC", 9},
      {"case.n42", 10}, {"field.CNF", 11}, {"shared.asc", 0},
      {"x.dat", 0},     {"x.txt", 0},      {"noext", 0},
      {"x.n42.bak", 0},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(typeForFileName(name), type) << name;
}

TEST(ReadSpectrumFile, WrongNamePartRunsNoReader) {
  const auto dir = testing::scratchFolder("dispatch");
  testing::writeFile(dir / "data.txt", "anything");
  // Type 2 expects ".asc"; the message quotes that part and names the file instead of reading the
  // text.
  const ReadResult r = readSpectrumFile(2, (dir / "data.txt").string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("\".asc\""), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("data.txt"), std::string::npos) << r.message;
}

TEST(ReadSpectrumFile, MissingFilesAndUnknownTypesAreNamed) {
  const auto dir = testing::scratchFolder("dispatch-missing");
  const ReadResult missing = readSpectrumFile(8, (dir / "gone.spe").string());
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("gone.spe: no such file"), std::string::npos) << missing.message;
  // 12 is one past the last type number.
  EXPECT_FALSE(readSpectrumFile(12, (dir / "x.spe").string()).ok);
  EXPECT_FALSE(parseSpectrum(0, "", "x").ok);
}

TEST(ReadSpectrumFile, UpperCaseExtensionIsRead) {
  const auto dir = testing::scratchFolder("dispatch-case");
  // A minimal SPE file: times, then a range of channels 0 to 1 and their two counts.
  testing::writeFile(dir / "A.SPE", "$MEAS_TIM:\r\n10 11\r\n$DATA:\r\n0 1\r\n4\r\n5\r\n");
  const ReadResult r = readSpectrumFile(8, (dir / "A.SPE").string());
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.spectrum.counts, (std::vector<std::int32_t>{4, 5}));
}

}  // namespace
}  // namespace orvane::spectra
