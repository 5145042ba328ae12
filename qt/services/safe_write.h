#pragma once
// Writing a file of Quibbix's own whole or not at all, and only where a plain file may go.

#include <QByteArray>
#include <QString>

#include <functional>

namespace quibbix {

// Writes contents to path through a temporary file beside the target and a rename (QSaveFile),
// so anyone reading it sees the old file or the new one, never a part, and no lock file is left.
// Only a regular file is replaced or made: a link to a regular file is written through, as
// editors do, and the link stays; a link to anything else, a link that leads nowhere and a path
// that holds something other than a regular file (a device, a FIFO, a folder) are left alone.
// The folder path names must exist. beforeCommit, when given, runs once everything is written
// and before the rename (tests stop there). Returns an empty string when the file was written,
// else why it was not, as a phrase ("is not a plain file", "No space left on device").
QString WriteFileWhole(const QString &path, const QByteArray &contents,
                       const std::function<void()> &beforeCommit = {});

} // namespace quibbix
