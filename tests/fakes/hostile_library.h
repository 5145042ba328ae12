#pragma once
// Joke libraries made of what a library folder can hold besides plain joke files, for the
// hostile-library tests of the engine and of the windows: special files, links of every kind,
// unreadable entries, huge and broken files, a very deep tree and a very crowded folder.

#include <string>
#include <vector>

#include "engine/reader.h"
#include "tests/fakes/temp_tree.h"

namespace quibbix {

// Generous bounds on the start-up and on each load, so that only a hang trips them.
inline constexpr int kStartUpBoundSeconds = 60;
inline constexpr int kLoadBoundSeconds = 30;

struct HostileEntry {
  std::string path;  // Path + Name in the catalogue
  std::string panel; // what the joke panel shows once its row is clicked: the title or a notice
};

// Makes jokes/ with every hostile entry in one folder and returns what each catalogued entry
// shows. Made only without root's rights (see RunUnprivileged), which the two unreadable entries
// shut out; /proc/self/mem, a file whose reads fail for root too, stands in for a file that
// cannot be read whoever reads it.
std::vector<HostileEntry> MakeHostileLibrary(TempTree &tree);

// The second line of the hostile library's sparse.txt, which reaches past the binary window.
std::string SparseFiller();

// jokes/ with a chain of folders this deep, each holding one folder of this name, and a joke
// bottom.txt at the bottom. It may reach past the system's path limit.
void MakeDeepLibrary(TempTree &tree, int depth, const std::string &name = "d");
// jokes/ with this many empty files in it.
void MakeCrowdedLibrary(TempTree &tree, int files);

// What is wrong with the reader's state; empty when nothing is: every index inside its table,
// the lists matching the catalogue and the loaded file, nothing past the loaded entries, at most
// one mode on, countdownTimer off while both are, and the reading time matching the joke panel.
std::string Inconsistencies(Reader &reader);

} // namespace quibbix
