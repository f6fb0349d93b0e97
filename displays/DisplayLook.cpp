#include "displays/DisplayLook.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

namespace quorvane {

namespace {

QFont classicFont(const char *family, double points)
{
    QFont font(QString::fromLatin1(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

QFont boxFont()
{
    return classicFont("System", 9.75);
}

QFont windowFont()
{
    return classicFont("MS Sans Serif", 8.25);
}

QFont fittedFont(QFont font, int height)
{
    while (font.pointSizeF() > 6 && QFontMetrics(font).height() > height)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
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
    widget->setAutoFillBackground(true);
}

} // namespace quorvane
