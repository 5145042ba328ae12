#pragma once
// The About window: logo and product name. Made once; "Ok" hides it, so the next About command
// shows the same window again.

#include <QDialog>

namespace quibbix {

class frmAbout : public QDialog {
public:
  explicit frmAbout(QWidget *parent = nullptr);

  static constexpr QSize kClientSize{452, 237};
};

} // namespace quibbix
