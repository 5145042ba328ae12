// The settings window's behaviour: every scroll-bar change applies at once, colours through
// ApplyColors and reading times through the two delay handlers; Exit resumes the countdown.

#include "engine/settings.h"
#include "engine/reader.h"

namespace quibbix {

// Copies scroll-bar moves into the SharedState record and shows their effect at once in both
// windows. A colour handler stores its bar's value, updates its label and repaints through
// ApplyColors; a delay handler has the Reader recompute TimeDelay and shows the result. The
// constructor only wires handlers and commands and sets fixed looks, so Load must follow to move
// the bars from their design values to the record's. Exit restarts the timing and then calls the
// closer.
Settings::Settings(SharedState &shared, Reader &main, Clock &clock, Dialogs &dialogs)
    : DefaultCommand([this] { Default(); }), FontCommand([this] { ChangeFont(); }),
      ExitCommand([this] { Exit(); }), shared_(shared), main_(main), clock_(clock),
      dialogs_(dialogs) {
  textRedBar.SetChangeHandler([this] { FontRedChange(); });
  textGreenBar.SetChangeHandler([this] { FontGreenChange(); });
  textBlueBar.SetChangeHandler([this] { FontBlueChange(); });
  backRedBar.SetChangeHandler([this] { BackRedChange(); });
  backGreenBar.SetChangeHandler([this] { BackGreenChange(); });
  backBlueBar.SetChangeHandler([this] { BackBlueChange(); });
  baseDelayBar.SetChangeHandler([this] { BaseDelayChange(); });
  perCharDelayBar.SetChangeHandler([this] { PerCharDelayChange(); });

  defaultDelaysButton.SetCaption("Default");
  defaultDelaysButton.SetCommand(&DefaultCommand);
  changeFontButton.SetCaption("Change Font..");
  changeFontButton.SetCommand(&FontCommand);
  exitSettingsButton.SetCaption("Exit");
  exitSettingsButton.SetCommand(&ExitCommand);

  banner.SetCaption(std::string("Quibbix") + "\n" + "Ver 0.1");
  banner.SetBackColor(Rgb(0, 0, 0));
  banner.SetForeColor(Rgb(0, 255, 0));
  banner.SetBorder(BorderStyle::FixedSingle);
  readingTimeValue.SetBackColor(kSystemHighlightText);
  readingTimeValue.SetBorder(BorderStyle::FixedSingle);
  for (Label *label : {&baseDelayValue, &perCharDelayValue, &textRedValue, &textGreenValue,
                       &textBlueValue, &backRedValue, &backGreenValue, &backBlueValue}) {
    label->SetBackColor(kSystemTitleBarText);
    label->SetBorder(BorderStyle::FixedSingle);
  }
}

// Values flow from the record to the bars, and a handler run on the way stores the same value
// back. The record already holds all colours and delays, so even the first handler to run works
// with the complete set.
void Settings::Load() {
  baseDelayValue.SetCaption(Decimal(shared_.BaseDelay));
  // Each write that changes a value runs that bar's handler; equal design values run nothing.
  baseDelayBar.SetValue(shared_.BaseDelay);
  perCharDelayBar.SetValue(shared_.PerCharDelay);
  textRedBar.SetValue(shared_.FontRed);
  textGreenBar.SetValue(shared_.FontGreen);
  textBlueBar.SetValue(shared_.FontBlue);
  backRedBar.SetValue(shared_.BackRed);
  backGreenBar.SetValue(shared_.BackGreen);
  backBlueBar.SetValue(shared_.BackBlue);
  // A bar whose stored value equals its design value runs no handler, so the labels are written
  // here as well. With the start values, BackRed is 0 like its bar and runs nothing, while
  // BackBlue is 84 against 0 and runs BackBlueChange.
  textRedValue.SetCaption(Decimal(shared_.FontRed));
  textGreenValue.SetCaption(Decimal(shared_.FontGreen));
  textBlueValue.SetCaption(Decimal(shared_.FontBlue));
  backRedValue.SetCaption(Decimal(shared_.BackRed));
  backGreenValue.SetCaption(Decimal(shared_.BackGreen));
  backBlueValue.SetCaption(Decimal(shared_.BackBlue));
}

void Settings::FontRedChange() {
  shared_.FontRed = textRedBar.Value();
  textRedValue.SetCaption(Decimal(shared_.FontRed));
  ApplyColors();
}

void Settings::FontGreenChange() {
  shared_.FontGreen = textGreenBar.Value();
  textGreenValue.SetCaption(Decimal(shared_.FontGreen));
  ApplyColors();
}

void Settings::FontBlueChange() {
  shared_.FontBlue = textBlueBar.Value();
  textBlueValue.SetCaption(Decimal(shared_.FontBlue));
  ApplyColors();
}

void Settings::BackRedChange() {
  shared_.BackRed = backRedBar.Value();
  backRedValue.SetCaption(Decimal(shared_.BackRed));
  ApplyColors();
}

void Settings::BackGreenChange() {
  shared_.BackGreen = backGreenBar.Value();
  backGreenValue.SetCaption(Decimal(shared_.BackGreen));
  ApplyColors();
}

void Settings::BackBlueChange() {
  shared_.BackBlue = backBlueBar.Value();
  backBlueValue.SetCaption(Decimal(shared_.BackBlue));
  ApplyColors();
}

void Settings::BaseDelayChange() {
  // The bar's range of 1 to 8000 fits in 16 bits, so the cast loses nothing.
  shared_.BaseDelay = static_cast<std::int16_t>(baseDelayBar.Value());
  baseDelayValue.SetCaption(Decimal(shared_.BaseDelay));
  main_.ComputePanelTimeDelay();
  readingTimeValue.SetCaption(Decimal(shared_.TimeDelay));
}

void Settings::PerCharDelayChange() {
  shared_.PerCharDelay = static_cast<std::int16_t>(perCharDelayBar.Value());
  perCharDelayValue.SetCaption(Decimal(shared_.PerCharDelay));
  main_.ComputePanelTimeDelay();
  readingTimeValue.SetCaption(Decimal(shared_.TimeDelay));
}

void Settings::Default() {
  // Both fields are set before either bar moves, because moving the first bar can run
  // BaseDelayChange, which recomputes the reading time with PerCharDelay as it then stands.
  shared_.BaseDelay = kStartBaseDelay;
  shared_.PerCharDelay = kStartPerCharDelay;
  baseDelayBar.SetValue(shared_.BaseDelay);
  perCharDelayBar.SetValue(shared_.PerCharDelay);
  // A bar already at the restored value runs no handler, so the labels and the reading time are
  // refreshed here whether or not one ran.
  baseDelayValue.SetCaption(Decimal(shared_.BaseDelay));
  perCharDelayValue.SetCaption(Decimal(shared_.PerCharDelay));
  main_.ComputePanelTimeDelay();
  readingTimeValue.SetCaption(Decimal(shared_.TimeDelay));
}

// The dialog starts from the panel's present font, and the choice replaces it whole, size
// included, so the next zoom step counts from the chosen size.
void Settings::ChangeFont() {
  const std::optional<FontSpec> choice = dialogs_.ChooseFont(main_.jokePanel.Font());
  if (!choice)
    return; // cancelled: the panel keeps its font
  main_.jokePanel.SetFont(*choice);
}

void Settings::Exit() {
  // Either mode being on enables the timer; with both off it is left as it was.
  if (shared_.RandomMode == kModeOn)
    main_.countdownTimer.SetEnabled(true);
  if (shared_.LinearMode == kModeOn)
    main_.countdownTimer.SetEnabled(true);
  // The entry on display gets its full reading time again.
  shared_.StartTime = clock_.SecondsSinceMidnight();
  // The closer comes last because it may end this instance, after which no member may be touched.
  // Calling an empty std::function would throw, hence the test.
  if (close_)
    close_();
}

void Settings::ApplyColors() {
  const Colour fore = shared_.TextColour();
  const Colour back = shared_.BackgroundColour();
  Reader &m = main_;
  // The panel, the status panel, the title and the notes over the panel take both colours; the
  // mode marker keeps the text colour it had and takes the back one.
  const auto colour = [&](Label *label) {
    label->SetForeColor(fore);
    label->SetBackColor(back);
  };
  for (Label *label : {&m.jokePanel, &m.titleLine, &m.panelLineNote, &m.panelFileNote})
    colour(label);
  for (Label *label : m.StatusLabels())
    colour(label);
  m.modeMarker.SetBackColor(back);
  m.fileList.SetForeColor(fore);
  m.entryList.SetForeColor(fore);
  // The green on black set by the constructor lasts only until the first call.
  banner.SetForeColor(fore);
  m.fileList.SetBackColor(back);
  m.entryList.SetBackColor(back);
  banner.SetBackColor(back);
}

} // namespace quibbix
