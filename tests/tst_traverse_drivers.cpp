// One traverse run, two drivers: the same script through the Traverse window
// (its keys and the scripted dialogs) and through quorvane-cli traverse's entry
// (lines on a pipe), both on a meter in memory, writes the same bytes. The
// script loses its file's folder halfway: the point stays in memory, both say
// why, and both save the traverse elsewhere and go on there.

#include "cli/CliTool.h"
#include "cli/TraverseCommand.h"
#include "session/LiveSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/NamedChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"
#include "traverse/TraverseFile.h"
#include "traverse/TraverseSession.h"
#include "traverse/ui/TraverseWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

using namespace quorvane;

namespace {

// Both drivers stamp their records with this one instant, through the window's time source and the
// command's now seam, so the two files can match byte for byte.
const QDateTime When(QDate(2024, 5, 6), QTime(10, 15, 30));

// The readings of each take, in order: A1, A3, A3 again, then A4 to B6.
QList<QList<int>> takes()
{
    // Twelve takes in all: A1 gets three readings, A3 gets one, and the redo of A3 gets one more
    // (530 hundredths, so 5.30). The loop adds nine takes of two readings each, from i = 3 (430
    // and 435) to i = 11 (510 and 515). The index next walks this list once per take in either
    // driver.
    QList<QList<int>> all{{480, 520, 500}, {510}, {530}};
    for (int i = 3; i < 12; ++i)
        all.append({400 + 10 * i, 405 + 10 * i});
    return all;
}

QByteArray velocity(int hundredths)
{
    // The last four payload bytes are the decimal digits of the hundredths, thousands first: 530
    // gives 0, 5, 3, 0. Only four digits fit, so a value of 10000 or more loses its leading
    // digits.
    return frameBytes(Status{}, {0, 2, 5, 3, quint8(hundredths / 1000 % 10), quint8(hundredths / 100 % 10),
                                 quint8(hundredths / 10 % 10), quint8(hundredths % 10)});
}

void receive(MemorySerialComm &comm, LiveSession &live, int hundredths)
{
    // Feeding the bytes and then calling receptionTick at once makes the session handle the frame
    // now. Each reading therefore lands in whichever take is running at that moment, with no timer
    // involved.
    comm.feed(velocity(hundredths));
    live.receptionTick();
}

} // namespace

class TestTraverseDrivers : public QObject {
    Q_OBJECT
private slots:
    void sameScriptSameBytes();
};

// The window run goes first and saves into its own temporary folder. The command-line run then
// repeats the script in another folder, and only the two elsewhere files are compared at the end.
void TestTraverseDrivers::sameScriptSameBytes()
{
    const QList<QList<int>> readings = takes();

    // The window.
    QTemporaryDir windowFolder;
    // The sub folder exists only so that it can be removed after A1, which makes every later write
    // to sub/t.csv fail.
    QVERIFY(QDir(windowFolder.path()).mkdir(QStringLiteral("sub")));
    const QString windowFile = windowFolder.filePath(QStringLiteral("sub/t.csv"));
    const QString windowElsewhere = windowFolder.filePath(QStringLiteral("elsewhere.csv"));
    {
        MemorySerialComm comm;
        comm.setPortNumber(1);
        // The window run opens the port itself; the command-line run below leaves it closed and
        // names it with --port COM1 instead.
        comm.open();
        FakeClock clock;
        Globals globals;
        LiveSession live{globals, comm, clock, windowFolder.path()};
        ScriptedDialogs dialogs;
        TraverseWindow window{live, dialogs};
        window.run().setTimeSource([] { return When; });
        window.show();
        // Key clicks go to the focused widget, so the window must be active before the first one.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // When no widget has focus, keys go to the window itself rather than to a null widget.
        const auto focus = [&] {
            return QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        };
        const auto alt = [&](Qt::Key letter) { QTest::keyClick(focus(), letter, Qt::AltModifier); };
        int next = 0;
        // Alt+R starts the redo of the last point; any other key is a plain press. QTRY_VERIFY
        // waits for the take to be running, so the readings fed next are counted in it.
        // dwellElapsed then ends the take at once instead of waiting out a dwell on a clock.
        const auto take = [&](Qt::Key key) {
            if (key == Qt::Key_R)
                alt(key);
            else
                QTest::keyClick(focus(), key);
            QTRY_VERIFY(window.take().running());
            for (int value : readings[next])
                receive(comm, live, value);
            ++next;
            window.take().dwellElapsed();
        };

        // These fields match the command's --round 200, --design 400 and --name arguments, and the
        // byte comparison at the end depends on that.
        namedChild<QLineEdit>(window, QStringLiteral("DuctName"))->setText(QStringLiteral("Supply 1"));
        namedChild<QLineEdit>(window, QStringLiteral("Width"))->setText(QStringLiteral("200"));
        namedChild<QLineEdit>(window, QStringLiteral("Design"))->setText(QStringLiteral("400"));
        // Alt+P asks the scripted dialogs for a file name, so the answer is queued before the key
        // is pressed.
        dialogs.fileAnswers.enqueue(windowFile);
        alt(Qt::Key_P);
        QTRY_VERIFY(window.traverse());
        // This lead-in reading comes before the first take, and the command's ready seam feeds the
        // same one. It is not among A1's samples, which the final check counts as 3.
        receive(comm, live, 500);
        take(Qt::Key_Space);

        // The folder goes: the skip of A2 is kept here, and said.
        QVERIFY(QDir(windowFolder.filePath(QStringLiteral("sub"))).removeRecursively());
        // Alt+S skips A2. Writing that skip to the removed folder fails, yet the record still
        // changes in memory.
        alt(Qt::Key_S);
        QTRY_COMPARE(window.traverse()->record(1).state, PointRecord::State::Skipped);
        // Exactly one message so far: the failed save of A2 is reported once.
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(
            dialogs.messages().last().startsWith(QStringLiteral("Cannot save point A2 in %1. The point is "
                                                                "kept here")
                                                     .arg(windowFile)),
            qPrintable(dialogs.messages().last()));
        // Save result cannot write there either: the traverse goes elsewhere.
        dialogs.fileAnswers.enqueue(windowElsewhere);
        // Alt+V writes to the current file first, fails and reports it, then asks for a new name,
        // which is the queued windowElsewhere.
        alt(Qt::Key_V);
        QTRY_COMPARE(window.fileName(), windowElsewhere);
        QCOMPARE(dialogs.messages().last(), QStringLiteral("Cannot write the result to %1.").arg(windowFile));
        // The skip of A2, which was held only in memory, reaches the new file too.
        QCOMPARE(TraverseFile::load(windowElsewhere).traverse->record(1).state, PointRecord::State::Skipped);

        take(Qt::Key_Space); // A3
        // Alt+R retakes A3 with the reading 530, which replaces the first A3 value.
        take(Qt::Key_R);     // A3 again
        while (next < readings.size())
            take(Qt::Key_Space);
        QVERIFY(window.traverse()->complete());
    }

    // The command line.
    QTemporaryDir cliFolder;
    QVERIFY(QDir(cliFolder.path()).mkdir(QStringLiteral("sub")));
    const QString cliFile = cliFolder.filePath(QStringLiteral("sub/t.csv"));
    const QString cliElsewhere = cliFolder.filePath(QStringLiteral("elsewhere.csv"));
    QByteArray out;
    QByteArray err;
    int status = -1;
    {
        MemorySerialComm comm;
        comm.setPortNumber(1);
        FakeClock clock;
        // A pipe stands in for standard input, so the script can be written in two parts while
        // runTraverse reads it.
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        QFile input;
        // AutoCloseHandle lets the QFile close the read end; the write end is closed by hand after
        // the last line.
        QVERIFY(input.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        // A1 first; the rest once A1 is in the file and its folder gone.
        QCOMPARE(::write(fds[1], "\n", 1), 1);
        // In the rest of the script, "s" skips A2 and "w" with the path saves the traverse
        // elsewhere. An empty line then takes A3, "r" retakes it, and nine more empty lines take
        // the remaining points, in the same order as the window's keys.
        QByteArray script = "s\nw " + cliElsewhere.toLocal8Bit() + "\n\nr\n";
        for (int i = 3; i < 12; ++i)
            script += '\n';
        QBuffer output;
        QBuffer errors;
        output.open(QIODevice::WriteOnly);
        errors.open(QIODevice::WriteOnly);
        CliStreams streams{input, output, errors};

        const CliCommand command = traverseCommand();
        QCommandLineParser parser;
        QString problem;
        // The arguments must parse to a run, not to help or an error, before runTraverse gets the
        // parser.
        QCOMPARE(CliTool::parse(command,
                                {QStringLiteral("--port"), QStringLiteral("COM1"), QStringLiteral("--round"),
                                 QStringLiteral("200"), QStringLiteral("--design"), QStringLiteral("400"),
                                 QStringLiteral("--name"), QStringLiteral("Supply 1"), QStringLiteral("-o"),
                                 cliFile},
                                parser, problem),
                 CliTool::Parsed::Run);
        int next = 0;
        // The seams hand the command the meter in memory, the fake clock and the fixed instant
        // that the window run used.
        TraverseSeams seams;
        seams.comm = &comm;
        seams.clock = &clock;
        seams.now = [] { return When; };
        seams.ready = [&](TraverseSession &run) {
            // The test ticks the reception, as in the window.
            run.live().SetPolling(0);
            // This is the same lead-in reading of 500 as in the window run, so both files see the
            // same reception.
            receive(comm, run.live(), 500);
            QObject::connect(&run, &TraverseSession::takeStarted, &run, [&] {
                // singleShot(0) defers the work until the takeStarted emission has returned. The
                // lambda then feeds this take's readings and ends its dwell, as the window's take
                // lambda does.
                QTimer::singleShot(0, &run, [&] {
                    for (int value : readings[next])
                        receive(comm, run.live(), value);
                    ++next;
                    run.take().dwellElapsed();
                });
            });
            QObject::connect(&run, &TraverseSession::saveFailed, &run, [&] {
                // Nothing lost, and the folder stays gone for the "w FILE" line.
                QCOMPARE(run.traverse()->record(1).state, PointRecord::State::Skipped);
            });
            QObject::connect(&run, &TraverseSession::pointTaken, &run, [&](int index) {
                // Only A1 triggers this. After it, the folder is removed and the rest of the
                // script is written, so the skip of A2 meets a missing folder. Closing the write
                // end gives the reader end of file after the last line.
                if (index != 0)
                    return;
                QVERIFY(QDir(cliFolder.filePath(QStringLiteral("sub"))).removeRecursively());
                QCOMPARE(::write(fds[1], script.constData(), size_t(script.size())), script.size());
                ::close(fds[1]);
            });
        };
        // runTraverse runs the whole script inside this call; its status is checked after the
        // scope ends.
        status = runTraverse(parser, streams, seams);
        out = output.data();
        err = errors.data();
        // Every take in readings was started and fed, twelve in all.
        QCOMPARE(next, readings.size());
    }
    QCOMPARE(status, 0);
    // The command reports the failed save of A2 on the error stream, naming the file, as the
    // window's message does.
    QVERIFY2(err.startsWith("quorvane-cli: cannot save point A2 in " + cliFile.toLocal8Bit() + ": "),
             err.constData());
    QVERIFY2(out.contains("Saved in " + cliElsewhere.toLocal8Bit() + '\n'), out.constData());
    // Eleven of twelve points are done, with A2 the one skipped.
    QVERIFY(out.contains("Points: 11 of 12 (1 skipped, 0 not taken)"));

    const QByteArray windowBytes = readAll(windowElsewhere);
    const QByteArray cliBytes = readAll(cliElsewhere);
    // Both rows must be present in the window's file before the two files are required to be
    // identical byte for byte.
    QVERIFY(windowBytes.contains("\r\nA,2,"));
    QVERIFY(windowBytes.contains("\r\nresult,"));
    QCOMPARE(windowBytes, cliBytes);
    const TraverseFile::Loaded loaded = TraverseFile::load(cliElsewhere);
    QVERIFY(loaded.traverse && loaded.hasResults);
    // Record 2 holds the redo of A3 (530 hundredths, 5.3), so the last take of a point wins. A1's
    // three samples leave out the lead-in 500.
    QCOMPARE(loaded.traverse->record(2).velocity, 5.3);
    QCOMPARE(loaded.traverse->record(0).samples, 3);
}

QTEST_MAIN(TestTraverseDrivers)
#include "tst_traverse_drivers.moc"
