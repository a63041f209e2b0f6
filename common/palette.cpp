/*
 * Maps a colour index to a fixed 16-entry RGB table, wrapping any int into range.
 */
#include "common/palette.h"

namespace orvane {

PaletteColour paletteColour(int index) {
  static constexpr std::array<PaletteColour, kPaletteSize> kTable{{
      {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},  {128, 0, 0},   {128, 0, 128},
      {128, 128, 0},   {192, 192, 192}, {128, 128, 128}, {0, 0, 255},    {0, 255, 0},   {0, 255, 255},
      {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
  }};
  // Adding 16 before the second modulo folds negatives into range: -1 gives 15, and 17 gives 1.
  const int i = ((index % kPaletteSize) + kPaletteSize) % kPaletteSize;
  return kTable[static_cast<std::size_t>(i)];
}

}  // namespace orvane
