#include "common/picture_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace orvane {
namespace {

// A non-negative number as decimal digits: value = 0.d1d2d3... x 10^point. Zero has no digits.
struct Decimal {
  std::string digits;
  int point = 0;
};

// The magnitude's 15 significant decimal digits, the precision a double carries reliably.
Decimal toDecimal(double magnitude) {
  Decimal d;
  if (magnitude == 0.0 || !std::isfinite(magnitude)) return d;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);  // d.dddddddddddddde+XX
  std::string text(buffer);
  const std::size_t e = text.find('e');
  d.digits = text.substr(0, 1) + text.substr(2, e - 2);
  d.point = std::atoi(text.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds to `decimals` places after the point, halves away from zero.
Decimal roundTo(Decimal d, int decimals) {
  const int keep = d.point + decimals;
  if (keep < 0 || d.digits.empty()) return {};
  if (keep >= static_cast<int>(d.digits.size())) return d;
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
  return d;
}

// Digit at position `k` counted from the point (k = 0 the units, k = -1 the first decimal).
char digitAt(const Decimal& d, int k) {
  const int index = d.point - 1 - k;
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(index)];
}

// Number of whole-number digits without leading zeros (0 for a value below 1).
int wholeDigits(const Decimal& d) {
  return d.digits.empty() ? 0 : std::max(d.point, 0);
}

bool isPlace(char c) {
  return c == '0' || c == '#';
}

// Fills the whole-number part of a picture (places and literals) with the digits of `d`.
std::string fillWhole(std::string_view picture, const Decimal& d) {
  int places = 0;
  int leftmostZero = -1;  // index among the places
  for (char c : picture) {
    if (isPlace(c)) {
      if (c == '0' && leftmostZero < 0) leftmostZero = places;
      ++places;
    }
  }
  const int forced = leftmostZero < 0 ? 0 : places - leftmostZero;
  const int shown = std::max(wholeDigits(d), forced);
  std::string out;
  int place = 0;
  for (char c : picture) {
    if (!isPlace(c)) {
      out.push_back(c);
      continue;
    }
    const int k = places - 1 - place;  // power of ten of this place
    if (place == 0) {
      // The first place takes every digit that has no place of its own.
      for (int extra = shown - 1; extra > k; --extra) out.push_back(digitAt(d, extra));
    }
    if (k < shown) out.push_back(digitAt(d, k));
    ++place;
  }
  if (places == 0) {  // a picture without whole-number places still shows the whole-number digits
    for (int k = shown - 1; k >= 0; --k) out.push_back(digitAt(d, k));
  }
  return out;
}

// Fills the decimal part of a picture (after the point) with the digits of `d`, already rounded to its places.
std::string fillDecimals(std::string_view picture, const Decimal& d) {
  std::vector<char> digitOfPlace;
  for (char c : picture) {
    if (isPlace(c)) digitOfPlace.push_back(digitAt(d, -1 - static_cast<int>(digitOfPlace.size())));
  }
  // Trailing "#" places that would show a zero are dropped, from the right.
  std::vector<bool> show(digitOfPlace.size(), true);
  {
    int place = static_cast<int>(digitOfPlace.size()) - 1;
    for (auto it = picture.rbegin(); it != picture.rend() && place >= 0; ++it) {
      if (!isPlace(*it)) continue;
      if (*it == '#' && digitOfPlace[static_cast<std::size_t>(place)] == '0') {
        show[static_cast<std::size_t>(place)] = false;
        --place;
      } else {
        break;
      }
    }
  }
  std::string out;
  std::size_t place = 0;
  for (char c : picture) {
    if (!isPlace(c)) {
      out.push_back(c);
      continue;
    }
    if (show[place]) out.push_back(digitOfPlace[place]);
    ++place;
  }
  return out;
}

int countPlaces(std::string_view picture) {
  int n = 0;
  for (char c : picture) n += isPlace(c) ? 1 : 0;
  return n;
}

}  // namespace

std::string formatPicture(double value, std::string_view picture) {
  // Split off an exponent: "E+", "E-", "e+" or "e-" followed by its places.
  std::size_t exponentAt = std::string_view::npos;
  for (std::size_t i = 0; i + 1 < picture.size(); ++i) {
    if ((picture[i] == 'E' || picture[i] == 'e') && (picture[i + 1] == '+' || picture[i + 1] == '-')) {
      exponentAt = i;
      break;
    }
  }
  const std::string_view mantissaPicture = picture.substr(0, exponentAt);
  const std::size_t pointAt = mantissaPicture.find('.');
  const std::string_view wholePicture = mantissaPicture.substr(0, pointAt);
  const std::string_view decimalPicture =
      pointAt == std::string_view::npos ? std::string_view() : mantissaPicture.substr(pointAt + 1);
  const int decimals = countPlaces(decimalPicture);

  const bool negative = value < 0.0;
  Decimal d = toDecimal(std::fabs(value));
  std::string exponentText;
  if (exponentAt != std::string_view::npos) {
    const int wholePlaces = countPlaces(wholePicture);
    int exponent = 0;
    if (!d.digits.empty()) {
      exponent = d.point - wholePlaces;
      d.point = wholePlaces;
      d = roundTo(d, decimals);
      if (d.point > wholePlaces) {  // rounding carried into a new digit, e.g. 9.9996 -> 10.000
        d.point = wholePlaces;
        ++exponent;
      }
    }
    const char sign = picture[exponentAt + 1];
    const std::string_view exponentPicture = picture.substr(exponentAt + 2);
    exponentText.push_back(picture[exponentAt]);
    if (exponent < 0) {
      exponentText.push_back('-');
    } else if (sign == '+') {
      exponentText.push_back('+');
    }
    // An exponent shows at least one digit: with only "#" places the last one shows a zero exponent ("E+0").
    std::string exponentPlaces(exponentPicture);
    if (exponentPlaces.find('0') == std::string::npos) {
      const std::size_t last = exponentPlaces.rfind('#');
      if (last != std::string::npos) exponentPlaces[last] = '0';
    }
    exponentText += fillWhole(exponentPlaces, toDecimal(std::abs(exponent)));
  } else {
    d = roundTo(d, decimals);
  }

  std::string out;
  if (negative && !d.digits.empty()) out.push_back('-');
  out += fillWhole(wholePicture, d);
  if (pointAt != std::string_view::npos) {
    out.push_back('.');
    out += fillDecimals(decimalPicture, d);
  }
  out += exponentText;
  return out;
}

}  // namespace orvane
