/*
 * Runs the specsim command from start to end. It parses the options, gathers peak requests from
 * the peak file and the --peak values, resolves them with the calibrations and computes the
 * expected counts once. It then writes `count` CHN files, each from a Poisson draw or from
 * rounding, and finally the optional truth table. Command-line problems return 2 before any work
 * is done. Every later failure is printed after "specsim: " and returns 1, and the first failure
 * stops the run.
 */
#include "tools/specsim/specsim_app.h"

#include <cstdio>
#include <filesystem>
#include <numeric>
#include <ostream>
#include <string_view>

#include "tools/specsim/chn_writer.h"
#include "tools/specsim/file_io.h"
#include "tools/specsim/options.h"
#include "tools/specsim/peak_list.h"
#include "tools/specsim/poisson.h"
#include "tools/specsim/spectrum_model.h"
#include "tools/specsim/truth_csv.h"

namespace orvane::specsim {

namespace fs = std::filesystem;

namespace {

// Peaks from the file come first, then the --peak values in the order given, and the truth table
// keeps this order. A --peak that is blank or only a comment is an error, unlike a blank line in
// the file.
Result<std::vector<PeakRequest>> collectPeaks(const Options& o) {
  using R = Result<std::vector<PeakRequest>>;
  std::vector<PeakRequest> requests;
  if (!o.peakFile.empty()) {
    const auto text = readTextFile(o.peakFile);
    if (!text.ok()) return R::failure(text.error());
    auto list = parsePeakList(text.value(), o.peakFile);
    if (!list.ok()) return list;
    requests = std::move(list.value());
  }
  for (std::size_t i = 0; i < o.peakTexts.size(); ++i) {
    const std::string origin = "--peak " + std::to_string(i + 1);
    auto parsed = parsePeakLine(o.peakTexts[i], origin);
    if (!parsed.ok()) return R::failure(parsed.error());
    if (!parsed.value()) return R::failure(origin + ": no peak given");
    requests.push_back(std::move(*parsed.value()));
  }
  return R::success(std::move(requests));
}

// Without an output folder, the single outFile name is used for every index. With one, names are
// prefix plus a four-digit index counted from 1: prefix "sim" with index 0 gives "sim0001.chn".
std::string fileName(const Options& o, int index) {
  if (o.outDir.empty()) return o.outFile;
  char number[16];
  std::snprintf(number, sizeof number, "%04d", index + 1);
  return (fs::path(o.outDir) / (o.prefix + number + ".chn")).string();
}

Status makeFolder(const std::string& folder) {
  std::error_code ec;
  // Uses the error_code overload, so a failure becomes a Status instead of an exception. A folder
  // that already exists is not an error.
  fs::create_directories(folder, ec);
  if (ec) return Status::failure("cannot create folder " + folder + ": " + ec.message());
  return okStatus();
}

int fail(std::ostream& err, const std::string& message) {
  err << "specsim: " << message << "\n";
  return 1;
}

}  // namespace

int runSpecsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // With no arguments at all, the usage text goes to err and the exit status is 2.
  if (args.empty()) {
    err << usageText();
    return 2;
  }
  const auto parsed = parseCommandLine(args);
  if (!parsed.ok()) {
    err << "specsim: " << parsed.error() << "\nTry 'specsim --help'.\n";
    return 2;
  }
  const Options& o = parsed.value();
  if (o.help) {
    out << usageText();
    return 0;
  }

  const auto requests = collectPeaks(o);
  if (!requests.ok()) return fail(err, requests.error());

  SpectrumModel model;
  model.channels = o.channels;
  model.continuum = o.continuum;
  // Peaks given in keV and the Compton edges are placed with the float-stored calibration, the
  // same one a reader of the written file will use.
  model.calibration = o.calibration.asStored();
  auto peaks = resolvePeaks(requests.value(), model.calibration, o.fwhmCalibration, o.channels);
  if (!peaks.ok()) return fail(err, peaks.error());
  model.peaks = std::move(peaks.value());

  const auto expected = expectedCounts(model);
  if (!expected.ok()) return fail(err, expected.error());

  ChnRecord record;
  record.liveSeconds = o.liveSeconds;
  record.realSeconds = o.realSeconds.value_or(o.liveSeconds);
  record.date = o.date;
  record.time = o.time;
  record.energyCalibration = {static_cast<float>(o.calibration.e0), static_cast<float>(o.calibration.e1),
                              static_cast<float>(o.calibration.e2)};
  // The FWHM calibration is written as f0 and f1, with a zero third coefficient.
  record.fwhmCalibration = {static_cast<float>(o.fwhmCalibration.f0()), static_cast<float>(o.fwhmCalibration.f1()),
                            0.0f};

  // The folder is created only after the model has succeeded, so a bad peak list leaves no new
  // folder behind.
  if (!o.outDir.empty()) {
    if (auto s = makeFolder(o.outDir); !s.ok()) return fail(err, s.error());
  }

  for (int i = 0; i < o.count; ++i) {
    // File i uses seed + i: seed 1 with count 3 gives seeds 1, 2 and 3. The unsigned addition
    // wraps around at the top.
    const std::uint64_t seed = o.seed + static_cast<std::uint64_t>(i);
    // With noNoise, every file gets the same rounded counts.
    record.counts = o.noNoise ? roundCounts(expected.value()) : sampleCounts(expected.value(), seed);
    record.comment =
        o.comment.value_or(o.noNoise ? std::string("specsim expected counts") : "specsim seed " + std::to_string(seed));
    // Each record is checked before its bytes are built, so a date, time or comment the format
    // cannot hold stops the run before that file is written.
    if (auto s = checkRecord(record); !s.ok()) return fail(err, s.error());
    const auto bytes = chnBytes(record);
    const std::string path = fileName(o, i);
    const auto written =
        writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written.ok()) return fail(err, written.error());
    // Summed in a long long because the total over many int32 channels can exceed the int32 range.
    const long long total = std::accumulate(record.counts.begin(), record.counts.end(), 0LL);
    out << "wrote " << path << ": " << o.channels << " channels, " << total << " counts";
    if (!o.noNoise) out << ", seed " << seed;
    out << "\n";
  }

  if (!o.truthFile.empty()) {
    // Written after all spectra, from the resolved peaks and the channel count of the model.
    const auto written = writeFileAtomically(o.truthFile, truthCsv(model.peaks, model.channels));
    if (!written.ok()) return fail(err, written.error());
    out << "wrote " << o.truthFile << ": " << model.peaks.size() << " peaks\n";
  }
  return 0;
}

}  // namespace orvane::specsim
