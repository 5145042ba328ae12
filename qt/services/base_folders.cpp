// The XDG base folders, with relative values ignored.

#include "qt/services/base_folders.h"

#include <QDir>

namespace quibbix {

namespace {

QString BaseFolder(const char *variable, const QString &belowHome) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value))
    return QDir::cleanPath(value);
  return QDir::homePath() + belowHome;
}

} // namespace

QString ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")); }
QString DataHome() { return BaseFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")); }

} // namespace quibbix
