/*
 * Turns parsed decay files into the nuclide library in three passes over one map of states keyed
 * by Z, A and isomer. The first pass drops stable, zero-half-life, unknown-element and duplicate
 * files and gives the rest ids in map order, building each state's record and its own lines. The
 * second pass walks each state's decay chain and folds the lines of short-lived daughters into the
 * parent, weighted by branching and half-life ratio. The last pass sorts and numbers each
 * nuclide's lines and picks its strongest line. Ids must exist before folding, because lines and
 * records are indexed by id minus 1.
 */
#include "nuclides/library_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "common/nuclide_name.h"
#include "nuclides/elements.h"

namespace orvane::nuclides {
namespace {

// An X-ray within 0.1 keV of this energy is labelled "ANNIH"; it is also the X-ray line that shows
// positron emission in hasPositrons.
constexpr double kAnnihilationKeV = 510.9989;
// Subtracted from an EC/B+ branch energy to give the positron endpoint; it is also the Q-value a
// pure capture branch must exceed to count as emitting positrons.
constexpr double kTwoElectronMassesKeV = 1021.998;
// Caps the recursion of the chain walk, so a loop that never returns to the parent still ends.
constexpr int kMaxChainDepth = 16;
// Two listings of one transition carry the same energy to the digits the files give.
constexpr double kSameLineKeV = 0.002;

using StateKey = std::tuple<int, int, int>;  // Z, A, isomer

// Moseley estimates, good to about 20 %: enough to tell K from L from M lines and Auger from conversion electrons.
double kAlphaKeV(int z) {
  // For example, z = 27 gives q = 26 and 0.0102 * 676 = 6.90 keV; z below 1 is clamped to q = 0.
  const double q = std::max(0, z - 1);
  return 0.0102 * q * q;
}
double lAlphaKeV(int z) {
  // Clamped at 0, so elements up to Z = 7 get an L estimate of 0 and any X-ray of theirs that is
  // not K is labelled "XL".
  const double q = std::max(0.0, z - 7.4);
  return 0.00189 * q * q;
}
double kEdgeKeV(int z) {
  const double q = std::max(0, z - 1);
  return 0.0136 * q * q;
}

int firstDecayDigit(double rtyp) {
  // Returns 0 for a decay type with no digits, which emitterZ treats as the nuclide's own atom.
  const std::vector<int> digits = decayTypeDigits(rtyp);
  return digits.empty() ? 0 : digits.front();
}

// Atomic number of the atom whose shells emit a line of decay type rtyp (X-rays and electrons come from the
// daughter atom after a beta decay, capture or alpha decay).
int emitterZ(int z, double rtyp) {
  // Only the first digit of a multi-step decay type shifts the emitting atom: digit 1 raises Z by
  // one, 2 and 7 lower it by one, 4 lowers it by two.
  switch (firstDecayDigit(rtyp)) {
    case 1:
      return z + 1;
    case 2:
      return z - 1;
    case 4:
      return z - 2;
    case 7:
      return z - 1;
    default:
      return z;
  }
}

int kindRank(const std::string& rad) {
  static const char* const kOrder[] = {"G", "X", "B-", "B+", "A", "E"};
  // The position in this list is the sort rank of a line kind in assembleLibrary.
  for (int i = 0; i < 6; ++i)
    if (rad == kOrder[i]) return i;
  // Unknown codes rank 6, after every listed kind.
  return 6;
}

// A gamma in the form electronLabel needs: absolute intensity and its K, L and total conversion
// coefficients.
struct GammaForMatch {
  double energyKeV;
  double intensity;  // absolute, per decay
  double k;
  double l;
  double total;
};

// Label of a discrete electron: a conversion electron of one of the nuclide's gammas when its intensity equals the
// gamma's intensity times the K or L conversion coefficient (or fits in the rest of the total), else an Auger
// electron below the K-shell binding energy, else a conversion electron of unknown shell.
std::string electronLabel(double energyKeV, double intensity, int z, const std::vector<GammaForMatch>& gammas) {
  const double edge = kEdgeKeV(z);
  // Example for z = 56: edge = 0.0136 * 55^2 = 41.1 keV, so gammas up to 52.4 keV above the
  // electron are tried, and a gap of at least 16.5 keV (0.4 * edge) points to K conversion.
  const double maxGap = 1.25 * edge + 1.0;
  // Needs gammas sorted by energy, as ownLinesOf sorts them; the 0.01 keV allowance admits gammas
  // a hair below the electron.
  auto it = std::lower_bound(gammas.begin(), gammas.end(), energyKeV - 0.01,
                             [](const GammaForMatch& g, double e) { return g.energyKeV < e; });
  bool rest = false;
  for (; it != gammas.end() && it->energyKeV - energyKeV <= maxGap; ++it) {
    const double gap = it->energyKeV - energyKeV;
    const auto same = [&](double expected) {
      return expected > 0.0 && std::fabs(intensity - expected) <= 0.02 * expected;
    };
    // A K or L match returns at once, so the first gamma by energy that matches wins over any
    // later one.
    if (same(it->intensity * it->k) && gap >= 0.4 * edge) return "CE-K";
    if (same(it->intensity * it->l) && gap < 0.4 * edge) return "CE-L";
    const double outer = it->intensity * (it->total - it->k - it->l);
    // Only the upper bound on intensity is checked, because the outer shells share the rest of the
    // total coefficient among several electron lines.
    if (outer > 0.0 && intensity <= 1.02 * outer && gap < 0.4 * edge) rest = true;
  }
  if (rest) return "CE-M+";
  // Checked after every conversion test, so an electron that fits a gamma is never called Auger,
  // however low its energy.
  if (energyKeV < 1.1 * edge) return "AUGER";
  return "CE";
}

// Per-state data of the assembly. source points into the caller's sources vector, which must
// outlive the map; ownLines keeps the unfolded lines that the folding pass copies into parents.
struct State {
  const DecaySource* source = nullptr;
  int id = 0;
  double halfLife = 0.0;
  std::vector<LineRecord> ownLines;
};

std::optional<StateKey> daughterOf(const StateKey& parent, const EndfBranch& branch) {
  // The parent's isomer number is ignored; the daughter's comes from the branch's final state.
  auto [z, a, iso] = parent;
  (void)iso;
  const std::vector<int> digits = decayTypeDigits(branch.rtyp);
  if (digits.empty()) return std::nullopt;
  // Each digit of a multi-step decay is applied in turn; for example, digit 4 from (92, 238, 0)
  // gives (90, 234, finalState).
  for (int d : digits) {
    switch (d) {
      case 1:
        z += 1;
        break;
      case 2:
        z -= 1;
        break;
      case 3:
        break;
      case 4:
        z -= 2;
        a -= 4;
        break;
      case 5:
        a -= 1;
        break;
      case 7:
        z -= 1;
        a -= 1;
        break;
      default:
        return std::nullopt;  // fission and unknown modes leave no single daughter
    }
  }
  // Rejects a chain that runs below Z = 0 or A = 1.
  if (z < 0 || a < 1) return std::nullopt;
  return StateKey{z, a, branch.finalState};
}

// File names read "dec-ZZZ_Sy_AAA[mN].endf"; the state they name is checked against the file's header.
std::optional<StateKey> stateFromFileName(const std::string& name) {
  int z = 0;
  int a = 0;
  char symbol[8] = {};
  int consumed = 0;
  // %n records how many characters the pattern read, so the text after the mass number can be
  // checked for an isomer suffix.
  if (std::sscanf(name.c_str(), "dec-%3d_%7[A-Za-z]_%3d%n", &z, symbol, &a, &consumed) != 3) return std::nullopt;
  int iso = 0;
  const std::string rest = name.substr(static_cast<std::size_t>(consumed));
  // "m1.endf" gives isomer 1 through atoi, which stops at the dot; a bare "m" with no digit gives
  // 0.
  if (!rest.empty() && rest[0] == 'm') iso = std::atoi(rest.c_str() + 1);
  return StateKey{z, a, iso};
}

bool hasPositrons(const EndfDecay& d) {
  bool ecBlock = false;
  // An EC/B+ spectrum line with positron intensity, or a 511 keV X-ray line, proves positrons
  // whatever order the spectra come in.
  for (const auto& s : d.spectra) {
    if (s.type == static_cast<int>(SpectrumType::EcBetaPlus)) {
      ecBlock = true;
      for (const auto& l : s.lines)
        if (l.ris > 0.0) return true;
    }
    if (s.type == static_cast<int>(SpectrumType::XRay)) {
      for (const auto& l : s.lines)
        if (std::fabs(l.energyEv / 1000.0 - kAnnihilationKeV) < 0.1 && l.intensity > 0.0) return true;
    }
  }
  // A capture spectrum with no positron intensity and no annihilation line is taken as the full
  // answer; only files without one reach the Q-value test.
  if (ecBlock) return false;
  // No capture spectrum: positron emission is possible when the decay energy exceeds two electron masses.
  for (const auto& b : d.branches)
    if (decayTypeDigits(b.rtyp) == std::vector<int>{2} && b.branching > 0.0 &&
        b.qValueEv / 1000.0 > kTwoElectronMassesKeV)
      return true;
  return false;
}

std::string decayModesOf(const EndfDecay& d) {
  std::vector<const EndfBranch*> branches;
  for (const auto& b : d.branches)
    if (b.branching > 0.0) branches.push_back(&b);
  // When no branch has positive branching, all branches are used, so such a file still gets mode
  // texts.
  if (branches.empty())
    for (const auto& b : d.branches) branches.push_back(&b);
  // Stable, so branches of equal branching keep file order; the largest branch's mode comes first,
  // as in "EC,B+,B-" for EC 0.9 and B- 0.1.
  std::stable_sort(branches.begin(), branches.end(),
                   [](const EndfBranch* x, const EndfBranch* y) { return x->branching > y->branching; });
  const bool positrons = hasPositrons(d);
  std::vector<std::string> modes;
  for (const EndfBranch* b : branches) {
    std::string text = decayModeText(b->rtyp);
    if (text.empty()) continue;
    if (text == "EC" && positrons) text = "EC,B+";
    // A mode text that repeats, such as two EC branches to different final states, is listed once.
    if (std::find(modes.begin(), modes.end(), text) == modes.end()) modes.push_back(text);
  }
  std::string out;
  for (const auto& m : modes) out += (out.empty() ? "" : ",") + m;
  return out;
}

std::vector<LineRecord> ownLinesOf(const EndfDecay& d, int id, AssemblyStats& stats) {
  // Gammas with absolute intensities, sorted by energy, for the lower_bound search in
  // electronLabel.
  std::vector<GammaForMatch> gammas;
  for (const auto& s : d.spectra) {
    if (s.type != static_cast<int>(SpectrumType::Gamma)) continue;
    for (const auto& l : s.lines)
      gammas.push_back(
          {l.energyEv / 1000.0, s.normalisation * l.intensity, l.kConversion, l.lConversion, l.totalConversion});
  }
  std::sort(gammas.begin(), gammas.end(),
            [](const GammaForMatch& x, const GammaForMatch& y) { return x.energyKeV < y.energyKeV; });

  std::vector<LineRecord> out;
  for (const auto& s : d.spectra) {
    const std::string rad = radiationCode(s.type);
    if (rad.empty()) {
      // Spectrum types without a radiation code are counted and dropped as a whole.
      stats.skippedParticleLines += static_cast<int>(s.lines.size());
      continue;
    }
    for (const auto& l : s.lines) {
      LineRecord r;
      r.nuclideId = id;
      r.rad = rad;
      r.energyKeV = l.energyEv / 1000.0;
      r.energyUncKeV = l.energyUncEv / 1000.0;
      r.probability = 100.0 * s.normalisation * l.intensity;
      r.probabilityUnc = 100.0 * s.normalisation * l.intensityUnc;
      r.mode = decayModeText(l.rtyp);
      switch (static_cast<SpectrumType>(s.type)) {
        case SpectrumType::EcBetaPlus:
          // Written as a negated comparison, so a NaN positron intensity is also skipped.
          if (!(l.ris > 0.0)) {
            ++stats.skippedEcBranches;  // capture alone emits only a neutrino
            continue;
          }
          // The branch energy is the total decay energy to the level; the positron endpoint is 2 m_e c^2 less.
          r.energyKeV -= kTwoElectronMassesKeV;
          // For example, a branch energy of 1500 keV gives an endpoint of 478.0 keV, with the
          // positron intensity as its probability and no uncertainty carried.
          r.probability = 100.0 * s.normalisation * l.ris;
          r.probabilityUnc = 0.0;
          r.mode = "B+";
          if (r.energyKeV <= 0.0) {
            ++stats.skippedZeroLines;
            continue;
          }
          break;
        case SpectrumType::XRay:
          r.raddef = xrayLabel(r.energyKeV, emitterZ(d.z, l.rtyp));
          // An annihilation line is assigned to the B+ mode whatever decay type the file gives it.
          if (r.raddef == "ANNIH") r.mode = "B+";
          break;
        case SpectrumType::Electron:
          r.raddef = electronLabel(r.energyKeV, s.normalisation * l.intensity, emitterZ(d.z, l.rtyp), gammas);
          break;
        default:
          break;
      }
      // Drops zero, negative, NaN and infinite probabilities after every kind-specific step.
      if (!(r.probability > 0.0) || !std::isfinite(r.probability)) {
        ++stats.skippedZeroLines;
        continue;
      }
      out.push_back(std::move(r));
    }
  }
  return out;
}

}  // namespace

std::string halfLifeText(double seconds) {
  struct Unit {
    double seconds;
    const char* name;
  };
  static const Unit kUnits[] = {{3.15576e7, "y"}, {86400.0, "d"}, {3600.0, "h"}, {60.0, "min"}, {1.0, "s"},
                                {1e-3, "ms"},     {1e-6, "us"},   {1e-9, "ns"},  {1e-12, "ps"}};
  // Falls back to picoseconds when no unit fits, which also covers zero, negative and NaN inputs.
  const Unit* unit = &kUnits[std::size(kUnits) - 1];
  for (const Unit& u : kUnits) {
    if (seconds >= u.seconds) {
      unit = &u;
      break;
    }
  }
  char buffer[48];
  // The first unit not larger than the value is used, so 1.66309e8 s becomes "5.27 y" and 90 s
  // becomes "1.5 min"; %.6g keeps six significant digits.
  std::snprintf(buffer, sizeof buffer, "%.6g %s", seconds / unit->seconds, unit->name);
  return buffer;
}

std::string radiationCode(int styp) {
  switch (static_cast<SpectrumType>(styp)) {
    case SpectrumType::Gamma:
      return "G";
    case SpectrumType::XRay:
      return "X";
    case SpectrumType::BetaMinus:
      return "B-";
    case SpectrumType::EcBetaPlus:
      return "B+";
    case SpectrumType::Alpha:
      return "A";
    case SpectrumType::Electron:
      return "E";
    default:
      return {};
  }
}

std::string xrayLabel(double energyKeV, int z) {
  if (std::fabs(energyKeV - kAnnihilationKeV) < 0.1) return "ANNIH";
  // Half the estimated line energy separates shells: for z = 56 a 32 keV line is "XK" (threshold
  // 15.4 keV) and a 4.5 keV line is "XL" (threshold 2.2 keV).
  if (energyKeV >= 0.5 * kAlphaKeV(z)) return "XK";
  if (energyKeV >= 0.5 * lAlphaKeV(z)) return "XL";
  return "XM";
}

std::string recordName(const std::string& element, int a, int isomer) {
  std::string name = element + "-" + std::to_string(a);
  if (isomer == 1) name += "m";
  // ("Eu", 152, 2) gives "Eu-152m2"; isomer 1 gives a bare "m", and isomer 0 or less adds nothing.
  if (isomer > 1) name += "m" + std::to_string(isomer);
  return name;
}

NuclideLibrary assembleLibrary(const std::vector<DecaySource>& sources, std::vector<std::string>& warnings,
                               AssemblyStats& stats) {
  NuclideLibrary library;

  // Select and order the radioactive states.
  std::map<StateKey, State> states;
  for (const DecaySource& src : sources) {
    const EndfDecay& d = src.decay;
    // Stable, zero or non-finite half-life and unknown-element files are counted or warned about
    // and never enter the map.
    if (d.stable) {
      ++stats.stable;
      continue;
    }
    if (!(d.halfLifeSeconds > 0.0) || !std::isfinite(d.halfLifeSeconds)) {
      ++stats.zeroHalfLife;
      continue;
    }
    if (elementSymbol(d.z).empty()) {
      warnings.push_back(src.fileName + ": atomic number " + std::to_string(d.z) + " is unknown; file skipped");
      continue;
    }
    const StateKey key{d.z, d.a, d.isomer};
    // A file name that disagrees with its header only warns; the header's state is the key used.
    if (const auto named = stateFromFileName(src.fileName); named && *named != key) {
      warnings.push_back(src.fileName + ": the header names Z=" + std::to_string(d.z) + ", A=" + std::to_string(d.a) +
                         ", isomer " + std::to_string(d.isomer) + ", not the state of the file name; header used");
    }
    auto [it, inserted] = states.try_emplace(key);
    // The first file for a state is kept; later ones are skipped with a warning naming both files.
    if (!inserted) {
      ++stats.duplicates;
      warnings.push_back(src.fileName + ": a second file for " + recordName(elementSymbol(d.z), d.a, d.isomer) +
                         " (first: " + it->second.source->fileName + "); file skipped");
      continue;
    }
    it->second.source = &src;
    it->second.halfLife = d.halfLifeSeconds;
  }

  int nextId = 1;
  // The map iterates in Z, A, isomer order, so ids follow that order and equal position plus 1 in
  // library.nuclides.
  for (auto& [key, state] : states) {
    state.id = nextId++;
    const EndfDecay& d = state.source->decay;
    NuclideRecord n;
    n.id = state.id;
    n.element = elementSymbol(d.z);
    n.z = d.z;
    n.a = d.a;
    n.isomer = d.isomer;
    n.name = recordName(n.element, n.a, n.isomer);
    n.halfLifeSeconds = d.halfLifeSeconds;
    n.halfLifeUncSeconds = d.halfLifeUncSeconds;
    n.halfLifeText = halfLifeText(d.halfLifeSeconds);
    n.decayModes = decayModesOf(d);
    n.updateDate = !d.evaluationDate.empty() ? d.evaluationDate : d.distributionDate;
    n.levelEnergyKeV = d.levelEnergyEv / 1000.0;
    n.sourceFile = state.source->fileName;
    library.nuclides.push_back(std::move(n));
    // Own lines need the id just assigned, and every state's own lines must exist before the
    // folding pass reads daughters.
    state.ownLines = ownLinesOf(d, state.id, stats);
  }
  stats.radioactive = static_cast<int>(library.nuclides.size());

  // Fold short-lived daughters into their parents.
  std::vector<std::vector<LineRecord>> linesOf(library.nuclides.size());
  for (auto& [parentKey, parent] : states) {
    std::vector<LineRecord>& lines = linesOf[static_cast<std::size_t>(parent.id - 1)];
    lines = parent.ownLines;
    stats.ownLines += static_cast<int>(lines.size());

    struct Share {
      double weight = 0.0;
      double bestPath = 0.0;
      std::string mode;
    };
    std::map<StateKey, Share> shares;
    const double tParent = parent.halfLife;
    // Recursive lambda that collects, for each foldable daughter reachable from the parent, the
    // summed weight over all paths and the first-step mode of its heaviest path.
    const auto walk = [&](auto&& self, const StateKey& key, const State& node, double weight, int depth,
                          const std::string& firstMode) -> void {
      for (const EndfBranch& b : node.source->decay.branches) {
        if (!(b.branching > 0.0)) continue;
        const auto daughterKey = daughterOf(key, b);
        // Paths back to the parent itself are cut; other cycles end at the depth cap.
        if (!daughterKey || *daughterKey == parentKey) continue;
        const auto found = states.find(*daughterKey);
        if (found == states.end()) continue;
        const double tDaughter = found->second.halfLife;
        // A daughter is folded only when its half-life is below the absolute cap and at most the
        // capped fraction of the parent's.
        if (!(tDaughter < kFoldMaxHalfLifeSeconds && tDaughter <= kFoldMaxHalfLifeRatio * tParent)) continue;
        // The weight multiplies branching by tParent / (tParent - tDaughter) along the path; a 30
        // y parent with a 2.55 min daughter and branching 0.946 gives almost exactly 0.946.
        const double w = weight * b.branching * tParent / (tParent - tDaughter);
        // Every folded line below the first step is assigned the mode of the parent's own branch
        // that starts its path.
        const std::string mode = depth == 0 ? decayModeText(b.rtyp) : firstMode;
        Share& share = shares[*daughterKey];
        share.weight += w;
        if (w > share.bestPath) {
          share.bestPath = w;
          share.mode = mode;
        }
        // Descends with the accumulated weight, so a granddaughter's share is the product over the
        // chain.
        if (depth + 1 < kMaxChainDepth) self(self, *daughterKey, found->second, w, depth + 1, mode);
      }
    };
    walk(walk, parentKey, parent, 1.0, 0, std::string());

    // Photon lines of one energy are one line seen in the spectrum: a folded gamma or X-ray at the energy of a line
    // already there (the parent's own, or one folded from another daughter) adds to that line.
    const std::size_t ownCount = lines.size();
    std::map<std::size_t, std::vector<std::string>> foldedFrom;  // line index -> daughters folded into it
    for (const auto& [daughterKey, share] : shares) {
      const State& daughter = states.at(daughterKey);
      const NuclideRecord& daughterRecord = library.nuclides[static_cast<std::size_t>(daughter.id - 1)];
      for (const LineRecord& own : daughter.ownLines) {
        const double probability = own.probability * share.weight;
        if (!(probability > 0.0)) continue;
        const bool photon = own.rad == "G" || own.rad == "X";
        std::size_t target = lines.size();
        // Only gammas and X-rays merge, and only with a line of the same kind within 0.002 keV;
        // the search covers lines folded earlier in this loop too.
        for (std::size_t i = 0; photon && i < lines.size(); ++i) {
          if (lines[i].rad == own.rad && std::fabs(lines[i].energyKeV - own.energyKeV) <= kSameLineKeV) {
            target = i;
            break;
          }
        }
        if (target < lines.size()) {
          LineRecord& l = lines[target];
          l.probability += probability;
          // Uncertainties of merged lines add in quadrature.
          l.probabilityUnc = std::hypot(l.probabilityUnc, own.probabilityUnc * share.weight);
          // A merged line keeps the first daughter folded into it as its source.
          if (l.fromNuclideId == 0) l.fromNuclideId = daughter.id;
          auto& names = foldedFrom[target];
          if (std::find(names.begin(), names.end(), daughterRecord.name) == names.end())
            names.push_back(daughterRecord.name);
          ++stats.foldedMerged;
          continue;
        }
        // An unmatched line is appended as the parent's own line, scaled by the share weight.
        LineRecord r = own;
        r.nuclideId = parent.id;
        r.probability = probability;
        r.probabilityUnc = own.probabilityUnc * share.weight;
        r.mode = share.mode;
        r.fromNuclideId = daughter.id;
        foldedFrom[lines.size()].push_back(daughterRecord.name);
        lines.push_back(std::move(r));
        ++stats.foldedLines;
      }
    }
    for (const auto& [index, names] : foldedFrom) {
      std::string joined;
      for (const auto& name : names) joined += (joined.empty() ? "" : "+") + name;
      std::string& def = lines[index].raddef;
      // Merged own lines get " incl. " names, appended lines "from " names, as "XK incl. Ba-137m"
      // or "from Ba-137m"; several daughters are joined by "+".
      def += (def.empty() ? "" : " ") + std::string(index < ownCount ? "incl. " : "from ") + joined;
    }
  }

  // Number the lines of each nuclide (gammas, X-rays, betas, positrons, alphas, electrons; each by energy) and
  // take its strongest line: the strongest gamma, else the strongest X-ray or annihilation line, else any line.
  for (NuclideRecord& n : library.nuclides) {
    std::vector<LineRecord>& lines = linesOf[static_cast<std::size_t>(n.id - 1)];
    // Stable, so lines equal in kind, energy and source keep their folded order; numbering then
    // follows this order from 1.
    std::stable_sort(lines.begin(), lines.end(), [](const LineRecord& x, const LineRecord& y) {
      const int kx = kindRank(x.rad);
      const int ky = kindRank(y.rad);
      if (kx != ky) return kx < ky;
      if (x.energyKeV != y.energyKeV) return x.energyKeV < y.energyKeV;
      return x.fromNuclideId < y.fromNuclideId;
    });
    int number = 1;
    for (LineRecord& l : lines) l.number = number++;
    // Tier 0 takes gammas, tier 1 X-rays (annihilation lines included), tier 2 any line; the first
    // tier with a positive probability ends the search, and a nuclide with no lines keeps 0.
    for (int tier = 0; tier < 3 && n.strongestProbability <= 0.0; ++tier) {
      for (const LineRecord& l : lines) {
        const bool inTier = tier == 2 || (tier == 0 ? l.rad == "G" : l.rad == "X");
        if (inTier && l.probability > n.strongestProbability) {
          n.strongestProbability = l.probability;
          n.strongestEnergy = l.energyKeV;
        }
      }
    }
    // Appending nuclide by nuclide keeps library.lines ordered by nuclide and then line number.
    for (LineRecord& l : lines) library.lines.push_back(std::move(l));
  }
  return library;
}

}  // namespace orvane::nuclides
