#pragma once

#include <string>
#include <vector>

#include "common/prompter.h"
#include "nuclides/database.h"
#include "nuclides/nuclide_lookup.h"

namespace orvane::nuclides::ui {

// What the two nuclide windows need from the program they serve: the shared database connection, the cursor of the
// spectrum plot and its energy, the selected nuclide shared by the windows, and the other windows to bring forward.
class NuclideBrowserHost {
 public:
  virtual ~NuclideBrowserHost() = default;

  // The database connection shared by both windows; null when no database folder is set.
  virtual NuclideDatabase* nuclideDatabase() = 0;
  virtual int cursorChannel() const = 0;
  virtual double energyOfChannel(int channel) const = 0;
  virtual std::string selectedNuclide() const = 0;
  virtual void setSelectedNuclide(const std::string& name) = 0;
  // Shows the nuclide data window (which looks the selected nuclide up), the energy list, the main window.
  virtual void showNuclideData() = 0;
  virtual void showEnergyList() = 0;
  virtual void showMainWindow() = 0;
  // The lines of the nuclide just looked up (empty when none was found), for the colouring of the plot.
  virtual void nuclideLinesFound(const std::vector<LookupLine>& lines) = 0;
  virtual Prompter& prompter() = 0;
};

}  // namespace orvane::nuclides::ui
