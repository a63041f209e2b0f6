/*
 * Implements the area data set window's editing logic over the list of sets held in
 * ViewerSettings: settings_.areaSetCount counts the sets and settings_.areaSets holds their
 * records. index_ runs from 0 to the count, and the index equal to the count is the new set that
 * has not yet joined the list. Every command first computes the current fields into the record at
 * index_, then moves, clears or shows; showSet loads a record into the fields and recomputes it,
 * and showGross refreshes the gross sums from the raw fields after each step.
 */
#include "viewer/area_editor.h"

#include "common/picture_format.h"

namespace orvane::viewer {
namespace {

const std::vector<std::int32_t>& noCounts() {
  // A function-local static, so counts() can return a reference when no spectrum has been set.
  static const std::vector<std::int32_t> kNone;
  return kNone;
}

std::string withoutTrailingBlanks(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

AreaEditor::AreaEditor(ViewerSettings& settings) : settings_(settings) {
  // Every field starts as "0", so the fields read as all-zero windows.
  fields.fill("0");
  // A default set has no known result, so every result text starts blank.
  results = resultTexts(AreaDataSet{});
  showGross();
}

const std::vector<std::int32_t>& AreaEditor::counts() const {
  return spectrum_ ? spectrum_->counts : noCounts();
}

AreaWindows AreaEditor::fieldWindows() const {
  auto value = [this](AreaField f) { return channelFieldValue(fields[static_cast<std::size_t>(f)]); };
  return {value(AreaField::Bkg1Low),  value(AreaField::Bkg1High), value(AreaField::PeakLow),
          value(AreaField::PeakHigh), value(AreaField::Bkg2Low),  value(AreaField::Bkg2High)};
}

void AreaEditor::open(Prompter& prompter) {
  index_ = 0;
  focus = 1;
  showSet(prompter);
}

int AreaEditor::computeArea(Prompter& prompter) {
  const AreaWindows w = fieldWindows();
  notes.clear();
  // An empty list with all-zero fields is not an error: nothing is checked or stored.
  if (count() == 0 && w.allZero()) return 0;
  const AreaResult r = viewer::computeArea(counts(), liveSeconds(), w);
  if (!r.computed) {
    // The record at index_ is left untouched when the check fails.
    prompter.showMessage(std::string(kChannelErrorHeading) + "\r" + r.problem, area_text::kErrorTitle,
                         MessageIcon::Question);
    return -1;
  }
  AreaDataSet& set = current();
  storeWindows(set, w);
  storeResult(set, r);
  set.remark = areaRemark(remark);
  notes = r.notes;
  return 0;
}

void AreaEditor::showSet(Prompter& prompter) {
  const AreaDataSet& set = current();
  auto shown = [](std::int16_t channel) { return formatPicture(channel, "###0"); };
  field(AreaField::Bkg1Low) = shown(set.bkg1Low);
  field(AreaField::Bkg1High) = shown(set.bkg1High);
  field(AreaField::PeakLow) = shown(set.peakLow);
  field(AreaField::PeakHigh) = shown(set.peakHigh);
  field(AreaField::Bkg2Low) = shown(set.bkg2Low);
  field(AreaField::Bkg2High) = shown(set.bkg2High);
  remark = withoutTrailingBlanks(set.remark);
  notes.clear();
  bool failed = false;
  // Only counted sets are recomputed; the new set at index == count is shown as stored.
  // Recomputing refreshes a stored result against the spectrum now loaded.
  if (count() >= 1 && index_ != count()) failed = computeArea(prompter) != 0;
  // A set that no longer passes its checks (windows beyond a shorter spectrum) shows no numbers at all.
  results = resultTexts(failed ? AreaDataSet{} : current());
  showGross();
}

void AreaEditor::showGross() {
  const AreaWindows w = fieldWindows();
  // The windows are not checked here: a window outside the spectrum or with low > high gives no
  // sum and shows as blanks.
  gross = {grossSumText(windowSum(counts(), w.bkg1Low, w.bkg1High)),
           grossSumText(windowSum(counts(), w.peakLow, w.peakHigh)),
           grossSumText(windowSum(counts(), w.bkg2Low, w.bkg2High))};
}

void AreaEditor::previous(Prompter& prompter) {
  if (computeArea(prompter) != 0) {
    // On a failed check the user may still go back with OK, leaving the record at index_ as it
    // was; Cancel stays on the set.
    if (!prompter.askOkCancel(area_text::kNotComplete, area_text::kCheckTitle, MessageIcon::Warning)) return;
  } else {
    if (index_ < 1) return;
    // Leaving the new set after a successful computation adds it to the list.
    if (index_ == count()) ++settings_.areaSetCount;
  }
  if (index_ > 0) {
    --index_;
    showSet(prompter);
    focus = 1;
  }
}

void AreaEditor::next(Prompter& prompter) {
  if (computeArea(prompter) != 0) return;
  // Trace: count 0 and index 0 after a successful computation set the count to 1, so index 0 < 1
  // and the editor moves on to the new set at index 1.
  if (index_ > 0 && index_ == count()) ++settings_.areaSetCount;
  if (index_ == 0 && count() == 0) settings_.areaSetCount = 1;
  if (index_ >= count()) return;
  // The index never reaches kMaxAreaSets, so current() stays below that bound.
  if (index_ + 1 == kMaxAreaSets) {
    prompter.showMessage(area_text::kExceeds, area_text::kErrorTitle, MessageIcon::Warning);
    return;
  }
  ++index_;
  showSet(prompter);
  focus = 1;
}

void AreaEditor::clear(Prompter& prompter) {
  if (count() == 0) return;
  if (!prompter.askOkCancel(area_text::kClearQuestion, area_text::kCheckTitle, MessageIcon::Question)) return;
  auto& sets = settings_.areaSets;
  if (index_ >= count()) {
    // The new set has not joined the list: only its own fields are cleared, every counted set stays.
    current() = AreaDataSet{};
  } else {
    // Shifts every later record down by one, removing the record at index_; the last record is
    // then emptied.
    for (std::size_t i = static_cast<std::size_t>(index_); i + 1 < sets.size(); ++i) sets[i] = sets[i + 1];
    sets.back() = AreaDataSet{};
    --settings_.areaSetCount;
    // The record after the last counted one is the new set: it starts empty.
    sets[static_cast<std::size_t>(count())] = AreaDataSet{};
  }
  showSet(prompter);
}

void AreaEditor::showCommand(Prompter& prompter) {
  const bool computed = computeArea(prompter) == 0;
  // Results stay blank when the check failed or when there was nothing to compute (empty list and
  // all-zero fields).
  results = resultTexts(computed && !(count() == 0 && fieldWindows().allZero()) ? current() : AreaDataSet{});
  showGross();
}

void AreaEditor::rightClick(int cursorChannel, Prompter& prompter) {
  // A focus out of range restarts at the first field.
  if (focus < 1 || focus > kAreaFields) focus = 1;
  fields[static_cast<std::size_t>(focus - 1)] = std::to_string(cursorChannel);
  // The focus stops at the last field and does not wrap back to the first.
  if (focus < kAreaFields) ++focus;
  // Waits until every field holds a channel of at least 1, so fields still at 0 do not raise "Ch
  // Error" while the user is clicking.
  if (fieldWindows().eachAtLeastOne()) {
    const bool computed = computeArea(prompter) == 0;
    results = resultTexts(computed ? current() : AreaDataSet{}, true);
  }
  showGross();
}

}  // namespace orvane::viewer
