/*
 * Holds the defaults, the mapping between stored option values and their meanings, and the option
 * group table the window is built from. setDefaults takes each group's first choice from
 * optionGroups, so reordering a group's choices changes its default. writtenCalArea and
 * rememberCalArea together decide which analysis range goes into the settings file.
 */
#include "frontend/settings.h"

namespace orvane::frontend {

void setDefaults(FrontEndSettings& s) {
  // Only the eight grouped fields are reset. For example, Raw Data gets 1 ("none") and CHN file
  // conversion gets 1 ("yes, make chn").
  for (const auto& group : optionGroups()) s.options[static_cast<std::size_t>(group.field)] = group.choices[0].value;
  s.bkgShape = 10.0;
  s.pkfSensitivity = 6.0;
  s.calAreaFrom = 100;
  s.calAreaTo = 4095;
  s.low = {200, 100, 2.6};
  s.high = {4000, 2000, 3.5};
}

ConversionChoice conversionChoice(const FrontEndSettings& s) {
  // Value 1 and any unknown value both map to MakeChn.
  switch (s.options[kChnConversionOption]) {
    case 0:
      return ConversionChoice::DeleteAfterAnalysis;
    case 2:
      return ConversionChoice::OnlyConversion;
    default:
      return ConversionChoice::MakeChn;
  }
}

int conversionFieldValue(ConversionChoice choice) {
  switch (choice) {
    case ConversionChoice::DeleteAfterAnalysis:
      return 0;
    case ConversionChoice::OnlyConversion:
      return 2;
    case ConversionChoice::MakeChn:
      break;
  }
  // MakeChn, and any value outside the enum, reaches this return after the switch.
  return 1;
}

bool manualPeakSearch(const FrontEndSettings& s) {
  // Only the last decimal digit counts, so 11 or 21 also reads as Manual.
  return s.options[kPeakSearchOption] % 10 == 1;
}
bool manualCalArea(const FrontEndSettings& s) {
  return s.options[kCalAreaOption] == 0;
}
int dataFileType(const FrontEndSettings& s) {
  return s.options[kDataFileTypeOption];
}

std::array<int, 2> writtenCalArea(const FrontEndSettings& s) {
  // With "All CH" the stored range passes through unchanged, so 0 and 0 stays the engine's
  // automatic range.
  if (manualCalArea(s)) return {s.calAreaFrom, s.calAreaTo};
  return {s.storedCalAreaFirst, s.storedCalAreaLast};
}

// With "All CH" this writes the stored range back onto itself. With "Manual setting" it copies the
// from/to fields.
void rememberCalArea(FrontEndSettings& s) {
  const auto range = writtenCalArea(s);
  s.storedCalAreaFirst = range[0];
  s.storedCalAreaLast = range[1];
}

const std::vector<OptionGroup>& optionGroups() {
  // Built once on the first call. Choice order is the window order, and the first choice is the
  // default.
  static const std::vector<OptionGroup> kGroups = {
      {"PK search", kPeakSearchOption, {{"Auto", 0}, {"Manual", 1}}},
      {"Smoothing", kSmoothingOption, {{"5 ch", 0}, {"7 ch", 1}}},
      {"PK shape", kPeakShapeOption, {{"Gauss+exp", 0}, {"Gauss", 2}}},
      {"Fitted data plot", kFittedDataPlotOption, {{"none", 0}, {"simple plot", 1}}},
      {"Raw Data",
       kRawDataOption,
       {{"none", 1}, {"output(with area cal)", 0}, {"output(no area cal)", 2}, {"csv file output(no area cal)", 4}}},
      {"Energy Calib.",
       kEnergyCalibrationOption,
       {{"Auto (Use file include parm) (Set CH,FWHM)", 1}, {"Manual setting        (Set CH, Energy, FWHM) ", 0}}},
      {"Cal area", kCalAreaOption, {{"All CH", 1}, {"Manual setting", 0}}},
      {"CHN file conversion",
       kChnConversionOption,
       {{"yes, make chn", 1}, {"no", 0}, {"yes, only conversion (no cal)", 2}}},
  };
  return kGroups;
}

}  // namespace orvane::frontend
