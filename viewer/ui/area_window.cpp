/*
 * Form window for editing area data sets through editor_, which holds their texts, computed
 * results and notes. Every action takes the same path: pull copies the channel fields and the
 * remark into editor_, the editor command runs, push writes the fields, results, set number and
 * notes back, and areasChanged tells listeners to redraw. The event filter records which channel
 * field has focus in editor_.focus, counted from 1; that decides which field a right click on the
 * plot fills, and the filter also lets Enter step through the fields. Output, fieldWindows and
 * closing only pull, so the editor holds what was typed before others read it.
 */
#include "viewer/ui/area_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/painter_surface.h"

namespace orvane::viewer::ui {
namespace {

QString qt(const std::string& text) {
  return gui::qtText(text);
}

// NoFocus keeps result fields out of the tab order; the width fits the given number of zeros plus
// 12 pixels.
QLineEdit* readOnlyField(int characters) {
  auto* f = new QLineEdit;
  f->setReadOnly(true);
  f->setFocusPolicy(Qt::NoFocus);
  f->setFont(gui::fixedPitchFont(10));
  f->setMinimumWidth(QFontMetrics(f->font()).horizontalAdvance(QString(characters, QChar('0'))) + 12);
  return f;
}

}  // namespace

AreaWindow::AreaWindow(ViewerSettings& settings, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), editor_(settings), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Taddix"));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Low ch")), 0, 1, Qt::AlignRight);
  grid->addWidget(new QLabel(QStringLiteral("High ch")), 0, 2, Qt::AlignRight);
  grid->addWidget(new QLabel(QStringLiteral("Gross")), 0, 3, Qt::AlignRight);
  for (int c = 1; c <= 3; ++c) grid->setColumnStretch(c, 1);
  const QString rows[] = {QStringLiteral("BKG1(l)"), QStringLiteral("Peak"), QStringLiteral("BKG2(h)")};
  for (int r = 0; r < 3; ++r) {
    grid->addWidget(new QLabel(rows[r]), r + 1, 0);
    for (int c = 0; c < 2; ++c) {
      auto* f = new QLineEdit;
      f->setFont(gui::fixedPitchFont(10));
      f->setMinimumWidth(QFontMetrics(f->font()).horizontalAdvance(QStringLiteral("000000")) + 16);
      f->setAlignment(Qt::AlignRight);
      // Lets eventFilter below see the focus and key events of each channel field.
      f->installEventFilter(this);
      // Stored row by row, low before high, at index 2 × row + column, with rows BKG1, Peak and
      // BKG2; Peak high, for example, is index 3.
      fields_[static_cast<std::size_t>(2 * r + c)] = f;
      grid->addWidget(f, r + 1, c + 1);
    }
    gross_[static_cast<std::size_t>(r)] = readOnlyField(8);
    grid->addWidget(gross_[static_cast<std::size_t>(r)], r + 1, 3);
  }
  remark_ = new QLineEdit;
  // Limits typing to the length a stored remark holds.
  remark_->setMaxLength(static_cast<int>(kAreaRemarkLength));
  remark_->setFont(gui::fixedPitchFont(10));
  grid->addWidget(new QLabel(QStringLiteral("Remark")), 4, 0);
  grid->addWidget(remark_, 4, 1, 1, 3);
  net_ = readOnlyField(23);
  rate_ = readOnlyField(23);
  relative_ = readOnlyField(8);
  number_ = readOnlyField(3);
  grid->addWidget(new QLabel(QStringLiteral("Net Area")), 5, 0);
  grid->addWidget(net_, 5, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("cps")), 6, 0);
  grid->addWidget(rate_, 6, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("error(%)")), 7, 0);
  grid->addWidget(relative_, 7, 1);
  grid->addWidget(new QLabel(QStringLiteral("Set No.")), 7, 2, Qt::AlignRight);
  grid->addWidget(number_, 7, 3);
  note_ = new QLabel;
  note_->setWordWrap(true);

  auto* commands = new QHBoxLayout;
  for (const QString& caption : {QStringLiteral("Prev"), QStringLiteral("Next"), QStringLiteral("Show"),
                                 QStringLiteral("Clear"), QStringLiteral("Output")}) {
    auto* b = new QPushButton(caption);
    b->setAutoDefault(false);
    commands->addWidget(b);
    buttons_.push_back(b);
  }
  // Each command goes through run, which pulls before it and pushes after it.
  connect(button(QStringLiteral("Prev")), &QPushButton::clicked, this,
          [this] { run([this] { editor_.previous(prompter_); }); });
  connect(button(QStringLiteral("Next")), &QPushButton::clicked, this,
          [this] { run([this] { editor_.next(prompter_); }); });
  connect(button(QStringLiteral("Show")), &QPushButton::clicked, this,
          [this] { run([this] { editor_.showCommand(prompter_); }); });
  connect(button(QStringLiteral("Clear")), &QPushButton::clicked, this,
          [this] { run([this] { editor_.clear(prompter_); }); });
  // Output only pulls, so the editor holds the typed text when outputRequested reaches its
  // receiver.
  connect(button(QStringLiteral("Output")), &QPushButton::clicked, this, [this] {
    pull();
    emit outputRequested();
  });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(note_);
  layout->addStretch(1);
  layout->addLayout(commands);
  // Shows the editor's initial state.
  push();
}

QPushButton* AreaWindow::button(const QString& caption) const {
  for (QPushButton* b : buttons_) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

void AreaWindow::pull() {
  // editor_.fields and fields_ share indices from 0 to kAreaFields − 1.
  for (int i = 0; i < kAreaFields; ++i) {
    editor_.fields[static_cast<std::size_t>(i)] = fields_[static_cast<std::size_t>(i)]->text().toStdString();
  }
  editor_.remark = remark_->text().toStdString();
}

void AreaWindow::push() {
  for (int i = 0; i < kAreaFields; ++i) {
    fields_[static_cast<std::size_t>(i)]->setText(qt(editor_.fields[static_cast<std::size_t>(i)]));
  }
  remark_->setText(qt(editor_.remark));
  net_->setText(qt(editor_.results.net));
  rate_->setText(qt(editor_.results.rate));
  relative_->setText(qt(editor_.results.relativeError));
  number_->setText(qt(editor_.setNumberText()));
  for (int i = 0; i < 3; ++i)
    gross_[static_cast<std::size_t>(i)]->setText(qt(editor_.gross[static_cast<std::size_t>(i)]));
  // Recolours the fields, since a command may have moved editor_.focus.
  markFocusField();
  std::string notes;
  for (const auto& n : editor_.notes) notes += (notes.empty() ? "" : "\n") + n;
  note_->setText(qt(notes));
  // The note label takes no room when there are no notes.
  note_->setVisible(!notes.empty());
}

void AreaWindow::markFocusField() {
  // The field that the next right click on the plot fills stands out, since the keyboard stays with the plot.
  for (int i = 0; i < kAreaFields; ++i) {
    QLineEdit* f = fields_[static_cast<std::size_t>(i)];
    QPalette p = f->palette();
    // focus counts from 1, so a value of 0 highlights no field; the other fields get the window's
    // base colour back.
    p.setColor(QPalette::Base, i + 1 == editor_.focus ? QColor(255, 255, 200) : palette().color(QPalette::Base));
    f->setPalette(p);
  }
}

template <typename Command>
void AreaWindow::run(Command command) {
  // Pulls before the command, so it sees text that was typed but not yet taken.
  pull();
  const int index = editor_.index();
  command();
  push();
  // A changed set index means another set is shown, so the first field takes focus with its text
  // selected, ready to be overwritten.
  if (editor_.index() != index) {
    fields_[0]->setFocus();
    fields_[0]->selectAll();
  }
  // Emitted after every command, whether or not anything changed.
  emit areasChanged();
}

void AreaWindow::openOn(const LoadedSpectrum& spectrum) {
  // The spectrum is set before open runs.
  editor_.setSpectrum(spectrum);
  editor_.open(prompter_);
  push();
  fields_[0]->setFocus();
  emit areasChanged();
}

void AreaWindow::rightClick(int cursorChannel) {
  // Pulls first, so push does not overwrite other fields typed in the meantime.
  pull();
  editor_.rightClick(cursorChannel, prompter_);
  push();
  emit areasChanged();
}

AreaWindows AreaWindow::fieldWindows() {
  // Pulls so the windows include values typed but not yet taken, which is why this method is not
  // const.
  pull();
  return editor_.fieldWindows();
}

bool AreaWindow::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < kAreaFields; ++i) {
    if (watched != fields_[static_cast<std::size_t>(i)]) continue;
    // Focus is not consumed; the event still reaches the field.
    if (event->type() == QEvent::FocusIn) {
      editor_.focus = i + 1;
      markFocusField();
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter moves on to the next field and shows the windows typed so far on the plot.
        QLineEdit* next = i + 1 < kAreaFields ? fields_[static_cast<std::size_t>(i + 1)] : remark_;
        next->setFocus();
        next->selectAll();
        emit areasChanged();
        // Returning true keeps the line edit itself from handling Enter.
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void AreaWindow::closeEvent(QCloseEvent* event) {
  // Pulls so listeners of closing read the typed values.
  pull();
  emit closing();
  QWidget::closeEvent(event);
}

}  // namespace orvane::viewer::ui
