#pragma once
// Writing a file of Quibbix's own whole or not at all, and only where a plain file may go.

#include <QByteArray>
#include <QString>

#include <functional>

namespace quibbix {

// Writes contents to path so that anyone reading it sees the old file or the new one, never a
// part: the bytes go into an unnamed file in the target's folder (O_TMPFILE), which is linked in
// beside the target under a name starting with kWritePrefix and renamed over it at once. Where the
// file system has no unnamed files, that named file is written instead. A failed write removes
// what it made, so only a kill in the instant between the link and the rename (or, without
// unnamed files, during the write) leaves anything behind; RemoveWriteLeftovers takes that away.
// No lock file is made. Only a regular file is replaced or made, keeping its permissions: a link
// to a regular file is written through, as editors do, and the link stays; a link to anything
// else, a link that leads nowhere and a path that holds something other than a regular file (a
// device, a FIFO, a folder) are left alone. The folder path names must exist. beforeCommit, when
// given, runs once everything is written and named, before the rename (tests stop there).
// Returns an empty string when the file was written, else why it was not, as a phrase ("is not a
// plain file", "No space left on device").
QString WriteFileWhole(const QString &path, const QByteArray &contents,
                       const std::function<void()> &beforeCommit = {});

// Removes from folder what writes cut short by a kill left there. Only where nothing else is
// writing at the moment: under a lock that every writer to the folder takes.
void RemoveWriteLeftovers(const QString &folder);

} // namespace quibbix
