/*
 * Runs the engine in-process on CHN bytes, one spectrum at a time. engineSettings builds the run
 * parameters from a simulated measurement. The runner derives the calibration once and reuses a
 * single run context. Each analyse call resets the range, loads the bytes and records the marked
 * centres. It then moves the marks nearest the requested start positions before analysing, so the
 * fit starts from the moved marks.
 */
#include "tools/fitcheck/engine_run.h"

#include <cmath>

#include "engine/analysis.h"
#include "engine/calibration.h"
#include "engine/chn_loader.h"

namespace orvane::fitcheck {

engine::RunParameters engineSettings(const Measurement& m, bool tail) {
  engine::RunParameters p;
  p.options = {0, 0, tail ? 0 : 1, 0, 1, 1};
  p.bkgShape = 10.0f;
  p.peakFindSensitivity = 6.0f;
  p.calAreaFirst = 0;  // automatic first and last channel
  p.calAreaLast = 0;
  const auto energy = [&](double ch) { return static_cast<float>((m.e2 * ch + m.e1) * ch + m.e0); };
  // The channel is truncated to int, but the energy is taken at the exact fractional channel.
  p.low = {static_cast<int>(m.fwhmLowChannel), energy(m.fwhmLowChannel), static_cast<float>(m.fwhmLow)};
  p.high = {static_cast<int>(m.fwhmHighChannel), energy(m.fwhmHighChannel), static_cast<float>(m.fwhmHigh)};
  return p;
}

EngineRunner::EngineRunner(const engine::RunParameters& params) : context_(std::make_unique<engine::RunContext>()) {
  context_->params = params;
  context_->calibration = engine::deriveCalibration(params);
}

bool EngineRunner::analyse(const std::vector<std::uint8_t>& bytes, std::string& report, std::string& error,
                           const std::vector<StartPosition>& starts) {
  engine::RunContext& ctx = *context_;
  report_.clear();
  console_.clear();
  // Restored from the parameters on every call, so a range left by the previous spectrum is not
  // reused.
  ctx.range.first = ctx.params.firstChannel;
  ctx.range.last = ctx.params.lastChannel;
  if (!engine::parseChn(bytes, "synthetic.chn", ctx.params, ctx.calibration, ctx.range, ctx.store, console_)) {
    error = console_.text();
    return false;
  }
  marks_.clear();
  for (int ch = 0; ch < ctx.store.channels; ++ch) {
    if (ctx.store.mark(ch) > 10.0f) marks_.push_back(ctx.store.mark(ch));
  }
  for (const StartPosition& p : starts) {
    int best = -1;
    // The bounds are truncated, so the scan is widened by one channel and the exact reach is
    // checked below. For example, channel 100.4 with reach 3 scans 97 to 104 and rejects 104,
    // which is 3.6 away. On a tie, the lower channel wins.
    for (int ch = static_cast<int>(p.channel - p.reach); ch <= static_cast<int>(p.channel + p.reach + 1.0); ++ch) {
      if (ch < 0 || ch >= ctx.store.channels || !(ctx.store.mark(ch) > 10.0f)) continue;
      if (std::fabs(ch - p.channel) > p.reach) continue;
      if (best < 0 || std::fabs(ch - p.channel) < std::fabs(best - p.channel)) best = ch;
    }
    if (best >= 0) ctx.store.mark(best) = static_cast<float>(p.start);
  }
  engine::analyseSpectrum(ctx, report_, console_);
  report = report_.text();
  return true;
}

}  // namespace orvane::fitcheck
