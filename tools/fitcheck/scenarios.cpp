/*
 * Builds the fixed list of synthetic fit scenarios from a Measurement and lets a caller pick some
 * of them by name. allScenarios walks four families in a fixed order: isolated peaks, doublets,
 * eighth-of-a-channel positions and stepped peaks. Each family is crossed with truth/fit shape
 * pairs from kShapes, and every requested peak becomes a ScenarioPeak through makePeak, which
 * takes the FWHM and tail length from the measurement's linear FWHM model. Each scenario's first
 * noise seed is hashed from its name, so it does not depend on which other scenarios exist.
 * selectScenarios filters that list while keeping its order.
 */
#include "tools/fitcheck/scenarios.h"

#include <cmath>
#include <cstdio>

namespace orvane::fitcheck {
namespace {

constexpr double kIsolatedSites[] = {600.0, 2400.0, 4800.0, 7200.0};
// Doublet centres; the smaller member sits on the left at the first and third, on the right at the others.
constexpr double kDoubletSites[] = {1200.0, 3200.0, 5200.0, 7200.0};
constexpr double kIsolatedAreas[] = {1e2, 1e3, 1e4, 1e5, 1e6};
constexpr double kDoubletAreas[] = {1e4, 1e5};
constexpr double kSeparations[] = {0.8, 1.0, 1.2, 1.5, 2.0};
constexpr double kRatios[] = {1.0, 3.0, 10.0};

// Peaks at every eighth of a channel (isolated, 1e3 to 1e5 counts): where the search puts the start centre of a peak
// depends on where the peak lies between two channels.
constexpr double kFractionFirstSite = 500.0625;
// Site k lies at 500.0625 + k·900.125, so its fraction past the channel runs 0.0625, 0.1875, …
// 0.9375; for k = 3 that is channel 3200.4375.
constexpr double kFractionSiteStep = 900.125;  // eight sites, each an eighth of a channel further between channels
constexpr double kFractionAreas[] = {1e3, 1e4, 1e5};

// Stepped scenario: strong single peaks below big ones whose background steps add up to about 3,800 counts per
// channel under them. The single peaks' fits start this many FWHM off their true centre (1.3 to 2.0 channels).
constexpr double kSteppedSites[] = {700.0, 1500.0, 2300.0, 3100.0, 3900.0};
constexpr double kSteppedArea = 3.6e4;
constexpr double kBigSites[] = {4700.0, 5500.0, 6300.0, 7100.0};
constexpr double kBigArea = 1.5e6;
constexpr double kStepFraction = 0.004;
// At the stepped sites 700 and 3900 the FWHM is about 3.31 and 4.95 channels, so 0.4 FWHM gives
// the 1.3 to 2.0 channel offsets.
constexpr double kStartOffsetFwhm = 0.4;

// Pairs the truth's tail with the fit's. The four entries of kShapes cover all four combinations
// of the two flags, so shapeName finds a name for any scenario.
struct Shape {
  const char* name;
  bool tailedTruth;
  bool tailFit;
};
// Matching shapes first: the doublets take only those two.
constexpr Shape kShapes[] = {
    {"gauss", false, false}, {"tail", true, true}, {"gauss-tailfit", false, true}, {"tail-gaussfit", true, false}};

std::string areaText(double area) {
  char text[16];
  // Rounds the base-10 logarithm, so 1e4 gives "1e4"; only powers of ten keep their exact value in
  // the name.
  std::snprintf(text, sizeof text, "1e%d", static_cast<int>(std::lround(std::log10(area))));
  return text;
}

std::string number(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

ScenarioPeak makePeak(const Measurement& m, double channel, double area, bool tail) {
  ScenarioPeak p;
  p.truth.channel = channel;
  p.truth.fwhm = m.fwhmAt(channel);
  p.truth.area = area;
  p.area = area;
  // Tail length in channels grows with the local FWHM: at channel 600, 0.85 × 3.26 gives about
  // 2.77.
  p.tail = tail ? m.tailPerFwhm * p.truth.fwhm : 0.0;
  return p;
}

}  // namespace

std::string shapeName(const Scenario& s) {
  for (const Shape& shape : kShapes) {
    if (shape.tailedTruth == s.tailedTruth && shape.tailFit == s.tailFit) return shape.name;
  }
  return "";
}

std::uint64_t seedForName(const std::string& name) {
  // 64-bit FNV-1a over the name's bytes, with its standard offset basis and prime.
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Dropping 16 bits keeps the seed below 2^48, so adding a run count to it for later seeds cannot
  // wrap around.
  return h >> 16;  // room for the seed count on top
}

std::vector<Scenario> allScenarios(const Measurement& m) {
  std::vector<Scenario> all;
  for (double area : kIsolatedAreas) {
    for (const Shape& shape : kShapes) {
      Scenario s;
      s.kind = ScenarioKind::Isolated;
      s.tailedTruth = shape.tailedTruth;
      s.tailFit = shape.tailFit;
      s.area = area;
      s.name = "iso-" + areaText(area) + "-" + shape.name;
      for (double site : kIsolatedSites) {
        ScenarioPeak p = makePeak(m, site, area, shape.tailedTruth);
        p.site = number("ch %.0f", site);
        p.role = "single";
        s.peaks.push_back(p);
      }
      s.firstSeed = seedForName(s.name);
      all.push_back(std::move(s));
    }
  }
  for (double area : kDoubletAreas) {
    for (double separation : kSeparations) {
      for (double ratio : kRatios) {
        // Doublets, like the fraction scenarios, use only the two matching shapes.
        for (const Shape& shape : {kShapes[0], kShapes[1]}) {
          const bool tail = shape.tailedTruth;
          Scenario s;
          s.kind = ScenarioKind::Doublet;
          s.tailedTruth = shape.tailedTruth;
          s.tailFit = shape.tailFit;
          s.area = area;
          s.separation = separation;
          s.ratio = ratio;
          s.name = "dbl-" + areaText(area) + "-s" + number("%.1f", separation) + "-r" + number("%.0f", ratio) + "-" +
                   shape.name;
          int index = 0;
          for (double centre : kDoubletSites) {
            // The smaller member alternates sides: indices 0 and 2 (centres 1200 and 5200) have it
            // on the left.
            const bool smallLeft = index % 2 == 0;
            // The gap scales with the FWHM at the centre: at 1200 with separation 1.0 the FWHM is
            // about 3.56 channels, so the members sit near 1198.22 and 1201.78.
            const double gap = separation * m.fwhmAt(centre);
            const double left = centre - gap / 2.0, right = centre + gap / 2.0;
            const double smallArea = area / ratio;
            ScenarioPeak a = makePeak(m, left, smallLeft ? smallArea : area, tail);
            ScenarioPeak b = makePeak(m, right, smallLeft ? area : smallArea, tail);
            // Equal doublets carry no side in their site label, and their members are named left
            // and right instead of smaller and larger.
            const std::string site = number("ch %.0f", centre) + (ratio == 1.0 ? ""
                                                                  : smallLeft  ? " small left"
                                                                               : " small right");
            a.site = b.site = site;
            a.doublet = b.doublet = index;
            if (ratio == 1.0) {
              a.role = "left";
              b.role = "right";
            } else {
              a.role = smallLeft ? "smaller" : "larger";
              b.role = smallLeft ? "larger" : "smaller";
            }
            s.peaks.push_back(a);
            s.peaks.push_back(b);
            ++index;
          }
          s.doublets = index;
          s.firstSeed = seedForName(s.name);
          all.push_back(std::move(s));
        }
      }
    }
  }
  for (double area : kFractionAreas) {
    for (const Shape& shape : {kShapes[0], kShapes[1]}) {
      Scenario s;
      s.kind = ScenarioKind::Isolated;
      s.tailedTruth = shape.tailedTruth;
      s.tailFit = shape.tailFit;
      s.area = area;
      s.name = "frac-" + areaText(area) + "-" + shape.name;
      for (int k = 0; k < 8; ++k) {
        const double site = kFractionFirstSite + k * kFractionSiteStep;
        ScenarioPeak p = makePeak(m, site, area, shape.tailedTruth);
        p.site = number("ch %.4f", site);
        p.role = "single";
        s.peaks.push_back(p);
      }
      s.firstSeed = seedForName(s.name);
      all.push_back(std::move(s));
    }
  }
  for (const Shape& shape : kShapes) {
    Scenario s;
    s.kind = ScenarioKind::Stepped;
    s.tailedTruth = shape.tailedTruth;
    s.tailFit = shape.tailFit;
    s.area = kSteppedArea;
    s.name = std::string("step-3.6e4-") + shape.name;
    int index = 0;
    for (double site : kSteppedSites) {
      ScenarioPeak p = makePeak(m, site, kSteppedArea, shape.tailedTruth);
      p.site = number("ch %.0f", site);
      p.role = "single";
      p.step = kStepFraction;
      // Signs alternate from one stepped site to the next, starting positive at channel 700; the
      // big peaks keep startOffset at 0 and only add their steps.
      p.startOffset = (index++ % 2 == 0 ? 1.0 : -1.0) * kStartOffsetFwhm * p.truth.fwhm;
      s.peaks.push_back(p);
    }
    for (double site : kBigSites) {
      ScenarioPeak p = makePeak(m, site, kBigArea, shape.tailedTruth);
      p.site = number("ch %.0f big", site);
      p.role = "big";
      p.step = kStepFraction;
      s.peaks.push_back(p);
    }
    s.firstSeed = seedForName(s.name);
    all.push_back(std::move(s));
  }
  return all;
}

Selection selectScenarios(const std::vector<Scenario>& all, const std::vector<std::string>& names) {
  Selection sel;
  if (names.empty()) {
    sel.scenarios = all;
    return sel;
  }
  std::vector<bool> chosen(all.size(), false);
  for (const std::string& name : names) {
    bool any = false;
    for (size_t i = 0; i < all.size(); ++i) {
      // Exact matches are tried over the whole list first, and a prefix only when nothing matches
      // exactly, so "iso-1e2-gauss" picks that scenario alone, not also "iso-1e2-gauss-tailfit".
      if (all[i].name == name) chosen[i] = any = true;
    }
    if (!any) {
      for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].name.starts_with(name)) chosen[i] = any = true;
      }
    }
    if (!any) {
      // Returns at once with no scenarios, naming the first name that matched nothing.
      sel.unknownName = name;
      return sel;
    }
  }
  // Collecting through the flags keeps the list order and gives each scenario once, even when
  // several names pick it.
  for (size_t i = 0; i < all.size(); ++i) {
    if (chosen[i]) sel.scenarios.push_back(all[i]);
  }
  return sel;
}

}  // namespace orvane::fitcheck
