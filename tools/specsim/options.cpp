/*
 * Turns specsim's arguments into Options. Each option that takes a value has a handler in a table
 * that parses the text, checks its range and stores it; the loop splits "--name=value" or takes
 * the next argument, then dispatches. A bare argument names the peak list file. After the loop,
 * checkTogether applies the rules that join several options. The first failure stops parsing with
 * a message that starts with the option's name, and --help returns at once, before checkTogether.
 */
#include "tools/specsim/options.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/specsim/chn_writer.h"
#include "tools/specsim/text_number.h"

namespace orvane::specsim {

namespace {

// Four digits, matching file names PREFIX0001 to PREFIX9999.
constexpr int kMaxCount = 9999;

using Handler = std::function<Status(const std::string&)>;

Status bad(const std::string& option, const std::string& what) {
  return Status::failure(option + ": " + what);
}

// The number of comma-separated parts must match exactly: --ecal "0,0.5" fails with "expected
// E0,E1,E2".
Result<std::vector<double>> numberList(const std::string& option, const std::string& value, std::size_t count,
                                       const char* form) {
  using R = Result<std::vector<double>>;
  const auto parts = splitCommas(value);
  if (parts.size() != count) return R::failure(option + ": expected " + form + ", got '" + value + "'");
  std::vector<double> numbers;
  for (auto part : parts) {
    const auto v = parseNumber(part);
    if (!v) return R::failure(option + ": '" + std::string(part) + "' is not a number");
    numbers.push_back(*v);
  }
  return R::success(std::move(numbers));
}

// The target is written only when the value passes.
Status positiveNumber(const std::string& option, const std::string& value, double& target) {
  const auto v = parseNumber(value);
  if (!v) return bad(option, "'" + value + "' is not a number");
  if (*v <= 0.0) return bad(option, "must be greater than 0");
  target = *v;
  return okStatus();
}

Status nonNegativeNumber(const std::string& option, const std::string& value, double& target) {
  const auto v = parseNumber(value);
  if (!v) return bad(option, "'" + value + "' is not a number");
  if (*v < 0.0) return bad(option, "must not be negative");
  target = *v;
  return okStatus();
}

// parseUnsigned rejects a minus sign, so negative text fails as not a number.
Status integerIn(const std::string& option, const std::string& value, int low, int high, int& target) {
  const auto v = parseUnsigned(value);
  if (!v || *v < static_cast<std::uint64_t>(low) || *v > static_cast<std::uint64_t>(high)) {
    return bad(option, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                           ", got '" + value + "'");
  }
  target = static_cast<int>(*v);
  return okStatus();
}

// Only ASCII letters change, so --date 01jan26 becomes 01JAN26 and passes checkDate.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Checks that need several options together.
Status checkTogether(const Options& o) {
  if (!o.outFile.empty() && !o.outDir.empty()) return Status::failure("give either --out or --out-dir, not both");
  if (o.outFile.empty() && o.outDir.empty()) return Status::failure("give --out FILE or --out-dir DIR");
  if (o.count > 1 && o.outDir.empty()) return Status::failure("--count needs --out-dir");
  // Without --real the real time equals the live time.
  const double real = o.realSeconds.value_or(o.liveSeconds);
  // 4e7 s stays under the tick limit checkRecord enforces, so times accepted here also pass there.
  if (o.liveSeconds < 0.02 || o.liveSeconds > 4.0e7) return Status::failure("--live: must lie between 0.02 and 4e7 s");
  if (real < 0.02 || real > 4.0e7) return Status::failure("--real: must lie between 0.02 and 4e7 s");
  // Compared in 20 ms ticks, as checkRecord does, so both agree on the same record.
  if (secondsToTicks(real) < secondsToTicks(o.liveSeconds)) {
    return Status::failure("--real: the real time is shorter than the live time");
  }
  return okStatus();
}

}  // namespace

std::string usageText() {
  return R"(usage: specsim [OPTIONS] [PEAKFILE]

Writes synthetic gamma-ray spectra with known peaks as CHN files.

Peaks, one per line of PEAKFILE or per --peak option ('#' starts a comment):
  ch CHANNEL | keV ENERGY   AREA   FWHM|auto   [tail T] [step S]
    AREA   counts in the peak, its tail included
    FWHM   in channels; 'auto' takes it from --fwhm-cal at the peak's channel
    tail   low-energy tail starting T channels below the peak (the analysis model's tail distance)
    step   background step below the peak, as a fraction of the peak height
  Example:  keV 661.66  80000  auto  tail 3.5  step 0.002

Output:
  --out FILE               write one spectrum to FILE
  --out-dir DIR            write --count spectra DIR/PREFIX0001.chn, ... with seeds S, S+1, ...
  --count K                number of spectra for --out-dir, 1 to 9999 (default 1)
  --prefix PREFIX          start of the file names in --out-dir (default sim)
  --truth FILE             write the peaks' true positions, energies, areas and widths as CSV

Spectrum:
  --peak "PEAK"            one more peak, in the peak line form (may be repeated)
  --channels N             number of channels, 8 to 16384 (default 8192)
  --live SECONDS           live time (default 1000)
  --real SECONDS           real time (default: the live time)
  --date DDMMMYY           start date (default 01JAN26)
  --time HHMMSS            start time (default 000000)
  --comment TEXT           sample description, at most 63 characters
                           (default "specsim seed S", with --no-noise "specsim expected counts")
  --ecal E0,E1,E2          energy calibration E = E0 + E1*ch + E2*ch^2 in keV (default 0,0.5,0)
  --fwhm-cal C1,F1,C2,F2   FWHM F1 channels at channel C1 and F2 at C2, linear (default 100,3,4000,5)

Continuum, in counts per channel:
  --bkg-exp A,L            A*exp(-ch/L) (default none)
  --bkg-const C            constant level C (default 0)
  --compton R              a Compton shelf below each peak's Compton edge, holding R times the peak's area

Counts:
  --seed S                 seed of the random generator (default 1)
  --no-noise               write the expected counts rounded, without Poisson noise

  --help                   show this text

Channel c collects the line shape from c - 0.5 to c + 0.5, so the counts of a peak add up to its area.
The truth CSV has one row per peak: index,channel,energy_keV,area,fwhm_ch,tail_ch,step.
)";
}

Result<Options> parseCommandLine(const std::vector<std::string>& args) {
  using R = Result<Options>;
  Options o;

  // Each handler captures o by reference; the table lives only for this call.
  std::map<std::string, Handler> withValue = {
      {"--out",
       [&](const std::string& v) {
         o.outFile = v;
         return v.empty() ? bad("--out", "empty") : okStatus();
       }},
      {"--out-dir",
       [&](const std::string& v) {
         o.outDir = v;
         return v.empty() ? bad("--out-dir", "empty") : okStatus();
       }},
      {"--truth",
       [&](const std::string& v) {
         o.truthFile = v;
         return v.empty() ? bad("--truth", "empty") : okStatus();
       }},
      {"--count", [&](const std::string& v) { return integerIn("--count", v, 1, kMaxCount, o.count); }},
      {"--prefix",
       [&](const std::string& v) {
         // The prefix stays a plain part of a file name, with no extension or folder in it.
         if (v.find_first_of("./\\:") != std::string::npos) {
           return bad("--prefix", "must not contain '.', '/', '\\' or ':'");
         }
         o.prefix = v;
         return okStatus();
       }},
      {"--peak",
       [&](const std::string& v) {
         // Peaks are kept as text in the order given; this function does not parse them.
         o.peakTexts.push_back(v);
         return okStatus();
       }},
      {"--channels",
       [&](const std::string& v) { return integerIn("--channels", v, kMinChannels, kMaxChannels, o.channels); }},
      {"--live", [&](const std::string& v) { return positiveNumber("--live", v, o.liveSeconds); }},
      {"--real",
       [&](const std::string& v) {
         double real = 0.0;
         auto s = positiveNumber("--real", v, real);
         // Kept as an optional so checkTogether can tell an absent --real from a given one.
         o.realSeconds = real;
         return s;
       }},
      {"--seed",
       [&](const std::string& v) {
         const auto seed = parseUnsigned(v);
         // The whole unsigned 64-bit range is accepted, including 0.
         if (!seed) return bad("--seed", "expected a whole number from 0 to 18446744073709551615, got '" + v + "'");
         o.seed = *seed;
         return okStatus();
       }},
      {"--ecal",
       [&](const std::string& v) {
         auto e = numberList("--ecal", v, 3, "E0,E1,E2");
         if (!e.ok()) return Status::failure(e.error());
         o.calibration = {e.value()[0], e.value()[1], e.value()[2]};
         return okStatus();
       }},
      {"--fwhm-cal",
       [&](const std::string& v) {
         auto f = numberList("--fwhm-cal", v, 4, "C1,F1,C2,F2");
         if (!f.ok()) return Status::failure(f.error());
         const auto& n = f.value();
         // FwhmCalibration::slope divides by the difference of the two channels.
         if (n[0] == n[2]) return bad("--fwhm-cal", "the two channels must differ");
         // The points may come in any order and the width may fall with the channel; only the
         // widths themselves must be positive.
         if (n[1] <= 0.0 || n[3] <= 0.0) return bad("--fwhm-cal", "the widths must be greater than 0");
         o.fwhmCalibration = {n[0], n[1], n[2], n[3]};
         return okStatus();
       }},
      {"--date",
       [&](const std::string& v) {
         // The date is upper-cased before it is both checked and stored.
         o.date = upper(v);
         auto s = checkDate(o.date);
         return s.ok() ? s : bad("--date", s.error());
       }},
      {"--time",
       [&](const std::string& v) {
         o.time = v;
         auto s = checkTime(v);
         return s.ok() ? s : bad("--time", s.error());
       }},
      {"--comment",
       [&](const std::string& v) {
         o.comment = v;
         auto s = checkComment(v);
         return s.ok() ? s : bad("--comment", s.error());
       }},
      {"--bkg-exp",
       [&](const std::string& v) {
         auto e = numberList("--bkg-exp", v, 2, "A,L");
         if (!e.ok()) return Status::failure(e.error());
         // A zero amplitude is allowed; a zero length is not, since the length divides the channel
         // in A·exp(−ch/L).
         if (e.value()[0] < 0.0) return bad("--bkg-exp", "the amplitude must not be negative");
         if (e.value()[1] <= 0.0) return bad("--bkg-exp", "the decay length must be greater than 0 channels");
         o.continuum.expAmplitude = e.value()[0];
         o.continuum.expLength = e.value()[1];
         return okStatus();
       }},
      {"--bkg-const", [&](const std::string& v) { return nonNegativeNumber("--bkg-const", v, o.continuum.constant); }},
      {"--compton", [&](const std::string& v) { return nonNegativeNumber("--compton", v, o.continuum.comptonRatio); }},
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returning here skips checkTogether, so --help needs no --out.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return R::success(o);
    }
    // --no-noise takes no value, so it is handled before the table lookup.
    if (arg == "--no-noise") {
      o.noNoise = true;
      continue;
    }
    // A lone "-" is not treated as an option and becomes the peak file name.
    if (arg.size() > 1 && arg[0] == '-') {
      std::string name = arg;
      std::optional<std::string> value;
      // Only arguments starting with "--" split at '=': "--live=500" gives name --live and value
      // 500, while "-x=1" stays whole and fails as unknown.
      if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
      }
      const auto handler = withValue.find(name);
      if (handler == withValue.end()) return R::failure("unknown option '" + name + "'");
      if (!value) {
        if (i + 1 >= args.size()) return R::failure(name + " needs a value");
        // The next argument is taken as the value even when it starts with '-', so --comment "-x"
        // works.
        value = args[++i];
      }
      // The handler's message already names the option.
      if (auto s = handler->second(*value); !s.ok()) return R::failure(s.error());
      continue;
    }
    // A second bare argument is refused rather than replacing the first.
    if (!o.peakFile.empty()) return R::failure("one peak list file only ('" + o.peakFile + "' and '" + arg + "')");
    o.peakFile = arg;
  }
  // Runs only after every argument, so option order does not matter for the joint rules.
  if (auto s = checkTogether(o); !s.ok()) return R::failure(s.error());
  return R::success(o);
}

}  // namespace orvane::specsim
