#pragma once
// What a name or file text looks like inside one of the program's own texts: between U+2068 and
// U+2069, spelled out here so the tests do not lean on the code they check.

#include <string>

namespace quibbix {

inline std::string Iso(const std::string &text) {
  return text.empty() ? text : "\xE2\x81\xA8" + text + "\xE2\x81\xA9";
}

// A file's name in quotes, as the notices show it. Appended rather than "\"" + Iso(name): GCC 12
// misreads a short string inserted in front of a temporary as an overlapping copy when
// optimising (-Wrestrict).
inline std::string Quoted(const std::string &name) {
  std::string quoted(1, '"');
  quoted += Iso(name);
  quoted += '"';
  return quoted;
}

} // namespace quibbix
