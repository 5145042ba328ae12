#pragma once
// The window controls as the engine sees them: plain objects holding captions, colours, rows,
// selections, values and timer switches. The Qt windows mirror these objects and forward user
// events into them; they never change behaviour. The two rules that make handlers nest live here
// and nowhere else:
//   - writing a list's selected row runs its click handler before the write returns, when the
//     row changes; clearing and appending run nothing;
//   - writing a scroll bar's value runs its change handler when the value changes.
// So the order in which handlers run is the same in headless tests and on screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/font.h"

namespace quibbix {

// A colour as red + 256 * green + 65536 * blue, each component 0..255.
using Colour = std::int32_t;

constexpr Colour Rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
constexpr int RedOf(Colour c) { return c & 0xFF; }
constexpr int GreenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Colour c) { return (c >> 16) & 0xFF; }

// Stand-ins for colours the desktop theme decides; the binding resolves them.
constexpr Colour kSystemHighlightText = -1;
constexpr Colour kSystemTitleBarText = -2;
constexpr Colour kDefaultColour = -3;

enum class BorderStyle { None, FixedSingle };

// What changed on a control, so a view can update only that.
enum Change : unsigned {
  kCaptionChanged = 1u << 0,
  kColourChanged = 1u << 1,
  kFontChanged = 1u << 2,
  kBorderChanged = 1u << 3,
  kRowsChanged = 1u << 4,
  kSelectionChanged = 1u << 5,
  kValueChanged = 1u << 6,
  kTimerChanged = 1u << 7,
  kCheckedChanged = 1u << 8,
  kEnabledChanged = 1u << 9,
  kPointerChanged = 1u << 10,
};

// Base of every control: one observer, set by the view that mirrors it.
class Control {
public:
  using Observer = std::function<void(unsigned changes)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

protected:
  void Notify(unsigned changes) const {
    if (observer_)
      observer_(changes);
  }

private:
  Observer observer_;
};

// How a caption's lines are laid out: wrapped to the width of its box; kept as written, each of
// its own lines whole where a readable size lets them fit (a fortune cookie's prose); or in
// columns (art, tables), set in a fixed-width face.
enum class CaptionLines { Wrapped, AsWritten, Columns };

class Label : public Control {
public:
  const std::string &Caption() const { return caption_; }
  void SetCaption(std::string caption);
  Colour ForeColor() const { return fore_; }
  void SetForeColor(Colour colour);
  Colour BackColor() const { return back_; }
  void SetBackColor(Colour colour);
  BorderStyle Border() const { return border_; }
  void SetBorder(BorderStyle border);
  const FontSpec &Font() const { return font_; }
  void SetFont(FontSpec font);
  // How the caption's lines are laid out; set with its caption, so a view lays the two out once.
  CaptionLines Lines() const { return lines_; }
  bool Columns() const { return lines_ == CaptionLines::Columns; }
  void SetCaption(std::string caption, CaptionLines lines);

private:
  std::string caption_;
  CaptionLines lines_ = CaptionLines::Wrapped;
  Colour fore_ = kDefaultColour;
  Colour back_ = kDefaultColour;
  BorderStyle border_ = BorderStyle::None;
  FontSpec font_;
};

// One user command. A button and its menu twin hold the same instance, so both run exactly
// the same handler.
class Command {
public:
  explicit Command(std::function<void()> run) : run_(std::move(run)) {}
  void Run() const { run_(); }

private:
  std::function<void()> run_;
};

class Button : public Control {
public:
  const std::string &Caption() const { return caption_; }
  void SetCaption(std::string caption);
  Colour BackColor() const { return back_; }
  void SetBackColor(Colour colour);
  // Whether what the button switches is on (a mode button while its mode runs). Its caption and
  // colour show that to the eye; this tells assistive technology.
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  void SetCommand(const Command *command) { command_ = command; }
  const Command *GetCommand() const { return command_; }
  void Click() const;

private:
  std::string caption_;
  Colour back_ = kDefaultColour;
  bool checked_ = false;
  const Command *command_ = nullptr;
};

// A menu item; its caption may change while the program runs (Keep This Joke to Forget This Joke).
class MenuItem : public Control {
public:
  MenuItem(std::string caption, const Command *command)
      : caption_(std::move(caption)), command_(command) {}
  const std::string &Caption() const { return caption_; }
  void SetCaption(std::string caption);
  const Command *GetCommand() const { return command_; }
  void Click() const;

private:
  std::string caption_;
  const Command *command_;
};

// A menu item that switches something on and off. It may be unavailable, and its tip then says
// why.
class ToggleItem : public Control {
public:
  ToggleItem(std::string caption, const Command *command)
      : caption_(std::move(caption)), command_(command) {}
  const std::string &Caption() const { return caption_; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const std::string &Tip() const { return tip_; }
  void SetTip(std::string tip);
  // A click by the user; an unavailable item does nothing.
  void Click() const;

private:
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  std::string tip_;
  const Command *command_;
};

class ListBox : public Control {
public:
  void Clear();
  void AddItem(std::string text);
  // Appends every row at once, so a view of a long list hears of them once.
  void AddItems(std::vector<std::string> texts);
  const std::vector<std::string> &Rows() const { return rows_; }
  int ListCount() const { return static_cast<int>(rows_.size()); }
  int ListIndex() const { return index_; }
  // Runs the click handler before returning when the row changes. -1 clears the selection; any
  // other index outside the rows is ignored, so a stale index can never select a missing row.
  void SetListIndex(int index);
  // A click by the user on a row: selects it and runs the click handler, also when the row was
  // already selected.
  void UserClick(int row);
  void SetClickHandler(std::function<void()> handler) { click_ = std::move(handler); }

  Colour ForeColor() const { return fore_; }
  void SetForeColor(Colour colour);
  Colour BackColor() const { return back_; }
  void SetBackColor(Colour colour);

private:
  std::vector<std::string> rows_;
  int index_ = -1;
  std::function<void()> click_;
  Colour fore_ = kDefaultColour;
  Colour back_ = kDefaultColour;
};

class ScrollBar : public Control {
public:
  ScrollBar(int minimum, int maximum, int value) : min_(minimum), max_(maximum), value_(value) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  // Clamped to Min..Max; runs the change handler when the value changes.
  void SetValue(int value);
  void SetChangeHandler(std::function<void()> handler) { change_ = std::move(handler); }

private:
  int min_;
  int max_;
  int value_;
  std::function<void()> change_;
};

class Timer : public Control {
public:
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void SetTickHandler(std::function<void()> handler) { tick_ = std::move(handler); }
  // A disabled timer delivers nothing.
  void Tick() const;

private:
  int interval_ = 0;
  bool enabled_ = false;
  std::function<void()> tick_;
};

class Window : public Control {
public:
  const std::string &Title() const { return title_; }
  void SetTitle(std::string title);
  Colour BackColor() const { return back_; }
  void SetBackColor(Colour colour);

private:
  std::string title_;
  Colour back_ = kDefaultColour;
};

// The program-wide mouse pointer.
class MousePointer : public Control {
public:
  enum Shape { Default, Hourglass };
  Shape Current() const { return shape_; }
  void Set(Shape shape);

private:
  Shape shape_ = Default;
};

// Thrown to unwind the running handler when the program ends; only EventGate catches it.
struct ProgramEnded {};

// Every event from outside (user action, timer tick, window load) enters through Deliver.
// Once the program has ended nothing more runs.
class EventGate {
public:
  explicit EventGate(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {}
  // Returns false when the program has ended, before or during this event.
  bool Deliver(const std::function<void()> &event);
  bool Ended() const { return ended_; }
  // Ends the program at once: the running handler stops here and no handler runs after it.
  [[noreturn]] void EndProgram();

private:
  std::function<void()> onEnd_;
  bool ended_ = false;
};

} // namespace quibbix
