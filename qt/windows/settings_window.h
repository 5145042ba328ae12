#pragma once
// The settings window: reading-time parameters, text and background colours and the joke
// panel's font, each widget mirroring its control in a Settings engine. Escape presses Exit, and
// the close box leaves the window as Exit does.

#include <QDialog>

#include "engine/settings.h"
#include "qt/binding/binding.h"

class QGroupBox;
class QPushButton;
class QShowEvent;

namespace quibbix {

class Reader;

class SettingsWindow : public QDialog {
public:
  // Events go through the main reader's gate, like every other event of the program.
  SettingsWindow(Settings &settings, Reader &gate, QWidget *parent = nullptr);

  // Its design place on the screen, kept unless the window would not fit there.
  static constexpr QRect kClientGeometry{178, 120, 441, 353};

protected:
  void reject() override;
  void showEvent(QShowEvent *event) override;

private:
  void BuildDelayFrame(QWidget *content);
  void BuildColourFrame(QWidget *content, bool background);
  void BuildFontFrame(QWidget *content);

  Settings &settings_;
  Binder binder_;
  QPushButton *exitButton_ = nullptr;
};

} // namespace quibbix
