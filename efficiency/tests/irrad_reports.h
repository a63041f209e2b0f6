#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/civil_date.h"

namespace orvane::efficiency::testing {

// One calibrated point source of the shared irrad spectra, with its certificate as its YAML file gives it.
struct IrradSource {
  std::string spectrum;                   // "Eu152_point" (.txt with the counts, .mcd with the times)
  std::string nuclide;                    // "Eu-152g"
  double activity = 0.0;                  // Bq
  double activityError = 0.0;             // Bq
  CivilDateTime certificate;              // reference time of the activity
  std::string certificateDigits() const;  // "YYYYMMDDHHMM"
};

// The sources Eu-152, Ba-133 and Na-22, read from their YAML files; empty when the shared spectra are absent.
std::vector<IrradSource> irradSources();

// Peak reports of the irrad point sources made by the real engine: each spectrum converted to a CHN file with the
// energy calibration of the Eu-152 peak list (152Eu_peaks.yaml), its times from the .mcd file, analysed by quenbor.
struct IrradReports {
  bool ok = false;
  std::string message;
  std::map<std::string, std::filesystem::path> reports;  // by spectrum name, output mode 1 (peak table only)
  std::filesystem::path euMode0;                         // the Eu-152 report in output mode 0 (with the listing)
  std::filesystem::path folder;
};

// Makes the reports once per process under <build>/test-data/<folder> (each test program its own folder, so that
// programs running at the same time do not share files).
const IrradReports& irradReports(const std::string& engineProgram, const std::string& folder);

}  // namespace orvane::efficiency::testing
