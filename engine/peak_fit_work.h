#pragma once

#include <array>
#include <vector>

#include "engine/spectrum_store.h"

namespace orvane::engine {

// Preallocated work state of the fit: the region's peak list, the normal matrix, the parameters and the
// counters that live across the regions of one spectrum. Nothing is allocated while a region is fitted.
struct FitWork {
  static constexpr int kMaxListPeaks = 63;   // peak list capacity
  static constexpr int kMaxFitPeaks = 29;    // largest multiplet fitted
  static constexpr int kMaxParams = 63;
  static constexpr int kMaxMemory = 14;      // residual peak memory
  static constexpr int kMaxResiduals = 511;  // channels the residual search looks at

  FitWork() : residuals(SpectrumStore::kCapacity + 2 * SpectrumStore::kMargin, 0.0) {}

  // Region peak list, ascending channel positions.
  std::array<float, kMaxListPeaks> peaks{};
  int peakCount = 0;

  // Integer positions added by the last residual search that added peaks; 0 ends the list.
  std::array<int, kMaxMemory + 1> residualMemory{};

  // Normal matrix rows 1..M, columns 1..M and the right-hand side in column M + 1 (index 0 unused).
  std::array<std::array<float, kMaxParams + 2>, kMaxParams + 1> matrix{};
  // Sums of one iteration, accumulated in double and stored into `matrix` when the channels are done: those of the
  // parameters in work, and those of a trial step (which become the next iteration's when the step is taken).
  using NormalSums = std::array<std::array<double, kMaxParams + 2>, kMaxParams + 1>;
  NormalSums sums{};
  NormalSums trialSums{};
  // Cholesky factor of the normal matrix, rows and columns of the parameters that take part.
  std::array<std::array<double, kMaxParams>, kMaxParams> factor{};
  std::array<float, kMaxParams + 1> params{};
  std::array<float, kMaxParams + 1> stepBase{};  // the parameters a trial step starts from
  std::array<float, kMaxParams + 1> sigma{};
  std::array<double, kMaxParams + 1> gradient{};
  std::vector<double> residuals;

  // Counters of one spectrum.
  int peakNumber = 0;
  int passStartNumber = 0;
  int rememberedNumber = 0;
  int regionPasses = 0;
  int residualPasses = 0;
  bool repeatFlag = false;
  int lastDumpFirst = -1;
  double lastMidpoint = -1.0;
  int guardCount = 0;

  // The region in work.
  int first = 0;  // Ich
  int last = 0;   // Fch
  bool tail = false;
  int u = 4;           // parameters before the peaks: 4 with tail, 3 without
  int paramCount = 0;  // M
  float stepSteepness = 0.0f;
  int referenceChannel = 0;
  double expectedFwhm = 0.0;
  int iterations = 0;
  double chiSquare = 0.0;  // sum of weighted squared residuals of the last iteration
  // The weighted sum of squares that goes with `sums` when the iterations end (the covariance of the areas).
  double errorSquares = 0.0;
  // Parameters in the covariance factor: their indices, and how many.
  std::array<int, kMaxParams> covarianceIndex{};
  int covarianceCount = 0;
};

}  // namespace orvane::engine
