/*
 * ReportBuilder appends lines to a string in the engine's report formats, and each method returns
 * the builder so that calls chain. A peak line has thirteen fields. Most are derived from the
 * arguments: channel error 0.05, energy as channel × 0.25, rates as area and area error divided by
 * 3600, relative error in percent, and iterations of 4. line adds any text as it is, newPeak adds
 * a "New peak" note, and text returns everything written so far.
 */
#pragma once

#include <cstdio>
#include <string>

namespace orvane::fitcheck::testing {

// Builds report text with the engine's own line formats.
class ReportBuilder {
 public:
  ReportBuilder& peak(int number, double channel, double area, int first, int last, double areaError = 100.0,
                      double fwhm = 3.5) {
    char text[256];
    // Dividing by 3600 makes a rate per second over one hour, so 12600 counts give 3.5.
    const double rate = area / 3600.0;
    std::snprintf(text, sizeof text, "%4d  %7.2f %5.2f  %7.2f  ", number, channel, 0.05, channel * 0.25);
    text_ += text;
    std::snprintf(text, sizeof text, "%11.2f %10.2f  ", area, areaError);
    text_ += text;
    // Rates above 0.02 are printed with fixed decimals and smaller ones in exponent form, so a
    // test can produce both forms. For example 22.96 counts give 6.378e-03.
    if (rate > 0.02) {
      std::snprintf(text, sizeof text, "%10.5f  %10.6f  ", rate, areaError / 3600.0);
    } else {
      std::snprintf(text, sizeof text, "%10.3e  %10.3e  ", rate, areaError / 3600.0);
    }
    text_ += text;
    // The relative error is the area error as a percentage of the area, which divides by zero when
    // the area is 0.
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
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace orvane::fitcheck::testing
