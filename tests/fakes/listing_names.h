#pragma once
// Every name a listing hands out for one path and pattern, in listing order.

#include <string>
#include <vector>

#include "platform/directory.h"

namespace quibbix {

inline std::vector<std::string> ListedNames(DirectoryListing &listing,
                                            const std::string &pathAndPattern) {
  std::vector<std::string> names;
  FindData data;
  auto handle = listing.FindFirstFile(pathAndPattern, data);
  for (bool more = handle != nullptr; more; more = handle->FindNextFile(data))
    names.push_back(data.fileName);
  return names;
}

} // namespace quibbix
