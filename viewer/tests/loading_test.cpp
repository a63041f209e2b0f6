// Loading spectra into the viewer: the filter entries and their extensions, the CHN trailers, real spectra of the
// shared folder, the date text, the data information lines, and a failed read that leaves the shown spectrum alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "common/scripted_prompter.h"
#include "common/testing/scratch_files.h"
#include "spectra/chn_file.h"
#include "viewer/loaded_spectrum.h"
#include "viewer/viewer_session.h"

namespace orvane::viewer {
namespace {

namespace fs = std::filesystem;
// Loads CHN and other spectrum files through the viewer's filter-indexed loader and checks what
// comes back. It covers which filter entry accepts which file name, the record fields and rounded
// times, how a CHN file cut after its counts loses its calibration and comment, and how dates and
// information lines are formatted. Most cases write their own CHN files into a scratch folder from
// the fixture spectrum, while the shared-folder case skips when that folder's manifest is missing.
// The session tests go one level up and read through a ViewerSession with a ScriptedPrompter,
// which lets them check failed reads, the caption, the cursor, the calibration and the open
// dialog's remembered entry and folder.
const fs::path kSpectra = fs::path(ORVANE_SHARED_DIR) / "spectra";

// Builds the spectrum that every CHN test writes. The counts repeat 0..49 across the channels, and
// e1 becomes the linear calibration term that the loader must give back as fileCalibration->c1.
spectra::Spectrum fixture(int channels, double e1) {
  spectra::Spectrum s = spectra::resetSpectrum(7);
  s.segmentNumber = 2;
  // At 50 ticks per second these give 600.5 s and 601.5 s. The expected 600 and 602 show that ties
  // go to the even second, so rounding half up would fail both.
  s.liveTicks = 50 * 600 + 25;  // 600.5 s: rounds to 600
  s.realTicks = 50 * 601 + 75;  // 601.5 s: rounds to 602
  s.date = "06DEC051";
  s.time = "134813";
  s.comment = "test source";
  s.counts.resize(static_cast<std::size_t>(channels));
  for (int i = 0; i < channels; ++i) s.counts[static_cast<std::size_t>(i)] = i % 50;
  s.calibration = {1.5, e1, 0.0};
  return s;
}

// A failed write is recorded as a non-fatal test failure and the path is still returned, so the
// later load also reports the problem.
fs::path writeChn(const fs::path& dir, const std::string& name, const spectra::Spectrum& s) {
  const fs::path path = dir / name;
  EXPECT_TRUE(spectra::writeChnFile(path.string(), s).ok);
  return path;
}

TEST(Loading, FilterEntriesAndExtensions) {
  EXPECT_EQ(openFilter(),
            "ORTEC, SEIKO (chn)|*.chn|Win Oxford (asc)|*.asc|DOS Oxford (asc)|*.asc|Labo (binary)|*.dat|"
            "Labo v1.54(binary)|*.dat|CANBERRA35+ RS232C (txt)|*.txt|NAIG E-560  RS232C (txt)|*.txt|"
            "IAEA/ORTEC SPE (spe)|*.spe|IEC 1455 text (iec)|*.iec|ANSI N42.42 XML (n42)|*.n42|"
            "CNF binary (cnf)|*.cnf|All File|*.*");
  // The filter string holds twelve description|pattern pairs and entries count from 1. That makes
  // the CHN entry 1, the SPE entry 8 and the catch-all entry 12.
  EXPECT_EQ(openFilterEntries(), kAllFilesFilterIndex);
  EXPECT_EQ(kAllFilesFilterIndex, 12) << "\"All File\" stays last";

  const fs::path dir = testing::scratchFolder("viewer", "filter-entries");
  // An upper-case .CHN name is accepted by entry 1, so the extension check ignores case.
  const fs::path upper = writeChn(dir, "SPEC.CHN", fixture(256, 0.5));
  const SpectrumLoad ok = loadSpectrumFile(1, upper.string());
  ASSERT_TRUE(ok.ok) << ok.message;
  EXPECT_EQ(ok.spectrum.channels(), 256);
  // Every index other than 1 refuses the CHN file: the other format entries, the catch-all entry,
  // and the out-of-range 0 and 42. Each refusal message must name the file.
  for (const int index : {2, 4, 6, 8, kAllFilesFilterIndex, 0, 42}) {
    const SpectrumLoad refused = loadSpectrumFile(index, upper.string());
    EXPECT_FALSE(refused.ok) << index;
    EXPECT_NE(refused.message.find(upper.string()), std::string::npos) << index;
  }
  // A CHN file chosen with the CHN entry must say so in its name.
  const fs::path renamed = dir / "spec.dat";
  // The bytes are the same valid CHN content under a .dat name, so only the name check can refuse
  // it.
  fs::copy_file(upper, renamed);
  EXPECT_FALSE(loadSpectrumFile(1, renamed.string()).ok);
}

TEST(Loading, RecordFieldsAndTimes) {
  const fs::path dir = testing::scratchFolder("viewer", "record-fields");
  const SpectrumLoad load = loadSpectrumFile(1, writeChn(dir, "a.chn", fixture(512, 0.25)).string());
  ASSERT_TRUE(load.ok);
  const LoadedSpectrum& s = load.spectrum;
  EXPECT_TRUE(s.loaded);
  EXPECT_EQ(s.liveSeconds, 600);
  EXPECT_EQ(s.realSeconds, 602);
  EXPECT_EQ(s.liveTicks, 30025);
  EXPECT_DOUBLE_EQ(s.exactLiveSeconds(), 600.5);
  EXPECT_EQ(s.mcaNumber, 7);
  EXPECT_EQ(s.segmentNumber, 2);
  ASSERT_TRUE(s.fileCalibration.has_value());
  EXPECT_FLOAT_EQ(static_cast<float>(s.fileCalibration->c1), 0.25f);
  // The information lines show the whole path and the converted date joined to the time by '-'.
  // They show the rounded live time, not the exact 600.5.
  EXPECT_EQ(dataInformationLines(s), (std::vector<std::string>{
                                         "File Name: " + (dir / "a.chn").string(),
                                         "Date     : 2005/12/06-134813",
                                         "Comment  : test source",
                                         "Live Time:  600sec",
                                         "Mca No   :  7",
                                         "Seg No   :  2",
                                     }));
}

TEST(Loading, ChnWithoutTrailerHasNoCalibrationAndNoComment) {
  // Exactly 32 + 4N bytes with both seconds bytes 0.
  std::string bytes = spectra::encodeChn(fixture(128, 0.5)).bytes;
  // Cutting at 32 + 4·128 bytes keeps the header and the 128 counts and drops everything after
  // them. The calibration and the comment lived in that dropped part.
  bytes.resize(32 + 4 * 128);
  bytes[6] = bytes[7] = '\0';
  const fs::path dir = testing::scratchFolder("viewer", "no-trailer");
  testing::writeFile(dir / "bare.chn", bytes);
  const SpectrumLoad load = loadSpectrumFile(1, (dir / "bare.chn").string());
  ASSERT_TRUE(load.ok) << load.message;
  EXPECT_FALSE(load.spectrum.fileCalibration.has_value());
  // A missing trailer gives an empty comment, not a failed load.
  EXPECT_EQ(load.spectrum.comment, "");
}

TEST(FormatDate, TableOfCases) {
  // Month names match in any case, and valid dates become YYYY/MM/DD, 29 February 2000 included.
  // An impossible day or an unknown month keeps the day and month text as DD/MMM/YYYY. With a
  // blank last character, 59 reads as 2059 and 60 as 1960. All-blank or empty text gives an empty
  // string.
  const std::pair<const char*, const char*> cases[] = {
      {"06DEC051", "2005/12/06"},  {"06DEC98 ", "1998/12/06"},  {"06DEC05 ", "2005/12/06"}, {"19Jan990", "1999/01/19"},
      {"06APR06 ", "2006/04/06"},  {"29feb001", "2000/02/29"},  {"01JAN59 ", "2059/01/01"}, {"01JAN60 ", "1960/01/01"},
      {"31FEB051", "31/FEB/2005"}, {"xxQQQ051", "xx/QQQ/2005"}, {"        ", ""},           {"", ""},
  };
  for (const auto& [date, text] : cases) EXPECT_EQ(formatDate(date), text) << '"' << date << '"';
}

TEST(FormatDate, MonthNames) {
  // Months count from 1; 0 and 13 are out of range and give an empty name.
  EXPECT_EQ(num2month(1), "JAN");
  EXPECT_EQ(num2month(12), "DEC");
  EXPECT_EQ(num2month(0), "");
  EXPECT_EQ(num2month(13), "");
}

// Real spectra: counts, channels, times and dates as the files hold them.
TEST(Loading, RealSpectraOfTheSharedFolder) {
  // The shared folder may be absent, so its manifest decides whether this test runs at all.
  if (!fs::exists(kSpectra / "MANIFEST.md")) GTEST_SKIP() << "no shared spectra at " << kSpectra;
  struct Case {
    const char* file;
    int filterIndex;
    int channels;
    long long total;
    int liveSeconds;
    const char* date;
    const char* time;
    bool calibrated;
  };
  // The last two entries are the same measurement in CHN and SPE form, so both readers must agree
  // on every field. The SPE file goes through filter entry 8.
  const Case cases[] = {
      {"interspec/Question 2&3 Background.chn", 1, 1024, 36025, 300, "2021/07/15", "134902", true},
      {"ograyspy/CCI0501-I.Chn", 1, 4096, 255311, 5000, "2022/01/05", "134813", true},
      {"becquerel/Alcatraz14.CHN", 1, 8192, 132978, 900, "2012/09/17", "134107", true},
      {"becquerel/1110C NAA cave background May 2017.CHN", 1, 16384, 1052900, 437817, "2017/04/26", "110511", true},
      {"becquerel/1110C NAA cave pottery.CHN", 1, 16384, 304706, 16543, "2017/04/25", "125427", true},
      {"becquerel/1110C NAA cave pottery.Spe", 8, 16384, 304706, 16543, "2017/04/25", "125427", true},
  };
  for (const Case& c : cases) {
    const SpectrumLoad load = loadSpectrumFile(c.filterIndex, (kSpectra / c.file).string());
    ASSERT_TRUE(load.ok) << c.file << ": " << load.message;
    const LoadedSpectrum& s = load.spectrum;
    EXPECT_EQ(s.channels(), c.channels) << c.file;
    // The 0LL start makes std::accumulate sum in long long; with a plain 0 the sum would be kept
    // in int.
    EXPECT_EQ(std::accumulate(s.counts.begin(), s.counts.end(), 0LL), c.total) << c.file;
    EXPECT_EQ(s.liveSeconds, c.liveSeconds) << c.file;
    EXPECT_EQ(formatDate(s.date), c.date) << c.file;
    EXPECT_EQ(s.time, c.time) << c.file;
    EXPECT_EQ(s.fileCalibration.has_value(), c.calibrated) << c.file;
  }
}

// Members are built in declaration order, so settings exists before session is constructed from
// it. dir is named after the running test, which gives each test its own scratch folder.
class SessionLoading : public ::testing::Test {
 protected:
  ViewerSettings settings;
  ViewerSession session{settings, "Lumeck  Ver: 0. 1 Rev: 0"};
  fs::path dir = testing::scratchFolder("viewer", ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(SessionLoading, AFailedReadLeavesTheShownSpectrum) {
  ScriptedPrompter p;
  const fs::path good = writeChn(dir, "good.chn", fixture(1024, 0.5));
  ASSERT_TRUE(session.readSpectrum(1, good.string(), p));
  session.view().cursor = 600;
  // Snapshots everything a load replaces, to compare after the failed reads below.
  const auto countsBefore = session.spectrum().counts;
  const auto marksBefore = session.display().peakMark;
  const Coefficients activeBefore = session.calibration().active();
  const std::string captionBefore = session.caption();

  testing::writeFile(dir / "broken.chn", std::string("\xff\xff\x01\x00", 4) + std::string(40, 'x'));
  // Four different failures: unreadable content, a missing file, and a good CHN file opened
  // through the catch-all entry and through entry 3. Each must fail without touching the shown
  // spectrum.
  for (const auto& [index, path] : {std::pair{1, dir / "broken.chn"}, std::pair{1, dir / "missing.chn"},
                                    std::pair{kAllFilesFilterIndex, good}, std::pair{3, good}}) {
    EXPECT_FALSE(session.readSpectrum(index, path.string(), p)) << path;
  }
  EXPECT_EQ(session.spectrum().counts, countsBefore);
  EXPECT_EQ(session.display().peakMark, marksBefore);
  EXPECT_EQ(session.calibration().active(), activeBefore);
  EXPECT_EQ(session.caption(), captionBefore);
  EXPECT_EQ(session.spectrum().path, good.string());
  const auto messages = p.recordsOf(ScriptedPrompter::Kind::Message);
  // There is one message per failure. rfind(prefix, 0) == 0 checks that each text starts with
  // kFileDoesNotRead, and each text must also name the scratch folder.
  ASSERT_EQ(messages.size(), 4u);
  for (const auto& m : messages) {
    EXPECT_EQ(m.text.rfind(kFileDoesNotRead, 0), 0u) << m.text;
    EXPECT_NE(m.text.find(dir.string()), std::string::npos) << m.text;
  }
}

TEST_F(SessionLoading, CaptionCursorAndCalibrationAfterALoad) {
  ScriptedPrompter p;
  EXPECT_EQ(session.caption(), "Lumeck  Ver: 0. 1 Rev: 0");
  const fs::path first = writeChn(dir, "first.chn", fixture(4096, 0.5));
  session.view().cursor = 3000;
  ASSERT_TRUE(session.readSpectrum(1, first.string(), p));
  // After a load the caption is the path, then " ... ", then the base caption given to the
  // session.
  EXPECT_EQ(session.caption(), first.string() + " ... Lumeck  Ver: 0. 1 Rev: 0");
  EXPECT_EQ(session.view().cursor, 3000);  // kept
  EXPECT_FLOAT_EQ(static_cast<float>(session.calibration().active().c1), 0.5f);

  // A shorter spectrum without a calibration: the cursor moves onto it, the manual line is in force.
  std::string bytes = spectra::encodeChn(fixture(1024, 2.0)).bytes;
  bytes.resize(32 + 4 * 1024);
  bytes[6] = bytes[7] = '\0';
  testing::writeFile(dir / "bare.chn", bytes);
  ASSERT_TRUE(session.readSpectrum(1, (dir / "bare.chn").string(), p));
  // The 1024-channel file leaves cursor 3000 past its end, so the cursor is pulled back to the
  // last channel, 1023. The view's right edge stays within the spectrum and peakMark is resized to
  // the new channel count.
  EXPECT_EQ(session.view().cursor, 1023);
  EXPECT_LE(session.view().viewRight, 1023);
  EXPECT_EQ(session.calibration().active(), EnergyCalibration::kStartManual);
  EXPECT_EQ(session.display().peakMark.size(), 1024u);
}

TEST_F(SessionLoading, OpenDialogKeepsItsEntryAndFolder) {
  const fs::path file = writeChn(dir, "x.chn", fixture(256, 0.5));
  settings.chnDir = "/somewhere";
  ScriptedPrompter p;
  // The scripted prompter answers the first open dialog with the file and entry 1, and the second
  // with nothing, which acts as a cancel.
  p.answerOpenFile(FileDialogAnswer{file.string(), 1}).answerOpenFile(std::nullopt);
  EXPECT_TRUE(session.openSpectrum(p));
  // A successful open stores the chosen file's folder in the shared settings, while the dialog
  // itself opened in the folder held before.
  EXPECT_EQ(settings.chnDir, dir.string());
  const auto dialogs = p.recordsOf(ScriptedPrompter::Kind::OpenFile);
  EXPECT_EQ(dialogs[0].dialog.folder, "/somewhere");
  EXPECT_EQ(dialogs[0].dialog.filterIndex, 1);
  EXPECT_EQ(dialogs[0].dialog.filter, openFilter());
  // The entry set here is the one the next dialog opens with.
  session.setFilterIndex(8);
  EXPECT_FALSE(session.openSpectrum(p));  // cancelled: nothing changes
  EXPECT_EQ(p.recordsOf(ScriptedPrompter::Kind::OpenFile)[1].dialog.filterIndex, 8);
  EXPECT_EQ(session.spectrum().path, file.string());
  // A cancel is not a failed read, so no message is shown.
  EXPECT_TRUE(p.recordsOf(ScriptedPrompter::Kind::Message).empty());
}

}  // namespace
}  // namespace orvane::viewer
