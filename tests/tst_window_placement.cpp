// Where windows open: by their frame's top-left corner, and inside the screen's
// available area on a 1366x768 laptop screen, at scale 1 and at scale 2 (where
// the screen is 683x384 in the windows' own units). The screen is the offscreen
// platform's, given its size by a configuration file before the application
// starts; scale 2 runs this program again with QT_SCALE_FACTOR=2.

#include "platform/WindowStart.h"
#include "tests/support/MainWindowFixture.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryFile>
#include <QWindow>
#include <QtTest>

using namespace quorvane;

namespace {

const char *const ChildVariable = "QUORVANE_PLACEMENT_SCALE_TWO";

QString describe(const QWidget *window)
{
    const QRect f = window->frameGeometry();
    return QStringLiteral("%1: frame %2,%3 %4x%5")
        .arg(window->windowTitle())
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height());
}

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        WindowStart::keepWindowsOnScreen();
        QVERIFY(QGuiApplication::primaryScreen());
    }

    void frameInside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("placed");
        // Placed in an area of 1366 x 740 at the origin.
        QTest::newRow("inside stays") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
        QTest::newRow("above the top") << QRect(0, -20, 300, 200) << QRect(0, 0, 300, 200);
        QTest::newRow("left of the area") << QRect(-5, 30, 300, 200) << QRect(0, 30, 300, 200);
        QTest::newRow("past the right") << QRect(1200, 30, 300, 200) << QRect(1066, 30, 300, 200);
        QTest::newRow("below the bottom") << QRect(40, 700, 300, 200) << QRect(40, 540, 300, 200);
        QTest::newRow("past both") << QRect(1300, 700, 300, 200) << QRect(1066, 540, 300, 200);
        // Larger than the area: the title bar stays reachable at the top-left.
        QTest::newRow("too tall") << QRect(100, 100, 300, 900) << QRect(100, 0, 300, 900);
        QTest::newRow("too wide and high") << QRect(50, 50, 1500, 800) << QRect(0, 0, 1500, 800);
    }

    void frameInside()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, placed);
        QCOMPARE(WindowStart::frameInside(frame, QRect(0, 0, 1366, 740)), placed);
        QCOMPARE(WindowStart::frameInside(frame, QRect()), frame);
    }

    void theScreenIsALaptopScreen()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int scale = qEnvironmentVariableIsSet(ChildVariable) ? 2 : 1;
        QCOMPARE(screen->geometry(), QRect(0, 0, 1366 / scale, 768 / scale));
    }

    // Every window the main window opens, at once, each inside the available area.
    void everyWindowOpensOnTheScreen()
    {
        MainWindowFixture m;
        m.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m.window));
        // The main window's frame, not its inside, at the top-left corner.
        QCOMPARE(m.window.frameGeometry().topLeft(), QPoint(0, 0));

        for (const char *name : {"ReadOutRec", "AnalogMeter", "DigitalMeter", "RecMeter", "logger_DMM",
                                 "ViewFile", "PlotDataFromFile"}) {
            QAction *action = m.action(QString::fromLatin1(name));
            QVERIFY2(action, name);
            action->setEnabled(true);
            action->trigger();
        }
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        int checked = 0;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowType() == Qt::Popup)
                continue;
            QVERIFY(QTest::qWaitForWindowExposed(window));
            ++checked;
            // A window larger than the screen could not keep its frame inside: none is.
            QTRY_VERIFY2(available.contains(window->frameGeometry()), qPrintable(describe(window)));
            // The frame is there: the title bar is not outside the window's position.
            QVERIFY2(window->frameGeometry().top() < window->geometry().top(), qPrintable(describe(window)));
        }
        QVERIFY(checked >= 8);
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
    }

    // A window shown off the screen is brought back, once; the user may move it
    // off again afterwards.
    void aWindowOffTheScreenIsBroughtBack()
    {
        QWidget window;
        window.resize(200, 100);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        window.move(available.right() - 50, available.bottom() - 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(available.contains(window.frameGeometry()));
        QCOMPARE(window.frameGeometry().bottomRight(), available.bottomRight());

        // Moved off again: once the move has come back from the window system
        // (with whatever it brings along, delivered in order), it stands.
        window.move(available.right() - 50, 0);
        QTRY_COMPARE(window.windowHandle()->framePosition(), QPoint(available.right() - 50, 0));
        QCoreApplication::processEvents();
        QCOMPARE(window.frameGeometry().left(), available.right() - 50);
    }

    // A resizable window larger than the screen becomes as large as the screen.
    void aLargeWindowIsMadeSmaller()
    {
        QWidget window;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        window.resize(available.size() + QSize(300, 200));
        window.move(40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(available.contains(window.frameGeometry()));
        QCOMPARE(window.frameGeometry().size(), available.size());
    }

    void atScaleTwo()
    {
        if (qEnvironmentVariableIsSet(ChildVariable))
            QSKIP("this run is the one at scale 2");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(240000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    }
};

int main(int argc, char *argv[])
{
    // A laptop screen: 1366x768, with the frames the offscreen platform draws.
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/quorvane-screen-XXXXXX.json"));
    if (!config.open())
        return 2;
    config.write(R"({"windowFrameMargins": true,
                     "screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    QApplication application(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
