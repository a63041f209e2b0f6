#pragma once

#include "common/window_table.h"

#include <array>
#include <string>
#include <vector>

namespace orvane::frontend {

inline constexpr int kOptionFields = 10;
inline constexpr int kManualPeakSlots = 17;  // channel lines kept in the files
inline constexpr int kMaxManualPeaks = 10;   // peaks the manual entry takes
inline constexpr int kFormRows = 17;

// Positions of the option fields (control options #1 to #10) in FrontEndSettings::options.
enum OptionField : int {
  kPeakSearchOption = 0,         // #1 "PK search": 0 Auto, 1 Manual
  kSmoothingOption = 1,          // #2 "Smoothing": 0 "5 ch", 1 "7 ch"
  kPeakShapeOption = 2,          // #3 "PK shape": 0 "Gauss+exp", 2 "Gauss"
  kFittedDataPlotOption = 3,     // #4 "Fitted data plot": 0 none, 1 simple plot
  kRawDataOption = 4,            // #5 "Raw Data": 1 none, 0 with area cal, 2 no area cal, 4 csv
  kEnergyCalibrationOption = 5,  // #6 "Energy Calib.": 1 Auto, 0 Manual
  kCalAreaOption = 6,            // #7 "Cal area": 1 All CH, 0 Manual setting
  kChnConversionOption = 7,      // #8 "CHN file conversion": 1 make chn, 0 no, 2 only conversion
  kDataFileTypeOption = 8,       // #9 data file type, the position in the type list (1 = CHN)
  kReservedOption = 9,           // #10 carried through unchanged
};

// One calibration point: a channel, its energy in keV and the peak width (FWHM, channels) there.
struct CalibrationPoint {
  double channel = 0;
  double energy = 0;
  double fwhm = 0;
};

// Everything the front end keeps in its settings file and option parameter files.
struct FrontEndSettings {
  std::string systemDir;   // folder of the settings file, without a trailing "/"
  std::string chnDir;      // spectra the engine reads, with a trailing "/"
  std::string resDir;      // reports, with a trailing "/"
  std::string runTimeDir;  // folder of the engine program, with a trailing "/"
  std::string saveAsDir;
  std::array<int, kOptionFields> options{0, 0, 0, 0, 1, 1, 1, 1, 1, 0};
  double bkgShape = 10.0;       // 0.1 to 10.0 at the run command
  double pkfSensitivity = 6.0;  // 3.0 to 8.0 at the run command
  int calAreaFrom = 100;        // the "from" and "to" fields of the analysis range
  int calAreaTo = 4095;
  // The range last written with "Manual setting"; written unchanged with "All CH" (0 and 0: the engine's
  // automatic range).
  int storedCalAreaFirst = 0;
  int storedCalAreaLast = 0;
  CalibrationPoint low{200, 100, 2.6};
  CalibrationPoint high{4000, 2000, 3.5};
  int manualPeakCount = 0;
  std::array<double, kManualPeakSlots> manualPeaks{};
  WindowTable formPos;  // window layout: top, left, height, width per row, in twips
  std::vector<std::string> fileNames;                   // selected spectra, base names in list order
};

// "SET Default": every option group at its first choice, BKG shape 10.0, sensitivity 6.0, analysis area 100 to
// 4095, calibration points 200 / 100 keV / 2.6 and 4000 / 2000 keV / 3.5. Directories, the data file type, the
// reserved field, the manual peak list and the file names stay.
void setDefaults(FrontEndSettings& settings);

// What the "CHN file conversion" choice asks for.
enum class ConversionChoice {
  MakeChn,              // "yes, make chn": convert, analyse, keep the CHN files
  DeleteAfterAnalysis,  // "no": convert, analyse, delete the CHN files when the reports are there
  OnlyConversion,       // "yes, only conversion (no cal)": convert only, no analysis
};

// The choice a stored field value stands for (an unknown value keeps the files: "yes, make chn").
ConversionChoice conversionChoice(const FrontEndSettings& settings);
int conversionFieldValue(ConversionChoice choice);

bool manualPeakSearch(const FrontEndSettings& settings);  // "PK search": "Manual"
bool manualCalArea(const FrontEndSettings& settings);     // "Cal area": "Manual setting"
int dataFileType(const FrontEndSettings& settings);

// The analysis range the settings file carries: the "from"/"to" fields with "Manual setting", else the stored one.
std::array<int, 2> writtenCalArea(const FrontEndSettings& settings);
// After a write with "Manual setting" the written range becomes the stored one.
void rememberCalArea(FrontEndSettings& settings);

// One choice of an option group: its caption in the window and the value stored in its field.
struct OptionChoice {
  const char* caption;
  int value;
};

// An option group of the window, in the order of the option fields.
struct OptionGroup {
  const char* caption;
  int field;
  std::vector<OptionChoice> choices;
};

// The eight option groups (#1 to #8) with their captions and values, first choice first.
const std::vector<OptionGroup>& optionGroups();

}  // namespace orvane::frontend
