// The plot window's report: the one-line statistics under the chart after
// Open, Select and Zoom, and File, Report... through the report dialog and the
// save dialog into a PDF read back with pdftotext, for the range on the screen;
// Cancel, a value the dialog refuses, and a file without a usable sample.

#include "plot/ui/PlotWindow.h"
#include "report/PlotReport.h"
#include "report/ReportDetails.h"
#include "report/ReportDialog.h"
#include "tests/StatsFixtures.h"
#include "tests/support/FakeLinkControl.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/Poppler.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace quorvane;

namespace {

// Drives a PlotWindow from the test side with an in-memory serial link, scripted dialogs and a
// recording printer, and wires the report command the way the main window would. Helpers queue the
// answers the scripted dialogs will give before calling the window, so each prompt the window
// opens is answered from the front of a queue. report() starts a 10 ms timer before triggering
// File, Report..., catches the modal ReportDialog as the active modal widget and hands it once to
// the test's callback. Each test writes a fixture file into one shared temporary directory, opens
// it, and checks the summary label, the prompts asked, the messages shown and the text pdftotext
// reads back.
struct Fixture {
    // Members are built in declaration order, not in the order listed here: comm before link, and
    // the window last, after everything it is given. mainWindow is declared first, so it is
    // destroyed last; the window, its child, is destroyed first and leaves its parent, so the
    // parent never deletes a member it does not own.
    Fixture() : link(comm), window(link, dialogs, printer, &mainWindow)
    {
        // As the main window hands it in.
        window.setReportCommand([this](QWidget *parent, const PlotReportSource &source) {
            // The lambda keeps this, so a Fixture must stay where it was built; every test uses it
            // only as a local.
            PlotReport::run(parent, source, dialogs);
        });
    }

    void openFile(const QString &path)
    {
        // The answer must be queued before openPlotFile, because the window's file prompt takes it
        // from the queue.
        dialogs.fileAnswers.enqueue(path);
        window.openPlotFile();
    }

    void zoom(const QString &start, const QString &end)
    {
        // zoomIn asks twice: the first queued answer is the start record and the second is the
        // end. Both ends are kept, so 2 and 4 leave three records.
        dialogs.inputAnswers.enqueue(start);
        dialogs.inputAnswers.enqueue(end);
        window.zoomIn();
    }

    QString summary() const
    {
        const auto *label = window.findChild<QLabel *>(QStringLiteral("statisticsSummary"));
        // A missing label gives readable text, so QCOMPARE shows a mismatch instead of
        // dereferencing null.
        return label ? label->text() : QStringLiteral("<no summary label>");
    }

    QAction *reportAction() const
    {
        // Only actions placed in a menu are searched, and the first match wins. Ampersands are
        // stripped first, because a mnemonic's & would otherwise spoil the comparison.
        for (QMenu *menu : window.findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                if (action->text().remove(u'&') == u"Report...")
                    return action;
        return nullptr;
    }

    // Triggers File, Report... and lets `fill` work on the dialog while it is open.
    void report(const std::function<void(ReportDialog &)> &fill)
    {
        bool seen = false;
        QTimer poll;
        // The check after trigger expects the dialog to have appeared while the action ran, so
        // this timer fires inside the dialog's own event loop. seen makes fill run only once, even
        // though the dialog stays modal across later ticks.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<ReportDialog *>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            seen = true;
            // Every fill in this file closes the dialog itself, by OK or by reject, which lets
            // trigger return.
            fill(*dialog);
        });
        poll.start(10);
        QAction *action = reportAction();
        // On failure QVERIFY returns from report, so a missing action is never triggered.
        QVERIFY(action);
        action->trigger();
        // If seen is still false, no ReportDialog ever became the active modal widget.
        QVERIFY(seen);
    }

    QWidget mainWindow;
    MemorySerialComm comm;
    FakeLinkControl link;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    PlotWindow window;
};

void setText(ReportDialog &dialog, const char *name, const QString &text)
{
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1StringView(name));
    // A failure here only leaves setText and names the field; the caller's fill goes on.
    QVERIFY2(edit, name);
    edit->setText(text);
}

void clickOk(ReportDialog &dialog)
{
    // There is no null check, so a dialog without a button box or an OK button crashes here
    // instead of failing the test.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

} // namespace

// m_dir lives for the whole run and holds the config directory, every fixture file and every PDF.
// Each test uses its own file names, so files from earlier tests never get in the way.
class TestReportWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Pointing XDG_CONFIG_HOME into the temporary directory keeps what the run remembers out
        // of the user's own config. An empty ReportDetails is then remembered, so the run starts
        // from blank remembered fields.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
        ReportDetails{}.remember();
    }

    // The window does not make reports itself: until the main window hands
    // the command in, File, Report... is greyed out and does nothing.
    void reportCommandIsHandedIn()
    {
        MemorySerialComm comm;
        FakeLinkControl link(comm);
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        // The window has no parent here, and the check below expects the window itself to be
        // passed as the command's parent.
        PlotWindow window(link, dialogs, printer);
        QAction *report = nullptr;
        // This searches every QAction of the window, not only menu ones, and keeps the last match.
        for (QAction *action : window.findChildren<QAction *>())
            if (action->text().remove(u'&') == u"Report...")
                report = action;
        QVERIFY(report);
        QVERIFY(!report->isEnabled());
        window.makeReport(); // nothing to run, nothing shown
        QVERIFY(dialogs.asked.isEmpty());
        int runs = 0;
        // Handing the command in is all it takes to enable the action.
        window.setReportCommand([&](QWidget *parent, const PlotReportSource &) {
            QCOMPARE(parent, &window);
            ++runs;
        });
        QVERIFY(report->isEnabled());
        report->trigger();
        QCOMPARE(runs, 1);
    }

    void summaryFollowsOpenSelectAndZoom()
    {
        const QString path = m_dir.filePath(QStringLiteral("midnight.txt"));
        writeFile(path, midnightFixture());
        Fixture f;
        f.openFile(path);
        // Records 2 to 4 are 2, 3 and 4 m/s, so with min 1, max 10 and mean 4 the other two values
        // are 1 and 10: (1+2+3+4+10)/5 = 4. In both fields the mean shows one more decimal than
        // min and max.
        QCOMPARE(f.summary(), QStringLiteral("Samples 5, min 1.00, mean 4.000, max 10.00 m/s"));
        // Field 1 is a constant 25.3 C over the same five records.
        f.window.selectField(1);
        QCOMPARE(f.summary(), QStringLiteral("Samples 5, min 25.3, mean 25.30, max 25.3 C"));
        // The test switches back to the m/s field before zooming, so the zoomed summary is in m/s.
        f.window.selectField(0);
        f.zoom(QStringLiteral("2"), QStringLiteral("4"));
        QCOMPARE(f.summary(), QStringLiteral("Samples 3, min 2.00, mean 3.000, max 4.00 m/s"));
    }

    void reportOfTheRangeOnScreen()
    {
        const QString path = m_dir.filePath(QStringLiteral("duct.txt"));
        writeFile(path, midnightFixture());
        Fixture f;
        f.openFile(path);
        f.zoom(QStringLiteral("2"), QStringLiteral("4"));
        // A name without an ending gets .pdf.
        f.dialogs.fileAnswers.enqueue(m_dir.filePath(QStringLiteral("duct-zoom")));
        const QString pdf = m_dir.filePath(QStringLiteral("duct-zoom.pdf"));
        f.report([&](ReportDialog &dialog) {
            setText(dialog, "project", QStringLiteral("Wing C"));
            setText(dialog, "point", QStringLiteral("AHU-2 supply"));
            setText(dialog, "title", QStringLiteral("Supply air"));
            setText(dialog, "design", QStringLiteral("3.1"));
            setText(dialog, "tolerance", QStringLiteral("5"));
            setText(dialog, "date", QStringLiteral("2026-03-01"));
            clickOk(dialog);
        });
        // The save prompt offers the opened file's name with .pdf, here duct.pdf, whatever name is
        // answered.
        QCOMPARE(f.dialogs.asked.last().kind, QStringLiteral("save"));
        QCOMPARE(f.dialogs.asked.last().defaultText, m_dir.filePath(QStringLiteral("duct.pdf")));
        // An empty list means no message was shown anywhere on the way.
        QCOMPARE(f.dialogs.messages(), QStringList());
        // With -layout, pdftotext keeps the page's columns and writes to standard output ("-").
        // The 3.2 % gap lies within the tolerance of 5 typed in.
        const QString text =
            poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Records 2 to 4: 2, 3 and 4 m/s; mean 3.000 is 3.2 % under 3.1: PASS.
        for (const QString &expected : {QStringLiteral("Wing C"), QStringLiteral("2 to 4 of 5"),
                                        QStringLiteral("2026-03-01 23:59:59.0"), QStringLiteral("3.000"),
                                        QStringLiteral("-3.2 %"), QStringLiteral("Result: PASS")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        // The project comes back pre-filled next time; the point and the title, which
        // belong to this report, do not.
        QCOMPARE(ReportDetails::remembered().project, QStringLiteral("Wing C"));
        // The fields are read before anything is typed, so these are the values the dialog starts
        // with; reject then closes it.
        f.report([&](ReportDialog &dialog) {
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("project"))->text(),
                     QStringLiteral("Wing C"));
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("point"))->text(), QString());
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("title"))->text(), QString());
            dialog.reject();
        });
    }

    // The design value is in the unit chosen in the dialog, the first of the range by default.
    void designValueInTheUnitChosen()
    {
        const QString path = m_dir.filePath(QStringLiteral("units.txt"));
        writeFile(path, unitChangeFixture());
        Fixture f;
        f.openFile(path);
        const QString pdf = m_dir.filePath(QStringLiteral("units.pdf"));
        f.dialogs.fileAnswers.enqueue(pdf);
        QStringList offered;
        f.report([&](ReportDialog &dialog) {
            auto *unit = dialog.findChild<QComboBox *>(QStringLiteral("unit"));
            QVERIFY(unit);
            for (int i = 0; i < unit->count(); ++i)
                offered << unit->itemText(i);
            // Per the comment above the test, the first unit of the range is the default.
            QCOMPARE(unit->currentText(), QStringLiteral("m/s"));
            // Index 1 is ft/min, as the offered list checked below confirms, so the design 400 and
            // tolerance 1 are taken in ft/min.
            unit->setCurrentIndex(1);
            setText(dialog, "design", QStringLiteral("400"));
            setText(dialog, "tolerance", QStringLiteral("1"));
            clickOk(dialog);
        });
        QCOMPARE(offered, (QStringList{QStringLiteral("m/s"), QStringLiteral("ft/min")}));
        QCOMPARE(f.dialogs.messages(), QStringList());
        const QString text =
            poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Only the ft/min part gets a verdict; the m/s part is marked as having none, and FAIL
        // appears nowhere.
        for (const QString &expected : {QStringLiteral("Design check (ft/min)"),
                                        QStringLiteral("Result: PASS"), QStringLiteral("No verdict for m/s")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        QVERIFY2(!text.contains(QStringLiteral("FAIL")), qPrintable(text));
    }

    // The date's hint is shown whole in its field, not cut at the field's edge.
    void dateHintFitsItsField()
    {
        // The dialog is shown so the field has its real size and style before it is measured.
        ReportDialog dialog{ReportRequest{}, {QStringLiteral("m/s")}};
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *date = dialog.findChild<QLineEdit *>(QStringLiteral("date"));
        QVERIFY(date);
        // An empty field draws its placeholder, which is the text measured below.
        QVERIFY(date->text().isEmpty());
        QStyleOptionFrame option;
        option.initFrom(date);
        // This builds the same style option a QLineEdit uses to paint itself, so the contents
        // rectangle matches where the text is drawn.
        option.lineWidth = date->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, date);
        // Where the line edit draws its text: its contents less 2 pixels either side.
        const QRect contents = date->style()->subElementRect(QStyle::SE_LineEditContents, &option, date);
        // For example, a 120 px contents rectangle leaves 116 px for the hint.
        const int room = contents.width() - 2 * 2;
        const int needed = QFontMetrics(date->font()).horizontalAdvance(date->placeholderText());
        QVERIFY2(
            needed <= room,
            qPrintable(QStringLiteral("the hint needs %1 px, the field shows %2").arg(needed).arg(room)));
        QVERIFY(date->toolTip().contains(QStringLiteral("YYYY-MM-DD")));
    }

    // Alt and a letter reach each field: no two labels or buttons share one.
    void everyFieldHasAKeyOfItsOwn()
    {
        // The dialog is built without units and never shown; only the texts of its labels and
        // buttons matter.
        ReportDialog dialog{ReportRequest{}};
        QStringList texts;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
            texts << button->text();
        // sharedMnemonic gives a non-empty text naming a clash, which becomes the failure message.
        const QString shared = sharedMnemonic(texts);
        QVERIFY2(shared.isEmpty(), qPrintable(shared));
        const auto withKeys = std::count_if(texts.begin(), texts.end(),
                                            [](const QString &text) { return mnemonicOf(text).has_value(); });
        // At least 15 texts must carry a key, so removing mnemonics from several fields fails even
        // when no two of them collide.
        QVERIFY2(withKeys >= 15, qPrintable(texts.join(u'|')));
    }

    void refusedValueKeepsTheDialogOpen()
    {
        const QString path = m_dir.filePath(QStringLiteral("refuse.txt"));
        writeFile(path, midnightFixture());
        Fixture f;
        f.openFile(path);
        const QString pdf = m_dir.filePath(QStringLiteral("refuse.pdf"));
        QString problem;
        f.report([&](ReportDialog &dialog) {
            // A comma as decimal separator is refused, and the problem text is read while the
            // dialog is still open.
            setText(dialog, "upper", QStringLiteral("2,5"));
            clickOk(dialog);
            problem = dialog.findChild<QLabel *>(QStringLiteral("problem"))->text();
            // OK did not close the dialog, so reject is needed for trigger to return.
            QVERIFY(dialog.isVisible());
            dialog.reject();
        });
        QVERIFY2(problem.contains(QStringLiteral("decimal point")), qPrintable(problem));
        // No file answer was queued, and no PDF exists.
        QVERIFY(!QFile::exists(pdf));
    }

    void cancelledSaveWritesNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("cancel.txt"));
        writeFile(path, midnightFixture());
        Fixture f;
        f.openFile(path);
        // No file answer is queued, so the save prompt gets none. The test expects that to count
        // as Cancel: no message and no file.
        f.report([&](ReportDialog &dialog) { clickOk(dialog); });
        QCOMPARE(f.dialogs.asked.last().kind, QStringLiteral("save"));
        QCOMPARE(f.dialogs.messages(), QStringList());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("cancel.pdf"))));
    }

    void noUsableSampleSaysSo()
    {
        const QString path = m_dir.filePath(QStringLiteral("silent.txt"));
        // Both records read NO COM, so neither one is a usable sample.
        writeFile(path,
                  recLine(QStringLiteral("10:00:00.0"), QStringLiteral("m/s"), QStringLiteral("NO COM")) +
                      recLine(QStringLiteral("10:00:01.0"), QStringLiteral("m/s"), QStringLiteral("NO COM")));
        Fixture f;
        f.openFile(path);
        QCOMPARE(f.summary(), QStringLiteral("No usable sample (2 left out)"));
        const QString pdf = m_dir.filePath(QStringLiteral("silent.pdf"));
        f.dialogs.fileAnswers.enqueue(pdf);
        f.report([&](ReportDialog &dialog) { clickOk(dialog); });
        // Exactly one message is shown in place of a PDF, even though a file name was queued.
        QCOMPARE(f.dialogs.messages().size(), 1);
        QVERIFY2(f.dialogs.messages()[0].contains(QStringLiteral("no usable sample")),
                 qPrintable(f.dialogs.messages()[0]));
        QVERIFY(!QFile::exists(pdf));
    }
};

// QTEST_MAIN builds a QApplication, because the tests show widgets, then runs each private slot in
// order.
QTEST_MAIN(TestReportWindow)
#include "tst_report_window.moc"
