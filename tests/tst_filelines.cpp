// Reading text files line by line: the three line ends, a last line without
// one, byte positions across the reading buffer, views into the buffer, the
// bytes read, starting in the middle, and files that are no text files at all.

#include "recording/FileLines.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvane;

namespace {

struct ReadBack {
    QStringList lines;
    QList<qint64> positions; // offset of each line's first byte
    int error = 0;
};

ReadBack readBack(const QString &path)
{
    ReadBack out;
    FileLines file;
    if (!file.open(path)) {
        out.error = file.error();
        return out;
    }
    QString line;
    for (;;) {
        const qint64 at = file.position();
        if (!file.readLine(line))
            break;
        out.positions << at;
        out.lines << line;
    }
    out.error = file.error();
    return out;
}

} // namespace

class TestFileLines : public QObject {
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<qint64>>("positions");
        QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n") << QStringList{"ab", "cd"}
                               << QList<qint64>{0, 4};
        QTest::newRow("LF") << QByteArray("ab\ncd\n") << QStringList{"ab", "cd"} << QList<qint64>{0, 3};
        QTest::newRow("last line without line end")
            << QByteArray("ab\r\ncd") << QStringList{"ab", "cd"} << QList<qint64>{0, 4};
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QList<qint64>{};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"}
                                     << QList<qint64>{0, 2, 4};
        QTest::newRow("CR alone") << QByteArray("ab\rcd\r") << QStringList{"ab", "cd"} << QList<qint64>{0, 3};
        QTest::newRow("all three mixed")
            << QByteArray("a\rb\r\nc\nd") << QStringList{"a", "b", "c", "d"} << QList<qint64>{0, 2, 5, 7};
        QTest::newRow("CR CR LF: a line and an empty one")
            << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"} << QList<qint64>{0, 2, 4};
        QTest::newRow("LF CR: two line ends")
            << QByteArray("a\n\rb") << QStringList{"a", "", "b"} << QList<qint64>{0, 2, 3};
        QTest::newRow("Latin-1") << QByteArray("25\xb0"
                                               "C\r\n")
                                 << QStringList{QStringLiteral("25\u00b0C")} << QList<qint64>{0};
    }

    void lines()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, lines);
        QFETCH(QList<qint64>, positions);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.txt"));
        writeFile(path, contents);
        const ReadBack got = readBack(path);
        QCOMPARE(got.lines, lines);
        QCOMPARE(got.positions, positions);
        QCOMPARE(got.error, 0);
    }

    // Lines that straddle the reading buffer, a line longer than it, and seeking.
    void largeFileAndSeeking()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.txt"));
        QByteArray contents;
        QStringList expected;
        QList<qint64> starts;
        for (int i = 0; i < 5000; ++i) {
            const QByteArray line = QByteArray::number(i).rightJustified(6, '0') + QByteArray(i % 97, 'x');
            starts << contents.size();
            contents += line + "\r\n";
            expected << QString::fromLatin1(line);
        }
        const QByteArray huge(200LL * 1024, 'h'); // longer than the buffer
        starts << contents.size();
        contents += huge;
        expected << QString::fromLatin1(huge);
        writeFile(path, contents);

        const ReadBack got = readBack(path);
        QCOMPARE(got.lines, expected);
        QCOMPARE(got.positions, starts);

        FileLines file;
        QVERIFY(file.open(path));
        QCOMPARE(file.size(), contents.size());
        QVERIFY(file.seek(starts[4321]));
        QString line;
        QVERIFY(file.readLine(line));
        QCOMPARE(line, expected[4321]);
        QCOMPARE(file.position(), starts[4322]);
        QVERIFY(file.seek(starts[1] + 2)); // in the middle of a line: its rest
        QVERIFY(file.readLine(line));
        QCOMPARE(line, expected[1].mid(2));
        QVERIFY(file.seek(contents.size()));
        QVERIFY(!file.readLine(line));
        QCOMPARE(file.error(), 0);
    }

    // Only the kept part of a long line is returned; the next line is found all the same.
    void keepingPartOfLongLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.txt"));
        const QByteArray huge = QByteArray(300LL * 1024, 'h');
        writeFile(path, "short\r\n" + huge + "\r\nnext\r\n" + QByteArray(5, 'e') + "\r\n" + huge + '\r');
        FileLines file;
        QVERIFY(file.open(path));
        QByteArray line;
        QVERIFY(file.readLine(line, 10));
        QCOMPARE(line, QByteArray("short"));
        QCOMPARE(file.lineLength(), 5);
        QVERIFY(file.readLine(line, 10));
        QCOMPARE(line, QByteArray(10, 'h'));
        QCOMPARE(file.lineLength(), huge.size());
        QCOMPARE(file.position(), 7 + huge.size() + 2);
        QVERIFY(file.readLine(line, 0));
        QCOMPARE(line, QByteArray());
        QCOMPARE(file.lineLength(), 4);
        QVERIFY(file.readLine(line, 5)); // exactly the kept length
        QCOMPARE(line, QByteArray(5, 'e'));
        QVERIFY(file.readLine(line, -1)); // the last line, its CR the line end, whole
        QCOMPARE(line, huge);
        QVERIFY(!file.readLine(line, 10));
        QCOMPARE(file.error(), 0);
    }

    // A recording goes on while its file is read: what was appended after the
    // file was opened is read too, lines longer than a read included, and a
    // last line that was cut at the size seen at open is read whole.
    void fileGrowingAfterOpen_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("appended");
        QTest::newRow("empty file") << QByteArray() << QByteArray("a\r\nb\r\n");
        QTest::newRow("cut line") << QByteArray("one\r\ntw") << QByteArray("o\r\nthree");
        QTest::newRow("long lines") << QByteArray("x\n")
                                    << QByteArray(5000, 'l') + "\r\n" + QByteArray(70LL * 1024, 'm') +
                                           "\nend\n";
        QTest::newRow("large file") << QByteArray(100LL * 1024, 'b') + '\n'
                                    << QByteArray(90LL * 1024, 'c') + "\r\n";
    }

    void fileGrowingAfterOpen()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, appended);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("growing.txt"));
        writeFile(path, before);
        FileLines file;
        QVERIFY(file.open(path));
        QCOMPARE(file.size(), before.size());
        QFile more(path);
        QVERIFY(more.open(QIODevice::Append));
        QCOMPARE(more.write(appended), appended.size());
        more.close();

        QStringList lines;
        QString line;
        while (file.readLine(line))
            lines << line;
        QCOMPARE(file.error(), 0);
        QStringList expected = QString::fromLatin1(before + appended).split(u'\n');
        if (expected.last().isEmpty())
            expected.removeLast();
        for (QString &l : expected)
            if (l.endsWith(u'\r'))
                l.chop(1);
        QCOMPARE(lines.size(), expected.size());
        QVERIFY(lines == expected);
        QCOMPARE(file.position(), before.size() + appended.size());
    }

    // A CR LF cut by every possible buffer boundary is still one line end; a
    // CR alone at a boundary ends its line without eating the next one.
    void lineEndsAcrossReads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ends.txt"));
        QByteArray contents;
        QList<QByteArray> expected;
        const char *ends[] = {"\r\n", "\n", "\r"};
        for (int i = 0; i < 40000; ++i) {
            const QByteArray line = QByteArray::number(i) + QByteArray(i % 23, 'z');
            contents += line + ends[(i / 7) % 3];
            expected << line;
        }
        writeFile(path, contents);
        FileLines file;
        QVERIFY(file.open(path));
        QByteArrayView line;
        qsizetype i = 0;
        for (; file.readLine(line); ++i) {
            QVERIFY2(i < expected.size(), "more lines than written");
            QCOMPARE(line, QByteArrayView(expected[i]));
        }
        QCOMPARE(i, expected.size());
        QCOMPARE(file.error(), 0);
        QCOMPARE(file.position(), contents.size());

        // The first read takes 64 KiB: its last byte is the CR.
        const QByteArray first(64 * 1024 - 1, 'a');
        for (const QByteArray &after : {QByteArray("\nb\rc"), QByteArray("b\rc")}) {
            writeFile(path, first + '\r' + after);
            QVERIFY(file.open(path));
            QStringList lines;
            QString text;
            while (file.readLine(text))
                lines << text;
            QCOMPARE(lines, (QStringList{QString::fromLatin1(first), "b", "c"}));
        }
    }

    // A view stays valid until the next read and points into the reader's
    // buffer; the file is read once from end to end, and a seek reads on
    // from there without reading what lies before.
    void viewsAndBytesRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v.txt"));
        QByteArray contents;
        for (int i = 0; i < 20000; ++i)
            contents += QByteArray::number(i).rightJustified(8, '0') + "\r\n";
        writeFile(path, contents);
        FileLines file;
        QVERIFY(file.open(path));
        QCOMPARE(file.bytesRead(), 0);
        QByteArrayView line;
        int n = 0;
        while (file.readLine(line)) {
            QCOMPARE(line, QByteArrayView(QByteArray::number(n).rightJustified(8, '0')));
            ++n;
        }
        QCOMPARE(n, 20000);
        QCOMPARE(file.bytesRead(), contents.size());

        QVERIFY(file.open(path));
        QVERIFY(file.seek(contents.size() - 20));
        QVERIFY(file.readLine(line));
        QCOMPARE(line, QByteArrayView("00019998"));
        QVERIFY(file.readLine(line));
        QVERIFY(!file.readLine(line));
        QCOMPARE(file.bytesRead(), 20);
    }

    void filesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "missing" << ENOENT;
        QTest::newRow("folder") << "folder" << EISDIR;
        QTest::newRow("FIFO, without blocking") << "fifo" << EINVAL;
        QTest::newRow("no name") << "empty" << EINVAL;
        QTest::newRow("symbolic link loop") << "loop" << ELOOP;
    }

    void filesThatCannotBeRead()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QTemporaryDir dir;
        QString path = dir.filePath(kind);
        if (kind == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(kind));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"empty")
            path.clear();
        else if (kind == u"loop")
            QCOMPARE(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(path).constData()), 0);
        FileLines file;
        QVERIFY(!file.open(path));
        QCOMPARE(file.error(), error);
        QVERIFY(!file.errorString().isEmpty());
        QCOMPARE(file.notRegularFile(), kind == u"fifo");
        QVERIFY(!file.isOpen());
        QString line;
        QVERIFY(!file.readLine(line));
    }
};

QTEST_GUILESS_MAIN(TestFileLines)
#include "tst_filelines.moc"
