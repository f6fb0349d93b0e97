// Recording in the main window: the File menu through name, start and end, the
// append question, the line written after each sample, the "Recording !"
// notice, failures to create or write the file, and Print Data.

#include "app/Startup.h"
#include "app/StatusWindow.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace quorvane;

namespace {

// The value is right-aligned in 10 characters. For example, "02.50" gets 5 blanks. The value must
// be no longer than 10 characters.
QByteArray line(const char *time, const char *value)
{
    return QByteArray(time) + ",    m/s,     45.00," + QByteArray(10 - qstrlen(value), ' ') + value +
           ",   25.3 C,   Normal,Batt O.K.,\r\n";
}

// A snapshot of the File menu: the Name caption and whether Name, Start, Stop and Print Data are
// enabled. Comparing the whole snapshot checks every item at once.
struct Menus {
    QString caption;
    bool name, start, stop, print;
    bool operator==(const Menus &) const = default;
};

// QTest uses this overload to print a Menus value when a comparison fails. The string comes from
// QTest::toString, which QTest frees itself.
char *toString(const Menus &m)
{
    return QTest::toString(QStringLiteral("%1 name=%2 start=%3 stop=%4 print=%5")
                               .arg(m.caption)
                               .arg(m.name)
                               .arg(m.start)
                               .arg(m.stop)
                               .arg(m.print));
}

// A main-window fixture whose memory port is open from construction on, so frames can be fed in.
struct Window : MainWindowFixture {
    Window() { openMemoryPort(); }

    // Looks up the actions by object name and reads their caption and enabled state.
    Menus menus() const
    {
        const QAction *name = action(QStringLiteral("FileName"));
        return {name->text(), name->isEnabled(), action(QStringLiteral("FileStart"))->isEnabled(),
                action(QStringLiteral("FileStop"))->isEnabled(),
                action(QStringLiteral("Pdata"))->isEnabled()};
    }

    // A frame arrives and is received.
    void receive(std::array<int, 4> value) { MainWindowFixture::receive(velocityFrame(value)); }

    // The answer is queued before askRecordingFile, so the scripted input dialog returns it as if
    // typed.
    void name(const QString &path)
    {
        dialogs.inputAnswers << path;
        window.askRecordingFile();
    }

    QString path(const QString &name) const { return folder.filePath(name); }
};

// 9:05:07 in seconds since midnight: 32400 + 300 + 7 = 32707. The time box shows it as
// "09:05:07.0".
constexpr double At090507 = 9 * 3600 + 5 * 60 + 7.0;

} // namespace

class TestRecordingWindow : public QObject {
    Q_OBJECT

private slots:
    void wholeCycle()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        // Before the first reception tick every item is disabled, Name included.
        QCOMPARE(w.menus(), (Menus{"&Name", false, false, false, false}));
        w.session().receptionTick();
        QCOMPARE(w.menus(), (Menus{"&Name", true, false, false, false}));

        w.dialogs.inputAnswers << file;
        w.action(QStringLiteral("FileName"))->trigger();
        QCOMPARE(w.dialogs.asked.size(), 1);
        QCOMPARE(w.dialogs.asked[0].text, QStringLiteral("Enter the name of file to store data"));
        QCOMPARE(w.dialogs.asked[0].title, QStringLiteral("FILE NAME"));
        QCOMPARE(w.dialogs.asked[0].defaultText, QString());
        QVERIFY(QFile::exists(file));
        QCOMPARE(readAll(file), QByteArray());
        // Once a file is named, its caption carries the path and Start and Print Data become
        // enabled. Naming already created the empty file.
        QCOMPARE(w.menus(), (Menus{"&Name=" + file, true, true, false, true}));

        // A sample taken before recording starts is not written: the start asks
        // for a sample at the next tick, and that is the first line.
        w.receive({0, 1, 2, 3});
        w.sampleAt(At090507);
        QCOMPARE(readAll(file), QByteArray());

        // Start disables Name and Start, enables Stop, shows "Recording !" with an empty title,
        // and sets SampleTickCount to 0 so that the next tick takes a sample.
        w.action(QStringLiteral("FileStart"))->trigger();
        QCOMPARE(w.menus(), (Menus{"&Name=" + file, false, false, true, true}));
        QVERIFY(w.status.isVisible());
        QCOMPARE(w.status.text(), QStringLiteral("Recording !"));
        QCOMPARE(w.status.windowTitle(), QString());
        QCOMPARE(w.globals.SampleTickCount, 0);

        // A reception tick with no new sample adds nothing, even though recording is on.
        w.session().receptionTick();
        QCOMPARE(readAll(file), QByteArray());

        // The line of a sample carries the latest frame's value, and each sample is written once.
        w.receive({0, 2, 5, 0});
        // The frame {0, 2, 5, 0} gives the value "02.50", and sampleAt(+1) gives time
        // "09:05:08.0". The line joins the two.
        w.sampleAt(At090507 + 1);
        w.session().receptionTick();
        QCOMPARE(readAll(file), line("09:05:08.0", "02.50"));
        w.receive({0, 3, 0, 0});
        // 2.05 seconds later shows as 09:05:09.0.
        w.sampleAt(At090507 + 2.05);
        QCOMPARE(readAll(file), line("09:05:08.0", "02.50") + line("09:05:09.0", "03.00"));
        // LastRecordedTime follows the time of the last line written.
        QCOMPARE(w.session().recording().LastRecordedTime(), QStringLiteral("09:05:09.0"));

        w.action(QStringLiteral("FileStop"))->trigger();
        QCOMPARE(w.menus(), (Menus{"&Name", true, false, false, false}));
        QVERIFY(!w.status.isVisible());
        // After Stop, a further sample adds no line, so the file keeps 2.
        w.sampleAt(At090507 + 3);
        QCOMPARE(readAll(file).count('\n'), 2);
    }

    void nothingIsWrittenBeforeTheFirstSample()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        w.name(file);
        w.action(QStringLiteral("FileStart"))->trigger();
        // Frames by themselves never write. Only a sample does.
        for (int i = 0; i < 5; ++i)
            w.receive({0, 1, 2, 3});
        QCOMPARE(readAll(file), QByteArray());
        w.sampleAt(At090507);
        QCOMPARE(readAll(file), line("09:05:07.0", "01.23"));
    }

    void startMakesTheNextTickASample()
    {
        Window w;
        // With a sample time of 5, Start sets the counter to 4, and per this test's name that
        // makes the very next sampleTick take a sample.
        w.dialogs.inputAnswers << QStringLiteral("5");
        w.window.askSampleTime();
        w.name(w.path(QStringLiteral("run.txt")));
        w.action(QStringLiteral("FileStart"))->trigger();
        QCOMPARE(w.globals.SampleTickCount, 4);
        w.clock.seconds = At090507;
        w.session().sampleTick();
        QCOMPARE(w.session().boxes().text(ReadoutBoxes::Time), QStringLiteral("09:05:07.0"));
    }

    // The plot window stops polling while it is open; a sample from before that
    // must not open a recording started long after it.
    void aStaleSampleDoesNotOpenTheRecording()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        w.receive({0, 1, 2, 3});
        w.sampleAt(At090507);
        // Stops polling, as the plot window does, so no new frame or sample comes in.
        w.session().SetLinkPolling(0);
        QVERIFY(!w.session().isPolling());

        // 135 seconds later the boxes still hold the old sample's time.
        w.clock.seconds = At090507 + 135;
        w.name(file);
        // Start resumes polling.
        w.action(QStringLiteral("FileStart"))->trigger();
        QVERIFY(w.session().isPolling());
        // The old sample's time is already in the boxes, but it is not written into the new
        // recording.
        w.session().receptionTick();
        QCOMPARE(readAll(file), QByteArray());

        w.receive({0, 2, 5, 0});
        // 09:05:07 plus 136 seconds is 09:07:23, and that is the first line.
        w.sampleAt(At090507 + 136);
        QCOMPARE(readAll(file), line("09:07:23.0", "02.50"));
    }

    void appendYes()
    {
        Window w;
        const QString file = w.path(QStringLiteral("old.txt"));
        writeFile(file, line("08:00:00.0", "09.99"));
        w.dialogs.messageAnswers << Dialogs::Answer::Yes;
        w.name(file);
        // The first dialog asks for the name. The second asks whether to append.
        QCOMPARE(w.dialogs.asked.size(), 2);
        QCOMPARE(w.dialogs.asked[1].text, QStringLiteral("File exists, append data to it"));
        QCOMPARE(w.dialogs.asked[1].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(w.dialogs.asked[1].icon, Dialogs::Icon::Question);
        // Name stays disabled here because no reception tick has run yet, unlike in appendNo,
        // which runs one first.
        QCOMPARE(w.menus(), (Menus{"&Name=" + file, false, true, false, true}));

        w.action(QStringLiteral("FileStart"))->trigger();
        w.receive({0, 1, 2, 3});
        w.sampleAt(At090507);
        // The new line follows the file's old line.
        QCOMPARE(readAll(file), line("08:00:00.0", "09.99") + line("09:05:07.0", "01.23"));
    }

    void appendNoKeepsThePreviousName()
    {
        Window w;
        const QString first = w.path(QStringLiteral("first.txt"));
        const QString existing = w.path(QStringLiteral("existing.txt"));
        writeFile(existing, line("08:00:00.0", "09.99"));
        w.session().receptionTick();
        w.name(first);
        // With no queued answer, the scripted question comes back No.
        w.name(existing); // the question is answered No
        QCOMPARE(w.dialogs.messages(), QStringList{"File exists, append data to it"});
        // No leaves the earlier name in place, and the existing file is left untouched.
        QCOMPARE(w.menus(), (Menus{"&Name=" + first, true, true, false, true}));
        QCOMPARE(readAll(existing), line("08:00:00.0", "09.99"));
    }

    void cancelClearsTheName()
    {
        Window w;
        w.session().receptionTick();
        w.name(w.path(QStringLiteral("run.txt")));
        // No input answer is queued, so the dialog comes back cancelled, and that clears the name.
        w.window.askRecordingFile(); // Cancel
        // Print Data keeps its state, but with no file named it does nothing.
        QCOMPARE(w.menus(), (Menus{"&Name", true, false, false, true}));
        w.action(QStringLiteral("Pdata"))->trigger();
        QVERIFY(w.printer.documents.isEmpty());
    }

    // The file is created with its name as typed. Only the menu caption doubles the '&', so Qt
    // shows it instead of taking it as a shortcut marker.
    void nameWithAmpersandIsShownAsTyped()
    {
        Window w;
        const QString file = w.path(QStringLiteral("a&b.txt"));
        w.name(file);
        QCOMPARE(w.session().recording().fileName(), file);
        QCOMPARE(w.action(QStringLiteral("FileName"))->text(),
                 QString("&Name=" + QString(file).replace("&", "&&")));
        QVERIFY(QFile::exists(file));
    }

    void nameThatCannotBeCreated_data()
    {
        // "%1" is replaced by the fixture's folder path.
        QTest::addColumn<QString>("name"); // "%1" is the window's folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << "%1/gone/run.txt"
                                        << "No such file or directory";
        QTest::newRow("a folder") << "%1"
                                  << "Is a directory";
    }

    void nameThatCannotBeCreated()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        Window w;
        name.replace(QStringLiteral("%1"), w.folder.path());
        w.session().receptionTick();
        w.name(name);
        // The message names the path and the system's reason. The menus go back to "no file
        // named".
        QCOMPARE(w.dialogs.messages(),
                 QStringList{QStringLiteral("Cannot record into the file %1 (%2).").arg(name, reason)});
        QCOMPARE(w.menus(), (Menus{"&Name", true, false, false, false}));

        // A file named before stays named.
        const QString good = w.path(QStringLiteral("good.txt"));
        // A failed naming after a good one keeps the good name.
        w.name(good);
        w.name(name);
        QCOMPARE(w.menus(), (Menus{"&Name=" + good, true, true, false, true}));
    }

    // A line that cannot be written ends recording with a message naming the
    // file and the reason; the menus go back to "no file named".
    void writeFailureEndsRecording_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("folder removed") << "folder removed";
        QTest::newRow("file replaced by a folder") << "folder";
    }

    void writeFailureEndsRecording()
    {
        QFETCH(QString, kind);
        Window w;
        // The file sits in a subfolder so that removing the folder can take the file with it.
        QString file = w.path(QStringLiteral("sub/run.txt"));
        QString reason = QStringLiteral("No such file or directory");
        QVERIFY(QDir(w.folder.path()).mkdir(QStringLiteral("sub")));
        if (kind == u"disk full") {
            file = QStringLiteral("/dev/full");
            reason = QStringLiteral("No space left on device");
            // /dev/full exists, so the append question comes up and is answered Yes.
            w.dialogs.messageAnswers << Dialogs::Answer::Yes; // it exists
        }
        w.name(file);
        w.action(QStringLiteral("FileStart"))->trigger();
        w.receive({0, 1, 2, 3});
        if (kind == u"folder removed")
            QVERIFY(QDir(w.path(QStringLiteral("sub"))).removeRecursively());
        // The file that naming created is replaced by a folder of the same name, and opening it
        // for writing fails with "Is a directory".
        if (kind == u"folder") {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
            reason = QStringLiteral("Is a directory");
        }
        w.sampleAt(At090507);

        // Where the file went with its folder, the message does not promise its lines.
        const QString message = w.dialogs.messages().value(w.dialogs.messages().size() - 1);
        const QString kept = kind == u"folder removed"
                                 ? QStringLiteral("The file or its folder has been removed, and the lines "
                                                  "recorded before went with it.")
                                 : QStringLiteral("The lines recorded before are kept.");
        QCOMPARE(message, QStringLiteral("Recording ended: the file %1 cannot be written (%2). %3")
                              .arg(file, reason, kept));
        QCOMPARE(w.menus(), (Menus{"&Name", true, false, false, false}));
        QVERIFY(!w.status.isVisible());
        w.sampleAt(At090507 + 1); // no more tries, no more messages
        // Disk full counts two messages (the question and the failure). The others count only the
        // failure.
        QCOMPARE(w.dialogs.messages().size(), kind == u"disk full" ? 2 : 1);
    }

    void earlierLinesSurviveAFailedWrite()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        w.name(file);
        w.action(QStringLiteral("FileStart"))->trigger();
        w.receive({0, 1, 2, 3});
        w.sampleAt(At090507);
        w.sampleAt(At090507 + 1);

        // The disk takes only part of the third line.
        {
            // 73 × 2 + 20 = 166 bytes lets 20 bytes of the third line in. The file must end up
            // with just the two whole lines.
            const FileSizeLimit limit(73 * 2 + 20);
            QVERIFY(limit.isSet());
            w.sampleAt(At090507 + 2);
        }

        QCOMPARE(readAll(file), line("09:05:07.0", "01.23") + line("09:05:08.0", "01.23"));
        QVERIFY(w.dialogs.messages().value(0).contains(QStringLiteral("(File too large)")));
        QVERIFY(!w.session().recording().isRecording());
    }

    void lastRecordedTimeOutlivesARecording()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        w.name(file);
        w.action(QStringLiteral("FileStart"))->trigger();
        w.receive({0, 1, 2, 3});
        w.sampleAt(At090507);
        // Stop ends the recording, but the last recorded time is kept.
        w.action(QStringLiteral("FileStop"))->trigger();

        w.dialogs.messageAnswers << Dialogs::Answer::Yes;
        w.name(file);
        w.action(QStringLiteral("FileStart"))->trigger();
        // The boxes still hold the 09:05:07.0 sample, which was written before Stop, so appending
        // to the same file does not write it again.
        w.session().receptionTick(); // the sample written before is not written again
        QCOMPARE(readAll(file), line("09:05:07.0", "01.23"));
        w.sampleAt(At090507 + 1);
        QCOMPARE(readAll(file), line("09:05:07.0", "01.23") + line("09:05:08.0", "01.23"));
    }

    void holdIsRecordedWithTheLastFunctionAndBattery()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        w.name(file);
        w.action(QStringLiteral("FileStart"))->trigger();
        QByteArray low = velocityFrame({0, 1, 2, 3});
        // Per the frame comments, 0x08 in byte 4 marks the battery low and function Normal is
        // 0x00.
        low[4] = 0x08 | 0x00; // battery low, Normal
        w.memoryComm.feed(low);
        w.session().receptionTick();
        QByteArray held = velocityFrame({0, 1, 2, 3});
        // Byte 3 set to 0x01 marks hold. This frame has the default battery bits, yet the line
        // keeps "Batt Low " and "Normal" from the earlier frame while the unit shows HOLD.
        held[3] = 0x01; // hold
        w.memoryComm.feed(held);
        w.session().receptionTick();
        w.sampleAt(At090507);
        QCOMPARE(readAll(file),
                 QByteArray("09:05:07.0,   HOLD,     45.00,     01.23,   25.3 C,   Normal,Batt Low ,\r\n"));
    }

    void printData()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        w.name(file);
        // An empty named file still gives one document, with no lines.
        w.action(QStringLiteral("Pdata"))->trigger(); // named, still empty: the document ends without a line
        QCOMPARE(w.printer.documents.size(), 1);
        QVERIFY(w.printer.documents[0].lines.isEmpty());

        writeFile(file, line("09:05:07.0", "01.23") + line("09:05:08.0", "02.50"));
        w.action(QStringLiteral("Pdata"))->trigger();
        QCOMPARE(w.printer.documents.size(), 2);
        // Each printed line is the file line without CR LF and with four blanks in front.
        QCOMPARE(w.printer.documents[1].lines,
                 (QStringList{"    " + QString::fromLatin1(line("09:05:07.0", "01.23").chopped(2)),
                              "    " + QString::fromLatin1(line("09:05:08.0", "02.50").chopped(2))}));
        // Nothing is left in the printer's open document: the document was ended.
        QVERIFY(w.printer.current.lines.isEmpty());
    }

    void printDataOfAFileThatWentAway()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        w.name(file);
        // The file vanishes after naming. Print Data then starts no document and tells the user
        // instead.
        QVERIFY(QFile::remove(file));
        w.action(QStringLiteral("Pdata"))->trigger();
        QVERIFY(w.printer.documents.isEmpty());
        QVERIFY(w.printer.current.lines.isEmpty());
        QCOMPARE(w.dialogs.messages(), QStringList{"The file " + file + " cannot be read."});
    }

    // A file that opens but cannot be read to its end: what was read is
    // printed, the document is ended and the user learns that the rest is missing.
    void printDataOfAFileUnreadablePartWay()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        w.name(file);
        QByteArray lines;
        QStringList expected;
        // Enough lines that reading is still under way after the first line is printed, so the
        // swap in onLine cuts the read part-way.
        for (int i = 0; i < 2000; ++i) {
            const QByteArray one = line("09:05:07.0", QByteArray::number(i).constData());
            lines += one;
            expected << QStringLiteral("    ") + QString::fromLatin1(one.chopped(2));
        }
        writeFile(file, lines);
        // After the first printed line, the file's descriptor is made to stand
        // for a folder: the next read of it fails (EISDIR) part-way through.
        const QByteArray target = QFile::encodeName(QFileInfo(file).canonicalFilePath());
        bool swapped = false;
        // Runs once, at the first printed line. Every descriptor that links to the file is made a
        // copy of a folder descriptor with dup2, so the next read of the file fails with EISDIR.
        w.printer.onLine = [&] {
            if (swapped)
                return;
            swapped = true;
            const int folder = ::open(QFile::encodeName(w.folder.path()).constData(), O_RDONLY | O_DIRECTORY);
            QDir fds(QStringLiteral("/proc/self/fd"));
            for (const QString &entry : fds.entryList(QDir::Files | QDir::System)) {
                if (QFile::encodeName(QFileInfo(fds.filePath(entry)).symLinkTarget()) == target)
                    ::dup2(folder, entry.toInt());
            }
            ::close(folder);
        };
        w.action(QStringLiteral("Pdata"))->trigger();

        QVERIFY(swapped);
        QCOMPARE(w.printer.documents.size(), 1); // ended, with what was read
        const QStringList printed = w.printer.documents[0].lines;
        // Some lines printed, but not all. On failure, the message gives the count printed.
        QVERIFY2(!printed.isEmpty() && printed.size() < expected.size(),
                 qPrintable(QString::number(printed.size())));
        // What was printed is exactly the start of the file, in order, with nothing changed.
        QCOMPARE(printed, expected.mid(0, printed.size()));
        QCOMPARE(w.dialogs.messages(), QStringList{"The file " + file + " could not be read to its end."});
        QCOMPARE(w.dialogs.asked.last().icon, Dialogs::Icon::Exclamation);
    }

    // A document the printer could not print: the printer has told the user, and
    // Print Data adds nothing.
    void printDataThePrinterRefused()
    {
        Window w;
        const QString file = w.path(QStringLiteral("run.txt"));
        w.name(file);
        writeFile(file, line("09:05:07.0", "01.23"));
        // The fake printer reports that it could not end the document. The document still counts
        // as one printed, but Print Data adds no message.
        w.printer.endDocResult = false;
        w.action(QStringLiteral("Pdata"))->trigger();
        QCOMPARE(w.printer.documents.size(), 1);
        QVERIFY(w.dialogs.messages().isEmpty());
    }

    void startupHandsTheStatusWindowOver()
    {
        QTemporaryDir folder;
        MemorySerialComm comm;
        FakeClock clock;
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        // Startup builds the main window from these services. CHKSPEED is the status window it
        // hands to that window.
        Startup startup(
            Services{comm, clock, dialogs, printer, [] { return PortNames({}, {}); }, folder.path()});
        MainWindow &window = startup.meterRec();
        dialogs.inputAnswers << folder.filePath(QStringLiteral("run.txt"));
        window.askRecordingFile();
        window.startRecording();
        // The window Startup owns is the one Start shows and Stop hides.
        QVERIFY(startup.CHKSPEED().isVisible());
        QCOMPARE(startup.CHKSPEED().text(), QStringLiteral("Recording !"));
        window.stopRecording();
        QVERIFY(!startup.CHKSPEED().isVisible());
    }
};

// Needs a full application, because these tests create windows.
QTEST_MAIN(TestRecordingWindow)
#include "tst_recording_window.moc"
