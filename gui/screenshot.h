#pragma once

#include <QObject>
#include <QString>
#include <chrono>

class QTimer;
class QWidget;

namespace orvane::gui {

// Saves what a window shows (its widgets as drawn now, without the window manager's frame) as an image file whose
// type follows the name (.png). False, with `error` set, when the file cannot be written.
bool saveWindowImage(QWidget& window, const QString& path, QString* error);

// The unattended picture of a window program (its hidden --screenshot FILE option): once the program has done what
// it was started to do (done()), the window is saved after a short settling pause and finished() tells the status
// to end with: 0, or 1 when the image cannot be written; the window title goes to the standard output. A watchdog saves
// the window as it is after `limit` in any case and finishes with 3, so an unattended run never hangs. Connected to
// QCoreApplication::exit, finished() also leaves the loop of a message box that is still open.
class ScreenshotOnDone : public QObject {
  Q_OBJECT

 public:
  ScreenshotOnDone(QWidget& window, QString path, std::chrono::milliseconds limit, QObject* parent = nullptr);

  static constexpr int kSaved = 0;
  static constexpr int kNotSaved = 1;
  static constexpr int kTimedOut = 3;

 public slots:
  void done();

 signals:
  void finished(int status);

 private:
  void finish(int status);

  QWidget& window_;
  QString path_;
  QTimer* watchdog_;
  bool finished_ = false;
};

}  // namespace orvane::gui
