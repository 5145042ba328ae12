#pragma once
// Writing a file of Quibbix's own whole or not at all, and only where a plain file may go.

#include <QByteArray>
#include <QString>

namespace quibbix {

// Writes contents to path through a temporary file beside the target and a rename (QSaveFile),
// so anyone reading it sees the old file or the new one, never a part, and no lock file is left.
// Only a regular file is replaced or made: a link to a regular file is written through, as
// editors do, and the link stays; a link to anything else, a link that leads nowhere and a path
// that holds something other than a regular file (a device, a FIFO, a folder) are left alone.
// The folder path names must exist. Returns an empty string when the file was written, else
// why it was not, as a phrase ("is not a plain file").
QString WriteFileWhole(const QString &path, const QByteArray &contents);

} // namespace quibbix
