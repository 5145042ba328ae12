// The About window's contents.

#include "windows/frm_about.h"

#include <QLabel>
#include <QPushButton>

#include "windows/binding.h"
#include "windows/logo.h"

namespace quibbix {

// Builds the whole dialog once, at fixed positions converted from twips to pixels. The picture,
// both labels and the button are children of one frame, so their coordinates count from its corner
// and Qt deletes them with the dialog.
frmAbout::frmAbout(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About"));
  // CustomizeWindowHint drops the default title bar hints, so just the ones listed here apply.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // Already in pixels, unlike the rectangles below: the frame's 6735 by 3495 twips become 449 by
  // 233, inside 452 by 237.
  setFixedSize(kClientSize);

  auto *frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setGeometry(TwipsRect(0, 0, 6735, 3495));

  auto *logo = new QLabel(frame);
  logo->setObjectName(QStringLiteral("Image1"));
  logo->setGeometry(TwipsRect(0, 120, 2160, 3210));
  // Needs the geometry set first, since the picture is requested at the label's size and screen
  // scale.
  logo->setPixmap(LogoPixmap(logo->size(), logo->devicePixelRatioF()));
  logo->setScaledContents(true);
  logo->setAccessibleName(QStringLiteral("Quibbix logo"));

  auto *label1 = new QLabel(QStringLiteral("Quib"), frame);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setTextFormat(Qt::PlainText);
  label1->setFont(ToQtFont({"Verdana", 27.75, false, false, false}));
  label1->setGeometry(TwipsRect(2280, 240, 4215, 735));
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Transparent, so where it overlaps the picture the picture shows through.
  auto *label2 = new QLabel(QStringLiteral("bix"), frame);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->setTextFormat(Qt::PlainText);
  label2->setFont(ToQtFont({"Verdana", 36, false, false, false}));
  // Starts at pixel 112 while the picture reaches 144; being created later, this label lies on
  // top.
  label2->setGeometry(TwipsRect(1680, 840, 4335, 975));
  label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
  label2->setAutoFillBackground(false);

  auto *ok = new QPushButton(QStringLiteral("Ok"), frame);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(TwipsRect(2400, 2760, 4095, 615));
  // Lets Enter press the button.
  ok->setDefault(true);
  // Hiding, not closing: the window is kept for the next About command.
  connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

} // namespace quibbix
