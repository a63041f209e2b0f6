/*
 * Checks validateOptions against default FrontEndSettings changed a little per case: each case's
 * lambda edits the settings, the result's ok must be true exactly when the expected message is
 * empty, and the message must match. A second table shows that out-of-range background shape and
 * peak-find sensitivity values are pulled into their ranges while the result stays ok.
 */
#include "frontend/validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace orvane::frontend {
namespace {

TEST(Validation, EachCheckWithItsMessage) {
  const struct {
    const char* name;
    std::function<void(FrontEndSettings&)> change;
    bool engine;
    const char* message;
  } cases[] = {
      {"all good", [](FrontEndSettings&) {}, true, ""},
      {"manual search without channels", [](FrontEndSettings& s) { s.options[kPeakSearchOption] = 1; }, true,
       "Manual PK ch is not set."},
      {"manual search with channels",
       [](FrontEndSettings& s) {
         s.options[kPeakSearchOption] = 1;
         s.manualPeakCount = 1;
       },
       true, ""},
      {"no engine", [](FrontEndSettings&) {}, false, "Set fullpath of runtime by MenuBar->File->runtime."},
      {"manual area reversed",
       [](FrontEndSettings& s) {
         s.options[kCalAreaOption] = 0;
         s.calAreaFrom = 500;
         s.calAreaTo = 500;
       },
       true, "Cal area. is not suitable on manual setting."},
      {"all-channel area is not checked",
       [](FrontEndSettings& s) {
         // With the cal area option left at its default the from/to pair is not checked, so a
         // reversed range of 500 to 100 still passes; the case above sets the option to 0 first.
         s.calAreaFrom = 500;
         s.calAreaTo = 100;
       },
       true, ""},
      {"channels", [](FrontEndSettings& s) { s.high.channel = s.low.channel; }, true,
       "Energy calib.of CH is not suitable on manual setting."},
      {"energies", [](FrontEndSettings& s) { s.low.energy = 3000; }, true,
       "Energy calib. of Energy is not suitable on manual setting."},
      {"widths", [](FrontEndSettings& s) { s.high.fwhm = 1.0; }, true,
       "Energy calib. of FWHM is not suitable on manual setting."},
      {"the last failing check wins",
       [](FrontEndSettings& s) {
         // Several checks fail at once here (manual peaks with no channels, no engine, the changed
         // calibration values), and the reported message is the energy one.
         s.options[kPeakSearchOption] = 1;
         s.high.channel = 0;
         s.low.energy = 5000;
       },
       false, "Energy calib. of Energy is not suitable on manual setting."},
  };
  for (const auto& c : cases) {
    FrontEndSettings s;
    c.change(s);
    const ValidationResult r = validateOptions(s, c.engine);
    EXPECT_EQ(r.ok, std::string(c.message).empty()) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
  }
}

TEST(Validation, ClampsBkgShapeAndSensitivitySilently) {
  // Rows are input then expected value: background shape is held to 0.1 to 10.0 and sensitivity to
  // 3.0 to 8.0, so 12.0 becomes 10.0 and 2.0 becomes 3.0; the bounds themselves stay, and negative
  // or NaN input falls to the lower bound.
  const struct {
    double bkg, sens, bkgAfter, sensAfter;
  } cases[] = {
      {0.0, 2.0, 0.1, 3.0}, {12.0, 9.5, 10.0, 8.0}, {0.1, 3.0, 0.1, 3.0}, {10.0, 8.0, 10.0, 8.0},
      {5.5, 4.4, 5.5, 4.4}, {-1.0, -1.0, 0.1, 3.0}, {NAN, NAN, 0.1, 3.0},
  };
  for (const auto& c : cases) {
    FrontEndSettings s;
    s.bkgShape = c.bkg;
    s.pkfSensitivity = c.sens;
    // validateOptions changes the settings it is given, so the clamped values are read back from
    // s.
    const ValidationResult r = validateOptions(s, true);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_DOUBLE_EQ(s.bkgShape, c.bkgAfter);
    EXPECT_DOUBLE_EQ(s.pkfSensitivity, c.sensAfter);
  }
}

}  // namespace
}  // namespace orvane::frontend
