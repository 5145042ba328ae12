#pragma once
// The About window: logo and product name. Made once; "Ok" hides it, so the next About command
// shows the same window again.

#include <QDialog>

namespace quibbix {

class AboutWindow : public QDialog {
public:
  explicit AboutWindow(QWidget *parent = nullptr);

  static constexpr QSize kClientSize{452, 237};
};

} // namespace quibbix
