// Keeping the reading times, colours and panel font between runs, when asked.

#include "engine/kept_settings.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/reader.h"
#include "engine/settings.h"

namespace quibbix {

namespace {

// Carries the reading delays, colours and panel font from one run to the next as short texts under
// fixed keys, with this flag beside them. Begin looks at the flag first and calls Restore only
// when it is "true"; Toggle and Save write through ValuesOf, whose keys and text forms Restore has
// to match. Without memory nothing is written or read back.
constexpr const char *kKeepKey = "keepSettings";

std::string Triple(int a, int b, int c) {
  return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
}

// A whole number from text, when it is one.
std::optional<long> Number(const std::string &text) {
  // Needed because strtol on empty text stops at the terminating NUL with 0, which the test below
  // would take for a number.
  if (text.empty())
    return std::nullopt;
  char *end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text has to be used up: "12" gives 12, while "12x" stops at the x and gives nothing.
  return *end == '\0' ? std::optional<long>(value) : std::nullopt;
}

// "r,g,b" as three numbers, when it is that.
std::optional<std::array<long, 3>> Components(const std::string &text) {
  std::array<long, 3> parts{};
  std::size_t from = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    // The third part runs to the end of the text, so "1,2,3,4" leaves "3,4" for Number to refuse,
    // and "1,2" fails for want of a second comma.
    const std::size_t comma = i < 2 ? text.find(',', from) : text.size();
    if (comma == std::string::npos)
      return std::nullopt;
    const std::optional<long> part = Number(text.substr(from, comma - from));
    if (!part)
      return std::nullopt;
    parts[i] = *part;
    from = comma + 1;
  }
  return parts;
}

} // namespace

// The command captures this and the item holds the command's address, so ToggleCommand has to stay
// declared before keepSettingsItem, and a copy would still act on the first object.
SettingsKeeper::SettingsKeeper(SharedState &shared, Reader &reader, const Services &services)
    : ToggleCommand([this] { Toggle(); }),
      keepSettingsItem("&Keep Settings Between Runs", &ToggleCommand), shared_(shared),
      reader_(reader), services_(services) {}

LibraryMemory::Values SettingsKeeper::ValuesOf(const SharedState &shared, const FontSpec &font) {
  return {
      {"baseDelay", std::to_string(shared.BaseDelay)},
      {"perCharDelay", std::to_string(shared.PerCharDelay)},
      {"textColour", Triple(shared.FontRed, shared.FontGreen, shared.FontBlue)},
      {"backColour", Triple(shared.BackRed, shared.BackGreen, shared.BackBlue)},
      {"fontName", font.name},
      // Hundredths of a point, so that 8.25 and 11.25 keep exactly.
      {"fontSize", std::to_string(static_cast<long>(font.size * 100 + 0.5))},
      {"fontStyle", std::string(font.bold ? "b" : "") + (font.italic ? "i" : "") +
                        (font.strikethrough ? "s" : "")},
  };
}

void SettingsKeeper::Begin() {
  // A flag that was never kept compares unequal too, so the defaults stand.
  if (!services_.memory || services_.memory->RecallText(kKeepKey) != "true")
    return;
  keepSettingsItem.SetChecked(true);
  Restore();
}

void SettingsKeeper::Toggle() {
  // Flipped before anything is written, since Save does nothing while the item is unchecked.
  keepSettingsItem.SetChecked(!keepSettingsItem.Checked());
  if (!services_.memory)
    return;
  if (keepSettingsItem.Checked())
    Save();
  else
    services_.memory->RememberSettings({{kKeepKey, "false"}});
}

void SettingsKeeper::Save() {
  if (!services_.memory || !keepSettingsItem.Checked())
    return;
  LibraryMemory::Values values = ValuesOf(shared_, reader_.jokePanel.Font());
  // ValuesOf leaves the flag out, so it is added here and goes out in the same call as the values
  // it vouches for.
  values.insert(values.begin(), {kKeepKey, "true"});
  services_.memory->RememberSettings(values);
}

void SettingsKeeper::Restore() {
  // Begin has already made sure that memory is there.
  LibraryMemory &memory = *services_.memory;
  // A missing key reads as empty text, which the parsers refuse, so that setting stays as it is.
  const auto recalled = [&](const char *key) {
    return memory.RecallText(key).value_or(std::string());
  };
  // Through the settings window's handlers, as if the user set each value there; its bars
  // keep every value in range.
  Settings settings(shared_, reader_, services_.clock, services_.dialogs);
  settings.Load();
  if (const auto base = Number(recalled("baseDelay")))
    settings.baseDelayBar.SetValue(static_cast<int>(*base));
  if (const auto perChar = Number(recalled("perCharDelay")))
    settings.perCharDelayBar.SetValue(static_cast<int>(*perChar));
  if (const auto text = Components(recalled("textColour"))) {
    settings.textRedBar.SetValue(static_cast<int>((*text)[0]));
    settings.textGreenBar.SetValue(static_cast<int>((*text)[1]));
    settings.textBlueBar.SetValue(static_cast<int>((*text)[2]));
  }
  if (const auto back = Components(recalled("backColour"))) {
    settings.backRedBar.SetValue(static_cast<int>((*back)[0]));
    settings.backGreenBar.SetValue(static_cast<int>((*back)[1]));
    settings.backBlueBar.SetValue(static_cast<int>((*back)[2]));
  }
  FontSpec font = reader_.jokePanel.Font();
  if (const std::string name = recalled("fontName"); !name.empty())
    font.name = name;
  // Hundredths again: 825 becomes 8.25 points, and a size outside 1 to 500 points is ignored.
  if (const auto size = Number(recalled("fontSize")); size && *size >= 100 && *size <= 50000)
    font.size = static_cast<double>(*size) / 100;
  // Asked for directly, because empty text means a plain font and clears all three flags, while a
  // missing key leaves them alone.
  if (const auto style = memory.RecallText("fontStyle")) {
    font.bold = style->find('b') != std::string::npos;
    font.italic = style->find('i') != std::string::npos;
    font.strikethrough = style->find('s') != std::string::npos;
  }
  reader_.jokePanel.SetFont(font);
  // The timing line shows the reading time the kept delays give the entry on display.
  reader_.ComputePanelTimeDelay();
  reader_.RefreshLineStatus();
}

} // namespace quibbix
