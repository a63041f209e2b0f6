/*
 * Checks how parsed decay files become nuclide and line records: half-life text, X-ray labels and
 * radiation codes, folding of short-lived daughters' lines into their parents, skipping of stable,
 * duplicate and misnamed inputs, decay-mode text, and the order and kinds of lines. Small builders
 * make DecaySource values in the reader's units: eV for energies and Q-values, fractions for
 * intensities. assembleLibrary turns them into a NuclideLibrary plus warnings and counters, and
 * Assembled looks records and lines up by name. Each test builds its sources afresh, so no state
 * is shared between tests.
 */
#include "nuclides/library_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::nuclides {
namespace {

// Builders of decay data as the reader returns them.
EndfLine endfLine(double energyKeV, double intensity, double rtyp = 1.0) {
  // Energies are held in eV, so the keV value is scaled by 1000. rtyp uses the branch mode
  // numbers; in these tests 1.0 is beta-minus, 2.0 capture and 3.0 isomeric transition.
  EndfLine l;
  l.energyEv = energyKeV * 1000.0;
  l.intensity = intensity;
  l.rtyp = rtyp;
  return l;
}

EndfSpectrum spectrum(SpectrumType type, std::vector<EndfLine> lines, double normalisation = 1.0) {
  EndfSpectrum s;
  s.type = static_cast<int>(type);
  s.normalisation = normalisation;
  s.lines = std::move(lines);
  return s;
}

// A branch of mode rtyp that takes the given fraction of decays to finalState of the daughter,
// where 0 is ground and 1 the first isomer. Q is given in keV and stored in eV. The 1000 keV
// default is below two electron masses, so a capture branch left at it gets no B+.
EndfBranch branch(double rtyp, double fraction, int finalState = 0, double qKeV = 1000.0) {
  EndfBranch b;
  b.rtyp = rtyp;
  b.branching = fraction;
  b.finalState = finalState;
  b.qValueEv = qKeV * 1000.0;
  return b;
}

DecaySource source(int z, int a, int isomer, double halfLife, std::vector<EndfBranch> branches,
                   std::vector<EndfSpectrum> spectra) {
  DecaySource s;
  char name[64];
  // The name follows the data folder's pattern, with X as the symbol and an "m<n>" suffix for
  // isomers. Record names come from Z (Cs-137 from 55), so the X never reaches them. The temporary
  // string behind c_str lives until the end of the full expression, so snprintf reads it in time.
  std::snprintf(name, sizeof name, "dec-%03d_X_%03d%s.endf", z, a,
                isomer > 0 ? ("m" + std::to_string(isomer)).c_str() : "");
  s.fileName = name;
  s.decay.z = z;
  s.decay.a = a;
  s.decay.isomer = isomer;
  s.decay.halfLifeSeconds = halfLife;
  s.decay.branches = std::move(branches);
  s.decay.spectra = std::move(spectra);
  // Fixed dates give every record an evaluation date and a distribution date.
  s.decay.evaluationDate = "2005-11-01";
  s.decay.distributionDate = "2024-08-30";
  return s;
}

// Keeps the result of one assembly together so the helpers below can look records up by name.
struct Assembled {
  NuclideLibrary library;
  std::vector<std::string> warnings;
  AssemblyStats stats;

  // Linear search by record name. A missing name adds a test failure and returns a static empty
  // record, so the caller can go on without a dangling reference.
  const NuclideRecord& nuclide(const std::string& name) const {
    for (const auto& n : library.nuclides)
      if (n.name == name) return n;
    ADD_FAILURE() << "no nuclide " << name;
    static const NuclideRecord none;
    return none;
  }
  // Collects a record's lines in library order by matching nuclideId against the record's id.
  std::vector<LineRecord> linesOf(const std::string& name) const {
    const int id = nuclide(name).id;
    std::vector<LineRecord> out;
    for (const auto& l : library.lines)
      if (l.nuclideId == id) out.push_back(l);
    return out;
  }
};

Assembled assemble(const std::vector<DecaySource>& sources) {
  Assembled a;
  // assembleLibrary fills warnings and stats through the references it is given.
  a.library = assembleLibrary(sources, a.warnings, a.stats);
  return a;
}

// Cs-137 -> Ba-137m (153 s) -> Ba-137: the daughter's 661.657 keV line belongs in the parent at 94.7 % x 89.9 %.
std::vector<DecaySource> caesiumChain() {
  // Cs-137 decays to the Ba-137 ground state in 5.3 % of cases and to state 1, Ba-137m, in 94.7 %.
  // Ba-137m decays only by isomeric transition, and its gamma and K X-ray are the lines to fold.
  return {
      source(55, 137, 0, 9.492526e8, {branch(1.0, 0.0530055), branch(1.0, 0.9469945, 1)},
             {spectrum(SpectrumType::Gamma, {endfLine(283.5, 5.8e-6)}),
              spectrum(SpectrumType::BetaMinus, {endfLine(513.971, 0.947), endfLine(1175.63, 0.053)})}),
      source(56, 137, 1, 153.12, {branch(3.0, 1.0)},
             {spectrum(SpectrumType::Gamma, {endfLine(661.657, 0.899, 3.0)}),
              spectrum(SpectrumType::XRay, {endfLine(32.194, 0.0384, 3.0)})}),
  };
}

// The texts use one unit chosen by size, up to six significant digits without trailing zeros, and
// years of 3.15576e7 s. So 9.492526e8 s gives 30.08 y, 153.12 s gives 2.552 min and 3600 s gives
// "1 h". 4.41e17 s is 1.39744e10 y and is written in exponent form.
TEST(NuclideHalfLifeText, OneUnitBySize) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {{9.492526e8, "30.08 y"}, {1.663442e8, "5.27113 y"}, {2.3478336e7, "271.74 d"},
                        {9284.04, "2.5789 h"},   {153.12, "2.552 min"},     {59.0, "59 s"},
                        {0.838, "838 ms"},       {1.643e-4, "164.3 us"},    {2.98e-7, "298 ns"},
                        {5e-13, "0.5 ps"},       {3600.0, "1 h"},           {4.41e17, "1.39744e+10 y"}};
  for (const auto& c : cases) EXPECT_EQ(halfLifeText(c.seconds), c.text) << c.seconds << " s";
}

TEST(NuclideLineLabels, XRayShellsAndRadiationCodes) {
  struct Case {
    double energy;
    int z;
    const char* label;
  };
  // For barium (Z 56), 32.194 keV is a K X-ray, 4.47 an L and 0.9 an M. For uranium (Z 92) the
  // shells fall at 98.4, 13.6 and 3.2, so the label depends on Z as well as energy. 510.9989 and
  // 511.0 keV are annihilation whatever the Z.
  const Case cases[] = {{32.194, 56, "XK"}, {4.47, 56, "XL"},        {0.9, 56, "XM"},
                        {98.4, 92, "XK"},   {13.6, 92, "XL"},        {3.2, 92, "XM"},
                        {7.478, 28, "XK"},  {510.9989, 11, "ANNIH"}, {511.0, 26, "ANNIH"}};
  for (const auto& c : cases) EXPECT_EQ(xrayLabel(c.energy, c.z), c.label) << c.energy << " keV, Z " << c.z;
  EXPECT_EQ(radiationCode(0), "G");
  EXPECT_EQ(radiationCode(9), "X");
  EXPECT_EQ(radiationCode(1), "B-");
  EXPECT_EQ(radiationCode(2), "B+");
  EXPECT_EQ(radiationCode(4), "A");
  EXPECT_EQ(radiationCode(8), "E");
  // Codes 5 and 7 give an empty text.
  EXPECT_EQ(radiationCode(5), "");
  EXPECT_EQ(radiationCode(7), "");
  // The first isomer gets a plain "m", higher ones their number, and the ground state no suffix.
  EXPECT_EQ(recordName("Eu", 152, 2), "Eu-152m2");
  EXPECT_EQ(recordName("Ba", 137, 1), "Ba-137m");
  EXPECT_EQ(recordName("Co", 60, 0), "Co-60");
}

TEST(AssembleLibrary, FoldsAShortLivedDaughterIntoItsParent) {
  const Assembled a = assemble(caesiumChain());
  ASSERT_EQ(a.library.nuclides.size(), 2u);
  const NuclideRecord& cs = a.nuclide("Cs-137");
  const NuclideRecord& ba = a.nuclide("Ba-137m");

  // Cs-137 has no gamma of its own at 661.657 keV, so this line can only be the folded one.
  const auto lines = a.linesOf("Cs-137");
  const auto folded =
      std::find_if(lines.begin(), lines.end(), [](const LineRecord& l) { return l.energyKeV == 661.657; });
  ASSERT_NE(folded, lines.end());
  // 0.9469945 x 0.899 x the equilibrium factor T/(T - t), which is 1 + 1.6e-7 here.
  EXPECT_NEAR(folded->probability, 85.1348, 1e-3);
  EXPECT_EQ(folded->rad, "G");
  EXPECT_EQ(folded->raddef, "from Ba-137m");
  EXPECT_EQ(folded->fromNuclideId, ba.id);
  // The folded line takes the parent's decay mode, B-, not the daughter's IT.
  EXPECT_EQ(folded->mode, "B-");
  // As the strongest gamma, the folded line sets the parent's strongest probability and energy.
  EXPECT_NEAR(cs.strongestProbability, 85.1348, 1e-3);
  EXPECT_DOUBLE_EQ(cs.strongestEnergy, 661.657);

  const auto xray = std::find_if(lines.begin(), lines.end(), [](const LineRecord& l) { return l.rad == "X"; });
  ASSERT_NE(xray, lines.end());
  // A folded X-ray keeps its shell label and gets the same "from" marking after it.
  EXPECT_EQ(xray->raddef, "XK from Ba-137m");

  // The daughter keeps its own record and line; the parent's own lines stay unmarked.
  const auto own = a.linesOf("Ba-137m");
  // Ba-137m keeps its two own lines: 0.899 as 89.9 %, with no marking and no source id.
  ASSERT_EQ(own.size(), 2u);
  EXPECT_DOUBLE_EQ(own[0].probability, 89.9);
  EXPECT_EQ(own[0].raddef, "");
  EXPECT_EQ(own[0].fromNuclideId, 0);
  // Two lines were folded: the gamma and the X-ray.
  EXPECT_EQ(a.stats.foldedLines, 2);
}

// Folding needs a short daughter that also lives less than a hundredth of its parent. The cases
// put the short limit between 2.9 and 3 hours and the ratio limit between 1/101 and 1/99, probing
// each from both sides.
TEST(AssembleLibrary, FoldingNeedsAShortAndMuchShorterDaughter) {
  struct Case {
    double parentHalfLife;
    double daughterHalfLife;
    bool folded;
  };
  const Case cases[] = {
      {1e9, 153.0, true},          // Cs-137 / Ba-137m
      {9.94e6, 5969.0, true},      // Sn-113 / In-113m: 1.66 h
      {1e9, 3.0 * 3600.0, false},  // three hours is not short
      {1e9, 2.9 * 3600.0, true},
      {3600.0 * 10.6, 3633.0, false},  // Pb-212 / Bi-212: a tenth of the parent is too close for equilibrium
      {101.0 * 153.0, 153.0, true},    // just past the ratio limit of 1/100
      {99.0 * 153.0, 153.0, false},
  };
  for (const auto& c : cases) {
    // The parent has no spectra of its own and feeds the daughter's state 1. Any line Sn-113 ends
    // up with must therefore have been folded from In-113m.
    const Assembled a = assemble({
        source(50, 113, 0, c.parentHalfLife, {branch(2.0, 1.0, 1)}, {}),
        source(49, 113, 1, c.daughterHalfLife, {branch(3.0, 1.0)},
               {spectrum(SpectrumType::Gamma, {endfLine(391.698, 0.6494, 3.0)})}),
    });
    const bool folded = !a.linesOf("Sn-113").empty();
    EXPECT_EQ(folded, c.folded) << "parent " << c.parentHalfLife << " s, daughter " << c.daughterHalfLife << " s";
  }
}

TEST(AssembleLibrary, ChainsAndTwoPathsCountEachStateOnce) {
  // Hg-200 -> Tl-200 (0.6, short) -> Hg-200m (short); Hg-200 -> Au-200 (0.4, short) -> Hg-200m. Hg-200m is reached
  // by two paths and must be added once with the sum of both; its decay back to the parent's state ends the chain.
  const double tp = 1e9;
  const Assembled a = assemble({
      source(80, 200, 0, tp, {branch(1.0, 0.6), branch(2.0, 0.4)}, {}),
      source(81, 200, 0, 60.0, {branch(2.0, 1.0, 1)}, {spectrum(SpectrumType::Gamma, {endfLine(100.0, 0.5, 2.0)})}),
      source(79, 200, 0, 30.0, {branch(1.0, 1.0, 1)}, {}),
      source(80, 200, 1, 10.0, {branch(3.0, 1.0)}, {spectrum(SpectrumType::Gamma, {endfLine(300.0, 1.0, 3.0)})}),
  });
  const auto lines = a.linesOf("Hg-200");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].energyKeV, 100.0);
  // Tl-200's 100 keV line appears in 50 % of its decays and is reached in 60 % of parent decays:
  // 0.6 × 50 = 30 %.
  EXPECT_NEAR(lines[0].probability, 0.6 * 50.0, 1e-4);  // from Tl-200 only
  EXPECT_DOUBLE_EQ(lines[1].energyKeV, 300.0);
  // Hg-200m's 300 keV line appears in every decay. It is reached by 0.6 + 0.4 = 1.0 of parent
  // decays and gives one row of 100 %, not two.
  EXPECT_NEAR(lines[1].probability, 100.0, 1e-4);  // 0.6 via Tl-200 + 0.4 via Au-200
  EXPECT_EQ(lines[1].raddef, "from Hg-200m");
  // Folded rows are counted once per distinct daughter line, not once per path.
  EXPECT_EQ(a.stats.foldedLines, 2);
}

TEST(AssembleLibrary, AFoldedPhotonAtAnOwnLineEnergyAddsToThatLine) {
  // Cs-136 lists 818.514 keV for the levels it feeds; Ba-136m (11 % of decays) emits it in its own cascade.
  const Assembled a = assemble({
      source(55, 136, 0, 1.137e6, {branch(1.0, 0.89), branch(1.0, 0.11, 1)},
             {spectrum(SpectrumType::Gamma, {endfLine(818.514, 0.8874), endfLine(340.547, 0.4217)})}),
      source(56, 136, 1, 0.3084, {branch(3.0, 1.0)},
             {spectrum(SpectrumType::Gamma, {endfLine(818.514, 0.996, 3.0), endfLine(163.92, 0.315, 3.0)})}),
  });
  const auto lines = a.linesOf("Cs-136");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[0].energyKeV, 163.92);
  EXPECT_EQ(lines[0].raddef, "from Ba-136m");
  EXPECT_DOUBLE_EQ(lines[2].energyKeV, 818.514);
  // The parent's own 88.74 % plus 11 % × 0.996 = 10.956 % gives one row of 99.696 %, marked
  // "incl.". The 163.92 keV line, which Cs-136 lacks, becomes a new "from" row, first in energy
  // order.
  EXPECT_NEAR(lines[2].probability, 88.74 + 11.0 * 0.996, 1e-3);
  EXPECT_EQ(lines[2].raddef, "incl. Ba-136m");
  // foldedMerged counts folded photons added to an existing own line.
  EXPECT_EQ(a.stats.foldedMerged, 1);
  EXPECT_NEAR(a.nuclide("Cs-136").strongestProbability, 88.74 + 10.956, 1e-3);
}

TEST(AssembleLibrary, SkipsStableZeroHalfLifeAndDuplicateStates) {
  // Adds four problem inputs to the caesium chain: a stable Ba-137, a Z 52, A 123 source with
  // neither a stable flag nor a half-life, a second Cs-137 file, and a Co-60 whose file name gives
  // mass 61.
  std::vector<DecaySource> sources = caesiumChain();
  DecaySource stable = source(56, 137, 0, 0.0, {}, {});
  stable.decay.stable = true;
  sources.push_back(stable);
  sources.push_back(source(52, 123, 0, 0.0, {}, {}));  // radioactive flag, no half-life: taken as stable
  DecaySource twice = caesiumChain()[0];
  twice.fileName = "dec-055_Cs_137-copy.endf";
  sources.push_back(twice);
  DecaySource misnamed = source(27, 60, 0, 1.66e8, {branch(1.0, 1.0)}, {});
  misnamed.fileName = "dec-027_Co_061.endf";
  sources.push_back(misnamed);

  const Assembled a = assemble(sources);
  // Three records remain: Cs-137, Ba-137m and the misnamed Co-60, which is kept with a warning.
  // The stable, zero-half-life and duplicate inputs give no record, and only the duplicate and the
  // name mismatch warn.
  EXPECT_EQ(a.library.nuclides.size(), 3u);
  EXPECT_EQ(a.stats.stable, 1);
  EXPECT_EQ(a.stats.zeroHalfLife, 1);
  EXPECT_EQ(a.stats.duplicates, 1);
  ASSERT_EQ(a.warnings.size(), 2u);
  EXPECT_NE(a.warnings[0].find("dec-055_Cs_137-copy.endf: a second file for Cs-137"), std::string::npos)
      << a.warnings[0];
  EXPECT_NE(a.warnings[1].find("dec-027_Co_061.endf: the header names Z=27, A=60"), std::string::npos) << a.warnings[1];
  // Records are ordered by Z, A and state and numbered from 1.
  EXPECT_EQ(a.library.nuclides[0].name, "Co-60");
  EXPECT_EQ(a.library.nuclides[0].id, 1);
  EXPECT_EQ(a.library.nuclides[2].name, "Ba-137m");
}

TEST(AssembleLibrary, DecayModeTextAndPositrons) {
  struct Case {
    std::vector<EndfBranch> branches;
    std::vector<EndfSpectrum> spectra;
    const char* modes;
  };
  // ris carries the positron intensity of a capture-spectrum line; the Na-22 test turns 0.8989
  // into 89.89 %.
  const EndfLine positron = [] {
    EndfLine l = endfLine(1568.443, 0.99944, 2.0);
    l.ris = 0.8989;
    return l;
  }();
  // Modes are listed by falling branching fraction: B-N's 0.3 follows B-'s 0.7, and SF's 0.001
  // follows A's 0.999. B+ joins EC when the capture spectrum has a line with positron intensity
  // or, with no spectra at all, when Q exceeds two electron masses (1874 keV yes, 800 keV no). A
  // capture spectrum without such a line rules B+ out.
  const Case cases[] = {
      {{branch(1.0, 1.0)}, {}, "B-"},
      {{branch(2.0, 0.72, 0, 1874.0), branch(1.0, 0.28)}, {spectrum(SpectrumType::EcBetaPlus, {positron})}, "EC,B+,B-"},
      {{branch(2.0, 1.0, 0, 1874.0)}, {spectrum(SpectrumType::EcBetaPlus, {endfLine(1874.0, 1.0, 2.0)})}, "EC"},
      {{branch(2.0, 1.0, 0, 1874.0)}, {}, "EC,B+"},  // no spectra: possible above two electron masses
      {{branch(2.0, 1.0, 0, 800.0)}, {}, "EC"},
      {{branch(4.0, 0.999), branch(6.0, 0.001)}, {}, "A,SF"},
      {{branch(1.5, 0.3), branch(1.0, 0.7)}, {}, "B-,B-N"},
      {{branch(3.0, 0.0), branch(1.0, 0.0)}, {}, "IT,B-"},  // no branching known: every mode in file order
  };
  for (const auto& c : cases) {
    const Assembled a = assemble({source(63, 152, 0, 4.27e8, c.branches, c.spectra)});
    EXPECT_EQ(a.library.nuclides.at(0).decayModes, c.modes);
  }
}

TEST(AssembleLibrary, LineKindsNumbersAndStrongestLine) {
  EndfLine positron = endfLine(1568.443, 0.99944, 2.0);
  positron.ris = 0.8989;
  const EndfLine captureOnly = endfLine(2843.02, 5.6e-4, 2.0);
  // Na-22 gets a gamma, a positron line, a capture-only line, two X-rays (one the annihilation
  // line), an Auger electron and a proton line.
  const Assembled a =
      assemble({source(11, 22, 0, 8.2135e7, {branch(2.0, 1.0, 0, 2843.0)},
                       {spectrum(SpectrumType::Gamma, {endfLine(1274.537, 0.99941, 2.0)}),
                        spectrum(SpectrumType::EcBetaPlus, {positron, captureOnly}),
                        spectrum(SpectrumType::XRay, {endfLine(0.849, 0.0011, 2.0), endfLine(510.9989, 1.7989, 2.0)}),
                        spectrum(SpectrumType::Electron, {endfLine(0.82, 0.0914, 2.0)}),
                        spectrum(SpectrumType::Proton, {endfLine(900.0, 0.001, 7.0)})})});
  const auto lines = a.linesOf("Na-22");
  // Seven input lines give five rows: the capture-only line and the proton line are dropped and
  // counted.
  ASSERT_EQ(lines.size(), 5u);
  // The expected order runs by kind (G, X, B+, E) with energy rising within a kind, so 0.849 comes
  // before 510.9989 keV. Rows are numbered from 1 in that order.
  const char* rads[] = {"G", "X", "X", "B+", "E"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(lines[i].rad, rads[i]) << "line " << i + 1;
  }
  EXPECT_EQ(lines[2].raddef, "ANNIH");
  EXPECT_EQ(lines[2].mode, "B+");
  // 1568.443 − 1021.998 (two electron masses) = 546.445 keV.
  EXPECT_NEAR(lines[3].energyKeV, 1568.443 - 1021.998, 1e-9);  // positron endpoint
  EXPECT_NEAR(lines[3].probability, 89.89, 1e-9);              // from the positron intensity
  EXPECT_EQ(lines[4].raddef, "AUGER");
  EXPECT_EQ(a.stats.skippedEcBranches, 1);
  EXPECT_EQ(a.stats.skippedParticleLines, 1);
  // The strongest line is the strongest gamma even though the annihilation line is stronger.
  EXPECT_NEAR(a.nuclide("Na-22").strongestProbability, 99.941, 1e-9);

  const Assembled fe = assemble({source(26, 55, 0, 8.6e7, {branch(2.0, 1.0, 0, 231.0)},
                                        {spectrum(SpectrumType::XRay, {endfLine(5.899, 0.1645, 2.0)}),
                                         spectrum(SpectrumType::Electron, {endfLine(5.19, 0.6, 2.0)})})});
  // With no gamma the strongest X-ray counts, 0.1645 as 16.45 %, even though the electron line is
  // 60 %.
  EXPECT_NEAR(fe.nuclide("Fe-55").strongestProbability, 16.45, 1e-9);  // no gamma: the X-ray
  const Assembled sr = assemble(
      {source(38, 90, 0, 9.1e8, {branch(1.0, 1.0)}, {spectrum(SpectrumType::BetaMinus, {endfLine(545.9, 1.0)})})});
  // With no photon at all, the strongest line of any kind counts, here Sr-90's beta.
  EXPECT_NEAR(sr.nuclide("Sr-90").strongestProbability, 100.0, 1e-9);  // no photon: any line
  const Assembled none = assemble({source(49, 110, 0, 17640.0, {branch(2.0, 1.0)}, {})});
  // A record without lines keeps zero for both strongest values.
  EXPECT_EQ(none.nuclide("In-110").strongestProbability, 0.0);
  EXPECT_EQ(none.nuclide("In-110").strongestEnergy, 0.0);
}

TEST(AssembleLibrary, ConversionElectronsMatchTheirGamma) {
  // A Ba-137m gamma with K, L and total conversion coefficients, and electrons whose intensities
  // are the gamma intensity times those coefficients.
  EndfLine gamma = endfLine(661.657, 0.899, 3.0);
  gamma.kConversion = 0.0915;
  gamma.lConversion = 0.01648;
  gamma.totalConversion = 0.1124;
  const Assembled a =
      assemble({source(56, 137, 1, 153.12, {branch(3.0, 1.0)},
                       {spectrum(SpectrumType::Gamma, {gamma}),
                        spectrum(SpectrumType::Electron,
                                 {endfLine(624.2164, 0.899 * 0.0915, 3.0), endfLine(655.6682, 0.899 * 0.01648, 3.0),
                                  endfLine(660.3642, 0.0030, 3.0), endfLine(26.4, 0.0078, 3.0),
                                  endfLine(3.67, 0.074, 3.0), endfLine(450.0, 0.001, 3.0)})})});
  const auto lines = a.linesOf("Ba-137m");
  std::vector<std::string> labels;
  for (const auto& l : lines)
    if (l.rad == "E") labels.push_back(l.raddef);
  // Labels in rising energy: 3.67 and 26.4 keV are Auger, and 450 keV is plain CE. 624.2164,
  // 655.6682 and 660.3642 keV lie 37.44, 5.99 and 1.29 keV below the 661.657 keV gamma and become
  // CE-K, CE-L and CE-M+.
  EXPECT_EQ(labels, (std::vector<std::string>{"AUGER", "AUGER", "CE", "CE-K", "CE-L", "CE-M+"}));
}

}  // namespace
}  // namespace orvane::nuclides
