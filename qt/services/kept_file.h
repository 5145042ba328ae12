#pragma once
// The kept jokes on disk: $XDG_DATA_HOME/quibbix/kept (~/.local/share/quibbix/kept) and its index
// kept.dat. Each file is replaced through an unnamed temporary file, a link and a rename, so a
// kill at any moment leaves the old or the new one whole, and what a kill between link and rename
// leaves is removed under the lock. The lock is an flock on the folder, which exists anyway and is
// never replaced, so nothing is left behind for it; it is only tried, never waited for.

#include <QString>

#include <functional>
#include <string>

#include "platform/kept_store.h"

namespace quibbix {

class KeptFile : public KeptStore {
public:
  // Files larger than this are no kept file of ours: they are not read.
  static constexpr qint64 kMaxBytes = 16 << 20;

  // In the user's data folder.
  KeptFile();
  explicit KeptFile(const QString &folder);
  ~KeptFile() override;
  KeptFile(const KeptFile &) = delete;
  KeptFile &operator=(const KeptFile &) = delete;

  std::string Location() override;
  std::string Folder() override;
  KeptLock Lock(std::string &error) override;
  void Unlock() override;
  void RemoveLeftovers() override;
  KeptFileRead Read() override;
  std::optional<KeptFileStamp> Stamp() override;
  std::string Write(const std::string &text, const std::string &index) override;
  std::string MoveAside(std::string &error) override;

  // Runs after a file's new bytes are written and before they replace it; for tests that end
  // the process there.
  std::function<void()> beforeCommit;

private:
  QString KeptPath() const { return folder_ + QStringLiteral("/kept"); }
  QString folder_;
  int lock_ = -1;
};

} // namespace quibbix
