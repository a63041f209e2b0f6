/*
 * Tests matchPeaks, which pairs true peaks with reported peaks by channel alone, a true peak
 * taking reports only within its own FWHM. The result has three parts. matchOf gives, for each
 * true peak, the index of its report or -1. extrasOf lists further reports that are pieces of that
 * peak, and falsePeaks lists reports near no true peak. Each table row gives the truth as channel,
 * area and FWHM, plus the reported channels and the three expected lists.
 */
#include "tools/fitcheck/matching.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace orvane::fitcheck {
namespace {

// Matching reads only the channel, so the other fields keep their defaults.
PeakLine at(double channel) {
  PeakLine p;
  p.channel = channel;
  return p;
}

// One table row: a label, true peaks, reported channels, then the expected matchOf, extrasOf (one
// list per true peak) and falsePeaks, all as indices into truth or reports.
struct MatchCase {
  std::string what;
  std::vector<TruePeak> truth;
  std::vector<double> reported;
  std::vector<int> matchOf;
  std::vector<std::vector<int>> extrasOf;
  std::vector<int> falsePeaks;
};

// gtest calls PrintTo to name a failing case, so a failure shows the row's label instead of raw
// bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << c.what;
}

class MatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTable, PairsNearestFirstWithinOneFwhm) {
  const MatchCase& c = GetParam();
  std::vector<PeakLine> reported;
  // Reports keep the row's order, so the expected indices refer to positions in c.reported.
  for (double ch : c.reported) reported.push_back(at(ch));
  const Matching m = matchPeaks(c.truth, reported);
  EXPECT_EQ(m.matchOf, c.matchOf) << c.what;
  EXPECT_EQ(m.extrasOf, c.extrasOf) << c.what;
  EXPECT_EQ(m.falsePeaks, c.falsePeaks) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTable,
    ::testing::Values(MatchCase{"found", {{100.0, 1e4, 3.0}}, {100.4}, {0}, {{}}, {}},
                      MatchCase{"exactly one FWHM away counts", {{100.0, 1e4, 3.0}}, {97.0}, {0}, {{}}, {}},
                      MatchCase{"beyond one FWHM is a false peak", {{100.0, 1e4, 3.0}}, {103.1}, {-1}, {{}}, {0}},
                      MatchCase{"no report at all", {{100.0, 1e4, 3.0}}, {}, {-1}, {{}}, {}},
                      MatchCase{"the nearer of two pieces is the match, the other a piece",
                                {{100.0, 1e4, 3.0}},
                                {98.9, 100.3},
                                {1},
                                {{0}},
                                {}},
                      MatchCase{"one report between a doublet goes to the nearer member",
                                {{100.0, 1e4, 3.0}, {103.0, 1e4, 3.0}},
                                {101.4},
                                {0, -1},
                                {{}, {}},
                                {}},
                      MatchCase{"a doublet reported as two: each member keeps its own peak",
                                {{100.0, 1e4, 3.0}, {104.0, 1e4, 3.0}},
                                {101.0, 102.0},
                                {0, 1},
                                {{}, {}},
                                {}},
                      MatchCase{"both members found although one report is the nearest for both",
                                {{100.0, 1e4, 3.0}, {103.0, 1e4, 3.0}},
                                {101.0, 98.5},
                                {1, 0},
                                {{}, {}},
                                {}},
                      MatchCase{"lists in any order",
                                {{204.0, 1e4, 3.0}, {100.0, 1e4, 3.0}, {200.0, 1e4, 3.0}},
                                {204.5, 150.0, 199.0, 100.2},
                                {0, 3, 2},
                                {{}, {}, {}},
                                {1}},
                      MatchCase{"a third report in a doublet is a piece of its nearest member",
                                {{100.0, 1e4, 3.0}, {104.0, 1e4, 3.0}},
                                {99.8, 103.1, 104.2},
                                {0, 2},
                                {{}, {1}},
                                {}},
                      MatchCase{"each member's window is its own FWHM",
                                {{100.0, 1e4, 1.0}, {200.0, 1e4, 6.0}},
                                {101.5, 205.5, 150.0},
                                {-1, 1},
                                {{}, {}},
                                {0, 2}}));

}  // namespace
}  // namespace orvane::fitcheck
