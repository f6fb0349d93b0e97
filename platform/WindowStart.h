#pragma once
// The few options of the window program, read before any window exists (so that
// --version and --help work without a display), the move into the per-user
// data folder that a start from the desktop menu asks for, and where windows
// open. Options the program does not know are left alone: Qt reads its own
// (-platform, -style, ...).
// Window positions are those of the whole window, frame and title bar included,
// and every window opens inside the screen's available area (without panels),
// so its title bar can always be reached.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWindow;

namespace quorvane {

struct WindowStart {
    bool version = false;
    bool help = false;
    // Work in the per-user data folder instead of the folder the program was started in.
    bool dataFolder = false;

    static constexpr const char *DataFolderOption = "--data-folder";

    // `arguments` without the program name.
    static WindowStart parse(const QStringList &arguments);
    static QString helpText(const QString &program);

    // Creates `folder` when missing and makes it the working folder; on failure
    // the working folder stays as it was and `error` says why.
    static bool enterFolder(const QString &folder, QString *error);

    // `frame` moved just enough to lie inside `available`; a frame larger than
    // the area keeps its top-left corner (the title bar) on it.
    static QRect frameInside(const QRect &frame, const QRect &available);
    // The available area of the screen under `point`, of the primary screen
    // when no screen holds it; an empty rectangle without any screen.
    static QRect availableArea(const QPoint &point);
    // The frame a window of `clientSize` gets around it: the one seen on the
    // windows shown so far, none before the first one.
    static QMargins frameMargins();
    // The top-left corner of the frame for a window of `clientSize` that should
    // open with its frame at `wanted`: inside the available area of its screen.
    // Give it to QWidget::move() once the window has its size.
    static QPoint framePosition(const QPoint &wanted, const QSize &clientSize);
    // The largest client size up to `clientSize` whose frame fits the available
    // area under `at`: resizable windows shrink to it on a small screen.
    static QSize clientSizeInside(const QSize &clientSize, const QPoint &at);

    // Watches every top-level window of the application from now on: when one
    // is shown and its frame is known, a frame that does not lie inside the
    // available area is moved (and a resizable window made smaller) until it does.
    // A window the user moves afterwards stays where it is put.
    static void keepWindowsOnScreen();
    // What keepWindowsOnScreen() does to one window now.
    static void moveOnScreen(QWindow *window);
};

} // namespace quorvane
