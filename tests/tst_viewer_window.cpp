// The viewer and its print window through their handlers and real mouse
// clicks, with scripted dialogs: the counters and rows as shown, paging, the
// sideways scroll bar, a click on a row, Exit, and each print option through
// the real printer into a PDF read back with pdftotext.

#include "platform/QtPrinter.h"
#include "tests/support/Poppler.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "viewer/ui/FileViewer.h"
#include "viewer/ui/Panel3D.h"
#include "viewer/ui/PrintWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace quorvane;

namespace {

const QByteArray recordingLine = "09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,   Normal,Batt O.K.,";
const QByteArray loggerLine = "10:00:00.0,    m/s,     45.00,     02.50,   24.5 C,   Normal, Batt O.K.";

// A recording line whose time field counts the records: 00:00:01.0 for the first.
QByteArray numbered(int i, const QByteArray &pattern = recordingLine)
{
    // Overwrites the first 10 characters, the pattern's own time stamp, with hours, minutes and
    // seconds taken from i; for example, i = 3725 gives 3725/3600 = 1, 3725/60 % 60 = 2 and 3725 %
    // 60 = 5, which is 01:02:05.0. The tests never pass more than 201, so the hours field stays
    // 00.
    QByteArray l = pattern;
    const QByteArray time = QByteArray::number(i / 3600).rightJustified(2, '0') + ':' +
                            QByteArray::number(i / 60 % 60).rightJustified(2, '0') + ':' +
                            QByteArray::number(i % 60).rightJustified(2, '0') + ".0";
    return l.replace(0, 10, time);
}

// Builds a file of count CRLF-terminated records numbered from 1, so each row can be told apart by
// its time stamp; count 0 yields an empty array.
QByteArray lines(int count, const QByteArray &pattern = recordingLine)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += numbered(i, pattern) + "\r\n";
    return out;
}

QStringList textLines(const QString &pdf)
{
    // The -layout flag keeps each printed line on one text line, and "-" sends the text to
    // standard output instead of a file.
    const QString text =
        poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // An empty result becomes a one-item sentinel list, so the comparison fails with a readable
    // entry rather than matching an empty expectation.
    if (text.isEmpty())
        return {QStringLiteral("<pdftotext failed>")};
    // Splits on runs of CR, LF and form feed, so page breaks and blank lines drop out and only the
    // printed rows remain, in order.
    QStringList out = text.split(QRegularExpression(QStringLiteral("[\r\n\f]+")));
    out.removeAll(QString());
    for (QString &l : out)
        l = l.trimmed();
    return out;
}

// Sets QUORVANE_PRINT_PDF for its own lifetime and unsets it on destruction. printOptionsToPdf
// creates it before the printer and the print, then reads the PDF back from the same path.
struct PdfSetting {
    explicit PdfSetting(const QString &file) { qputenv("QUORVANE_PRINT_PDF", file.toLocal8Bit()); }
    ~PdfSetting() { qunsetenv("QUORVANE_PRINT_PDF"); }
};

QStringList listTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Reads the value labels at the odd indexes 1, 3, 5, 7 and 9, next to the captions at 0, 2, 4, 6
// and 8. The order is blocks read, records read, characters per record, current block and selected
// record.
QStringList counters(const FileViewer &window)
{
    QStringList out;
    for (int i = 1; i < 10; i += 2)
        out << window.Panel3D1[i]->text();
    return out;
}

// The file's lines from character `column` on.
QStringList linesFrom(const QByteArray &contents, int column)
{
    // column is 1-based: column 5 drops four characters, so a 71-character record becomes 67.
    // chopped(1) removes the CR left after splitting on LF, which assumes CRLF endings as written
    // by lines().
    QStringList out;
    for (const QByteArray &l : contents.split('\n'))
        if (!l.isEmpty())
            out << QString::fromLatin1(l.chopped(1)).mid(column - 1);
    return out;
}

// pdftotext drops the blanks around a line.
QStringList trimmed(QStringList lines)
{
    for (QString &l : lines)
        l = l.trimmed();
    return lines;
}

} // namespace

// Each slot builds its own FileViewer on a ScriptedDialogs and a printer. When a fourth
// constructor argument is given, the counters behave as if it were the block size in rows: with
// 20, a 50-record file reads as three blocks.
class TestViewerWindow : public QObject {
    Q_OBJECT

private slots:
    void controlsAtFirst()
    {
        // Checks the state before any file is opened: captions, menu entries, hidden paging
        // buttons and notices, and the print window's defaults.
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        FileViewer window(dialogs, printer);
        QCOMPARE(window.windowTitle(), QStringLiteral("View"));
        QCOMPARE(window.FileMenu->title(), QStringLiteral("&File"));
        QStringList items;
        for (QAction *a : window.FileMenu->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{"&Open", "-", "&Print", "-", "E&xit"}));
        QCOMPARE(window.Panel3D1[0]->text(), QStringLiteral("Blocks Read"));
        QCOMPARE(window.Panel3D1[2]->text(), QStringLiteral("Records Read"));
        QCOMPARE(window.Panel3D1[4]->text(), QStringLiteral("Chars./Record"));
        QCOMPARE(window.Panel3D1[6]->text(), QStringLiteral("Current Block"));
        QCOMPARE(window.Panel3D1[8]->text(), QStringLiteral("Selected Record"));
        QCOMPARE(window.Label2->text(), QStringLiteral("Click at the list to re-align list"));
        QCOMPARE(window.Command1[0]->text(), QStringLiteral("Preivous Block"));
        QCOMPARE(window.Command1[1]->text(), QStringLiteral("More Blocks..."));
        QCOMPARE(window.Panel3D3->text(), QStringLiteral("Reading..."));
        QVERIFY(window.Command1[0]->isHidden());
        QVERIFY(window.Command1[1]->isHidden());
        QVERIFY(window.Panel3D3->isHidden());
        QCOMPARE(window.List1->selectionMode(), QAbstractItemView::MultiSelection);
        // The scroll bar starts at 1, so its value is a 1-based starting column, as linesFrom
        // expects.
        QCOMPARE(window.HScroll1->minimum(), 1);
        QCOMPARE(window.HScroll1->pageStep(), 5);
        QCOMPARE(window.HScroll1->value(), 1);
        // Exactly 17 rows in view.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // One item is added so sizeHintForRow(0) has a row to measure. The integer division then
        // counts only whole rows that fit in the viewport.
        window.List1->addItem(QStringLiteral("x"));
        QCOMPARE(window.List1->viewport()->height() / window.List1->sizeHintForRow(0), 17);

        PrintWindow *print = window.printWindow();
        QCOMPARE(print->windowTitle(), QStringLiteral("Print"));
        QCOMPARE(print->Option3D1[0]->text(), QStringLiteral("Whole File"));
        QCOMPARE(print->Option3D1[1]->text(), QStringLiteral("Current Block"));
        QCOMPARE(print->Option3D1[2]->text(), QStringLiteral("Selected Data"));
        QVERIFY(print->Option3D1[0]->isChecked());
        QCOMPARE(print->Command3D1[0]->text(), QStringLiteral("OK"));
        QCOMPARE(print->Command3D1[1]->text(), QStringLiteral("Cancel"));
        QCOMPARE(print->Panel3D1->text(), QStringLiteral("Printing..."));
        QVERIFY(print->Panel3D1->isHidden());
        QCOMPARE(print->option(), PrintOption::WholeFile);
    }

    void openRecordingAndLoggerFiles_data()
    {
        // shown holds the expected counters in the order counters() returns them. scrollBar says
        // whether the sideways bar should be visible.
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("scrollBar");
        // With the default block size, all 30 records arrive in one block, so blocks read and
        // current block are both 1.
        QTest::newRow("recording file") << lines(30) << QStringList{"1", "30", "71", "1", "1"} << true;
        QTest::newRow("datalogger file")
            << lines(12, loggerLine) << QStringList{"1", "12", "71", "1", "1"} << true;
        // An empty file reports 0 records and 0 characters per record and hides the scroll bar.
        // The short-lines row gives 3 characters per record for "a,b".
        QTest::newRow("empty file") << QByteArray() << QStringList{"1", "0", "0", "1", "1"} << false;
        QTest::newRow("short lines") << QByteArray("a,b\r\nc,d\r\n") << QStringList{"1", "2", "3", "1", "1"}
                                     << false;
    }

    void openRecordingAndLoggerFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, shown);
        QFETCH(bool, scrollBar);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        writeFile(path, contents);
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        FileViewer window(dialogs, printer);
        window.show();
        // The one queued path answers the first open dialog. The second trigger below finds the
        // queue empty.
        dialogs.fileAnswers << path;
        window.OpenViewFile->trigger();

        // asked records every dialog shown, so its size proves the trigger opened exactly one file
        // dialog.
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].kind, QStringLiteral("open"));
        QCOMPARE(counters(window), shown);
        QStringList expected;
        // Same splitting as linesFrom: the last empty piece after the final LF is skipped and the
        // CR is chopped.
        for (const QByteArray &l : contents.split('\n'))
            if (!l.isEmpty())
                expected << QString::fromLatin1(l.chopped(1));
        QCOMPARE(listTexts(window.List1), expected);
        // value(0) gives an empty string for the empty file, so Label1 must then be blank.
        QCOMPARE(window.Label1->text(), expected.value(0));
        QCOMPARE(window.HScroll1->isVisible(), scrollBar);
        if (scrollBar)
            QCOMPARE(window.HScroll1->maximum(), 22);
        QVERIFY(!window.Command1[0]->isVisible());
        QVERIFY(!window.Command1[1]->isVisible());
        QVERIFY(!window.Panel3D3->isVisible());

        // Cancel in the open dialog changes nothing.
        window.OpenViewFile->trigger();
        QCOMPARE(counters(window), shown);
        QCOMPARE(listTexts(window.List1), expected);
        QVERIFY(dialogs.messages().isEmpty());
    }

    // Paging, scrolling and clicking in a file of three blocks.
    void pagingScrollingClicking()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        const QByteArray contents = lines(50);
        writeFile(path, contents);
        const QStringList all = linesFrom(contents, 1);
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        // Block size 20 over 50 records gives blocks of 20, 20 and 10.
        FileViewer window(dialogs, printer, nullptr, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dialogs.fileAnswers << path;
        window.openFile();
        // Opening reads only the first block, so records read is 20, not 50, and More Blocks is
        // offered.
        QCOMPARE(counters(window), (QStringList{"1", "20", "71", "1", "1"}));
        QVERIFY(window.Command1[1]->isVisible());

        QTest::mouseClick(window.Command1[1], Qt::LeftButton);
        // Block 2 starts at record 21 (20 × 1 + 1). The selected record follows the first row of
        // the new block, which is also selected.
        QCOMPARE(counters(window), (QStringList{"2", "40", "71", "2", "21"}));
        QCOMPARE(listTexts(window.List1), all.mid(20, 20));
        QCOMPARE(window.Label1->text(), all[20]);
        QVERIFY(window.List1->item(0)->isSelected());
        QVERIFY(window.Command1[0]->isVisible() && window.Command1[0]->isEnabled());
        QVERIFY(window.Command1[1]->isVisible() && window.Command1[1]->isEnabled());

        window.pageBlock(1);
        // The third block holds records 41 to 50 and reaches the end of the file, so More Blocks
        // disappears.
        QCOMPARE(counters(window), (QStringList{"3", "50", "71", "3", "41"}));
        QVERIFY(!window.Command1[1]->isVisible());
        window.pageBlock(0);
        // Going back changes only the current block. Blocks read and records read keep the highest
        // values reached.
        QCOMPARE(counters(window), (QStringList{"3", "50", "71", "2", "21"}));

        // The scroll bar shifts the 17 rows in view only.
        window.HScroll1->setValue(12);
        QStringList rows = listTexts(window.List1);
        // Rows 0 to 16 start at column 12, so 11 characters are dropped. Rows 17 to 19 are file
        // records 38 to 40, still whole.
        QCOMPARE(rows.mid(0, 17), linesFrom(contents, 12).mid(20, 17));
        QCOMPARE(rows.mid(17), all.mid(37, 3));

        // A real click on a row: the whole block re-aligned, the top row reported,
        // "Selected Data" chosen for printing.
        const QRect third = window.List1->visualItemRect(window.List1->item(2));
        QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, {}, third.center());
        // QTRY_COMPARE keeps processing events until the aligned column reads 12 or the wait times
        // out.
        QTRY_COMPARE(window.view().alignedColumn(), 12);
        // Before alignment the click reports the block's top row, record 21, not the clicked third
        // row.
        QCOMPARE(window.Panel3D1[9]->text(), QStringLiteral("21"));
        QCOMPARE(listTexts(window.List1), linesFrom(contents, 12).mid(20, 20));
        QCOMPARE(window.Label1->text(), all[20]);
        QCOMPARE(window.printWindow()->option(), PrintOption::SelectedData);
        QVERIFY(window.printWindow()->Option3D1[2]->isChecked());

        // Aligned: a click reports its own row, counted over the whole file.
        QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, {}, third.center());
        // Once aligned, the third row of block 2 is record 20 + 3 = 23, and Label1 shows that
        // record.
        QTRY_COMPARE(window.Panel3D1[9]->text(), QStringLiteral("23"));
        QCOMPARE(window.Label1->text(), all[22]);

        // Exit hides and keeps everything.
        window.ExitFile->trigger();
        QVERIFY(!window.isVisible());
        window.show();
        // The counters are the same as before Exit, including the last selected record 23.
        QCOMPARE(counters(window), (QStringList{"3", "50", "71", "2", "23"}));
        QCOMPARE(window.List1->count(), 20);
        QVERIFY(dialogs.messages().isEmpty());
    }

    void realignKeepsTheTopRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        // With the default block size all 60 records are in one block, which the comparison at the
        // end of this slot relies on.
        const QByteArray contents = lines(60);
        writeFile(path, contents);
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        FileViewer window(dialogs, printer);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dialogs.fileAnswers << path;
        window.openFile();
        window.List1->scrollToItem(window.List1->item(30), QAbstractItemView::PositionAtTop);
        // topRow is 0-based, so the row scrolled to the top is item 30.
        QCOMPARE(window.topRow(), 30);
        window.HScroll1->setValue(3);
        window.onRowClicked();
        QCOMPARE(window.topRow(), 30);
        // Record 31 is the top row, 30, plus one, in the first block.
        QCOMPARE(window.Panel3D1[9]->text(), QStringLiteral("31"));
        // After realigning, every row starts at column 3 and the scroll position stays on the same
        // top row.
        QCOMPARE(listTexts(window.List1), linesFrom(contents, 3));
    }

    // "Reading..." and "Printing..." are on the screen while the work is done.
    void noticesShowWhileWorking()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        writeFile(path, lines(30));
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        FileViewer window(dialogs, printer, nullptr, 20);
        window.show();
        bool readingShown = false;
        // A zero-delay timer runs only when the event loop is serviced. It fires inside openFile
        // only if openFile processes events while the notice is up, so readingShown proves the
        // notice was on screen during the work.
        QTimer::singleShot(0, &window, [&] { readingShown = window.Panel3D3->isVisible(); });
        dialogs.fileAnswers << path;
        window.openFile();
        QVERIFY(readingShown);
        QVERIFY(window.Panel3D3->isHidden());

        readingShown = false;
        QTimer::singleShot(0, &window, [&] {
            // While paging, More Blocks must also be disabled, not just the notice shown.
            readingShown = window.Panel3D3->isVisible() && !window.Command1[1]->isEnabled();
        });
        window.pageBlock(1);
        QVERIFY(readingShown);

        PrintWindow *print = window.printWindow();
        window.showPrintWindow();
        bool printingShown = false;
        QTimer::singleShot(0, print, [&] { printingShown = print->Panel3D1->isVisible(); });
        print->onButtonClicked(0);
        QVERIFY(printingShown);
        QVERIFY(print->Panel3D1->isHidden());
        // Whole File is the default. It prints all 30 records even though only the 10 of block 2
        // are on the list.
        QCOMPARE(printer.documents.size(), 1);
        QCOMPARE(printer.documents[0].lines.size(), 30);
    }

    void limitsAndFailures()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        writeFile(path, lines(201));
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        // Block size 1 with 201 records: opening reads block 1, and the loop pages 198 more times
        // to reach block 199.
        FileViewer window(dialogs, printer, nullptr, 1);
        dialogs.fileAnswers << path;
        window.openFile();
        for (int b = 2; b <= 199; ++b)
            window.pageBlock(1);
        QCOMPARE(window.Panel3D1[7]->text(), QStringLiteral("199"));
        window.pageBlock(1);
        // A 200th block is refused with this message and an OK-only box. The current block stays
        // 199 and both buttons stay usable.
        QCOMPARE(dialogs.messages(), QStringList{"Can not display more data"});
        QCOMPARE(dialogs.asked.last().buttons, Dialogs::Buttons::Ok);
        QCOMPARE(window.Panel3D1[7]->text(), QStringLiteral("199"));
        QVERIFY(window.Command1[0]->isEnabled());
        QVERIFY(window.Command1[1]->isEnabled());

        // A file with too long records: the list keeps its rows, nothing else changes.
        const QString wide = dir.filePath(QStringLiteral("wide.txt"));
        // One 253-character record plus CRLF, which this viewer refuses to display.
        writeFile(wide, QByteArray(253, 'w') + "\r\n");
        dialogs.fileAnswers << wide;
        window.openFile();
        QCOMPARE(dialogs.messages().last(), QStringLiteral("Can't not display Record length > 255 bytes"));
        QCOMPARE(listTexts(window.List1), QStringList{QString(253, u'w')});
        // The counters keep the previous file's values, and both paging buttons are hidden.
        QCOMPARE(counters(window), (QStringList{"199", "199", "71", "199", "199"}));
        QVERIFY(window.Command1[0]->isHidden());
        QVERIFY(window.Command1[1]->isHidden());

        dialogs.fileAnswers << dir.filePath(QStringLiteral("gone.txt"));
        window.openFile();
        QCOMPARE(dialogs.messages().last(), QStringLiteral("File not found"));
        // A missing file empties the list after the message.
        QVERIFY(window.List1->count() == 0);
    }

    void printOptionsToPdf_data()
    {
        // -1 presses OK without clicking any option, and must print like Whole File.
        QTest::addColumn<int>("option"); // -1: OK without choosing
        QTest::newRow("whole file, nothing chosen") << -1;
        QTest::newRow("whole file") << 0;
        QTest::newRow("current block") << 1;
        QTest::newRow("selected data") << 2;
    }

    void printOptionsToPdf()
    {
        QFETCH(int, option);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        // A 150-character record: the expectation prints it as pieces of 72, 72 and 6 characters.
        const QByteArray wide = QByteArray(72, 'A') + QByteArray(72, 'B') + "CCCCCC";
        // Twenty-six records with block size 20, so the list shows only records 1 to 20.
        const QByteArray contents = lines(25) + wide + "\r\n";
        writeFile(path, contents);
        PdfSetting setting(pdf);
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        FileViewer window(dialogs, printer, nullptr, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dialogs.fileAnswers << path;
        window.openFile();
        // Only the 17 rows in view are shifted, so row 3 is shifted and row 18 is not.
        window.HScroll1->setValue(5); // rows in view from column 5
        window.List1->item(3)->setSelected(true);
        window.List1->item(18)->setSelected(true);

        window.PrintList->trigger();
        PrintWindow *print = window.printWindow();
        QVERIFY(print->isVisible());
        QCOMPARE(print->fileName(), path);
        if (option >= 0)
            QTest::mouseClick(print->Option3D1[option], Qt::LeftButton);
        QTest::mouseClick(print->Command3D1[0], Qt::LeftButton);
        QVERIFY(!print->isVisible());
        QVERIFY(print->Panel3D1->isHidden());
        QVERIFY(dialogs.messages().isEmpty());

        const QStringList whole = linesFrom(contents, 1);
        QStringList expected;
        // Whole-file printing reads the file itself, unshifted: 25 records plus the wide one in
        // its three pieces.
        if (option <= 0) {
            expected = whole.mid(0, 25) + QStringList{QString(72, u'A'), QString(72, u'B'), "CCCCCC"};
        } else {
            // Current Block prints the rows as shown, shifted or not. Selected Data prints only
            // rows 3 and 18 in that form.
            const QStringList shown = linesFrom(contents, 5).mid(0, 17) + whole.mid(17, 3);
            expected = option == 1 ? shown : QStringList{shown[3], shown[18]};
            // 71 - 4 = 67, since column 5 drops four characters.
            QCOMPARE(shown[3].size(), 67); // a recording line shifted to column 5
        }
        // textLines trims each line, so the expectation is trimmed too.
        QCOMPARE(textLines(pdf), trimmed(expected));
    }

    void printWindowChoicesAndFailures()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("run.txt"));
        writeFile(path, lines(3));
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        FileViewer window(dialogs, printer);
        PrintWindow *print = window.printWindow();

        // No file opened yet.
        window.showPrintWindow();
        // With no file opened, OK reports "Bad file name", hides the window and prints nothing.
        print->onButtonClicked(0);
        QCOMPARE(dialogs.messages(), QStringList{"Bad file name"});
        QVERIFY(!print->isVisible());
        QVERIFY(printer.documents.isEmpty());

        // Cancel keeps the option for the next time.
        dialogs.fileAnswers << path;
        window.openFile();
        window.showPrintWindow();
        print->chooseOption(1);
        // Button index 1 is Cancel. The chosen Current Block option must survive into the next
        // showing.
        print->onButtonClicked(1);
        QVERIFY(!print->isVisible());
        QVERIFY(printer.documents.isEmpty());
        window.showPrintWindow();
        QCOMPARE(print->option(), PrintOption::CurrentBlock);
        QVERIFY(print->Option3D1[1]->isChecked());

        // A printer failure hides the window without a message of its own.
        printer.endDocResult = false;
        // endDocResult false makes the recording printer report failure. The document is still
        // recorded, and the message count stays at the single earlier "Bad file name".
        print->onButtonClicked(0);
        QVERIFY(!print->isVisible());
        QCOMPARE(printer.documents.size(), 1);
        QCOMPARE(dialogs.messages().size(), 1);

        // The file went away after it was opened.
        printer.endDocResult = true;
        QVERIFY(QFile::remove(path));
        window.showPrintWindow();
        // Whole File re-reads the file from disk, so removing it after opening gives "File not
        // found" and no new document.
        print->chooseOption(0);
        print->onButtonClicked(0);
        QCOMPARE(dialogs.messages().last(), QStringLiteral("File not found"));
        QVERIFY(!print->isVisible());
        QCOMPARE(printer.documents.size(), 1);
    }
};

// QTEST_MAIN supplies main, which creates the application object the widgets need and runs each
// private slot as a test.
QTEST_MAIN(TestViewerWindow)
#include "tst_viewer_window.moc"
