#include "engine/chn_loader.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/file_io.h"
#include "engine/peak_marks.h"

namespace orvane::engine {
namespace {

constexpr size_t kHeaderBytes = 32;
constexpr size_t kTrailerBytes = 512;
// The largest file taken for a CHN spectrum: the most channels the store holds, the trailer and some slack. A
// larger file is no spectrum and is not read.
constexpr uint64_t kMaxChnBytes = kHeaderBytes + 4 * static_cast<uint64_t>(SpectrumStore::kCapacity) + 4096;
// Energies beyond this are no gamma-ray energies (keV).
constexpr double kMaxEnergyKeV = 1.0e6;

// Little-endian reads that see 0 beyond the end of the data: a short file never exposes stale or foreign bytes.
struct Bytes {
  const std::vector<uint8_t>& data;
  uint8_t at(size_t offset) const { return offset < data.size() ? data[offset] : 0; }
  int16_t i16(size_t offset) const { return static_cast<int16_t>(at(offset) | (at(offset + 1) << 8)); }
  int32_t i32(size_t offset) const {
    const uint32_t v = static_cast<uint32_t>(at(offset)) | (static_cast<uint32_t>(at(offset + 1)) << 8) |
                       (static_cast<uint32_t>(at(offset + 2)) << 16) | (static_cast<uint32_t>(at(offset + 3)) << 24);
    return static_cast<int32_t>(v);
  }
  float f32(size_t offset) const {
    const uint32_t v = static_cast<uint32_t>(i32(offset));
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
  }
  double f64(size_t offset) const {
    const uint64_t v =
        static_cast<uint32_t>(i32(offset)) | (static_cast<uint64_t>(static_cast<uint32_t>(i32(offset + 4))) << 32);
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  // Zero-terminated text of at most `limit` bytes.
  std::string text(size_t offset, size_t limit) const {
    std::string t;
    for (size_t i = 0; i < limit; ++i) {
      const uint8_t c = at(offset + i);
      if (c == 0) break;
      t.push_back(static_cast<char>(c));
    }
    return t;
  }
  std::string chars(size_t offset, size_t count) const {
    std::string t;
    for (size_t i = 0; i < count; ++i) t.push_back(static_cast<char>(at(offset + i)));
    return t;
  }
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Spectra recorded on other systems often carry ".CHN" or ".Chn": when the exact name is absent, a file in the
// same folder whose name differs only in letter case is taken.
ReadFile readChnFile(const std::string& path) {
  ReadFile file = readRegularFile(path, kMaxChnBytes);
  if (file.ok || file.reason != "no such file") return file;
  namespace fs = std::filesystem;
  const fs::path wanted(path);
  const fs::path dir = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (sameIgnoringCase(it->path().filename().string(), wanted.filename().string())) {
      return readRegularFile(it->path().string(), kMaxChnBytes);
    }
  }
  return file;
}

// Why a calibration E(ch) = e0 + e1 ch + e2 ch^2 cannot give the energies of channels 0..n-1, or an empty text.
// The energies must be finite numbers of a plausible size, and the calibration must not be flat.
std::string calibrationProblem(double e0, double e1, double e2, int n) {
  for (const double e : {e0, e1, e2}) {
    if (!std::isfinite(e)) return "a coefficient is not a number";
    if (std::fabs(e) > static_cast<double>(FLT_MAX)) return "a coefficient is beyond the range of a float";
  }
  if (e1 == 0.0 && e2 == 0.0) return "it gives every channel the same energy";
  const double top = n - 1.0;
  if (std::fabs(e0) + std::fabs(e1) * top + std::fabs(e2) * top * top > kMaxEnergyKeV) {
    return "it gives energies beyond 1e6 keV";
  }
  return {};
}

}  // namespace

std::string spectrumFileFor(const std::string& chnDir, const std::string& name) {
  const bool hasExtension = name.size() > 4 && sameIgnoringCase(std::string_view(name).substr(name.size() - 4), ".chn");
  return chnDir + name + (hasExtension ? "" : ".chn");
}

bool parseChn(const std::vector<uint8_t>& data, const std::string& path, const RunParameters& p, const Calibration& cal,
              AnalysisRange& range, SpectrumStore& s, TextOut& console) {
  const Bytes b{data};
  const size_t length = data.size();

  // What the header says, checked before the store is touched.
  if (length < kHeaderBytes) {
    console.printf("error : %s(data) cannot be read: %zu bytes, shorter than the 32-byte header.\r\n", path.c_str(),
                   length);
    return false;
  }
  const int fileType = b.i16(0);
  if (fileType != -1) {
    console.printf("error : %s(data) cannot be read: file type %d at offset 0, not -1: no CHN spectrum.\r\n",
                   path.c_str(), fileType);
    return false;
  }
  const int n = b.i16(30);
  if (n < 1 || n > SpectrumStore::kCapacity) {
    console.printf("error : %s(data) cannot be read: %d channels (1 to %d accepted).\r\n", path.c_str(), n,
                   SpectrumStore::kCapacity);
    return false;
  }
  const double realTime = b.i32(8) / 50.0;
  const double liveTime = b.i32(12) / 50.0;
  if (liveTime < 0.0 || realTime < 0.0) {
    console.printf("error : %s(data) cannot be used: the %s time %.2f s is negative.\r\n", path.c_str(),
                   liveTime < 0.0 ? "live" : "real", liveTime < 0.0 ? liveTime : realTime);
    return false;
  }

  const int seconds = b.i16(6);
  const bool asciiSeconds = seconds > 59;  // trailer flavour A
  const size_t dataEnd = kHeaderBytes + 4 * static_cast<size_t>(n);
  const size_t lower = 4 * static_cast<size_t>(n - 1) + 128;
  const size_t upper = 4 * static_cast<size_t>(n - 1) + 608;
  const bool hasTrailer = lower < length && length < upper;

  // The energy calibration: the two calibration points of the settings, or the file's (control option #6 = 1,
  // when the file has a trailer).
  double e[3] = {cal.energyOffset, cal.energySlope, 0.0};
  const bool fileCalibration = hasTrailer && p.energyFromFile();
  if (fileCalibration) {
    for (size_t k = 0; k < 3; ++k) e[k] = asciiSeconds ? b.f32(dataEnd + 4 + 4 * k) : b.f64(dataEnd + 96 + 8 * k);
    if (const std::string problem = calibrationProblem(e[0], e[1], e[2], n); !problem.empty()) {
      console.printf(
          "error : %s(data) cannot be used: its energy calibration (E0 = %g, E1 = %g, E2 = %g keV) gives no "
          "energies: %s. Control option #6 other than 1 takes the [Eng cal] points instead.\r\n",
          path.c_str(), e[0], e[1], e[2], problem.c_str());
      return false;
    }
  }

  const int firstWanted = p.autoFirstChannel() ? 0 : range.first;
  const int lastWanted = p.autoLastChannel() ? n - 1 : p.lastChannel;
  if (firstWanted > std::min(lastWanted, n - 1)) {
    console.printf(
        "error : %s(data) cannot be analysed: the analysis range %d to %d ch leaves no channels of a "
        "spectrum of %d channels.\r\n",
        path.c_str(), firstWanted, lastWanted, n);
    return false;
  }

  range.first = firstWanted;

  // Clear everything the previous spectrum left (its channels and the margins around them).
  const size_t used = static_cast<size_t>(std::max(s.channels, 0) + 2 * SpectrumStore::kMargin);
  std::fill(s.slots.begin(), s.slots.begin() + static_cast<std::ptrdiff_t>(used), 0.0f);
  std::fill(s.marks.begin(), s.marks.begin() + static_cast<std::ptrdiff_t>(used), 0.0f);
  s.channels = n;
  s.lastIndex = n - 1;
  s.mcaNumber = b.i16(2);
  s.segmentNumber = b.i16(4);

  s.shortFile = length < dataEnd;
  s.counts.resize(static_cast<size_t>(n));
  for (int h = 0; h < n; ++h) s.counts[static_cast<size_t>(h)] = b.i32(kHeaderBytes + 4 * static_cast<size_t>(h));

  std::string secondsText;
  if (asciiSeconds) {
    secondsText = b.chars(6, 2);
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", seconds);
    secondsText = std::string(buf).substr(0, 2);
    if (seconds == 0 && b.i32(56) >= 12336) secondsText = b.chars(28, 2);
  }

  s.e0 = static_cast<float>(e[0]);
  s.e1 = static_cast<float>(e[1]);
  s.e2 = static_cast<float>(e[2]);

  // The first 64 trailer bytes come with the counts; missing bytes read as 0. Flavour A keeps its comment in the
  // sample description.
  s.comment = hasTrailer && asciiSeconds ? b.text(dataEnd + 321, 63) : b.text(dataEnd, 64);

  // A line end or other control character inside the comment would break the report's line structure, which
  // readers of the report count on; each becomes a blank.
  for (char& c : s.comment) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }

  s.dateText = b.chars(21, 2) + b.chars(18, 3) + b.chars(16, 2);
  for (char& c : secondsText) {
    if (!std::isdigit(static_cast<unsigned char>(c))) c = ' ';
  }
  s.timeText = b.chars(24, 2) + ":" + b.chars(26, 2) + ":" + secondsText;

  s.realTime = static_cast<float>(realTime);
  s.liveTime = static_cast<float>(liveTime);
  s.value(0) = s.liveTime;
  s.value(1) = s.realTime;

  MarkScan scan;
  for (int h = 3; h <= n - 4; ++h) {
    s.value(h) = static_cast<float>(s.count(h) + 0.1);
    scanChannel(s, h, p.peakFindSensitivity, scan, p.autoFirstChannel(), range.first);
  }

  range.last = lastWanted;
  s.value(2) = 0.0f;
  for (int h = std::max(n - 4, 0); h <= n - 1; ++h) s.mark(h) = 0.0f;

  s.rateFactor = s.liveTime != 0.0f ? static_cast<float>(60.0 / s.liveTime) : 0.0f;
  console.printf("\t%s %s\n", s.dateText.c_str(), s.timeText.c_str());
  if (s.shortFile) {
    const long present = length > kHeaderBytes ? static_cast<long>((length - kHeaderBytes) / 4) : 0;
    console.printf("warning : %s is short: %ld of %d channels present, the rest read as 0.\r\n", path.c_str(), present,
                   n);
  }
  if (length >= upper) {
    console.printf(
        "warning : %s is %zu bytes, longer than %d channels and a trailer: no trailer is read, so the "
        "comment and the file's energy calibration are not taken.\r\n",
        path.c_str(), length, n);
  }
  const int negative =
      static_cast<int>(std::count_if(s.counts.begin(), s.counts.end(), [](int32_t c) { return c < 0; }));
  if (negative > 0) {
    console.printf("warning : %s holds %d negative counts; the file may be damaged.\r\n", path.c_str(), negative);
  }
  if (s.realTime < s.liveTime) {
    console.printf("warning : %s: the real time %.2f s is below the live time %.2f s; no dead time is given.\r\n",
                   path.c_str(), static_cast<double>(s.realTime), static_cast<double>(s.liveTime));
  }
  if (range.last > n - 1) {
    console.printf("warning : analysis range ends at channel %d beyond the spectrum; channel %d used.\r\n", range.last,
                   n - 1);
    range.last = n - 1;
  }
  markFlanks(s);
  return true;
}

bool loadSpectrum(const std::string& path, LoadPosition position, const RunParameters& p, const Calibration& cal,
                  AnalysisRange& range, SpectrumStore& store, TextOut& console) {
  console.printf("No.%d/%d\t%s", position.index, position.total, path.c_str());
  const ReadFile file = readChnFile(path);
  if (!file.ok) {
    console.printf("\nerror : %s(data) cannot be read: %s.\r\n", path.c_str(), file.reason.c_str());
    return false;
  }
  // What the parser says goes after the date and time on success, and on a line of its own on failure.
  StringOut said;
  const bool ok = parseChn(file.bytes, path, p, cal, range, store, said);
  if (!ok) console.put("\n");
  console.put(said.text());
  return ok;
}

}  // namespace orvane::engine
