/*
 * Holds the shown spectrum, its display arrays, calibration and view, and turns each user command
 * into state changes plus a Redraw answer that tells the window how much to repaint. Loading runs
 * openSpectrum, then readSpectrum, then adoptSpectrum, and only adoptSpectrum replaces state, so a
 * failed read keeps the spectrum shown before. Cursor jumps, and steps that come within ten
 * channels of a view edge, end in computeView; clicks stay inside the view. Adopting a spectrum,
 * switching the colouring or setting nuclide lines ends in colourNuclideLines. Questions and
 * messages go through the Prompter, and the folder of an opened file is written back to the shared
 * settings.
 */
#include "viewer/viewer_session.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/nuclide_name.h"
#include "common/number_parse.h"
#include "common/rounding.h"
#include "spectra/spectrum_types.h"
#include "viewer/csv_export.h"

namespace orvane::viewer {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramTitle = "Lumeck";
constexpr const char* kJumpTitle = "Jump Cursol";
// Channels moved by Shift with an arrow key.
constexpr int kFastStep = 32;
// A cursor this close to either view edge makes the view be placed again around it.
constexpr int kEdgeChannels = 10;

// Strips spaces and tabs at both ends; a text of only blanks gives an empty string, so npos never
// reaches substr.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

ViewerSession::ViewerSession(ViewerSettings& settings, std::string versionCaption)
    : settings_(settings), versionCaption_(std::move(versionCaption)) {
  // Starts from the same state that reset gives, so channels(), the display arrays and the view
  // agree from the first call.
  reset();
}

std::string ViewerSession::caption() const {
  return spectrum_.loaded ? spectrum_.path + " ... " + versionCaption_ : versionCaption_;
}

void ViewerSession::reset() {
  // The spectrum is emptied before the display arrays and the view are rebuilt, because both read
  // its counts and channel count.
  view_ = ViewState{};
  spectrum_ = LoadedSpectrum{};
  calibration_.reset();
  display_ = prepareDisplay(spectrum_.counts);
  computeView(view_, spectrum_.channels());
}

bool ViewerSession::openSpectrum(Prompter& prompter) {
  FileDialogRequest request;
  request.title = "Open File";
  request.filter = openFilter();
  request.filterIndex = filterIndex_;
  request.folder = settings_.chnDir;
  const auto answer = prompter.askOpenFile(request);
  // A cancelled dialog or an empty path leaves the filter index and the chn directory unchanged.
  if (!answer || answer->path.empty()) return false;
  // The index reported by the dialog is kept within 1 .. openFilterEntries(), so a later dialog
  // and the reader always get a valid entry.
  filterIndex_ = std::clamp(answer->filterIndex, 1, openFilterEntries());
  // The chn directory follows the chosen file even when the read below fails.
  settings_.chnDir = fs::path(answer->path).parent_path().string();
  return readSpectrum(filterIndex_, answer->path, prompter);
}

bool ViewerSession::readSpectrum(int filterIndex, const std::string& path, Prompter& prompter) {
  SpectrumLoad load = loadSpectrumFile(filterIndex, path);
  if (!load.ok) {
    prompter.showMessage(std::string(kFileDoesNotRead) + "\r\n\r\n" + load.message, kProgramTitle, MessageIcon::None);
    return false;
  }
  adoptSpectrum(std::move(load.spectrum));
  return true;
}

// The order matters. The calibration takes the file's values before colouring, which reads it.
// prepareDisplay replaces display_ before colourNuclideLines fills its colour array, so the
// colours are not overwritten. computeView comes last, with the new channel count, narrowing a
// view wider than the new spectrum.
void ViewerSession::adoptSpectrum(LoadedSpectrum spectrum) {
  spectrum_ = std::move(spectrum);
  calibration_.spectrumLoaded(spectrum_.fileCalibration);
  display_ = prepareDisplay(spectrum_.counts);
  colourNuclideLines();
  computeView(view_, spectrum_.channels());
}

Redraw ViewerSession::command(ViewCommand command) {
  ViewState& v = view_;
  const int n = spectrum_.channels();
  const int last = n - 1;
  const auto& mark = display_.peakMark;
  // Each command that can move the view off the cursor finishes here and asks for a full plot
  // redraw.
  auto placed = [&] {
    computeView(v, n);
    return Redraw::Plot;
  };
  switch (command) {
    case ViewCommand::PeakBelow: {
      int found = 0;
      // The search starts one channel below the cursor (the cursor is capped at n first) and takes
      // the nearest channel whose peak mark is above kPeakAbove; with none found the cursor goes
      // to channel 0.
      for (int i = std::min(v.cursor, n) - 1; i >= 0; --i) {
        if (mark[static_cast<std::size_t>(i)] > peak_mark::kPeakAbove) {
          found = i;
          break;
        }
      }
      v.cursor = found;
      return placed();
    }
    case ViewCommand::PeakAbove: {
      // With no marked channel above the cursor it goes to the last channel.
      int found = last;
      for (int i = std::max(v.cursor, -1) + 1; i <= last; ++i) {
        if (mark[static_cast<std::size_t>(i)] > peak_mark::kPeakAbove) {
          found = i;
          break;
        }
      }
      v.cursor = found;
      return placed();
    }
    case ViewCommand::Left:
    case ViewCommand::FastLeft:
      v.cursor = std::max(0, v.cursor - (command == ViewCommand::FastLeft ? kFastStep : 1));
      // Example: with viewLeft 768 and the cursor at 779, Left gives 778, which is within ten
      // channels of the edge, so the view is placed again around it.
      if (v.cursor <= v.viewLeft + kEdgeChannels) return placed();
      return Redraw::Cursor;
    case ViewCommand::Right:
    case ViewCommand::FastRight:
      v.cursor = std::min(last, v.cursor + (command == ViewCommand::FastRight ? kFastStep : 1));
      if (v.cursor >= v.viewRight - kEdgeChannels) return placed();
      return Redraw::Cursor;
    case ViewCommand::ExponentDown:
      // The exponent keys act only in linear mode.
      if (v.logarithmic()) return Redraw::None;
      // The exponent stays within kMinExponent .. kMaxExponent (2 .. 21); at a limit the factor is
      // recomputed unchanged and the plot still redraws.
      if (v.yExponent >= ViewState::kMinExponent + 1) --v.yExponent;
      v.linearFactor = linearFactorFor(v.yExponent);
      return Redraw::Plot;
    case ViewCommand::ExponentUp:
      if (v.logarithmic()) return Redraw::None;
      if (v.yExponent <= ViewState::kMaxExponent - 1) ++v.yExponent;
      v.linearFactor = linearFactorFor(v.yExponent);
      return Redraw::Plot;
    // Unlike the arrow keys, this also works in logarithmic mode, so the linear scale is ready
    // when the user switches.
    case ViewCommand::Ycnt:
      if (v.yExponent < ViewState::kMaxExponent) ++v.yExponent;
      v.linearFactor = linearFactorFor(v.yExponent);
      return Redraw::Plot;
    case ViewCommand::Zoom:
      // Widths below 128 are not halved; odd widths round halves to even, so 129 becomes 64.
      if (v.viewWidth < 128) return Redraw::None;
      v.viewWidth = static_cast<int>(roundHalfEven(v.viewWidth / 2.0));
      return placed();
    case ViewCommand::Unzoom:
      if (v.viewWidth >= n) return Redraw::None;
      // Doubling stops at the spectrum: a width of 2048 with 3000 channels becomes 3000.
      v.viewWidth = std::min(2 * v.viewWidth, n);
      return placed();
    case ViewCommand::LinLog:
      // yMode is kept at +1 or -1, so negation switches between the two modes.
      v.yMode = -v.yMode;
      return Redraw::Plot;
    case ViewCommand::StepLeft:
      // Unlike Left, near the edge the cursor itself does not move; only the view is placed around
      // it.
      if (v.cursor > v.viewLeft + kEdgeChannels) {
        --v.cursor;
        return Redraw::Cursor;
      }
      return placed();
    case ViewCommand::StepRight:
      if (v.cursor < v.viewRight - kEdgeChannels) {
        v.cursor = std::min(last, v.cursor + 1);
        return Redraw::Cursor;
      }
      return placed();
  }
  // Reached only for a value outside the listed commands.
  return Redraw::None;
}

Redraw ViewerSession::click(double x) {
  if (!std::isfinite(x)) return Redraw::None;
  // The cursor may land only on channels that are both shown and inside the spectrum.
  const double low = std::max(0, view_.viewLeft);
  const double high = std::min(view_.viewRight, spectrum_.channels() - 1);
  // max(low, high) keeps the clamp bounds in order when the spectrum is shorter than the view's
  // left edge; x 812.5 gives channel 812.
  view_.cursor = static_cast<int>(roundHalfEven(std::clamp(x, low, std::max(low, high))));
  return Redraw::Cursor;
}

Redraw ViewerSession::moveCursorTo(double channel) {
  // NaN or infinity is refused before the cast to int, which could not represent it.
  if (!std::isfinite(channel)) return Redraw::None;
  const double last = spectrum_.channels() - 1;
  view_.cursor = static_cast<int>(roundHalfEven(std::clamp(channel, 0.0, last)));
  computeView(view_, spectrum_.channels());
  return Redraw::Plot;
}

Redraw ViewerSession::jumpToChannel(Prompter& prompter) {
  const auto text = prompter.askText("Input channel", kJumpTitle, "");
  // A cancelled box or a blank answer does nothing and shows no message.
  if (!text || trimmed(*text).empty()) return Redraw::None;
  const auto value = leadingNumber(*text);
  if (!value || !std::isfinite(*value)) {
    prompter.showMessage("\"" + trimmed(*text) + "\" is not a channel number.", kJumpTitle, MessageIcon::None);
    return Redraw::None;
  }
  return moveCursorTo(*value);
}

Redraw ViewerSession::jumpToEnergy(Prompter& prompter) {
  const auto text = prompter.askText("Input energy", kJumpTitle, "");
  if (!text || trimmed(*text).empty()) return Redraw::None;
  const auto value = leadingNumber(*text);
  if (!value || !std::isfinite(*value)) {
    prompter.showMessage("\"" + trimmed(*text) + "\" is not an energy.", kJumpTitle, MessageIcon::None);
    return Redraw::None;
  }
  // The energy is turned into a channel by the calibration in force; no value means no channel
  // matches, and the cursor stays.
  const auto channel = calibration_.channelOf(*value);
  if (!channel) {
    prompter.showMessage("No channel has the energy " + trimmed(*text) + " keV in the energy calibration in force.",
                         kJumpTitle, MessageIcon::None);
    return Redraw::None;
  }
  return moveCursorTo(*channel);
}

Redraw ViewerSession::setPlotMode(int mode) {
  // Any value other than kDots selects line mode.
  view_.plotMode = mode == ViewState::kDots ? ViewState::kDots : ViewState::kLine;
  return Redraw::Plot;
}

Redraw ViewerSession::toggleNuclideRoi() {
  // nuclideRoi is +1 or -1; it is flipped before colouring because colourNuclideLines reads it.
  view_.nuclideRoi = -view_.nuclideRoi;
  computeView(view_, spectrum_.channels());
  colourNuclideLines();
  return Redraw::Plot;
}

void ViewerSession::setNuclideLines(std::vector<GammaLine> lines) {
  nuclideLines_ = std::move(lines);
  colourNuclideLines();
}

void ViewerSession::colourNuclideLines() {
  // The colour array is always reset to one zero per count, so its size follows the spectrum even
  // while colouring is off.
  display_.colour.assign(spectrum_.counts.size(), 0);
  if (view_.nuclideRoi != 1) return;
  viewer::colourNuclideLines(display_.colour, nuclideLines_, calibration_);
}

bool ViewerSession::askNuclide(Prompter& prompter) {
  const auto text = prompter.askText("Input Nuclide (ex.Eu-152m)", "Nuclide", "");
  if (!text || trimmed(*text).empty()) return false;
  // The trimmed name is looked up; on refusal the selected nuclide stays as it was.
  const auto name = canonicalNuclideName(trimmed(*text));
  if (!name) {
    prompter.showMessage("\"" + trimmed(*text) + "\" is not a nuclide name (ex.Eu-152m).", "Nuclide",
                         MessageIcon::None);
    return false;
  }
  selectedNuclide_ = *name;
  return true;
}

bool ViewerSession::saveCsv(Prompter& prompter) {
  if (!spectrum_.loaded) {
    prompter.showMessage("No spectrum is open: open one with File \"Open File...\" first.", kProgramTitle,
                         MessageIcon::None);
    return false;
  }
  FileDialogRequest request;
  request.title = "Save as CSV";
  request.filter = "csv file(s)|*.csv";
  request.folder = settings_.chnDir;
  // The suggested name is the spectrum file's base name with .csv; an empty base name leaves no
  // suggestion.
  const std::string base = spectra::baseNameOf(fs::path(spectrum_.path).filename().string());
  if (!base.empty()) request.suggestedName = base + ".csv";
  const auto answer = prompter.askSaveFile(request);
  if (!answer || answer->path.empty()) return false;
  const FileStatus saved = saveCsvFile(answer->path, spectrum_);
  if (!saved.ok) {
    prompter.showMessage("The CSV file was not written.\r\n" + saved.message, kProgramTitle, MessageIcon::Critical);
    return false;
  }
  return true;
}

void ViewerSession::storeCalibration() {
  // Copies both the manual coefficients and the mode, so the mode stored in the settings matches
  // the calibration in force.
  settings_.storedCalibration = calibration_.manual();
  settings_.storedCalibrationMode = calibration_.mode();
}

}  // namespace orvane::viewer
