#include "engine/chn_loader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/peak_marks.h"

namespace orvane::engine {
namespace {

constexpr size_t kHeaderBytes = 32;
constexpr size_t kTrailerBytes = 512;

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
    const uint64_t v = static_cast<uint32_t>(i32(offset)) | (static_cast<uint64_t>(static_cast<uint32_t>(i32(offset + 4))) << 32);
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

std::string fileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t point = name.find('.');
  if (point != std::string::npos) name.resize(point);
  return name;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Spectra recorded on other systems often carry ".CHN" or ".Chn": when the exact name is absent, a file in the
// same folder whose name differs only in letter case is taken.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    namespace fs = std::filesystem;
    const fs::path wanted(path);
    const fs::path dir = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (sameIgnoringCase(it->path().filename().string(), wanted.filename().string())) {
        in.open(it->path(), std::ios::binary);
        break;
      }
    }
    if (!in) return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) return false;
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  bytes.resize(static_cast<size_t>(in.gcount()));
  return !in.bad();
}

}  // namespace

std::string chnPathFor(const std::string& chnDir, const std::string& path) {
  return chnDir + fileNamePart(path) + ".chn";
}

bool parseChn(const std::vector<uint8_t>& data, const std::string& path, const RunParameters& p,
              const Calibration& cal, AnalysisRange& range, SpectrumStore& s, TextOut& console) {
  const Bytes b{data};
  const size_t length = data.size();

  if (length < kHeaderBytes) {
    console.printf("error : %s(data) cannot be read: %zu bytes, shorter than the 32-byte header.\r\n", path.c_str(),
                   length);
    return false;
  }
  const int n = b.i16(30);
  if (n < 1 || n > SpectrumStore::kCapacity) {
    console.printf("error : %s(data) cannot be read: %d channels (1 to %d accepted).\r\n", path.c_str(), n,
                   SpectrumStore::kCapacity);
    return false;
  }

  if (p.autoFirstChannel()) range.first = 0;

  // Clear everything the previous spectrum left (its channels and the margins around them).
  const size_t used = static_cast<size_t>(std::max(s.channels, 0) + 2 * SpectrumStore::kMargin);
  std::fill(s.slots.begin(), s.slots.begin() + static_cast<std::ptrdiff_t>(used), 0.0f);
  std::fill(s.marks.begin(), s.marks.begin() + static_cast<std::ptrdiff_t>(used), 0.0f);
  s.channels = n;
  s.lastIndex = n - 1;
  s.mcaNumber = b.i16(2);
  s.segmentNumber = b.i16(4);
  const int seconds = b.i16(6);
  const bool asciiSeconds = seconds > 59;  // trailer flavour A

  const size_t dataEnd = kHeaderBytes + 4 * static_cast<size_t>(n);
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

  s.e0 = cal.energyOffset;
  s.e1 = cal.energySlope;
  s.e2 = 0.0f;

  // The first 64 trailer bytes come with the counts; missing bytes read as 0.
  s.comment = b.text(dataEnd, 64);

  const size_t lower = 4 * static_cast<size_t>(n - 1) + 128;
  const size_t upper = 4 * static_cast<size_t>(n - 1) + 608;
  if (lower < length && length < upper) {
    if (!asciiSeconds) {
      if (p.energyFromFile()) {
        s.e0 = static_cast<float>(b.f64(dataEnd + 96));
        s.e1 = static_cast<float>(b.f64(dataEnd + 104));
        s.e2 = static_cast<float>(b.f64(dataEnd + 112));
      }
    } else {
      if (p.energyFromFile()) {
        s.e0 = b.f32(dataEnd + 4);
        s.e1 = b.f32(dataEnd + 8);
        s.e2 = b.f32(dataEnd + 12);
      }
      s.comment = b.text(dataEnd + 321, 63);
    }
  }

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

  s.realTime = static_cast<float>(b.i32(8) / 50.0);
  s.liveTime = static_cast<float>(b.i32(12) / 50.0);
  s.value(0) = s.liveTime;
  s.value(1) = s.realTime;

  MarkScan scan;
  for (int h = 3; h <= n - 4; ++h) {
    s.value(h) = static_cast<float>(s.count(h) + 0.1);
    scanChannel(s, h, p.peakFindSensitivity, scan, p.autoFirstChannel(), range.first);
  }

  if (p.autoLastChannel()) {
    range.last = n - 1;
  } else {
    range.last = p.lastChannel;
  }
  s.value(2) = 0.0f;
  for (int h = std::max(n - 4, 0); h <= n - 1; ++h) s.mark(h) = 0.0f;

  s.rateFactor = s.liveTime != 0.0f ? static_cast<float>(60.0 / s.liveTime) : 0.0f;
  console.printf("\t%s %s\n", s.dateText.c_str(), s.timeText.c_str());
  if (s.shortFile) {
    const long present = length > kHeaderBytes ? static_cast<long>((length - kHeaderBytes) / 4) : 0;
    console.printf("warning : %s is short: %ld of %d channels present, the rest read as 0.\r\n", path.c_str(),
                   present, n);
  }
  const int negative = static_cast<int>(std::count_if(s.counts.begin(), s.counts.end(), [](int32_t c) { return c < 0; }));
  if (negative > 0) {
    console.printf("warning : %s holds %d negative counts; the file may be damaged.\r\n", path.c_str(), negative);
  }
  if (range.last > n - 1) {
    console.printf("warning : analysis range ends at channel %d beyond the spectrum; channel %d used.\r\n",
                   range.last, n - 1);
    range.last = n - 1;
  }
  markFlanks(s);
  return true;
}

bool loadSpectrum(const std::string& path, LoadPosition position, const RunParameters& p, const Calibration& cal,
                  AnalysisRange& range, SpectrumStore& store, TextOut& console) {
  const std::string opened = chnPathFor(p.chnDir, path);
  console.printf("No.%d/%d\t%s", position.index, position.total, opened.c_str());
  std::vector<uint8_t> bytes;
  if (!readWholeFile(opened, bytes)) {
    console.printf("error : %s(data) cannot be read.\r\n", opened.c_str());
    return false;
  }
  return parseChn(bytes, opened, p, cal, range, store, console);
}

}  // namespace orvane::engine
