#pragma once

#include <array>
#include <cstdint>

namespace orvane {

// The classic 16-colour console palette by which every program of the suite names its colours.
struct PaletteColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

inline constexpr int kPaletteSize = 16;

// Palette colour of an index; an index outside 0..15 is taken modulo 16 (a negative one too).
PaletteColour paletteColour(int index);

// Index names used across the programs.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kNavy = 1;
inline constexpr int kGreen = 2;
inline constexpr int kTeal = 3;
inline constexpr int kMaroon = 4;
inline constexpr int kPurple = 5;
inline constexpr int kOlive = 6;
inline constexpr int kSilver = 7;
inline constexpr int kGrey = 8;
inline constexpr int kBlue = 9;
inline constexpr int kLime = 10;
inline constexpr int kAqua = 11;
inline constexpr int kRed = 12;
inline constexpr int kFuchsia = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
}  // namespace colour

}  // namespace orvane
