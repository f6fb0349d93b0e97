/*
 * Parses the program's own command-line options, writes its help text, moves into a data folder,
 * and keeps top-level windows inside a screen's available area. The placement helpers work on
 * frame rectangles: frameInside shifts a frame into an area, while framePosition and
 * clientSizeInside grow or shrink client sizes by the frame margins seen last. Those margins live
 * in s_frameMargins, which only moveOnScreen updates, so placement before the first window has a
 * frame assumes none. keepWindowsOnScreen installs one application-wide event filter that calls
 * moveOnScreen when a window is first exposed after being shown.
 */
#include "platform/WindowStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace quorvane {

namespace {

// The frame of the last window seen with one: a window about to open gets the
// same decoration as those before it.
QMargins s_frameMargins;

// Name of a dynamic property that marks a window as already checked during its current showing.
const char *const CheckedProperty = "quorvaneOnScreenChecked";

bool isPlacedWindow(const QWindow *window)
{
    const Qt::WindowType type = window->type();
    // Popups, tool tips and other windows that are not top-level plain windows or dialogs are
    // never moved.
    return window->isTopLevel() && (type == Qt::Window || type == Qt::Dialog);
}

// Looks at each window once per showing, when it is first exposed: by then the
// window manager has put its frame around it.
class OnScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Every other event passes through; the filter never consumes one, as each path returns
        // false.
        if (type != QEvent::Expose && type != QEvent::Hide)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !isPlacedWindow(window))
            return false;
        if (type == QEvent::Hide) {
            // Clearing the mark on Hide lets the window's next showing be checked again.
            window->setProperty(CheckedProperty, false);
        } else if (window->isExposed() && !window->property(CheckedProperty).toBool()) {
            window->setProperty(CheckedProperty, true);
            WindowStart::moveOnScreen(window);
        }
        return false;
    }
};

} // namespace

WindowStart WindowStart::parse(const QStringList &arguments)
{
    WindowStart start;
    for (const QString &argument : arguments) {
        // Arguments after "--" are not read, so an option placed there is not taken.
        if (argument == u"--")
            break;
        // Unknown arguments are skipped, which leaves Qt's own options to Qt; a repeated option
        // only sets the same flag again.
        if (argument == u"--version")
            start.version = true;
        else if (argument == u"--help" || argument == u"-h")
            start.help = true;
        else if (argument == QLatin1StringView(DataFolderOption))
            start.dataFolder = true;
    }
    return start;
}

QString WindowStart::helpText(const QString &program)
{
    return QStringLiteral("Usage: %1 [--data-folder]\n"
                          "  or:  %1 --help | --version\n"
                          "\n"
                          "Shows the anemometer's readings on a serial port (air velocity or flow,\n"
                          "temperature or area) with their minimum, maximum and limit alarms, records\n"
                          "them, downloads its datalogger, views, prints, plots and reports on recording\n"
                          "files, takes duct traverses and publishes the readings to an MQTT broker.\n"
                          "\n"
                          "The saved port (commport.dat) and files named without a folder are in the\n"
                          "folder the program is started in.\n"
                          "\n"
                          "Options:\n"
                          "      --data-folder  work in the per-user data folder instead (usually\n"
                          "                     ~/.local/share/Quorvane); the desktop menu starts the\n"
                          "                     program this way\n"
                          "  -h, --help         show this help and exit\n"
                          "      --version      show the version and exit\n")
        .arg(program);
}

bool WindowStart::enterFolder(const QString &folder, QString *error)
{
    // An empty name means the system gave no such location; it is refused before anything is
    // created.
    if (folder.isEmpty()) {
        *error = QStringLiteral("the system names no per-user data folder");
        return false;
    }
    // mkpath also succeeds when the folder already exists, and it creates missing parent folders.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1 cannot be created").arg(folder);
        return false;
    }
    if (!QDir::setCurrent(folder)) {
        *error = QStringLiteral("%1 cannot be entered").arg(folder);
        return false;
    }
    return true;
}

QRect WindowStart::frameInside(const QRect &frame, const QRect &available)
{
    // An empty area, as availableArea gives when there is no screen, leaves the frame where it is.
    if (available.isEmpty())
        return frame;
    // Example: a 400x300 frame at (900,50) in a 1024x768 area at (0,0) has its right edge at 1299
    // > 1023, so it moves to x = 624; its other edges already fit.
    QRect placed = frame;
    // Right and bottom first, so that a frame larger than the area ends with
    // its top-left corner on it.
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return placed;
}

QRect WindowStart::availableArea(const QPoint &point)
{
    const QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen the empty rectangle makes callers skip placement.
    return screen ? screen->availableGeometry() : QRect();
}

QMargins WindowStart::frameMargins()
{
    return s_frameMargins;
}

QPoint WindowStart::framePosition(const QPoint &wanted, const QSize &clientSize)
{
    // The frame is the client size grown by the margins seen last; e.g. 640x480 with margins 1,
    // 30, 1, 1 gives 642x511.
    const QRect frame(wanted, clientSize.grownBy(s_frameMargins));
    // The screen is chosen by the wanted corner alone, so the frame is kept inside that screen's
    // area.
    return frameInside(frame, availableArea(wanted)).topLeft();
}

QSize WindowStart::clientSizeInside(const QSize &clientSize, const QPoint &at)
{
    const QRect available = availableArea(at);
    if (available.isEmpty())
        return clientSize;
    // Example: a 1280x720 area with margins 1, 30, 1, 1 leaves room for 1278x689, so a wanted
    // 1400x600 becomes 1278x600.
    return clientSize.boundedTo(available.size().shrunkBy(s_frameMargins));
}

void WindowStart::keepWindowsOnScreen()
{
    // One keeper per application, gone with it.
    static QPointer<OnScreenKeeper> keeper;
    QCoreApplication *application = QCoreApplication::instance();
    // Nothing is installed before a QCoreApplication exists, and a second call does nothing while
    // the keeper lives.
    if (!application || keeper)
        return;
    keeper = new OnScreenKeeper(application);
    application->installEventFilter(keeper);
}

void WindowStart::moveOnScreen(QWindow *window)
{
    // Margins stay null until the window manager frames the window; in that case the last known
    // margins are kept for the windows that follow.
    const QMargins margins = window->frameMargins();
    if (!margins.isNull())
        s_frameMargins = margins;
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // A frame that already lies inside its screen's area is left alone.
    if (available.isEmpty() || available.contains(frame))
        return;

    QSize client = window->size();
    const QSize room = available.size().shrunkBy(margins);
    if (client.width() > room.width() || client.height() > room.height()) {
        // The minimum size wins over the room, so a window that cannot shrink enough stays larger,
        // and frameInside then keeps its top-left corner on the area.
        client = client.boundedTo(room).expandedTo(window->minimumSize());
        if (client != window->size())
            window->resize(client);
    }
    // The frame is rebuilt from the possibly smaller client size and the current margins; the
    // window moves only when the corner changes.
    const QRect placed = frameInside(QRect(frame.topLeft(), client.grownBy(margins)), available);
    if (placed.topLeft() != frame.topLeft())
        window->setFramePosition(placed.topLeft());
}

} // namespace quorvane
