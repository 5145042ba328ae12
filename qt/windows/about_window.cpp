// The About window's contents.

#include "qt/windows/about_window.h"

#include <QLabel>
#include <QPushButton>

#include "qt/access/focus_ring.h"
#include "qt/binding/qt_text.h"
#include "qt/services/logo.h"
#include "qt/windows/fixed_frame.h"
#include "qt/windows/geometry.h"

namespace quibbix {

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("aboutWindow"));
  setWindowTitle(QStringLiteral("About"));
  setWindowFlags(Qt::Dialog | kFixedFrame);
  setFixedSize(kClientSize);
  // The product name shows split over two labels; read out, it is one, with the version.
  setAccessibleDescription(QStringLiteral("Quibbix, version " QUIBBIX_VERSION));

  auto *frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("aboutFrame"));
  frame->setGeometry(TwipsRect(0, 0, 6735, 3495));

  auto *logo = new QLabel(frame);
  logo->setObjectName(QStringLiteral("logo"));
  logo->setGeometry(TwipsRect(0, 120, 2160, 3210));
  logo->setPixmap(LogoPixmap(logo->size(), logo->devicePixelRatioF()));
  logo->setScaledContents(true);
  logo->setAccessibleName(QStringLiteral("Quibbix logo"));

  auto *productName = new QLabel(QStringLiteral("Quib"), frame);
  productName->setObjectName(QStringLiteral("productNameLabel"));
  productName->setTextFormat(Qt::PlainText);
  productName->setFont(ToQtFont({"Verdana", 27.75, false, false, false}));
  productName->setGeometry(TwipsRect(2280, 240, 4215, 735));
  productName->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Transparent, so where it overlaps the picture the picture shows through.
  auto *productNameTail = new QLabel(QStringLiteral("bix"), frame);
  productNameTail->setObjectName(QStringLiteral("productNameTailLabel"));
  productNameTail->setTextFormat(Qt::PlainText);
  productNameTail->setFont(ToQtFont({"Verdana", 36, false, false, false}));
  productNameTail->setGeometry(TwipsRect(1680, 840, 4335, 975));
  productNameTail->setAlignment(Qt::AlignRight | Qt::AlignTop);
  productNameTail->setAutoFillBackground(false);

  auto *ok = new QPushButton(QStringLiteral("Ok"), frame);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setGeometry(TwipsRect(2400, 2760, 4095, 615));
  ok->setDefault(true);
  // Hiding, not closing: the window is kept for the next About command.
  connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  InstallFocusRing(this);
}

} // namespace quibbix
