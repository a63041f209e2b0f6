/*
 * Shows and drives a CalibrationSession through a Qt main window: the plot, two text lines for the
 * point under the cursor and the fitted curve, and a row of buttons wired to slots. Most slots
 * call the session and then refresh, which rereads the points, cursor, curve and jump text from
 * the session, so the window keeps no copy of that state. Report points arrive either through the
 * report dialog (openReport) or directly through addReportPoints. Printing, the print preview and
 * PDF output all use the one document built by printDocument. Exit and the close event both store
 * the window's place and save the settings; a close that follows an Exit whose save succeeded does
 * not save again.
 */
#include "efficiency/ui/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "common/picture_format.h"
#include "efficiency/ui/option_window.h"
#include "efficiency/ui/plot_widget.h"
#include "efficiency/ui/report_window.h"
#include "gui/busy_cursor.h"
#include "gui/painter_surface.h"
#include "gui/window_placement.h"

namespace orvane::efficiency::ui {
namespace {

QString q(const std::string& text) {
  return QString::fromStdString(text);
}

// Auto-default is turned off so that none of these buttons acts as a default button for the Return
// key.
QPushButton* button(const char* text, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

MainWindow::MainWindow(CalibrationSession& session, Prompter& prompter, int revision, QWidget* parent)
    : QMainWindow(parent), session_(session), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Selkin") + QStringLiteral(" Ver:1.1,") + QStringLiteral(" Rev:") +
                 QString::number(revision));
  buildMenus();

  auto* central = new QWidget(this);
  // The plot gets its content from the session through this callback rather than holding a copy.
  plot_ = new PlotWidget([this] { return session_.plotContent(); }, central);

  pointLine_ = new QLabel(central);
  curveLine_ = new QLabel(central);
  for (QLabel* l : {pointLine_, curveLine_}) {
    l->setFont(gui::fixedPitchFont(9.0));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }

  auto* calButton = button("Cal", central);
  auto* optionButton = button("Option", central);
  energyBox_ = new QLineEdit(QStringLiteral("keV"), central);
  // Wide enough for "00000.000 keV" in the box's own font, plus 16 pixels.
  energyBox_->setFixedWidth(energyBox_->fontMetrics().horizontalAdvance(QStringLiteral("00000.000 keV")) + 16);
  auto* jumpButton = button("Jump", central);
  resultBox_ = new QLineEdit(q(session_.jumpBox()), central);
  resultBox_->setReadOnly(true);
  resultBox_->setFont(gui::fixedPitchFont(10.0));
  resultBox_->setMinimumWidth(resultBox_->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('0'))));
  auto* delButton = button("Del", central);
  auto* previousButton = button("<-", central);
  auto* nextButton = button("->", central);
  connect(calButton, &QPushButton::clicked, this, &MainWindow::cal);
  connect(optionButton, &QPushButton::clicked, this, &MainWindow::option);
  connect(jumpButton, &QPushButton::clicked, this, &MainWindow::jump);
  // Return in the energy box jumps just as the Jump button does.
  connect(energyBox_, &QLineEdit::returnPressed, this, &MainWindow::jump);
  connect(delButton, &QPushButton::clicked, this, &MainWindow::deletePoint);
  connect(previousButton, &QPushButton::clicked, this, &MainWindow::previousPoint);
  connect(nextButton, &QPushButton::clicked, this, &MainWindow::nextPoint);
  // The object names let the buttons be found by name, as with findChild.
  calButton->setObjectName(QStringLiteral("cal"));
  optionButton->setObjectName(QStringLiteral("option"));
  jumpButton->setObjectName(QStringLiteral("jump"));
  delButton->setObjectName(QStringLiteral("del"));
  previousButton->setObjectName(QStringLiteral("previous"));
  nextButton->setObjectName(QStringLiteral("next"));

  auto* controls = new QHBoxLayout;
  controls->addWidget(calButton);
  controls->addWidget(optionButton);
  controls->addSpacing(16);
  controls->addWidget(energyBox_);
  controls->addWidget(jumpButton);
  controls->addWidget(resultBox_, 1);
  controls->addSpacing(16);
  controls->addWidget(delButton);
  controls->addWidget(previousButton);
  controls->addWidget(nextButton);

  auto* layout = new QVBoxLayout(central);
  layout->addWidget(plot_, 1);
  layout->addWidget(pointLine_);
  layout->addWidget(curveLine_);
  layout->addLayout(controls);
  setCentralWidget(central);

  const WindowSlot& slot = session_.settings().windows[kMainWindowSlot];
  // A width of 0 marks a slot with no saved place; then, or when placing fails, the window takes
  // 900×680 shrunk to the screen's free area less 16×40, so a free area of 800×600 gives 784×560.
  if (slot.width == 0 || !gui::placeWindow(*this, slot)) {
    QSize size(900, 680);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    }
    resize(size);
  }
  refresh();
}

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  file->addAction(QStringLiteral("Open res File..."), this, &MainWindow::openReport);
  file->addAction(QStringLiteral("Open eff File..."), this, &MainWindow::openEfficiencyFile);
  file->addAction(QStringLiteral("Save eff parm"), this, &MainWindow::saveEfficiencyFile);
  file->addSeparator();
  file->addAction(QStringLiteral("Print"), this, &MainWindow::print);
  file->addSeparator();
  file->addAction(QStringLiteral("Exit"), this, &MainWindow::exitProgram);
  QMenu* erase = menuBar()->addMenu(QStringLiteral("Erase"));
  erase->addAction(QStringLiteral("All Data"), this, &MainWindow::eraseAll);
  erase->addAction(QStringLiteral("Member"));  // no action
}

void MainWindow::refresh() {
  const auto& points = session_.points();
  const auto at = session_.cursor();
  if (!at) {
    pointLine_->setText(QStringLiteral("No points: File > Open res File... adds those of a peak report."));
  } else {
    const DataPoint& p = points[*at];
    const auto& labels = session_.settings().sources.labels();
    // The label's text is added only when the point's label number indexes the current label list;
    // otherwise the line ends at the number.
    const std::string labelName = p.label >= 0 && p.label < static_cast<int>(labels.size())
                                      ? ": " + trimmedText(labels[static_cast<std::size_t>(p.label)].label)
                                      : std::string();
    char text[320];
    // snprintf cuts the line at 319 characters should it run longer; the energy is shown without
    // its sign.
    std::snprintf(text, sizeof text, "Point %zu of %zu: %.2f keV  eff %s %%  err %.2f %%  BR %.2f %%  label %d%s%s",
                  *at + 1, points.size(), std::fabs(static_cast<double>(p.energy)),
                  formatPicture(p.efficiency, "#.000E+##").c_str(), static_cast<double>(p.error),
                  static_cast<double>(p.probability), p.label, labelName.c_str(), p.excluded() ? "  (excluded)" : "");
    pointLine_->setText(QString::fromUtf8(text));
  }
  const EfficiencyCurve& c = session_.curve();
  if (!c.exists()) {
    curveLine_->setText(QStringLiteral("No curve: \"Cal\" fits one to the points."));
  } else {
    std::string text = "Curve: boundary " + formatPicture(c.boundary, "###0") + " keV  p1..p5";
    // The curve parameters follow the boundary in order, each in the "#.00000e+00" picture.
    for (double p : c.p) text += " " + formatPicture(p, "#.00000e+00");
    curveLine_->setText(q(text));
  }
  resultBox_->setText(q(session_.jumpBox()));
  plot_->update();
}

void MainWindow::openReport() {
  const auto path = session_.chooseReport();
  if (!path) return;
  ReportWindow window(*path, session_, prompter_, this);
  // A report that fails to load shows its message, and the dialog is never opened.
  if (!window.loaded()) {
    prompter_.showMessage(window.points().message(), "Error...", MessageIcon::Critical);
    return;
  }
  window.exec();
  // Rescales once the dialog has closed, whatever was added in it.
  session_.rescale();
  refresh();
}

bool MainWindow::addReportPoints(const std::string& reportPath, int label) {
  ReportPoints points(reportPath, session_.settings(), session_.database(), prompter_);
  if (!points.loaded()) {
    prompter_.showMessage(points.message(), "Error...", MessageIcon::Critical);
    return false;
  }
  // Tolerance and cutoff go in as text formatted by floatText; if setting the efficiency or
  // appending the points fails, false is returned with no message from here and nothing is
  // rescaled.
  if (!points.setEfficiency(label, floatText(session_.settings().tolerance), floatText(session_.settings().cutoff)) ||
      !session_.appendPoints(points.points())) {
    return false;
  }
  session_.rescale();
  refresh();
  return true;
}

void MainWindow::openEfficiencyFile() {
  session_.openEfficiencyFile();
  refresh();
}

void MainWindow::saveEfficiencyFile() {
  session_.saveEfficiencyFile(localNow());
  refresh();
}

gui::PrintDocument MainWindow::printDocument() const {
  gui::PrintPage page;
  page.lines = session_.resultPageLines(localNow());
  page.fontPoints = 10.0;
  // The printed plot shows every point alike: the cursor belongs to the screen.
  PlotContent content = session_.plotContent();
  content.selected.reset();
  // The lambda holds its own copy of the content, so the page can still be drawn after this call
  // returns.
  page.plot = [content](PlotSurface& surface) { drawEfficiencyPlot(surface, content); };
  page.plotHeightFraction = 0.62;
  gui::PrintDocument document;
  document.name = QStringLiteral("Selkin RESULT");
  document.pages.push_back(std::move(page));
  return document;
}

bool MainWindow::printToPdf(const QString& path, QString* error) const {
  return gui::printToPdf(printDocument(), path, error);
}

void MainWindow::print() {
  gui::showPrintPreview(printDocument(), this, QStringLiteral("Selkin - Print Preview"));
}

void MainWindow::rememberPlace() {
  session_.settings().windows[kMainWindowSlot] = gui::windowSlot(*this);
}

void MainWindow::exitProgram() {
  rememberPlace();
  // Records whether saving worked, so closeEvent does not save again after an Exit that succeeded.
  settingsSaved_ = session_.saveSettings();
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close from the title bar, or one following a failed save, stores the place and tries to
  // save; the close is accepted either way.
  if (!settingsSaved_) {
    rememberPlace();
    settingsSaved_ = session_.saveSettings();
  }
  event->accept();
}

void MainWindow::cal() {
  // repaint draws the plot at once, before the fit and busy cursor hold up the event loop; the
  // busy cursor ends with its block, before refresh.
  plot_->repaint();
  {
    gui::BusyCursor busy;
    session_.cal();
  }
  refresh();
}

void MainWindow::eraseAll() {
  session_.eraseAll();
  refresh();
}

void MainWindow::option() {
  OptionWindow window(
      session_.settings(), [this]() -> nuclides::NuclideDatabase& { return session_.database(); }, prompter_, this);
  window.exec();
  // The point line shows label names from the settings this dialog edits, hence the refresh
  // afterwards.
  refresh();
}

void MainWindow::jump() {
  session_.jump(energyBox_->text().toStdString());
  // Only the result box can change here, so there is no full refresh.
  resultBox_->setText(q(session_.jumpBox()));
}

void MainWindow::deletePoint() {
  // Del toggles the exclusion of the point under the cursor instead of removing it, so pressing it
  // again brings the point back.
  session_.toggleExclusion();
  refresh();
}

void MainWindow::previousPoint() {
  session_.moveCursor(-1);
  refresh();
}

void MainWindow::nextPoint() {
  session_.moveCursor(1);
  refresh();
}

}  // namespace orvane::efficiency::ui
