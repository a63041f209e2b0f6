// make_seeds OUT SHARED SOURCE: the seed corpora of the harnesses, one folder per harness under OUT.
//
// Real files are linked, not copied: CHN and SPE spectra from SHARED/spectra, every 60th ENDF decay file from
// SHARED/nucdata, the engine's stored report from SOURCE. The formats the shared folder has no file of (the Oxford
// texts, the Labo binaries, the serial dumps) are written from the counts of a real spectrum, as those analysers
// lay them out; settings and option files as the front end writes them; peak reports by the engine itself. N42
// and CNF files are also written small (64 and 256 channels): the long runs cap inputs at 8 KB, and a cut XML
// document or block file is refused before its reader gets far.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "engine/driver.h"
#include "frontend/settings.h"
#include "frontend/settings_file.h"
#include "spectra/chn_file.h"
#include "spectra/tests/cnf_fixture.h"
#include "spectra/tests/n42_fixture.h"
#ifdef ORVANE_FUZZ_PROGRAM_READERS
#include "decay/settings.h"
#include "viewer/viewer_settings.h"
#endif

namespace fs = std::filesystem;
using namespace orvane;

namespace {

std::string lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void write(const fs::path& path, const std::string& bytes) {
  // A temporary stream writes the bytes as given, in binary so CR LF stays as written; a file that
  // cannot be opened is passed over without a word.
  std::ofstream(path, std::ios::binary) << bytes;
}

void link(const fs::path& target, const fs::path& folder, int& number) {
  std::error_code ec;
  // Names are real-<n> plus the target's extension in lower case, so a file ending .CHN becomes,
  // for example, real-7.chn; an error such as an existing name is left in ec and the seed is
  // simply missing.
  fs::create_symlink(target, folder / ("real-" + std::to_string(number++) + lower(target.extension().string())), ec);
}

// `text` written from column `column` (1 = first) of `line`, blanks filling the gap.
std::string at(int column, const std::string& text, std::string line = "") {
  // Column must be 1 or more. Example: at(27, "4096", "Conversion Gain:") pads the 16-character
  // label with blanks to 30 characters and puts 4096 in columns 27 to 30; text over existing
  // characters replaces them.
  const auto start = static_cast<size_t>(column - 1);
  if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
  line.replace(start, text.size(), text);
  return line;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  // Every line, the last included, ends in CR LF.
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::string number(const char* format, double v) {
  char text[64];
  // Each format used here prints one double; snprintf cuts anything past 63 characters.
  std::snprintf(text, sizeof text, format, v);
  return text;
}

std::string winOxford(const std::vector<int32_t>& counts) {
  std::vector<std::string> l = {
      "Oxford Win MCA spectrum",
      at(27, std::to_string(counts.size()), "Conversion Gain:"),
      at(20, "5000.00", "Elapsed Live Time:"),
      at(20, "5009.16", "Elapsed Real Time:"),
      "ID:charcoal filter 05",
      "Acquisition Date:  15-JAN-2003 14:05",
      at(54, "0.0", "Energy calibration  A ="),
      at(54, "0.61113", "                    B ="),
      at(54, "-2.6935", "                    C ="),
  };
  l.resize(15, "");
  // The channel number fills five places and the count starts at column 8; channel 12 with 345
  // counts gives "   12  345".
  for (size_t k = 0; k < counts.size(); ++k) l.push_back(at(8, std::to_string(counts[k]), number("%5.0f", double(k))));
  return crlf(l);
}

std::string dosOxford(const std::vector<int32_t>& counts) {
  // The times line is built inside out: each outer at() pads the inner result and adds its field
  // further right, giving Elt: at column 32, its value at 37, Real Time: at 55 and its value at
  // 65.
  std::vector<std::string> l = {
      "DOS MCA",
      at(42, std::to_string(counts.size()), "Conversion Gain:"),
      at(65, "5009.16", at(55, "Real Time:", at(37, "5000.00", at(32, "Elt:")))),
      "ID:charcoal filter 05",
      "JAN 15 2003     02:30:45 pm",
      "",
      "Chn    Counts",
  };
  // Here the count starts at column 7, so channel 12 with 345 counts gives "   12 345".
  for (size_t k = 0; k < counts.size(); ++k) l.push_back(at(7, std::to_string(counts[k]), number("%5.0f", double(k))));
  return crlf(l);
}

std::string canberra(const std::vector<int32_t>& counts) {
  std::vector<std::string> l = {
      "CANBERRA SERIES 35+  V-2.00  MCA PRINTOUT",
      at(48, "5009.2", at(38, "TRUE TIME=", at(27, "5000.0", at(17, "LIVE TIME=")))),
      "TAG NO. = 1234 charcoal filter",
      at(59, "15-JAN-03  14:05", "MEMORY=1/1   GROUP 1"),
      "",
      "CHANNEL#   COUNTS",
  };
  // Eight counts per row after a six-place channel number; channels past the last full row of
  // eight are left out, so 4096 channels give 512 rows and 64 give 8.
  for (size_t c = 0; c + 8 <= counts.size(); c += 8) {
    std::string row = number("%6.0f", double(c));
    for (size_t k = 0; k < 8; ++k) row += number("%8.0f", counts[c + k]);
    l.push_back(row);
  }
  l.push_back("");
  l.push_back("END OF PRINTOUT");
  return crlf(l);
}

std::string naig(const std::vector<int32_t>& counts) {
  // One record with no line break until the very end: the comment, a 0x7f byte, 2303 filler
  // characters and a question mark.
  std::string b = "charcoal filter 05\x7f" + std::string(2303, 'b') + "?";
  b += number("%7.1f", 5000.0) + number("%7.1f", 5009.2);
  // After the two seven-character time fields the counts start at channel 2, so channels 0 and 1
  // are not written.
  for (size_t k = 2; k < counts.size(); ++k) b += number("%7.0f", counts[k]);
  return b + "\r\n";
}

std::string labo(const std::vector<int32_t>& counts, bool v154) {
  // A 1024-byte header of zero bytes, then four bytes per channel from offset 1024.
  std::string b(1024 + 4 * counts.size(), '\0');
  // put copies raw bytes, so every number lands in the host's byte order.
  const auto put = [&](size_t at, const void* v, size_t n) { std::memcpy(&b[at], v, n); };
  const std::string id = "Laboratory Equipment Corp.";
  std::memset(&b[0], ' ', 50);
  std::memset(&b[864], ' ', 160);
  // The identifying text goes at offset 0 for the v154 layout and at 864 otherwise; both areas are
  // blank-filled first, so the unused one stays blanks.
  put(v154 ? 0 : 864, id.data(), id.size());
  // The channel count is stored in 16 bits; 4096 and 64 both fit.
  const auto n = static_cast<int16_t>(counts.size());
  put(54, &n, 2);
  const float cal[3] = {0.0f, 0.61113f, -2.6935f};
  put(64, cal, 12);
  // The first value is 2003 for the v154 layout and 3 otherwise; the first three values go to
  // offset 80 and the last three to 88, so the fourth, 0, is never written.
  const int16_t when[7] = {static_cast<int16_t>(v154 ? 2003 : 3), 1, 15, 0, 14, 5, 9};
  put(80, when, 6);
  put(88, when + 4, 6);
  const int32_t times[2] = {5000, 5009};
  put(712, times, 8);
  std::memset(&b[774], ' ', 64);
  // The 18 characters are copied without a terminator into the 64 blanks set just before.
  put(774, "charcoal filter 05", 18);
  put(1024, counts.data(), 4 * counts.size());
  return b;
}

// The counts of the first real CHN spectrum that reads, else a synthetic one.
std::vector<int32_t> realCounts(const std::vector<fs::path>& chnFiles) {
  for (const auto& f : chnFiles) {
    const FileBytes file = readWholeFile(f);
    if (!file.ok) continue;
    const spectra::ReadResult r = spectra::parseChn(file.bytes, f.string());
    // Only spectra of 1024 channels or more are taken, cut to at most 4096, so every result has at
    // least the 256 channels main reads from it.
    if (r.ok && r.spectrum.channels() >= 1024) {
      std::vector<int32_t> c = r.spectrum.counts;
      c.resize(std::min<size_t>(c.size(), 4096));
      return c;
    }
  }
  std::vector<int32_t> c(4096);
  // The level falls in steps of 64 channels, 1000 in channels 0 to 63, 500 in 64 to 127 and so on,
  // with 900 added wherever k % 700 is 350; channel 350 gives 1000 / 6 = 166, plus 900, 1066.
  for (size_t k = 0; k < c.size(); ++k) c[k] = static_cast<int32_t>(1000 / (1 + k / 64) + (k % 700 == 350 ? 900 : 0));
  return c;
}

// The engine's reports of a few real spectra in the two report modes.
void engineReports(const std::vector<fs::path>& chnFiles, const fs::path& folder) {
  // All runs happen in a .work folder under the output folder, which is removed at the end.
  const fs::path work = folder / ".work";
  fs::create_directories(work / "res");
  int made = 0;
  for (const auto& f : chnFiles) {
    // At most two spectra are run, and a spectrum counts towards the two even when neither of its
    // runs succeeds.
    if (made >= 2) break;
    // Every spectrum is copied to the same name, so the settings file can always name s.
    fs::copy_file(f, work / "s.chn", fs::copy_options::overwrite_existing);
    for (const char* mode : {"00", "01"}) {
      // A minimal taddix.inf naming s, the work folders with their trailing slashes and the mode
      // as the fifth option value, with calibration area 0 0.
      write(work / "taddix.inf", "[file name]\r\ns\r\n[chn dir]\r\n" + work.string() + "/\r\n[res dir]\r\n" +
                                     (work / "res").string() + "/\r\n[CNTL option]\r\n00 00 00 01 " + mode +
                                     " 01\r\n[Cal area]\r\n0 0\r\n");
      engine::StringOut console;
      // Only a run that ends with kExitDone has its report kept, copied out as
      // engine-<made>-<mode>.res, for example engine-0-01.res.
      if (engine::runEngine({"quenbor", work.string()}, console, engine::systemServices()) == engine::kExitDone) {
        fs::copy_file(work / "res" / "s.res", folder / ("engine-" + std::to_string(made) + "-" + mode + ".res"),
                      fs::copy_options::overwrite_existing);
      }
    }
    ++made;
  }
  fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
  // Anything but exactly three arguments prints the usage and exits with 2.
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_seeds OUT SHARED SOURCE\n");
    return 2;
  }
  const fs::path out = argv[1], shared = argv[2], source = argv[3];
  const char* harnesses[] = {"engine_chn",
                             "engine_settings",
                             "chn_viewer",
                             "win_oxford",
                             "dos_oxford",
                             "labo",
                             "labo_v154",
                             "canberra",
                             "naig",
                             "spe",
                             "iec1455",
                             "n42",
                             "cnf",
                             "option_file",
                             "settings_file",
                             "peak_report",
                             "endf_decay",
                             "viewer_settings",
                             "decay_settings",
                             "decay_report",
                             "workbook"};
  for (const char* h : harnesses) {
    // Each harness folder is emptied and made again, so seeds from an earlier run never linger.
    fs::remove_all(out / h);
    fs::create_directories(out / h);
  }

  std::vector<fs::path> chn, spe, iec, n42, cnf, endf;
  std::error_code ec;
  if (fs::is_directory(shared / "spectra")) {
    // Spectra are sorted into lists by lower-cased extension anywhere under SHARED/spectra; ec
    // keeps a folder that cannot be opened from throwing.
    for (const auto& e : fs::recursive_directory_iterator(shared / "spectra", ec)) {
      const std::string ext = lower(e.path().extension().string());
      if (ext == ".chn") chn.push_back(e.path());
      if (ext == ".spe") spe.push_back(e.path());
      if (ext == ".iec") iec.push_back(e.path());
      if (ext == ".n42") n42.push_back(e.path());
      if (ext == ".cnf") cnf.push_back(e.path());
    }
  }
  if (fs::is_directory(shared / "nucdata" / "ENDF-B-VIII.1_decay")) {
    for (const auto& e : fs::directory_iterator(shared / "nucdata" / "ENDF-B-VIII.1_decay", ec)) {
      // Here only an exact .endf extension counts, with no change of case.
      if (e.path().extension() == ".endf") endf.push_back(e.path());
    }
  }
  // Sorting makes the link numbers and the choice of every 60th ENDF file the same on each run;
  // the IEC, N42 and CNF lists keep the order the folder walk gave.
  std::sort(chn.begin(), chn.end());
  std::sort(spe.begin(), spe.end());
  std::sort(endf.begin(), endf.end());

  // One counter over all folders, so no two links share a number; each CHN file takes two numbers,
  // one per harness.
  int n = 0;
  for (const auto& f : chn) {
    link(f, out / "engine_chn", n);
    link(f, out / "chn_viewer", n);
  }
  for (const auto& f : spe) link(f, out / "spe", n);
  for (const auto& f : iec) link(f, out / "iec1455", n);
  for (const auto& f : n42) link(f, out / "n42", n);
  for (const auto& f : cnf) link(f, out / "cnf", n);
  // Files 0, 60, 120 and so on are linked: 125 files give 3 links.
  for (size_t k = 0; k < endf.size(); k += 60) link(endf[k], out / "endf_decay", n);
  link(source / "engine" / "tests" / "data" / "CCI0501.res", out / "peak_report", n);

  // Formats without real files, from real counts: the whole spectrum and its first 64 channels.
  const std::vector<int32_t> full = realCounts(chn);
  // realCounts gives at least 1024 values, so the first 64 here and the first 256 for the CNF seed
  // exist.
  const std::vector<int32_t> small(full.begin(), full.begin() + 64);
  write(out / "n42" / "written-64.n42", spectra::testing::n42Document(small));
  {
    spectra::testing::Cnf cnf;
    cnf.counts.assign(full.begin(), full.begin() + 256);
    cnf.parameters = 0x200, cnf.texts = 0x800, cnf.data = 0xA00;  // compact: the whole file in 4 KB
    write(out / "cnf" / "written-256.cnf", cnf.bytes());
  }
  // Each format is written twice and named by its channel count, for example 4096.asc and 64.asc.
  for (const auto* counts : {&full, &small}) {
    const std::string size = std::to_string(counts->size());
    write(out / "win_oxford" / (size + ".asc"), winOxford(*counts));
    write(out / "dos_oxford" / (size + ".asc"), dosOxford(*counts));
    write(out / "canberra" / (size + ".txt"), canberra(*counts));
    write(out / "naig" / (size + ".txt"), naig(*counts));
    write(out / "labo" / (size + ".dat"), labo(*counts, false));
    write(out / "labo_v154" / (size + ".dat"), labo(*counts, true));
    spectra::Spectrum s = spectra::resetSpectrum(444);
    s.counts = *counts;
    s.liveTicks = 250000;
    s.realTicks = 250458;
    s.date = "15JAN031";
    s.time = "140509";
    s.comment = "charcoal filter 05";
    // The same three coefficients as in the Labo header, in the reverse order.
    s.calibration = {-2.6935, 0.61113, 0.0};
    const spectra::ChnBytes encoded = spectra::encodeChn(s);
    // The same encoded bytes serve both CHN harnesses.
    write(out / "engine_chn" / ("written-" + size + ".chn"), encoded.bytes);
    write(out / "chn_viewer" / ("written-" + size + ".chn"), encoded.bytes);
  }

  // Settings and option files as the front end writes them: the defaults, a manual run, a hand-set range.
  frontend::FrontEndSettings s;
  frontend::setDefaults(s);
  s.systemDir = "/home/lab/.config/orvane";
  s.chnDir = "/data/chn/";
  s.resDir = "/data/res/";
  s.runTimeDir = "/usr/bin/";
  // The third name holds a blank, which the engine settings harness cuts at.
  s.fileNames = {"CCI0501", "CCI0902", "sample 3"};
  const std::string plain = joinLinesCrLf(frontend::settingsFileLines(s));
  // The same settings switched to manual peak search with three peaks and a manual area of 200 to
  // 3000, which passes both the peak-count and the area check of validateOptions.
  s.options[frontend::kPeakSearchOption] = 1;
  s.manualPeakCount = 3;
  s.manualPeaks[0] = 403.4, s.manualPeaks[1] = 545.1, s.manualPeaks[2] = 841.1;
  s.options[frontend::kCalAreaOption] = 0;
  s.calAreaFrom = 200;
  s.calAreaTo = 3000;
  s.storedCalAreaFirst = 200;
  s.storedCalAreaLast = 3000;
  const std::string manual = joinLinesCrLf(frontend::settingsFileLines(s));
  // Hand-written settings with two [Eng cal] lines whose channel, energy and FWHM each rise from
  // the first line to the second: 100 to 4000, 50.0 to 2000.0, 3.0 to 5.0.
  const std::string byHand =
      "[file name]\r\nsample1\r\nsample2\r\n[chn dir]\r\n/data/chn/\r\n[res dir]\r\n/data/res/\r\n"
      "[CNTL option]\r\n00 00 00 00 01 01\r\n[Cal area]\r\n0 0\r\n[Eng cal]\r\n100 50.0 3.0\r\n4000 2000.0 5.0\r\n";
  // All three settings texts go to each of the three harnesses.
  for (const char* h : {"engine_settings", "option_file", "settings_file"}) {
    write(out / h / "taddix.inf", plain);
    write(out / h / "manual.opa", manual);
    write(out / h / "by-hand.inf", byHand);
  }
  // Quoted and bare fields with a backslash before a closing quote, blanks around a number, an
  // exponent and a doubled quote.
  write(out / "settings_file" / "free-format.inf",
        "[window]\r\n\"Data1\",1200,2400,\"c:\\lab\\\",0.5\r\n\"Data2\", 3 , -4.5e3,\"text \"\"\r\n");

  // Peak-report seeds come from real engine runs; the same folder, the linked report included, is
  // copied for the decay-report harness, symlinks as symlinks, with copy errors kept in ec.
  engineReports(chn, out / "peak_report");
  for (const auto& e : fs::directory_iterator(out / "peak_report")) {
    fs::copy(e.path(), out / "decay_report" / e.path().filename(), fs::copy_options::copy_symlinks, ec);
  }

#ifdef ORVANE_FUZZ_PROGRAM_READERS
  // The viewer's and decay program's default settings, as their own writers lay them out.
  write(out / "viewer_settings" / "lumeck.inf", joinLinesCrLf(viewer::settingsFileLines(viewer::ViewerSettings{})));
  write(out / "decay_settings" / "morvel.inf", joinLinesCrLf(decay::settingsFileLines(decay::MorvelSettings{})));
  // The workbook harness makes its cells from the input and needs no seed files.
#endif
  std::printf("seeds: %zu CHN, %zu SPE, %zu of %zu ENDF files linked; other formats written\n", chn.size(), spe.size(),
              (endf.size() + 59) / 60, endf.size());
  return 0;
}
