/*
 * Pairs the true peaks of a synthetic spectrum with the reported ones. Both lists are sorted by
 * channel into index orders. A dynamic-programming table then finds the order-keeping pairing with
 * the most pairs and the least total distance. A walk back from its last cell reads off the pairs.
 * Reported peaks left unpaired go to the nearest true peak whose window holds them, or else to the
 * false peaks.
 */
#include "tools/fitcheck/matching.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvane::fitcheck {
namespace {

// Best pairing of the first i true and first j reported peaks (both in channel order): most pairs, then the least
// total distance.
struct Cell {
  int pairs = 0;
  double distance = 0.0;
  bool better(const Cell& o) const { return pairs != o.pairs ? pairs > o.pairs : distance < o.distance; }
};

// Returns indices, not values; the sort is stable, so equal channels keep their input order.
std::vector<int> channelOrder(size_t n, const auto& channelOf) {
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return channelOf(a) < channelOf(b); });
  return order;
}

}  // namespace

Matching matchPeaks(const std::vector<TruePeak>& truth, const std::vector<PeakLine>& reported) {
  const size_t nt = truth.size(), nr = reported.size();
  Matching m;
  m.matchOf.assign(nt, -1);
  m.extrasOf.assign(nt, {});
  const auto trueAt = [&](int i) { return truth[static_cast<size_t>(i)].channel; };
  const auto reportedAt = [&](int i) { return reported[static_cast<size_t>(i)].channel; };
  const std::vector<int> ts = channelOrder(nt, trueAt);
  const std::vector<int> rs = channelOrder(nr, reportedAt);
  const auto distance = [&](size_t i, size_t j) { return std::fabs(reportedAt(rs[j]) - trueAt(ts[i])); };
  // The window is the true peak's own FWHM, whatever width the reported peak has.
  const auto inWindow = [&](size_t i, size_t j) { return distance(i, j) <= truth[static_cast<size_t>(ts[i])].fwhm; };

  // In one dimension a pairing that keeps the channel order of both lists is as good as any, so the pairing is a
  // longest-common-subsequence table over the two sorted lists.
  std::vector<std::vector<Cell>> best(nt + 1, std::vector<Cell>(nr + 1));
  for (size_t i = 1; i <= nt; ++i) {
    for (size_t j = 1; j <= nr; ++j) {
      Cell c = best[i - 1][j];
      if (best[i][j - 1].better(c)) c = best[i][j - 1];
      if (inWindow(i - 1, j - 1)) {
        // Maximising pairs first beats nearest-first. True peaks at 100 and 106 with FWHM 8, and
        // reports at 104 and 112, give two pairs: 100–104 and 106–112. Giving 104 to its nearest
        // true peak, 106, would leave only one pair.
        const Cell take{best[i - 1][j - 1].pairs + 1, best[i - 1][j - 1].distance + distance(i - 1, j - 1)};
        if (take.better(c)) c = take;
      }
      best[i][j] = c;
    }
  }
  std::vector<bool> taken(nr, false);
  for (size_t i = nt, j = nr; i > 0 && j > 0;) {
    const Cell& here = best[i][j];
    // Recomputes the same sums as the table, so the exact equality tests hold. The diagonal is
    // tried first, then the cell above.
    if (inWindow(i - 1, j - 1) && here.pairs == best[i - 1][j - 1].pairs + 1 &&
        here.distance == best[i - 1][j - 1].distance + distance(i - 1, j - 1)) {
      m.matchOf[static_cast<size_t>(ts[i - 1])] = rs[j - 1];
      taken[static_cast<size_t>(rs[j - 1])] = true;
      --i;
      --j;
    } else if (here.pairs == best[i - 1][j].pairs && here.distance == best[i - 1][j].distance) {
      --i;
    } else {
      --j;
    }
  }

  for (size_t r = 0; r < nr; ++r) {
    if (taken[r]) continue;
    int nearest = -1;
    double nearestDistance = 0.0;
    for (size_t t = 0; t < nt; ++t) {
      const double d = std::fabs(reported[r].channel - truth[t].channel);
      // Already matched true peaks count too, so the pieces of a split peak attach to it.
      if (d <= truth[t].fwhm && (nearest < 0 || d < nearestDistance)) {
        nearest = static_cast<int>(t);
        nearestDistance = d;
      }
    }
    if (nearest < 0) {
      m.falsePeaks.push_back(static_cast<int>(r));
    } else {
      m.extrasOf[static_cast<size_t>(nearest)].push_back(static_cast<int>(r));
    }
  }
  return m;
}

}  // namespace orvane::fitcheck
