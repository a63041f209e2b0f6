/*
 * Tests for parseN42, which picks one gamma spectrum out of an N42 XML document and fills a
 * Spectrum with its counts, times, start, calibration and a comment. The N42 fixture is a
 * 2012-layout document: a background measurement comes before a foreground one that holds a
 * neutron and a gamma spectrum. Each string field is spliced into the raw text, so a test changes
 * one value and rebuilds. The 2006 layout is checked with a literal document. Damaged or deeply
 * nested input must be refused with a message that starts with the path.
 */
#include <gtest/gtest.h>

#include "spectra/readers.h"

namespace orvane::spectra {
namespace {

// An N42.42-2012 document: a background measurement, then a foreground one with a neutron and a gamma spectrum.
struct N42 {
  std::string backgroundClass = "Background";
  std::string foregroundClass = "Foreground";
  // Carries a zone offset, yet the expected time is the clock time as written.
  std::string start = "2003-11-22T23:45:19-07:00";
  std::string real = "PT60S";
  std::string live = "PT59.61S";
  // E0, E1, E2 in that order, as the expected e0 = -21.8 shows.
  std::string calibration = "-21.8 12.1 6.55e-03";
  // Must match the EnergyCalibration id. Any other value leaves the spectrum readable but
  // uncalibrated, with a note.
  std::string calibrationReference = "EnergyCalibration-1";
  // With CountedZeroes a 0 is followed by the number of zero channels it stands for. The default
  // data expand to 0 0 0 22 421 847 0 5: "0 3" gives three zeroes and "0 1" gives one.
  std::string compression = "CountedZeroes";
  std::string channels = "0 3 22 421 847 0 1 5";
  // Empty by default. Text here is put at the front of the comment.
  std::string remark = "";

  // The background measurement is fixed at eight channels of 9 and 599 s live; it is what the
  // reader falls back on when no foreground exists.
  std::string text() const {
    return R"(<?xml version="1.0"?>
<n42:RadInstrumentData xmlns:n42="http://physics.nist.gov/N42/2011/N42">
  <n42:RadInstrumentInformation id="I1"><n42:RadInstrumentModelName>iRIID</n42:RadInstrumentModelName>
  </n42:RadInstrumentInformation>
  <n42:RadDetectorInformation id="Gamma-1"><n42:RadDetectorCategoryCode>Gamma</n42:RadDetectorCategoryCode>
  </n42:RadDetectorInformation>
  <n42:RadDetectorInformation id="Neutron-1"><n42:RadDetectorCategoryCode>Neutron</n42:RadDetectorCategoryCode>
  </n42:RadDetectorInformation>
  <n42:EnergyCalibration id="EnergyCalibration-1"><n42:CoefficientValues>)" +
           calibration + R"(</n42:CoefficientValues></n42:EnergyCalibration>
  <n42:RadMeasurement id="M1">
    <n42:MeasurementClassCode>)" +
           backgroundClass + R"(</n42:MeasurementClassCode>
    <n42:StartDateTime>2003-11-22T23:35:30-07:00</n42:StartDateTime>
    <n42:RealTimeDuration>PT600S</n42:RealTimeDuration>
    <n42:Spectrum id="M1-S1" radDetectorInformationReference="Gamma-1" energyCalibrationReference="EnergyCalibration-1">
      <n42:LiveTimeDuration>PT599S</n42:LiveTimeDuration>
      <n42:ChannelData compressionCode="None">9 9 9 9 9 9 9 9</n42:ChannelData>
    </n42:Spectrum>
  </n42:RadMeasurement>
  <n42:RadMeasurement id="M2">
    <n42:Remark>)" +
           remark + R"(</n42:Remark>
    <n42:MeasurementClassCode>)" +
           foregroundClass + R"(</n42:MeasurementClassCode>
    <n42:StartDateTime>)" +
           start + R"(</n42:StartDateTime>
    <n42:RealTimeDuration>)" +
           real + R"(</n42:RealTimeDuration>
    <n42:Spectrum id="M2-S0" radDetectorInformationReference="Neutron-1">
      <n42:LiveTimeDuration>PT60S</n42:LiveTimeDuration>
      <n42:ChannelData>12</n42:ChannelData>
    </n42:Spectrum>
    <n42:Spectrum id="M2-S1" radDetectorInformationReference="Gamma-1" energyCalibrationReference=")" +
           calibrationReference + R"(">
      <n42:LiveTimeDuration>)" +
           live + R"(</n42:LiveTimeDuration>
      <n42:ChannelData compressionCode=")" +
           compression + R"(">
        )" +
           channels +
           R"(
      </n42:ChannelData>
    </n42:Spectrum>
  </n42:RadMeasurement>
</n42:RadInstrumentData>
)";
  }
};

TEST(N42, Reads2012FirstForegroundGammaSpectrum) {
  const ReadResult r = parseN42(N42{}.text(), "s.n42");
  ASSERT_TRUE(r.ok) << r.message;
  const Spectrum& s = r.spectrum;
  // The foreground gamma spectrum is chosen over both the earlier background measurement and the
  // neutron spectrum beside it.
  EXPECT_EQ(s.counts, (std::vector<std::int32_t>{0, 0, 0, 22, 421, 847, 0, 5}));
  EXPECT_EQ(s.liveTicks, 2980);  // 59.61 s: 2980.5 ticks, halves to even
  // 60 s of real time at 50 ticks per second.
  EXPECT_EQ(s.realTicks, 3000);
  EXPECT_EQ(s.date, "22NOV031");
  EXPECT_EQ(s.time, "234519") << "the clock time as written; the zone is not applied";
  EXPECT_DOUBLE_EQ(s.calibration.e0, -21.8);
  EXPECT_DOUBLE_EQ(s.calibration.e1, 12.1);
  EXPECT_DOUBLE_EQ(s.calibration.e2, 6.55e-3);
  // The comment joins the instrument model, the detector id and the measurement class.
  EXPECT_EQ(s.comment, "iRIID, Gamma-1, Foreground");
  EXPECT_TRUE(r.notes.empty());
}

// Each case changes one fixture field. The note column holds the one note expected, or "" when
// none is.
TEST(N42, Variants) {
  const struct {
    const char* name;
    N42 file;
    std::vector<std::int32_t> counts;
    std::int32_t liveTicks;
    const char* comment;
    const char* note;  // "" for none
  } cases[] = {
      {"uncompressed",
       [] {
         N42 f;
         f.compression = "None";
         f.channels = "1 2 0 3";
         return f;
       }(),
       {1, 2, 0, 3},
       2980,
       "iRIID, Gamma-1, Foreground",
       ""},
      {"durations with hours and minutes",
       [] {
         N42 f;
         // 1 h 2 min 3.5 s is 3723.5 s, which is 186175 ticks.
         f.live = "PT1H2M3.5S";
         return f;
       }(),
       {0, 0, 0, 22, 421, 847, 0, 5},
       186175,
       "iRIID, Gamma-1, Foreground",
       ""},
      {"no foreground",
       [] {
         N42 f;
         // No measurement is classed Foreground, so the background one is read: its 599 s gives
         // 29950 ticks and its class ends the comment.
         f.foregroundClass = "IntrinsicActivity";
         return f;
       }(),
       {9, 9, 9, 9, 9, 9, 9, 9},
       29950,
       "iRIID, Gamma-1, Background",
       "no foreground spectrum"},
      {"remark",
       [] {
         N42 f;
         f.remark = "Soil core 7";
         return f;
       }(),
       {0, 0, 0, 22, 421, 847, 0, 5},
       2980,
       "Soil core 7, iRIID, Gamma-1, Foreground",
       ""},
      {"no start",
       [] {
         N42 f;
         // An unreadable start does not refuse the file; the spectrum is read with one note.
         f.start = "yesterday";
         return f;
       }(),
       {0, 0, 0, 22, 421, 847, 0, 5},
       2980,
       "iRIID, Gamma-1, Foreground",
       "no valid start time"},
      {"unknown calibration",
       [] {
         N42 f;
         // A reference to no calibration element gives a note, not a refusal.
         f.calibrationReference = "other";
         return f;
       }(),
       {0, 0, 0, 22, 421, 847, 0, 5},
       2980,
       "iRIID, Gamma-1, Foreground",
       "no energy calibration"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseN42(c.file.text(), "s.n42");
    ASSERT_TRUE(r.ok) << c.name << ": " << r.message;
    EXPECT_EQ(r.spectrum.counts, c.counts) << c.name;
    EXPECT_EQ(r.spectrum.liveTicks, c.liveTicks) << c.name;
    EXPECT_EQ(r.spectrum.comment, c.comment) << c.name;
    if (*c.note) {
      ASSERT_EQ(r.notes.size(), 1u) << c.name;
      EXPECT_NE(r.notes[0].find(c.note), std::string::npos) << c.name << ": " << r.notes[0];
    } else {
      EXPECT_TRUE(r.notes.empty()) << c.name;
    }
  }
}

// The 2006 layout: spectra of several detectors, the calibration by ID, counts in a <Data> child, the start above.
TEST(N42, Reads2006Layout) {
  // Here the stabilization spectrum comes first and a neutron one second, and neither may be
  // chosen. The chosen spectrum names two calibration IDs, and only CS1 has Type Energy.
  const std::string text = R"(<?xml version="1.0"?>
<Event><N42InstrumentData xmlns="http://physics.nist.gov/Divisions/Div846/Gp4/ANSIN4242/2005/ANSIN4242">
  <Measurement>
    <Remark>Measured Data</Remark>
    <DetectorData>
      <StartTime>2018-09-19T23:50:02Z</StartTime>
      <Spectrum Detector="Stab" CalibrationIDs="CS1">
        <RealTime>PT30S</RealTime><LiveTime>PT29S</LiveTime><SourceType>Stabilization</SourceType>
        <ChannelData Compression="None"><Data>7 7</Data></ChannelData>
      </Spectrum>
      <Spectrum Detector="Aa1_000N"><RealTime>PT30S</RealTime><LiveTime>PT30S</LiveTime>
        <SourceType>Item</SourceType><DetectorType>Neutron</DetectorType>
        <ChannelData Compression="None"><Data>1</Data></ChannelData>
      </Spectrum>
      <Spectrum Detector="Aa1_000" CalibrationIDs="CS0 CS1">
        <RealTime>PT30.560001S</RealTime><LiveTime>PT29.059978S</LiveTime><SourceType>Item</SourceType>
        <DetectorType>LaBr</DetectorType>
        <ChannelData Compression="CountedZeroes"><Data>0 2 280 1121</Data></ChannelData>
      </Spectrum>
    </DetectorData>
  </Measurement>
  <Calibration ID="CS0" Type="Other"><Equation><Coefficients>1</Coefficients></Equation></Calibration>
  <Calibration ID="CS1" Type="Energy"><Equation><Coefficients>5.56988 2.928705 0.000065</Coefficients></Equation>
  </Calibration>
</N42InstrumentData></Event>)";
  const ReadResult r = parseN42(text, "old.n42");
  ASSERT_TRUE(r.ok) << r.message;
  const Spectrum& s = r.spectrum;
  // "0 2" stands for two zero channels.
  EXPECT_EQ(s.counts, (std::vector<std::int32_t>{0, 0, 280, 1121}));
  // 29.059978 s × 50 = 1452.9989, rounded to 1453; the real 30.560001 s gives 1528.
  EXPECT_EQ(s.liveTicks, 1453);
  EXPECT_EQ(s.realTicks, 1528);
  EXPECT_EQ(s.date, "19SEP181");
  EXPECT_EQ(s.time, "235002");
  EXPECT_DOUBLE_EQ(s.calibration.e0, 5.56988);
  EXPECT_DOUBLE_EQ(s.calibration.e2, 0.000065);
  // In this layout the comment joins the remark, the detector name and the source type.
  EXPECT_EQ(s.comment, "Measured Data, Aa1_000, Item");
}

TEST(N42, DamagedFilesAreRefusedWithTheReason) {
  // Builds a default fixture, lets the lambda change it and returns its text, so each case differs
  // from a readable file in one field.
  auto with = [](auto change) {
    N42 f;
    change(f);
    return f.text();
  };
  std::string cut = N42{}.text();
  // Half the text leaves elements unclosed, which is refused the same way as empty input.
  cut.resize(cut.size() / 2);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "no well-formed XML"},
      {"cut in half", cut, "no well-formed XML"},
      {"not N42", "<?xml version=\"1.0\"?><html><body/></html>", "neither <RadInstrumentData>"},
      {"no live time", with([](N42& f) { f.live = ""; }), "spectrum \"M2-S1\": no live time"},
      {"live time in months", with([](N42& f) { f.live = "P1M"; }), "no live time in \"P1M\""},
      {"no real time", with([](N42& f) { f.real = "sixty"; }), "no real time in \"sixty\""},
      {"zeroes without a run", with([](N42& f) { f.channels = "5 6 0"; }), "end with a 0"},
      {"run of zeroes too long", with([](N42& f) { f.channels = "0 99999"; }), "run of counted zeroes"},
      {"letters in the counts", with([](N42& f) { f.channels = "5 six 7"; }), "not a number"},
      {"no counts", with([](N42& f) { f.channels = ""; }), "channel data are empty"},
      {"calibration beyond float", with([](N42& f) { f.calibration = "-1e300 12.1 0"; }),
       "the energy calibration in the file (E0 = -1e+300, E1 = 12.1, E2 = 0) holds a value beyond the float range"},
      {"calibration beyond reach", with([](N42& f) { f.calibration = "0 1e9 0"; }), "gives energies beyond 1e6 keV"},
  };
  for (const auto& c : cases) {
    const ReadResult r = parseN42(c.bytes, "bad.n42");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find("bad.n42: "), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << c.name << ": " << r.message;
  }
}

// Elements nested a hundred thousand deep: read without exhausting the stack, and refused for holding no spectrum.
TEST(N42, DeepNestingIsRefusedNotACrash) {
  // The root element is present but holds no measurement, so the reader has no spectrum to choose.
  std::string text = "<RadInstrumentData>";
  for (int i = 0; i < 100000; ++i) text += "<a>";
  for (int i = 0; i < 100000; ++i) text += "</a>";
  text += "</RadInstrumentData>";
  const ReadResult r = parseN42(text, "deep.n42");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("deep.n42: holds no gamma spectrum"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace orvane::spectra
