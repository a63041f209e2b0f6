#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "viewer/area_computation.h"
#include "viewer/loaded_spectrum.h"
#include "viewer/viewer_settings.h"

namespace orvane::viewer {

// The six channel fields of the area data set window in screen order (the field focus number is this + 1).
enum class AreaField { Bkg1Low = 0, Bkg1High, PeakLow, PeakHigh, Bkg2Low, Bkg2High };
inline constexpr int kAreaFields = 6;

// Texts of the area data set window's messages.
namespace area_text {
inline constexpr const char* kErrorTitle = "Error...";
inline constexpr const char* kCheckTitle = "Check...";
inline constexpr const char* kNotComplete = "This data setting is not complete.\rYou miss this data.";
inline constexpr const char* kExceeds = "Area data sets exceed 128";
inline constexpr const char* kClearQuestion = "Do you clear this data set ?";
}  // namespace area_text

// The area data set window without its widgets: the fields of the set being edited, the list of sets in the
// settings (count and records), the current index and the field focus, and the commands previous, next, "Clear",
// "Show" and the right click on the plot. The window copies the field texts in before a command and shows what the
// editor holds afterwards.
class AreaEditor {
 public:
  explicit AreaEditor(ViewerSettings& settings);

  // The spectrum the areas are computed on (kept by reference: the viewer's loaded spectrum).
  void setSpectrum(const LoadedSpectrum& spectrum) { spectrum_ = &spectrum; }

  // The window's fields.
  std::array<std::string, kAreaFields> fields;  // screen order, see AreaField
  std::string remark;
  int focus = 1;  // the channel field (1 to 6) that last had the input focus

  // What the window shows besides the fields.
  AreaResultTexts results;
  std::array<std::string, 3> gross;  // gross sums of BKG1, PK, BKG2
  std::vector<std::string> notes;    // why result fields stay blank

  int index() const { return index_; }
  int count() const { return settings_.areaSetCount; }
  std::string setNumberText() const { return std::to_string(index_); }
  std::string& field(AreaField f) { return fields[static_cast<std::size_t>(f)]; }

  // Opening the window: index 0, set 0 shown (and computed when the list is not empty).
  void open(Prompter& prompter);

  // Reads the six fields, checks them and computes the set at the current index into its record. 0 when computed
  // or when there was nothing to compute (no sets and all fields 0); -1 after the "Ch Error" message.
  int computeArea(Prompter& prompter);

  // The window's commands.
  void previous(Prompter& prompter);
  void next(Prompter& prompter);
  void clear(Prompter& prompter);
  // "Show": computes the fields as they stand and shows the results.
  void showCommand(Prompter& prompter);
  // A right click on the plot: the focused field gets the cursor channel, the focus moves on; when each field holds
  // a channel of at least 1 the set is computed and shown.
  void rightClick(int cursorChannel, Prompter& prompter);

  // The six fields as channel windows (what the plot draws).
  AreaWindows fieldWindows() const;

 private:
  AreaDataSet& current() { return settings_.areaSets[static_cast<std::size_t>(index_)]; }
  void showSet(Prompter& prompter);
  void showGross();
  const std::vector<std::int32_t>& counts() const;
  double liveSeconds() const { return spectrum_ ? spectrum_->exactLiveSeconds() : 0.0; }

  ViewerSettings& settings_;
  const LoadedSpectrum* spectrum_ = nullptr;
  int index_ = 0;
};

}  // namespace orvane::viewer
