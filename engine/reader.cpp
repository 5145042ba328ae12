// Placeholder bodies; the reading engine fills them in.

#include "engine/reader.h"

namespace quibbix {

Reader::Reader(SharedState &shared, const Services &services)
    : PrevLineCommand([this] { PreviousLine(); }), NextLineCommand([this] { NextLine(); }),
      PrevFileCommand([this] { PreviousFile(); }), NextFileCommand([this] { NextFile(); }),
      ResetLinesCmd([this] { ResetLinesCommand(); }),
      ResetFilesCmd([this] { ResetFilesCommand(); }), ExitCommand([this] { Exit(); }),
      LinearCommand([this] { LinearToggle(); }), RandomCommand([this] { RandomToggle(); }),
      SettingsCmd([this] { SettingsCommand(); }), AboutCmd([this] { AboutCommand(); }),
      mnuResetL("Reset Lines", &ResetLinesCmd), mnuResetF("Reset Files", &ResetFilesCmd),
      mnuExit("E&xit", &ExitCommand), mnuLinear("Linear Mode", &LinearCommand),
      mnuRandom("Random Mode", &RandomCommand), mnuPrevL("Previous Line", &PrevLineCommand),
      mnuNextL("Next Line", &NextLineCommand), mnuPrevF("Previous File", &PrevFileCommand),
      mnuNextF("Next File", &NextFileCommand), mnuSettings("Settings", &SettingsCmd),
      mnuAbout("&About", &AboutCmd), shared_(shared), services_(services),
      gate_([this] { services_.programEnd.End(); }),
      library_{
          state_, List1, List2, Label7, Form1, Pointer, services.directory, services.files, [this] {
            RefreshFileStatus();
          }} {}

void Reader::Load() {}
void Reader::SplashTick() {}
void Reader::CountdownTick() {}
void Reader::FileListClick() {}
void Reader::EntryListClick() {}
void Reader::PreviousLine() {}
void Reader::NextLine() {}
void Reader::PreviousFile() {}
void Reader::NextFile() {}
void Reader::ResetLinesCommand() {}
void Reader::ResetFilesCommand() {}
void Reader::Exit() { gate_.EndProgram(); }
void Reader::RandomToggle() {}
void Reader::LinearToggle() {}
void Reader::SettingsCommand() {}
void Reader::AboutCommand() {}
void Reader::ShowCurrentLine() {}
void Reader::RefreshFileStatus() {}
void Reader::RefreshLineStatus() {}
void Reader::PickRandomFile() {}
void Reader::PickRandomLine() {}
void Reader::AdvanceLinear() {}
void Reader::ArmCountdown() {}
void Reader::ApplyLinearMode() {}
void Reader::ApplyRandomMode() {}
void Reader::ShowDisclaimer() {}
void Reader::ProbeDisplay() {}

} // namespace quibbix
