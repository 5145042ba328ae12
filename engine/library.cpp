// Placeholder bodies; the library scan and loader fill them in.

#include "engine/library.h"

namespace quibbix {

void ScanLibrary(LibraryView &) {}
void FindFilesAPI(LibraryView &, std::string, const std::string &, std::int16_t &, std::int16_t &) {
}
std::string &TrimAtNul(std::string &text) { return text; }
void LoadCurrentFile(LibraryView &) {}

} // namespace quibbix
