// The design's colours under the desktop theme, the contrast rule for text the design gives no
// colour, and the button style that keeps one palette per set of colours.

#include "qt/widgets/colours.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace quibbix {

namespace {

// Nothing for kDefaultColour: the widget keeps the theme's colour.
std::optional<QColor> ResolveColour(Colour colour) {
  const QPalette theme = QApplication::palette();
  switch (colour) {
  case kDefaultColour:
    return std::nullopt;
  case kSystemHighlightText:
    return theme.color(QPalette::HighlightedText);
  case kSystemTitleBarText:
    // Qt has no title-bar role; the field colour reads well under default text.
    return theme.color(QPalette::Base);
  default:
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
  }
}

// Relative luminance, as the contrast ratios of the Web Content Accessibility Guidelines use it.
double Luminance(const QColor &colour) {
  auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text colour for a back colour the design sets without one: the theme's own where it reads
// on it (4.5:1), else black or white, whichever reads better; one of them always reaches 4.5:1.
QColor ReadableOn(const QColor &back, const QColor &themeText) {
  constexpr double kReadable = 4.5;
  if (ContrastRatio(themeText, back) >= kReadable)
    return themeText;
  const QColor black(Qt::black), white(Qt::white);
  return ContrastRatio(black, back) >= ContrastRatio(white, back) ? black : white;
}

} // namespace

void SetRole(QWidget *widget, QPalette::ColorRole role, Colour colour) {
  QPalette palette = widget->palette();
  const std::optional<QColor> resolved = ResolveColour(colour);
  palette.setColor(role, resolved ? *resolved : QApplication::palette(widget).color(role));
  widget->setPalette(palette);
}

void ColourLabel(QLabel *widget, Colour fore, Colour back, bool transparent) {
  SetRole(widget, QPalette::WindowText, fore);
  SetRole(widget, QPalette::Window, back);
  const bool paintsBack = !transparent && back != kDefaultColour;
  widget->setAutoFillBackground(paintsBack);
  // A back colour without a text colour (a system colour, say) gets a text colour that reads on
  // it under any theme: a dark theme's text on a light system colour would vanish.
  if (paintsBack && fore == kDefaultColour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText,
                     ReadableOn(palette.color(QPalette::Window),
                                QApplication::palette(widget).color(QPalette::WindowText)));
    widget->setPalette(palette);
  }
}

void ColourButton(QPushButton *widget, Colour back) {
  const std::optional<QColor> face = ResolveColour(back);
  const QPalette theme = QApplication::palette(widget);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Button, face ? *face : theme.color(QPalette::Button));
  palette.setColor(QPalette::ButtonText, face ? ReadableOn(*face, theme.color(QPalette::ButtonText))
                                              : theme.color(QPalette::ButtonText));
  widget->setPalette(palette);
}

namespace {

// Fusion keeps each button face it draws in the pixmap cache under a name made from the
// palette's cache key. A widget gets a palette with a new cache key each time one is set, even
// with colours it had before, and the cache keeps every name it is given, so every mode press
// grew memory for good. This style draws each button with the first palette it met that has the
// same colours: the faces are drawn, and named, once per set of colours.
class StoredPaletteStyle : public QProxyStyle {
public:
  explicit StoredPaletteStyle(QStyle *base) : QProxyStyle(base) {}

  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget) const override {
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    QStyleOptionButton stored = *button;
    stored.palette = Stored(button->palette);
    QProxyStyle::drawControl(element, &stored, painter, widget);
  }

private:
  // The program's buttons show a handful of colour sets; the bound only guards against a theme
  // that keeps inventing new ones.
  static constexpr std::size_t kMaxPalettes = 32;

  const QPalette &Stored(const QPalette &palette) const {
    for (const QPalette &known : palettes_)
      if (known == palette)
        return known;
    if (palettes_.size() >= kMaxPalettes)
      palettes_.pop_front();
    palettes_.push_back(palette);
    return palettes_.back();
  }

  mutable std::deque<QPalette> palettes_;
};

} // namespace

QStyle *ButtonStyle() {
  static QStyle *style = [] {
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion)
      return QApplication::style();
    auto *stored = new StoredPaletteStyle(fusion); // takes fusion over
    stored->setParent(qApp);
    return static_cast<QStyle *>(stored);
  }();
  return style;
}

} // namespace quibbix
