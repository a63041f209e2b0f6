/*
 * Test helper that appends report lines to one growing string in the engine's fixed-width formats,
 * so parser tests can build a report line by line. Every method appends and returns the builder
 * for chaining, and text() gives all appended text. Values a method does not take as arguments
 * (channel error, energy scale, calibration, dead time, options, iterations) are fixed, and the
 * parser tests check some of those fixed values.
 */
#pragma once

#include <cstdio>
#include <string>

namespace orvane::testing {

// Builds report text with the engine's own line formats.
class ReportBuilder {
 public:
  ReportBuilder& peak(int number, double channel, double area, int first, int last, double areaError = 100.0,
                      double fwhm = 3.5) {
    char text[256];
    // The rate uses 3600 s whatever live time a header states: an area of 10000 gives 2.77778 and
    // area 50 gives 0.0138889.
    const double rate = area / 3600.0;
    // Channel error is always 0.05 and energy is a quarter of the channel: channel 600 prints
    // 150.00.
    std::snprintf(text, sizeof text, "%4d  %7.2f %5.2f  %7.2f  ", number, channel, 0.05, channel * 0.25);
    text_ += text;
    std::snprintf(text, sizeof text, "%11.2f %10.2f  ", area, areaError);
    text_ += text;
    // Rates above 0.02 print in fixed form and smaller ones in exponent form, so the parser meets
    // both: area 50 prints "1.389e-02".
    if (rate > 0.02) {
      std::snprintf(text, sizeof text, "%10.5f  %10.6f  ", rate, areaError / 3600.0);
    } else {
      std::snprintf(text, sizeof text, "%10.3e  %10.3e  ", rate, areaError / 3600.0);
    }
    text_ += text;
    // Relative error is areaError over area in percent: the default 100 on area 10000 prints 1.00;
    // the iteration column is always 4.
    std::snprintf(text, sizeof text, "%7.2f %6.2f %4d %4d %2d\n", areaError / area * 100.0, fwhm, first, last, 4);
    text_ += text;
    return *this;
  }
  ReportBuilder& line(const std::string& text) {
    text_ += text + "\n";
    return *this;
  }
  ReportBuilder& newPeak(double channel) {
    char text[64];
    std::snprintf(text, sizeof text, "    New peak at %5.1f ch\n", channel);
    text_ += text;
    return *this;
  }
  // The eight header lines in the engine's formats (calibration from the settings), as a report of any mode starts.
  ReportBuilder& header(const std::string& path, const std::string& comment, const std::string& date,
                        const std::string& time, double liveSeconds, int first = 74, int last = 4095) {
    char text[512];
    std::snprintf(text, sizeof text, "FILE NAME : %s\nComment   : %s\n", path.c_str(), comment.c_str());
    text_ += text;
    std::snprintf(text, sizeof text, "MCA No.   : %-6d                               Segment No: %-6d\n", 2, 1);
    text_ += text;
    std::snprintf(text, sizeof text, "Option    : %2d %2d %2d %2d %2d %2d                    Date      : %s - %s\n",
                  0, 0, 0, 0, 0, 0, date.c_str(), time.c_str());
    text_ += text;
    std::snprintf(text, sizeof text, "Anal.Range: %4d to %4d ch                      Meas. Time: %10.2f sec\n", first,
                  last, liveSeconds);
    text_ += text;
    std::snprintf(text, sizeof text, "Calib.Low : %4dch=%7.2fkeV, FWHM=%5.2f(ch)    Dead Time : %5.1f %%\n", 100,
                  50.0, 3.0, 0.2);
    text_ += text;
    std::snprintf(text, sizeof text, "Calib.High: %4dch=%7.2fkeV, FWHM=%5.2f(ch)    Site      : %d\n", 4000, 2000.0,
                  5.0, 0);
    text_ += text;
    text_ += "BKG Param : 10.00       PK find sens : 6.00      Cal. date : Sat Dec 12 13:43:06 2026\n";
    return *this;
  }
  // The channel listing of modes 0 and 2: `value(a)` for channels first..last, 20 to a row.
  template <class Value>
  ReportBuilder& listing(int first, int last, Value value) {
    char text[64];
    std::snprintf(text, sizeof text, "%4d ch", first);
    text_ += text;
    // Pads the first row so channel a stands in cell a % 20: a listing starting at 175 gets 15
    // empty cells before its first value.
    for (int k = 0; k < first % 20; ++k) text_ += "      ";
    for (int a = first; a <= last; ++a) {
      std::snprintf(text, sizeof text, "%6ld", static_cast<long>(value(a)));
      text_ += text;
      // An extra gap of two blanks follows the tenth value of each row.
      if (a % 20 == 9) text_ += "  ";
      if (a % 20 == 19 && a < last) {
        // Each row of 20 starts on a new line labelled with its first channel; after channels 199,
        // 399 and so on a blank line is added too.
        if (a % 200 == 199) text_ += "\n";
        std::snprintf(text, sizeof text, "\n%4d ch", a + 1);
        text_ += text;
      }
    }
    // The listing ends with a line end and a form feed.
    text_ += "\n\f";
    return *this;
  }
  ReportBuilder& tableHeader() {
    text_ += std::string(110, '=') + "\n";
    text_ += "  No  PEAK(ch) +-     E(keV)    NET AREA     +-         AREA(cps)    +-          (%)    FWHM  "
             "Ich  Fch ITR\n";
    text_ += std::string(110, '-') + "\n";
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace orvane::testing
