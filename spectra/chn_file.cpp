/*
 * Reads and writes CHN spectrum files. parseChn checks the 32-byte little-endian header and copies
 * the 32-bit counts. It then uses the two start-seconds bytes at offsets 6 and 7, together with
 * the file length, to pick one of three trailers, which decides where the comment and calibration
 * come from. encodeChn always lays out trailer flavour A with the seconds as ASCII, so parseChn
 * reads its output as flavour A whenever both seconds characters are nonzero. The put helpers
 * write little-endian values into a buffer that is already sized and never grow it.
 */
#include "spectra/chn_file.h"

#include <cstdio>
#include <cstring>

#include "spectra/reader_support.h"

namespace orvane::spectra {
namespace {

using detail::ByteView;
using detail::failure;

// Fixed header size; counts start right after it, at offset 32.
constexpr std::size_t kHeaderBytes = 32;
// Size of the flavour-A trailer that encodeChn appends; parseChn needs only its first 384 bytes.
constexpr std::size_t kTrailerBytes = 512;

// Text of a header field with control characters (zero bytes of an unset field) shown as blanks.
std::string printable(std::string text) {
  for (char& c : text) {
    // Zero and other control bytes become blanks in place, so the text keeps its field width.
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return text;
}

// Zero-terminated text of at most `limit` bytes from `offset`, as far as the data go.
std::string zeroTerminated(const ByteView& b, std::size_t offset, std::size_t limit) {
  std::string out;
  // Stops at the limit, the first zero byte or the end of the data, whichever comes first, so a
  // short tail yields shorter text rather than a failure.
  for (std::size_t i = 0; i < limit && b.has(offset + i, 1); ++i) {
    const char c = static_cast<char>(b.u8(offset + i));
    if (c == '\0') break;
    out.push_back(c);
  }
  return out;
}

void put16(std::string& out, std::size_t offset, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  // Low byte first; offset + 1 must lie inside the buffer.
  out[offset] = static_cast<char>(u & 0xff);
  out[offset + 1] = static_cast<char>(u >> 8);
}

void put32(std::string& out, std::size_t offset, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  // Example: 0x01020304 is stored as the bytes 04 03 02 01.
  for (int k = 0; k < 4; ++k) out[offset + static_cast<std::size_t>(k)] = static_cast<char>((u >> (8 * k)) & 0xff);
}

void putFloat(std::string& out, std::size_t offset, double value) {
  // The double is narrowed to float32, and that float's bit pattern is what gets stored.
  const auto f = static_cast<float>(value);
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  put32(out, offset, static_cast<std::int32_t>(u));
}

void putText(std::string& out, std::size_t offset, const std::string& text) {
  // No bounds check: the caller must keep offset + text.size() within the buffer, which
  // encodeChn's fixed field sizes and zero-filled buffer are laid out for.
  for (std::size_t i = 0; i < text.size(); ++i) out[offset + i] = text[i];
}

}  // namespace

ReadResult parseChn(std::string_view bytes, const std::string& path, ChnTrailer* trailerOut) {
  const ByteView b(bytes);
  const std::size_t length = bytes.size();
  if (!b.has(0, kHeaderBytes)) {
    return failure(path, std::to_string(length) + " bytes, shorter than the 32-byte header");
  }
  const int fileType = b.i16(0);
  if (fileType != -1) {
    return failure(path, "file type " + std::to_string(fileType) + " at offset 0, not -1: no CHN spectrum");
  }
  const int n = b.i16(30);
  if (n < 1 || n > kViewerMaxChannels) {
    return failure(path, "declares " + std::to_string(n) + " channels; 1 to " + std::to_string(kViewerMaxChannels) +
                             " can be read");
  }
  // Example: 1024 channels give 32 + 4096 = 4128, the offset where the trailer begins.
  const std::size_t dataEnd = kHeaderBytes + 4 * static_cast<std::size_t>(n);
  if (length < dataEnd) {
    return failure(path, std::to_string(length) + " bytes, but " + std::to_string(n) + " channels need " +
                             std::to_string(dataEnd));
  }

  ReadResult r;
  Spectrum s = resetSpectrum(b.i16(2));
  s.segmentNumber = b.i16(4);
  s.realTicks = b.i32(8);
  s.liveTicks = b.i32(12);
  // Negative tick counts are refused only after both are read; the message names the live time
  // when both are negative.
  if (s.liveTicks < 0 || s.realTicks < 0) {
    return failure(path, std::string("the ") + (s.liveTicks < 0 ? "live" : "real") + " time in the header is negative");
  }
  s.date = printable(b.chars(16, 8));
  s.counts.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    s.counts[static_cast<std::size_t>(k)] = b.i32(kHeaderBytes + 4 * static_cast<std::size_t>(k));

  // The seconds bytes choose the last two characters of the time text and the trailer.
  const std::uint8_t s0 = b.u8(6), s1 = b.u8(7);
  std::string seconds = "  ";
  ChnTrailer trailer = ChnTrailer::None;
  // Example: 1024 channels give 4194 bytes, the length that decides whether a flavour-B trailer is
  // assumed.
  const std::size_t flavourBMinimum = 4 * static_cast<std::size_t>(n) + 98;
  if (s0 == 0 && s1 == 0) {
    seconds = printable(b.chars(28, 2));
    // Strictly longer than the minimum; the binary-seconds branch below also accepts a length
    // exactly equal to it.
    trailer = length > flavourBMinimum ? ChnTrailer::FlavourB : ChnTrailer::None;
  } else if (s0 != 0 && s1 == 0) {
    char text[8];
    // Example: bytes 7 and 0 give "07"; a byte of 123 gives "23".
    std::snprintf(text, sizeof text, "%02d", s0 % 100);
    seconds = text;
    trailer = flavourBMinimum > length ? ChnTrailer::None : ChnTrailer::FlavourB;
  } else if (s0 != 0 && s1 != 0) {
    // Two ASCII digits; a byte that is no digit shows as a blank.
    auto digit = [](std::uint8_t c) { return c >= '0' && c <= '9' ? static_cast<char>(c) : ' '; };
    seconds = {digit(s0), digit(s1)};
    trailer = ChnTrailer::FlavourA;
  } else {
    // First byte 0, second not: neither binary nor ASCII seconds; no trailer is read.
    r.notes.push_back(path + ": the start-seconds bytes are 0 and " + std::to_string(s1) +
                      "; no trailer and no comment are read");
  }
  s.time = printable(b.chars(24, 4)) + seconds;

  switch (trailer) {
    case ChnTrailer::None:
      s.hasFileCalibration = false;
      // Excludes the case where the first byte is 0 and the second is not, which reads no comment,
      // as its note says.
      if (s0 != 0 || s1 == 0) s.comment = recordComment(zeroTerminated(b, dataEnd, 64));
      break;
    case ChnTrailer::FlavourB:
      // The comment takes 64 bytes and the last float64 ends at +120. A length above the minimum
      // but below dataEnd + 120 is therefore chosen as flavour B and then refused here.
      if (!b.has(dataEnd, 120)) {
        return failure(path, "the trailer after the counts is cut short (" + std::to_string(length - dataEnd) +
                                 " of at least 120 bytes)");
      }
      s.comment = recordComment(zeroTerminated(b, dataEnd, 64));
      s.calibration = {b.f64(dataEnd + 96), b.f64(dataEnd + 104), b.f64(dataEnd + 112)};
      break;
    case ChnTrailer::FlavourA:
      if (length == dataEnd) {
        // No trailer at all: the file brings neither calibration nor comment.
        s.hasFileCalibration = false;
        trailer = ChnTrailer::None;
        r.notes.push_back(path + ": no trailer after the counts; no energy calibration and no comment");
        break;
      }
      // 384 = 321 + 63, the end of the comment field; the calibration at +4 to +15 lies well
      // inside it.
      if (!b.has(dataEnd, 384)) {
        return failure(
            path, "the trailer after the counts is cut short (" + std::to_string(length - dataEnd) + " of 512 bytes)");
      }
      // Float32 values are widened to double, so the stored calibration carries float precision.
      s.calibration = {b.f32(dataEnd + 4), b.f32(dataEnd + 8), b.f32(dataEnd + 12)};
      s.comment = recordComment(zeroTerminated(b, dataEnd + 321, 63));
      break;
  }
  if (s.hasFileCalibration) {
    if (const std::string problem = calibrationProblem(s.calibration, n); !problem.empty()) {
      return failure(path, "the energy calibration in the trailer (" + calibrationText(s.calibration) + ") " + problem);
    }
  }
  // The trailer is reported only on success, and it reports None when a flavour-A file ended right
  // after its counts.
  if (trailerOut) *trailerOut = trailer;
  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

ChnBytes encodeChn(const Spectrum& s) {
  ChnBytes out;
  const int n = s.channels();
  if (n < 1 || n > kEngineMaxChannels) {
    out.message =
        std::to_string(n) + " channels; a CHN file for the analysis holds 1 to " + std::to_string(kEngineMaxChannels);
    return out;
  }
  if (const std::string problem = calibrationProblem(s.calibration, n); !problem.empty()) {
    out.message = "the energy calibration (" + calibrationText(s.calibration) + ") " + problem;
    return out;
  }
  if (s.liveTicks < 0 || s.realTicks < 0) {
    out.message = std::string("the ") + (s.liveTicks < 0 ? "live" : "real") + " time is negative";
    return out;
  }
  const std::size_t dataEnd = kHeaderBytes + 4 * static_cast<std::size_t>(n);
  // Zero-filled so every trailer byte not written below stays 0, as the header declares.
  std::string bytes(dataEnd + kTrailerBytes, '\0');
  const std::string time = fitText(s.time, 6);
  put16(bytes, 0, s.fileType);
  put16(bytes, 2, s.mcaNumber);
  put16(bytes, 4, s.segmentNumber);
  // ASCII characters for the seconds make both bytes nonzero for digits or blanks, which steers
  // parseChn to flavour A.
  putText(bytes, 6, time.substr(4, 2));  // the seconds as two ASCII characters
  put32(bytes, 8, s.realTicks);
  put32(bytes, 12, s.liveTicks);
  putText(bytes, 16, fitText(s.date, 8));
  putText(bytes, 24, time);  // six characters: the seconds also fill the channel-offset field at 28
  put16(bytes, 30, static_cast<std::int16_t>(n));
  for (int k = 0; k < n; ++k)
    put32(bytes, kHeaderBytes + 4 * static_cast<std::size_t>(k), s.counts[static_cast<std::size_t>(k)]);

  putFloat(bytes, dataEnd + 4, s.calibration.e0);
  putFloat(bytes, dataEnd + 8, s.calibration.e1);
  putFloat(bytes, dataEnd + 12, s.calibration.e2);
  const std::string comment = recordComment(s.comment);
  // One byte holds the comment length, so only the low eight bits of the size are kept.
  bytes[dataEnd + 320] = static_cast<char>(comment.size());
  putText(bytes, dataEnd + 321, comment);

  out.ok = true;
  out.bytes = std::move(bytes);
  return out;
}

FileStatus writeChnFile(const std::string& path, const Spectrum& spectrum) {
  const ChnBytes encoded = encodeChn(spectrum);
  // Any refusal from encodeChn returns before the save, so nothing is written to the path.
  if (!encoded.ok) return FileStatus::failure(path + ": cannot be written: " + encoded.message);
  return saveFileAtomically(path, encoded.bytes);
}

}  // namespace orvane::spectra
