// The settings window's behaviour: every scroll-bar change applies at once, colours through
// ApplyColors and reading times through the two delay handlers; Exit resumes the countdown.

#include "engine/settings.h"

namespace quibbix {

namespace {

constexpr std::int16_t kDefaultBaseDelay = 3333;
constexpr std::int16_t kDefaultPerCharDelay = 33;

} // namespace

Settings::Settings(SharedState &shared, Reader &main, Clock &clock, Dialogs &dialogs)
    : DefaultCommand([this] { Default(); }), FontCommand([this] { ChangeFont(); }),
      ExitCommand([this] { Exit(); }), shared_(shared), main_(main), clock_(clock),
      dialogs_(dialogs) {
  HScroll1.SetChangeHandler([this] { FontRedChange(); });
  HScroll2.SetChangeHandler([this] { FontGreenChange(); });
  HScroll3.SetChangeHandler([this] { FontBlueChange(); });
  HScroll7.SetChangeHandler([this] { BackRedChange(); });
  HScroll6.SetChangeHandler([this] { BackGreenChange(); });
  HScroll5.SetChangeHandler([this] { BackBlueChange(); });
  HScroll4.SetChangeHandler([this] { BaseDelayChange(); });
  HScroll8.SetChangeHandler([this] { PerCharDelayChange(); });

  cmdDefaultTimeDelay.SetCaption("Default");
  cmdDefaultTimeDelay.SetCommand(&DefaultCommand);
  cmdFont.SetCaption("Change Font..");
  cmdFont.SetCommand(&FontCommand);
  cmdExitSettings.SetCaption("Exit");
  cmdExitSettings.SetCommand(&ExitCommand);

  Label8.SetCaption(std::string("Quibbix") + "\n" + "Ver 0.1");
  Label8.SetBackColor(Rgb(0, 0, 0));
  Label8.SetForeColor(Rgb(0, 255, 0));
  Label8.SetBorder(BorderStyle::FixedSingle);
  Label16.SetBackColor(kSystemHighlightText);
  Label16.SetBorder(BorderStyle::FixedSingle);
  for (Label *label : {&Label7, &Label15, &Label2, &Label4, &Label6, &Label13, &Label11, &Label9}) {
    label->SetBackColor(kSystemTitleBarText);
    label->SetBorder(BorderStyle::FixedSingle);
  }
}

void Settings::Load() {
  Label7.SetCaption(Decimal(shared_.BaseDelay));
  // Each write that changes a value runs that bar's handler; equal design values run nothing.
  HScroll4.SetValue(shared_.BaseDelay);
  HScroll8.SetValue(shared_.PerCharDelay);
  HScroll1.SetValue(shared_.FontRed);
  HScroll2.SetValue(shared_.FontGreen);
  HScroll3.SetValue(shared_.FontBlue);
  HScroll7.SetValue(shared_.BackRed);
  HScroll6.SetValue(shared_.BackGreen);
  HScroll5.SetValue(shared_.BackBlue);
  Label2.SetCaption(Decimal(shared_.FontRed));
  Label4.SetCaption(Decimal(shared_.FontGreen));
  Label6.SetCaption(Decimal(shared_.FontBlue));
  Label13.SetCaption(Decimal(shared_.BackRed));
  Label11.SetCaption(Decimal(shared_.BackGreen));
  Label9.SetCaption(Decimal(shared_.BackBlue));
}

void Settings::FontRedChange() {
  shared_.FontRed = HScroll1.Value();
  Label2.SetCaption(Decimal(shared_.FontRed));
  ApplyColors();
}

void Settings::FontGreenChange() {
  shared_.FontGreen = HScroll2.Value();
  Label4.SetCaption(Decimal(shared_.FontGreen));
  ApplyColors();
}

void Settings::FontBlueChange() {
  shared_.FontBlue = HScroll3.Value();
  Label6.SetCaption(Decimal(shared_.FontBlue));
  ApplyColors();
}

void Settings::BackRedChange() {
  shared_.BackRed = HScroll7.Value();
  Label13.SetCaption(Decimal(shared_.BackRed));
  ApplyColors();
}

void Settings::BackGreenChange() {
  shared_.BackGreen = HScroll6.Value();
  Label11.SetCaption(Decimal(shared_.BackGreen));
  ApplyColors();
}

void Settings::BackBlueChange() {
  shared_.BackBlue = HScroll5.Value();
  Label9.SetCaption(Decimal(shared_.BackBlue));
  ApplyColors();
}

void Settings::BaseDelayChange() {
  shared_.BaseDelay = static_cast<std::int16_t>(HScroll4.Value());
  Label7.SetCaption(Decimal(shared_.BaseDelay));
  ComputeTimeDelay(shared_, main_.Label1.Caption());
  Label16.SetCaption(Decimal(shared_.TimeDelay));
}

void Settings::PerCharDelayChange() {
  shared_.PerCharDelay = static_cast<std::int16_t>(HScroll8.Value());
  Label15.SetCaption(Decimal(shared_.PerCharDelay));
  ComputeTimeDelay(shared_, main_.Label1.Caption());
  Label16.SetCaption(Decimal(shared_.TimeDelay));
}

void Settings::Default() {
  shared_.BaseDelay = kDefaultBaseDelay;
  shared_.PerCharDelay = kDefaultPerCharDelay;
  HScroll4.SetValue(shared_.BaseDelay);
  HScroll8.SetValue(shared_.PerCharDelay);
  Label7.SetCaption(Decimal(shared_.BaseDelay));
  Label15.SetCaption(Decimal(shared_.PerCharDelay));
  ComputeTimeDelay(shared_, main_.Label1.Caption());
  Label16.SetCaption(Decimal(shared_.TimeDelay));
}

void Settings::ChangeFont() {
  const FontSpec &font = main_.Label1.Font();
  const std::optional<FontChoice> choice = dialogs_.ChooseFont(
      FontChoice{font.name, font.size, font.bold, font.italic, font.strikethrough});
  if (!choice)
    return; // cancelled: the panel keeps its font
  main_.Label1.SetFont(
      FontSpec{choice->name, choice->size, choice->bold, choice->italic, choice->strikethrough});
}

void Settings::Exit() {
  if (shared_.RandomMode == kModeOn)
    main_.Timer3.SetEnabled(true);
  if (shared_.LinearMode == kModeOn)
    main_.Timer3.SetEnabled(true);
  // The entry on display gets its full reading time again.
  shared_.StartTime = clock_.SecondsSinceMidnight();
  if (close_)
    close_();
}

void Settings::ApplyColors() {
  const Colour fore = shared_.TextColour();
  const Colour back = shared_.BackgroundColour();
  Reader &m = main_;
  for (Label *label : {&m.Label1, &m.Label2, &m.Label3, &m.Label4, &m.Label5, &m.Label6, &m.Label7,
                       &m.Label8, &m.Label9, &m.Label10, &m.Label11})
    label->SetForeColor(fore);
  m.List1.SetForeColor(fore);
  m.List2.SetForeColor(fore);
  Label8.SetForeColor(fore);

  for (Label *label : {&m.Label1, &m.Label2, &m.Label3, &m.Label4, &m.Label5, &m.Label6, &m.Label7,
                       &m.Label8, &m.Label9, &m.Label10, &m.Label11, &m.Label12})
    label->SetBackColor(back);
  m.List1.SetBackColor(back);
  m.List2.SetBackColor(back);
  Label8.SetBackColor(back);
}

} // namespace quibbix
