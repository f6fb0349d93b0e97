// The file viewer's logic: the block table and the counters over small files,
// the 199-block limit, sideways scrolling from the cache of the rows in view,
// the re-align on a click, read failures, and the print window's line pieces
// and row printing.

#include "tests/support/RecordingPrinter.h"
#include "tests/support/TestFiles.h"
#include "viewer/BlockView.h"
#include "viewer/FilePrint.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvane;

// Registers the counters type with Qt's meta-type system, so it can be held in a QVariant.
Q_DECLARE_METATYPE(BlockView::Counters)

namespace {

// A line of `width` characters whose every column differs from its neighbours
// and from the same column of the other lines.
QByteArray line(int number, int width)
{
    // Starts with a 7-character tag of "r", the line number padded to five digits, and a colon;
    // for example, line(2, 10) is "r00002:" followed by 'c', 'd' and 'e'.
    QByteArray text = "r" + QByteArray::number(number).rightJustified(5, '0') + ":";
    for (int i = 0; text.size() < width; ++i)
        text += char('a' + (i + number) % 26);
    // The tag alone is 7 characters, so a narrower width cuts it: line(n, 0) is empty.
    return text.left(width);
}

// Holds a test file's bytes together with the expected text of each line and where each line
// starts.
struct Fixture {
    QByteArray contents;
    QStringList lines;    // without line ends
    // Positions start at 1: with 71-character lines ending in CRLF, the lines start at 1, 74, 147
    // and so on.
    QList<qint64> starts; // 1-based position of each line
};

// Lines of the given widths; every line ends with `end` unless `lastEnded` is false.
Fixture fixture(const QList<int> &widths, const QByteArray &end = "\r\n", bool lastEnded = true)
{
    Fixture f;
    for (int i = 0; i < widths.size(); ++i) {
        const QByteArray text = line(i + 1, widths[i]);
        // The start is taken before the line is added, so it is the 1-based position of the line's
        // first byte.
        f.starts << f.contents.size() + 1;
        f.contents += text;
        if (lastEnded || i + 1 < widths.size())
            f.contents += end;
        f.lines << QString::fromLatin1(text);
    }
    return f;
}

QList<int> same(int count, int width)
{
    // Gives `count` lines all of the same width.
    return QList<int>(count, width);
}

QStringList from(const QStringList &lines, int column)
{
    QStringList out;
    for (const QString &l : lines)
        out << l.mid(column - 1);
    return out;
}

} // namespace

class TestViewer : public QObject {
    Q_OBJECT

private slots:
    // Opening a file and paging through all its blocks, with a block of 4 lines.
    void blockTable_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<bool>("lastEnded");
        QTest::addColumn<qint64>("charsPerRecord");
        QTest::addColumn<qint64>("scrollMaximum");
        QTest::addColumn<bool>("moreAfterOpen");

        // Each row's scroll maximum is its characters per record minus 49: 71 gives 22, 252 gives
        // 203, 20 gives −29 and 0 gives −49.
        QTest::newRow("empty file") << QList<int>{} << QByteArray("\r\n") << true << qint64(0) << qint64(-49)
                                    << false;
        QTest::newRow("fits one block")
            << same(3, 71) << QByteArray("\r\n") << true << qint64(71) << qint64(22) << false;
        QTest::newRow("exactly one block")
            << same(4, 71) << QByteArray("\r\n") << true << qint64(71) << qint64(22) << false;
        QTest::newRow("several blocks")
            << same(11, 71) << QByteArray("\r\n") << true << qint64(71) << qint64(22) << true;
        // With 49 characters, the scroll maximum is 0, so the scroll bar stays hidden.
        QTest::newRow("49 characters")
            << same(6, 49) << QByteArray("\r\n") << true << qint64(49) << qint64(0) << true;
        // 252 characters is the widest line that is still shown; the next test shows that 253 is
        // refused.
        QTest::newRow("252 characters")
            << same(5, 252) << QByteArray("\r\n") << true << qint64(252) << qint64(203) << true;
        QTest::newRow("short last line, no line end") << QList<int>{71, 71, 71, 20} << QByteArray("\r\n")
                                                      << false << qint64(20) << qint64(-29) << false;
        QTest::newRow("full block counts its first row")
            << QList<int>{71, 60, 60, 60, 60} << QByteArray("\r\n") << true << qint64(71) << qint64(22)
            << true;
        QTest::newRow("LF line ends")
            << same(9, 71) << QByteArray("\n") << true << qint64(71) << qint64(22) << true;
        QTest::newRow("CR line ends, as old editors wrote them")
            << same(9, 71) << QByteArray("\r") << true << qint64(71) << qint64(22) << true;
    }

    void blockTable()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QByteArray, lineEnd);
        QFETCH(bool, lastEnded);
        QFETCH(qint64, charsPerRecord);
        QFETCH(qint64, scrollMaximum);
        QFETCH(bool, moreAfterOpen);
        constexpr int N = 4;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        const Fixture f = fixture(widths, lineEnd, lastEnded);
        writeFile(path, f.contents);
        // This is the 1-based position just past the last byte, which is where a block that
        // reaches the end of the file ends.
        const qint64 endPosition = f.contents.size() + 1;

        BlockView view(N);
        view.beginOpen(path);
        QCOMPARE(view.readFirstBlock(), std::nullopt);
        QCOMPARE(view.rows(), f.lines.mid(0, N));
        QCOMPARE(view.blockStart(1), 1);
        // Block 2 starts at line N+1 when there is one; otherwise it starts at the end position,
        // as the file fits in one block.
        QCOMPARE(view.blockStart(2), f.lines.size() > N ? f.starts[N] : endPosition);
        QCOMPARE(view.scrollMaximum(), scrollMaximum);
        // The scroll bar shows only when there is something to scroll to.
        QCOMPARE(view.scrollVisible(), scrollMaximum > 0);
        QCOMPARE(view.moreVisible(), moreAfterOpen);
        QVERIFY(!view.previousVisible());
        QCOMPARE(view.recordText(), f.lines.value(0));
        QCOMPARE(view.fileLength(), f.contents.size());
        const qint64 firstRows = qMin<qint64>(N, f.lines.size());
        QCOMPARE(view.counters(), (BlockView::Counters{1, firstRows, charsPerRecord, 1, 1}));

        // Forward to the last block: each block starts with the first line the
        // previous one did not take.
        const int blocks = qMax(1, int((f.lines.size() + N - 1) / N));
        for (int b = 2; b <= blocks; ++b) {
            QVERIFY(view.moreVisible());
            const BlockView::PageResult paged = view.page(1);
            QVERIFY(paged.loaded);
            QCOMPARE(paged.notice, std::nullopt);
            QCOMPARE(view.currentBlock(), b);
            const qsizetype first = qsizetype(b - 1) * N;
            QCOMPARE(view.blockStart(b), f.starts[first]);
            QCOMPARE(view.rows(), f.lines.mid(first, N));
            QCOMPARE(view.recordText(), f.lines[first]);
            QCOMPARE(view.counters().blocksRead, b);
            QCOMPARE(view.counters().recordsRead, qMin<qint64>(qint64(b) * N, f.lines.size()));
            QCOMPARE(view.counters().currentBlock, b);
            QCOMPARE(view.counters().selectedRecord, (b - 1) * N + 1);
            QVERIFY(view.previousVisible());
        }
        QVERIFY(!view.moreVisible());
        // The start of the block after the last one is the end position.
        QCOMPARE(view.blockStart(blocks + 1), endPosition);

        // Back to block 1: the counters keep the highest values reached.
        for (int b = blocks - 1; b >= 1; --b)
            QVERIFY(view.page(0).loaded);
        QCOMPARE(view.rows(), f.lines.mid(0, N));
        // Going back leaves the blocks read and the records read at their highest values; only the
        // current block and the selected record go back to 1.
        QCOMPARE(view.counters(), (BlockView::Counters{blocks, f.lines.size(), charsPerRecord, 1, 1}));
        QCOMPARE(view.moreVisible(), moreAfterOpen);
        QVERIFY(!view.previousVisible());
        QVERIFY(!view.page(0).loaded); // "Preivous Block" on block 1 does nothing
    }

    void tooLongRecordsAreNotShown()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.txt"));
        const QString wide = dir.filePath(QStringLiteral("wide.txt"));
        // A good file is opened first, so the check below can show that the wide file leaves the
        // counters as they were.
        writeFile(good, fixture(same(6, 71)).contents);
        // 253 characters is one more than the 252 of the widest row in the block table.
        const Fixture w = fixture(same(3, 253));
        writeFile(wide, w.contents);

        BlockView view(4);
        view.beginOpen(good);
        QCOMPARE(view.readFirstBlock(), std::nullopt);
        const BlockView::Counters before = view.counters();
        view.beginOpen(wide);
        const std::optional<ViewNotice> notice = view.readFirstBlock();
        QVERIFY(notice);
        QCOMPARE(notice->text, QStringLiteral("Can't not display Record length > 255 bytes"));
        QCOMPARE(view.rows(), w.lines); // the list keeps what it got
        // The refused file leaves the counters of the file before it unchanged.
        QCOMPARE(view.counters(), before);
        QVERIFY(!view.moreVisible());
        QVERIFY(!view.previousVisible());
    }

    // A file without line ends is one line: it is not taken into memory whole.
    void fileWithoutLineEnds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("image.bin"));
        // The file is 3 MiB with no line end, so it is all one line.
        writeFile(path, QByteArray(3LL * 1024 * 1024, 'x'));
        BlockView view(4);
        view.beginOpen(path);
        const std::optional<ViewNotice> notice = view.readFirstBlock();
        QVERIFY(notice);
        QCOMPARE(notice->text, QStringLiteral("Can't not display Record length > 255 bytes"));
        // The row keeps only LongestLineKept characters of the line.
        QCOMPARE(view.rows(), QStringList{QString(LongestLineKept, u'x')});
        // The next block starts past the whole line, at its size + 1.
        QCOMPARE(view.blockStart(2), 3 * 1024 * 1024 + 1);
    }

    // A tiny block of one line reaches block 199 on a small file.
    void blockLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.txt"));
        const Fixture f = fixture(same(205, 71));
        writeFile(path, f.contents);
        // With one line per block, block b is line b, so 205 lines pass the 199-block limit.
        BlockView view(1);
        view.beginOpen(path);
        QCOMPARE(view.readFirstBlock(), std::nullopt);
        for (int b = 2; b <= BlockView::MaxBlocks; ++b)
            QVERIFY(view.page(1).loaded);
        QCOMPARE(view.currentBlock(), 199);
        QCOMPARE(view.rows(), QStringList{f.lines[198]});
        // The start of block 200 is known, because reading block 199 found where it ends.
        QCOMPARE(view.blockStart(200), f.starts[199]);
        // More stays shown at the limit, and pressing it gives the notice below.
        QVERIFY(view.moreVisible());

        const BlockView::PageResult refused = view.page(1);
        QVERIFY(!refused.loaded);
        QVERIFY(refused.notice);
        QCOMPARE(refused.notice->text, QStringLiteral("Can not display more data"));
        QCOMPARE(view.currentBlock(), 199);
        QCOMPARE(view.rows(), QStringList{f.lines[198]});
        // A refused page leaves the rows and the counters as they were.
        QCOMPARE(view.counters().blocksRead, 199);
        QCOMPARE(view.counters().recordsRead, 199);

        // Going back from the limit still works, and the selected record goes back with the block.
        QVERIFY(view.page(0).loaded);
        QCOMPARE(view.currentBlock(), 198);
        QCOMPARE(view.counters().selectedRecord, 198);
    }

    // Only the rows in view move, from the 17 lines read for the top row; the
    // lines are read again only for another top row or a new block.
    void sidewaysScrolling()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        const Fixture f = fixture(same(60, 71));
        writeFile(path, f.contents);
        BlockView view(40);
        view.beginOpen(path);
        QCOMPARE(view.readFirstBlock(), std::nullopt);
        const QStringList block = f.lines.mid(0, 40);

        // The arguments are the start column and the top row in view; with 40 rows, the 17 from
        // the top row are the ones moved.
        BlockView::Shift shift = view.scrollTo(5, 0);
        QCOMPARE(shift.notice, std::nullopt);
        QCOMPARE(shift.changedRows.size(), 17);
        QCOMPARE(view.rows().mid(0, 17), from(block.mid(0, 17), 5));
        // Rows below the 17 in view keep the column they had.
        QCOMPARE(view.rows().mid(17), block.mid(17)); // out of view: untouched
        QCOMPARE(view.startColumn(), 5);
        QCOMPARE(view.cachedTopIndex(), 0);
        QVERIFY(!view.newBlockLoaded());

        // The same top row: the cached lines are used, the file is not read.
        const Fixture changed = fixture(same(60, 71));
        // The file is rewritten with 'R' in place of 'r', so any line read again from the file can
        // be told apart from the cached ones.
        QByteArray other = changed.contents;
        other.replace('r', 'R');
        writeFile(path, other);
        view.scrollTo(9, 0);
        QCOMPARE(view.rows().mid(0, 17), from(block.mid(0, 17), 9));

        // Another top row: its 17 lines are read; rows that left the view keep their column.
        QStringList now = QString::fromLatin1(other).split(QStringLiteral("\r\n"));
        shift = view.scrollTo(3, 10);
        QCOMPARE(view.cachedTopIndex(), 10);
        QCOMPARE(shift.changedRows.first(), 10);
        QCOMPARE(shift.changedRows.size(), 17);
        QCOMPARE(view.rows().mid(10, 17), from(now.mid(10, 17), 3));
        // Rows 0 to 9, now out of view, stay at column 9 from the earlier scroll.
        QCOMPARE(view.rows().mid(0, 10), from(block.mid(0, 10), 9));
        QCOMPARE(view.rows().mid(27), block.mid(27));

        // A click re-aligns the whole block at the new column and reports the top row.
        BlockView::ClickResult click = view.click(30, 10, 3);
        QVERIFY(click.realigned);
        QCOMPARE(view.rows(), from(now.mid(0, 40), 3));
        QCOMPARE(view.alignedColumn(), 3);
        QCOMPARE(view.counters().selectedRecord, 11);
        QCOMPARE(view.recordText(), now[10]);
        QCOMPARE(view.cachedTopIndex(), 10); // the cache stays tied to its top row

        // Aligned now: the clicked row is the one reported; no current row means the top row.
        click = view.click(30, 10, 3);
        QVERIFY(!click.realigned);
        // Once aligned, the clicked row 30 is reported as record 31.
        QCOMPARE(view.counters().selectedRecord, 31);
        QCOMPARE(view.recordText(), now[30]);
        // A current row of −1 means there is no current row, so the top row, 12, is taken as
        // record 13.
        view.click(-1, 12, 3);
        QCOMPARE(view.counters().selectedRecord, 13);

        // A new block always refreshes the cache, also with the same top row.
        QVERIFY(view.page(1).loaded);
        QVERIFY(view.newBlockLoaded());
        QCOMPARE(view.rows(), from(now.mid(40, 20), 3)); // read at the start column
        shift = view.scrollTo(4, 0);
        QCOMPARE(shift.changedRows.size(), 17);
        QCOMPARE(view.rows().mid(0, 17), from(now.mid(40, 17), 4));
        view.click(2, 0, 4);
        // The top row of block 2 is record 41 across the whole file.
        QCOMPARE(view.counters().selectedRecord, 41); // re-aligned: the top row, over the whole file
        view.click(2, 0, 4);
        // The view is now aligned, so row 2 of block 2 is record 43.
        QCOMPARE(view.counters().selectedRecord, 43);
    }

    void fewRowsScrollThemAll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        const Fixture f = fixture(same(5, 71));
        writeFile(path, f.contents);
        BlockView view(40);
        view.beginOpen(path);
        view.readFirstBlock();
        const BlockView::Shift shift = view.scrollTo(22, 0);
        // With only 5 rows, fewer than 17, all of them move.
        QCOMPARE(shift.changedRows, (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(view.rows(), from(f.lines, 22));
    }

    // Opening another file that cannot be shown must not leave the previous
    // file's lines in the cache: scrolling shows this file's lines.
    void cacheDoesNotOutliveItsFile()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("a.txt"));
        const QString wide = dir.filePath(QStringLiteral("b.txt"));
        writeFile(first, fixture(same(20, 71)).contents);
        const Fixture w = fixture(same(20, 253));
        writeFile(wide, w.contents);
        BlockView view(40);
        view.beginOpen(first);
        view.readFirstBlock();
        view.scrollTo(2, 0);
        view.beginOpen(wide);
        // The wide file gives a notice, yet its rows are kept, and its lines must also be the ones
        // cached.
        QVERIFY(view.readFirstBlock());
        view.scrollTo(3, 0);
        // If the cache still held a.txt, these rows would show a.txt's lines.
        QCOMPARE(view.rows().mid(0, 17), from(w.lines.mid(0, 17), 3));
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing"
                                 << "File not found";
        QTest::newRow("folder") << "folder"
                                << "Bad file name or number";
        QTest::newRow("FIFO") << "fifo"
                              << "Bad file name or number";
        // The link points to itself, so opening it fails with ELOOP, which has no message of its
        // own and is shown by its number.
        QTest::newRow("link loop") << "loop" << QStringLiteral("Error Code%1").arg(ELOOP);
    }

    void readFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(kind);
        if (kind == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(kind));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"loop")
            QCOMPARE(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(path).constData()), 0);
        BlockView view(4);
        view.beginOpen(path);
        const std::optional<ViewNotice> notice = view.readFirstBlock();
        QVERIFY(notice);
        QCOMPARE(notice->text, message);
        // The detail starts with the path and then the system's reason.
        QVERIFY(notice->detail.startsWith(path + QStringLiteral(": ")));
        // A file that failed to read has no known block start, so blockStart(2) is 0.
        QCOMPARE(view.blockStart(2), 0);
        QVERIFY(view.rows().isEmpty());
        QCOMPARE(view.counters(), BlockView::Counters{});
        QVERIFY(!view.moreVisible());
    }

    void failureNumbers_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("not found") << ENOENT << "File not found";
        QTest::newRow("busy") << EBUSY << "File in use";
        QTest::newRow("text busy") << ETXTBSY << "File in use";
        QTest::newRow("name too long") << ENAMETOOLONG << "Bad file name or number";
        QTest::newRow("not a folder") << ENOTDIR << "Bad file name or number";
        // Error numbers without a message of their own fall back to "Error Code" followed by the
        // number.
        QTest::newRow("permission") << EACCES << QStringLiteral("Error Code%1").arg(EACCES);
        QTest::newRow("input/output") << EIO << QStringLiteral("Error Code%1").arg(EIO);
    }

    void failureNumbers()
    {
        QFETCH(int, error);
        QFETCH(QString, message);
        const ViewNotice notice =
            readFailureNotice(error, QStringLiteral("/x/run.txt"), QStringLiteral("why"));
        QCOMPARE(notice.text, message);
        // The detail joins the path and the reason with ": ".
        QCOMPARE(notice.detail, QStringLiteral("/x/run.txt: why"));
    }

    // The file goes away while it is viewed: paging tells so and keeps the way back.
    void fileGoneWhilePaging()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        const Fixture f = fixture(same(10, 71));
        writeFile(path, f.contents);
        BlockView view(4);
        view.beginOpen(path);
        view.readFirstBlock();
        // Paging forward to block 2 and back records where blocks 2 and 3 start before the file is
        // removed.
        QVERIFY(view.page(1).loaded);
        QVERIFY(view.page(0).loaded);
        QVERIFY(QFile::remove(path));

        BlockView::PageResult paged = view.page(1);
        // The page counts as loaded, moving to block 2, yet it comes with a notice and no rows.
        QVERIFY(paged.loaded);
        QVERIFY(paged.notice);
        QCOMPARE(paged.notice->text, QStringLiteral("File not found"));
        QVERIFY(view.rows().isEmpty());
        QCOMPARE(view.blockStart(3), f.starts[8]); // known before: kept
        writeFile(path, f.contents);
        paged = view.page(1);
        QCOMPARE(paged.notice, std::nullopt);
        // With the file back, block 3 shows its last two lines, 9 and 10.
        QCOMPARE(view.rows(), f.lines.mid(8));

        // A block whose end is unknown offers no further block.
        BlockView fresh(4);
        fresh.beginOpen(path);
        fresh.readFirstBlock();
        QVERIFY(QFile::remove(path));
        QVERIFY(fresh.page(1).notice);
        QCOMPARE(fresh.currentBlock(), 2);
        QVERIFY(!fresh.moreVisible());
        QVERIFY(fresh.previousVisible());
        // Paging forward from that block does nothing.
        QVERIFY(!fresh.page(1).loaded);
    }

    void printPieces_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("pieces");
        // An empty line still gives one empty piece, so it prints as a blank line.
        QTest::newRow("empty") << 0 << QList<int>{0};
        QTest::newRow("71") << 71 << QList<int>{71};
        QTest::newRow("72") << 72 << QList<int>{72};
        // Lines are cut into pieces of 72 characters: 73 gives 72 and 1, and 150 gives 72, 72 and
        // 6.
        QTest::newRow("73") << 73 << QList<int>{72, 1};
        QTest::newRow("144") << 144 << QList<int>{72, 72};
        QTest::newRow("150") << 150 << QList<int>{72, 72, 6};
    }

    void printPieces()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, pieces);
        const QString text = QString::fromLatin1(line(7, length));
        const QStringList got = quorvane::printPieces(text);
        QList<int> lengths;
        for (const QString &p : got)
            lengths << int(p.size());
        QCOMPARE(lengths, pieces);
        // Joined again, the pieces give back the line unchanged.
        QCOMPARE(got.join(QString()), text);
    }

    void printRowsAndFiles()
    {
        const QList<ListRow> rows{{QStringLiteral("first"), false},
                                  {QString::fromLatin1(line(2, 150)), true},
                                  {QString(), true},
                                  {QStringLiteral("last"), false}};
        RecordingPrinter printer;
        // CurrentBlock prints every row, while SelectedData prints only the marked rows, the wide
        // one and the empty one.
        QCOMPARE(printRows(printer, rows, PrintOption::CurrentBlock).status, PrintResult::Status::Printed);
        QCOMPARE(printRows(printer, rows, PrintOption::SelectedData).status, PrintResult::Status::Printed);
        const QStringList wide = quorvane::printPieces(rows[1].text);
        QCOMPARE(printer.documents.size(), 2);
        // The wide row is printed as its pieces, and the empty row as an empty line.
        QCOMPARE(printer.documents[0].lines, (QStringList{"first"} + wide + QStringList{"", "last"}));
        QCOMPARE(printer.documents[1].lines, wide + QStringList{""});

        // Nothing marked: an empty document is ended all the same.
        QList<ListRow> unmarked = rows;
        for (ListRow &r : unmarked)
            r.marked = false;
        printRows(printer, unmarked, PrintOption::SelectedData);
        // Even with nothing marked, a third document is made and ended, with no lines in it.
        QCOMPARE(printer.documents.size(), 3);
        QVERIFY(printer.documents[2].lines.isEmpty());

        printer.endDocResult = false;
        // When ending the document fails, the result is PrinterFailed.
        QCOMPARE(printRows(printer, rows, PrintOption::CurrentBlock).status,
                 PrintResult::Status::PrinterFailed);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        // The file holds a 71-character line, an empty line, a 150-character line and a last line
        // of 10 characters with no line end.
        writeFile(path, line(1, 71) + "\r\n\r\n" + line(3, 150) + "\r\n" + line(4, 10));
        printer.endDocResult = true;
        printer.documents.clear();
        QCOMPARE(printWholeFile(printer, path).status, PrintResult::Status::Printed);
        QCOMPARE(printer.documents.size(), 1);
        const QStringList expected = QStringList{QString::fromLatin1(line(1, 71)), QString()} +
                                     quorvane::printPieces(QString::fromLatin1(line(3, 150))) +
                                     QStringList{QString::fromLatin1(line(4, 10))};
        // The whole file prints with its blank line kept and its wide line cut into pieces, the
        // same as printed rows.
        QCOMPARE(printer.documents[0].lines, expected);
    }

    void wholeFileFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing.txt"
                                 << "File not found";
        QTest::newRow("no file opened") << ""
                                        << "Bad file name";
        QTest::newRow("folder") << "."
                                << "Bad file name";
    }

    void wholeFileFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? QString() : dir.filePath(name);
        RecordingPrinter printer;
        const PrintResult result = printWholeFile(printer, path);
        QCOMPARE(result.status, PrintResult::Status::FileFailed);
        QCOMPARE(result.message, message);
        // A failed file starts no document, so nothing is printed and no lines are left waiting in
        // the current page.
        QVERIFY(printer.documents.isEmpty());
        QVERIFY(printer.current.lines.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestViewer)
#include "tst_viewer.moc"
