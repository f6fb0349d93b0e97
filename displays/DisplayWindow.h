#pragma once
// What every live display window shares: a top-level window without a minimise
// button, placed relative to the main window, that hands the keyboard back to
// the main window on Esc. Closing or hiding the main window's displays is the
// owner's business.

#include <QPointer>
#include <QWidget>

namespace quorvane {

class DisplayWindow : public QWidget {
    Q_OBJECT
public:
    explicit DisplayWindow(QWidget *mainWindow);

protected:
    // The main window's outer rectangle, or an empty one when there is none.
    QRect mainWindowFrame() const;
    // Lays the window out as a menu bar over one area that takes all the rest,
    // and sizes it so the area gets `areaSize`.
    void layOutMenuBarAndArea(QWidget *menuBar, QWidget *area, const QSize &areaSize);
    // Gives the keyboard focus back to the main window, when both are on the screen:
    // a hidden window laid out by a feed must not pull the main window forward.
    void giveFocusToMainWindow();

    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QWidget> m_main;
};

} // namespace quorvane
