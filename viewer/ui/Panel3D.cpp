/*
 * Builds the raised, centred caption panels and the two fonts of the viewer's windows. A panel
 * shrinks its inherited font by quarter points, down to 6, until the caption fits inside its
 * frame.
 */
#include "viewer/ui/Panel3D.h"

#include <QFontMetrics>

namespace quorvane {

Panel3D::Panel3D(const QString &caption, const QRect &geometry, QWidget *parent) : QLabel(caption, parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAlignment(Qt::AlignCenter);
    setGeometry(geometry);
    // The classic face is rarely installed and its stand-ins are wider: a smaller
    // size keeps the caption whole.
    QFont fitted = font();
    // A 100-pixel panel with a 2-pixel frame leaves 94 pixels for the caption.
    const int room = geometry.width() - 2 * frameWidth() - 2;
    while (fitted.pointSizeF() > 6 && QFontMetrics(fitted).horizontalAdvance(caption) > room)
        fitted.setPointSizeF(fitted.pointSizeF() - 0.25);
    // Left unchanged, the font stays inherited from the window.
    if (fitted != font())
        setFont(fitted);
}

QFont viewerWindowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

QFont viewerListFont()
{
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(8.25);
    return font;
}

} // namespace quorvane
