#pragma once
// A push button that holds an on/off state.

#include <QPushButton>

class QStyleOptionButton;

namespace quibbix {

// A push button that also holds an on/off state, which assistive technology reads as checked or
// not. It looks the same either way, since the engine shows a mode by caption and colour, and
// only the binding sets the state: pressing it just clicks.
class ToggleButton : public QPushButton {
public:
  explicit ToggleButton(QWidget *parent = nullptr);

protected:
  void initStyleOption(QStyleOptionButton *option) const override;
  void nextCheckState() override {}
};

} // namespace quibbix
