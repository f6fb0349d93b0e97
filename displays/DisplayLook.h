#pragma once
// Fonts and colours the display windows share: the classic face names with a
// sans-serif fallback, since those fonts are rarely installed, and label colours
// set through the palette.

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace quorvane {

namespace look {
const QColor LightGreen(128, 255, 128);
const QColor LightYellow(255, 255, 128);
const QColor AlarmRed(255, 0, 0);
} // namespace look

// "System" 9.75 bold: the texts of the boxes.
QFont boxFont();
// "MS Sans Serif" 8.25 bold: the windows' own font.
QFont windowFont();
// The largest size of `font`, down to 6 points, whose lines fit in `height` pixels.
QFont fittedFont(QFont font, int height);

// The desktop's window colours (white ground, black text on most desktops).
QColor systemWindowColor();
QColor systemWindowTextColor();

void colorWidget(QWidget *widget, const QColor &background, const QColor &foreground);

} // namespace quorvane
