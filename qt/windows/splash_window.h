#pragma once
// The splash window shown modally at start-up: logo, product name, platform, version and a
// warning. A character key or a click on the window's own surface closes it, and so does the
// main window's splash timer.

#include <QDialog>

class QKeyEvent;

namespace quibbix {

class SplashWindow : public QDialog {
public:
  explicit SplashWindow(QWidget *parent = nullptr);

  static constexpr QSize kClientSize{600, 277};

protected:
  void keyPressEvent(QKeyEvent *event) override;
};

} // namespace quibbix
