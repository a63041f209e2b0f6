/*
 * Builds and drives the front end's main window: the file type, the spectrum and output folders,
 * the option groups and the number fields all show one FrontEndSettings value that commands read
 * from and write back into. Run parses the number fields into the settings and passes them with
 * the selected files to runAnalysis. It then polls a report wait on one timer while commands are
 * disabled, or keeps the started engine and polls it on a second timer. runActive_, inRunCommand_,
 * the wait and the kept engines decide when runFinished is emitted.
 */
#include "frontend/ui/main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "common/number_parse.h"
#include "frontend/file_commands.h"
#include "frontend/manual_peaks.h"
#include "frontend/settings_file.h"
#include "frontend/system_ports.h"
#include "frontend/ui/engine_location.h"
#include "frontend/validation.h"
#include "gui/busy_cursor.h"
#include "gui/folder_file_lists.h"
#include "gui/window_placement.h"
#include "spectra/spectrum_types.h"

namespace orvane::frontend::ui {
namespace {

// Title of the boxes about the wait for reports, as the launch's other boxes carry it.
constexpr const char* kProgramTitle = "Taddix";

// The hints of the two number fields with a range.
constexpr const char* kBkgShapeHint = "(0.1-10.0) (lin-atan)";
constexpr const char* kPkfSensitivityHint = "(3.0-8.0) (high- low)";

// A size that fits a 1280 x 800 screen with the desktop's panels and the window frame.
constexpr int kDefaultWidth = 1240;
constexpr int kDefaultHeight = 740;

// Lines kept in the status area.
constexpr int kStatusLines = 2000;

// Twelve significant digits, with ".0" added for the two range-bound fields when the text has
// neither a point nor an exponent: 3 shows as "3.0", 5.5 as "5.5", and 1e+20 stays as it is.
QString numberText(double value, bool keepPoint) {
  QString text = QString::number(value, 'g', 12);
  if (keepPoint && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
  return text;
}

// The pattern of the file list for a type: "*." + the type's extension, from its dialog filter ("...|*.chn").
QString typePattern(const spectra::SpectrumType& type) {
  // The part after the last bar is taken as it stands, so a filter ending "|*.chn" gives "*.chn";
  // a filter with no bar lists every file with "*.*".
  const QString filter = QString::fromUtf8(type.filterText);
  const qsizetype bar = filter.lastIndexOf(QLatin1Char('|'));
  return bar < 0 ? QStringLiteral("*.*") : filter.mid(bar + 1);
}

QLineEdit* numberEdit(const char* objectName, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromUtf8(objectName));
  edit->setAlignment(Qt::AlignRight);
  edit->setMaximumWidth(110);
  return edit;
}

// Names are joined with ", ", so an empty list gives an empty text.
QString joinedNames(const std::vector<std::string>& names) {
  QStringList list;
  for (const auto& n : names) list << QString::fromStdString(n);
  return list.join(QStringLiteral(", "));
}

}  // namespace

// What the launch tells while it works goes to the status area and the progress bar; the cancel button stops
// the wait.
class MainWindow::Observer : public LaunchObserver {
 public:
  // Only a reference is kept; the window owns this observer through observer_, so the window
  // outlives it.
  explicit Observer(MainWindow& window) : window_(window) {}

  void status(const std::string& line) override { window_.logLine(QString::fromStdString(line)); }

  // The bar runs from 0 to the number of reports due and shows how many converted files were
  // deleted; the time since the last report is shown in whole seconds, truncated.
  void waitProgress(const WaitProgress& p) override {
    window_.waitProgress_->setRange(0, p.total);
    window_.waitProgress_->setValue(p.deleted);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(p.sinceLastReport).count();
    window_.waitLabel_->setText(
        QStringLiteral("Reports: %1 of %2 (%3 s since the last)").arg(p.deleted).arg(p.total).arg(seconds));
  }

  // The flag is set by the cancel button and by closing the window during a wait, and cleared when
  // a wait starts.
  bool cancelRequested() override { return window_.cancelRequested_; }

 private:
  MainWindow& window_;
};

MainWindow::MainWindow(Prompter& prompter, EngineStarter& starter, WindowSetup setup, QWidget* parent)
    : QMainWindow(parent),
      prompter_(prompter),
      starter_(starter),
      setup_(std::move(setup)),
      observer_(std::make_unique<Observer>(*this)) {
  setObjectName(QStringLiteral("taddixMainWindow"));

  // Start-up: the defaults, then whatever the settings file holds.
  setDefaults(settings_);
  // The order matters: defaults first, so fields the file lacks still have a value, then the file,
  // then the system folder given at start-up, which replaces any folder the file names.
  loadStartupSettings(settingsPath().toStdString(), settings_);
  settings_.systemDir = setup_.systemDir;
  // A type number with no known spectrum type falls back to CHN, since showSettings dereferences
  // the type it finds and sets the list row from the number.
  if (spectra::findSpectrumType(dataFileType(settings_)) == nullptr) {
    settings_.options[kDataFileTypeOption] = spectra::kTypeChn;
  }

  buildMenu();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(6);

  fieldsArea_ = new QWidget(central);
  auto* columns = new QHBoxLayout(fieldsArea_);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(10);
  columns->addWidget(buildFilesColumn(), 11);
  // -1 and -2 are not option fields but mark where the background shape and sensitivity fields go;
  // together with the next column's cal area and calibration fields this fixes the numberFields_
  // order that takeNumberFields reads back.
  columns->addWidget(
      buildOptionsColumn({kChnConversionOption, kPeakSearchOption, kSmoothingOption, kPeakShapeOption, -1, -2}), 6);
  columns->addWidget(
      buildOptionsColumn({kCalAreaOption, kEnergyCalibrationOption, kFittedDataPlotOption, kRawDataOption}), 7);
  layout->addWidget(fieldsArea_, 1);
  layout->addWidget(buildBottomBar(), 0);
  setCentralWidget(central);
  // Runs after every column is built, as it links widgets from all of them.
  chainTabOrder();

  // Both timers tick at the same poll interval: this one drives the report wait, the next one
  // checks kept engines for their end.
  waitTimer_ = new QTimer(this);
  waitTimer_->setInterval(setup_.pollInterval);
  connect(waitTimer_, &QTimer::timeout, this, &MainWindow::waitTick);
  reapTimer_ = new QTimer(this);
  reapTimer_->setInterval(setup_.pollInterval);
  connect(reapTimer_, &QTimer::timeout, this, &MainWindow::reapEngines);

  showSettings();
  showFolders();
  // When the stored place cannot be used the window takes the default size, shrunk to the primary
  // screen's free area less 16 by 40; a 1024 x 768 free area gives 1008 x 728.
  if (!gui::placeWindow(*this, settings_.formPos[0])) {
    QSize size(kDefaultWidth, kDefaultHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    }
    resize(size);
  }
  updateTitle();
  // The check goes through engineProgram, so it sees the default engine when no run-time folder is
  // set.
  if (!engineFound(engineProgram())) {
    logLine(QStringLiteral("No engine program %1 found: set its folder with File -> run time.")
                .arg(QString::fromStdString(engineProgram())));
  }
}

MainWindow::~MainWindow() = default;

QString MainWindow::settingsPath() const {
  return QString::fromStdString(settingsFilePath(setup_.systemDir));
}

std::string MainWindow::engineProgram() const {
  // The engine found beside or above this program is used only while no run-time folder is set;
  // otherwise the program is derived from the settings.
  if (settings_.runTimeDir.empty() && !setup_.defaultEngine.empty()) return setup_.defaultEngine;
  return engineProgramFor(settings_);
}

int MainWindow::runningEngines() const {
  int n = static_cast<int>(engines_.size());
  // The engine held by an open wait counts too, but only while poll gives no exit status.
  if (waitResult_ && waitResult_->engine && !waitResult_->engine->poll()) ++n;
  return n;
}

// ---- Building the window -------------------------------------------------------------------------------------

void MainWindow::buildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  // The actions are kept so setCommandsEnabled can switch them off during a wait; Exit goes
  // through close, so closeEvent still runs.
  readParmAction_ = file->addAction(QStringLiteral("read parm"), this, &MainWindow::readParmCommand);
  saveParmAction_ = file->addAction(QStringLiteral("save parm"), this, &MainWindow::saveParmCommand);
  runTimeAction_ = file->addAction(QStringLiteral("run time"), this, &MainWindow::runTimeCommand);
  file->addSeparator();
  file->addAction(QStringLiteral("Exit"), this, &QWidget::close);
}

QWidget* MainWindow::buildFilesColumn() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  auto* typeBox = new QGroupBox(QStringLiteral("Data File Type"), column);
  auto* typeLayout = new QVBoxLayout(typeBox);
  typeList_ = new QComboBox(typeBox);
  typeList_->setObjectName(QStringLiteral("dataFileType"));
  for (const auto& type : spectra::spectrumTypes()) typeList_->addItem(QString::fromUtf8(type.listText));
  typeLayout->addWidget(typeList_);
  // activated fires only on a user's choice, not when showSettings sets the row, so loading
  // settings does not re-run dataFileTypeChosen.
  connect(typeList_, qOverload<int>(&QComboBox::activated), this, &MainWindow::dataFileTypeChosen);
  layout->addWidget(typeBox);

  auto* spectraBox = new QGroupBox(QStringLiteral("CHN file(s)"), column);
  auto* spectraLayout = new QVBoxLayout(spectraBox);
  spectra_ = new gui::FolderFileLists(spectraBox);
  spectra_->setObjectName(QStringLiteral("spectrumFiles"));
  spectra_->setFileSelectionMode(QAbstractItemView::ExtendedSelection);
  spectra_->fileList()->setToolTip(QStringLiteral("Spectra to analyse: Ctrl or Shift + click selects several"));
  spectraLayout->addWidget(spectra_);
  layout->addWidget(spectraBox, 3);

  auto* outputBox = new QGroupBox(QStringLiteral("Output dir"), column);
  auto* outputLayout = new QVBoxLayout(outputBox);
  output_ = new gui::FolderFileLists(outputBox);
  output_->setObjectName(QStringLiteral("outputDir"));
  // The output list only shows what runs wrote, so nothing in it can be selected.
  output_->setFileSelectionMode(QAbstractItemView::NoSelection);
  output_->fileList()->setToolTip(QStringLiteral("Files in the output folder: converted CHN files and reports"));
  outputLayout->addWidget(output_);
  layout->addWidget(outputBox, 2);
  return column;
}

QGroupBox* MainWindow::buildOptionGroup(const OptionGroup& group) {
  auto* box = new QGroupBox(QString::fromUtf8(group.caption), this);
  box->setObjectName(QStringLiteral("option%1").arg(group.field + 1));
  auto* buttons = new QButtonGroup(box);
  buttons->setExclusive(true);
  // A group is laid out in one row only when it has at most two choices and each caption is at
  // most 12 characters; otherwise the choices are stacked.
  bool shortChoices = group.choices.size() <= 2;
  for (const auto& choice : group.choices) shortChoices = shortChoices && std::string_view(choice.caption).size() <= 12;
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(2);
  QBoxLayout* radios = shortChoices ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  radios->setSpacing(shortChoices ? 16 : 2);
  for (const auto& choice : group.choices) {
    auto* radio = new QRadioButton(QString::fromUtf8(choice.caption), box);
    // The button id is the choice's value, so a click reports the value to store, and
    // showOptionValue finds the button from a stored value.
    buttons->addButton(radio, choice.value);
    radios->addWidget(radio);
  }
  if (shortChoices) radios->addStretch(1);
  layout->addLayout(radios);
  const int field = group.field;
  // The field is captured by value, so each group's clicks reach optionClicked with their own
  // field.
  connect(buttons, &QButtonGroup::idClicked, this, [this, field](int value) { optionClicked(field, value); });
  optionBoxes_[field] = box;
  optionButtons_[field] = buttons;
  return box;
}

QWidget* MainWindow::buildOptionsColumn(const std::vector<int>& fields) {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  // A field with no group falls back to the first group rather than failing.
  auto groupFor = [](int field) -> const OptionGroup& {
    for (const auto& g : optionGroups()) {
      if (g.field == field) return g;
    }
    return optionGroups().front();
  };
  // edit is a reference to the member pointer, so the lambda sets bkgShape_ or pkfSensitivity_
  // directly.
  auto hintedNumber = [&](const char* caption, const char* objectName, const char* hint, QLineEdit*& edit) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), column);
    auto* row = new QHBoxLayout(box);
    edit = numberEdit(objectName, box);
    edit->setToolTip(QString::fromUtf8(hint));
    box->setToolTip(QString::fromUtf8(hint));
    auto* hintLabel = new QLabel(QString::fromUtf8(hint), box);
    hintLabel->setBuddy(edit);
    row->addWidget(edit);
    row->addWidget(hintLabel, 1);
    layout->addWidget(box);
  };

  for (int field : fields) {
    if (field == -1) {
      hintedNumber("BKG shape", "bkgShape", kBkgShapeHint, bkgShape_);
      numberFields_.push_back({bkgShape_, "BKG shape", true});
      continue;
    }
    if (field == -2) {
      hintedNumber("PKfind sensitivity", "pkfSensitivity", kPkfSensitivityHint, pkfSensitivity_);
      numberFields_.push_back({pkfSensitivity_, "PKfind sensitivity", true});
      continue;
    }
    QGroupBox* box = buildOptionGroup(groupFor(field));
    layout->addWidget(box);
    // The cast holds because buildOptionGroup gives every option box a QVBoxLayout.
    auto* boxLayout = static_cast<QVBoxLayout*>(box->layout());

    if (field == kPeakSearchOption) {
      // The manual channel list is its own box below the peak search group; applyRules shows it
      // only while manual search is chosen.
      manualPeaksBox_ = new QGroupBox(QStringLiteral("Manual PK search ch(s)"), column);
      auto* manualLayout = new QVBoxLayout(manualPeaksBox_);
      manualPeaksView_ = new QPlainTextEdit(manualPeaksBox_);
      manualPeaksView_->setObjectName(QStringLiteral("manualPeaks"));
      // Read-only because the channels are entered through enterManualPeaks' prompts, not typed
      // here.
      manualPeaksView_->setReadOnly(true);
      manualPeaksView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      manualPeaksView_->setMaximumHeight(manualPeaksView_->fontMetrics().lineSpacing() * 6 + 12);
      manualPeaksView_->setToolTip(QStringLiteral("Peak channels of the manual fit: choose \"Manual\" to enter them"));
      manualLayout->addWidget(manualPeaksView_);
      layout->addWidget(manualPeaksBox_);
    } else if (field == kCalAreaOption) {
      auto* range = new QHBoxLayout;
      calFrom_ = numberEdit("calAreaFrom", box);
      calTo_ = numberEdit("calAreaTo", box);
      auto* fromLabel = new QLabel(QStringLiteral("from"), box);
      auto* toLabel = new QLabel(QStringLiteral("to"), box);
      fromLabel->setBuddy(calFrom_);
      toLabel->setBuddy(calTo_);
      range->addWidget(fromLabel);
      range->addWidget(calFrom_);
      range->addSpacing(12);
      range->addWidget(toLabel);
      range->addWidget(calTo_);
      range->addStretch(1);
      boxLayout->addLayout(range);
      // The push order of these fields must stay in step with the assignments in takeNumberFields.
      numberFields_.push_back({calFrom_, "Cal area from", false});
      numberFields_.push_back({calTo_, "Cal area to", false});
    } else if (field == kEnergyCalibrationOption) {
      auto* grid = new QGridLayout;
      grid->setHorizontalSpacing(6);
      grid->addWidget(new QLabel(QStringLiteral("CH"), box), 0, 1);
      grid->addWidget(new QLabel(QStringLiteral("Energy (keV)"), box), 0, 2);
      grid->addWidget(new QLabel(QStringLiteral("FWHM (ch)"), box), 0, 3);
      grid->addWidget(new QLabel(QStringLiteral("low"), box), 1, 0);
      grid->addWidget(new QLabel(QStringLiteral("high"), box), 2, 0);
      lowChannel_ = numberEdit("lowChannel", box);
      lowEnergy_ = numberEdit("lowEnergy", box);
      lowFwhm_ = numberEdit("lowFwhm", box);
      highChannel_ = numberEdit("highChannel", box);
      highEnergy_ = numberEdit("highEnergy", box);
      highFwhm_ = numberEdit("highFwhm", box);
      grid->addWidget(lowChannel_, 1, 1);
      grid->addWidget(lowEnergy_, 1, 2);
      grid->addWidget(lowFwhm_, 1, 3);
      grid->addWidget(highChannel_, 2, 1);
      grid->addWidget(highEnergy_, 2, 2);
      grid->addWidget(highFwhm_, 2, 3);
      grid->setColumnStretch(4, 1);
      boxLayout->addLayout(grid);
      numberFields_.push_back({lowChannel_, "Energy Calib. low CH", false});
      numberFields_.push_back({lowEnergy_, "Energy Calib. low energy", false});
      numberFields_.push_back({lowFwhm_, "Energy Calib. low FWHM", false});
      numberFields_.push_back({highChannel_, "Energy Calib. high CH", false});
      numberFields_.push_back({highEnergy_, "Energy Calib. high energy", false});
      numberFields_.push_back({highFwhm_, "Energy Calib. high FWHM", false});
    }
  }
  layout->addStretch(1);
  return column;
}

QWidget* MainWindow::buildBottomBar() {
  auto* bar = new QWidget(this);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);

  statusArea_ = new QPlainTextEdit(bar);
  statusArea_->setObjectName(QStringLiteral("statusArea"));
  statusArea_->setReadOnly(true);
  // Beyond 2000 lines the oldest are dropped.
  statusArea_->setMaximumBlockCount(kStatusLines);
  statusArea_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  statusArea_->setFixedHeight(statusArea_->fontMetrics().lineSpacing() * 6 + 12);
  statusArea_->setToolTip(QStringLiteral("What the runs did: conversions, files that did not read, the engine"));
  layout->addWidget(statusArea_, 1);

  auto* side = new QVBoxLayout;
  side->setSpacing(6);
  waitPanel_ = new QWidget(bar);
  auto* waitLayout = new QVBoxLayout(waitPanel_);
  waitLayout->setContentsMargins(0, 0, 0, 0);
  waitLabel_ = new QLabel(waitPanel_);
  waitProgress_ = new QProgressBar(waitPanel_);
  waitProgress_->setObjectName(QStringLiteral("waitProgress"));
  waitProgress_->setFormat(QStringLiteral("%v of %m reports"));
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), waitPanel_);
  cancelButton_->setObjectName(QStringLiteral("cancelWaitButton"));
  cancelButton_->setToolTip(QStringLiteral("Stop waiting for reports; converted CHN files not yet deleted stay"));
  connect(cancelButton_, &QPushButton::clicked, this, &MainWindow::cancelWait);
  auto* waitRow = new QHBoxLayout;
  waitRow->addWidget(waitProgress_, 1);
  waitRow->addWidget(cancelButton_);
  waitLayout->addWidget(waitLabel_);
  waitLayout->addLayout(waitRow);
  waitPanel_->setMinimumWidth(300);
  // Shown only from startWait to finishWait.
  waitPanel_->hide();
  side->addWidget(waitPanel_);
  side->addStretch(1);

  auto* buttons = new QHBoxLayout;
  setDefaultButton_ = new QPushButton(QStringLiteral("SET Default"), bar);
  setDefaultButton_->setObjectName(QStringLiteral("setDefaultButton"));
  runButton_ = new QPushButton(QStringLiteral("Run"), bar);
  runButton_->setObjectName(QStringLiteral("runButton"));
  runButton_->setToolTip(QStringLiteral("Convert the selected spectra when needed and start the analysis"));
  for (QPushButton* b : {setDefaultButton_, runButton_}) b->setMinimumSize(130, 36);
  QFont runFont = runButton_->font();
  runFont.setBold(true);
  runButton_->setFont(runFont);
  connect(setDefaultButton_, &QPushButton::clicked, this, &MainWindow::setDefaultCommand);
  connect(runButton_, &QPushButton::clicked, this, &MainWindow::runCommand);
  buttons->addStretch(1);
  buttons->addWidget(setDefaultButton_);
  buttons->addWidget(runButton_);
  side->addLayout(buttons);
  layout->addLayout(side, 0);
  return bar;
}

void MainWindow::chainTabOrder() {
  std::vector<QWidget*> order{typeList_};
  for (QWidget* w : spectra_->focusChain()) order.push_back(w);
  for (QWidget* w : output_->focusChain()) order.push_back(w);
  auto radios = [&](int field) {
    // optionButtons_.at throws for a field whose group was not built, so every field named here
    // must be among the columns built in the constructor.
    for (QAbstractButton* b : optionButtons_.at(field)->buttons()) order.push_back(b);
  };
  radios(kChnConversionOption);
  radios(kPeakSearchOption);
  order.push_back(manualPeaksView_);
  radios(kSmoothingOption);
  radios(kPeakShapeOption);
  order.push_back(bkgShape_);
  order.push_back(pkfSensitivity_);
  radios(kCalAreaOption);
  order.push_back(calFrom_);
  order.push_back(calTo_);
  radios(kEnergyCalibrationOption);
  for (QWidget* w : {lowChannel_, lowEnergy_, lowFwhm_, highChannel_, highEnergy_, highFwhm_}) order.push_back(w);
  radios(kFittedDataPlotOption);
  radios(kRawDataOption);
  order.push_back(setDefaultButton_);
  order.push_back(runButton_);
  order.push_back(cancelButton_);
  order.push_back(statusArea_);
  // Each widget is linked to the next, giving one chain from the type list to the status area.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// ---- Fields and settings -------------------------------------------------------------------------------------

void MainWindow::showSettings() {
  // The list row is the type number less one, the reverse of dataFileTypeChosen's row + 1.
  typeList_->setCurrentIndex(dataFileType(settings_) - 1);
  // The pointer is used unchecked; the constructor and readParmCommand replace an unknown type
  // with CHN before calling this.
  spectra_->setNamePatterns({typePattern(*spectra::findSpectrumType(dataFileType(settings_)))});
  for (const auto& group : optionGroups()) showOptionValue(group.field);
  bkgShape_->setText(numberText(settings_.bkgShape, true));
  pkfSensitivity_->setText(numberText(settings_.pkfSensitivity, true));
  calFrom_->setText(QString::number(settings_.calAreaFrom));
  calTo_->setText(QString::number(settings_.calAreaTo));
  lowChannel_->setText(numberText(settings_.low.channel, false));
  lowEnergy_->setText(numberText(settings_.low.energy, false));
  lowFwhm_->setText(numberText(settings_.low.fwhm, false));
  highChannel_->setText(numberText(settings_.high.channel, false));
  highEnergy_->setText(numberText(settings_.high.energy, false));
  highFwhm_->setText(numberText(settings_.high.fwhm, false));
  showManualPeaks();
  // The rules come last so visibility and enabling follow the values just shown.
  applyRules();
}

void MainWindow::showFolders() {
  // A folder that is gone (another machine's settings, a removed medium) leaves the list where it is.
  if (!settings_.chnDir.empty()) spectra_->setFolder(QString::fromStdString(settings_.chnDir));
  if (!settings_.resDir.empty()) output_->setFolder(QString::fromStdString(settings_.resDir));
}

void MainWindow::showOptionValue(int field) {
  QButtonGroup* buttons = optionButtons_.at(field);
  // A value no choice stands for (written by hand or by a later version) is kept as it is, with no choice marked.
  int value = settings_.options[static_cast<std::size_t>(field)];
  // A stored 11 shows as choice 1; the stored value itself is left as it is.
  if (field == kPeakSearchOption) value %= 10;  // the engine's trace flag rides on this field
  QAbstractButton* button = buttons->button(value);
  if (button) {
    button->setChecked(true);
    return;
  }
  // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
  // while all buttons are cleared.
  buttons->setExclusive(false);
  for (QAbstractButton* b : buttons->buttons()) b->setChecked(false);
  buttons->setExclusive(true);
}

void MainWindow::showManualPeaks() {
  QStringList lines;
  for (const auto& line : manualPeakLines(settings_)) lines << QString::fromStdString(line);
  manualPeaksView_->setPlainText(lines.join(QLatin1Char('\n')));
}

void MainWindow::applyRules() {
  // The CHN conversion choice is hidden when the files already are CHN.
  optionBoxes_.at(kChnConversionOption)->setVisible(dataFileType(settings_) != spectra::kTypeChn);
  manualPeaksBox_->setVisible(manualPeakSearch(settings_));
  const bool manualArea = manualCalArea(settings_);
  calFrom_->setEnabled(manualArea);
  calTo_->setEnabled(manualArea);
  // Only the energies depend on option 0; channels and widths stay editable in every mode.
  const bool manualEnergy = settings_.options[kEnergyCalibrationOption] == 0;
  lowEnergy_->setEnabled(manualEnergy);
  highEnergy_->setEnabled(manualEnergy);
}

// Every field is parsed before any is stored, so one bad field leaves settings_ as it was; the box
// names the field, and focus goes to it with its text selected.
bool MainWindow::takeNumberFields() {
  std::vector<double> values;
  for (const NumberField& f : numberFields_) {
    const QString text = f.edit->text();
    const std::optional<double> value = numberField(text.toStdString());
    // Values larger than 1e9 in size are refused, which also keeps the rounded cal area bounds
    // within int; "1e10" and "abc" are rejected alike.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 1e9) {
      prompter_.showMessage(std::string(f.name) + ": \"" + text.toStdString() + "\" is not a number.",
                            kOptionErrorTitle, MessageIcon::None);
      f.edit->setFocus();
      f.edit->selectAll();
      return false;
    }
    values.push_back(*value);
  }
  std::size_t i = 0;
  // Read back in numberFields_ order: background shape, sensitivity, cal from and to, then low and
  // high channel, energy and FWHM.
  settings_.bkgShape = values[i++];
  settings_.pkfSensitivity = values[i++];
  // The cal area bounds are whole channels; lround turns 12.5 into 13.
  settings_.calAreaFrom = static_cast<int>(std::lround(values[i++]));
  settings_.calAreaTo = static_cast<int>(std::lround(values[i++]));
  settings_.low.channel = values[i++];
  settings_.low.energy = values[i++];
  settings_.low.fwhm = values[i++];
  settings_.high.channel = values[i++];
  settings_.high.energy = values[i++];
  settings_.high.fwhm = values[i++];
  return true;
}

void MainWindow::takeFolders() {
  settings_.chnDir = withTrailingSlash(spectra_->folder().toStdString());
  settings_.resDir = withTrailingSlash(output_->folder().toStdString());
}

void MainWindow::rememberWindowPlace() {
  settings_.formPos[0] = gui::windowSlot(*this);
}

void MainWindow::optionClicked(int field, int value) {
  // The clicked value replaces the whole field, so a trace digit on the peak search field (11)
  // becomes the plain choice (1).
  settings_.options[static_cast<std::size_t>(field)] = value;
  applyRules();
  if (field == kPeakSearchOption && value == 1) {
    // Choosing "Manual" (again) asks for the peak channels, or whether the list there is still right.
    enterManualPeaks(prompter_, settings_);
    showManualPeaks();
  }
}

void MainWindow::dataFileTypeChosen(int row) {
  // The combo row is one less than the type number; a row with no known type changes nothing.
  const spectra::SpectrumType* type = spectra::findSpectrumType(row + 1);
  if (!type) return;
  settings_.options[kDataFileTypeOption] = type->number;
  spectra_->setNamePatterns({typePattern(*type)});
  applyRules();
}

void MainWindow::updateTitle() {
  setWindowTitle(windowTitleFor(engineUpdateText(engineProgram())));
}

void MainWindow::logLine(const QString& line) {
  statusArea_->appendPlainText(line);
  // Scrolls to the newest line.
  statusArea_->ensureCursorVisible();
}

void MainWindow::setCommandsEnabled(bool enabled) {
  // Disabling fieldsArea_ covers every column at once; the cancel button lies outside it in the
  // bottom bar and stays usable.
  fieldsArea_->setEnabled(enabled);
  setDefaultButton_->setEnabled(enabled);
  runButton_->setEnabled(enabled);
  for (QAction* a : {readParmAction_, saveParmAction_, runTimeAction_}) a->setEnabled(enabled);
}

// ---- Commands ------------------------------------------------------------------------------------------------

void MainWindow::runCommand() {
  // inRunCommand_ stops a second run from starting while this one's message boxes run their own
  // event loops.
  if (wait_ || inRunCommand_) return;  // no other command while the reports are waited for
  // runActive_ marks a run whose end is still to be reported by runFinished.
  runActive_ = true;
  // A message box of the launch runs its own event loop, in which an engine of an earlier run may be seen to end:
  // this run is not over by that.
  inRunCommand_ = true;
  // A run stopped by a bad field still ends through finishRunIfIdle, so runFinished is emitted for
  // it too.
  if (!takeNumberFields()) {
    inRunCommand_ = false;
    finishRunIfIdle();
    return;
  }
  // Manual search with no channels asks for them before launching.
  if (manualPeakSearch(settings_) && settings_.manualPeakCount < 1) {
    enterManualPeaks(prompter_, settings_);
    showManualPeaks();
  }
  rememberWindowPlace();

  LaunchRequest request;
  request.spectrumDir = spectra_->folder().toStdString();
  request.resultDir = output_->folder().toStdString();
  for (const QString& name : spectra_->selectedFileNames()) request.selectedFiles.push_back(name.toStdString());
  request.systemDir = setup_.systemDir;
  request.engineProgram = engineProgram();
  request.callerWaits = true;
  // An empty selection is only logged; the launch still runs and decides what follows.
  if (request.selectedFiles.empty()) logLine(QStringLiteral("No spectrum file is selected in \"CHN file(s)\"."));

  LaunchResult result;
  {
    // The busy cursor, the clock and the ports bundle live only for the launch; the observer
    // outlives them and serves the later wait.
    gui::BusyCursor busy;
    SteadyWaitClock clock;
    LaunchPorts ports{prompter_, starter_, clock, *observer_};
    result = runAnalysis(settings_, request, ports);
  }
  // The clamped values are the ones written.
  bkgShape_->setText(numberText(settings_.bkgShape, true));
  pkfSensitivity_->setText(numberText(settings_.pkfSensitivity, true));

  // Each file's reason is in the status area already; one line names them all together.
  QStringList failed;
  for (const FileOutcome& f : result.files) {
    if (!f.reason.empty()) failed << QString::fromStdString(f.fileName);
  }
  if (!failed.isEmpty()) {
    // The wording depends on whether the files went through conversion.
    const bool converting = dataFileType(settings_) != spectra::kTypeChn;
    logLine((converting ? QStringLiteral("Not converted (%1): %2") : QStringLiteral("Left out (%1): %2"))
                .arg(failed.size())
                .arg(failed.join(QStringLiteral(", "))));
  }
  for (const auto& warning : result.warnings) logLine(QString::fromStdString(warning));

  switch (result.stage) {
    case LaunchStage::OptionError:
      logLine(QStringLiteral("OPTION error: ") + QString::fromStdString(result.message));
      break;
    case LaunchStage::SettingsNotWritten:
    case LaunchStage::EngineNotStarted:
      break;  // the launch has said why
    case LaunchStage::ConvertedOnly:
      logLine(QStringLiteral("Converted %1 of %2 file(s) into %3; settings written, no analysis.")
                  .arg(result.converted)
                  .arg(result.files.size())
                  .arg(QString::fromStdString(settings_.resDir)));
      break;
    case LaunchStage::EngineStarted:
      logLine(QStringLiteral("Analysis of %1 spectrum file(s) started; reports go to %2")
                  .arg(settings_.fileNames.size())
                  .arg(QString::fromStdString(settings_.resDir)));
      // waitDue hands the whole result to the report wait; otherwise only the engine is kept, to
      // be reaped.
      if (result.waitDue) {
        startWait(std::move(result));
      } else {
        keepEngine(std::move(result.engine));
      }
      break;
  }
  output_->refresh();
  // inRunCommand_ is cleared before finishRunIfIdle, so a run with nothing left pending ends here.
  inRunCommand_ = false;
  finishRunIfIdle();
}

void MainWindow::setDefaultCommand() {
  setDefaults(settings_);
  showSettings();
}

void MainWindow::readParmCommand() {
  if (!frontend::readParmCommand(prompter_, settings_)) return;
  // The file read may name another system folder, so the start-up one is restored, and an unknown
  // file type falls back to CHN as at start-up.
  settings_.systemDir = setup_.systemDir;
  if (spectra::findSpectrumType(dataFileType(settings_)) == nullptr) {
    settings_.options[kDataFileTypeOption] = spectra::kTypeChn;
  }
  showSettings();
  showFolders();
  updateTitle();
}

void MainWindow::saveParmCommand() {
  // Fields and folders are taken first, so the saved file holds what the window shows.
  if (!takeNumberFields()) return;
  takeFolders();
  rememberWindowPlace();
  frontend::saveParmCommand(prompter_, settings_);
}

void MainWindow::runTimeCommand() {
  if (!takeNumberFields()) return;
  takeFolders();
  rememberWindowPlace();
  // On a false return nothing else changes; otherwise the title and the engine line follow the new
  // folder.
  if (!frontend::runTimeCommand(prompter_, settings_, settingsPath().toStdString())) return;
  updateTitle();
  const QString program = QString::fromStdString(engineProgram());
  logLine(engineFound(engineProgram()) ? QStringLiteral("Engine: %1").arg(program)
                                       : QStringLiteral("No engine program %1 found.").arg(program));
}

void MainWindow::cancelWait() {
  // The wait notices the flag on its next tick, through the observer.
  cancelRequested_ = true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (wait_) {
    // The converted CHN files not yet deleted stay; the engine runs on.
    cancelRequested_ = true;
    // Ticking at once lets the wait see the cancel and end before the window closes.
    waitTick();
  }
  event->accept();
}

// ---- The wait for reports and the engines ---------------------------------------------------------------------

void MainWindow::startWait(LaunchResult result) {
  // The result moves to the heap so the wait can update it (deleted count, files left) while the
  // engine stays inside it.
  waitResult_ = std::make_unique<LaunchResult>(std::move(result));
  wait_ = std::make_unique<ReportWait>(settings_.resDir, waitResult_->files, std::chrono::steady_clock::now());
  // Cleared here so a cancel from an earlier wait cannot end this one.
  cancelRequested_ = false;
  logLine(QStringLiteral("Waiting for %1 report(s) in %2; each converted CHN file is deleted when its report is there.")
              .arg(wait_->total())
              .arg(QString::fromStdString(settings_.resDir)));
  observer_->waitProgress({0, wait_->total(), {}});
  setCommandsEnabled(false);
  waitPanel_->show();
  cancelButton_->setFocus();
  waitTimer_->start();
}

void MainWindow::waitTick() {
  // Guards against a tick arriving when no wait is open.
  if (!wait_) return;
  const WaitEnd end =
      wait_->look(waitResult_->engine.get(), *observer_, std::chrono::steady_clock::now(), *waitResult_);
  // NotWaited means keep waiting; any other end is handled once.
  if (end != WaitEnd::NotWaited) finishWait(end);
}

void MainWindow::finishWait(WaitEnd end) {
  waitTimer_->stop();
  const LaunchResult& r = *waitResult_;
  const QString left = joinedNames(r.chnFilesLeft);
  QString message;
  // A cancel and a full set of reports are only logged; a timeout or an engine that ended early
  // also brings up a warning box.
  switch (end) {
    case WaitEnd::AllDeleted:
      logLine(QStringLiteral("All %1 report(s) are there; %2 converted CHN file(s) deleted.")
                  .arg(wait_->total())
                  .arg(r.deleted));
      break;
    case WaitEnd::Cancelled:
      logLine(QStringLiteral("Wait for reports cancelled; CHN files left: %1").arg(left));
      break;
    case WaitEnd::TimedOut:
      message = QStringLiteral("No report came for 10 minutes; the wait has stopped.\r\nCHN files left: %1").arg(left);
      break;
    case WaitEnd::EngineEnded:
      message = QStringLiteral("The engine has ended without all reports.\r\nCHN files left: %1").arg(left);
      break;
    case WaitEnd::NotWaited:
      break;
  }
  if (!r.chnFilesLeft.empty() && end == WaitEnd::AllDeleted) {
    logLine(QStringLiteral("CHN files that could not be deleted: %1").arg(left));
  }
  // The engine goes to engines_ while wait_ is still set, so a finishRunIfIdle inside keepEngine
  // returns early; the run can end only at the call below, after the wait is cleared.
  keepEngine(std::move(waitResult_->engine));
  wait_.reset();
  waitResult_.reset();
  waitPanel_->hide();
  setCommandsEnabled(true);
  output_->refresh();
  if (!message.isEmpty()) {
    // The log gets the message on one line; the box keeps the line break.
    logLine(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    // The box comes after the commands are enabled again.
    prompter_.showMessage(message.toStdString(), kProgramTitle, MessageIcon::Warning);
  }
  finishRunIfIdle();
}

void MainWindow::keepEngine(std::unique_ptr<EngineProcess> engine) {
  // A null engine is ignored.
  if (!engine) return;
  engines_.push_back(std::move(engine));
  // Reaps at once so an engine that has already ended does not start the timer.
  reapEngines();
  if (!engines_.empty()) reapTimer_->start();
}

void MainWindow::reapEngines() {
  for (auto it = engines_.begin(); it != engines_.end();) {
    // An empty status means the engine still runs.
    const std::optional<int> status = (*it)->poll();
    if (!status) {
      ++it;
      continue;
    }
    logLine(QStringLiteral("%1 ended (exit status %2).").arg(QString::fromUtf8(kEngineProgramName)).arg(*status));
    // erase returns the next element, so the loop goes on with a valid iterator.
    it = engines_.erase(it);
    output_->refresh();
  }
  // With no engine left the timer stops and the run may end.
  if (engines_.empty()) {
    reapTimer_->stop();
    finishRunIfIdle();
  }
}

void MainWindow::finishRunIfIdle() {
  // runFinished fires only for an active run once runCommand has returned, no wait is open and
  // every kept engine has ended; runActive_ is cleared first, so it fires once per run.
  if (!runActive_ || inRunCommand_ || wait_ || !engines_.empty()) return;
  runActive_ = false;
  emit runFinished();
}

}  // namespace orvane::frontend::ui
