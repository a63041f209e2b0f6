// The CSV export: its bytes, counts wider than the field written whole, and a file that cannot be written.
#include "viewer/csv_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/scripted_prompter.h"
#include "common/testing/scratch_files.h"
#include "viewer/viewer_session.h"

namespace orvane::viewer {
namespace {

namespace fs = std::filesystem;

// The 70-character comment, the eight-character date and the counts of up to eight digits test how
// the written file cuts and pads its fields.
LoadedSpectrum sample() {
  LoadedSpectrum s;
  s.loaded = true;
  s.path = "/data/spectra/Cs137.chn";
  s.comment = std::string(70, 'c');
  s.date = "06DEC051";
  s.time = "134813";
  s.liveSeconds = 1800;
  s.counts = {0, 7, -3, 1234567, 12345678, 123};
  return s;
}

// Lines end in CR LF, and the comment is cut to 63 characters. Only the first seven characters of
// the date are written, and the time gets colons. Channel and count are right-aligned six wide,
// and wider counts such as 12345678 are written whole.
TEST(CsvExport, Bytes) {
  const fs::path dir = testing::scratchFolder("viewer", "csv-bytes");
  ASSERT_TRUE(saveCsvFile((dir / "a.csv").string(), sample()).ok);
  EXPECT_EQ(testing::readFile(dir / "a.csv"),
            "FILE NAME : /data/spectra/Cs137.chn\r\n"
            "Comment   : " +
                std::string(63, 'c') +
                "\r\n"
                "Date      : 06DEC05 - 13:48:13\r\n"
                "Meas. Time: 1800 sec\r\n"
                "     0,      0\r\n"
                "     1,      7\r\n"
                "     2,     -3\r\n"
                "     3,1234567\r\n"
                "     4,12345678\r\n"
                "     5,    123\r\n");
}

// The dialog opens in chnDir and suggests the spectrum's file name with .csv in place of its
// extension.
TEST(CsvExport, ThroughTheSaveDialog) {
  const fs::path dir = testing::scratchFolder("viewer", "csv-dialog");
  ViewerSettings settings;
  settings.chnDir = dir.string();
  ViewerSession session(settings, "Lumeck");

  ScriptedPrompter before;
  // Before a spectrum is adopted, saving returns false after one message and opens no save dialog.
  EXPECT_FALSE(session.saveCsv(before));  // no spectrum yet: said so, no dialog
  EXPECT_EQ(before.recordsOf(ScriptedPrompter::Kind::Message).size(), 1u);
  EXPECT_TRUE(before.recordsOf(ScriptedPrompter::Kind::SaveFile).empty());

  session.adoptSpectrum(sample());
  ScriptedPrompter p;
  // The three answers serve the three saveCsv calls below, in order: a writable path, then one in
  // a missing folder, then Cancel.
  p.answerSaveFile(FileDialogAnswer{(dir / "out.csv").string(), 1})
      .answerSaveFile(FileDialogAnswer{(dir / "no-such-folder" / "out.csv").string(), 1})
      .answerSaveFile(std::nullopt);
  EXPECT_TRUE(session.saveCsv(p));
  EXPECT_EQ(testing::readFile(dir / "out.csv").substr(0, 35), "FILE NAME : /data/spectra/Cs137.chn");
  const auto request = p.recordsOf(ScriptedPrompter::Kind::SaveFile)[0].dialog;
  EXPECT_EQ(request.filter, "csv file(s)|*.csv");
  EXPECT_EQ(request.folder, dir.string());
  EXPECT_EQ(request.suggestedName, "Cs137.csv");

  EXPECT_FALSE(session.saveCsv(p));  // cannot be written: a message that names the file
  const auto messages = p.recordsOf(ScriptedPrompter::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("no-such-folder"), std::string::npos);
  // A failed write does not create the missing folder.
  EXPECT_FALSE(fs::exists(dir / "no-such-folder"));

  EXPECT_FALSE(session.saveCsv(p));  // cancelled: nothing said
  EXPECT_EQ(p.recordsOf(ScriptedPrompter::Kind::Message).size(), 1u);
}

}  // namespace
}  // namespace orvane::viewer
