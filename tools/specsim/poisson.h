#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace orvane::specsim {

// Uniform double in [0, 1) from the top 53 bits of one engine output. Written out here (not taken from
// std::uniform_real_distribution, whose algorithm each standard library chooses) so that a seed gives the same
// spectrum with every compiler.
double uniform01(std::mt19937_64& rng);

// One Poisson-distributed count of the given mean (mean ≥ 0). Means below 10 are drawn by inversion of the
// distribution function; larger means by Hörmann's transformed rejection with squeeze (PTRS), which is exact as well
// and takes a few engine outputs per draw at any mean.
std::int64_t samplePoisson(double mean, std::mt19937_64& rng);

// Counts drawn channel by channel, channel 0 first, from one engine seeded with `seed`.
std::vector<std::int32_t> sampleCounts(const std::vector<double>& expected, std::uint64_t seed);

// Expected values rounded to the nearest count: a spectrum without noise, for exact checks.
std::vector<std::int32_t> roundCounts(const std::vector<double>& expected);

}  // namespace orvane::specsim
