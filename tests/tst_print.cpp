// The real printer into PDF files, read back with poppler's tools: lines in order
// and in a fixed-width font, page breaks, images, the machine without a
// printer, and Print Data of the main window end to end.

#include "platform/QtPrinter.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/Poppler.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

// pdftotext writes to standard output ("-"), and -layout keeps the spacing between words; runs of
// CR, LF and form feed (the page break) are split as one separator, and empty strings are then
// removed, so each printed line yields exactly one entry even across pages.
QStringList textLines(const QString &pdf)
{
    QStringList lines = poppler(QStringLiteral("pdftotext"), {"-layout", pdf, "-"})
                            .split(QRegularExpression(QStringLiteral("[\r\n\f]+")));
    lines.removeAll(QString());
    return lines;
}

// Reads the "Pages:" field of pdfinfo; if it is absent, toInt on the empty capture gives 0.
int pageCount(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(poppler(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// Left edge of each word on the first page, in points.
QList<double> wordLeftEdges(const QString &pdf)
{
    // -bbox gives an HTML listing with one word element per word, and -f 1 -l 1 restricts it to
    // page 1.
    const QString html = poppler(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    QList<double> edges;
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\""));
    for (const QRegularExpressionMatch &m : word.globalMatch(html))
        edges << m.captured(1).toDouble();
    return edges;
}

// Sets QUORVANE_PRINT_PDF for the life of the object.
struct PdfSetting {
    // The variable is set in the constructor and removed in the destructor, so it is cleared even
    // when a failed check returns early and no later test inherits the PDF target.
    explicit PdfSetting(const QString &file) { qputenv("QUORVANE_PRINT_PDF", file.toLocal8Bit()); }
    ~PdfSetting() { qunsetenv("QUORVANE_PRINT_PDF"); }
};

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void linesGoToThePdfInOrder()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        PdfSetting setting(pdf);
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        printer.printLine(QStringLiteral("first line"));
        printer.printLine(QStringLiteral("    09:05:07.0,    m/s,     45.00,"));
        QVERIFY(!QFile::exists(pdf)); // nothing goes out before the document ends
        QVERIFY(printer.endDoc());
        // With QUORVANE_PRINT_PDF set, ending the document must not ask the user anything.
        QVERIFY(dialogs.asked.isEmpty());

        const QStringList lines = textLines(pdf);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].trimmed(), QStringLiteral("first line"));
        // simplified collapses the layout spacing, so only the words and their order are compared.
        QCOMPARE(lines[1].simplified(), QStringLiteral("09:05:07.0, m/s, 45.00,"));
        QCOMPARE(pageCount(pdf), 1);

        // A fixed-width font: four blanks move the text by four characters.
        const QList<double> edges = wordLeftEdges(pdf);
        // The five words are "first", "line" and the three fields; edges[2] is the first field,
        // which follows four blanks, so it must start about 4 × 6 = 24 points right of "first".
        QCOMPARE(edges.size(), 5);
        const double charWidth = 10 * 0.6; // DejaVu Sans Mono at 10 points
        QVERIFY2(qAbs(edges[2] - edges[0] - 4 * charWidth) < 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(edges[0]).arg(edges[2])));
    }

    // 150 lines overflow one page; comparing the whole list checks that no line is lost or
    // reordered at the page break.
    void eachDocumentReplacesThePdfAndLongOnesBreakPages()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        PdfSetting setting(pdf);
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        for (int i = 1; i <= 150; ++i)
            printer.printLine(QStringLiteral("line %1").arg(i));
        QVERIFY(printer.endDoc());
        QVERIFY(pageCount(pdf) >= 2);
        QStringList expected;
        for (int i = 1; i <= 150; ++i)
            expected << QStringLiteral("line %1").arg(i);
        QStringList lines = textLines(pdf);
        for (QString &l : lines)
            l = l.trimmed();
        QCOMPARE(lines, expected);

        // A second document must replace the file, not append to it: only its single line may
        // remain.
        printer.printLine(QStringLiteral("second document"));
        QVERIFY(printer.endDoc());
        QCOMPARE(textLines(pdf), QStringList{"second document"});
    }

    // endDoc with nothing printed still produces a one-page PDF that holds no text.
    void emptyDocumentStillEjectsAPage()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        PdfSetting setting(pdf);
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        QVERIFY(printer.endDoc());
        QCOMPARE(pageCount(pdf), 1);
        QVERIFY(textLines(pdf).isEmpty());
    }

    void imagesArePrinted()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        PdfSetting setting(pdf);
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        QImage image(300, 120, QImage::Format_RGB32);
        image.fill(Qt::red);
        printer.printLine(QStringLiteral("above"));
        printer.printImage(image);
        printer.printLine(QStringLiteral("below"));
        QVERIFY(printer.endDoc());

        // pdfimages -list prints two heading lines and then one row per image, so images[2]
        // describes the only image.
        const QStringList images =
            poppler(QStringLiteral("pdfimages"), {"-list", pdf}).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 3); // two heading lines, one image
        // Width 300 and height 120 appear as adjacent columns in that row.
        QVERIFY2(images[2].contains(QRegularExpression(QStringLiteral("\\b300\\s+120\\b"))),
                 qPrintable(images[2]));
        QStringList lines = textLines(pdf);
        for (QString &l : lines)
            l = l.trimmed();
        // The image adds no text, so only the two printed lines come back, in order.
        QCOMPARE(lines, (QStringList{"above", "below"}));
    }

    // The folder "missing" is never created, so writing fails: endDoc returns false and the user
    // gets one message naming the file, with a non-empty detail.
    void pdfThatCannotBeWritten()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("missing/out.pdf"));
        PdfSetting setting(pdf);
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        printer.printLine(QStringLiteral("x"));
        QVERIFY(!printer.endDoc());
        QCOMPARE(dialogs.messages(), QStringList{"The PDF file " + pdf + " cannot be written."});
        QVERIFY(!dialogs.asked[0].detail.isEmpty());
    }

    // A file name without .pdf gets the suffix added; the row with an empty chosen name queues no
    // file answer for the save dialog; "no" declines the offer.
    void withoutAPrinterOffersAPdf_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("yes, with suffix") << true << "saved.pdf"
                                          << "saved.pdf";
        QTest::newRow("yes, suffix added") << true << "saved"
                                           << "saved.pdf";
        QTest::newRow("yes, then Cancel") << true << ""
                                          << "";
        QTest::newRow("no") << false << "saved.pdf"
                            << "";
    }

    void withoutAPrinterOffersAPdf()
    {
        // The offer only appears when no default printer exists, so a machine with a printer skips
        // this test.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a printer");
        QFETCH(bool, accept);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        dialogs.messageAnswers << (accept ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        if (!chosen.isEmpty())
            dialogs.fileAnswers << dir.filePath(chosen);
        QtPrinter printer(dialogs);
        printer.printLine(QStringLiteral("offline"));

        // endDoc reports success exactly when a PDF was written.
        QCOMPARE(printer.endDoc(), !written.isEmpty());
        QCOMPARE(dialogs.asked[0].text,
                 QStringLiteral("No printer is set up on this system. Save the document as a PDF "
                                "file instead?"));
        QCOMPARE(dialogs.asked[0].buttons, Dialogs::Buttons::YesNo);
        // Accepting adds a second dialog, the save dialog; declining asks only the first question.
        QCOMPARE(dialogs.asked.size(), accept ? 2 : 1);
        if (accept)
            QCOMPARE(dialogs.asked[1].kind, QStringLiteral("save"));
        if (!written.isEmpty())
            QCOMPARE(textLines(dir.filePath(written)), QStringList{"offline"});
        // At most the one expected file appears, so neither declining nor cancelling leaves a
        // stray file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), written.isEmpty() ? 0 : 1);
    }

    // Two recorded lines are written to run.txt; the window is told to use that file, and its
    // Pdata action must send them through the real printer into the PDF, with the CR LF dropped
    // and the spacing collapsed.
    void printDataFromTheMainWindow()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("data.pdf"));
        const QString file = dir.filePath(QStringLiteral("run.txt"));
        const QByteArray lines[] = {
            "09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,   Normal,Batt O.K.,\r\n",
            "09:05:08.0,   HOLD,     45.00,    NO COM,   25.3 C,   Normal,Batt Low ,\r\n"};
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The QFile closes at the end of this block, so the data is on disk before the window
            // reads the file.
            out.write(lines[0] + lines[1]);
        }
        PdfSetting setting(pdf);
        ScriptedDialogs printerDialogs;
        QtPrinter realPrinter(printerDialogs);
        MainWindowFixture w(nullptr, &realPrinter);
        // The queued answers go to the window's own dialogs: Yes to its question, then the file
        // name to its input box.
        w.dialogs.messageAnswers << Dialogs::Answer::Yes;
        w.dialogs.inputAnswers << file;
        w.window.askRecordingFile();
        w.action(QStringLiteral("Pdata"))->trigger();

        QStringList printed = textLines(pdf);
        for (QString &l : printed)
            l = l.simplified();
        QCOMPARE(printed, (QStringList{"09:05:07.0, m/s, 45.00, 01.23, 25.3 C, Normal,Batt O.K.,",
                                       "09:05:08.0, HOLD, 45.00, NO COM, 25.3 C, Normal,Batt Low ,"}));
    }
};

// QTEST_MAIN, unlike the GUI-less variant, creates a GUI application object, which painting into a
// PDF and the main-window fixture need.
QTEST_MAIN(TestPrint)
#include "tst_print.moc"
