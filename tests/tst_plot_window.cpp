// The plot window through its commands, headless: the menus, polling stopped
// and started at the right moments, Open and the format question, Select,
// Scale, X labels, titles, grid, Zoom with its questions and messages, Clear,
// Print through the printer seam and into a PDF, the drawn chart, and a FIFO
// refused without waiting.

#include "chart/ChartRenderer.h"
#include "platform/QtPrinter.h"
#include "plot/ui/PlotWindow.h"
#include "tests/support/FakeLinkControl.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/PlotFiles.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using namespace quorvane;

namespace {

QString valueText(qint64 i)
{
    // The values cycle through 0.0 to 99.9 and repeat every 1000 records, since 37 and 1000 share
    // no factor. For example, i = 30 gives 1110 % 1000 = 110, which becomes 11.0.
    return plotValue(double((i * 37) % 1000) / 10.0);
}

// Members are built in declaration order, so comm exists before link is made from it. The window
// is built last, from the objects above it, and destroyed first.
struct Fixture {
    Fixture() : link(comm), window(link, dialogs, printer, &mainWindow) {}

    // Open with the dialog answering `path`.
    void openFile(const QString &path)
    {
        // The answer is queued before the command so the scripted Open dialog returns it. Calling
        // openPlotFile with nothing queued acts as Cancel.
        dialogs.fileAnswers.enqueue(path);
        window.openPlotFile();
    }

    // The Zoom command with the two answers (an empty one stands for Cancel).
    void zoom(const QString &start, const QString &end = QString())
    {
        // Both answers are queued even when the first one ends the command, such as a cancelled or
        // refused start.
        dialogs.inputAnswers.enqueue(start);
        dialogs.inputAnswers.enqueue(end);
        window.zoomIn();
        // Drops any answer the command did not consume, so a leftover end answer cannot answer a
        // later question.
        dialogs.inputAnswers.clear();
    }

    // Shown in some tests so that Esc has a main window to hand the keyboard to.
    QWidget mainWindow;
    MemorySerialComm comm;
    // Records each polling call as text in calls, in order. Tests compare against that list.
    FakeLinkControl link;
    // Holds the queued answers for the file, input and message boxes, and records every box shown
    // in asked.
    ScriptedDialogs dialogs;
    // Keeps each printed document and its images in memory, so Print can be checked without a
    // device.
    RecordingPrinter printer;
    PlotWindow window;
};

// Light blue pixels (the line's colour, antialiased edges included) in the image.
int linePixels(const QImage &image)
{
    // Counts pixels that are strongly blue and weak in red and green. A non-zero count is taken to
    // mean the data line was drawn. Empty axes, grid and text are expected to count zero, as
    // chartIsDrawn checks.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 180 && c.red() < 120 && c.green() < 120)
                ++count;
        }
    return count;
}

} // namespace

class TestPlotWindow : public QObject {
    Q_OBJECT

private:
    // Shared by every test of the object and removed with it. Each test writes under its own file
    // name so the files do not collide.
    QTemporaryDir m_dir;

    QString file(const QString &name, const QByteArray &contents)
    {
        // Writes the contents and returns the full path, ready to queue as a dialog answer.
        // Reusing a name overwrites the earlier file.
        QString path = m_dir.filePath(name);
        writeFile(path, contents);
        return path;
    }

private slots:
    void menusInOrder()
    {
        Fixture f;
        // The title is compared exactly, including its double space and trailing space.
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Quorvane  --  Plot Data "));
        QStringList menus;
        QStringList items;
        // The items of all menus are flattened into one list in menu order. A menu moved or an
        // item renamed therefore fails one comparison.
        for (QAction *action : f.window.menuBar()->actions()) {
            menus << action->text();
            if (action->menu())
                for (QAction *item : action->menu()->actions())
                    items << item->text();
        }
        QCOMPARE(menus, (QStringList{"&File", "Se&Lect", "&Scale", "&X Label", "&Title", "&Grid", "&Zoom",
                                     "&Clear", "&Print"}));
        QCOMPARE(items, (QStringList{
                            "&Open",          "&Report...", "E&xit",      "Velocity/Flow", "Temperature/Area",
                            "Auto",           "Ymin",       "Ymax",       "Time",          "Sequence",
                            "X axis",         "Y axis",     "Graph",      "No X title",    "No Y title",
                            "No Graph Title", "None",       "Horizontal", "Vertical",      "Both"}));
        // Zoom stays disabled until a file has been read.
        QVERIFY(!f.window.zoomAction()->isEnabled());
        // A Zoom that cannot be clicked asks nothing.
        f.window.zoomIn();
        // The command itself checks the action's state, not only the menu.
        QVERIFY(f.dialogs.asked.isEmpty());
    }

    void pollingStoppedAndStarted()
    {
        Fixture f;
        // The main window is shown so that Esc has somewhere to send the keyboard.
        f.mainWindow.show();
        f.window.open();
        // open() records a single call, distinct from the plain "polling off" that Print records.
        QCOMPARE(f.link.calls, QStringList{"link polling off"});
        QVERIFY(f.window.isVisible());
        // Esc hands the keyboard to the main window and leaves polling stopped.
        QTest::keyClick(&f.window, Qt::Key_Escape);
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.link.calls, QStringList{"link polling off"});
        // Print stops and starts polling; it runs from there on.
        f.window.printChart();
        // Print records off and then on around its work, after the call made when the window
        // opened.
        QCOMPARE(f.link.calls, (QStringList{"link polling off", "polling off", "polling on"}));
        QVERIFY(f.link.polling());
        // Exit hides the window, and the last recorded call is still "polling on".
        f.window.exitPlot();
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.link.calls.last(), QStringLiteral("polling on"));
        // Closing starts polling too, and the window starts afresh when shown again.
        f.window.open();
        f.openFile(file(QStringLiteral("p.txt"), plotLines(10, valueText)));
        QVERIFY(f.window.zoomAction()->isEnabled());
        f.link.calls.clear();
        // Closing, unlike Exit, resets the window. After it, Zoom is disabled and the chart has no
        // points.
        QVERIFY(f.window.close());
        QCOMPARE(f.link.calls, QStringList{"polling on"});
        f.window.open();
        QVERIFY(!f.window.zoomAction()->isEnabled());
        QCOMPARE(f.window.chart().numPoints(), 0);
    }

    // Exit only hides: shown again, the window has its chart and state.
    void exitKeepsTheChart()
    {
        Fixture f;
        f.window.open();
        f.openFile(file(QStringLiteral("k.txt"), plotLines(10, valueText)));
        // Choosing field 1 sets the column start checked below, which must survive Exit.
        f.window.selectField(1);
        f.window.exitPlot();
        f.window.open();
        QCOMPARE(f.window.chart().numPoints(), 10);
        QCOMPARE(f.window.state().dataColumnStart, 42);
        QVERIFY(f.window.zoomAction()->isEnabled());
    }

    void openAndFormatQuestion()
    {
        Fixture f;
        // Nothing is queued, so the dialog answers Cancel and no file name is stored. The dialog
        // is still recorded as asked, of kind "open".
        f.window.openPlotFile(); // Cancel
        QVERIFY(f.window.state().plotFileName.isEmpty());
        QCOMPARE(f.dialogs.asked.last().kind, QStringLiteral("open"));

        const QString good = file(QStringLiteral("good.txt"), plotLines(8, valueText));
        f.openFile(good);
        QCOMPARE(f.window.state().plotFileName, good);
        QCOMPARE(f.window.chart().numPoints(), 8);
        // The unit from the records becomes the left title, padded to the shown width.
        QCOMPARE(f.window.chart().leftTitle, QStringLiteral("    m/s"));

        // The first line is not a plot record, and the three records after it are.
        const QString bad = file(QStringLiteral("bad.txt"), "hello\r\n" + plotLines(3, valueText));
        f.dialogs.messageAnswers.enqueue(Dialogs::Answer::No);
        f.openFile(bad);
        QCOMPARE(f.dialogs.asked.last().text, QStringLiteral("Inncorrect file format, proceed anyway"));
        QCOMPARE(f.dialogs.asked.last().buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(f.dialogs.asked.last().icon, Dialogs::Icon::Question);
        // Answering No leaves the eight points from the good file in place.
        QCOMPARE(f.window.chart().numPoints(), 8); // No: the chart keeps what it showed

        f.dialogs.messageAnswers.enqueue(Dialogs::Answer::Yes);
        f.openFile(bad);
        // Yes gives four points, so the line that failed the check is plotted too. value(1, 1)
        // reads 0.0.
        QCOMPARE(f.window.chart().numPoints(), 4);
        QCOMPARE(f.window.chart().value(1, 1), 0.0);

        // A file gone since: nothing said, nothing changed.
        const int asked = int(f.dialogs.asked.size());
        f.openFile(m_dir.filePath(QStringLiteral("gone.txt")));
        // The only new entry is the Open dialog itself, so a missing file shows no message.
        QCOMPARE(f.dialogs.asked.size(), asked + 1);
        QCOMPARE(f.window.chart().numPoints(), 4);
    }

    // A FIFO chosen in the Open dialog is refused at once with a message: the
    // window never waits for a writer, and the chart stays as it was.
    void fifoRefusedWithAMessage()
    {
        Fixture f;
        f.openFile(file(QStringLiteral("before.txt"), plotLines(8, valueText)));
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        // Reading a FIFO that has no writer would block the test forever, so reaching the checks
        // at all shows the window did not try to read it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        f.openFile(fifo);
        QCOMPARE(f.dialogs.asked.last().text,
                 fifo + QStringLiteral(": Not a file of text lines (a device or a pipe)"));
        QCOMPARE(f.dialogs.asked.last().icon, Dialogs::Icon::Exclamation);
        // After the refusal, the earlier eight points and the enabled Zoom remain.
        QCOMPARE(f.window.chart().numPoints(), 8);
        QVERIFY(f.window.zoomAction()->isEnabled());
        // Select reads the file again: refused again, still without waiting.
        f.window.selectField(1);
        QCOMPARE(f.dialogs.asked.last().text,
                 fifo + QStringLiteral(": Not a file of text lines (a device or a pipe)"));
        QCOMPARE(f.window.chart().numPoints(), 8);
    }

    // The notice shows while a file is read (one pass of events lets it paint), then goes.
    void processingNotice()
    {
        Fixture f;
        f.window.show();
        QLabel *notice = nullptr;
        // The notice is found by its text, as it has no object name.
        for (QLabel *label : f.window.findChildren<QLabel *>())
            if (label->text() == u"Processing ...")
                notice = label;
        QVERIFY(notice);
        QVERIFY(!notice->isVisible());
        bool shownWhileReading = false;
        // The zero-delay timer fires at the first pass of events. Here that happens inside the
        // read, so it records whether the notice was up during reading.
        QTimer::singleShot(0, &f.window, [&] { shownWhileReading = notice->isVisible(); });
        f.openFile(file(QStringLiteral("n.txt"), plotLines(20, valueText)));
        QVERIFY(shownWhileReading);
        QVERIFY(!notice->isVisible());
        // The notice sits at the window's top-left corner.
        QCOMPARE(notice->pos(), QPoint(0, 0));
    }

    void selectRereads()
    {
        Fixture f;
        // No file is open yet, so nothing is plotted. The chosen field is kept all the same.
        f.window.selectField(1); // no file yet: nothing read
        QCOMPARE(f.window.chart().numPoints(), 0);
        f.openFile(file(QStringLiteral("t.txt"), plotLine({plotTime(0), "m/s", "01.00", "77.54 F"}) +
                                                     plotLine({plotTime(1), "m/s", "02.00", "78.00 F"})));
        // Because field 1 was chosen before the file was opened, the temperature is plotted: value
        // 78.0 with the title "degree F".
        QCOMPARE(f.window.chart().value(1, 2), 78.0);
        QCOMPARE(f.window.chart().leftTitle, QStringLiteral("degree F"));
        f.window.selectField(0);
        // Choosing field 0 reads the file again and plots the second column, 02.00.
        QCOMPARE(f.window.chart().value(1, 2), 2.0);
        QCOMPARE(f.window.chart().leftTitle, QStringLiteral("    m/s"));
    }

    // A file whose unit changes: one unit drawn at a time, chosen in the
    // window, and the statistics one row per unit within the window's width.
    void mixedUnits()
    {
        Fixture f;
        f.window.show();
        const int width = f.window.width();
        QVERIFY(f.window.unitChooser());
        f.openFile(file(QStringLiteral("one.txt"), plotLine({plotTime(0), "m/s", "01.00"})));
        // A file with a single unit leaves the chooser hidden.
        QVERIFY(!f.window.unitChooser()->isVisibleTo(&f.window)); // one unit: nothing to choose

        QByteArray contents;
        // There are three m/s records (1, 2 and 6), two CMM records (3 and 4) and one ft/min
        // record (5).
        const QList<QStringList> records = {{"m/s", "01.00"},  {"m/s", "02.00"},  {"CMM", "113209"},
                                            {"CMM", "242425"}, {"ft/min", "600"}, {"m/s", "03.00"}};
        for (int i = 0; i < records.size(); ++i)
            contents += plotLine({plotTime(i), records[i][0], records[i][1]});
        f.openFile(file(QStringLiteral("mixed.txt"), contents));
        QComboBox *chooser = f.window.unitChooser();
        QVERIFY(chooser->isVisibleTo(&f.window));
        // Units are listed in the order they first appear: m/s, CMM, ft/min. The first one is
        // selected.
        QCOMPARE(chooser->count(), 3);
        QCOMPARE(chooser->itemText(1), QStringLiteral("CMM"));
        QCOMPARE(chooser->currentText(), QStringLiteral("m/s"));
        // Only the m/s records are plotted, so record 6 follows record 2 on the chart.
        QCOMPARE(f.window.chart().values(1), (std::vector<double>{1, 2, 3}));
        QCOMPARE(f.window.chart().leftTitle, QStringLiteral("    m/s"));

        const auto *summary = f.window.findChild<QLabel *>(QStringLiteral("statisticsSummary"));
        QVERIFY(summary);
        const QStringList rows = summary->text().split(u'\n');
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[0].endsWith(u"m/s") && rows[1].endsWith(u"CMM") && rows[2].endsWith(u"ft/min"),
                 qPrintable(summary->text()));
        // Sample counts cover the whole file per unit: m/s has 3.
        QVERIFY(rows[0].startsWith(u"Samples 3,")); // every m/s record, not the first points' range
        // The rows wrap: the window neither grows nor refuses to be made narrower.
        QApplication::processEvents();
        QCOMPARE(f.window.width(), width);
        QVERIFY2(f.window.minimumSizeHint().width() <= width,
                 qPrintable(QString::number(f.window.minimumSizeHint().width())));
        // The label is at least as tall as its wrapped text needs at its current width.
        QVERIFY(summary->height() >= summary->heightForWidth(summary->width()));

        // Another unit by the keyboard, as a user picks it.
        chooser->setFocus();
        // Down moves the chooser from m/s to CMM, and the window follows the change just as it
        // follows chooseUnit.
        QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE(f.window.state().unit, QStringLiteral("CMM"));
        QCOMPARE(f.window.chart().values(1), (std::vector<double>{113209, 242425}));
        QCOMPARE(f.window.chart().leftTitle, QStringLiteral("    CMM"));

        // A zoomed range keeps its records when the unit changes.
        f.zoom(QStringLiteral("2"), QStringLiteral("6"));
        QCOMPARE(f.window.chart().values(1), (std::vector<double>{113209, 242425}));
        f.window.chooseUnit(0);
        // Back on m/s, only records 2 and 6 fall in the range. The offset of 1 is the zoom start,
        // 2, minus one.
        QCOMPARE(f.window.chart().values(1), (std::vector<double>{2, 3}));
        QCOMPARE(f.window.state().sequenceOffset, 1);

        // The other field has its own units; its first is plotted.
        f.window.selectField(1);
        // The second field's chooser and title come from that field's own unit, C.
        QCOMPARE(chooser->itemText(0), QStringLiteral("C"));
        QCOMPARE(f.window.state().unit, QStringLiteral("C"));
        QCOMPARE(f.window.chart().leftTitle, QStringLiteral("degree C"));
    }

    void scaleTitlesGridClear()
    {
        Fixture f;
        // The three records hold 2, 40 and 17, so the data range is 2 to 40.
        f.openFile(file(QStringLiteral("s.txt"), plotLines(3, [](qint64 i) {
                            return QStringList{"02.00", "40.00", "17.00"}[int(i)];
                        })));
        f.dialogs.inputAnswers.enqueue(QStringLiteral("5"));
        // Scale index 1 asks for Ymin, and index 2 asks for Ymax.
        f.window.chooseScale(1);
        QCOMPARE(f.dialogs.asked.last().text, QStringLiteral("Enter minimum value for Y (vertical) axis"));
        QCOMPARE(f.dialogs.asked.last().title, QStringLiteral("Min Y"));
        QCOMPARE(f.dialogs.asked.last().defaultText, QStringLiteral("0"));
        // Setting only the minimum keeps the maximum at the data's 40.
        QCOMPARE(f.window.chart().yAxisMin, 5.0f);
        QCOMPARE(f.window.chart().yAxisMax, 40.0f);
        f.dialogs.inputAnswers.enqueue(QStringLiteral("30"));
        f.window.chooseScale(2);
        QCOMPARE(f.dialogs.asked.last().title, QStringLiteral("Max Y"));
        // The default shows the current maximum, formatted with a leading space.
        QCOMPARE(f.dialogs.asked.last().defaultText, QStringLiteral(" 40"));
        QCOMPARE(f.window.chart().yAxisMin, 5.0f);
        QCOMPARE(f.window.chart().yAxisMax, 30.0f);
        f.window.chooseScale(0);
        QCOMPARE(f.window.chart().yAxisStyle, int(ChartModel::YAxisAuto));
        // Auto changes only the axis style. The user's limits remain stored.
        QVERIFY(f.window.state().userYMin); // Auto does not clear them

        f.dialogs.inputAnswers.enqueue(QStringLiteral("Seconds"));
        // Title indices follow the menu: 0 to 2 ask for the X, Y and graph titles, and 3 to 5
        // remove them.
        f.window.chooseTitle(0);
        QCOMPARE(f.dialogs.asked.last().text, QStringLiteral("Enter title for the X axis"));
        QCOMPARE(f.dialogs.asked.last().title, QStringLiteral("X Title"));
        // An empty answer keeps the current title, and the box had offered that title as its
        // default.
        f.dialogs.inputAnswers.enqueue(QString());
        f.window.chooseTitle(0);
        QCOMPARE(f.dialogs.asked.last().defaultText, QStringLiteral("Seconds"));
        QCOMPARE(f.window.chart().bottomTitle, QStringLiteral("Seconds")); // empty keeps it
        f.dialogs.inputAnswers.enqueue(QStringLiteral("Speed"));
        f.window.chooseTitle(1);
        QCOMPARE(f.dialogs.asked.last().title, QStringLiteral("Y Title"));
        // The Y title box offers the unit-derived title as its default.
        QCOMPARE(f.dialogs.asked.last().defaultText, QStringLiteral("    m/s"));
        f.dialogs.inputAnswers.enqueue(QStringLiteral("Duct 3"));
        f.window.chooseTitle(2);
        QCOMPARE(f.dialogs.asked.last().text, QStringLiteral("Enter Graph title"));
        QCOMPARE(f.dialogs.asked.last().title, QStringLiteral("Graph Title"));
        QCOMPARE(f.window.chart().leftTitle, QStringLiteral("Speed"));
        QCOMPARE(f.window.chart().graphTitle, QStringLiteral("Duct 3"));
        f.window.chooseTitle(3);
        f.window.chooseTitle(4);
        // Removing the X and Y titles leaves the graph title in place until index 5 removes it.
        QVERIFY(f.window.chart().bottomTitle.isEmpty());
        QVERIFY(f.window.chart().leftTitle.isEmpty());
        QCOMPARE(f.window.chart().graphTitle, QStringLiteral("Duct 3"));
        f.window.chooseTitle(5);
        QVERIFY(f.window.chart().graphTitle.isEmpty());

        f.window.chooseGrid(2);
        QCOMPARE(f.window.chart().gridStyle, 2);
        // Grid indices run from 0 to 3 as in the menu. Index 7 gets a warning and leaves the grid
        // as it was.
        f.window.chooseGrid(7);
        QCOMPARE(f.dialogs.messages().last(), QStringLiteral("No such setting"));
        QCOMPARE(f.dialogs.asked.last().icon, Dialogs::Icon::Exclamation);
        QCOMPARE(f.window.chart().gridStyle, 2);

        // Clear empties the drawing but keeps the records, the point count and Zoom.
        f.window.clearChart();
        QVERIFY(!f.window.chart().hasData());
        QCOMPARE(f.window.chart().numPoints(), 3);
        QCOMPARE(f.window.state().recordCount, 3);
        QVERIFY(f.window.zoomAction()->isEnabled());
    }

    void zoomQuestionsAndMessages_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("inputs");      // input boxes shown
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<int>("points");      // points afterwards (5000 records: 1667 folded)
        // Exactly 3600 records is accepted, so the limit is inclusive.
        QTest::newRow("1-3600") << "1"
                                << "3600" << 2 << "" << 3600;
        // 3601 records exceeds the limit, so the message appears and the chart is unchanged.
        QTest::newRow("1-3601") << "1"
                                << "3601" << 2
                                << "Starting record 1, ending record 3601, total records 3601 > 3600" << 1667;
        QTest::newRow("5-5") << "5"
                             << "5" << 2 << "End record <= Start record" << 1667;
        // A start that is not a number still leads to the end question. The empty end then cancels
        // without a message.
        QTest::newRow("letters") << "abc"
                                 << "" << 2 << "" << 1667;
        // Start 0 is accepted, and 0 to 10 inclusive gives 11 points.
        QTest::newRow("0-10") << "0"
                              << "10" << 2 << "" << 11;
        QTest::newRow("start = count") << "5000"
                                       << "5000" << 2 << "End record <= Start record" << 1667;
        // Cancelling the start asks nothing more, and so does a negative start or one past the
        // end.
        QTest::newRow("start cancelled") << ""
                                         << "" << 1 << "" << 1667;
        QTest::newRow("negative") << "-2"
                                  << "" << 1 << "Negative number is not allowed" << 1667;
        // 6000 is greater than the 5000 records, which is refused before the end question.
        QTest::newRow("start beyond") << "6000"
                                      << "" << 1 << "start record > total records" << 1667;
    }

    void zoomQuestionsAndMessages()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, inputs);
        QFETCH(QString, message);
        QFETCH(int, points);
        Fixture f;
        f.openFile(file(QStringLiteral("z.txt"), plotLines(5000, valueText)));
        // Clears the Open dialog from the record, so only Zoom's boxes are counted.
        f.dialogs.asked.clear();
        f.zoom(start, end);
        QList<ScriptedDialogs::Asked> questions;
        // Message boxes are also recorded in asked, so only the input boxes are kept here.
        for (const auto &a : f.dialogs.asked)
            if (a.kind == u"input")
                questions << a;
        QCOMPARE(questions.size(), inputs);
        QCOMPARE(questions[0].text, QStringLiteral("Enter the starting record number"));
        QCOMPARE(questions[0].title, QStringLiteral("Total 5000 records"));
        QCOMPARE(questions[0].defaultText, QStringLiteral("1"));
        if (inputs == 2) {
            QCOMPARE(questions[1].text,
                     QStringLiteral("Enter the ending record number (max. to_plot records 3600)"));
            QCOMPARE(questions[1].title, QStringLiteral("Total 5000 records"));
            // The end question offers no default, unlike the start question's "1".
            QCOMPARE(questions[1].defaultText, QString());
        }
        QCOMPARE(f.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(f.dialogs.asked.last().icon, Dialogs::Icon::Exclamation);
        QCOMPARE(f.window.chart().numPoints(), points);
    }

    void secondZoomOffersTheWholeFile()
    {
        Fixture f;
        f.openFile(file(QStringLiteral("z2.txt"), plotLines(5000, valueText)));
        // Twenty records are plotted, from 4001 to 4020 inclusive.
        f.zoom(QStringLiteral("4001"), QStringLiteral("4020"));
        QCOMPARE(f.window.chart().numPoints(), 20);
        f.window.chooseXLabels(1);
        // Sequence labels number points by their record in the file, not from 1.
        QCOMPARE(f.window.chart().label(1), QStringLiteral("4001"));
        QCOMPARE(f.window.chart().label(5), QStringLiteral("4005"));
        f.window.chooseXLabels(0);
        // Point 5 is record 4005, whose time is plotTime(4004). The label is followed by two
        // spaces.
        QCOMPARE(f.window.chart().label(5), plotTime(4004) + QStringLiteral("  "));
        f.dialogs.asked.clear();
        f.zoom(QString());
        // After a zoom, the next Zoom still counts the whole file.
        QCOMPARE(f.dialogs.asked.first().title, QStringLiteral("Total 5000 records"));
    }

    void printsTheChartAtPrintResolution()
    {
        Fixture f;
        f.window.show();
        // Waiting for exposure gives the chart view its real on-screen size before printing.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.openFile(file(QStringLiteral("pr.txt"), plotLines(300, valueText)));
        f.window.printChart();
        QCOMPARE(f.printer.documents.size(), 1);
        QCOMPARE(f.printer.documents[0].images.size(), 1);
        const QImage image = f.printer.documents[0].images[0];
        const QSize view = f.window.chartView()->size();
        // Drawn at 600 dpi, not the screen's pixels enlarged; printed at the screen's size.
        QCOMPARE(image.size(), (QSizeF(view) * 6.25).toSize());
        // dotsPerMeterX times 0.0254 converts the image's resolution to dots per inch.
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 600);
        QVERIFY(linePixels(image) > 1000);
    }

    void printToPdf()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("plot.pdf"));
        // Set before printing so that the real printer writes the named PDF. It is unset before
        // any check, so a failing check cannot leave it set for later tests.
        qputenv("QUORVANE_PRINT_PDF", pdf.toLocal8Bit());
        QWidget mainWindow;
        MemorySerialComm comm;
        FakeLinkControl link(comm);
        ScriptedDialogs dialogs;
        // This uses the real printer, not the recording one, so the whole path into a PDF is
        // exercised.
        QtPrinter printer(dialogs);
        PlotWindow window(link, dialogs, printer, &mainWindow);
        dialogs.fileAnswers.enqueue(file(QStringLiteral("pdf.txt"), plotLines(50, valueText)));
        window.openPlotFile();
        window.printChart();
        qunsetenv("QUORVANE_PRINT_PDF");
        QVERIFY(QFile::exists(pdf));
        const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
        // The PDF's existence is checked first, so the test still proves something when the
        // listing tool is absent.
        if (pdfimages.isEmpty())
            QSKIP("pdfimages (poppler-utils) is missing");
        QProcess list;
        list.start(pdfimages, {QStringLiteral("-list"), pdf});
        QVERIFY(list.waitForFinished(30000));
        const QString out = QString::fromUtf8(list.readAllStandardOutput());
        // One image, with the pixels of the printer's rendering, not the screen's.
        const QStringList rows = out.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(rows.size(), 1);
        const QStringList columns = rows[0].simplified().split(u' ');
        // Column 3 of the row is the image width. Six times the view's width or more shows it was
        // drawn at print resolution.
        QVERIFY2(columns[3].toInt() >= window.chartView()->width() * 6, qPrintable(out));
    }

    void chartIsDrawn()
    {
        Fixture f;
        f.window.resize(700, 400);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QImage empty = f.window.chartView()->grab().toImage();
        // Before any file, the empty chart has no line pixels.
        QCOMPARE(linePixels(empty), 0);
        f.openFile(file(QStringLiteral("d.txt"), plotLines(200, valueText)));
        // Lets the view repaint before it is grabbed.
        QApplication::processEvents();
        QVERIFY(linePixels(f.window.chartView()->grab().toImage()) > 300);
        f.window.clearChart();
        QApplication::processEvents();
        // After Clear the line is gone, although the points remain, as scaleTitlesGridClear shows.
        QCOMPARE(linePixels(f.window.chartView()->grab().toImage()), 0);
    }
};

// Creates the application object and runs every private slot of the class in turn, with the
// data-driven test once per row.
QTEST_MAIN(TestPlotWindow)
#include "tst_plot_window.moc"
