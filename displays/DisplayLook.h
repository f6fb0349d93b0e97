#pragma once
// Fonts and colours the display windows share, and the measuring of texts that
// must fit a box. The windows' texts are set in Liberation Sans (a dependency of
// the package), whose widths match the classic sans faces the layouts were made
// for; another sans face stands in where it is missing, and the measuring keeps
// texts whole there too. Label colours are set through the palette.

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

// The face every window's texts are set in.
inline constexpr const char *TextFace = "Liberation Sans";

// 9.75 points bold: the texts of the boxes (the classic "System" font).
QFont boxFont();
// 8.25 points bold: the windows' own font (the classic "MS Sans Serif").
QFont windowFont();
// The largest size of `font`, down to 6 points, whose lines fit in `height` pixels.
QFont fittedFont(QFont font, int height);
// The largest size of `font`, down to 6 points, in which each of `texts` is at
// most `width` pixels wide: one size for a set of boxes of the same width.
QFont fontFittingAll(QFont font, const QStringList &texts, int width);
// Pixels from a text's start to its end, as painted in `font` (the advance,
// widened by a glyph that overhangs its advance).
int textWidth(const QFont &font, const QString &text);

// The desktop's window colours (white ground, black text on most desktops).
QColor systemWindowColor();
QColor systemWindowTextColor();

void colorWidget(QWidget *widget, const QColor &background, const QColor &foreground);

} // namespace quorvane
