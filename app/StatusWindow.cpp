/*
 * Builds the status window: a white, fixed-size top-level window placed in twips, holding one
 * centred label that text() and setText() read and write. Its width comes from widthFor, and
 * changeEvent reapplies that width whenever the title changes.
 */
#include "app/StatusWindow.h"

#include "common/Twips.h"
#include "displays/DisplayLook.h"
#include "platform/QtDialogs.h"

#include <QEvent>

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

StatusWindow::StatusWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Initializing"));
    // The main window's face: a second family would cost its own font set-up at start.
    setFont(windowFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The font is set first because the width measures the title with these metrics; the height
    // stays twips(465), since a title change resets only the width.
    setFixedSize(widthFor(windowTitle(), fontMetrics()), twips(465));
    move(twips(4485), twips(315));

    Text1 = new QLabel(this);
    Text1->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Text1);
}

int StatusWindow::widthFor(const QString &title, const QFontMetrics &metrics)
{
    if (title.isEmpty())
        return twips(1500);
    // The twips(1500) floor holds for any title; a longer title adds the title bar's extra to its
    // measured advance.
    return std::max(twips(1500), metrics.horizontalAdvance(title) + QtDialogs::TitleBarExtra);
}

void StatusWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange)
        setFixedWidth(widthFor(windowTitle(), fontMetrics()));
    QWidget::changeEvent(event);
}

QString StatusWindow::text() const
{
    return Text1->text();
}

void StatusWindow::setText(const QString &text)
{
    Text1->setText(text);
}

} // namespace quorvane
