// ANSI N42.42 XML spectra (.n42), read with pugixml. Two generations of the layout are in use:
//
// - N42.42-2012: <RadInstrumentData> holds <EnergyCalibration id> (<CoefficientValues>), <RadDetectorInformation id>
//   (<RadDetectorCategoryCode>) and <RadMeasurement> blocks (<MeasurementClassCode>, <StartDateTime>,
//   <RealTimeDuration>), each with <Spectrum energyCalibrationReference radDetectorInformationReference>
//   (<LiveTimeDuration>, <ChannelData compressionCode>).
// - N42.42-2006: <N42InstrumentData> (possibly inside a vendor's wrapper) holds <Measurement> blocks whose
//   <Spectrum> elements carry <RealTime>, <LiveTime>, <SourceType> ("Item" is the foreground), <DetectorType>, an
//   energy <Calibration> inside the spectrum or named by its CalibrationIDs attribute, and <ChannelData Compression>
//   with the counts as its text or in a <Data> child; the start is the nearest <StartTime> above the spectrum.
//
// Elements are matched by their local name, so a namespace prefix changes nothing. The reader takes the first
// foreground spectrum of a gamma detector (neutron spectra are passed over); a file without a foreground spectrum
// gives its first gamma spectrum, with a note. Start times are taken as the clock time written in the file; a time
// zone after it is not applied.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "common/civil_date.h"
#include "spectra/reader_support.h"
#include "spectra/readers.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {
namespace {

using detail::failure;
using detail::quoted;

std::string_view localName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && localName(c) == name) return c;
  }
  return {};
}

std::vector<pugi::xml_node> children(const pugi::xml_node& node, std::string_view name) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && localName(c) == name) out.push_back(c);
  }
  return out;
}

// Every element of that local name below `node`, in document order. The walk keeps no stack of its own, so a file
// nested however deep cannot exhaust the program's stack.
void collect(const pugi::xml_node& node, std::string_view name, std::vector<pugi::xml_node>& out) {
  pugi::xml_node n = node.first_child();
  while (n) {
    if (n.type() == pugi::node_element && localName(n) == name) out.push_back(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != node && !n.next_sibling()) n = n.parent();
    if (n == node) break;
    n = n.next_sibling();
  }
}

pugi::xml_node findFirst(const pugi::xml_node& node, std::string_view name) {
  std::vector<pugi::xml_node> all;
  collect(node, name, all);
  return all.empty() ? pugi::xml_node() : all.front();
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::string textOf(const pugi::xml_node& node) {
  return node ? trimmed(node.child_value()) : std::string();
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An xsd:duration of the form PnDTnHnMnS (every part optional, seconds with a fraction); years and months are
// refused (their length in seconds is not fixed).
std::optional<double> durationSeconds(const std::string& text) {
  if (text.size() < 2 || text[0] != 'P') return std::nullopt;
  double total = 0.0;
  bool inTime = false, any = false;
  std::size_t i = 1;
  while (i < text.size()) {
    if (text[i] == 'T') {
      if (inTime) return std::nullopt;
      inTime = true;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
    if (end == i || end >= text.size()) return std::nullopt;
    const auto value = detail::numbersIn(std::string_view(text).substr(i, end - i));
    if (!value || value->size() != 1) return std::nullopt;
    const char unit = text[end];
    const double v = value->front();
    if (!inTime && unit == 'D') {
      total += v * 86400.0;
    } else if (inTime && unit == 'H') {
      total += v * 3600.0;
    } else if (inTime && unit == 'M') {
      total += v * 60.0;
    } else if (inTime && unit == 'S') {
      total += v;
    } else {
      return std::nullopt;
    }
    any = true;
    i = end + 1;
  }
  if (!any) return std::nullopt;
  return total;
}

// "YYYY-MM-DDThh:mm:ss" with an optional fraction of seconds and zone, taken as written.
std::optional<CivilDateTime> dateTimeOf(const std::string& text) {
  CivilDateTime t;
  char separator = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &t.year, &t.month, &t.day, &separator, &t.hour, &t.minute,
                  &t.second) != 7 ||
      (separator != 'T' && separator != ' ')) {
    return std::nullopt;
  }
  if (!isValidDateTime(t)) return std::nullopt;
  return t;
}

// Coefficients of an energy calibration, or empty.
std::optional<std::vector<double>> coefficientsOf(const std::string& text) {
  const auto v = detail::numbersIn(text);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

// The counts of a <ChannelData>, uncompressed or with counted zeroes (a 0 followed by how many zero channels).
struct Channels {
  std::vector<std::int32_t> counts;
  std::string problem;
};

Channels channelsOf(const std::string& text, bool countedZeroes) {
  Channels out;
  const auto values = detail::numbersIn(text);
  if (!values) {
    out.problem = "the channel data hold something that is not a number";
    return out;
  }
  for (std::size_t i = 0; i < values->size(); ++i) {
    const double v = (*values)[i];
    if (countedZeroes && v == 0.0) {
      if (i + 1 >= values->size()) {
        out.problem = "the counted-zeroes channel data end with a 0 that says no number of zeroes";
        return out;
      }
      const double run = (*values)[++i];
      if (run < 1 || run != std::floor(run) || run > kSpeMaxChannels) {
        out.problem = "a run of counted zeroes is no whole number from 1 to " + std::to_string(kSpeMaxChannels);
        return out;
      }
      out.counts.insert(out.counts.end(), static_cast<std::size_t>(run), 0);
    } else {
      const auto count = detail::countFrom(v);
      if (!count) {
        out.problem = "a count does not fit 32 bits";
        return out;
      }
      out.counts.push_back(*count);
    }
    if (out.counts.size() > static_cast<std::size_t>(kSpeMaxChannels)) {
      out.problem = "more than " + std::to_string(kSpeMaxChannels) + " channels";
      return out;
    }
  }
  if (out.counts.empty()) out.problem = "the channel data are empty";
  return out;
}

// One spectrum of the file, as found, before its values are read.
struct Candidate {
  pugi::xml_node spectrum;
  std::string measurementClass;  // as the file says it ("Foreground", "Item", "Background" ...)
  bool foreground = false;
  std::string live, real, start;  // texts
  std::optional<std::vector<double>> calibration;
  std::string channelText;
  bool countedZeroes = false;
  std::string comment;
};

// The comment of the record: the non-empty parts (remark, instrument, detector, class) joined with ", ".
std::string describe(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += ", ";
    out += p;
  }
  return out;
}

std::string firstRemark(const pugi::xml_node& node) {
  for (const auto& r : children(node, "Remark")) {
    const std::string t = textOf(r);
    if (!t.empty()) return t;
  }
  return {};
}

std::vector<Candidate> candidates2012(const pugi::xml_node& root) {
  std::map<std::string, std::vector<double>> calibrations;
  for (const auto& c : children(root, "EnergyCalibration")) {
    if (auto v = coefficientsOf(textOf(child(c, "CoefficientValues")))) calibrations[c.attribute("id").value()] = *v;
  }
  std::map<std::string, std::string> categories;
  for (const auto& d : children(root, "RadDetectorInformation")) {
    categories[d.attribute("id").value()] = lower(textOf(child(d, "RadDetectorCategoryCode")));
  }
  const std::string model = textOf(findFirst(root, "RadInstrumentModelName"));

  std::vector<Candidate> out;
  for (const auto& m : children(root, "RadMeasurement")) {
    for (const auto& sp : children(m, "Spectrum")) {
      const std::string detector = sp.attribute("radDetectorInformationReference").value();
      const auto category = categories.find(detector);
      if (category != categories.end() && !category->second.empty() && category->second != "gamma") continue;
      Candidate c;
      c.spectrum = sp;
      c.measurementClass = textOf(child(m, "MeasurementClassCode"));
      c.foreground = lower(c.measurementClass) == "foreground";
      c.live = textOf(child(sp, "LiveTimeDuration"));
      c.real = textOf(child(m, "RealTimeDuration"));
      c.start = textOf(child(m, "StartDateTime"));
      const std::string reference = sp.attribute("energyCalibrationReference").value();
      if (const auto it = calibrations.find(reference); it != calibrations.end()) {
        c.calibration = it->second;
      } else if (reference.empty() && calibrations.size() == 1) {
        c.calibration = calibrations.begin()->second;
      }
      const pugi::xml_node data = child(sp, "ChannelData");
      c.channelText = data.child_value();
      c.countedZeroes = lower(data.attribute("compressionCode").value()) == "countedzeroes";
      std::string remark = firstRemark(sp);
      if (remark.empty()) remark = firstRemark(m);
      c.comment = describe({remark, model, detector, c.measurementClass});
      out.push_back(std::move(c));
    }
  }
  return out;
}

// The nearest element of that name on the way up from `node` (the node's own children first).
std::string nearestText(pugi::xml_node node, std::string_view name) {
  for (; node; node = node.parent()) {
    if (const pugi::xml_node c = child(node, name)) return textOf(c);
  }
  return {};
}

std::optional<std::vector<double>> energyCalibration2006(const pugi::xml_node& calibration) {
  if (!calibration || lower(calibration.attribute("Type").value()) != "energy") return std::nullopt;
  return coefficientsOf(textOf(child(child(calibration, "Equation"), "Coefficients")));
}

std::vector<Candidate> candidates2006(const pugi::xml_node& root) {
  std::map<std::string, std::vector<double>> calibrations;
  std::vector<pugi::xml_node> all;
  collect(root, "Calibration", all);
  for (const auto& c : all) {
    const std::string id = c.attribute("ID").value();
    if (auto v = energyCalibration2006(c); v && !id.empty()) calibrations.emplace(id, *v);
  }
  std::vector<pugi::xml_node> spectra;
  collect(root, "Spectrum", spectra);

  std::vector<Candidate> out;
  for (const auto& sp : spectra) {
    const std::string detectorType = lower(textOf(child(sp, "DetectorType")));
    if (detectorType.find("neutron") != std::string::npos) continue;
    Candidate c;
    c.spectrum = sp;
    c.measurementClass = textOf(child(sp, "SourceType"));
    const std::string kind = lower(c.measurementClass);
    c.foreground = kind == "item" || kind == "foreground";
    c.live = textOf(child(sp, "LiveTime"));
    c.real = textOf(child(sp, "RealTime"));
    if (c.real.empty()) c.real = nearestText(sp, "SampleRealTime");
    c.start = nearestText(sp, "StartTime");
    for (const auto& cal : children(sp, "Calibration")) {
      if (auto v = energyCalibration2006(cal)) {
        c.calibration = v;
        break;
      }
    }
    if (!c.calibration) {
      std::istringstream ids(sp.attribute("CalibrationIDs").value());
      std::string id;
      while (!c.calibration && ids >> id) {
        if (const auto it = calibrations.find(id); it != calibrations.end()) c.calibration = it->second;
      }
    }
    const pugi::xml_node data = child(sp, "ChannelData");
    const pugi::xml_node inner = child(data, "Data");
    c.channelText = inner ? inner.child_value() : data.child_value();
    c.countedZeroes = lower(data.attribute("Compression").value()) == "countedzeroes";
    std::string remark = firstRemark(sp);
    for (pugi::xml_node up = sp.parent(); remark.empty() && up; up = up.parent()) {
      if (localName(up) == "Measurement") remark = firstRemark(up);
    }
    c.comment = describe({remark, sp.attribute("Detector").value(), c.measurementClass});
    out.push_back(std::move(c));
  }
  return out;
}

std::string spectrumName(const Candidate& c) {
  for (const char* attribute : {"id", "Detector"}) {
    const std::string v = c.spectrum.attribute(attribute).value();
    if (!v.empty()) return quoted(v);
  }
  return "(no name)";
}

}  // namespace

ReadResult parseN42(std::string_view bytes, const std::string& path) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    return failure(path, std::string("is no well-formed XML (") + parsed.description() + " at byte " +
                             std::to_string(parsed.offset) + ")");
  }
  std::vector<Candidate> found;
  if (const pugi::xml_node root = findFirst(doc, "RadInstrumentData")) {
    found = candidates2012(root);
  } else if (const pugi::xml_node old = findFirst(doc, "N42InstrumentData")) {
    found = candidates2006(old);
  } else {
    return failure(path, "holds neither <RadInstrumentData> (N42.42-2012) nor <N42InstrumentData> (N42.42-2006)");
  }
  if (found.empty()) return failure(path, "holds no gamma spectrum");

  ReadResult r;
  auto chosen = std::find_if(found.begin(), found.end(), [](const Candidate& c) { return c.foreground; });
  if (chosen == found.end()) {
    chosen = found.begin();
    r.notes.push_back(
        path + ": no foreground spectrum; the first spectrum " + spectrumName(*chosen) +
        (chosen->measurementClass.empty() ? std::string(" (no class given)") : " (" + chosen->measurementClass + ")") +
        " is read");
  }
  const Candidate& c = *chosen;
  const std::string name = "spectrum " + spectrumName(c);

  Spectrum s = resetSpectrum(static_cast<std::int16_t>(findSpectrumType(kTypeN42)->mcaNumber));
  const auto live = durationSeconds(c.live);
  if (!live) return failure(path, name + ": no live time" + (c.live.empty() ? "" : " in " + quoted(c.live)));
  const auto real = durationSeconds(c.real);
  if (!real) return failure(path, name + ": no real time" + (c.real.empty() ? "" : " in " + quoted(c.real)));
  if (!detail::ticksFrom(*live, s.liveTicks)) return failure(path, name + ": the live time is too large");
  if (!detail::ticksFrom(*real, s.realTicks)) return failure(path, name + ": the real time is too large");

  Channels channels = channelsOf(c.channelText, c.countedZeroes);
  if (!channels.problem.empty()) return failure(path, name + ": " + channels.problem);
  s.counts = std::move(channels.counts);

  if (const auto start = dateTimeOf(c.start)) {
    detail::setStart(s, *start);
  } else {
    r.notes.push_back(path + ": " + name + " has no valid start time" +
                      (c.start.empty() ? std::string() : " (" + quoted(c.start) + ")") +
                      "; the date and time are left blank");
  }

  std::vector<double> e = c.calibration.value_or(std::vector<double>{});
  e.resize(4, 0.0);
  if (e[1] == 0.0 && e[2] == 0.0) {
    r.notes.push_back(path + ": " + name + " has no energy calibration; E = channel is used");
  } else {
    s.calibration = {e[0], e[1], e[2]};
    if (c.calibration->size() > 3 &&
        std::any_of(c.calibration->begin() + 3, c.calibration->end(), [](double v) { return v != 0.0; })) {
      r.notes.push_back(path + ": " + name + ": energy calibration terms above the quadratic are left out");
    }
  }
  s.comment = recordComment(c.comment);

  if (const std::string problem = calibrationProblem(s.calibration, s.channels()); !problem.empty()) {
    return failure(path, "the energy calibration in the file (" + calibrationText(s.calibration) + ") " + problem);
  }
  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

}  // namespace orvane::spectra
