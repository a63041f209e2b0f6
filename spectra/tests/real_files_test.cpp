// The readers against the real spectra of the shared folder: every CHN and SPE file of its manifest.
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

const fs::path kSpectra = fs::path(ORVANE_SHARED_DIR) / "spectra";

// One row of the manifest table.
struct ManifestRow {
  std::string file;
  std::string format;
  int channels = 0;
  double live = 0, real = 0;
  long long total = 0;
};

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::vector<ManifestRow> manifestRows(const std::string& formatPrefix) {
  std::vector<ManifestRow> rows;
  std::ifstream in(kSpectra / "MANIFEST.md");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream ss(line.substr(1));
    std::string cell;
    while (std::getline(ss, cell, '|')) cells.push_back(trim(cell));
    if (cells.size() < 6 || cells[1].rfind(formatPrefix, 0) != 0) continue;
    ManifestRow r;
    r.file = cells[0];
    r.format = cells[1];
    r.channels = std::stoi(cells[2]);
    r.live = std::stod(cells[3]);
    r.real = std::stod(cells[4]);
    r.total = std::stoll(cells[5]);
    rows.push_back(r);
  }
  return rows;
}

long long total(const Spectrum& s) {
  long long t = 0;
  for (auto c : s.counts) t += c;
  return t;
}

// Seconds from ticks against the manifest's figure, which keeps about six significant digits.
void expectSeconds(std::int32_t ticks, double manifest, const std::string& what) {
  EXPECT_NEAR(ticks / 50.0, manifest, 0.0101 + manifest * 1e-5) << what;
}

TEST(RealFiles, EveryChnFileOfTheManifest) {
  if (!fs::exists(kSpectra / "MANIFEST.md")) GTEST_SKIP() << "no shared spectra at " << kSpectra;
  const auto rows = manifestRows("ORTEC CHN");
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
    std::string chnDate = b.spectrum.date;
    for (char& c : chnDate) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(a.spectrum.date, chnDate) << spe;
    EXPECT_NEAR(a.spectrum.calibration.e0, b.spectrum.calibration.e0, 1e-4) << spe;
    EXPECT_NEAR(a.spectrum.calibration.e1, b.spectrum.calibration.e1, 1e-5) << spe;
    EXPECT_NEAR(a.spectrum.calibration.e2, b.spectrum.calibration.e2, 1e-12) << spe;
  }
}

TEST(RealFiles, ConvertedSpeWritesACHNThatReadsBackTheSame) {
  if (!fs::exists(kSpectra)) GTEST_SKIP() << "no shared spectra at " << kSpectra;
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
  EXPECT_EQ(back.spectrum.liveTicks, 500000);
  EXPECT_EQ(back.spectrum.realTicks, 500700);
  EXPECT_EQ(back.spectrum.date, "26APR171");
  EXPECT_EQ(back.spectrum.time, "120452");
  EXPECT_EQ(back.spectrum.comment, "profile");
  EXPECT_FLOAT_EQ(static_cast<float>(back.spectrum.calibration.e0), -9.982841f);
  EXPECT_FLOAT_EQ(static_cast<float>(back.spectrum.calibration.e1), 3.094595f);
}

}  // namespace
}  // namespace orvane::spectra
