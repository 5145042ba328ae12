#pragma once
// How the POSIX services place a path: relative paths lie below the service's root folder, so
// tests can point a service at a temporary tree without changing the working directory.

#include <string>

namespace quibbix {

inline std::string ResolveAgainst(const std::string &root, const std::string &path) {
  if (!path.empty() && path.front() == '/')
    return path;
  if (root.empty())
    return path.empty() ? std::string(".") : path;
  if (path.empty())
    return root;
  return root.back() == '/' ? root + path : root + "/" + path;
}

} // namespace quibbix
