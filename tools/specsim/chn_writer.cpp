/*
 * Turns a ChnRecord into the bytes of a CHN spectrum file and checks the fields the format limits
 * before that. checkDate, checkTime and checkComment each check one text, and checkRecord adds the
 * channel count, the time ranges and the counts before running them. chnBytes relies on
 * checkRecord having passed: it slices the time text with fixed offsets and writes the comment
 * length into a single byte. Both the check and the writer turn times into ticks with
 * secondsToTicks, so the real-versus-live comparison uses the values that end up in the file.
 * Every multi-byte value is written little-endian by explicit shifts, whatever the host byte
 * order.
 */
#include "tools/specsim/chn_writer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace orvane::specsim {

namespace {

constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Day limits ignore leap years, so 29FEB passes for any year.
constexpr int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The caller keeps from + count within the string; checkDate and checkTime test the length before
// calling this.
bool allDigits(const std::string& s, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

int twoDigits(const std::string& s, std::size_t from) {
  return (s[from] - '0') * 10 + (s[from + 1] - '0');
}

// Low byte first. Negative values go through the unsigned cast, so -1 becomes the bytes FF FF.
void putInt16(std::vector<unsigned char>& out, std::size_t at, std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  out[at] = static_cast<unsigned char>(u & 0xFFu);
  out[at + 1] = static_cast<unsigned char>(u >> 8);
}

void putInt32(std::vector<unsigned char>& out, std::size_t at, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFFu);
}

// The float's bit pattern is reinterpreted as an integer and stored like one, so the four bytes
// come out little-endian too.
void putFloat(std::vector<unsigned char>& out, std::size_t at, float value) {
  putInt32(out, at, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

// Copies exactly count bytes with no terminator; the text must hold at least count bytes.
void putText(std::vector<unsigned char>& out, std::size_t at, const std::string& text, std::size_t count) {
  std::memcpy(out.data() + at, text.data(), count);
}

}  // namespace

// One tick is 20 ms, so 1000 s gives 50000 ticks; llround rounds halves away from zero, so 10.01 s
// gives 501.
std::int32_t secondsToTicks(double seconds) {
  return static_cast<std::int32_t>(std::llround(seconds * 50.0));
}

Status checkDate(const std::string& date) {
  // Positions 0–1 hold the day, 2–4 the month name and 5–6 the year, as in 01JAN26.
  if (date.size() != 7 || !allDigits(date, 0, 2) || !allDigits(date, 5, 2)) {
    return Status::failure("date '" + date + "' is not of the form DDMMMYY (as 01JAN26)");
  }
  const std::string month = date.substr(2, 3);
  for (int m = 0; m < 12; ++m) {
    if (month == kMonths[m]) {
      const int day = twoDigits(date, 0);
      // The day is checked only once the month is known, since the limit depends on it.
      if (day < 1 || day > kMonthDays[m]) return Status::failure("date '" + date + "' has no such day");
      return okStatus();
    }
  }
  return Status::failure("date '" + date + "' has no month JAN to DEC (capital letters)");
}

Status checkTime(const std::string& time) {
  if (time.size() != 6 || !allDigits(time, 0, 6)) {
    return Status::failure("time '" + time + "' is not of the form HHMMSS (as 134500)");
  }
  // 235959 passes; 240000 and 126000 fail.
  if (twoDigits(time, 0) > 23 || twoDigits(time, 2) > 59 || twoDigits(time, 4) > 59) {
    return Status::failure("time '" + time + "' is not a time of day");
  }
  return okStatus();
}

Status checkComment(const std::string& comment) {
  // Lengths count bytes, so a multi-byte UTF-8 character uses several of the 63.
  if (comment.size() > kMaxCommentLength) {
    return Status::failure("comment is " + std::to_string(comment.size()) + " characters long; at most 63 fit");
  }
  for (char c : comment) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass because the test works on the unsigned value.
    if (u < 0x20 || u == 0x7F) return Status::failure("comment holds a control character");
  }
  return okStatus();
}

Status checkRecord(const ChnRecord& record) {
  const auto n = record.counts.size();
  if (n < 1 || n > static_cast<std::size_t>(kMaxChannels)) {
    return Status::failure("a CHN file holds 1 to 16384 channels, not " + std::to_string(n));
  }
  // The largest time whose tick count still fits an int32: 2147483647 / 50 ≈ 42949672.9 s. The
  // negated comparisons also reject NaN.
  constexpr double kLongest = std::numeric_limits<std::int32_t>::max() / 50.0;
  if (!(record.liveSeconds >= 0.02 && record.liveSeconds <= kLongest)) {
    return Status::failure("live time must lie between 0.02 s and 42949672 s");
  }
  if (!(record.realSeconds >= 0.02 && record.realSeconds <= kLongest)) {
    return Status::failure("real time must lie between 0.02 s and 42949672 s");
  }
  // Compared in ticks, as stored: real 10.00 s and live 10.01 s give 500 and 501 ticks and are
  // refused.
  if (secondsToTicks(record.realSeconds) < secondsToTicks(record.liveSeconds)) {
    return Status::failure("real time is shorter than live time");
  }
  for (std::int32_t c : record.counts) {
    if (c < 0) return Status::failure("a channel count is negative");
  }
  if (auto s = checkDate(record.date); !s.ok()) return s;
  if (auto s = checkTime(record.time); !s.ok()) return s;
  return checkComment(record.comment);
}

std::vector<unsigned char> chnBytes(const ChnRecord& record) {
  const std::size_t n = record.counts.size();
  // Zero-filled, so every header and trailer byte not written below stays 0. With 8192 channels
  // the size is 32 + 32768 + 512 = 33312.
  std::vector<unsigned char> out(kChnHeaderSize + 4 * n + kChnTrailerSize, 0);

  putInt16(out, 0, -1);
  putInt16(out, 2, record.mcaNumber);
  putInt16(out, 4, record.segmentNumber);
  putText(out, 6, record.time.substr(4, 2), 2);  // seconds as two ASCII digits: marks the trailer layout
  putInt32(out, 8, secondsToTicks(record.realSeconds));
  putInt32(out, 12, secondsToTicks(record.liveSeconds));
  putText(out, 16, record.date, 7);
  out[23] = '1';  // century mark: the year lies in 2000 to 2099
  putText(out, 24, record.time.substr(0, 4), 4);
  putText(out, 28, record.time.substr(4, 2), 2);
  // checkRecord keeps n at or below 16384, which fits an int16.
  putInt16(out, 30, static_cast<std::int16_t>(n));

  for (std::size_t i = 0; i < n; ++i) putInt32(out, kChnHeaderSize + 4 * i, record.counts[i]);

  // The trailer starts right after the last count.
  const std::size_t t = kChnHeaderSize + 4 * n;
  putInt16(out, t + 0, 0);  // trailer type
  for (std::size_t i = 0; i < 3; ++i) putFloat(out, t + 4 + 4 * i, record.energyCalibration[i]);
  for (std::size_t i = 0; i < 3; ++i) putFloat(out, t + 16 + 4 * i, record.fwhmCalibration[i]);
  // One length byte, then the comment text itself.
  out[t + 320] = static_cast<unsigned char>(record.comment.size());
  putText(out, t + 321, record.comment, record.comment.size());
  return out;
}

}  // namespace orvane::specsim
