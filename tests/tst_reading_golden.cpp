// What the user and the files see from the simulated meter's frame streams,
// every scenario with fixed seeds, against expectations kept in tests/golden/:
// the main window's boxes and warning, the four display windows, the recorded
// lines and the MQTT payloads made from them. Any change to how a reading
// travels from the decoder to these must leave every byte as it was.
//
// QUORVANE_GOLDEN_WRITE=1 rewrites the expectation files from the code as it
// stands (only ever after a deliberate, reviewed change of what is shown).

#include "displays/AnalogWindow.h"
#include "displays/DigitalWindow.h"
#include "displays/ListWindow.h"
#include "displays/StripChartWindow.h"
#include "mqtt/ReadingMessage.h"
#include "sim/FrameEncoder.h"
#include "sim/Scenario.h"
#include "tests/support/MainWindowFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

using namespace quorvane;
using namespace quorvane::sim;

namespace {

constexpr int Frames = 150;

QString goldenPath(const QString &name)
{
    return QStringLiteral(QUORVANE_SOURCE_DIR "/tests/golden/reading_%1.txt").arg(name);
}

QString hashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
}

QString drawingText(const DigitDrawing &d)
{
    QStringList parts;
    for (const QLineF &l : d.strokes)
        parts << QStringLiteral("%1,%2,%3,%4").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2());
    if (d.point)
        parts << QStringLiteral("p%1,%2").arg(d.point->x()).arg(d.point->y());
    return hashOf(parts.join(u';').toLatin1());
}

bool tagShown(const QWidget &window, const char *name)
{
    const QLabel *tag = namedChild<QLabel>(window, QLatin1String(name));
    return tag && tag->isVisible();
}

struct Run : MainWindowFixture {
    Run()
    {
        openMemoryPort();
        window.show();
        session().SetPolling(1);
        window.displays().showDigital();
        window.displays().showAnalog();
        window.displays().showList();
        window.displays().showStripChart();
    }

    // Everything one step left shown, as one line.
    QString shown()
    {
        QStringList boxes;
        for (int i = 0; i < ReadoutBoxes::Count; ++i)
            boxes << box(i);
        const auto *warning = widget<QLabel>(QStringLiteral("Warning"));
        DigitalWindow *dig = window.displays().digMeter();
        AnalogWindow *ana = window.displays().anaMeter();
        StripChartWindow *graph = window.displays().recGraph();
        const std::optional<double> needle = ana->face().needle;
        return QStringLiteral(
                   "boxes[%1] warning[%2|%3] digital[%4|%5|%6|%7|%8|%9%10%11] analog[%12|%13|%14|%15] "
                   "chart[%16]")
            .arg(boxes.join(u'|'), warning->text(),
                 warning->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                 drawingText(dig->digits()), dig->funcText(), dig->rangeText(), dig->label1Text(),
                 dig->label2Text(), tagShown(*dig, "Over") ? QStringLiteral("O") : QStringLiteral("-"),
                 tagShown(*dig, "Under") ? QStringLiteral("U") : QStringLiteral("-"),
                 tagShown(*dig, "Hold") ? QStringLiteral("H") : QStringLiteral("-"))
            .arg(ana->label1Text(), ana->label2Text(), ana->label3Text(),
                 needle ? QString::number(*needle, 'g', 10) : QStringLiteral("none"))
            .arg(hashOf(QByteArray(reinterpret_cast<const char *>(graph->chartImage().constBits()),
                                   graph->chartImage().sizeInBytes())));
    }
};

// The run of one scenario: frames with now and then a silent stretch ("NO COM"),
// a sample every other frame, limits, a reset of minimum and maximum, and a
// recording; every step's state, the list's lines, the file and the payloads.
QStringList runScenario(Scenario::Kind kind, quint32 seed)
{
    Run run;
    Scenario scenario(kind, seed);
    QStringList out;
    const QString file = run.folder.filePath(QStringLiteral("golden.txt"));
    double seconds = 36000;
    run.session().readout().setUpperLimit(QStringLiteral("12.5 m/s"));
    run.session().readout().setLowerLimit(QStringLiteral("1,5"));

    for (int step = 0; step < Frames; ++step) {
        if (step == 4) {
            if (!run.session().nameRecording(file).ok)
                return out << QStringLiteral("cannot name the recording");
            run.session().startRecording();
        }
        if (step == 60) {
            run.session().readout().setUpperLimit(QStringLiteral("abc"));
            run.session().readout().setLowerLimit(QString());
        }
        if (step == 90)
            run.session().readout().resetExtremes();
        if (step == 100)
            run.session().readout().setLowerLimit(QStringLiteral("30"));
        if (step % 45 == 30) {
            for (int silent = 0; silent < 7; ++silent)
                run.session().receptionTick();
            run.sampleAt(seconds += 1);
            out << QStringLiteral("silent ") + run.shown();
        }
        run.receive(frameBytes(scenario.next()));
        if (step % 2 == 1)
            run.sampleAt(seconds += 1.05);
        out << QStringLiteral("%1 ").arg(step) + run.shown();
    }
    run.session().stopRecording();

    for (const QLabel *line : run.window.displays().recChr()->findChildren<QLabel *>())
        if (!line->text().isEmpty())
            out << QStringLiteral("list ") + line->text();

    QFile recorded(file);
    if (!recorded.open(QIODevice::ReadOnly))
        return out << QStringLiteral("no recording");
    quint64 sequence = 0;
    while (!recorded.atEnd()) {
        const QByteArray line = recorded.readLine();
        out << QStringLiteral("line ") + QString::fromLatin1(line.chopped(2));
        const std::optional<QByteArray> payload =
            buildReadingMessage(line, QDate(2024, 3, 1), ++sequence, QStringLiteral("golden"));
        out << QStringLiteral("mqtt ") + (payload ? QString::fromLatin1(*payload) : QStringLiteral("none"));
    }
    return out;
}

} // namespace

class TestReadingGolden : public QObject {
    Q_OBJECT

private slots:
    void everyScenarioShowsWhatItShowedBefore_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<quint32>("seed");
        for (int kind = 0; kind < Scenario::KindCount; ++kind)
            for (const quint32 seed : {20240301u})
                QTest::addRow("%s-%u", qPrintable(Scenario::nameOf(Scenario::Kind(kind))), seed)
                    << kind << seed;
    }

    void everyScenarioShowsWhatItShowedBefore()
    {
        QFETCH(int, kind);
        QFETCH(quint32, seed);
        const QString name = QStringLiteral("%1_%2").arg(Scenario::nameOf(Scenario::Kind(kind))).arg(seed);
        const QStringList shown = runScenario(Scenario::Kind(kind), seed);
        QFile golden(goldenPath(name));
        if (qEnvironmentVariableIntValue("QUORVANE_GOLDEN_WRITE") == 1) {
            QVERIFY(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
            golden.write((shown.join(u'\n') + u'\n').toUtf8());
            QSKIP("expectations written");
        }
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < std::min(expected.size(), shown.size()); ++i)
            QCOMPARE(shown[i], expected[i]);
        QCOMPARE(shown.size(), expected.size());
    }
};

QTEST_MAIN(TestReadingGolden)
#include "tst_reading_golden.moc"
