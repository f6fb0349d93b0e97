// The digital and analog windows as the main window runs them: created hidden
// by the first decoded frame, shown by the Display commands, fed while visible,
// tagged at the samples, hidden with the main window, discarded when closed.

#include "displays/AnalogWindow.h"
#include "displays/DigitalWindow.h"
#include "displays/ListWindow.h"
#include "displays/StripChartWindow.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/NamedChild.h"
#include "tests/support/TestFrames.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

const Status MetresPerSecond{};
const Status FeetPerMinute{0, 1, 0, 0, 4, 8};
const Status Held{0, 0, 0x01, 0, 16, 8};
const Status FlowHundreds{0, 0, 0x10, 0, 1, 16};
const Status FlowUnknownCode{0, 0, 0x10, 0, 0, 16};

struct Main : MainWindowFixture {
    Main()
    {
        openMemoryPort();
        window.show();
    }

    // One frame through the live reception, as a reception tick takes it.
    void receive(const Status &frameStatus, std::array<quint8, 8> digits)
    {
        MainWindowFixture::receive(frameBytes(frameStatus, digits));
    }
    void receive(std::array<quint8, 8> digits) { receive(MetresPerSecond, digits); }

    DigitalWindow *dig() { return window.displays().digMeter(); }
    AnalogWindow *ana() { return window.displays().anaMeter(); }
};

const std::array<quint8, 8> Reading1234{0, 2, 5, 3, 1, 2, 3, 4}; // 25.3 C, 12.34

// One of the digital window's alarm tags ("Over", "Under", "Hold").
QLabel *tag(const DigitalWindow &window, const char *name)
{
    return namedChild<QLabel>(window, QLatin1String(name));
}

void discardClosed()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestDisplayWindows : public QObject {
    Q_OBJECT

private slots:
    void firstFrameCreatesBothHidden()
    {
        Main m;
        QVERIFY(!m.dig());
        QVERIFY(!m.ana());
        m.receive(Reading1234);
        QVERIFY(m.dig() && m.ana());
        QVERIFY(!m.dig()->isVisible());
        QVERIFY(!m.ana()->isVisible());
        QCOMPARE(m.dig()->label2Text(), QStringLiteral("25.3 C"));
        QCOMPARE(m.ana()->label3Text(), QStringLiteral("25.3 C"));

        // Placed next to and under the main window.
        const QRect main = m.window.frameGeometry();
        QCOMPARE(m.dig()->pos(), QPoint(main.right() + 1 + 80, main.bottom() + 1));
        QCOMPARE(m.ana()->pos(), QPoint(main.left(), main.bottom() + 1));

        // Hidden, they get the temperature of every frame and nothing else.
        m.receive(FeetPerMinute, {0, 2, 6, 0, 1, 8, 7, 5});
        QCOMPARE(m.dig()->label2Text(), QStringLiteral("26.0 C"));
        QCOMPARE(m.ana()->label3Text(), QStringLiteral("26.0 C"));
        QCOMPARE(m.dig()->Text1.text(), QString());
        QCOMPARE(m.dig()->funcText(), QString());
        QCOMPARE(m.ana()->label1Text(), QStringLiteral("m/s")); // as copied when it was loaded
        QCOMPARE(m.ana()->Text1.text(), QString());
    }

    void digitalCommand()
    {
        Main m;
        QCOMPARE(m.action(QStringLiteral("DigitalMeter"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+D")));
        m.receive(Reading1234);
        m.action(QStringLiteral("DigitalMeter"))->trigger();
        DigitalWindow *dig = m.dig();
        QVERIFY(dig->isVisible());
        QCOMPARE(dig->Text1.text(), QStringLiteral("12.34"));
        QCOMPARE(dig->funcText(), QStringLiteral("m/s"));
        QCOMPARE(dig->rangeText(), QStringLiteral("45.00"));
        QCOMPARE(dig->digits().point, std::optional<QPointF>(QPointF(299, 90)));
        const QList<QLineF> before = dig->digits().strokes;

        // Visible, it follows the value, unit and range boxes.
        m.receive({0, 2, 5, 3, 2, 2, 5, 0});
        QCOMPARE(dig->Text1.text(), QStringLiteral("22.50"));
        QVERIFY(dig->digits().strokes != before);
        m.receive(FeetPerMinute, {0, 2, 5, 3, 1, 8, 7, 5});
        QCOMPARE(dig->funcText(), QStringLiteral("ft/min"));
        QCOMPARE(dig->rangeText(), QStringLiteral("8800"));
        QCOMPARE(dig->Text1.text(), QStringLiteral("1875"));
        QVERIFY(!dig->digits().point);

        // The command creates the window when no frame has done it yet.
        Main fresh;
        fresh.action(QStringLiteral("DigitalMeter"))->trigger();
        QVERIFY(fresh.dig() && fresh.dig()->isVisible());
    }

    void analogCommand()
    {
        Main m;
        QCOMPARE(m.action(QStringLiteral("AnalogMeter"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
        m.receive(Reading1234);
        m.action(QStringLiteral("AnalogMeter"))->trigger();
        AnalogWindow *ana = m.ana();
        QVERIFY(ana->isVisible());
        QCOMPARE(ana->label2Text(), QStringLiteral("45.00"));
        QCOMPARE(ana->Text1.text(), QStringLiteral("12.34"));
        QCOMPARE(ana->face().needle, std::optional<double>(145 - 108 * 12.34 / 45));

        m.receive({0, 2, 5, 3, 2, 2, 5, 0});
        QCOMPARE(ana->face().needle, std::optional<double>(91));
        m.receive(FeetPerMinute, {0, 2, 5, 3, 2, 2, 0, 0});
        QCOMPARE(ana->label1Text(), QStringLiteral("ft/min"));
        QCOMPARE(ana->label2Text(), QStringLiteral("8800"));
        QCOMPARE(ana->dial().labels[3].text, QStringLiteral(" 8800"));
        QCOMPARE(ana->face().needle, std::optional<double>(118));

        m.receive(Status{0x10, 0, 0, 0, 16, 8}, Reading1234); // overload
        QCOMPARE(ana->face().needle, std::optional<double>(35));
    }

    void samplesRaiseTheTags()
    {
        Main m;
        m.receive(Reading1234);
        m.session().readout().setUpperLimit(QStringLiteral("10"));
        m.session().sampleTick(); // hidden: no tag
        m.action(QStringLiteral("DigitalMeter"))->trigger();
        DigitalWindow *dig = m.dig();
        QVERIFY(!tag(*dig, "Over")->isVisible());

        m.session().sampleTick();
        QVERIFY(tag(*dig, "Over")->isVisible());
        QVERIFY(!tag(*dig, "Under")->isVisible());

        m.session().readout().setUpperLimit(QString());
        m.session().readout().setLowerLimit(QStringLiteral("20"));
        m.session().sampleTick();
        QVERIFY(!tag(*dig, "Over")->isVisible());
        QVERIFY(tag(*dig, "Under")->isVisible());

        // The hold tag shows while the meter holds, also across samples.
        m.session().readout().setLowerLimit(QString());
        m.receive(Held, {0, 2, 5, 3, 0, 7, 5, 0});
        QCOMPARE(dig->funcText(), QStringLiteral("HOLD"));
        QVERIFY(tag(*dig, "Hold")->isVisible());
        m.session().sampleTick();
        QVERIFY(tag(*dig, "Hold")->isVisible());
        QVERIFY(!tag(*dig, "Under")->isVisible());
        m.receive(Reading1234);
        QVERIFY(!tag(*dig, "Hold")->isVisible());
    }

    void closingDiscardsTheWindow()
    {
        Main m;
        m.receive(FlowHundreds, {0, 1, 5, 0, 1, 2, 3, 4});
        m.action(QStringLiteral("DigitalMeter"))->trigger();
        QCOMPARE(m.dig()->label1Text(), QStringLiteral("x100"));
        m.dig()->move(500, 400);
        m.dig()->close();
        discardClosed();
        QVERIFY(!m.dig());

        // A frame with a range code the meter never sends is noise: it reaches no
        // window, so nothing is created for it.
        m.receive(FlowUnknownCode, {0, 1, 5, 0, 9, 9, 9, 9});
        QVERIFY(!m.dig());

        // The next frame creates it again, hidden and placed again.
        m.receive(FlowHundreds, {0, 1, 5, 0, 1, 2, 3, 4});
        QVERIFY(m.dig());
        QVERIFY(!m.dig()->isVisible());
        QCOMPARE(m.dig()->pos(),
                 QPoint(m.window.frameGeometry().right() + 1 + 80, m.window.frameGeometry().bottom() + 1));
        m.action(QStringLiteral("DigitalMeter"))->trigger();
        QCOMPARE(m.dig()->digits().strokes.size(), 1 + 5 + 4 + 3); // 1 2 3 4

        m.action(QStringLiteral("AnalogMeter"))->trigger();
        m.ana()->close();
        discardClosed();
        QVERIFY(!m.ana());
        m.receive(Reading1234);
        QVERIFY(m.ana() && !m.ana()->isVisible());
    }

    void minimisingHidesThem()
    {
        Main m;
        m.receive(Reading1234);
        m.action(QStringLiteral("DigitalMeter"))->trigger();
        m.action(QStringLiteral("AnalogMeter"))->trigger();
        m.window.setWindowState(Qt::WindowMinimized);
        QVERIFY(!m.dig()->isVisible());
        QVERIFY(!m.ana()->isVisible());
        m.window.setWindowState(Qt::WindowNoState);
        QVERIFY(!m.dig()->isVisible());
        QVERIFY(!m.ana()->isVisible());

        // Shown again, they catch up with what changed meanwhile.
        m.receive(FeetPerMinute, {0, 2, 5, 3, 1, 8, 7, 5});
        m.action(QStringLiteral("DigitalMeter"))->trigger();
        m.action(QStringLiteral("AnalogMeter"))->trigger();
        QCOMPARE(m.dig()->funcText(), QStringLiteral("ft/min"));
        QCOMPARE(m.dig()->Text1.text(), QStringLiteral("1875"));
        QCOMPARE(m.ana()->label1Text(), QStringLiteral("ft/min"));
        QCOMPARE(m.ana()->face().needle, std::optional<double>(145 - 108 * 1875.0 / 8800));
    }

    void listAndGraphFollowTheSamples()
    {
        Main m;
        QCOMPARE(m.action(QStringLiteral("ReadOutRec"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
        QCOMPARE(m.action(QStringLiteral("RecMeter"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
        m.receive(Reading1234);
        m.sampleAt(100); // hidden windows are not fed, and do not exist yet
        QVERIFY(!m.window.displays().recChr());
        QVERIFY(m.action(QStringLiteral("RecMeter"))->isEnabled()); // the time of day stands

        m.action(QStringLiteral("ReadOutRec"))->trigger();
        m.action(QStringLiteral("RecMeter"))->trigger();
        ListWindow *list = m.window.displays().recChr();
        StripChartWindow *graph = m.window.displays().recGraph();
        QVERIFY(list && list->isVisible());
        QVERIFY(graph && graph->isVisible());
        QCOMPARE(list->ring().currentLine(), 0); // nothing fed on opening
        QCOMPARE(graph->cursor().pointIndex, -1);

        m.sampleAt(101);
        m.sampleAt(102);
        QCOMPARE(list->ring().currentLine(), 2);
        QCOMPARE(namedChild<QLabel>(*list, indexedName("L", 2))->text(),
                 QStringLiteral("00:01:42.0     m/s  45.00:  12.34    25.3 C    Normal"));
        QCOMPARE(graph->cursor().pointIndex, 1);

        // A new sample time starts the chart again (drawing its first column); the list goes on.
        m.session().readout().applySampleTime(QStringLiteral("2"));
        QCOMPARE(graph->cursor().pointIndex, 0);

        // Minimised with the main window, closed and opened again: the list carries on.
        m.window.setWindowState(Qt::WindowMinimized);
        QVERIFY(!list->isVisible());
        QVERIFY(!graph->isVisible());
        m.window.setWindowState(Qt::WindowNoState);
        list->close();
        discardClosed();
        QVERIFY(!m.window.displays().recChr());
        m.action(QStringLiteral("ReadOutRec"))->trigger();
        m.sampleAt(104);
        QCOMPARE(m.window.displays().recChr()->ring().currentLine(), 3);
    }

    void graphTakesTheModeFromTheSession()
    {
        Main m;
        m.receive(Reading1234);
        m.sampleAt(100);
        m.action(QStringLiteral("RecMeter"))->trigger();
        StripChartWindow *graph = m.window.displays().recGraph();
        const int x = graph->plot().left + 1;
        const auto columnIsDrawn = [&](int column) {
            const QImage image = graph->chartImage();
            const qreal ratio = image.devicePixelRatio();
            // Halfway up the bar of 12.34 out of 45: a bar colours it, a dot does not.
            const int y = graph->plot().base - graph->plot().height * 12 / 100;
            return image.pixelColor(int(column * ratio), int(y * ratio)) != QColor(Qt::white);
        };
        m.sampleAt(101);
        m.action(QStringLiteral("GraphModeBar"))->trigger();
        m.sampleAt(102);
        QVERIFY(!columnIsDrawn(graph->plot().left));
        QVERIFY(columnIsDrawn(x));
    }

    void escapeGivesFocusBack()
    {
        Main m;
        QVERIFY(QTest::qWaitForWindowActive(&m.window));
        m.receive(Reading1234);
        m.action(QStringLiteral("DigitalMeter"))->trigger();
        m.action(QStringLiteral("AnalogMeter"))->trigger();
        for (QWidget *display : {static_cast<QWidget *>(m.dig()), static_cast<QWidget *>(m.ana())}) {
            display->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(display));
            QTest::keyClick(display, Qt::Key_A); // other keys do nothing
            QVERIFY(display->isActiveWindow());
            QTest::keyClick(display, Qt::Key_Escape);
            QTRY_VERIFY(m.window.isActiveWindow());
        }
    }
};

QTEST_MAIN(TestDisplayWindows)
#include "tst_displaywindows.moc"
