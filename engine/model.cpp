// Rules of the control model: notifications on change, list selection and scroll values that
// run their handlers, and the event gate that makes program end final.

#include "engine/model.h"

#include <algorithm>

namespace quibbix {

namespace {

// Stores the value and returns true only when it differs from what the field held, so a setter
// called again with the same value stays silent towards its observer.
template <typename T> bool Assign(T &field, T value) {
  if (field == value)
    return false;
  field = std::move(value);
  return true;
}

} // namespace

void Label::SetCaption(std::string caption) {
  if (Assign(caption_, std::move(caption)))
    Notify(kCaptionChanged);
}

void Label::SetCaption(std::string caption, CaptionLines lines) {
  const bool captionChanged = Assign(caption_, std::move(caption));
  // Assign stands left of the || so that it always runs: with captionChanged first, a new caption
  // would skip storing the new layout. Both are stored before the single Notify, so an observer
  // never sees the new caption with the old layout.
  if (Assign(lines_, lines) || captionChanged)
    Notify(kCaptionChanged);
}

void Label::SetForeColor(Colour colour) {
  if (Assign(fore_, colour))
    Notify(kColourChanged);
}

void Label::SetBackColor(Colour colour) {
  if (Assign(back_, colour))
    Notify(kColourChanged);
}

void Label::SetBorder(BorderStyle border) {
  if (Assign(border_, border))
    Notify(kBorderChanged);
}

void Label::SetFont(FontSpec font) {
  if (Assign(font_, std::move(font)))
    Notify(kFontChanged);
}

void Button::SetCaption(std::string caption) {
  if (Assign(caption_, std::move(caption)))
    Notify(kCaptionChanged);
}

void Button::SetBackColor(Colour colour) {
  if (Assign(back_, colour))
    Notify(kColourChanged);
}

void Button::SetChecked(bool checked) {
  if (Assign(checked_, checked))
    Notify(kCheckedChanged);
}

void Button::Click() const {
  if (command_)
    command_->Run();
}

void MenuItem::SetCaption(std::string caption) {
  if (Assign(caption_, std::move(caption)))
    Notify(kCaptionChanged);
}

void MenuItem::Click() const {
  if (command_)
    command_->Run();
}

// Only records and notifies; the command does not run, so ReadAloud::Toggle can set the check mark
// from inside that command without starting it again.
void ToggleItem::SetChecked(bool checked) {
  if (checked_ != checked) {
    checked_ = checked;
    Notify(kCheckedChanged);
  }
}

void ToggleItem::SetEnabled(bool enabled) {
  if (enabled_ != enabled) {
    enabled_ = enabled;
    Notify(kEnabledChanged);
  }
}

void ToggleItem::SetTip(std::string tip) {
  if (tip_ != tip) {
    tip_ = std::move(tip);
    Notify(kCaptionChanged);
  }
}

void ToggleItem::Click() const {
  if (enabled_ && command_)
    command_->Run();
}

// Drops the selection along with the rows, without running the click handler, and notifies even
// when the list was already empty.
void ListBox::Clear() {
  rows_.clear();
  index_ = -1;
  Notify(kRowsChanged | kSelectionChanged);
}

void ListBox::AddItem(std::string text) {
  rows_.push_back(std::move(text));
  Notify(kRowsChanged);
}

// Rows go in at the end, so the selected index keeps naming the same row.
void ListBox::AddItems(std::vector<std::string> texts) {
  if (texts.empty())
    return;
  if (rows_.empty()) {
    rows_ = std::move(texts);
  } else {
    rows_.insert(rows_.end(), std::make_move_iterator(texts.begin()),
                 std::make_move_iterator(texts.end()));
  }
  Notify(kRowsChanged);
}

void ListBox::SetListIndex(int index) {
  // With three rows, 3 and -2 are ignored, while -1 passes and clears a selection, which also runs
  // the click handler.
  if (index < -1 || index >= ListCount() || index == index_)
    return;
  // Stored before the observer and the handler run, so both read the new row from ListIndex(), and
  // a handler that writes the same index again returns above instead of recursing.
  index_ = index;
  Notify(kSelectionChanged);
  if (click_)
    click_();
}

// Unlike SetListIndex, refuses -1 and runs the handler on the row already selected; the observer
// hears only of a real change.
void ListBox::UserClick(int row) {
  if (row < 0 || row >= ListCount())
    return;
  if (row != index_) {
    index_ = row;
    Notify(kSelectionChanged);
  }
  if (click_)
    click_();
}

void ListBox::SetForeColor(Colour colour) {
  if (Assign(fore_, colour))
    Notify(kColourChanged);
}

void ListBox::SetBackColor(Colour colour) {
  if (Assign(back_, colour))
    Notify(kColourChanged);
}

void ScrollBar::SetValue(int value) {
  // Clamping comes before the comparison: on a bar of 0 to 10 standing at 10, writing 15 becomes
  // 10 and runs nothing.
  value = std::clamp(value, min_, max_);
  if (!Assign(value_, value))
    return;
  Notify(kValueChanged);
  if (change_)
    change_();
}

void Timer::SetInterval(int ms) {
  if (Assign(interval_, ms))
    Notify(kTimerChanged);
}

// Enabling a running timer notifies nobody, which is why ReadAloud::Notice switches its timer off
// and then on.
void Timer::SetEnabled(bool enabled) {
  if (Assign(enabled_, enabled))
    Notify(kTimerChanged);
}

// A tick that arrives after the timer was disabled is dropped here.
void Timer::Tick() const {
  if (enabled_ && tick_)
    tick_();
}

void Window::SetTitle(std::string title) {
  if (Assign(title_, std::move(title)))
    Notify(kCaptionChanged);
}

void Window::SetBackColor(Colour colour) {
  if (Assign(back_, colour))
    Notify(kColourChanged);
}

void MousePointer::Set(Shape shape) {
  if (Assign(shape_, shape))
    Notify(kPointerChanged);
}

// Only ProgramEnded is caught; any other exception from the event passes on to the caller.
bool EventGate::Deliver(const std::function<void()> &event) {
  if (ended_)
    return false;
  try {
    event();
  } catch (const ProgramEnded &) {
    ended_ = true;
  }
  return !ended_;
}

void EventGate::EndProgram() {
  if (!ended_) {
    // Set before onEnd_ runs, so events delivered from within it are refused and a nested
    // EndProgram does not call it twice.
    ended_ = true;
    if (onEnd_)
      onEnd_();
  }
  // Thrown on repeated calls too, since the function must not return to the handler that called
  // it.
  throw ProgramEnded{};
}

} // namespace quibbix
