#pragma once
// What a test compares when two roads must leave the reader in the same state.

#include <map>
#include <string>

#include "engine/reader.h"

namespace quibbix {

// Everything the user can see of the reader, and the counters and histories behind it; not the
// clock's StartTime, nor what the reading-time settings make of the text on display.
inline std::map<std::string, std::string> Seen(Reader &m) {
  const ReaderState &s = m.State();
  std::map<std::string, std::string> seen;
  const std::pair<const char *, const Label *> labels[] = {
      {"jokePanel", &m.jokePanel},
      {"titleLine", &m.titleLine},
      {"fileCountLabel", &m.fileCountLabel},
      {"currentFileLabel", &m.currentFileLabel},
      {"jokeCountLabel", &m.jokeCountLabel},
      {"currentLineLabel", &m.currentLineLabel},
      {"fileProgressLabel", &m.fileProgressLabel},
      {"lineProgressLabel", &m.lineProgressLabel},
      {"panelLineNote", &m.panelLineNote},
      {"panelFileNote", &m.panelFileNote},
      {"modeMarker", &m.modeMarker},
  };
  for (const auto &[name, label] : labels)
    seen[name] = label->Caption();
  for (const auto &[name, list] :
       {std::pair{"fileList", &m.fileList}, {"entryList", &m.entryList}}) {
    std::string rows;
    for (const std::string &row : list->Rows())
      rows += row + "|";
    seen[name] = rows + " selected " + std::to_string(list->ListIndex());
  }
  seen["title"] = m.mainWindow.Title();
  seen["linearButton"] = m.linearButton.Caption();
  seen["randomButton"] = m.randomButton.Caption();
  seen["countdown"] = m.countdownTimer.Enabled() ? "on" : "off";
  seen["modes"] = Decimal(m.Shared().LinearMode) + " " + Decimal(m.Shared().RandomMode);
  std::string catalogue;
  for (const JokeFile &file : s.Catalogue)
    catalogue += file.Path + file.Name + "=" + LineCountText(file.LineCount) + ";";
  seen["catalogue"] = catalogue;
  std::string lines;
  for (const std::string &line : s.Lines)
    lines += line + "|";
  seen["lines"] = lines;
  std::string opened, read;
  for (const int file : s.OpenedHistory)
    opened += std::to_string(file) + ",";
  for (const int line : s.ReadHistory)
    read += std::to_string(line) + ",";
  seen["histories"] =
      opened + " / " + read + " / " + s.FilesDrawn.to_string() + " / " + s.LinesDrawn.to_string();
  seen["counters"] = std::to_string(s.FileCount) + " " + std::to_string(s.CurrentFile) + " " +
                     std::to_string(s.CurrentLine) + " " + std::to_string(s.LinesRead) + " " +
                     std::to_string(s.FilesOpened) + " " + s.CurrentPath + " " + s.LoadNotice;
  return seen;
}

} // namespace quibbix
