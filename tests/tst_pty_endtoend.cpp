// End to end through a real serial device: the main window on the real port
// class, a pseudo-terminal standing in for the cable, and a meter that streams
// frames into it. Also the cable pulled out and plugged in again.

#include "app/BoxLabel.h"
#include "meter/QtSerialComm.h"
#include "support/FakeClock.h"
#include "support/PseudoTerminal.h"
#include "support/ScriptedDialogs.h"
#include "support/WatchedComm.h"
#include "tests/support/DeviceLink.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/StreamingMeter.h"
#include "tests/support/TestFrames.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>

using namespace quorvane;

namespace {

// The main window on the real port, started from a saved "1".
struct Program {
    explicit Program(SerialComm &port) : w(&port)
    {
        QFile saved(w.folder.filePath(QStringLiteral("commport.dat")));
        if (!saved.open(QIODevice::WriteOnly) || saved.write("1\r\n") != 3)
            qFatal("cannot write commport.dat");
        saved.close();
        w.window.openSavedPort();
        w.window.show();
    }
    QString value() const { return w.box(7); }

    MainWindowFixture w;
};

constexpr int Patience = 10000; // ms; a reopen cycle takes 2.4 s

} // namespace

class PtyEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void framesReachTheValueBox();
    void pulledOutAndPluggedInAgain();
};

void PtyEndToEndTest::framesReachTheValueBox()
{
    PseudoTerminal cable;
    QVERIFY(cable.isOpen());
    const QString path = cable.slavePath();
    QtSerialComm comm([path] { return PortNames({}, {path}); });
    WatchedComm watched(comm);
    Program program(watched);
    QVERIFY2(program.w.dialogs.messages().isEmpty(), qPrintable(program.w.dialogs.messages().join(u'|')));
    QVERIFY(comm.isOpen());
    QVERIFY(program.w.session().isPolling());
    // Nothing is sent at start-up: not by the time the reception has ticked a
    // few times on the silent line (the blank that wakes a meter comes only
    // with a reopen, after eleven).
    QTRY_VERIFY_WITH_TIMEOUT(watched.looks >= 3, Patience);
    QCOMPARE(watched.sent, QList<QByteArray>());
    QCOMPARE(cable.read(), QByteArray());

    StreamingMeter meter;
    meter.bytes = velocityFrame({0, 1, 2, 3});
    meter.terminal = &cable;
    QTRY_COMPARE_WITH_TIMEOUT(program.value(), QStringLiteral("01.23"), Patience);
    QCOMPARE(program.w.box(5), QStringLiteral("m/s"));
    QCOMPARE(program.w.box(18), QStringLiteral("25.3 C"));

    meter.bytes = velocityFrame({4, 5, 6, 7});
    QTRY_COMPARE_WITH_TIMEOUT(program.value(), QStringLiteral("45.67"), Patience);
    QVERIFY(program.w.widget(QStringLiteral("Warning"))->isHidden());
}

void PtyEndToEndTest::pulledOutAndPluggedInAgain()
{
    // COM 1 is a stable link name, as /dev/serial/by-id gives one, that points
    // at whichever terminal is the meter's cable now.
    QTemporaryDir links;
    QVERIFY(links.isValid());
    const DeviceLink link(links.path());
    qputenv("QUORVANE_COM1", QFile::encodeName(link.path));

    auto first = std::make_unique<PseudoTerminal>();
    QVERIFY(first->isOpen());
    QVERIFY(link.pointAt(first->slavePath()));
    QtSerialComm comm; // the program's own port names, from the environment
    Program program(comm);
    QVERIFY2(program.w.dialogs.messages().isEmpty(), qPrintable(program.w.dialogs.messages().join(u'|')));

    StreamingMeter meter;
    meter.bytes = velocityFrame({0, 1, 2, 3});
    meter.terminal = first.get();
    QTRY_COMPARE_WITH_TIMEOUT(program.value(), QStringLiteral("01.23"), Patience);

    // Pulled out: the device and its stable name go away (the terminal's own
    // number may soon belong to someone else's terminal); the program shows a
    // silent meter.
    meter.terminal = nullptr;
    first.reset();
    QVERIFY(link.remove());
    // The port notices at once, well before a reopen cycle would.
    QTRY_VERIFY_WITH_TIMEOUT(!comm.isOpen(), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(program.value(), QStringLiteral("NO COM"), Patience);
    QCOMPARE(program.w.widget<QLabel>(QStringLiteral("Warning"))->text(), QStringLiteral("NO COM"));
    QVERIFY(program.w.widget<QLabel>(QStringLiteral("Warning"))->isVisible());
    // Meanwhile reopening fails and says why.
    QTRY_VERIFY_WITH_TIMEOUT(
        program.w.widget<QLabel>(QStringLiteral("Warning"))->toolTip().contains(u"is missing"), Patience);
    QVERIFY(!comm.isOpen());

    // Plugged in again: a new terminal appears under the same name.
    PseudoTerminal second;
    QVERIFY(second.isOpen());
    QVERIFY(link.pointAt(second.slavePath()));
    QTRY_VERIFY_WITH_TIMEOUT(comm.isOpen(), Patience);
    QByteArray sent; // the reopen wakes the meter with a blank
    QTRY_COMPARE_WITH_TIMEOUT((sent += second.read(), sent), QByteArray(" "), Patience);
    meter.bytes = velocityFrame({0, 9, 8, 7});
    meter.terminal = &second;
    QTRY_COMPARE_WITH_TIMEOUT(program.value(), QStringLiteral("09.87"), Patience);
    QCOMPARE(program.w.widget<QLabel>(QStringLiteral("Warning"))->text(), QString());
    qunsetenv("QUORVANE_COM1");
}

QTEST_MAIN(PtyEndToEndTest)
#include "tst_pty_endtoend.moc"
