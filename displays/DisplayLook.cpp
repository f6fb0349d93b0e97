/*
 * Builds the shared bold fonts and shrinks a font in quarter-point steps until a line height or a
 * set of widths fits. It also measures painted text width and sets widgets' colours through their
 * palettes.
 */
#include "displays/DisplayLook.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

QFont classicFont(double points)
{
    QFont font;
    // Arial is named as the next face when the first is absent, with a sans-serif hint after that.
    font.setFamilies({QString::fromLatin1(TextFace), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

QFont boxFont()
{
    return classicFont(9.75);
}

QFont windowFont()
{
    return classicFont(8.25);
}

QFont fittedFont(QFont font, int height)
{
    // From 9.75 or 8.25 points the quarter steps land exactly on 6, where shrinking stops even if
    // the text still does not fit.
    while (font.pointSizeF() > 6 && QFontMetrics(font).height() > height)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

QFont fontFittingAll(QFont font, const QStringList &texts, int width)
{
    const auto fits = [&] {
        for (const QString &text : texts) {
            if (textWidth(font, text) > width)
                return false;
        }
        return true;
    };
    while (font.pointSizeF() > 6 && !fits())
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

int textWidth(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const double inked = metrics.boundingRect(text).right();
    // The larger of advance and inked right edge, rounded up, so a final overhanging glyph is not
    // cut off.
    return int(std::ceil(std::max(metrics.horizontalAdvance(text), inked)));
}

QColor systemWindowColor()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor systemWindowTextColor()
{
    return QApplication::palette().color(QPalette::WindowText);
}

void colorWidget(QWidget *widget, const QColor &background, const QColor &foreground)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, foreground);
    widget->setPalette(palette);
    // Without automatic fill the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

} // namespace quorvane
