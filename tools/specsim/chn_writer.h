#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/specsim/result.h"

namespace orvane::specsim {

inline constexpr int kMaxChannels = 16384;
inline constexpr std::size_t kChnHeaderSize = 32;
inline constexpr std::size_t kChnTrailerSize = 512;
inline constexpr std::size_t kMaxCommentLength = 63;

// Everything that goes into one CHN file with the ASCII-seconds header and the 512-byte trailer that carries the
// energy calibration, the FWHM calibration and the sample description.
struct ChnRecord {
  std::int16_t mcaNumber = 1;
  std::int16_t segmentNumber = 1;
  double realSeconds = 0.0;
  double liveSeconds = 0.0;
  std::string date = "01JAN26";  // DDMMMYY
  std::string time = "000000";   // HHMMSS
  std::vector<std::int32_t> counts;
  std::array<float, 3> energyCalibration{0.0f, 0.5f, 0.0f};
  std::array<float, 3> fwhmCalibration{0.0f, 0.0f, 0.0f};
  std::string comment;  // sample description, at most 63 bytes
};

// Times are stored in ticks of 20 ms.
std::int32_t secondsToTicks(double seconds);

// Checks a date text DDMMMYY (day valid for the month, capital month name) and returns it or says what is wrong.
Status checkDate(const std::string& date);
// Checks a time text HHMMSS.
Status checkTime(const std::string& time);
// Checks a sample description: at most 63 bytes, no control characters.
Status checkComment(const std::string& comment);

// Checks every field that the file format limits (channel count, times, date, time, comment).
Status checkRecord(const ChnRecord& record);

// The bytes of the file: 32-byte header, the counts, 512-byte trailer, all little-endian. The record must have
// passed checkRecord.
std::vector<unsigned char> chnBytes(const ChnRecord& record);

}  // namespace orvane::specsim
