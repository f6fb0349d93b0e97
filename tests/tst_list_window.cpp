// The list display: the ring's order and its single frame, growing and
// shrinking, the line index kept across closing, and the window's lines,
// headings, placement and Esc.

#include "displays/ListRing.h"
#include "displays/ListWindow.h"
#include "tests/support/NamedChild.h"

#include <QLabel>
#include <QMenuBar>
#include <QtTest>

using namespace quorvane;

namespace {

// Collects the indices of the ring's lines whose framed flag is set. After each write the ring
// tests expect exactly one such index, the line just written, and none before the first write.
QList<int> framedLines(const ListRing &ring)
{
    QList<int> framed;
    for (int i = 0; i < ring.lines().size(); ++i)
        if (ring.lines()[i].framed)
            framed << i;
    return framed;
}

// The line labels the window has made so far, L(0), L(1), ... in order.
QList<QLabel *> lineLabels(const ListWindow &list)
{
    QList<QLabel *> lines;
    // Looks up L(0), L(1), … by name and stops at the first index with no child. The count
    // therefore depends on the window naming its labels without gaps, and it includes labels that
    // are hidden.
    while (auto *line = list.findChild<QLabel *>(indexedName("L", int(lines.size()))))
        lines << line;
    return lines;
}

// This is the child whose height the window turns into a line count. sizeForLines and the geometry
// checks measure against it rather than against the whole window.
QWidget *listArea(const ListWindow &list)
{
    return namedChild(list, QStringLiteral("ListArea"));
}

// A label counts as framed when its frame shape is anything but NoFrame. This is how the window
// shows the ring's framed flag.
QList<int> framedLabels(const ListWindow &list)
{
    QList<int> framed;
    const QList<QLabel *> lines = lineLabels(list);
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i]->frameShape() != QFrame::NoFrame)
            framed << i;
    return framed;
}

// Only shown labels are counted. Labels beyond the ring are kept but hidden, so this can be
// smaller than lineLabels(list).size().
int visibleLabels(const ListWindow &list)
{
    int visible = 0;
    for (QLabel *line : lineLabels(list))
        visible += line->isVisible() ? 1 : 0;
    return visible;
}

// A list window whose area holds `lines` whole lines and a few pixels more.
void sizeForLines(ListWindow &list, int lines)
{
    // The height the window adds around the area (menu bar and margins) is measured from the live
    // window. Adding `lines` lines plus half a line then sizes the area exactly. For example, with
    // lineHeight 16 and 4 lines the area becomes 72 pixels, and the half line never counts as a
    // line.
    const int extra = list.height() - listArea(list)->height();
    list.resize(list.width(), extra + lines * list.lineHeight() + list.lineHeight() / 2);
    // This holds only if the layout gives all of the extra height to the area. Otherwise the line
    // counts the callers expect would be off.
    QCOMPARE(listArea(list)->height(), lines * list.lineHeight() + list.lineHeight() / 2);
}

// A reading line without its function text. The window appends the reading's FunctionText to each
// line it adds, which the checks against Line1 + "VEL" rely on.
const QString Line1 = QStringLiteral("09:05:07.0     m/s  45.00:  12.34    22.5 C    ");

} // namespace

class TestRecList : public QObject {
    Q_OBJECT

private slots:
    void lineCounts_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("lineHeight");
        QTest::addColumn<int>("lineCount");
        // lineCountFor gives the number of whole lines minus one, that is, the index of the last
        // line. 64/16 is 4 lines, giving 3. 79/16 is still 4 whole lines, giving 3. 16 gives 0,
        // and 10 gives -1. A line height of 0 gives 0 instead of dividing.
        QTest::newRow("four lines exactly") << 64 << 16 << 3;
        QTest::newRow("a part line does not count") << 79 << 16 << 3;
        QTest::newRow("one line") << 16 << 16 << 0;
        QTest::newRow("less than one line") << 10 << 16 << -1;
        QTest::newRow("no font height") << 100 << 0 << 0;
    }

    void lineCounts()
    {
        QFETCH(int, area);
        QFETCH(int, lineHeight);
        QTEST(ListRing::lineCountFor(area, lineHeight), "lineCount");
    }

    void ringOrderWithOneFrame()
    {
        int current = 0;
        ListRing ring(current);
        ring.setLineCount(3);
        // A line count of 3 makes four lines, indices 0 to 3. Nothing is framed until the first
        // write.
        QCOMPARE(ring.lines().size(), 4);
        QVERIFY(framedLines(ring).isEmpty());

        QList<int> order;
        for (int i = 0; i < 9; ++i) {
            // Equal texts still make a line each.
            order << ring.write(QStringLiteral("same"));
            QCOMPARE(framedLines(ring), QList<int>{order.last()});
            // The ring writes through the int it was built with, so the caller's `current` follows
            // every write.
            QCOMPARE(current, order.last());
        }
        QCOMPARE(order, (QList<int>{1, 2, 3, 0, 1, 2, 3, 0, 1}));
    }

    void emptyTextChangesNothing()
    {
        int current = 0;
        ListRing ring(current);
        ring.setLineCount(3);
        ring.write(QStringLiteral("a"));
        ring.write(QStringLiteral("b"));
        // An empty text returns -1 and leaves the index, the frame and all texts as they were.
        // Unwritten lines hold a single blank " ", not an empty string.
        QCOMPARE(ring.write(QString()), -1);
        QCOMPARE(current, 2);
        QCOMPARE(framedLines(ring), QList<int>{2});
        QCOMPARE(ring.lines()[2].text, QStringLiteral("b"));
        QCOMPARE(ring.lines()[3].text, QStringLiteral(" "));
    }

    void singleLineRing()
    {
        int current = 0;
        ListRing ring(current);
        ring.setLineCount(-1); // not even one line fits: line 0 is still written
        QCOMPARE(ring.write(QStringLiteral("a")), 0);
        QCOMPARE(ring.write(QStringLiteral("b")), 0);
        QCOMPARE(ring.lines().size(), 1);
        QCOMPARE(ring.lines()[0].text, QStringLiteral("b"));
        QCOMPARE(framedLines(ring), QList<int>{0});
    }

    void growAndShrink()
    {
        int current = 0;
        ListRing ring(current);
        ring.setLineCount(3);
        for (const char *text : {"a", "b", "c"})
            ring.write(QString::fromLatin1(text));

        // Taller: the missing lines are made blank, the written ones stay.
        ring.setLineCount(6);
        QCOMPARE(ring.lines().size(), 7);
        QCOMPARE(ring.lines()[3].text, QStringLiteral("c"));
        QCOMPARE(ring.lines()[4].text, QStringLiteral(" "));
        QVERIFY(!ring.lines()[4].framed);
        QCOMPARE(ring.write(QStringLiteral("d")), 4);
        QCOMPARE(ring.write(QStringLiteral("e")), 5);

        // Smaller: the lines are kept, the ring wraps earlier, and the frame leaves
        // the line that is now beyond the ring.
        ring.setLineCount(2);
        QCOMPARE(ring.lines().size(), 7);
        QCOMPARE(ring.write(QStringLiteral("f")), 0);
        QCOMPARE(framedLines(ring), QList<int>{0});
        QCOMPARE(ring.lines()[5].text, QStringLiteral("e"));
        QCOMPARE(ring.write(QStringLiteral("g")), 1);
        QCOMPARE(ring.write(QStringLiteral("h")), 2);
        QCOMPARE(ring.write(QStringLiteral("i")), 0);
    }

    void lineIndexFromAnEarlierWindow_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("next");
        QTest::newRow("inside the ring") << 5 << 8 << 6;
        QTest::newRow("last line of the ring") << 8 << 8 << 0;
        QTest::newRow("beyond a smaller ring") << 12 << 8 << 0;
    }

    void lineIndexFromAnEarlierWindow()
    {
        QFETCH(int, current);
        QFETCH(int, lineCount);
        ListRing ring(current);
        ring.setLineCount(lineCount);
        QTEST(ring.write(QStringLiteral("x")), "next");
        // Even with an index from an earlier window and no line written yet, exactly one line
        // carries the frame after the write.
        QCOMPARE(framedLines(ring).size(), 1);
    }

    void windowIsBuiltAsDesigned()
    {
        QWidget main;
        main.setGeometry(100, 120, 300, 200);
        MeterReading reading;
        int current = 0;
        ListWindow list(reading, &main, current);
        // The window is built hidden and without a minimize button.
        QCOMPARE(list.windowTitle(), QStringLiteral("Quorvane  --  List"));
        QVERIFY(!(list.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!list.isVisible());
        QStringList headings;
        const QList<QAction *> items = namedChild<QMenuBar>(list, QStringLiteral("menuBar"))->actions();
        // The five menu actions are the column headings, named Dummy0 to Dummy4 in menu order and
        // all disabled. The count check below shows the menu bar holds no others.
        for (int i = 0; i < 5; ++i) {
            QAction *item = namedChild<QAction>(list, indexedName("Dummy", i));
            QCOMPARE(items.value(i), item);
            headings << item->text();
            QVERIFY(!item->isEnabled());
        }
        QCOMPARE(headings, (QStringList{"Time", "Function", "Range", "Data", "t/Area"}));
        QCOMPARE(items.size(), 5);
        // Beside the main window, at its top.
        QCOMPARE(list.pos(), QPoint(main.frameGeometry().right() + 1, main.frameGeometry().top()));
        // Before it is shown, the area has the design size, and the line count is taken from that.
        QCOMPARE(listArea(list)->size(), ListWindow::designListSize());

        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const int lineCount = list.ring().lineCount();
        // The design height gives height / lineHeight whole lines, and the count is one less. The
        // window then makes one label per line, lineCount + 1 in all, every one visible.
        QCOMPARE(lineCount, ListWindow::designListSize().height() / list.lineHeight() - 1);
        QVERIFY(lineCount >= 3);
        const QList<QLabel *> lines = lineLabels(list);
        QCOMPARE(lines.size(), lineCount + 1);
        QCOMPARE(visibleLabels(list), lineCount + 1);
        // The ring fills the window: every line inside the area, across its width.
        for (int i = 0; i < lines.size(); ++i) {
            const QLabel *line = lines[i];
            // Label i sits at y = i * lineHeight across the full area width. It starts blank, with
            // white text on green.
            QCOMPARE(line->geometry(),
                     QRect(0, i * list.lineHeight(), listArea(list)->width(), list.lineHeight()));
            QCOMPARE(line->text(), QStringLiteral(" "));
            QCOMPARE(line->palette().color(QPalette::Window), QColor(0, 128, 0));
            QCOMPARE(line->palette().color(QPalette::WindowText), QColor(Qt::white));
        }
        // The last label ends inside the area. The part line left below it gets no label.
        QVERIFY(lines.last()->geometry().bottom() < listArea(list)->height());
    }

    void linesInTheWindow()
    {
        MeterReading reading;
        reading.FunctionText = QStringLiteral("VEL");
        int current = 0;
        ListWindow list(reading, nullptr, current);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The labels made when the window is shown are remembered. Shrinking to 4 lines keeps them
        // all but shows only 4.
        const int designLines = int(lineLabels(list).size());
        sizeForLines(list, 4);
        QCOMPARE(list.ring().lineCount(), 3);
        QCOMPARE(lineLabels(list).size(), designLines);
        QCOMPARE(visibleLabels(list), 4);

        // Starting from `current` = 0, the writes go to 1, 2, 3, 0, 1. Each labelled line carries
        // the reading's function text appended.
        for (int expected : {1, 2, 3, 0, 1}) {
            list.addLine(Line1);
            QCOMPARE(current, expected);
            QCOMPARE(framedLabels(list), QList<int>{expected});
            QCOMPARE(lineLabels(list)[expected]->text(), Line1 + QStringLiteral("VEL"));
        }
        // An empty line moves nothing: the index stays 1 and the frame stays put.
        list.addLine(QString());
        QCOMPARE(current, 1);
        QCOMPARE(framedLabels(list), QList<int>{1});

        // The function text is the reading's at the moment of the line.
        reading.FunctionText = QStringLiteral("FLOW");
        list.addLine(QStringLiteral("x"));
        QCOMPARE(lineLabels(list)[2]->text(), QStringLiteral("xFLOW"));
        QCOMPARE(lineLabels(list)[1]->text(), Line1 + QStringLiteral("VEL"));

        // Taller: new lines, blank and without a frame, under the others.
        sizeForLines(list, 7);
        QCOMPARE(list.ring().lineCount(), 6);
        QCOMPARE(visibleLabels(list), 7);
        QCOMPARE(lineLabels(list)[6]->text(), QStringLiteral(" "));
        QCOMPARE(lineLabels(list)[6]->y(), 6 * list.lineHeight());
        QCOMPARE(framedLabels(list), QList<int>{2});
        for (int expected : {3, 4, 5})
            list.addLine(QString::number(expected));
        QCOMPARE(current, 5);
        // Beyond the design's lines the window makes new ones.
        sizeForLines(list, designLines + 2);
        QCOMPARE(lineLabels(list).size(), designLines + 2);
        QCOMPARE(visibleLabels(list), designLines + 2);
        QCOMPARE(lineLabels(list).last()->text(), QStringLiteral(" "));
        QCOMPARE(lineLabels(list).last()->y(), (designLines + 1) * list.lineHeight());

        // Smaller: the lines beyond the ring are kept out of sight, the ring wraps earlier.
        sizeForLines(list, 3);
        QCOMPARE(list.ring().lineCount(), 2);
        QCOMPARE(visibleLabels(list), 3);
        list.addLine(QStringLiteral("wrapped"));
        QCOMPARE(current, 0);
        QCOMPARE(framedLabels(list), QList<int>{0});
        QCOMPARE(lineLabels(list)[5]->text(), QStringLiteral("5FLOW"));
    }

    void closingKeepsTheLineIndex()
    {
        MeterReading reading;
        int current = 0;
        {
            ListWindow list(reading, nullptr, current);
            list.show();
            sizeForLines(list, 6);
            for (int i = 0; i < 3; ++i)
                list.addLine(QStringLiteral("before"));
        }
        QCOMPARE(current, 3);

        // Opened again: blank lines, the list carries on after line 3.
        ListWindow again(reading, nullptr, current);
        again.show();
        sizeForLines(again, 6);
        for (QLabel *line : lineLabels(again))
            QCOMPARE(line->text(), QStringLiteral(" "));
        again.addLine(QStringLiteral("after"));
        QCOMPARE(current, 4);
        QCOMPARE(lineLabels(again)[4]->text(), QStringLiteral("after"));
        QCOMPARE(framedLabels(again), QList<int>{4});
    }

    void escapeGivesFocusToTheMainWindow()
    {
        QWidget main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        MeterReading reading;
        int current = 0;
        ListWindow list(reading, &main, current);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // An ordinary key leaves the list active. Escape hands activation to the parent, which
        // happens asynchronously, hence QTRY_VERIFY.
        QTest::keyClick(&list, Qt::Key_A);
        QVERIFY(list.isActiveWindow());
        QTest::keyClick(&list, Qt::Key_Escape);
        QTRY_VERIFY(main.isActiveWindow());
    }
};

QTEST_MAIN(TestRecList)
#include "tst_list_window.moc"
