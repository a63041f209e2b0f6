// The energy calibration: both conversions, the window's OK with its checks, and the choice of the active set when
// a spectrum is loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "viewer/energy_calibration.h"

namespace orvane::viewer {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// Each case holds coefficients {c0, c1, c2}, an energy and the channel expected, or nullopt where
// no channel answers. Traced: the offset line gives (661.66 + 2.6935) / 0.61113 ≈ 1087.09, so
// 1087. The parabola ch + 0.01·ch² is lowest at ch −50 with energy −25, so −30 has no channel. ch
// − 0.001·ch² tops out at 250 at ch 500, so 300 has none. 1000 / 0.001 is channel 1 000 000, past
// 16-bit channels.
TEST(ChannelOfEnergy, TableOfCases) {
  struct Case {
    const char* name;
    Coefficients k;
    double energy;
    std::optional<int> channel;
  };
  const Case cases[] = {
      {"line", {0.0, 0.5, 0.0}, 330.5, 661},
      {"line, half rounds to even", {0.0, 1.0, 0.0}, 12.5, 12},
      {"line, offset", {-2.6935, 0.61113, 0.0}, 661.66, 1087},
      {"no slope: channel 0", {5.0, 0.0, 0.0}, 1000.0, 0},
      {"quadratic rising", {0.35, 0.2497, 2e-9}, 1332.49, 5335},
      {"quadratic bending down (becquerel 16384 ch)", {-0.035087, 0.1828, -6.8661e-10}, 2614.5, 14303},
      {"below the vertex of an upward parabola", {0.0, 1.0, 0.01}, -30.0, std::nullopt},
      {"above the top of a downward parabola", {0.0, 1.0, -0.001}, 300.0, std::nullopt},
      {"beyond 16-bit channels", {0.0, 0.001, 0.0}, 1000.0, std::nullopt},
      {"far below channel 0", {0.0, 0.001, 0.0}, -1000.0, std::nullopt},
      {"energy not finite", {0.0, 0.5, 0.0}, kInf, std::nullopt},
      {"energy not a number", {0.0, 0.5, 0.0}, kNaN, std::nullopt},
      {"coefficient not finite", {0.0, kInf, 0.0}, 10.0, std::nullopt},
      {"huge slope ratio overflows", {0.0, 1e-308, 0.0}, 1e300, std::nullopt},
  };
  // The case name goes into each failure message, so a failing row can be found in the table.
  for (const Case& c : cases) EXPECT_EQ(channelOfEnergy(c.k, c.energy), c.channel) << c.name;
}

// Two of the sets bend up and two bend down, and each channel must come back after going to energy
// and back again.
TEST(ChannelOfEnergy, InvertsEnergyOfChannelOnBothBranches) {
  for (const Coefficients k : {Coefficients{0.35, 0.2497, 2e-9}, Coefficients{-0.035087, 0.1828, -6.8661e-10},
                               Coefficients{1.142, 3.1621, 4.2356e-05}, Coefficients{-0.8889, 3.0257, -1.8934e-05}}) {
    for (int ch : {0, 1, 100, 1023, 4095, 16383}) {
      // Where the slope c1 + 2·c2·ch is no longer positive, a downward parabola gives energies
      // that a lower channel already reached, so this channel cannot be recovered and is skipped.
      if (k.c2 < 0 && 2 * k.c2 * ch + k.c1 <= 0) continue;  // past the top of the parabola
      EXPECT_EQ(channelOfEnergy(k, energyOfChannel(k, ch)), ch) << k.c1 << " " << k.c2 << " ch " << ch;
    }
  }
}

// The texts are channel low, energy low, channel high, energy high, and false leaves Automatic
// Calib. unticked. Channels 100 and 1100 with 50 and 550 give slope 500 / 1000 = 0.5 and offset 50
// − 0.5·100 = 0, so channel 661 is 330.5.
TEST(EnergyCalibration, TheWindowsTwoPointLine) {
  EnergyCalibration cal;
  cal.reset();
  CalibrationTexts kept;
  const CalibrationTexts texts{"100", "50", "1100", "550"};
  const CalibrationOk ok = acceptCalibration(cal, false, texts, kept);
  ASSERT_TRUE(ok.accepted);
  EXPECT_EQ(cal.mode(), EnergyCalibration::kManual);
  EXPECT_EQ(cal.manual(), (Coefficients{0.0, 0.5, 0.0}));
  EXPECT_EQ(cal.active(), (Coefficients{0.0, 0.5, 0.0}));
  EXPECT_DOUBLE_EQ(cal.energyOf(661), 330.5);
  EXPECT_EQ(cal.channelOf(330.5), 661);
  EXPECT_EQ(kept, texts);
}

// A refusal must leave the manual line at its start value, the file set active and kept untouched.
// The energy check is reported ahead of the channel check. Empty fields read as 0, and values
// outside the float range or infinite get the same message as a reversed pair.
TEST(EnergyCalibration, RefusedPairsChangeNothing) {
  struct Case {
    const char* name;
    CalibrationTexts texts;
    const char* message;
  };
  const Case cases[] = {
      {"equal channels", {"100", "50", "100", "550"}, "Ch Error\rCh(low) >= Ch(high)"},
      {"channels reversed", {"1100", "50", "100", "550"}, "Ch Error\rCh(low) >= Ch(high)"},
      {"energies reversed", {"100", "550", "1100", "50"}, "Energy Error\rEnergy(low) >= Energy(high)"},
      {"both wrong: the energy error", {"100", "550", "100", "50"}, "Energy Error\rEnergy(low) >= Energy(high)"},
      {"empty fields read as 0", {"", "", "", ""}, "Energy Error\rEnergy(low) >= Energy(high)"},
      {"energy beyond single precision", {"100", "50", "1100", "1e39"}, "Energy Error\rEnergy(low) >= Energy(high)"},
      {"channel beyond single precision", {"-1e40", "50", "1100", "550"}, "Ch Error\rCh(low) >= Ch(high)"},
      {"channel infinite", {"100", "50", "1e999", "550"}, "Ch Error\rCh(low) >= Ch(high)"},
  };
  for (const Case& c : cases) {
    EnergyCalibration cal;
    cal.reset();
    // Loading a file set makes it the active one, so the test can see that a refusal does not
    // replace it.
    cal.spectrumLoaded(Coefficients{1.0, 2.0, 0.0});
    CalibrationTexts kept{"a", "b", "c", "d"};
    const CalibrationOk ok = acceptCalibration(cal, false, c.texts, kept);
    EXPECT_FALSE(ok.accepted) << c.name;
    EXPECT_EQ(ok.message, c.message) << c.name;
    EXPECT_EQ(ok.title, "Error...") << c.name;
    EXPECT_EQ(cal.manual(), EnergyCalibration::kStartManual) << c.name;
    EXPECT_EQ(cal.active(), (Coefficients{1.0, 2.0, 0.0})) << c.name;
    EXPECT_EQ(kept, (CalibrationTexts{"a", "b", "c", "d"})) << c.name;
  }
}

// Because "abc" reads as 0, the points (0, 0) and (1000, 500) give slope 0.5 and offset 0.
TEST(EnergyCalibration, TextThatIsNoNumberReadsAsZero) {
  EnergyCalibration cal;
  CalibrationTexts kept;
  ASSERT_TRUE(acceptCalibration(cal, false, {"abc", "0", "1000", "500"}, kept).accepted);
  EXPECT_EQ(cal.active(), (Coefficients{0.0, 0.5, 0.0}));
}

TEST(EnergyCalibration, SpectrumLoadChoosesTheActiveSet) {
  const Coefficients file{-2.7, 2.8, 0.0002};
  const Coefficients manual{1.0, 0.25, 0.0};
  EnergyCalibration cal;
  cal.reset();
  EXPECT_EQ(cal.active(), Coefficients{});  // before any spectrum every energy is 0
  EXPECT_EQ(cal.energyOf(500), 0.0);

  cal.spectrumLoaded(file);
  EXPECT_EQ(cal.active(), file);

  // A spectrum without a calibration: the manual line, and the previous file set does not stay behind.
  cal.spectrumLoaded(std::nullopt);
  EXPECT_EQ(cal.active(), EnergyCalibration::kStartManual);
  EXPECT_FALSE(cal.file().has_value());
  cal.useFileSet();  // OK with "Automatic Calib." ticked
  EXPECT_EQ(cal.active(), EnergyCalibration::kStartManual);

  // Manual mode keeps the manual line for every format.
  cal.useManualLine(manual);
  cal.spectrumLoaded(file);
  EXPECT_EQ(cal.active(), manual);
  EXPECT_EQ(cal.file(), file);
  CalibrationTexts kept;
  // With the automatic box ticked the texts are not checked, and even empty ones are accepted. The
  // mode turns automatic and the stored file set becomes active.
  EXPECT_TRUE(acceptCalibration(cal, true, {}, kept).accepted);
  EXPECT_EQ(cal.mode(), EnergyCalibration::kAutomatic);
  EXPECT_EQ(cal.active(), file);
}

}  // namespace
}  // namespace orvane::viewer
