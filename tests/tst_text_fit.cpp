// Texts placed in fixed boxes fit them in the face the windows are set in: the
// main window's headings (one size for all) and boxes, the status window's
// notices, the logger's captions and notes, the list's lines and headings, the
// strip chart's axis numbers left of the ticks, the dial's scale labels clear
// of the arc and ticks and inside the window, and the input boxes wide enough
// for their titles and prompts.

#include "app/BoxLabel.h"
#include "app/StatusWindow.h"
#include "displays/DialGeometry.h"
#include "displays/DisplayLook.h"
#include "displays/HeadingBar.h"
#include "displays/ListWindow.h"
#include "displays/StripChartGeometry.h"
#include "platform/QtDialogs.h"
#include "tests/support/MainWindowFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputDialog>
#include <QTimer>
#include <QtTest>

using namespace quorvane;

namespace {

// Picks the heading labels out of the numbered label set: the even indices 0 to 16 give nine
// headings, and index 19 makes ten, which is why the main window test expects at least ten.
bool isHeading(int index)
{
    return (index % 2 == 0 && index <= 16) || index == 19;
}

// Builds the failure message that a width check prints, with the measured width and the room it
// had to fit.
QString why(const QString &text, int width, int room)
{
    return QStringLiteral("'%1' is %2 pixels wide in a room of %3").arg(text).arg(width).arg(room);
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    // Fails early with an install hint when the face is missing, because every width check below
    // is only meaningful in that face; QFontInfo then confirms that the fonts the windows use
    // resolved to it rather than to a substitute.
    void theWindowsUseTheChosenFace()
    {
        QVERIFY2(QFontDatabase::families().contains(QString::fromLatin1(TextFace)),
                 "Liberation Sans is missing: install fonts-liberation2");
        QCOMPARE(QFontInfo(windowFont()).family(), QString::fromLatin1(TextFace));
        QCOMPARE(QFontInfo(boxFont()).family(), QString::fromLatin1(TextFace));
    }

    // "Temperature" is the wider of the two texts, so it decides the size; a room of 500 fits both
    // at the design size, and the font must then come back unchanged.
    void fontFittingAllShrinksForTheWidest()
    {
        const QStringList texts{QStringLiteral("Unit"), QStringLiteral("Temperature")};
        const QFont font = fontFittingAll(windowFont(), texts, 50);
        QVERIFY(font.pointSizeF() < windowFont().pointSizeF());
        for (const QString &text : texts)
            QVERIFY(textWidth(font, text) <= 50);
        // The next size up would not fit: the largest that fits is taken.
        QFont larger = font;
        // A quarter point is the step the fitting works in, so this is the next size the search
        // would have tried.
        larger.setPointSizeF(font.pointSizeF() + 0.25);
        QVERIFY(textWidth(larger, texts[1]) > 50);
        QCOMPARE(fontFittingAll(windowFont(), texts, 500), windowFont());
    }

    // Each heading found must fit its own label, and all of them must have the point size of the
    // first one met, so one long heading shrinks every heading alike.
    void mainWindowHeadingsShareOneSizeAndFit()
    {
        MainWindowFixture m;
        m.window.show();
        std::optional<double> size;
        int headings = 0;
        for (int index = 0; index <= 20; ++index) {
            auto *label = m.window.findChild<QLabel *>(indexedName("Label1", index));
            if (!label || !isHeading(index))
                continue;
            ++headings;
            // Two pixels are kept off the contents width, so a text that exactly fills the label
            // still fails.
            const int room = label->contentsRect().width() - 2;
            const int width = textWidth(label->font(), label->text());
            QVERIFY2(width <= room, qPrintable(why(label->text(), width, room)));
            if (!size)
                size = label->font().pointSizeF();
            QCOMPARE(label->font().pointSizeF(), *size);
        }
        // Fewer than ten means some heading labels were not found by name and went unchecked.
        QVERIFY(headings >= 10);
    }

    // A box shrinks its font for a text too wide for it and takes the design
    // size back for a short one, after a resize too; a box hidden when its
    // text came is fitted when it shows.
    void boxesFitEachTextTheyShow()
    {
        QWidget window;
        // 73 by 18 pixels is narrow enough that the sixteen-character wide text cannot fit at the
        // design size.
        BoxLabel box(7, boxFont(), &window);
        box.setGeometry(0, 0, 73, 18);
        window.show();
        const auto fitted = [&box] {
            const int room = box.contentsRect().width() - 2;
            const int width = QFontMetrics(box.font()).horizontalAdvance(box.text());
            // A text still too wide at 6 points or below is accepted, so this only proves the box
            // shrank as far as it goes.
            return width <= room || box.font().pointSizeF() <= 6;
        };
        const QString wide = QStringLiteral("12345.678 FT/MIN");

        // The order matters: short text at the design size, then wide text shrinks it, then short
        // text must restore the design size rather than keep the smaller one.
        box.showText(QStringLiteral("1.0 SEC"));
        QCOMPARE(box.font().pointSizeF(), boxFont().pointSizeF());
        box.showText(wide);
        QVERIFY(box.font().pointSizeF() < boxFont().pointSizeF());
        QVERIFY2(fitted(), qPrintable(box.font().toString()));
        box.showText(QStringLiteral("1"));
        QCOMPARE(box.font().pointSizeF(), boxFont().pointSizeF());

        box.showText(wide);
        // The shrunken size is remembered so that narrowing the box again can be checked to land
        // on the same size.
        const double narrow = box.font().pointSizeF();
        box.resize(400, 18); // the same text in a wider box
        QCOMPARE(box.font().pointSizeF(), boxFont().pointSizeF());
        box.resize(73, 18);
        QCOMPARE(box.font().pointSizeF(), narrow);

        // While hidden the box gets a short then a doubled wide text; the size is only checked
        // after showing, and it must be below the single wide text's size.
        box.hide();
        box.showText(QStringLiteral("1"));
        box.showText(wide + wide);
        box.show();
        QVERIFY(box.font().pointSizeF() < narrow);
        QVERIFY2(fitted(), qPrintable(box.font().toString()));
    }

    // The status window's notices, the longest record count a download shows
    // among them, fit its one line.
    void statusNoticesFit()
    {
        StatusWindow status;
        status.show();
        auto *line = status.findChild<QLabel *>();
        QVERIFY(line);
        // Each notice is set in turn and measured whole, leading and trailing spaces included,
        // against the label's full contents width.
        for (const QString &text : {QStringLiteral("Recording !"), QStringLiteral("  Waiting"),
                                    QStringLiteral("Converting"), QStringLiteral("65535    ")}) {
            status.setText(text);
            const int room = line->contentsRect().width();
            const int width = textWidth(line->font(), text);
            QVERIFY2(width <= room, qPrintable(why(text, width, room)));
        }
    }

    // A title bar shows the whole caption; without one the window keeps its own width.
    void statusWindowFitsItsTitle()
    {
        StatusWindow status;
        status.show();
        // The shown width is kept to prove that clearing the title makes the window narrower.
        const int own = status.width();
        const QFontMetrics metrics(status.font());
        // The starting width must hold the caption "Initializing" plus the extra that
        // QtDialogs::TitleBarExtra allows for the title bar's own parts.
        QVERIFY(status.width() >=
                metrics.horizontalAdvance(QStringLiteral("Initializing")) + QtDialogs::TitleBarExtra);
        status.setWindowTitle(QString());
        // With no title the width is whatever StatusWindow::widthFor gives for an empty caption in
        // this font.
        QCOMPARE(status.width(), StatusWindow::widthFor(QString(), metrics));
        QVERIFY(status.width() < own);
        status.setWindowTitle(QStringLiteral("Converting the datalogger image"));
        QVERIFY(status.width() >= metrics.horizontalAdvance(status.windowTitle()) + QtDialogs::TitleBarExtra);
    }

    void loggerCaptionsAndNotesFit()
    {
        MainWindowFixture m;
        // Triggering the action opens the logger as a visible top-level window, which is then
        // found by its title.
        m.action(QStringLiteral("logger_DMM"))->trigger();
        QWidget *logger = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == u"Datalogger Anemometer")
                logger = window;
        QVERIFY(logger);
        int notes = 0;
        for (QLabel *label : logger->findChildren<QLabel *>()) {
            // Blank labels and labels hidden within the logger are skipped, since they show
            // nothing that could overflow.
            if (label->text().trimmed().isEmpty() || !label->isVisibleTo(logger))
                continue;
            const QRect room = label->contentsRect();
            // Word-wrapped labels are the notes: they need a margin on both sides, and their
            // wrapped text must fit the label's height; single-line captions need only fit its
            // width.
            if (label->wordWrap()) {
                ++notes;
                // Off the box's edges, and every line inside it.
                QVERIFY2(label->contentsMargins().left() > 0 && label->contentsMargins().right() > 0,
                         qPrintable(label->text()));
                const QRect used =
                    QFontMetrics(label->font()).boundingRect(room, Qt::TextWordWrap, label->text());
                QVERIFY2(used.height() <= room.height(), qPrintable(label->text()));
            } else {
                const int width = textWidth(label->font(), label->text());
                QVERIFY2(width <= room.width(), qPrintable(why(label->text(), width, room.width())));
            }
        }
        // Exactly three notes are expected, so a caption that starts wrapping, or a note that
        // stops, fails here.
        QCOMPARE(notes, 3);
        logger->close();
    }

    void listLinesFitAndHeadingsStandOverTheirColumns()
    {
        MeterReading reading;
        reading.FunctionText = QStringLiteral("Normal");
        int currentLine = 0;
        ListWindow list(reading, nullptr, currentLine);
        list.show();
        // A line in the list's own layout with a negative overload reading; the function text is
        // appended, as the list shows it after the line.
        const QString line = QStringLiteral("09:05:07.0     ft/min  9999:  -OL    122.5 F    ");
        list.addLine(line);
        auto *area = list.findChild<QWidget *>(QStringLiteral("ListArea"));
        QVERIFY(area);
        const int width = textWidth(list.font(), line + reading.FunctionText);
        QVERIFY2(width <= area->width(), qPrintable(why(line + reading.FunctionText, width, area->width())));

        auto *bar = list.findChild<HeadingBar *>();
        QVERIFY(bar);
        // lineColumns splits the line into five pixel spans, one per heading, as left and right
        // pairs.
        const QList<std::pair<int, int>> columns = lineColumns(line, list.font());
        QCOMPARE(columns.size(), 5);
        const QList<int> lefts = bar->headingLefts();
        QCOMPARE(lefts.size(), 5);
        const QList<QAction *> items = bar->actions();
        for (int i = 0; i < 5; ++i) {
            const int headingWidth = textWidth(bar->font(), items[i]->text());
            const auto [left, right] = columns[i];
            // Headings never touch; each one overlaps its own column, and stands
            // centred over it unless the heading before it is in the way.
            if (i > 0)
                QVERIFY(lefts[i] > lefts[i - 1] + textWidth(bar->font(), items[i - 1]->text()));
            QVERIFY2(lefts[i] < right && lefts[i] + headingWidth > left, qPrintable(items[i]->text()));
            // Centred is the heading's left when its middle meets the column's middle, clamped at
            // zero; for a column from 100 to 160 and a heading 40 wide it is (260 - 40) / 2 = 110.
            const int centred = std::max(0, (left + right - headingWidth) / 2);
            // Centring is only demanded when the previous heading ends at least 8 pixels before
            // that spot; otherwise the heading may have been pushed right.
            if (i == 0 || lefts[i - 1] + textWidth(bar->font(), items[i - 1]->text()) + 8 <= centred)
                QCOMPARE(lefts[i], centred);
        }
        // The last heading must also end inside the bar.
        QVERIFY(lefts[4] + textWidth(bar->font(), items[4]->text()) <= bar->width());
    }

    void stripChartAxisNumbersStayLeftOfTheTicks_data()
    {
        QTest::addColumn<double>("yMin");
        // Each row gives the axis range and the decimals; the third row checks negative numbers,
        // whose minus sign widens the labels.
        QTest::addColumn<float>("yMax");
        QTest::addColumn<int>("decimals");
        QTest::newRow("45.00") << 0.0 << 45.0f << 2;
        QTest::newRow("9999") << 0.0 << 9999.0f << 0;
        QTest::newRow("99999 and below zero") << -99999.0 << 99999.0f << 0;
        QTest::newRow("3.000") << 0.0 << 3.0f << 3;
    }

    void stripChartAxisNumbersStayLeftOfTheTicks()
    {
        QFETCH(double, yMin);
        QFETCH(float, yMax);
        QFETCH(int, decimals);
        // 342 by 138 is the chart size the rows are checked at; the labels get the room left of
        // the plot, and the font is fitted so every axis text fits that room.
        const PlotBox box = plotBox(QSize(342, 138));
        const int room = axisLabelRoom(box);
        // The chart's own choice of face size, as the window makes it.
        const QFont font = fontFittingAll(windowFont(), axisLabelTexts(yMin, yMax, decimals), room);
        const auto size = [&](const QString &text) {
            return QSizeF(textWidth(font, text), QFontMetricsF(font).height());
        };
        // The leftmost point of any tick, or the plot's left edge if none reaches further, is the
        // line the labels must stay left of.
        int longTickLeft = box.left;
        for (const QLine &tick : axisTicks(box))
            longTickLeft = std::min({longTickLeft, tick.x1(), tick.x2()});
        for (const AxisLabel &label : axisLabels(box, yMin, yMax, decimals, size)) {
            const double right = label.topLeft.x() + size(label.text).width();
            // A label must start inside the window and end strictly before the ticks begin.
            QVERIFY2(label.topLeft.x() >= 0, qPrintable(label.text));
            QVERIFY2(right < longTickLeft, qPrintable(why(label.text, int(right), longTickLeft)));
        }
    }

    void dialLabelsClearTheMarksInsideTheWindow_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QSize>("window");
        // Every range is tried at two window sizes, so labels that fit the larger dial must also
        // fit the smaller one.
        for (const char *range : {"45.00", "999900", "9999", "3.000", "5000"}) {
            QTest::addRow("%s, design size", range) << QString::fromLatin1(range) << QSize(263, 146);
            QTest::addRow("%s, smallest size", range) << QString::fromLatin1(range) << QSize(150, 100);
        }
    }

    void dialLabelsClearTheMarksInsideTheWindow()
    {
        QFETCH(QString, range);
        QFETCH(QSize, window);
        const double radius = dialRadius(window);
        const UserScale scale = dialScale(window);
        // The scale works in twips, so pixel widths and line heights are converted with the
        // inverse of its x factor.
        const double twipsPerPixel = 1 / scale.xFactor();
        // The window's font, made smaller as the window does it while labels overlap.
        QFont font = windowFont();
        // The lambda holds the font by reference, so each shrink in the loop below changes the
        // widths it reports.
        const auto width = [&](const QString &text) { return textWidth(font, text) * twipsPerPixel; };
        double line = 0;
        QList<ScaleLabel> labels;
        // The loop steps the font down by a quarter point and lays the labels out again until none
        // overlap or 6 points is reached; at 6 points overlap is no longer a reason to shrink.
        for (;; font.setPointSizeF(font.pointSizeF() - 0.25)) {
            line = QFontMetricsF(font).height() * twipsPerPixel;
            labels = scaleLabels(range, radius, width, line);
            if (font.pointSizeF() <= 6 || !labelsOverlap(labels, width, line))
                break;
        }
        const QList<QPointF> marks = dialMarkPoints(radius);
        // Five scale labels are expected whatever the range, each clear of the arc and ticks given
        // by dialMarkPoints.
        QCOMPARE(labels.size(), 5);
        for (const ScaleLabel &label : labels) {
            QVERIFY2(labelClear(label, width(label.text), line, 0, marks), qPrintable(label.text));
            // Horizontally each label lies within the radius on both sides, with a millionth of
            // slack for rounding.
            QVERIFY2(label.topLeft.x() >= -radius - 1e-6, qPrintable(label.text));
            QVERIFY2(label.topLeft.x() + width(label.text) <= radius + 1e-6, qPrintable(label.text));
        }
        // No two labels overlap.
        for (int i = 0; i < labels.size(); ++i) {
            for (int j = i + 1; j < labels.size(); ++j) {
                const auto box = [&](const ScaleLabel &l) {
                    // A label's box runs from its top-left y down by one line height, the same
                    // extent the clear check uses.
                    return QRectF(l.topLeft.x(), l.topLeft.y() - line, width(l.text), line);
                };
                QVERIFY2(!box(labels[i]).intersects(box(labels[j])),
                         qPrintable(labels[i].text + QStringLiteral(" / ") + labels[j].text));
            }
        }
    }

    void inputBoxesShowTheirWholeTitleAndPrompt_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("upper limit") << QStringLiteral("Input Upper limit") << QString();
        QTest::newRow("lower limit") << QStringLiteral("Input Lower limit") << QString();
        // The zoom prompt is the long one and is the case that could be cut off by the label's
        // width.
        QTest::newRow("zoom") << QStringLiteral("Total 50000 records")
                              << QStringLiteral("Enter the ending record number (max. to_plot records 3600)");
        QTest::newRow("log file") << QStringLiteral("Datalogger") << QStringLiteral("Input log file name");
    }

    void inputBoxesShowTheirWholeTitleAndPrompt()
    {
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        int dialogWidth = 0;
        int labelWidth = 0;
        QFont dialogFont;
        // The timer fires once the input box's modal loop is running; it reads the box's width,
        // font and prompt label width, then rejects it so that inputBox returns.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialogWidth = dialog->width();
            dialogFont = dialog->font();
            for (QLabel *label : dialog->findChildren<QLabel *>())
                if (label->text() == prompt)
                    labelWidth = label->width();
            dialog->reject();
        });
        QtDialogs dialogs;
        // A rejected box returns an empty string; a zero width afterwards would mean the timer
        // never found the box, so nothing was measured.
        QCOMPARE(dialogs.inputBox(nullptr, prompt, title, QStringLiteral("1")), QString());
        QVERIFY(dialogWidth > 0);
        const QFontMetrics metrics(dialogFont);
        QVERIFY(dialogWidth >= metrics.horizontalAdvance(title) + QtDialogs::TitleBarExtra);
        // With no prompt there is no label to match, so only the title is checked.
        if (!prompt.isEmpty())
            QVERIFY2(labelWidth >= metrics.horizontalAdvance(prompt),
                     qPrintable(why(prompt, metrics.horizontalAdvance(prompt), labelWidth)));
    }

    // "All Files (*.*)" offers every file, names without a dot too.
    void anOpenDialogForAllFilesOffersEveryFile()
    {
        QFileDialog dialog;
        QtDialogs::prepareOpenDialog(dialog, QStringLiteral("All Files (*.*)"));
        QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("All Files (*.*)")});
        auto *model = dialog.findChild<QFileSystemModel *>();
        QVERIFY(model);
        // The "*.*" filter must reach the file model as "*", so names without a dot are listed
        // too.
        QCOMPARE(model->nameFilters(), QStringList{QStringLiteral("*")});

        QFileDialog text;
        QtDialogs::prepareOpenDialog(text, QStringLiteral("Text (*.txt)"));
        // The text filter passes through unchanged; it is compared only if the dialog has a file
        // model to read.
        if (auto *textModel = text.findChild<QFileSystemModel *>())
            QCOMPARE(textModel->nameFilters(), QStringList{QStringLiteral("*.txt")});
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_text_fit.moc"
