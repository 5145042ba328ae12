#pragma once
// How the design's colours reach the widgets under any desktop theme: system colours resolved
// from the theme's palette, text that keeps its contrast on the back colour it is given, and
// the style that draws buttons in their own colours.

#include <QPalette>

#include "engine/model.h"

class QLabel;
class QPushButton;
class QStyle;
class QWidget;

namespace quibbix {

// Sets one colour role of the widget's palette; kDefaultColour gives it the theme's colour back.
void SetRole(QWidget *widget, QPalette::ColorRole role, Colour colour);

// A label's text and back colours. A label that is transparent, or has the default back colour,
// paints no background.
void ColourLabel(QLabel *widget, Colour fore, Colour back, bool transparent);

// A button's face colour; the engine sets no caption colour, so the caption gets one that reads
// on the face.
void ColourButton(QPushButton *widget, Colour back);

// The Fusion style draws a push button from its palette's button colour, so back colours show
// whatever the desktop theme is.
QStyle *ButtonStyle();

} // namespace quibbix
