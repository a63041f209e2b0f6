/*
 * Finds the engine program for a program folder, formats the engine file's modification time, and
 * builds the window title from the version numbers and that time. The engine is looked for beside
 * the program first, then in an engine folder of up to three parent folders.
 */
#include "frontend/ui/engine_location.h"

#include <QDateTime>
#include <QFileInfo>
#include <filesystem>

#include "frontend/launch.h"

namespace orvane::frontend::ui {

std::string defaultEnginePath(const std::string& programDir) {
  namespace fs = std::filesystem;
  const fs::path dir(programDir);
  if (const fs::path beside = dir / kEngineProgramName; engineFound(beside.string())) return beside.string();
  fs::path up = dir;
  // The loop also stops at the file system root, whose parent is itself; from /a/b/c/bin the tries
  // are /a/b/c/engine, /a/b/engine and /a/engine.
  for (int level = 0; level < 3 && up.has_parent_path() && up != up.parent_path(); ++level) {
    up = up.parent_path();
    if (const fs::path built = up / "engine" / kEngineProgramName; engineFound(built.string())) return built.string();
  }
  return {};
}

QString engineUpdateText(const std::string& program) {
  const QFileInfo info(QString::fromStdString(program));
  if (program.empty() || !info.isFile()) return {};
  return info.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString windowTitleFor(const QString& engineUpdate) {
  return QStringLiteral("Taddix ") + QStringLiteral(" Ver: ") + QString::number(ORVANE_VERSION_MAJOR) +
         QStringLiteral(". ") + QString::number(ORVANE_VERSION_MINOR) + QStringLiteral(" Rev: ") +
         QString::number(ORVANE_VERSION_PATCH) + QStringLiteral("  /Quenbor update:") + engineUpdate;
}

}  // namespace orvane::frontend::ui
