// `orvane report --json`: the JSON is read back with an independent parser, checked against the schema file of the
// repository and compared field by field with what the shared report reader read.
#include "tools/orvane/report_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/peak_report.h"
#include "common/testing/report_builder.h"
#include "common/testing/scratch_files.h"
#include "tools/orvane/commands.h"
#include "tools/orvane/json_writer.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ORVANE_SOURCE_DIR comes from the build, so the schema file and the engine's regression report
// are read from the source tree wherever the test runs.
const fs::path kSource = ORVANE_SOURCE_DIR;
const fs::path kRegressionReport = kSource / "engine/tests/data/CCI0501.res";

// Reads the schema afresh for each check; json::parse throws if the file is missing or is not
// JSON, which fails the test.
json schema() {
  std::ifstream in(kSource / "tools/orvane/peak_report.schema.json");
  return json::parse(in);
}

// Maps JSON Schema type names to nlohmann predicates. "integer" holds only for values stored as
// integers, so 3.0 read as a float fails it while "number" accepts both. An unknown name never
// matches and so reports a type problem.
bool hasType(const json& value, const std::string& type) {
  if (type == "null") return value.is_null();
  if (type == "object") return value.is_object();
  if (type == "array") return value.is_array();
  if (type == "string") return value.is_string();
  if (type == "boolean") return value.is_boolean();
  if (type == "integer") return value.is_number_integer();
  if (type == "number") return value.is_number();
  return false;
}

// Checks `value` against the keywords of `rule` that the schema file uses: type, required, properties,
// additionalProperties false, items, minItems, maxItems and $ref to #/$defs. Adds one line per violation.
void check(const json& value, const json& rule, const json& root, const std::string& where,
           std::vector<std::string>& problems) {
  // Resolves a reference by its last path segment only; for example, "#/$defs/peak" looks up
  // root["$defs"]["peak"]. Other keywords next to $ref in the same rule are not examined.
  if (rule.contains("$ref")) {
    const std::string ref = rule["$ref"];
    check(value, root["$defs"][ref.substr(ref.rfind('/') + 1)], root, where, problems);
    return;
  }
  if (rule.contains("type")) {
    // A single type name is wrapped in an array, so "number" and ["number", "null"] take the same
    // path.
    const json types = rule["type"].is_array() ? rule["type"] : json::array({rule["type"]});
    bool any = false;
    for (const auto& t : types) any = any || hasType(value, t.get<std::string>());
    if (!any) {
      // On a type mismatch the value's remaining keywords are skipped, so one wrong value gives
      // exactly one problem. This is why the tampered area in TheSchemaCheckCatchesWhatDoesNotFit
      // counts once.
      problems.push_back(where + ": " + value.dump() + " is not of type " + types.dump());
      return;
    }
  }
  if (value.is_object()) {
    for (const auto& name : rule.value("required", json::array())) {
      if (!value.contains(name.get<std::string>())) problems.push_back(where + ": no " + name.get<std::string>());
    }
    const json properties = rule.value("properties", json::object());
    for (const auto& [name, v] : value.items()) {
      if (properties.contains(name)) {
        check(v, properties[name], root, where + "." + name, problems);
      } else if (rule.value("additionalProperties", true) == false) {
        problems.push_back(where + ": " + name + " is not in the schema");
      }
    }
  }
  if (value.is_array()) {
    if (rule.contains("minItems") && value.size() < rule["minItems"].get<std::size_t>()) {
      problems.push_back(where + ": too few items");
    }
    if (rule.contains("maxItems") && value.size() > rule["maxItems"].get<std::size_t>()) {
      problems.push_back(where + ": too many items");
    }
    if (rule.contains("items")) {
      // Only the single-schema form of items is handled: each element is checked against that one
      // rule, with paths such as $.peaks[0].area.
      for (std::size_t i = 0; i < value.size(); ++i) {
        check(value[i], rule["items"], root, where + "[" + std::to_string(i) + "]", problems);
      }
    }
  }
}

// An empty result means the document fits the schema. Each entry begins with the path from $ to
// the failing value.
std::vector<std::string> schemaProblems(const json& document) {
  const json root = schema();
  std::vector<std::string> problems;
  check(document, root, root, "$", problems);
  return problems;
}

// ASSERT_TRUE here returns only from this helper, so a missing key fails the test but the
// remaining fields are still compared. An empty optional must appear as JSON null, and a present
// one must equal the value read back with get<T>.
template <typename T>
void expectField(const json& j, const char* name, const std::optional<T>& expected) {
  ASSERT_TRUE(j.contains(name)) << name;
  if (!expected) {
    EXPECT_TRUE(j[name].is_null()) << name;
  } else {
    EXPECT_EQ(j[name].get<T>(), *expected) << name;
  }
}

// Every field of the JSON against the report as the shared reader read it.
void expectSameReport(const json& j, const PeakReport& r) {
  // Doubles are compared with EXPECT_EQ rather than a tolerance, so the writer must print numbers
  // that read back exactly, as the JsonWriter test also requires.
  const ReportHeader& h = r.header;
  const json& jh = j["header"];
  expectField(jh, "fileName", h.fileName);
  expectField(jh, "comment", h.comment);
  expectField(jh, "mcaNumber", h.mcaNumber);
  expectField(jh, "segmentNumber", h.segmentNumber);
  expectField(jh, "dateText", h.dateText);
  expectField(jh, "firstChannel", h.firstChannel);
  expectField(jh, "lastChannel", h.lastChannel);
  expectField(jh, "liveTime", h.liveTime);
  expectField(jh, "deadTimePercent", h.deadTimePercent);
  expectField(jh, "site", h.site);
  expectField(jh, "backgroundParameter", h.backgroundParameter);
  expectField(jh, "peakFindSensitivity", h.peakFindSensitivity);
  expectField(jh, "analysisDate", h.analysisDate);
  // options is compared only when the report holds them, after being copied into a vector<int>.
  if (h.options) {
    EXPECT_EQ(jh["options"].get<std::vector<int>>(), std::vector<int>(h.options->begin(), h.options->end()));
  }
  // Each calibration point must be null exactly when the report lacks it. When it is present,
  // channel and fwhm must be plain values, while energy may itself be null.
  for (const auto& [name, point] :
       {std::pair{"calibrationLow", h.calibrationLow}, std::pair{"calibrationHigh", h.calibrationHigh}}) {
    ASSERT_EQ(jh[name].is_null(), !point.has_value()) << name;
    if (!point) continue;
    EXPECT_EQ(jh[name]["channel"].get<int>(), point->channel);
    expectField(jh[name], "energy", point->energy);
    EXPECT_EQ(jh[name]["fwhm"].get<double>(), point->fwhm);
  }

  // Sizes are asserted before the loops so that a shorter JSON array stops the test instead of
  // being indexed past its end.
  ASSERT_EQ(j["peaks"].size(), r.peaks.size());
  for (std::size_t i = 0; i < r.peaks.size(); ++i) {
    const json& p = j["peaks"][i];
    const PeakLine& e = r.peaks[i];
    EXPECT_EQ(p["number"].get<int>(), e.number);
    EXPECT_EQ(p["channel"].get<double>(), e.channel);
    EXPECT_EQ(p["channelError"].get<double>(), e.channelError);
    EXPECT_EQ(p["energy"].get<double>(), e.energy);
    EXPECT_EQ(p["area"].get<double>(), e.area);
    EXPECT_EQ(p["areaError"].get<double>(), e.areaError);
    expectField(p, "rate", e.rate);
    expectField(p, "rateError", e.rateError);
    EXPECT_EQ(p["relativeError"].get<double>(), e.relativeError);
    EXPECT_EQ(p["fwhm"].get<double>(), e.fwhm);
    EXPECT_EQ(p["first"].get<int>(), e.first);
    EXPECT_EQ(p["last"].get<int>(), e.last);
    EXPECT_EQ(p["iterations"].get<int>(), e.iterations);
  }

  ASSERT_EQ(j["regions"].size(), r.regions.size());
  for (std::size_t i = 0; i < r.regions.size(); ++i) {
    const json& g = j["regions"][i];
    const ReportRegion& e = r.regions[i];
    EXPECT_EQ(g["first"].get<int>(), e.first);
    EXPECT_EQ(g["last"].get<int>(), e.last);
    EXPECT_EQ(g["peakNumbers"].get<std::vector<int>>(), e.peakNumbers);
    EXPECT_EQ(g["messages"].get<std::vector<std::string>>(), e.messages);
    ASSERT_EQ(g["rawData"].size(), e.rawData.size());
    for (std::size_t k = 0; k < e.rawData.size(); ++k) {
      EXPECT_EQ(g["rawData"][k]["first"].get<int>(), e.rawData[k].first);
      EXPECT_EQ(g["rawData"][k]["last"].get<int>(), e.rawData[k].last);
      EXPECT_EQ(g["rawData"][k]["peakPositions"].get<std::vector<double>>(), e.rawData[k].peakPositions);
      EXPECT_EQ(g["rawData"][k]["counts"].get<std::vector<double>>(), e.rawData[k].counts);
    }
  }
  EXPECT_EQ(j["unassignedMessages"].get<std::vector<std::string>>(), r.unassignedMessages);
  const json& d = j["diagnostics"];
  EXPECT_EQ(d["newPeakLines"].get<int>(), r.diagnostics.newPeakLines);
  EXPECT_EQ(d["tailFallbacks"].get<int>(), r.diagnostics.tailFallbacks);
  EXPECT_EQ(d["fitMisses"].get<int>(), r.diagnostics.fitMisses);
  EXPECT_EQ(d["rawDumps"].get<int>(), r.diagnostics.rawDumps);
  EXPECT_EQ(d["deficient"].get<int>(), r.diagnostics.deficient);
  EXPECT_EQ(d["tooManyPasses"].get<int>(), r.diagnostics.tooManyPasses);
  // allPeakLines and hasPeakTable are members of the report itself, but the JSON carries them
  // under diagnostics.
  EXPECT_EQ(d["allPeakLines"].get<int>(), r.allPeakLines);
  EXPECT_EQ(d["hasPeakTable"].get<bool>(), r.hasPeakTable);
  expectField(j["footer"], "cpuMilliseconds", r.cpuMilliseconds);
  expectField(j["footer"], "version", r.version);
}

TEST(ReportJson, TheRegressionReportRoundTripsFieldByField) {
  const PeakReportFile f = readPeakReport(kRegressionReport);
  ASSERT_TRUE(f.ok) << f.message;
  ASSERT_FALSE(f.report.peaks.empty());
  const json j = json::parse(peakReportJson(f.report, kRegressionReport.string()));
  EXPECT_EQ(j["source"].get<std::string>(), kRegressionReport.string());
  // The header's date and time text are combined into one ISO-style start. The plain report of the
  // same file prints this moment as "22Jan05 - 13:48:13".
  EXPECT_EQ(j["header"]["start"].get<std::string>(), "2022-01-05T13:48:13");
  expectSameReport(j, f.report);
  EXPECT_EQ(schemaProblems(j), std::vector<std::string>{});
}

// A report with what the regression report lacks: rates printed as "---", a raw-data dump, messages after the last
// region, a name with quotes and backslashes, a comment with a tab.
TEST(ReportJson, DashesDumpsAndOddTextRoundTrip) {
  // The last header argument, 0.0, leaves the report with no live time, which is why the rates
  // print as "---" and must come out as null.
  testing::ReportBuilder b;
  b.header("C:\\spectra\\a \"b\".chn", "Probe\t7", "03DEC25", "10:20:30", 0.0)
      .tableHeader()
      .line("   1  1000.30  0.01   500.15     20000.00     150.00         ---         ---     0.75   3.46  990 1010  4")
      .line("    Fit miss: by simple Gaussian.")
      .line("    Fit miss <300-303ch> raw data")
      .line("        peak ch  1:    301.50")
      .line("        300 ch      5     60     61      7")
      .line("    data point deficient.");
  const PeakReport r = parsePeakReport(b.text());
  const std::string text = peakReportJson(r, "odd.res");
  const json j = json::parse(text);
  expectSameReport(j, r);
  EXPECT_TRUE(j["peaks"][0]["rate"].is_null());
  EXPECT_EQ(j["header"]["fileName"].get<std::string>(), "C:\\spectra\\a \"b\".chn");
  EXPECT_EQ(j["header"]["comment"].get<std::string>(), "Probe\t7");
  // The dump is expected in the second region. Its leading "300 ch" does not enter counts; only
  // the four numbers after it do.
  EXPECT_EQ(j["regions"][1]["rawData"][0]["counts"].get<std::vector<double>>(), (std::vector<double>{5, 60, 61, 7}));
  EXPECT_EQ(schemaProblems(j), std::vector<std::string>{});
}

TEST(ReportJson, TheSchemaCheckCatchesWhatDoesNotFit) {
  const PeakReportFile f = readPeakReport(kRegressionReport);
  ASSERT_TRUE(f.ok) << f.message;
  json j = json::parse(peakReportJson(f.report, "x.res"));
  // Three independent faults, one problem each: a string where the schema wants a number, a
  // required header key removed, and a key that the footer's rule does not allow.
  j["peaks"][0]["area"] = "1234";
  j["header"].erase("site");
  j["footer"]["extra"] = 1;
  EXPECT_EQ(schemaProblems(j).size(), 3u);
}

TEST(JsonWriter, NumbersReadBackExactlyAndNonFiniteIsNull) {
  JsonWriter w;
  // -0.0 at index 3 is written, but its read-back is not compared. INFINITY at index 5 must come
  // out as null.
  w.beginArray(true).value(0.1).value(1234.56).value(6.378e-03).value(-0.0).value(1e300).value(INFINITY).endArray();
  const json j = json::parse(w.text());
  EXPECT_EQ(j[0].get<double>(), 0.1);
  EXPECT_EQ(j[1].get<double>(), 1234.56);
  EXPECT_EQ(j[2].get<double>(), 6.378e-03);
  EXPECT_EQ(j[4].get<double>(), 1e300);
  EXPECT_TRUE(j[5].is_null());
  // Text: UTF-8 kept, a byte of another code page (a comment typed on an old analyser) becomes U+FFFD.
  EXPECT_EQ(json::parse(jsonString("7 \xb5Sv \xc2\xb5Sv \x01")).get<std::string>(), "7 \xef\xbf\xbdSv \xc2\xb5Sv \x01");
}

struct CommandRun {
  int status = 0;
  std::string out, err;
};

// Runs reportCommand with string streams so the status, the normal output and the error output can
// be checked together.
CommandRun report(const CommandArgs& args) {
  std::ostringstream out, err;
  const int status = reportCommand(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(OrvaneReport, FormsAndFailures) {
  const std::string path = kRegressionReport.string();
  const CommandRun asJson = report({path, "--json"});
  ASSERT_EQ(asJson.status, 0) << asJson.err;
  // --json must print exactly peakReportJson of the file, with the path as typed as its source.
  EXPECT_EQ(asJson.out, peakReportJson(readPeakReport(path).report, path));

  const CommandRun list = report({"--reference-list", path});
  ASSERT_EQ(list.status, 0) << list.err;
  ASSERT_EQ(list.out.rfind("# energy(keV) dE(keV) area dA flag", 0), 0u) << list.out;
  const std::string second = list.out.substr(list.out.find('\n') + 1);
  // The line after the header comment may start with spaces, but nothing else may come before the
  // first peak's energy, printed with three decimals.
  EXPECT_EQ(second.find_first_not_of(' '), second.find("55.320 ")) << "the first peak, 55.32 keV: " << second;

  const CommandRun plain = report({path});
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.out.find("22Jan05 - 13:48:13"), std::string::npos);

  const auto dir = orvane::testing::scratchFolder("orvane", "report-cli");
  orvane::testing::writeFile(dir / "notes.res", "shopping list\r\n");
  const CommandRun bad = report({(dir / "notes.res").string(), "--json"});
  // A file without the report layout is a read failure (1). Empty arguments, both output forms at
  // once, an unknown option or a second path are usage errors (2).
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("notes.res: is no peak report"), std::string::npos) << bad.err;
  EXPECT_EQ(report({}).status, 2);
  EXPECT_EQ(report({path, "--json", "--reference-list"}).status, 2);
  EXPECT_EQ(report({path, "--xml"}).status, 2);
  EXPECT_EQ(report({path, path}).status, 2);
  EXPECT_EQ(report({"--help"}).status, 0);
}

}  // namespace
}  // namespace orvane::tools
