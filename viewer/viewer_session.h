#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/plot_surface.h"
#include "common/prompter.h"
#include "viewer/display_arrays.h"
#include "viewer/energy_calibration.h"
#include "viewer/loaded_spectrum.h"
#include "viewer/plot_drawing.h"
#include "viewer/view_state.h"
#include "viewer/viewer_settings.h"

namespace orvane::viewer {

// The viewer's state and commands without any window: the shown spectrum, its display arrays, the energy
// calibration, the view and the settings of the run. The main window turns keys, buttons, clicks and menu commands
// into calls here and redraws what the answer says; whatever must be asked of the person goes through the prompter.
class ViewerSession {
 public:
  ViewerSession(ViewerSettings& settings, std::string versionCaption);

  ViewerSettings& settings() { return settings_; }
  const ViewerSettings& settings() const { return settings_; }
  const LoadedSpectrum& spectrum() const { return spectrum_; }
  const DisplayArrays& display() const { return display_; }
  const ViewState& view() const { return view_; }
  ViewState& view() { return view_; }
  EnergyCalibration& calibration() { return calibration_; }
  const EnergyCalibration& calibration() const { return calibration_; }
  PlotData plotData() const { return {spectrum_, display_, view_, calibration_}; }

  // "Lumeck  Ver: ..."; and the main window caption: the version caption, or the spectrum's path + " ... " + it.
  const std::string& versionCaption() const { return versionCaption_; }
  std::string caption() const;

  // The start state: view start values, empty spectrum header, calibration (0, 0.5, 0) in automatic mode.
  void reset();

  // --- Loading ---
  // The open dialog's filter entry used last (a data file type, or "All File" after them), kept for the run.
  int filterIndex() const { return filterIndex_; }
  void setFilterIndex(int index) { filterIndex_ = index; }
  // File "Open File...": the open dialog in the chn directory; the chosen folder becomes the chn directory. True
  // when a spectrum was loaded.
  bool openSpectrum(Prompter& prompter);
  // Reads a file with the reader of a filter entry; on failure the read-failure message (with the reason) is shown
  // and the spectrum shown before stays. True when loaded.
  bool readSpectrum(int filterIndex, const std::string& path, Prompter& prompter);
  // Makes a read spectrum the shown one: calibration, display arrays, a view that fits it.
  void adoptSpectrum(LoadedSpectrum spectrum);

  // --- Plot commands ---
  Redraw command(ViewCommand command);
  // A left click at plot x (channels): the cursor goes to the nearest channel, kept within the view and the spectrum.
  Redraw click(double x);
  // "jump_ch" / "jump_engy": input boxes titled "Jump Cursol".
  Redraw jumpToChannel(Prompter& prompter);
  Redraw jumpToEnergy(Prompter& prompter);
  // Moves the cursor to a channel (clamped to the spectrum) and places the view around it.
  Redraw moveCursorTo(double channel);
  // "Plot Mode": ViewState::kLine or kDots.
  Redraw setPlotMode(int mode);
  // "NuclROI(ON/OFF)": flips the nuclide colouring and colours again.
  Redraw toggleNuclideRoi();
  // The gamma lines of the selected nuclide, for the colouring (given by the nuclide data window).
  void setNuclideLines(std::vector<GammaLine> lines);
  // Colours the channels of the nuclide lines when the colouring is on, clears it otherwise.
  void colourNuclideLines();
  // Key N: asks for a nuclide name; the canonical name becomes the selected nuclide (true). A name that has no
  // canonical form is refused with a message.
  bool askNuclide(Prompter& prompter);
  const std::string& selectedNuclide() const { return selectedNuclide_; }
  void setSelectedNuclide(std::string name) { selectedNuclide_ = std::move(name); }

  // --- Outputs ---
  // File "Save as CSV": the save dialog in the chn directory, then the file, whole or not at all; a message when it
  // cannot be written. True when written.
  bool saveCsv(Prompter& prompter);
  std::vector<std::string> informationLines() const { return dataInformationLines(spectrum_); }
  std::string cursorReadout() const { return viewer::cursorReadout(plotData()); }
  void drawPlot(PlotSurface& surface) const { viewer::drawPlot(surface, plotData()); }
  void drawCursor(PlotSurface& surface) const { viewer::drawCursor(surface, view_); }
  void drawPagePlot(PlotSurface& surface) const { viewer::drawPagePlot(surface, plotData()); }

  // The calibration in force goes to the settings' "[ene cal]" (before they are written at Exit).
  void storeCalibration();

 private:
  ViewerSettings& settings_;
  std::string versionCaption_;
  LoadedSpectrum spectrum_;
  DisplayArrays display_;
  ViewState view_;
  EnergyCalibration calibration_;
  std::vector<GammaLine> nuclideLines_;
  std::string selectedNuclide_;
  int filterIndex_ = 1;
};

}  // namespace orvane::viewer
