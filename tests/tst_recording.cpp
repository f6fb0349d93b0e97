// The recording file: the line layout, reading lines back by position, the
// line-by-line writer with its failures, and the CSV export.

#include "meter/MeterReading.h"
#include "readout/Globals.h"
#include "readout/ReadoutBoxes.h"
#include "recording/CsvExport.h"
#include "recording/FileAppender.h"
#include "recording/RecordingFile.h"
#include "recording/RecordingSession.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvane;

namespace {

// A whole recording line built from example(): seven fields of widths 11, 8, 11, 11, 10, 10 and 10
// make 71 characters, each field ending in a comma, and CR LF brings it to 73 bytes. The window
// tests lay out their lines the same way.
const QByteArray exampleLine = "09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,   Normal,Batt O.K.,\r\n";

// The fields that give exactly exampleLine. Tests change one of them and check that only that
// field's slice of the line moves.
RecordingFields example()
{
    return {QStringLiteral("09:05:07.0"), QStringLiteral("m/s"),    QStringLiteral("45.00"),
            QStringLiteral("01.23"),      QStringLiteral("25.3 C"), QStringLiteral("Normal"),
            QStringLiteral("Batt O.K.")};
}

// Used as both the user id and the group id that the child process switches to.
constexpr uid_t NobodyId = 65534;

// Runs `attempt` where file permissions apply, and gives back what it returned.
// Root passes every permission check, so as root it runs in a child that has
// given root up for the unprivileged "nobody" user; the texts come back through
// a pipe. `owned` are made nobody's first, so the permission bits, not the
// ownership, are what the child meets.
QStringList withoutRoot(const QStringList &owned, const std::function<QStringList()> &attempt)
{
    // Without root the permission bits already apply, so the attempt runs right here with no
    // child.
    if (::geteuid() != 0)
        return attempt();
    // A failed chown gives a one-text answer, which cannot match what the caller expects, so its
    // QCOMPARE fails instead of the test going on.
    for (const QString &path : owned)
        if (::chown(QFile::encodeName(path).constData(), NobodyId, NobodyId) != 0)
            return {QStringLiteral("chown failed")};
    // The child has its own memory after fork, so its texts can only come back through this pipe.
    int fds[2];
    if (::pipe(fds) != 0)
        return {QStringLiteral("pipe failed")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        QByteArray answer;
        // The order matters. Supplementary groups and the group have to be dropped while the
        // process is still root, because after setuid to nobody it can no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
            answer = "could not give root up";
        else
            answer = attempt().join(u'\n').toUtf8();
        const ssize_t sent = ::write(fds[1], answer.constData(), size_t(answer.size()));
        ::_exit(sent == answer.size() ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray answer;
    char buffer[512];
    // Reads until end of file and retries on EINTR. Any other error stops reading, and the texts
    // that arrived so far are kept.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        answer.append(buffer, n);
    }
    ::close(fds[0]);
    // Reaps the child so it does not linger. The status is not used.
    int status = 0;
    ::waitpid(child, &status, 0);
    // An empty answer splits into one empty text, not an empty list.
    return QString::fromUtf8(answer).split(u'\n');
}

} // namespace

// A pipe's end: sequential, handing out at most `piece` bytes a read.
class PiecesDevice : public QIODevice {
public:
    // `piece` is the largest number of bytes one readData call hands out, whatever the caller asks
    // for.
    PiecesDevice(QByteArray bytes, qsizetype piece) : m_bytes(std::move(bytes)), m_piece(piece) {}
    // Sequential, like a pipe: a reader cannot seek or know the size in advance, and has to keep
    // reading until it gets 0.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 most) override
    {
        // Takes the smallest of the request, the piece size and what is left. For example, with 73
        // bytes, piece 7 and m_at at 70, this gives min(most, 7, 3) = 3. At the end it gives 0,
        // which the reader takes as end of input.
        const qint64 n = std::min({most, qint64(m_piece), qint64(m_bytes.size() - m_at)});
        std::copy_n(m_bytes.constData() + m_at, n, data);
        m_at += n;
        return n;
    }
    // Refuses every write. The tests open this device for reading only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qsizetype m_piece;
    // How many of m_bytes have been handed out so far.
    qsizetype m_at = 0;
};

class TestRecording : public QObject {
    Q_OBJECT

private slots:
    // `field` indexes the texts array in lineLayout (0 is time, 6 is battery). `expected` is that
    // field's whole slice of the line.
    void lineLayout_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected"); // the field with its comma
        // Field 1 time (11), 2 unit (8), 3 range (11), 4 value (11),
        // 5 temperature or area (10), 6 function (10), 7 battery (10).
        QTest::newRow("time has no leading blank") << 0 << "09:05:07.0" << QByteArray("09:05:07.0,");
        // An empty text gives only blanks, so the field keeps its width and the comma stays in
        // place.
        QTest::newRow("empty time before a sample") << 0 << "" << QByteArray("          ,");
        QTest::newRow("short unit padded left") << 1 << "m/s" << QByteArray("    m/s,");
        QTest::newRow("HOLD") << 1 << "HOLD" << QByteArray("   HOLD,");
        QTest::newRow("unit of exactly 7") << 1 << "ft/minX" << QByteArray("ft/minX,");
        // Text longer than the field keeps its rightmost characters. The unit field holds 7
        // characters plus the comma, so "abcdefghij" keeps "defghij".
        QTest::newRow("unit too long loses left") << 1 << "abcdefghij" << QByteArray("defghij,");
        QTest::newRow("range") << 2 << "999900" << QByteArray("    999900,");
        QTest::newRow("NO COM") << 3 << "NO COM" << QByteArray("    NO COM,");
        QTest::newRow("OL") << 3 << "OL" << QByteArray("        OL,");
        QTest::newRow("value of exactly 10") << 3 << "1234567890" << QByteArray("1234567890,");
        // The value field holds 10 characters, so 11 characters drop the first one: "12345678901"
        // becomes "2345678901".
        QTest::newRow("value of 11 loses first") << 3 << "12345678901" << QByteArray("2345678901,");
        QTest::newRow("value of 14 loses first four") << 3 << "ABCD1234567890" << QByteArray("1234567890,");
        QTest::newRow("temperature") << 4 << "-OL F" << QByteArray("    -OL F,");
        QTest::newRow("area") << 4 << "0.125" << QByteArray("    0.125,");
        QTest::newRow("function") << 5 << "2/3Vmax" << QByteArray("  2/3Vmax,");
        // "Batt Low " is 9 characters, trailing blank included, so with the comma it fills the
        // 10-wide battery field exactly.
        QTest::newRow("Batt Low fills the field") << 6 << "Batt Low " << QByteArray("Batt Low ,");
        QTest::newRow("Batt O.K.") << 6 << "Batt O.K." << QByteArray("Batt O.K.,");
        QTest::newRow("empty battery") << 6 << "" << QByteArray("         ,");
        // The euro sign has no Latin-1 byte. It becomes one '?', so "m/s€" still counts as 4
        // characters and gets 3 blanks in front.
        QTest::newRow("not Latin-1 stays one character") << 1 << "m/s\u20ac" << QByteArray("   m/s?,");
    }

    void lineLayout()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);

        RecordingFields fields = example();
        // This order has to match the field indices of lineLayout_data and the order of
        // RecordingFile::FieldWidths.
        QString *texts[] = {
            &fields.time,     &fields.unit,   &fields.range, &fields.value, &fields.temperatureOrArea,
            &fields.function, &fields.battery};
        *texts[field] = text;
        const QByteArray line = RecordingFile::line(fields);

        // Whatever the texts are, the line is always 73 bytes: 71 of fields and commas plus CR LF.
        QCOMPARE(line.size(), 73);
        QVERIFY(line.endsWith("\r\n"));
        // The field starts at the sum of the widths before it. For field 3 (value) that is 11 + 8
        // + 11 = 30, so its slice is bytes 30 to 40.
        int start = 0;
        for (int i = 0; i < field; ++i)
            start += RecordingFile::FieldWidths[std::size_t(i)];
        QCOMPARE(line.mid(start, RecordingFile::FieldWidths[std::size_t(field)]), expected);
        // The other fields stay where they are: the commas never move.
        for (int position : {11, 19, 30, 41, 51, 61, 71})
            QCOMPARE(line.at(position - 1), ',');
    }

    void wholeExampleLine()
    {
        QCOMPARE(RecordingFile::line(example()), exampleLine);
        // Default fields give a line of blanks and commas only, with the same 73-byte layout.
        QCOMPARE(RecordingFile::line(RecordingFields{}),
                 QByteArray("          ,       ,          ,          ,         ,         ,"
                            "         ,\r\n"));
    }

    // Time, unit, range, value and temperature come from the boxes. Function and battery come from
    // the MeterReading, as the two differing function texts show.
    void lineComesFromBoxesAndTheLatestFrame()
    {
        ReadoutBoxes boxes;
        MeterReading reading;
        boxes.setText(ReadoutBoxes::Time, QStringLiteral("23:59:59.9"));
        boxes.setText(ReadoutBoxes::Unit, QStringLiteral("HOLD"));
        boxes.setText(ReadoutBoxes::Range, QStringLiteral("8800"));
        boxes.setText(ReadoutBoxes::Value, QStringLiteral("NO COM"));
        boxes.setText(ReadoutBoxes::TemperatureArea, QStringLiteral("25.34 F"));
        // The function box may say something else; the line takes the frame's text.
        boxes.setText(ReadoutBoxes::Function, QStringLiteral("Box"));
        reading.FunctionText = QStringLiteral("Max");
        reading.BatteryText = QStringLiteral("Batt Low ");
        QCOMPARE(RecordingFile::line(RecordingFile::fromBoxes(boxes, reading)),
                 QByteArray("23:59:59.9,   HOLD,      8800,    NO COM,  25.34 F,      Max,Batt Low ,\r\n"));
    }

    void splitLine_data()
    {
        // `line` is passed without its CR LF, as a 71-character line.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("fields"); // empty: not a line of the layout
        QTest::addColumn<QString>("problem");
        const QStringList exampleFields = {"09:05:07.0", "m/s",    "45.00",    "01.23",
                                           "25.3 C",     "Normal", "Batt O.K."};
        // chopped(2) takes off the CR LF, because splitLine works on a line without its line end.
        QTest::newRow("recording line") << exampleLine.chopped(2) << exampleFields << "";
        // The last field is " Batt O.K." with no comma. That is still 71 characters, and the
        // leading blank is taken off.
        QTest::newRow("datalogger line: battery without comma")
            << QByteArray("09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,   Normal, Batt O.K.")
            << exampleFields << "";
        // Only blanks on the left are trimmed. The trailing blank of "Batt Low " stays part of the
        // text.
        QTest::newRow("trailing blank of Batt Low is text")
            << QByteArray("09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,   Normal,Batt Low ,")
            << QStringList{"09:05:07.0", "m/s", "45.00", "01.23", "25.3 C", "Normal", "Batt Low "} << "";
        QTest::newRow("empty fields")
            << QByteArray("          ,       ,          ,          ,         ,         ,         ,")
            << QStringList{"", "", "", "", "", "", ""} << "";
        QTest::newRow("short") << exampleLine.left(40) << QStringList{} << "40 characters instead of 71";
        QTest::newRow("long") << exampleLine.chopped(2) + "x" << QStringList{}
                              << "72 characters instead of 71";
        // Index 29 is the comma that closes the range field. The message counts positions from 1,
        // so it reports position 30.
        QByteArray moved = exampleLine.chopped(2);
        moved[29] = ' ';
        QTest::newRow("comma missing") << moved << QStringList{} << "no comma at position 30";
        QTest::newRow("empty") << QByteArray() << QStringList{} << "0 characters instead of 71";
    }

    void splitLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, fields);
        QFETCH(QString, problem);
        QString why;
        // On success `why` stays empty. On failure it holds the problem and the optional holds no
        // value.
        const auto split = RecordingFile::splitLine(line, &why);
        QCOMPARE(split.has_value(), !fields.isEmpty());
        QCOMPARE(why, problem);
        if (split) {
            QStringList texts;
            // Fields come back as bytes and are read as Latin-1, the same encoding the line uses.
            for (const QByteArray &f : *split)
                texts << QString::fromLatin1(f);
            QCOMPARE(texts, fields);
        }
    }

    // appendLine creates a missing file and adds each line directly after the previous one, with
    // nothing in between.
    void appendCreatesAndAppendsWithoutSeparator()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(FileAppender::appendLine(path, exampleLine).ok);
        QVERIFY(FileAppender::appendLine(path, exampleLine).ok);
        QCOMPARE(readAll(path), exampleLine + exampleLine);

        // An existing file from an earlier run gets the new lines right after its own.
        writeFile(dir.filePath(QStringLiteral("old.txt")), exampleLine);
        QVERIFY(FileAppender::appendLine(dir.filePath(QStringLiteral("old.txt")), exampleLine).ok);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("old.txt"))), exampleLine + exampleLine);
    }

    // A file whose last line has no line end gets CR LF first, so the new line starts on a line of
    // its own.
    void newLineNeverFollowsATornLine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("empty file") << QByteArray() << exampleLine;
        QTest::newRow("whole lines") << exampleLine << exampleLine + exampleLine;
        QTest::newRow("torn in the middle")
            << exampleLine + "09:05:08.0,    m/s," << exampleLine + "09:05:08.0,    m/s,\r\n" + exampleLine;
        // The file ends in CR without LF. Only the LF is added, so the torn line becomes whole and
        // no empty line appears.
        QTest::newRow("torn between CR and LF")
            << exampleLine + exampleLine.chopped(1) << exampleLine + exampleLine + exampleLine;
        // A file that already ends in LF counts as ended, and nothing is added before the new
        // line.
        QTest::newRow("a line ending with LF only")
            << QByteArray("notes\n") << QByteArray("notes\n") + exampleLine;
    }

    void newLineNeverFollowsATornLine()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("torn.txt"));
        writeFile(path, before);
        QVERIFY(FileAppender::appendLine(path, exampleLine).ok);
        QCOMPARE(readAll(path), after);
    }

    // The reasons are the system's own error texts for each failure.
    void appendFailures_data()
    {
        QTest::addColumn<QString>("path"); // "%1" is a temporary folder
        QTest::addColumn<QString>("reason");
        // Writing to /dev/full always fails with "No space left on device", even though the file
        // exists and opens.
        QTest::newRow("disk full") << "/dev/full"
                                   << "No space left on device";
        QTest::newRow("folder removed") << "%1/gone/run.txt"
                                        << "No such file or directory";
        // "%1" alone names the temporary folder itself.
        QTest::newRow("name is a folder") << "%1"
                                          << "Is a directory";
    }

    void appendFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const AppendResult result =
            FileAppender::appendLine(QString(path).replace(QStringLiteral("%1"), dir.path()), exampleLine);
        QVERIFY(!result.ok);
        QCOMPARE(result.reason, reason);
    }

    // prepare creates a missing file empty and leaves an existing file byte for byte as it was,
    // even one that ends in a torn line.
    void preparing()
    {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
        QVERIFY(FileAppender::prepare(fresh).ok);
        QVERIFY(QFile::exists(fresh));
        QCOMPARE(QFileInfo(fresh).size(), 0);

        const QString old = dir.filePath(QStringLiteral("old.txt"));
        writeFile(old, "torn");
        QVERIFY(FileAppender::prepare(old).ok);
        QCOMPARE(readAll(old), QByteArray("torn"));

        QCOMPARE(FileAppender::prepare(dir.filePath(QStringLiteral("no/such.txt"))).reason,
                 QStringLiteral("No such file or directory"));
        QCOMPARE(FileAppender::prepare(dir.path()).reason, QStringLiteral("Is a directory"));
    }

    // Also where CI runs, as root: see withoutRoot().
    void readOnlyFolder()
    {
        // Owner rwx plus execute for group and others, so the unprivileged user can reach the
        // entries inside but not list or change this folder.
        QTemporaryDir dir;
        // The way in must be open to the unprivileged user.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ExeGroup | QFile::ExeOther));
        const QString folder = dir.filePath(QStringLiteral("locked"));
        // Keeps its default permissions and is handed to nobody. It shows that the same user is
        // refused only where the bits refuse it.
        const QString open = dir.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir().mkdir(open));
        const QString existing = folder + QStringLiteral("/old.txt");
        writeFile(existing, exampleLine);
        QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner));
        // The locked folder becomes read and execute for its owner only. Once it is owned by
        // nobody, nobody can look inside but not create files there, and old.txt is read-only.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

        const QStringList reasons = withoutRoot({folder, open, existing}, [&] {
            return QStringList{
                FileAppender::prepare(folder + QStringLiteral("/new.txt")).reason,
                FileAppender::appendLine(existing, exampleLine).reason,
                // The same user may write where the folder lets it.
                FileAppender::prepare(open + QStringLiteral("/new.txt")).ok ? QStringLiteral("ok")
                                                                            : QStringLiteral("refused"),
            };
        });
        // Write permission comes back before any comparison. A failing QCOMPARE returns at once,
        // and without write permission QTemporaryDir could not remove the tree.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner);

        QCOMPARE(reasons, (QStringList{"Permission denied", "Permission denied", "ok"}));
        QCOMPARE(readAll(existing), exampleLine);
        // A refused prepare leaves no file behind.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/new.txt")));
    }

    // A write the system cuts short (here a file size limit) is taken back: the
    // file keeps its whole lines and nothing of the failed one.
    void failedWriteLeavesNoPartialLine()
    {
        // The file gets two whole lines (146 bytes) before the size limit is set.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("limited.txt"));
        QVERIFY(FileAppender::appendLine(path, exampleLine).ok);
        QVERIFY(FileAppender::appendLine(path, exampleLine).ok);

        // Declared outside the block so the result outlives the limit, which is lifted when the
        // block ends.
        AppendResult result;
        {
            // A limit of 2 × 73 + 30 = 176 bytes lets only 30 bytes of the 73-byte third line in.
            // The appender has to take those 30 back.
            const FileSizeLimit limit(exampleLine.size() * 2 + 30);
            QVERIFY(limit.isSet());
            result = FileAppender::appendLine(path, exampleLine);
        }

        QVERIFY(!result.ok);
        QCOMPARE(result.reason, QStringLiteral("File too large"));
        QCOMPARE(readAll(path), exampleLine + exampleLine);
        // With the limit gone, the next append works and follows the two whole lines directly.
        QVERIFY(FileAppender::appendLine(path, exampleLine).ok);
        QCOMPARE(readAll(path), exampleLine + exampleLine + exampleLine);
    }

    // Idle, named, recording: what the session is doing, whatever the menus show.
    void stateFollowsNamingAndRecording()
    {
        using State = RecordingSession::State;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        Globals globals;
        ReadoutBoxes boxes;
        RecordingSession session(globals, boxes);
        QCOMPARE(session.state(), State::Idle);
        // A file that cannot be created leaves the session Idle.
        QVERIFY(!session.name(dir.filePath(QStringLiteral("no/such/folder.txt"))).ok);
        QCOMPARE(session.state(), State::Idle);

        QVERIFY(session.name(path).ok);
        QCOMPARE(session.state(), State::Named);
        session.clearName(); // an empty answer to the name question
        QCOMPARE(session.state(), State::Idle);

        QVERIFY(session.name(path).ok);
        session.start();
        QCOMPARE(session.state(), State::Recording);
        QVERIFY(session.isRecording());
        // A new Time box text is what makes the next reception tick write a line.
        boxes.setText(ReadoutBoxes::Time, QStringLiteral("09:05:07.0"));
        QCOMPARE(session.receptionTick().step, RecordingSession::Step::Written);
        QCOMPARE(session.state(), State::Recording);
        // Stopping also forgets the name, so a new recording needs a new name.
        session.stop();
        QCOMPARE(session.state(), State::Idle);
        QVERIFY(!session.isNamed());

        // Named and never started: a new sample writes nothing.
        QVERIFY(session.name(path).ok);
        boxes.setText(ReadoutBoxes::Time, QStringLiteral("09:05:08.0"));
        // A new sample while only Named writes nothing.
        QCOMPARE(session.receptionTick().step, RecordingSession::Step::Nothing);
        QCOMPARE(session.state(), State::Named);
    }

    // A line that cannot be written ends recording; whether the earlier lines
    // still exist decides what the message may say about them.
    void failedTickTellsWhetherTheFileIsGone()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("runs"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/run.txt");
        Globals globals;
        ReadoutBoxes boxes;
        RecordingSession session(globals, boxes);
        QVERIFY(session.name(path).ok);
        session.start();
        boxes.setText(ReadoutBoxes::Time, QStringLiteral("09:05:07.0"));
        QCOMPARE(session.receptionTick().step, RecordingSession::Step::Written);

        // Removing the folder takes the file with it, so the next write fails with the file gone.
        QVERIFY(QDir(folder).removeRecursively());
        boxes.setText(ReadoutBoxes::Time, QStringLiteral("09:05:08.0"));
        const RecordingSession::TickResult gone = session.receptionTick();
        QCOMPARE(gone.step, RecordingSession::Step::Failed);
        QCOMPARE(gone.fileName, path);
        QVERIFY(gone.fileGone);
        QCOMPARE(session.state(), RecordingSession::State::Idle);

        // A full disk: the file and its lines are still there.
        QVERIFY(session.name(QStringLiteral("/dev/full")).ok);
        session.start();
        boxes.setText(ReadoutBoxes::Time, QStringLiteral("09:05:09.0"));
        const RecordingSession::TickResult full = session.receptionTick();
        QCOMPARE(full.step, RecordingSession::Step::Failed);
        QVERIFY(!full.fileGone);
    }

    // The header comes first. Each row is the seven fields with the leading blanks removed, joined
    // by commas and ended by CR LF.
    void csvOfGoodFile()
    {
        const QByteArray file =
            exampleLine + "09:05:08.0,   HOLD,      8800,    NO COM,    -OL F,  2/3Vmax,Batt Low ,\r\n" +
            // a datalogger line: the battery without the comma
            "10:00:00.0,    CMM,     99.99,     12.34,    0.125,  Average, Batt O.K.\r\n";
        const CsvConversion csv = CsvExport::convert(file);
        QCOMPARE(csv.rows, 3);
        QVERIFY(csv.skipped.isEmpty());
        QCOMPARE(csv.csv, QByteArray("time,unit,range,value,temperature_or_area,function,battery\r\n"
                                     "09:05:07.0,m/s,45.00,01.23,25.3 C,Normal,Batt O.K.\r\n"
                                     "09:05:08.0,HOLD,8800,NO COM,-OL F,2/3Vmax,Batt Low \r\n"
                                     "10:00:00.0,CMM,99.99,12.34,0.125,Average,Batt O.K.\r\n"));
    }

    // Quoting happens only when a field holds a comma, a double quote or a CR. Quotes inside are
    // doubled, and an empty field stays empty.
    void csvQuotesAsRfc4180()
    {
        QCOMPARE(CsvExport::quoted("plain text"), QByteArray("plain text"));
        QCOMPARE(CsvExport::quoted("1,5"), QByteArray("\"1,5\""));
        QCOMPARE(CsvExport::quoted("say \"hi\""), QByteArray("\"say \"\"hi\"\"\""));
        QCOMPARE(CsvExport::quoted("a\rb"), QByteArray("\"a\rb\""));
        QCOMPARE(CsvExport::quoted(""), QByteArray(""));

        // Fields are taken by position, so a comma inside a field is text.
        const QByteArray line =
            "09:05:07.0,    m/s,     45.00,      1,23,   \"25\" C,   Normal,Batt O.K.,\r\n";
        // Splitting at LF leaves the first data row at index 1, with its CR still on the end.
        QCOMPARE(CsvExport::convert(line).csv.split('\n').at(1),
                 QByteArray("09:05:07.0,m/s,45.00,\"1,23\",\"\"\"25\"\" C\",Normal,Batt O.K.\r"));
    }

    // Lines are numbered from 1 and counted at every line end. Only bad lines are reported. A good
    // line ending in LF only, or with no line end at all, still becomes a row.
    void csvOfDamagedFile()
    {
        const QByteArray file = exampleLine +                        // 1 good
                                "\r\n" +                             // 2 empty
                                "09:05:08.0,    m/s,     45.0\r\n" + // 3 torn, closed later
                                exampleLine.chopped(2) + "\n" +      // 4 good, LF only
                                QByteArray(71, 'x') + "\r\n" +       // 5 no commas
                                exampleLine.chopped(2);              // 6 good, no line end
        const CsvConversion csv = CsvExport::convert(file);
        QCOMPARE(csv.rows, 3);
        QCOMPARE(csv.skipped.size(), 3);
        QCOMPARE(csv.skipped[0].lineNumber, 2);
        QCOMPARE(csv.skipped[1].lineNumber, 3);
        QCOMPARE(csv.skipped[1].problem, QStringLiteral("28 characters instead of 71"));
        QCOMPARE(csv.skipped[2].lineNumber, 5);
        QVERIFY(csv.skipped[2].problem.startsWith(QStringLiteral("no comma at position")));
        const QByteArray row = "09:05:07.0,m/s,45.00,01.23,25.3 C,Normal,Batt O.K.\r\n";
        QCOMPARE(csv.csv, QByteArray(CsvExport::Header) + "\r\n" + row + row + row);
    }

    void csvOfEmptyFile()
    {
        const CsvConversion csv = CsvExport::convert(QByteArray());
        // An empty input still gives the header line, and nothing else.
        QCOMPARE(csv.csv, QByteArray(CsvExport::Header) + "\r\n");
        QCOMPARE(csv.rows, 0);
        QVERIFY(csv.skipped.isEmpty());
    }

    // The export gives the same rows and reports whatever the size of the
    // pieces its input arrives in (standard input from a pipe) and wherever
    // they cut: inside a CR LF, inside a line far longer than the layout, at
    // the very end.
    void csvInPiecesOfAnySize()
    {
        const QByteArray file = exampleLine +                       // 1 good
                                QByteArray(200, 'y') + "\r\n" +     // 2 long
                                "\r\n" +                            // 3 empty
                                exampleLine.chopped(2) + "\r\r\n" + // 4 good, 5 empty: CR, CR LF
                                exampleLine.chopped(2) + "\n" +     // 5 good, LF only
                                exampleLine.chopped(2) + "\r";      // 6 good, CR without LF
        const QByteArray row = "09:05:07.0,m/s,45.00,01.23,25.3 C,Normal,Batt O.K.\r\n";
        const QByteArray expected = QByteArray(CsvExport::Header) + "\r\n" + row + row + row + row;
        // Empty lines are reported as 0 characters. The 200-character line reports its full length
        // even though it is far longer than the layout.
        const QList<std::pair<qsizetype, QString>> expectedSkipped = {{2, "200 characters instead of 71"},
                                                                      {3, "0 characters instead of 71"},
                                                                      {5, "0 characters instead of 71"}};
        // Piece sizes of 1 to 3 cut inside CR LF. Sizes 71 to 74 cut right around the 73-byte
        // line. The whole size delivers everything in one read.
        for (qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), qsizetype(71),
                                qsizetype(72), qsizetype(73), qsizetype(74), qsizetype(100), file.size()}) {
            QList<std::pair<qsizetype, QString>> skipped;
            PiecesDevice input(file, piece);
            QVERIFY(input.open(QIODevice::ReadOnly));
            QByteArray csv;
            QBuffer output(&csv);
            QVERIFY(output.open(QIODevice::WriteOnly));
            // The callback gets each skipped line in file order, and the order is compared too.
            const CsvStreamResult result = CsvExport::stream(input, output, [&](const CsvSkippedLine &line) {
                skipped.append({line.lineNumber, line.problem});
            });
            QCOMPARE(csv, expected);
            QCOMPARE(result.rows, 4);
            QCOMPARE(skipped, expectedSkipped);
        }
        // convert over the whole buffer gives the same CSV as streaming.
        QCOMPARE(CsvExport::convert(file).csv, expected);
    }

    void csvStreamBetweenDevices()
    {
        QByteArray file;
        // 5000 lines of 73 bytes, 365000 bytes in all. The streamed output has to match convert
        // byte for byte.
        for (int i = 0; i < 5000; ++i)
            file += exampleLine;
        QBuffer input(&file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        QByteArray out;
        QBuffer output(&out);
        QVERIFY(output.open(QIODevice::WriteOnly));
        // An empty callback is passed: the tests show nothing needs to listen to skipped lines.
        const CsvStreamResult result = CsvExport::stream(input, output, {});
        QCOMPARE(result.rows, 5000);
        QVERIFY(!result.readFailed && !result.writeFailed);
        QCOMPARE(out, CsvExport::convert(file).csv);

        // An output that refuses the bytes ends the conversion with the failure.
        input.seek(0);
        QByteArray none;
        QBuffer refusing(&none);
        // The output is opened read-only, so every write fails. QIODevice prints a warning for
        // that, and ignoreMessage keeps the warning out of the test output.
        QVERIFY(refusing.open(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::write.*ReadOnly device"));
        QVERIFY(CsvExport::stream(input, refusing, {}).writeFailed);
    }
};

// Runs without a GUI application, because nothing here opens a window.
QTEST_GUILESS_MAIN(TestRecording)
#include "tst_recording.moc"
