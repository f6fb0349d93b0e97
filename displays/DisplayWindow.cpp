/*
 * Gives each display a parentless top-level window with its own title-bar flags and a guarded
 * pointer to the main window, used for placement and for handing the keyboard back.
 */
#include "displays/DisplayWindow.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace quorvane {

DisplayWindow::DisplayWindow(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_main(mainWindow)
{
}

QRect DisplayWindow::mainWindowFrame() const
{
    // The guarded pointer turns null once the main window is destroyed, which yields the empty
    // rectangle.
    return m_main ? m_main->frameGeometry() : QRect();
}

void DisplayWindow::layOutMenuBarAndArea(QWidget *menuBar, QWidget *area, const QSize &areaSize)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(area);
    // The menu bar's hinted height is added so the area itself gets areaSize; activate applies the
    // layout at once.
    resize(areaSize + QSize(0, menuBar->sizeHint().height()));
    layout->activate();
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
