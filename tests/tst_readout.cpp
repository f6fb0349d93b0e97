// The live readout: minimum and maximum, the limit alarm, the sample tick and
// the settings commands of the main window.

#include "app/BoxLabel.h"
#include "readout/Readout.h"
#include "readout/SampleRules.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MainWindowFixture.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;
using B = ReadoutBoxes;

namespace {

// Records every signal the readout sends to whatever displays the reading.
struct FeedLog {
    // Ties each readout signal to a lambda that appends a short tag to calls, so a test can check
    // both which feeds happened and their order with a single QStringList comparison.
    explicit FeedLog(Readout &readout)
    {
        using R = Readout;
        QObject::connect(&readout, &R::sampleTimeChanged, [this] { calls << QStringLiteral("sampleTime"); });
        QObject::connect(&readout, &R::unitChanged,
                         [this](const QString &t) { calls << QStringLiteral("unit ") + t; });
        QObject::connect(&readout, &R::valueChanged,
                         [this](const QString &t) { calls << QStringLiteral("value ") + t; });
        QObject::connect(&readout, &R::rangeChanged,
                         [this](const QString &t) { calls << QStringLiteral("range ") + t; });
        QObject::connect(&readout, &R::temperatureDecoded,
                         [this](const QString &t) { calls << QStringLiteral("temperature ") + t; });
        QObject::connect(&readout, &R::sampleStarted, [this] { calls << QStringLiteral("sampleStarted"); });
        // Over is logged as "over" and any other Limit value as "under".
        QObject::connect(&readout, &R::limitCrossed, [this](R::Limit limit) {
            calls << (limit == R::Limit::Over ? QStringLiteral("over") : QStringLiteral("under"));
        });
        // One sample produces two entries, the list line and then the graph time.
        // sampleFeedsListAndGraph depends on that order.
        QObject::connect(&readout, &R::sampleTaken, [this](const QString &time, const QString &line) {
            calls << QStringLiteral("line ") + line << QStringLiteral("graph ") + time;
        });
    }

    // Entries appear in the order the signals arrive, each as tag plus text, e.g. "value 12.5" or
    // "unit HOLD". Tests clear this list to ignore earlier feeds.
    QStringList calls;
};

// Member order matters here. The readout holds globals, boxes and clock, which are declared above
// it and so exist first. feed is declared last, so it is built from a finished readout. Tests move
// time by writing clock.seconds directly.
struct ReadoutFixture {
    Globals globals;
    ReadoutBoxes boxes;
    FakeClock clock;
    Readout readout{globals, boxes, clock};
    FeedLog feed{readout};
};

} // namespace

class TestReadout : public QObject {
    Q_OBJECT

private slots:
    // The rows pin down the rules of nextMinMax. If either box is empty, a value starts both
    // boxes. Values are compared as numbers but stored as the text given. OL stays as the maximum
    // and -OL as the minimum, and "NO COM" never changes either box.
    void minMax_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("newMinimum");
        QTest::addColumn<QString>("newMaximum");
        QTest::newRow("first value starts both") << ""
                                                 << ""
                                                 << "12.5"
                                                 << "12.5"
                                                 << "12.5";
        QTest::newRow("one empty box starts both") << "10.0"
                                                   << ""
                                                   << "12.5"
                                                   << "12.5"
                                                   << "12.5";
        QTest::newRow("higher moves maximum") << "12.5"
                                              << "12.5"
                                              << "13.0"
                                              << "12.5"
                                              << "13.0";
        QTest::newRow("lower moves minimum") << "12.5"
                                             << "13.0"
                                             << "11.9"
                                             << "11.9"
                                             << "13.0";
        QTest::newRow("inside changes nothing") << "11.9"
                                                << "13.0"
                                                << "12.0"
                                                << "11.9"
                                                << "13.0";
        // "13.00" equals 13.0 as a number, so the maximum keeps its old text "13.0". A number
        // equal to the maximum does not replace it.
        QTest::newRow("equal to maximum changes nothing") << "11.9"
                                                          << "13.0"
                                                          << "13.00"
                                                          << "11.9"
                                                          << "13.0";
        QTest::newRow("decimals kept as text") << ""
                                               << ""
                                               << "01.23"
                                               << "01.23"
                                               << "01.23";
        // Compared as text, "10.0" sorts before "9.5". This row therefore catches a textual
        // comparison.
        QTest::newRow("compared as numbers") << "9.5"
                                             << "9.5"
                                             << "10.0"
                                             << "9.5"
                                             << "10.0";
        QTest::newRow("OL sticks in maximum") << "1.0"
                                              << "2.0"
                                              << "OL"
                                              << "1.0"
                                              << "OL";
        QTest::newRow("nothing beats OL") << "1.0"
                                          << "OL"
                                          << "44.99"
                                          << "1.0"
                                          << "OL";
        QTest::newRow("-OL goes to minimum") << "1.0"
                                             << "2.0"
                                             << "-OL"
                                             << "-OL"
                                             << "2.0";
        QTest::newRow("nothing is below -OL") << "-OL"
                                              << "2.0"
                                              << "-5.0"
                                              << "-OL"
                                              << "2.0";
        // Unlike a number, OL on empty boxes fills only the maximum and leaves the minimum empty.
        QTest::newRow("OL on empty boxes") << ""
                                           << ""
                                           << "OL"
                                           << ""
                                           << "OL";
        QTest::newRow("NO COM ignored") << "1.0"
                                        << "2.0"
                                        << "NO COM"
                                        << "1.0"
                                        << "2.0";
        QTest::newRow("NO COM ignored when empty") << ""
                                                   << ""
                                                   << "NO COM"
                                                   << ""
                                                   << "";
    }

    void minMax()
    {
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, value);
        // nextMinMax is a plain function from the two box texts and a value to the new texts, so
        // it is tested here without a readout.
        const MinMax next = nextMinMax({minimum, maximum}, value);
        QTEST(next.minimum, "newMinimum");
        QTEST(next.maximum, "newMaximum");
    }

    // setValueBox both updates minimum and maximum and emits valueChanged, once per call and in
    // call order.
    void valueChangeUpdatesBoxesAndFeedsDisplays()
    {
        ReadoutFixture f;
        f.boxes.setValueBox(QStringLiteral("12.5"));
        f.boxes.setValueBox(QStringLiteral("13.0"));
        f.boxes.setValueBox(QStringLiteral("11.9"));
        QCOMPARE(f.boxes.text(B::Minimum), QStringLiteral("11.9"));
        QCOMPARE(f.boxes.text(B::Maximum), QStringLiteral("13.0"));
        QCOMPARE(f.feed.calls, QStringList({"value 12.5", "value 13.0", "value 11.9"}));

        f.feed.calls.clear();
        f.boxes.setValueBox(QStringLiteral("NO COM"));
        QCOMPARE(f.feed.calls, QStringList({"value NO COM"})); // fed even though min/max ignore it
    }

    // resetExtremes and a real unit change both empty the two extreme boxes. The next value then
    // restarts both, just as the empty-box rows of minMax_data expect.
    void resetAndUnitChangeClearMinMax()
    {
        ReadoutFixture f;
        f.boxes.setUnitBox(QStringLiteral("m/s"));
        f.boxes.setValueBox(QStringLiteral("5.00"));
        f.readout.resetExtremes();
        QCOMPARE(f.boxes.text(B::Minimum), QString());
        QCOMPARE(f.boxes.text(B::Maximum), QString());
        f.boxes.setValueBox(QStringLiteral("6.00")); // restarts both
        QCOMPARE(f.boxes.text(B::Minimum), QStringLiteral("6.00"));

        f.feed.calls.clear();
        // Changing the unit from m/s to HOLD clears minimum and maximum, yet the only feed is the
        // unit itself.
        f.boxes.setUnitBox(QStringLiteral("HOLD"));
        QCOMPARE(f.boxes.text(B::Minimum), QString());
        QCOMPARE(f.boxes.text(B::Maximum), QString());
        QCOMPARE(f.feed.calls, QStringList({"unit HOLD"}));
        f.boxes.setUnitBox(QStringLiteral("HOLD")); // no real change: nothing happens
        QCOMPARE(f.feed.calls.size(), 1);
    }

    // Feeds come from different triggers here. A range box change feeds "range". A temperature box
    // change feeds nothing until temperatureDecoded, which feeds the box's current text on every
    // call. applySampleTime feeds "sampleTime".
    void otherBoxesFeed()
    {
        ReadoutFixture f;
        f.boxes.setRangeBox(QStringLiteral("45.00"));
        f.boxes.setTemperatureBox(QStringLiteral("25.3 C")); // a box change alone feeds nothing
        f.boxes.temperatureDecoded();
        f.boxes.temperatureDecoded(); // every decode feeds, changed or not
        f.readout.applySampleTime(QStringLiteral("3"));
        QCOMPARE(f.feed.calls,
                 QStringList({"range 45.00", "temperature 25.3 C", "temperature 25.3 C", "sampleTime"}));
    }

    // The rows fix how checkLimits reads its inputs. Crossing is strict, so a value equal to a
    // limit raises nothing, and an empty limit is off. Limit text is read by its leading number,
    // with letters alone reading as 0. OL is over any upper and never under, and -OL is the mirror
    // case. Both flags can be true at once.
    void limits_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<bool>("over");
        QTest::addColumn<bool>("under");
        QTest::newRow("above upper") << "12.0"
                                     << "10"
                                     << "" << true << false;
        QTest::newRow("equal to upper") << "10.0"
                                        << "10"
                                        << "" << false << false;
        QTest::newRow("below lower") << "4.99"
                                     << ""
                                     << "5" << false << true;
        QTest::newRow("equal to lower") << "5.00"
                                        << ""
                                        << "5" << false << false;
        QTest::newRow("no limits") << "99"
                                   << ""
                                   << "" << false << false;
        QTest::newRow("OL above any upper") << "OL"
                                            << "99999"
                                            << "" << true << false;
        QTest::newRow("OL never under") << "OL"
                                        << ""
                                        << "99999" << false << false;
        QTest::newRow("-OL below any lower") << "-OL"
                                             << ""
                                             << "-99999" << false << true;
        QTest::newRow("-OL never over") << "-OL"
                                        << "-99999"
                                        << "" << false << false;
        // "abc" reads as 0, so the limit is still on, and 0.01 is over it.
        QTest::newRow("letters read as 0") << "0.01"
                                           << "abc"
                                           << "" << true << false;
        QTest::newRow("letters after a number") << "12.5"
                                                << "12abc"
                                                << "" << true << false;
        // "NO COM" reads as 0, which is below a lower limit of 1.
        QTest::newRow("NO COM reads 0") << "NO COM"
                                        << ""
                                        << "1" << false << true;
        QTest::newRow("both crossed") << "5"
                                      << "4"
                                      << "6" << true << true;
    }

    void limits()
    {
        QFETCH(QString, value);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        // The two flags are computed independently. Which one the warning shows when both hold is
        // decided in the readout, where UNDER wins.
        const LimitState state = checkLimits(value, upper, lower);
        QTEST(state.over, "over");
        QTEST(state.under, "under");
    }

    // The warning is set only at a sample tick, from the value box and limits as they are at that
    // moment. It is recomputed from scratch at every sample.
    void sampleRaisesAndClearsAlarm()
    {
        ReadoutFixture f;
        f.boxes.setValueBox(QStringLiteral("12.0"));
        f.readout.setUpperLimit(QStringLiteral("10"));
        f.clock.seconds = 3600;
        f.readout.onSampleTick();
        QCOMPARE(f.boxes.warning().text(), QStringLiteral("OVER"));
        QVERIFY(f.boxes.warningVisible());
        QVERIFY(f.feed.calls.contains("over"));

        f.boxes.setValueBox(QStringLiteral("10.0"));
        f.readout.onSampleTick();
        QVERIFY(!f.boxes.warningVisible()); // no memory: hidden again at the next sample

        f.readout.setLowerLimit(QStringLiteral("20"));
        f.readout.setUpperLimit(QStringLiteral("5"));
        f.readout.onSampleTick();
        QCOMPARE(f.boxes.warning().text(), QStringLiteral("UNDER")); // UNDER wins
        QVERIFY(f.boxes.warningVisible());

        f.readout.setUpperLimit(QString());
        f.readout.setLowerLimit(QString()); // Cancel switches the limits off
        f.readout.onSampleTick();
        QVERIFY(!f.boxes.warningVisible());
    }

    // The label is hh:mm:ss.t from seconds since midnight, with tenths cut rather than rounded.
    // For example, 13*3600+59*60+0.45 gives "13:59:00.4".
    void timeLabel_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("morning") << 9 * 3600.0 + 5 * 60 + 7.0 << "09:05:07.0";
        // Rounding 59.96 would carry into "00:01:00.0". Cutting keeps "00:00:59.9".
        QTest::newRow("tenths cut, not rounded") << 59.96 << "00:00:59.9";
        QTest::newRow("start of a minute") << 60.0 << "00:01:00.0";
        QTest::newRow("end of an hour") << 3599.95 << "00:59:59.9";
        QTest::newRow("midnight") << 0.0 << "00:00:00.0";
        QTest::newRow("just before midnight") << 86399.9 << "23:59:59.9";
        QTest::newRow("afternoon fraction") << 13 * 3600.0 + 59 * 60 + 0.45 << "13:59:00.4";
    }

    void timeLabel()
    {
        QFETCH(double, seconds);
        QTEST(quorvane::timeLabel(seconds), "label");
    }

    // The rows expect the milliseconds left to the next whole second, e.g. 100.5 gives 500. If
    // less than 100 ms would remain, one more second is added: at 100.95 that is 50 + 1000 = 1050.
    // Exactly 100 ms stays at 100, and a tick on the second waits a full 1000.
    void tickInterval_data()
    {
        QTest::addColumn<double>("now");
        QTest::addColumn<int>("interval");
        QTest::newRow("just after a second") << 100.010 << 990;
        QTest::newRow("middle of a second") << 100.5 << 500;
        QTest::newRow("too close: next second") << 100.95 << 1050;
        QTest::newRow("exactly 100 ms left") << 100.9 << 100;
        QTest::newRow("on the second") << 100.0 << 1000;
    }

    void tickInterval()
    {
        QFETCH(double, now);
        QTEST(nextTickInterval(1000, now), "interval");
    }

    // The rows fix how an answer is read. A comma counts as a decimal point, and the result is cut
    // to whole seconds and held to 1 through 32767, so "2,7" gives 2 and "0.5" gives 1.
    // Non-numbers, negatives and blanks give 1, while an empty answer keeps the old time. The box
    // shows "N.0 SEC" and the default answer "N.0".
    void sampleTimeAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("defaultAnswer");
        QTest::newRow("whole") << "5"
                               << "5.0 SEC" << 5 << "5.0";
        QTest::newRow("below one") << "0.5"
                                   << "1.0 SEC" << 1 << "1.0";
        QTest::newRow("above maximum") << "40000"
                                       << "32767.0 SEC" << 32767 << "32767.0";
        QTest::newRow("comma decimal") << "2,7"
                                       << "2.0 SEC" << 2 << "2.0";
        QTest::newRow("cut, not rounded") << "9.9"
                                          << "9.0 SEC" << 9 << "9.0";
        QTest::newRow("not a number") << "abc"
                                      << "1.0 SEC" << 1 << "1.0";
        QTest::newRow("negative") << "-5"
                                  << "1.0 SEC" << 1 << "1.0";
        QTest::newRow("blank") << " "
                               << "1.0 SEC" << 1 << "1.0";
        QTest::newRow("empty changes nothing") << ""
                                               << "7.0 SEC" << 7 << "7.0";
    }

    void sampleTimeAnswers()
    {
        ReadoutFixture f;
        // Starting from 7 rather than the initial 1 lets the empty-answer row show that the
        // earlier value is kept.
        f.readout.applySampleTime(QStringLiteral("7"));
        QFETCH(QString, answer);
        f.readout.applySampleTime(answer);
        QTEST(f.boxes.text(B::SampleTime), "box");
        QTEST(f.readout.sampleSeconds(), "seconds");
        QTEST(f.readout.sampleTimeDefault(), "defaultAnswer");
    }

    // The sample time is a number the readout keeps; its box only shows it. The
    // same time typed again restarts no display.
    void sampleTimeIsAValueTheBoxShows()
    {
        // Checks the initial sample time of 1 s, shown as "1.0 SEC".
        ReadoutFixture f;
        QCOMPARE(f.readout.sampleSeconds(), 1);
        QCOMPARE(f.boxes.text(B::SampleTime), QStringLiteral("1.0 SEC"));

        // The second call with the same 2 s emits nothing, so only one "sampleTime" is logged.
        f.readout.setSampleSeconds(2);
        f.readout.setSampleSeconds(2);
        QCOMPARE(f.feed.calls, QStringList{"sampleTime"});
        // 0 is raised to 1 and 100000 is lowered to 32767, the same bounds as the typed answers.
        f.readout.setSampleSeconds(0);
        QCOMPARE(f.readout.sampleSeconds(), 1);
        QCOMPARE(f.boxes.text(B::SampleTime), QStringLiteral("1.0 SEC"));
        f.readout.setSampleSeconds(100000);
        QCOMPARE(f.readout.sampleSeconds(), 32767);
        f.readout.setSampleSeconds(2);

        // Whatever the box is made to say, samples follow the kept value.
        f.boxes.setText(B::SampleTime, QStringLiteral("9.0 SEC"));
        // The kept time is 2 s and each tick advances the clock 1 s, so six ticks give three
        // samples. The 9.0 s the box shows would give far fewer.
        f.clock.seconds = 12 * 3600 + 0.012;
        int samples = 0;
        QObject::connect(&f.readout, &Readout::sampleTaken, [&] { ++samples; });
        for (int tick = 0; tick < 6; ++tick) {
            f.readout.onSampleTick();
            f.clock.seconds += 1.0;
        }
        QCOMPARE(samples, 3);

        // A recording starting makes the next tick a sample.
        f.readout.onSampleTick();
        f.readout.sampleAtNextTick();
        samples = 0;
        f.readout.onSampleTick();
        QCOMPARE(samples, 1);
    }

    void aWholeMinuteOfTicks()
    {
        // Sample time 3 s, a tick just after every whole second: a sample on every
        // third tick, the time label advancing by 3 seconds.
        ReadoutFixture f;
        f.readout.applySampleTime(QStringLiteral("3"));
        // A 3 s answer leaves the tick counter in Globals at 2.
        QCOMPARE(f.globals.SampleTickCount, 2);
        f.clock.seconds = 12 * 3600 + 0.012;
        QStringList stamps;
        QObject::connect(&f.boxes, &ReadoutBoxes::boxChanged, [&](int index, const QString &text) {
            if (index == B::Time)
                stamps << text;
        });
        for (int tick = 0; tick < 60; ++tick) {
            // onSampleTick returns the milliseconds until the next tick. Advancing the clock by
            // exactly that amount turns the first 988 ms into a landing on 12:00:01.000. From then
            // on the 60 ticks cover 12:00:00 to 12:00:59, with samples at 0, 3, …, 57, which gives
            // 20 stamps.
            const int interval = f.readout.onSampleTick();
            QVERIFY(interval >= 100 && interval <= 1100);
            f.clock.advance(interval / 1000.0);
        }
        QCOMPARE(stamps.size(), 20);
        QCOMPARE(stamps.first(), QStringLiteral("12:00:00.0"));
        QCOMPARE(stamps[1], QStringLiteral("12:00:03.0"));
        QCOMPARE(stamps.last(), QStringLiteral("12:00:57.0"));
    }

    // One sample emits sampleStarted, then the list line, then the graph time. The clock's 7.04 s
    // appears as "07.0" because tenths are cut.
    void sampleFeedsListAndGraph()
    {
        ReadoutFixture f;
        f.boxes.setUnitBox(QStringLiteral("m/s"));
        f.boxes.setRangeBox(QStringLiteral("45.00"));
        f.boxes.setValueBox(QStringLiteral("01.23"));
        f.boxes.setTemperatureBox(QStringLiteral("25.3 C"));
        f.clock.seconds = 9 * 3600 + 5 * 60 + 7.04;
        f.feed.calls.clear();
        f.readout.onSampleTick();
        QCOMPARE(f.feed.calls,
                 QStringList({"sampleStarted", "line 09:05:07.0     m/s  45.00:  01.23    25.3 C    ",
                              "graph 09:05:07.0"}));
    }
};

// The same behaviour through the main window's commands and timers.
class TestReadoutWindow : public QObject {
    Q_OBJECT

    using Window = MainWindowFixture;

private slots:
    // The prompt's default is the current sample time as "N.0". The answer "2,7" sets 2 s. A
    // second call with no scripted answer left acts as Cancel and keeps 2 s.
    void sampleRateCommandAsksAndSets()
    {
        Window w;
        w.dialogs.inputAnswers << QStringLiteral("2,7");
        w.window.askSampleTime();
        QCOMPARE(w.dialogs.asked.size(), 1);
        const ScriptedDialogs::Asked &asked = w.dialogs.asked.first();
        QCOMPARE(asked.text, QStringLiteral("Enter the SAMPLING TIME in seconds\r\n\r\n( 1 < t < 32767)."));
        QCOMPARE(asked.title, QStringLiteral("Input Sampling Time"));
        QCOMPARE(asked.defaultText, QStringLiteral("1.0"));
        QCOMPARE(w.box(1), QStringLiteral("2.0 SEC"));

        w.window.askSampleTime(); // Cancel
        QCOMPARE(w.dialogs.asked.last().defaultText, QStringLiteral("2.0"));
        QCOMPARE(w.box(1), QStringLiteral("2.0 SEC"));
    }

    // Limits are stored as typed, with "12abc" not parsed. Unlike the sample time, Cancel on a
    // limit empties it. The upper-limit prompt has no text, only a title.
    void limitCommandsStoreAsTyped()
    {
        Window w;
        w.dialogs.inputAnswers << QStringLiteral("12abc") << QStringLiteral("3");
        w.window.askUpperLimit();
        w.window.askLowerLimit();
        QCOMPARE(w.dialogs.asked[0].title, QStringLiteral("Input Upper limit"));
        QCOMPARE(w.dialogs.asked[0].text, QString());
        QCOMPARE(w.dialogs.asked[1].title, QStringLiteral("Input Lower limit"));
        QCOMPARE(w.box(15), QStringLiteral("12abc"));
        QCOMPARE(w.box(17), QStringLiteral("3"));

        w.window.askUpperLimit(); // Cancel clears
        QCOMPARE(w.dialogs.asked[2].defaultText, QStringLiteral("12abc"));
        QCOMPARE(w.box(15), QString());
    }

    // Each double-clickable label is tested as a heading and box pair opening the same command.
    // The value, its heading and the time box open no dialog, which is why their expected title is
    // empty.
    void doubleClicksOpenTheirCommand_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::newRow("sample rate heading") << 0 << "Input Sampling Time";
        QTest::newRow("sample rate box") << 1 << "Input Sampling Time";
        QTest::newRow("upper heading") << 14 << "Input Upper limit";
        QTest::newRow("upper box") << 15 << "Input Upper limit";
        QTest::newRow("lower heading") << 16 << "Input Lower limit";
        QTest::newRow("lower box") << 17 << "Input Lower limit";
        QTest::newRow("value box") << 7 << "";
        QTest::newRow("value heading") << 6 << "";
        QTest::newRow("time box") << 3 << "";
    }

    void doubleClicksOpenTheirCommand()
    {
        Window w;
        QFETCH(int, index);
        QFETCH(QString, title);
        QTest::mouseDClick(w.widget<QLabel>(QStringLiteral("Label1(%1)").arg(index)), Qt::LeftButton);
        // An empty title stands for no dialog asked, so a single QCOMPARE covers both cases.
        QCOMPARE(w.dialogs.asked.isEmpty() ? QString() : w.dialogs.asked.first().title, title);
    }

    // The menu title carries the current mode. Only the starting title has the & shortcut marker,
    // and titles after a switch do not.
    void graphicModeItems()
    {
        Window w;
        QCOMPARE(w.menu(QStringLiteral("GraphMode"))->title(), QStringLiteral("&Graphic Mode -- DOT"));
        QCOMPARE(w.session().graphMode(), LiveSession::GraphMode::Dot);
        w.action(QStringLiteral("GraphModeBar"))->trigger();
        QCOMPARE(w.menu(QStringLiteral("GraphMode"))->title(), QStringLiteral("Graphic Mode -- BAR"));
        QCOMPARE(w.session().graphMode(), LiveSession::GraphMode::Bar);
        w.action(QStringLiteral("GraphModeDot"))->trigger();
        QCOMPARE(w.menu(QStringLiteral("GraphMode"))->title(), QStringLiteral("Graphic Mode -- DOT"));
    }

    // RecMeter starts disabled and is enabled by the first sample tick. At 100.25 s the next tick
    // is 750 ms away, and the time box shows "00:01:40.2", with tenths cut.
    void firstSampleEnablesGraphicAndRearms()
    {
        Window w;
        QVERIFY(!w.action(QStringLiteral("RecMeter"))->isEnabled());
        w.clock.seconds = 100.25;
        w.session().sampleTick();
        QVERIFY(w.action(QStringLiteral("RecMeter"))->isEnabled());
        QCOMPARE(w.session().sampleTickInterval(), 750);
        QCOMPARE(w.box(3), QStringLiteral("00:01:40.2"));
    }

    void resetButtonClearsMinMax()
    {
        Window w;
        w.session().boxes().setValueBox(QStringLiteral("3.0"));
        QCOMPARE(w.box(11), QStringLiteral("3.0"));
        // Command1 is the reset button. Clicking it empties boxes 11 and 13.
        QTest::mouseClick(w.widget(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(w.box(11), QString());
        QCOMPARE(w.box(13), QString());
    }

    void tickWhileInputBoxIsOpen()
    {
        // The sample tick runs normally while a settings box waits for an answer.
        Window w;
        w.session().boxes().setValueBox(QStringLiteral("12.0"));
        w.session().readout().setUpperLimit(QStringLiteral("10"));
        w.clock.seconds = 30.0;
        // The tick runs from inside the input dialog, before the answer is applied. It therefore
        // sees the old settings: it stamps 30.0 s and raises OVER from the limit of 10. The answer
        // of 4 takes effect only after that.
        w.dialogs.onInput = [&] { w.session().sampleTick(); };
        w.dialogs.inputAnswers << QStringLiteral("4");
        w.window.askSampleTime();
        QCOMPARE(w.box(3), QStringLiteral("00:00:30.0"));
        QCOMPARE(w.widget<QLabel>(QStringLiteral("Warning"))->text(), QStringLiteral("OVER"));
        QCOMPARE(w.box(1), QStringLiteral("4.0 SEC"));
        QCOMPARE(w.globals.SampleTickCount, 3); // the answer still makes the next tick a sample
    }
};

// Runs both test classes in one process. Each object sits in its own block, so it is destroyed
// before the next class runs. Exit statuses are OR-ed, so a failure in either class makes the
// result non-zero.
int main(int argc, char *argv[])
{
    // QApplication rather than QCoreApplication, because the window tests build widgets such as
    // QLabel and QMenu.
    QApplication app(argc, argv);
    int status = 0;
    {
        TestReadout logic;
        status |= QTest::qExec(&logic, argc, argv);
    }
    {
        TestReadoutWindow window;
        status |= QTest::qExec(&window, argc, argv);
    }
    return status;
}

#include "tst_readout.moc"
