#include "displays/DisplayWindow.h"

#include <QKeyEvent>

namespace quorvane {

DisplayWindow::DisplayWindow(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_main(mainWindow)
{
}

QRect DisplayWindow::mainWindowFrame() const
{
    return m_main ? m_main->frameGeometry() : QRect();
}

void DisplayWindow::giveFocusToMainWindow()
{
    if (isVisible() && m_main && m_main->isVisible())
        m_main->activateWindow();
}

void DisplayWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        giveFocusToMainWindow();
    else
        QWidget::keyPressEvent(event);
}

} // namespace quorvane
