// The readers against the real spectra of the shared folder: every CHN, SPE, IEC 1455, N42 and CNF file of its
// manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/text_file.h"
#include "spectra/chn_file.h"
#include "spectra/read_spectrum.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {
namespace {

namespace fs = std::filesystem;

// Built from the ORVANE_SHARED_DIR definition; every test here skips when the manifest or the
// folder is absent.
const fs::path kSpectra = fs::path(ORVANE_SHARED_DIR) / "spectra";

// One row of the manifest table.
struct ManifestRow {
  // Path of the spectrum file relative to the spectra folder.
  std::string file;
  std::string format;
  int channels = 0;
  // Live and real times in seconds as the manifest prints them.
  double live = 0, real = 0;
  // Sum of all counts; -1 when the manifest cell is empty.
  long long total = 0;
};

// Strips spaces only, not tabs; a string of only spaces gives an empty string.
std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Keeps only Markdown table rows that begin with "| " and whose format cell starts with
// formatPrefix, so header and separator rows drop out. For example "| a.chn | ORTEC CHN | 8192 |
// 100.5 | 101 | 12345 |" gives file a.chn, 8192 channels, live 100.5, real 101 and total 12345.
std::vector<ManifestRow> manifestRows(const std::string& formatPrefix) {
  std::vector<ManifestRow> rows;
  std::ifstream in(kSpectra / "MANIFEST.md");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    // The leading '|' is dropped so that cells[0] is the file column rather than an empty cell.
    std::stringstream ss(line.substr(1));
    std::string cell;
    while (std::getline(ss, cell, '|')) cells.push_back(trim(cell));
    // Fewer than six cells means the row lacks the total column.
    if (cells.size() < 6 || cells[1].rfind(formatPrefix, 0) != 0) continue;
    ManifestRow r;
    r.file = cells[0];
    r.format = cells[1];
    // Formats whose values the manifest does not list leave the cells empty.
    r.channels = cells[2].empty() ? 0 : std::stoi(cells[2]);
    r.live = cells[3].empty() ? 0 : std::stod(cells[3]);
    r.real = cells[4].empty() ? 0 : std::stod(cells[4]);
    // An empty total becomes -1, whereas the other empty cells become 0.
    r.total = cells[5].empty() ? -1 : std::stoll(cells[5]);
    rows.push_back(r);
  }
  return rows;
}

// Summed in long long so that many large 32-bit counts cannot overflow the total.
long long total(const Spectrum& s) {
  long long t = 0;
  for (auto c : s.counts) t += c;
  return t;
}

// Seconds from ticks against the manifest's figure, which keeps about six significant digits.
void expectSeconds(std::int32_t ticks, double manifest, const std::string& what) {
  // Ticks are fiftieths of a second. The tolerance is 0.0101 s plus ten parts per million of the
  // figure: for 171287.32 s that is about 0.0101 + 1.713 = 1.72 s.
  EXPECT_NEAR(ticks / 50.0, manifest, 0.0101 + manifest * 1e-5) << what;
}

// CHN files are parsed directly with parseChn so the trailer flavour can be checked. Every row
// must also carry a file calibration, a six-character time and an eight-character date.
TEST(RealFiles, EveryChnFileOfTheManifest) {
  if (!fs::exists(kSpectra / "MANIFEST.md")) GTEST_SKIP() << "no shared spectra at " << kSpectra;
  const auto rows = manifestRows("ORTEC CHN");
  // A lower bound on the row count, so a manifest that parses to few or no rows fails instead of
  // passing an empty loop.
  ASSERT_GE(rows.size(), 10u);
  for (const auto& row : rows) {
    const std::string path = (kSpectra / row.file).string();
    ChnTrailer trailer{};
    FileBytes file = readWholeFile(path);
    ASSERT_TRUE(file.ok) << file.message;
    const ReadResult r = parseChn(file.bytes, path, &trailer);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(trailer, ChnTrailer::FlavourA) << row.file;
    EXPECT_EQ(r.spectrum.channels(), row.channels) << row.file;
    EXPECT_EQ(total(r.spectrum), row.total) << row.file;
    expectSeconds(r.spectrum.liveTicks, row.live, row.file + " live");
    expectSeconds(r.spectrum.realTicks, row.real, row.file + " real");
    EXPECT_TRUE(r.spectrum.hasFileCalibration);
    EXPECT_EQ(r.spectrum.time.size(), 6u);
    EXPECT_EQ(r.spectrum.date.size(), 8u);
  }
}

TEST(RealFiles, EverySpeFileOfTheManifest) {
  if (!fs::exists(kSpectra / "MANIFEST.md")) GTEST_SKIP() << "no shared spectra at " << kSpectra;
  const auto rows = manifestRows("IAEA/ORTEC ASCII SPE");
  ASSERT_GE(rows.size(), 20u);
  for (const auto& row : rows) {
    // SPE files go through readSpectrumFile, which runs the name-part check and the file reading
    // before parsing.
    const ReadResult r = readSpectrumFile(kTypeSpe, (kSpectra / row.file).string());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.spectrum.channels(), row.channels) << row.file;
    EXPECT_EQ(total(r.spectrum), row.total) << row.file;
    expectSeconds(r.spectrum.liveTicks, row.live, row.file + " live");
    expectSeconds(r.spectrum.realTicks, row.real, row.file + " real");
  }
}

// Three spectra are stored both as SPE and as CHN: both readers must give the same spectrum.
TEST(RealFiles, SpeAndChnOfTheSameMeasurementAgree) {
  if (!fs::exists(kSpectra)) GTEST_SKIP() << "no shared spectra at " << kSpectra;
  const std::pair<const char*, const char*> pairs[] = {
      {"becquerel/1110C NAA cave pottery.Spe", "becquerel/1110C NAA cave pottery.CHN"},
      {"becquerel/1110C NAA cave background May 2017.spe", "becquerel/1110C NAA cave background May 2017.CHN"},
      {"becquerel/Mendocino_07-10-13_Acq-10-10-13.Spe", "becquerel/Mendocino_07-10-13_Acq-10-10-13.CHN"},
  };
  for (const auto& [spe, chn] : pairs) {
    const ReadResult a = readSpectrumFile(kTypeSpe, (kSpectra / spe).string());
    const ReadResult b = readSpectrumFile(kTypeChn, (kSpectra / chn).string());
    ASSERT_TRUE(a.ok) << a.message;
    ASSERT_TRUE(b.ok) << b.message;
    EXPECT_EQ(a.spectrum.counts, b.spectrum.counts) << spe;
    EXPECT_EQ(a.spectrum.liveTicks, b.spectrum.liveTicks) << spe;
    EXPECT_EQ(a.spectrum.realTicks, b.spectrum.realTicks) << spe;
    EXPECT_EQ(a.spectrum.time, b.spectrum.time) << spe;
    // The CHN date is upper-cased before comparing, so only letter case may differ between the two
    // readers' dates.
    std::string chnDate = b.spectrum.date;
    for (char& c : chnDate) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(a.spectrum.date, chnDate) << spe;
    // Calibration tolerances tighten with the power of the channel term, since E2 values are tiny.
    EXPECT_NEAR(a.spectrum.calibration.e0, b.spectrum.calibration.e0, 1e-4) << spe;
    EXPECT_NEAR(a.spectrum.calibration.e1, b.spectrum.calibration.e1, 1e-5) << spe;
    EXPECT_NEAR(a.spectrum.calibration.e2, b.spectrum.calibration.e2, 1e-12) << spe;
  }
}

TEST(RealFiles, ConvertedSpeWritesACHNThatReadsBackTheSame) {
  if (!fs::exists(kSpectra)) GTEST_SKIP() << "no shared spectra at " << kSpectra;
  // The folder in the build tree is cleared first, so a CHN file left from an earlier run cannot
  // be read back in place of the new one.
  const auto dir = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "spectra" / "real-convert";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const ReadResult spe = readSpectrumFile(kTypeSpe, (kSpectra / "tzerk/calibration_spectrum.spe").string());
  ASSERT_TRUE(spe.ok) << spe.message;
  const std::string out = (dir / "calibration_spectrum.chn").string();
  ASSERT_TRUE(writeChnFile(out, spe.spectrum).ok);
  const ReadResult back = readSpectrumFile(kTypeChn, out);
  ASSERT_TRUE(back.ok) << back.message;
  EXPECT_EQ(back.spectrum.counts, spe.spectrum.counts);
  // 500000 ticks is 10000 s live and 500700 is 10014 s real.
  EXPECT_EQ(back.spectrum.liveTicks, 500000);
  EXPECT_EQ(back.spectrum.realTicks, 500700);
  // The eighth date character is '1' for years from 2000 on, and a space for earlier years
  // elsewhere in these tests.
  EXPECT_EQ(back.spectrum.date, "26APR171");
  EXPECT_EQ(back.spectrum.time, "120452");
  EXPECT_EQ(back.spectrum.comment, "profile");
  // Compared as float because a CHN file stores its calibration in float range.
  EXPECT_FLOAT_EQ(static_cast<float>(back.spectrum.calibration.e0), -9.982841f);
  EXPECT_FLOAT_EQ(static_cast<float>(back.spectrum.calibration.e1), 3.094595f);
}

// Every IEC 1455, N42 and CNF file: channel count, times, start, calibration and comment as the file's own text
// states them (records 2 to 9 of an IEC file, the elements of the N42 spectrum, for the CNF file the converted CHN
// file of the same measurement), and the total of the counts.
TEST(RealFiles, EveryIecN42AndCnfFile) {
  if (!fs::exists(kSpectra / "MANIFEST.md")) GTEST_SKIP() << "no shared spectra at " << kSpectra;
  // The CNF row's E0 is the file's E0 plus E1. The CNF's first count is its calibration's channel
  // 1, so the energy at channel 0 here is -0.20971349 + 0.71899295 = 0.50927946.
  const struct {
    const char* file;
    int type;
    int channels;
    double live, real;
    const char* date;
    const char* time;
    double e0, e1, e2;
    long long total;
    const char* comment;
  } cases[] = {
      {"ograyspy/2019_Sample1A.IEC", kTypeIec1455, 8192, 14421.1, 14434.32, "10JUL191", "115956", -0.120176, 0.197514,
       0, 31765, "Sample #4 Shrimp as is"},
      {"ograyspy/2019_Sample1B.IEC", kTypeIec1455, 8192, 171124.53, 171287.32, "10JUL191", "164958", -0.120176,
       0.197514, 0, 378019, "Sample #1 Water as is"},
      {"ograyspy/2019_Sample2.IEC", kTypeIec1455, 8192, 243215.29, 243464.48, "15JUL191", "152811", -0.120176, 0.197514,
       0, 386507, "ALMERA 2019-04 Sample 2 Water \"as is\""},
      {"ograyspy/2019_Sample3.IEC", kTypeIec1455, 8192, 250000, 250246.05, "18JUL191", "110721", -0.120176, 0.197514, 0,
       641363, "ALMERA 2019-04 Sample 3 Water \"as is\""},
      {"becquerel/hpge_dummy_test_01.iec", kTypeIec1455, 2048, 3564, 3600, "12SEP211", "105431", -1.55656e-2, 0.8,
       -2.97939e-8, 74305419, "Dummy data No real sample used Test case 1"},
      {"becquerel/hpge_dummy_test_02a.iec", kTypeIec1455, 2048, 3564, 3600, "12SEP211", "105431", -1.55656e-2, 0.8,
       -2.97939e-8, 74305419, "Dummy data No real sample used Test case 2a"},
      {"interspec/Case_A_Petro.n42", kTypeN42, 1024, 29.059978, 30.560001, "19SEP181", "235002", 5.56988, 2.928705,
       0.000065, 372790, "Measured Data, Aa1_000, Item"},
      {"interspec/Case_B_Petro.n42", kTypeN42, 1024, 30.319996, 31.08, "24JUL191", "084543", 5.56988, 2.928705,
       0.000065, 191759, "Measured Data, Aa1_000, Item"},
      {"interspec/ba133_source_640s_20100317.n42", kTypeN42, 16384, 629.17, 639.92, "17APR101", "173319", 0.1401463,
       0.187422, -2.07732e-09, 305570, "Measured Data, A1, Item"},
      {"interspec/background_20100317.n42", kTypeN42, 16384, 597.43, 599.94, "17APR101", "203628", 0.1401463, 0.187422,
       -2.07732e-09, 65494, "Measured Data, A1, Item"},
      {"becquerel/01122014152731-GT01122014182338-GA37.4963000N-GO122.4633000W.cnf", kTypeCnf, 4096, 841.42, 849.51,
       "12JAN141", "151228", -0.20971349 + 0.71899295, 0.71899295, 0, 683658, "Sample title."},
  };
  // The count of manifest rows in these three formats must equal the number of cases below, so the
  // case table cannot drift from the manifest unnoticed.
  int listed = 0;
  for (const char* format : {"IEC 1455", "N42 XML", "Canberra CAM/CNF"}) {
    listed += static_cast<int>(manifestRows(format).size());
  }
  EXPECT_EQ(listed, 11) << "a file of these formats was added to or removed from the manifest";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ReadResult r = readSpectrumFile(c.type, (kSpectra / c.file).string());
    ASSERT_TRUE(r.ok) << r.message;
    const Spectrum& s = r.spectrum;
    EXPECT_EQ(s.channels(), c.channels);
    EXPECT_EQ(total(s), c.total);
    // secondsToTicks is dereferenced, so each listed time must convert; live ticks must match
    // exactly.
    EXPECT_EQ(s.liveTicks, *secondsToTicks(c.live));
    // 849.51 s is 42475.5 ticks while 849.50999990 s is just below that, so the two can land one
    // tick apart.
    EXPECT_NEAR(s.realTicks, *secondsToTicks(c.real), 1);  // the CNF's real time is 849.50999990 s
    EXPECT_EQ(s.date, c.date);
    EXPECT_EQ(s.time, c.time);
    EXPECT_NEAR(s.calibration.e0, c.e0, 1e-6);
    EXPECT_NEAR(s.calibration.e1, c.e1, 1e-7);
    EXPECT_NEAR(s.calibration.e2, c.e2, 1e-12);
    EXPECT_EQ(s.comment, c.comment);
  }
}

// Measurements stored twice: the N42 files' foreground spectra and their SPE exports, the CNF file and its CHN
// conversion (which puts the CNF's first count in channel 1, the calibration's channel 1).
TEST(RealFiles, N42AndCnfAgreeWithTheirCompanionFiles) {
  if (!fs::exists(kSpectra)) GTEST_SKIP() << "no shared spectra at " << kSpectra;
  // Each N42 file's foreground spectrum must match the SPE file exported from it.
  for (const auto& [n42, spe] :
       {std::pair{"interspec/Case_A_Petro.n42", "interspec/Case_A_Petro_Item_of_Interest.SPE"},
        std::pair{"interspec/Case_B_Petro.n42", "interspec/Case_B_Petro_Item_of_Interest.SPE"}}) {
    const ReadResult a = readSpectrumFile(kTypeN42, (kSpectra / n42).string());
    const ReadResult b = readSpectrumFile(kTypeSpe, (kSpectra / spe).string());
    ASSERT_TRUE(a.ok) << a.message;
    ASSERT_TRUE(b.ok) << b.message;
    EXPECT_EQ(a.spectrum.counts, b.spectrum.counts) << n42;
    EXPECT_EQ(a.spectrum.liveTicks, b.spectrum.liveTicks) << n42;
    EXPECT_EQ(a.spectrum.realTicks, b.spectrum.realTicks) << n42;
    EXPECT_EQ(a.spectrum.date, b.spectrum.date) << n42;
    EXPECT_EQ(a.spectrum.time, b.spectrum.time) << n42;
    EXPECT_NEAR(a.spectrum.calibration.e1, b.spectrum.calibration.e1, 1e-6) << n42;
  }

  const ReadResult cnf = readSpectrumFile(
      kTypeCnf, (kSpectra / "becquerel/01122014152731-GT01122014182338-GA37.4963000N-GO122.4633000W.cnf").string());
  const ReadResult chn =
      readSpectrumFile(kTypeChn, (kSpectra / "becquerel/01122014152731-GT01122014182338-GA37.CHN").string());
  ASSERT_TRUE(cnf.ok) << cnf.message;
  ASSERT_TRUE(chn.ok) << chn.message;
  // The CHN conversion places CNF count k in CHN channel k + 1.
  const Spectrum &a = cnf.spectrum, &b = chn.spectrum;
  ASSERT_EQ(a.channels(), b.channels());
  // The loop stops at k + 1 < channels, so the CNF's last count has no partner and is not
  // compared.
  for (int k = 0; k + 1 < a.channels(); ++k) {
    ASSERT_EQ(a.counts[static_cast<std::size_t>(k)], b.counts[static_cast<std::size_t>(k) + 1]) << "channel " << k;
  }
  EXPECT_EQ(a.liveTicks, b.liveTicks);
  EXPECT_EQ(a.realTicks, b.realTicks);
  // Only hours and minutes are compared.
  EXPECT_EQ(a.time.substr(0, 4), b.time.substr(0, 4));
  // The CHN comment carries a trailing CRLF that the CNF comment lacks.
  EXPECT_EQ(a.comment + "\r\n", b.comment);
  // The same count at the same energy (the CHN file rounds E0 to -0.21).
  for (double k : {0.0, 1000.0, 4000.0}) {
    // Energies are compared at shifted channels. At k = 1000 the CNF gives E0 + 1000·E1 and the
    // CHN gives its E0 + 1001·E1; rounding E0 to -0.21 moves it by about 0.0003 keV, well inside
    // 0.005.
    const double ea = a.calibration.e0 + a.calibration.e1 * k;
    const double eb = b.calibration.e0 + b.calibration.e1 * (k + 1);
    EXPECT_NEAR(ea, eb, 0.005) << "channel " << k;
  }
}

}  // namespace
}  // namespace orvane::spectra
