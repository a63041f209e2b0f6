#pragma once

#include <memory>
#include <string>

#include "nuclides/database.h"
#include "nuclides/ui/nuclide_browser_host.h"
#include "viewer/ui/main_window.h"

namespace orvane::nuclides::ui {
class EnergyListWindow;
class NuclideDataWindow;
}  // namespace orvane::nuclides::ui

namespace orvane::viewer::ui {

class AreaWindow;
class EnginePeakWindow;

// Lumeck's main window with the windows it serves: the area data set window ("Taddix") and its area list, the
// energy list and the nuclide data window (sharing one database connection and the selected nuclide), the
// colouring of the selected nuclide's lines on the plot, and the engine's peaks of the spectrum's report on the plot
// (Option "Engine Peaks(ON/OFF)", remembered in lumeck.inf) with their list (Window "Engine Peak List").
class LumeckWindow : public MainWindow, public nuclides::ui::NuclideBrowserHost {
  Q_OBJECT

 public:
  LumeckWindow(Prompter& prompter, WindowSetup setup, QWidget* parent = nullptr);
  ~LumeckWindow() override;

  // Start-up as the main window does it, then the nuclide data window and the energy list are shown.
  void start();

  AreaWindow* areaWindow() const { return areaWindow_; }
  nuclides::ui::EnergyListWindow* energyList() const { return energyList_; }
  nuclides::ui::NuclideDataWindow* nuclideData() const { return nuclideData_; }
  EnginePeakWindow* enginePeakList() const { return enginePeakList_; }

  // The area output window on the current list (modal).
  void outputCommand();
  void enginePeaksCommand();
  void enginePeakListCommand();

  // The nuclide windows' host.
  nuclides::NuclideDatabase* nuclideDatabase() override;
  int cursorChannel() const override;
  double energyOfChannel(int channel) const override;
  std::string selectedNuclide() const override;
  void setSelectedNuclide(const std::string& name) override;
  void showNuclideData() override;
  void showEnergyList() override;
  void showMainWindow() override;
  void nuclideLinesFound(const std::vector<nuclides::LookupLine>& lines) override;
  Prompter& prompter() override { return MainWindow::prompter(); }

 protected:
  void areaWindowCommand() override;
  void energyListCommand() override { showEnergyList(); }
  void nuclideDataCommand() override { showNuclideData(); }
  void rightClick() override;
  void closeOtherWindows() override;

 private:
  void spectrumChanged();
  void showWindow(QWidget& window, int row);

  AreaWindow* areaWindow_ = nullptr;
  nuclides::ui::EnergyListWindow* energyList_ = nullptr;
  nuclides::ui::NuclideDataWindow* nuclideData_ = nullptr;
  EnginePeakWindow* enginePeakList_ = nullptr;
  std::unique_ptr<nuclides::NuclideDatabase> database_;
  std::string databaseDir_;
};

}  // namespace orvane::viewer::ui
