#pragma once
// A kept file in memory, with every failure a real one can have on call.

#include <optional>
#include <string>

#include "platform/kept_store.h"

namespace quibbix {

class FakeKeptStore : public KeptStore {
public:
  std::optional<std::string> file, index; // nothing: not there
  std::string lockError, readError, writeError, moveError;
  std::optional<std::string> movedAside; // what MoveAside took away
  bool busy = false;                     // another program holds the lock
  bool locked = false;
  int writes = 0;

  std::string Location() override { return "/data/quibbix/kept"; }
  std::string Folder() override { return "/data/quibbix"; }
  KeptLock Lock(std::string &error) override {
    if (busy)
      return KeptLock::Busy;
    error = lockError;
    locked = lockError.empty();
    return locked ? KeptLock::Had : KeptLock::Failed;
  }
  void Unlock() override { locked = false; }
  KeptFileRead Read() override {
    if (!readError.empty())
      return {KeptFileRead::Status::Failed, {}, readError};
    if (!file)
      return {};
    return {KeptFileRead::Status::Read, *file, {}};
  }
  std::string Write(const std::string &text, const std::string &newIndex) override {
    if (!writeError.empty())
      return writeError;
    file = text;
    index = newIndex;
    ++writes;
    return {};
  }
  std::string MoveAside(std::string &error) override {
    error = moveError;
    if (!moveError.empty())
      return {};
    movedAside = file;
    file.reset();
    index.reset();
    return "/data/quibbix/kept.damaged-20261224-101500";
  }
};

} // namespace quibbix
