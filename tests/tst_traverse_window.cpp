// The Traverse window, headless, through its handlers: planning from the form,
// taking points from the live session's frames (Take and the Space key, Redo,
// Skip, a value typed by hand), takes ended by "OL", a flow unit, the file kept
// point by point and opened again, form errors, and the duct's heat map.

#include "session/LiveSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/NamedChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"
#include "traverse/TraverseFile.h"
#include "traverse/ui/DuctPainter.h"
#include "traverse/ui/TraverseWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

// Builds a live session over an in-memory serial port, with a fake clock, scripted dialogs and a
// temporary folder, and puts a Traverse window on it. Tests drive the window by calling its
// handlers and feeding frames, with no real meter or timers.
struct Fixture {
    Fixture()
    {
        // The port is opened in the constructor body, after every member has been built, so that
        // frames fed later have an open port to pass through.
        comm.setPortNumber(1);
        comm.open();
    }
    // Finds a widget in the window by its object name; the tests reach the form, the table and the
    // buttons only through these names.
    template <typename T> T *child(const QString &name) { return namedChild<T>(window, name); }
    void receive(const QByteArray &bytes)
    {
        // The reception tick is called right after the bytes are fed, so each call hands the frame
        // to the session at once instead of waiting for a timer.
        comm.feed(bytes);
        session.receptionTick();
    }
    // A velocity frame in m/s with the value in hundredths (523 reads 05.23).
    void velocity(int hundredths, Status status = Status{})
    {
        // The last four bytes are the digits of `hundredths`, most significant first: 523 gives
        // 523/1000%10=0, 523/100%10=5, 523/10%10=2 and 523%10=3, so the bytes are 0,5,2,3.
        receive(frameBytes(status, {0, 2, 5, 3, quint8(hundredths / 1000 % 10), quint8(hundredths / 100 % 10),
                                    quint8(hundredths / 10 % 10), quint8(hundredths % 10)}));
    }
    // Fills the form for a round duct and plans it into `file`.
    void plan(const QString &diameter, const QString &file)
    {
        // Index 0 of Shape is the round duct, so only Width, here the diameter, is needed.
        child<QComboBox>(QStringLiteral("Shape"))->setCurrentIndex(0);
        child<QLineEdit>(QStringLiteral("Width"))->setText(diameter);
        child<QLineEdit>(QStringLiteral("DuctName"))->setText(QStringLiteral("Supply 1"));
        // The answer is queued before planning because planning asks for the file name through the
        // scripted dialogs.
        dialogs.fileAnswers.enqueue(file);
        window.planTraverse();
    }
    // One point taken with the given readings.
    void takePoint(std::initializer_list<int> readings)
    {
        // Starts a take, feeds each reading as a frame during it, then ends the dwell by calling
        // dwellElapsed directly instead of letting a timer run out.
        window.takePoint();
        for (int value : readings)
            velocity(value);
        window.take().dwellElapsed();
    }
    QString cell(int row, int column)
    {
        // Returns the text of one cell of the points table; `column` takes the Column values
        // below.
        return child<QTableWidget>(QStringLiteral("Points"))->item(row, column)->text();
    }

    // Members are built in the order they are declared and destroyed in the reverse order, so the
    // folder, port, clock and globals exist before the session that uses them, and the session and
    // dialogs exist before the window. The window is destroyed first.
    QTemporaryDir folder;
    MemorySerialComm comm;
    FakeClock clock;
    Globals globals;
    LiveSession session{globals, comm, clock, folder.path()};
    ScriptedDialogs dialogs;
    TraverseWindow window{session, dialogs};
};

// Column indices of the points table, from 0 (Line) to 6 (State), in the table's order.
enum Column { Line, Point, Depth, Velocity, Spread, Samples, State };

} // namespace

class TestTraverseWindow : public QObject {
    Q_OBJECT
private slots:
    void planTakeSkipTypeAndRedo();
    void spaceTakesThePoint();
    void everyKeyOnce();
    void drivenByKeysAlone();
    void newPlanDropsTheOldOnesState();
    void takeEndedByOverload();
    void flowUnitIsNamed();
    void formErrorsWriteNothing_data();
    void formErrorsWriteNothing();
    void reopenedToFinish();
    void heatMapColoursThePoints();
    void openedFromTheDisplayMenuWhileRecording();
    void show();
};

void TestTraverseWindow::planTakeSkipTypeAndRedo()
{
    Fixture f;
    const QString file = f.folder.filePath(QStringLiteral("supply.csv"));
    f.plan(QStringLiteral("200"), file);
    QVERIFY(f.window.traverse());
    QCOMPARE(f.window.fileName(), file);
    auto *table = f.child<QTableWidget>(QStringLiteral("Points"));
    // A 200 mm round duct gets two lines, A and B, of six points each, so it has 12 rows; the
    // checks on rows 5 and 6 below show where line B begins.
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(f.cell(0, Depth), QStringLiteral("6.4 mm"));
    QCOMPARE(f.cell(5, Line), QStringLiteral("A"));
    QCOMPARE(f.cell(6, Line), QStringLiteral("B"));
    // The file is written as soon as the plan is made, before any point is taken, and it starts
    // with the header line.
    QVERIFY(readAll(file).startsWith("Quorvane duct traverse"));
    QCOMPARE(f.window.currentIndex(), 0);

    // This frame comes before the take starts, and the sample count of 3 below shows that it is
    // not counted.
    f.velocity(500);
    f.window.takePoint();
    // While a take runs, Take is disabled, so a second take cannot start on top of the first.
    QVERIFY(f.window.take().running());
    QVERIFY(!f.child<QPushButton>(QStringLiteral("Take"))->isEnabled());
    for (int v : {480, 520, 500})
        f.velocity(v);
    f.window.take().dwellElapsed();
    // The three readings 4.80, 5.20 and 5.00 give a mean of 5.00, a spread of 5.20 − 4.80 = 0.40
    // and 3 samples.
    QCOMPARE(f.cell(0, Velocity), QStringLiteral("5.00 m/s"));
    QCOMPARE(f.cell(0, Spread), QStringLiteral("0.40"));
    QCOMPARE(f.cell(0, Samples), QStringLiteral("3"));
    QCOMPARE(f.child<QProgressBar>(QStringLiteral("Progress"))->value(), 1000);
    QCOMPARE(f.window.currentIndex(), 1);
    // Once the point is taken, the window moves on to row 1, and that row carries this highlight
    // colour.
    QCOMPARE(table->item(1, 0)->background().color(), QColor(255, 236, 140));
    // The taken point is written to the file at once, including its mean (5), its minimum (4.8),
    // its maximum (5.2) and its sample count (3).
    QVERIFY(readAll(file).contains("\r\nA,1,6.4,taken,5,m/s,4.8,5.2,3,25.3,C,"));

    f.window.skipPoint();
    QCOMPARE(f.cell(1, State), QStringLiteral("skipped"));
    // The value is typed with a decimal comma, "6,5", and it is read as 6.50 m/s.
    f.dialogs.inputAnswers.enqueue(QStringLiteral("6,5"));
    f.window.askPointValue();
    // After the skip, the current point is index 2, which is the third point of line A, so the
    // prompt names A3.
    QCOMPARE(f.dialogs.asked.last().text, QStringLiteral("Velocity at A3 in m/s:"));
    QCOMPARE(f.cell(2, Velocity), QStringLiteral("6.50 m/s"));
    QCOMPARE(f.cell(2, State), QStringLiteral("manual"));
    QCOMPARE(f.window.currentIndex(), 3);

    // Redo: the last point done (A3) taken again from the meter.
    f.window.redoPoint();
    // One reading of 7.00 m/s during the redo replaces the typed 6.50, and the row's state goes
    // from manual back to taken.
    f.velocity(700);
    f.window.take().dwellElapsed();
    QCOMPARE(f.cell(2, Velocity), QStringLiteral("7.00 m/s"));
    QCOMPARE(f.cell(2, State), QStringLiteral("taken"));

    // Rows 3 to 11 are taken with 4.30, 4.40 and so on up to 5.10 m/s, which completes the
    // traverse.
    for (int row = 3; row < 12; ++row)
        f.takePoint({400 + 10 * row});
    QVERIFY(f.window.traverse()->complete());
    // The last point written, the result follows in the file and in the window.
    const TraverseFile::Loaded loaded = TraverseFile::load(file);
    QVERIFY2(loaded.traverse, qPrintable(loaded.error));
    QVERIFY(loaded.hasResults);
    // The records read back from the file match the window's own, so no point is lost when the
    // file is written point by point.
    QCOMPARE(loaded.traverse->records(), f.window.traverse()->records());
    const QString result = f.child<QLabel>(QStringLiteral("Result"))->text();
    // Of the 12 points, A2 was skipped and the other 11 hold values.
    QVERIFY2(result.contains(QStringLiteral("Points: 11 of 12 (1 skipped, 0 not taken)")),
             qPrintable(result));
    // (5 + 7 + 4.3 + ... + 5.1) / 11
    double sum = 5 + 7;
    for (int row = 3; row < 12; ++row)
        sum += (400 + 10 * row) / 100.0;
    // The expected mean is formatted to two decimals in the same way as the label, so the
    // comparison is on text.
    QVERIFY2(result.contains(QStringLiteral("Mean velocity: %1 m/s").arg(sum / 11, 0, 'f', 2)),
             qPrintable(result));
}

void TestTraverseWindow::spaceTakesThePoint()
{
    Fixture f;
    f.plan(QStringLiteral("300"), f.folder.filePath(QStringLiteral("keys.csv")));
    f.velocity(500);
    // Key events reach the window only once it is shown and active, so the test waits for the
    // window to be activated first.
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::keyClick(&f.window, Qt::Key_Space);
    QVERIFY(f.window.take().running());
    f.velocity(510);
    f.window.take().dwellElapsed();
    QCOMPARE(f.cell(0, Velocity), QStringLiteral("5.10 m/s"));
    // Return starts a take in the same way as Space does.
    QTest::keyClick(&f.window, Qt::Key_Return);
    QVERIFY(f.window.take().running());
    // Typed into a text box, Space is a space and takes nothing.
    f.window.take().dwellElapsed();
    auto *name = f.child<QLineEdit>(QStringLiteral("DuctName"));
    name->setFocus();
    // The key goes to the focused line edit, so the window's Space handling does not fire.
    QTest::keyClick(name, Qt::Key_Space);
    QVERIFY(!f.window.take().running());
}

// Alt and a letter reach every field and button: no two labels or buttons share
// one, whichever shape and unit the form shows.
void TestTraverseWindow::everyKeyOnce()
{
    Fixture f;
    // Every combination of shape and unit is checked, because switching them can show or hide
    // fields and change their labels.
    for (int shape : {0, 1}) {
        for (int unit : {0, 1}) {
            f.child<QComboBox>(QStringLiteral("Shape"))->setCurrentIndex(shape);
            f.child<QComboBox>(QStringLiteral("Unit"))->setCurrentIndex(unit);
            QStringList texts;
            // Only labels with a buddy are counted, because only those pass their Alt key on to a
            // field.
            for (const QLabel *label : f.window.findChildren<QLabel *>())
                if (label->buddy())
                    texts << label->text();
            for (const QAbstractButton *button : f.window.findChildren<QAbstractButton *>())
                if (!button->text().isEmpty()) // the table's corner button has none
                    texts << button->text();
            for (const QString &text : texts)
                QVERIFY2(mnemonicOf(text), qPrintable(text + QStringLiteral(" has no key")));
            const QString shared = sharedMnemonic(texts);
            QVERIFY2(shared.isEmpty(), qPrintable(shared));
            const auto withKeys = texts.size();
            // 12 fields of the form, Plan, Open and the five buttons under the table.
            QCOMPARE(withKeys, 19);
        }
    }
}

// The whole traverse by keys: the form filled through its Alt keys, Plan, a row
// chosen with the arrow keys and taken with Space, Skip, a typed value, Redo and
// Save result by their keys, and a button reached by Tab pressed with Space.
void TestTraverseWindow::drivenByKeysAlone()
{
    Fixture f;
    const QString file = f.folder.filePath(QStringLiteral("keys.csv"));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Falls back to the window when no widget has focus, so a key click always has a target.
    const auto focus = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : &f.window; };
    const auto alt = [&](Qt::Key letter) { QTest::keyClick(focus(), letter, Qt::AltModifier); };
    const auto key = [&](Qt::Key pressed) { QTest::keyClick(focus(), pressed); };

    alt(Qt::Key_N);
    QCOMPARE(focus(), f.child<QLineEdit>(QStringLiteral("DuctName")));
    // keyClicks types the whole string into the focused field one character at a time.
    QTest::keyClicks(focus(), QStringLiteral("Return 4"));
    alt(Qt::Key_D);
    QCOMPARE(focus(), f.child<QLineEdit>(QStringLiteral("Width")));
    QTest::keyClicks(focus(), QStringLiteral("200"));
    alt(Qt::Key_E);
    QCOMPARE(focus(), f.child<QLineEdit>(QStringLiteral("Dwell")));
    // The file answer is queued before Alt+P, because Plan asks for the file name.
    f.dialogs.fileAnswers.enqueue(file);
    // A button's Alt key clicks it as a press would look: on the button's own timer.
    alt(Qt::Key_P);
    QTRY_VERIFY(f.window.traverse());
    QCOMPARE(f.window.traverse()->setup().name, QStringLiteral("Return 4"));
    // After planning, focus moves to the points table, so the arrow keys and Space act on its
    // rows.
    QCOMPARE(focus(), f.child<QTableWidget>(QStringLiteral("Points")));

    // Down twice: A3 is chosen, and Space takes A3, not A1.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QCOMPARE(f.window.currentIndex(), 2);
    f.velocity(500);
    // The frame before Space is not a reading of the take; the single 5.20 reading fed after the
    // take starts is what is kept for A3.
    key(Qt::Key_Space);
    QVERIFY(f.window.take().running());
    f.velocity(520);
    f.window.take().dwellElapsed();
    QCOMPARE(f.window.traverse()->record(2).state, PointRecord::State::Taken);
    // A1 stays pending, because Down moved the current row without taking anything.
    QCOMPARE(f.window.traverse()->record(0).state, PointRecord::State::Pending);
    QCOMPARE(f.window.currentIndex(), 3);

    // QTRY_COMPARE is used because the Alt key clicks the button on the button's own timer, as for
    // Plan.
    alt(Qt::Key_S);
    QTRY_COMPARE(f.window.traverse()->record(3).state, PointRecord::State::Skipped);
    // The answer is queued before Alt+Y, which asks for the value of the current point, A5.
    f.dialogs.inputAnswers.enqueue(QStringLiteral("4.5"));
    alt(Qt::Key_Y);
    QTRY_COMPARE(f.window.traverse()->record(4).state, PointRecord::State::Manual);
    // Redo: the last point done, A5, from the meter.
    alt(Qt::Key_R);
    QTRY_VERIFY(f.window.take().running());
    f.velocity(610);
    f.window.take().dwellElapsed();
    QCOMPARE(f.window.traverse()->record(4).state, PointRecord::State::Taken);
    QCOMPARE(f.window.traverse()->record(4).velocity, 6.1);
    alt(Qt::Key_V);
    // QTRY_VERIFY waits for the delayed click of Save result to write the results into the file.
    QTRY_VERIFY(TraverseFile::load(file).hasResults);
    QCOMPARE(focus(), f.child<QTableWidget>(QStringLiteral("Points")));

    // Tab to the Skip button: Space presses it (it skips A6) and takes nothing.
    auto *skip = f.child<QPushButton>(QStringLiteral("Skip"));
    // At most 40 Tab presses are made, so the loop ends even if Skip is never reached, and the
    // comparison below then fails.
    for (int tab = 0; tab < 40 && focus() != skip; ++tab)
        key(Qt::Key_Tab);
    QCOMPARE(focus(), skip);
    // The current index is kept before Space, because the skip moves it on to the next point.
    const int before = f.window.currentIndex();
    key(Qt::Key_Space);
    QVERIFY(!f.window.take().running());
    QCOMPARE(f.window.traverse()->record(before).state, PointRecord::State::Skipped);
    // A click on a button leaves the table its focus (keys) unchanged: Shift+Tab back to it.
    for (int tab = 0; tab < 40 && focus() != f.child<QTableWidget>(QStringLiteral("Points")); ++tab)
        QTest::keyClick(focus(), Qt::Key_Backtab);
    // Return with the table focused starts a take on the current point.
    key(Qt::Key_Return);
    QVERIFY(f.window.take().running());
    f.window.take().dwellElapsed();
}

// A new plan leaves nothing of the one before: the last take's count of readings,
// the height of a rectangular duct shown greyed for a round one.
void TestTraverseWindow::newPlanDropsTheOldOnesState()
{
    Fixture f;
    // Index 1 is the shape that also takes a height, which the "no height" row of the form errors
    // shows.
    f.child<QComboBox>(QStringLiteral("Shape"))->setCurrentIndex(1);
    f.child<QLineEdit>(QStringLiteral("Width"))->setText(QStringLiteral("600"));
    f.child<QLineEdit>(QStringLiteral("Height"))->setText(QStringLiteral("400"));
    f.dialogs.fileAnswers.enqueue(f.folder.filePath(QStringLiteral("first.csv")));
    f.window.planTraverse();
    QVERIFY(f.window.traverse());
    f.velocity(500);
    // The frame before the take is not counted, so the three readings give the "3 reading(s)"
    // below.
    f.takePoint({500, 510, 520});
    auto *progress = f.child<QProgressBar>(QStringLiteral("Progress"));
    QCOMPARE(progress->format(), QStringLiteral("3 reading(s)"));

    // Planning a round duct replaces the rectangular plan; this also shows that no message came up
    // while the first plan was being dropped.
    f.plan(QStringLiteral("300"), f.folder.filePath(QStringLiteral("second.csv")));
    QVERIFY2(f.dialogs.messages().isEmpty(), qPrintable(f.dialogs.messages().join(u'|')));
    QCOMPARE(f.window.traverse()->plan().duct.shape, DuctShape::Round);
    QCOMPARE(progress->format(), QString());
    // The progress bar is cleared, showing neither the last take's value nor its reading count.
    QCOMPARE(progress->value(), 0);
    auto *height = f.child<QLineEdit>(QStringLiteral("Height"));
    // The height field is both disabled and emptied, so the old 400 does not stay shown for the
    // round duct.
    QVERIFY(!height->isEnabled());
    QCOMPARE(height->text(), QString());
    QCOMPARE(f.window.currentIndex(), 0);
}

void TestTraverseWindow::takeEndedByOverload()
{
    Fixture f;
    const QString file = f.folder.filePath(QStringLiteral("ol.csv"));
    f.plan(QStringLiteral("300"), file);
    f.velocity(500);
    f.window.takePoint();
    f.velocity(505);
    Status overload;
    // The message checked below shows that a frame with this status bit is the one that ends the
    // take.
    overload.flag1 = 0x10;
    f.velocity(505, overload);
    QVERIFY(!f.window.take().running());
    QCOMPARE(f.window.message(),
             QStringLiteral("The take of A1 ended because the meter showed \"OL\" (over its "
                            "range): nothing was taken. Press Space to try again."));
    QCOMPARE(f.cell(0, State), QStringLiteral("pending"));
    QCOMPARE(f.window.currentIndex(), 0);
    // Nothing for A1 is written to the file, because the take was dropped.
    QVERIFY(!readAll(file).contains("\r\nA,1,"));
    // The next try, with good readings, takes the point.
    f.takePoint({510});
    QCOMPARE(f.cell(0, Velocity), QStringLiteral("5.10 m/s"));
}

void TestTraverseWindow::flowUnitIsNamed()
{
    Fixture f;
    f.plan(QStringLiteral("300"), f.folder.filePath(QStringLiteral("flow.csv")));
    Status flow;
    // The message checked below shows that this status bit means the meter is in a flow unit.
    flow.flag3 = 0x10;
    f.velocity(1200, flow);
    const QString expected =
        QStringLiteral("The meter shows a flow (CMM): switch it to a velocity unit (m/s, ft/min, "
                       "knots, km/hr, MPH) for a traverse.");
    QCOMPARE(f.window.message(), expected);
    f.window.takePoint();
    // While the meter shows a flow, Take does not start, and the same note stays up.
    QVERIFY(!f.window.take().running());
    QCOMPARE(f.window.message(), expected);
    // Back in a velocity unit the note goes.
    f.velocity(500);
    QCOMPARE(f.window.message(), QString());
    // The label shows the meter's digits as they are sent: 500 hundredths is shown as 05.00.
    QCOMPARE(f.child<QLabel>(QStringLiteral("Meter"))->text(), QStringLiteral("Meter: 05.00 m/s"));
}

void TestTraverseWindow::formErrorsWriteNothing_data()
{
    // Each row fills the form with one bad input and gives the one message that planning must
    // show.
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("dwell");
    QTest::addColumn<QString>("message");
    QTest::newRow("9 per side")
        << 1 << "600"
        << "400" << 9 << "5"
        << "Log-Tchebycheff on a rectangular duct has no 9 points per line: it takes 5, 6 or "
           "7.";
    QTest::newRow("no height") << 1 << "600"
                               << "" << 0 << "5"
                               << "The width and height must be positive numbers of mm, such as 600 and 400.";
    QTest::newRow("zero diameter") << 0 << "0"
                                   << "" << 0 << "5"
                                   << "The diameter must be a positive number of mm, such as 300.";
    QTest::newRow("dwell")
        << 0 << "300"
        << "" << 0 << "0"
        << "Dwell time: 0 s is shorter than one reading of the meter: the shortest dwell is "
           "0.22 s.";
    // 0.2 s is still below the shortest dwell of 0.22 s that the message names.
    QTest::newRow("dwell under one reading")
        << 0 << "300"
        << "" << 0 << "0.2"
        << "Dwell time: 0.2 s is shorter than one reading of the meter: the shortest dwell is 0.22 s.";
    QTest::newRow("1e300 diameter") << 0 << "1e300"
                                    << "" << 0 << "5"
                                    << "The diameter must be from 10 to 10000 mm, not 1e+300.";
}

void TestTraverseWindow::formErrorsWriteNothing()
{
    QFETCH(int, shape);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(int, points);
    QFETCH(QString, dwell);
    QFETCH(QString, message);
    Fixture f;
    f.child<QComboBox>(QStringLiteral("Shape"))->setCurrentIndex(shape);
    f.child<QLineEdit>(QStringLiteral("Width"))->setText(width);
    f.child<QLineEdit>(QStringLiteral("Height"))->setText(height);
    f.child<QSpinBox>(QStringLiteral("PointsPerLine"))->setValue(points);
    f.child<QLineEdit>(QStringLiteral("Dwell"))->setText(dwell);
    f.dialogs.fileAnswers.enqueue(f.folder.filePath(QStringLiteral("never.csv")));
    f.window.planTraverse();
    // Exactly one message is shown, and it is the expected one.
    QCOMPARE(f.dialogs.messages(), QStringList{message});
    // The file answer is still queued, so no file dialog was opened for the bad form.
    QCOMPARE(f.dialogs.fileAnswers.size(), 1); // no file was asked for
    QVERIFY(!f.window.traverse());
    // Neither the window nor the disk holds anything of the refused plan.
    QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("never.csv"))));
}

void TestTraverseWindow::reopenedToFinish()
{
    Fixture f;
    const QString file = f.folder.filePath(QStringLiteral("again.csv"));
    f.plan(QStringLiteral("200"), file);
    f.velocity(500);
    // A1 is taken at 5.00 m/s and A2 at 6.00 m/s; saveResult then writes the result section into
    // the file.
    f.takePoint({500});
    f.takePoint({600});
    f.window.saveResult();
    QVERIFY(TraverseFile::load(file).hasResults);

    // A second fixture stands for a fresh start of the program that opens the same file.
    Fixture later;
    later.dialogs.fileAnswers.enqueue(file);
    later.window.openTraverse();
    QVERIFY(later.window.traverse());
    QCOMPARE(later.cell(0, Velocity), QStringLiteral("5.00 m/s"));
    QCOMPARE(later.cell(1, Velocity), QStringLiteral("6.00 m/s"));
    // After reopening, the current index is 2, the first point that was not taken, so taking goes
    // on from A3.
    QCOMPARE(later.window.currentIndex(), 2);
    QCOMPARE(later.child<QLineEdit>(QStringLiteral("DuctName"))->text(), QStringLiteral("Supply 1"));
    // The form is filled again from the file, including the name and the diameter.
    QCOMPARE(later.child<QLineEdit>(QStringLiteral("Width"))->text(), QStringLiteral("200"));
    // The next point drops the old result from the file, which then holds three points.
    later.velocity(700);
    later.takePoint({700});
    const TraverseFile::Loaded loaded = TraverseFile::load(file);
    QVERIFY(loaded.traverse);
    QVERIFY(!loaded.hasResults);
    // The file now holds three taken points, the two old ones and the new one, and no result
    // section.
    QCOMPARE(loaded.traverse->countIn(PointRecord::State::Taken), 3);

    // Not a traverse: said, and nothing changes.
    const QString other = f.folder.filePath(QStringLiteral("other.txt"));
    // This file does not start with the traverse header, so opening it must fail.
    writeFile(other, "hello\r\n");
    later.dialogs.fileAnswers.enqueue(other);
    later.window.openTraverse();
    QCOMPARE(later.dialogs.messages().last(),
             QStringLiteral("%1 is not a traverse file: its first line must be \"Quorvane duct traverse\".")
                 .arg(other));
    // The failed open leaves the window on its earlier file.
    QCOMPARE(later.window.fileName(), file);
}

void TestTraverseWindow::heatMapColoursThePoints()
{
    TraverseSetup setup;
    // This plans a 1000 by 500 mm rectangular duct with the Log-Tchebycheff method and 5 and 5 for
    // the point counts.
    setup.plan = *makeTraversePlan({{DuctShape::Rectangular, 1000, 500, LengthUnit::Millimetre},
                                    TraverseMethod::LogTchebycheff,
                                    5,
                                    5,
                                    0})
                      .plan;
    Traverse traverse(setup);
    // Stores a taken record at `index` whose mean, minimum and maximum all equal `velocity`.
    const auto value = [&](int index, double velocity) {
        PointRecord record;
        record.state = PointRecord::State::Taken;
        record.velocity = record.minimum = record.maximum = velocity;
        record.unit = QStringLiteral("m/s");
        traverse.setRecord(index, record);
    };
    value(0, 2.0);  // the lowest: blue
    value(12, 8.0); // the highest: red
    // The colour scale runs from the lowest value, 2.0, to the highest, 8.0, so 5.0 sits at (5 −
    // 2) / (8 − 2) = 0.5 on it.
    value(6, 5.0);  // halfway: green
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The painter is ended when the block closes, so the image is complete before its pixels
        // are read.
        paintDuct(painter, QRectF(image.rect()), traverse);
    }
    const QRectF duct = ductRect(QRectF(image.rect()), setup.plan.duct, true);
    // The drawn duct keeps the 1000 by 500 proportions, a ratio of 2.
    QCOMPARE(duct.width() / duct.height(), 2.0);
    // Reads the pixel at the point's position, where point.x and point.y are fractions across the
    // drawn duct rectangle.
    const auto pixel = [&](int index) {
        const TraversePoint &point = traverse.point(index);
        return image.pixelColor(
            QPointF(duct.left() + point.x * duct.width(), duct.top() + point.y * duct.height()).toPoint());
    };
    // Each channel may differ by up to 2, which leaves room for rounding in the painted colour.
    const auto close = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    QVERIFY(close(pixel(0), heatColour(0)));
    QVERIFY(close(pixel(12), heatColour(1)));
    QVERIFY(close(pixel(6), heatColour(0.5)));
    QVERIFY(pixel(0).blue() > 200 && pixel(0).red() < 80);
    QVERIFY(pixel(12).red() > 200 && pixel(12).blue() < 80);
    // A point without a value stays white.
    QVERIFY(close(pixel(1), Qt::white));
}

void TestTraverseWindow::openedFromTheDisplayMenuWhileRecording()
{
    MainWindowFixture m;
    m.openMemoryPort();
    // Polling and a running recording are set up before the window opens, so the test can check
    // below that a take does not stop them.
    m.session().SetPolling(1);
    const QString recording = m.folder.filePath(QStringLiteral("run.txt"));
    QVERIFY(m.session().nameRecording(recording).ok);
    m.session().startRecording();
    m.receive(velocityFrame({0, 5, 0, 0}));

    QAction *item = m.action(QStringLiteral("Traverse"));
    // The Traverse item sits in the menu of the second menu-bar entry.
    QVERIFY(m.window.menuBar()->actions().at(1)->menu()->actions().contains(item));
    item->trigger();
    auto *window = namedChild<TraverseWindow>(m.window, QStringLiteral("TraverseWindow"));
    QVERIFY(window->isVisible());
    // The traverse window is a child of the main window, yet it shows as a window of its own.
    QVERIFY(window->isWindow());
    m.dialogs.fileAnswers.enqueue(m.folder.filePath(QStringLiteral("t.csv")));
    namedChild<QLineEdit>(*window, QStringLiteral("Width"))->setText(QStringLiteral("250"));
    window->planTraverse();
    QVERIFY(window->traverse());

    // While a point is taken the readout, the recording and the sample ticks go on.
    window->takePoint();
    QVERIFY(window->take().running());
    for (int second = 1; second <= 3; ++second) {
        // The readings are 5.11, 5.12 and 5.13; each one also updates the readout box and adds one
        // line to the recording.
        m.receive(velocityFrame({0, 5, 1, second}));
        m.sampleAt(36000 + second);
        QCOMPARE(m.box(ReadoutBoxes::Value), QStringLiteral("05.1%1").arg(second));
        QCOMPARE(readAll(recording).count('\n'), second);
    }
    window->take().dwellElapsed();
    QCOMPARE(window->traverse()->record(0).samples, 3);
    // The mean of 5.11, 5.12 and 5.13 is 5.12.
    QVERIFY(qFuzzyCompare(window->traverse()->record(0).velocity, 5.12));
    QVERIFY(m.session().recording().isRecording());
    QVERIFY(m.session().isPolling());

    // The menu item shows the same window again, with its traverse.
    window->close();
    item->trigger();
    // Triggering the item again reuses the same child window and does not create a new one.
    QCOMPARE(namedChild<TraverseWindow>(m.window, QStringLiteral("TraverseWindow")), window);
    QVERIFY(window->isVisible());
    // The window still has its traverse, with A1 done and index 1 current.
    QCOMPARE(window->currentIndex(), 1);
}

// Shows the window with a traverse half taken; QUORVANE_TRAVERSE_SHOW_MS keeps it
// on the screen that long, for a look at it.
void TestTraverseWindow::show()
{
    Fixture f;
    f.child<QComboBox>(QStringLiteral("Shape"))->setCurrentIndex(1);
    f.child<QLineEdit>(QStringLiteral("Width"))->setText(QStringLiteral("800"));
    f.child<QLineEdit>(QStringLiteral("Height"))->setText(QStringLiteral("500"));
    f.child<QLineEdit>(QStringLiteral("Design"))->setText(QStringLiteral("9000"));
    f.child<QLineEdit>(QStringLiteral("DuctName"))->setText(QStringLiteral("AHU-2 supply"));
    f.dialogs.fileAnswers.enqueue(f.folder.filePath(QStringLiteral("ahu2.csv")));
    f.window.planTraverse();
    // An 800 by 500 mm rectangular duct with the default point count is planned with 30 points.
    QCOMPARE(f.window.traverse()->pointCount(), 30);
    for (int i = 0; i < 17; ++i) {
        // `middle` is the distance of i%5 from 2, so readings peak in the middle of each five: for
        // i = 0, 2 gives 620 − 180 + 0 = 440, and 2 gives 620 − 0 + 14 = 634.
        const int middle = std::abs(i % 5 - 2);
        f.takePoint({620 - 90 * middle + 7 * (i % 3)});
    }
    // 17 of 30 points: the design check waits for the rest.
    QVERIFY(f.child<QLabel>(QStringLiteral("Result"))
                ->text()
                .contains(QStringLiteral(": incomplete: no result")));
    // A take is left running with one reading in it, so the screenshot shows a take in progress.
    f.window.takePoint();
    f.velocity(601);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QImage shot = f.window.grab().toImage();
    QVERIFY(!shot.isNull());
    // When the variable is not set, qEnvironmentVariableIntValue returns 0, so the wait ends at
    // once.
    QTest::qWait(qEnvironmentVariableIntValue("QUORVANE_TRAVERSE_SHOW_MS"));
}

QTEST_MAIN(TestTraverseWindow)
#include "tst_traverse_window.moc"
