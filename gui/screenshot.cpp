#include "gui/screenshot.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace orvane::gui {
namespace {

// Time for queued repaints and late layout changes to show before the picture is taken.
constexpr int kSettleMs = 300;

}  // namespace

bool saveWindowImage(QWidget& window, const QString& path, QString* error) {
  const QPixmap picture = window.grab();
  if (picture.isNull() || !picture.save(path)) {
    if (error) *error = path + QStringLiteral(": the window picture cannot be written");
    return false;
  }
  return true;
}

ScreenshotOnDone::ScreenshotOnDone(QWidget& window, QString path, std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent), window_(window), path_(std::move(path)), watchdog_(new QTimer(this)) {
  watchdog_->setSingleShot(true);
  watchdog_->setInterval(limit);
  connect(watchdog_, &QTimer::timeout, this, [this] { finish(kTimedOut); });
  watchdog_->start();
}

void ScreenshotOnDone::done() {
  if (finished_) return;
  QTimer::singleShot(kSettleMs, this, [this] { finish(kSaved); });
}

void ScreenshotOnDone::finish(int status) {
  if (finished_) return;
  finished_ = true;
  watchdog_->stop();
  QString error;
  if (!saveWindowImage(window_, path_, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    if (status == kSaved) status = kNotSaved;
  }
  if (status == kTimedOut) std::fprintf(stderr, "the run did not finish in time; window saved as it was\n");
  // The title is not in the picture (the window manager draws it), so it is told here.
  std::printf("window title: %s\n", qPrintable(window_.windowTitle()));
  std::fflush(stdout);
  emit finished(status);
}

}  // namespace orvane::gui
