// The one reading of a recorded value: a table of texts and what they stand
// for, and the same file read through every reader of recordings (statistics,
// plot, report chart, CSV export, publishing) giving the same numbers.

#include "common/RecordedValue.h"
#include "mqtt/ReadingMessage.h"
#include "plot/PlotFileReader.h"
#include "recording/CsvExport.h"
#include "recording/RecordingFile.h"
#include "report/ReportChart.h"
#include "stats/StatsReader.h"
#include "tests/support/PlotFiles.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <optional>

using namespace quorvane;

namespace {

// Every text of the table, with what it stands for: nothing, or the value.
struct Case {
    const char *name;
    const char *text;
    std::optional<double> value;
};

const Case Texts[] = {
    {"meter value", "01.23", 1.23},
    {"whole", "113209", 113209},
    {"negative", "-12.50", -12.5},
    {"plus sign", "+7", 7},
    {"exponent", "1e9", 1e9},
    {"exponent with sign", "1.5E+3", 1500},
    {"negative exponent", "2.5e-3", 0.0025},
    {"exponent without digits", "2.5E", 2.5},
    {"letters after", "12abc", 12},
    {"decimal comma", "1,5", 1},
    {"unit after", "25.3 C", 25.3},
    {"blanks inside", "1 2.5", 12.5},
    {"point first", ".5", 0.5},
    {"point last", "5.", 5},
    {"seventeen digits", "12345678901234567", 12345678901234567.0},
    {"leading zeros", "000000000000000000001", 1},
    {"twelve decimals", "0.000000000001", 1e-12},
    {"zeros past twelve decimals", "1.0000000000000", 1},
    {"overload", "OL", std::nullopt},
    {"minus overload", "-OL", std::nullopt},
    {"silent meter", "NO COM", std::nullopt},
    {"empty", "", std::nullopt},
    {"sign only", "-", std::nullopt},
    {"point only", ".", std::nullopt},
    {"exponent only", "e5", std::nullopt},
    {"eighteen digits", "123456789012345678", std::nullopt},
    {"thirteen decimals", "0.0000000000001", std::nullopt},
    {"beyond exact", "1e300", std::nullopt},
    {"beyond a double", "1e999", std::nullopt},
    {"zero with a huge exponent", "0e99999", 0},
};

} // namespace

class TestRecordedValue : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The texts of the table, those of at most `widest` characters.
    static void addTexts(qsizetype widest = 1000)
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        for (const Case &c : Texts)
            if (qsizetype(std::strlen(c.text)) <= widest)
                QTest::newRow(c.name) << QByteArray(c.text) << c.value.has_value() << c.value.value_or(0);
    }

    // Cell `index` of a CSV row, its quotes taken off.
    static QByteArray cell(QByteArrayView row, char delimiter, int index)
    {
        QByteArray text;
        int at = 0;
        bool quoted = false;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const char c = row[i];
            if (c == '"') {
                if (quoted && i + 1 < row.size() && row[i + 1] == '"')
                    text += row[++i];
                else
                    quoted = !quoted;
            } else if (c == delimiter && !quoted) {
                if (at++ == index)
                    return text;
                text.clear();
            } else {
                text += c;
            }
        }
        return at == index ? text : QByteArray();
    }

private slots:
    void texts_data() { addTexts(); }

    void texts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        const std::optional<RecordedValue> r = recordedValue(text);
        QCOMPARE(r.has_value(), number);
        QCOMPARE(recordedNumber(text), value);
        if (!r)
            return;
        QCOMPARE(r->value, value);
        // The digits and decimals are the value exactly, as the statistics count it.
        QCOMPARE((r->negative ? -1.0 : 1.0) * double(r->digits) / std::pow(10.0, r->decimals), value);
        // Leading blanks are passed over; what follows the number is left.
        const std::optional<RecordedValue> padded = recordedValue("   " + text);
        QVERIFY(padded);
        QCOMPARE(padded->value, value);
        QCOMPARE(padded->length, r->length + 3);
    }

    void decimalsAndWhatFollows()
    {
        struct Row {
            const char *text;
            int decimals;
            const char *rest;
        };
        for (const Row &row : {Row{"01.23", 2, ""}, Row{"1.20", 2, ""}, Row{"113209", 0, ""},
                               Row{"1.5E+3", 0, ""}, Row{"2.5e-3", 4, ""}, Row{"25.3 C", 1, " C"},
                               Row{"2.5E", 1, "E"}, Row{"12abc", 0, "abc"}, Row{"1,5", 0, ",5"}}) {
            const QByteArrayView text(row.text);
            const std::optional<RecordedValue> r = recordedValue(text);
            QVERIFY2(r, row.text);
            QCOMPARE(r->decimals, row.decimals);
            QCOMPARE(text.sliced(r->length), QByteArrayView(row.rest));
        }
    }

    // One text in the value field of a recording line: the statistics, the
    // plot, the report's chart, the CSV export and the published message all
    // take the same number from it, or all find none.
    void sameNumberInEveryReader_data() { addTexts(RecordingFile::FieldWidths[3] - 1); }

    void sameNumberInEveryReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        const QByteArray line = plotLine({plotTime(0), QStringLiteral("m/s"), QString::fromLatin1(text)});
        const QString path = m_dir.filePath(QStringLiteral("one.txt"));
        writeFile(path, line + line);

        const StatsReadResult stats = StatsReader::read(path, StatsOptions());
        QVERIFY(stats.read);
        QCOMPARE(stats.statistics.units.size(), number ? 1 : 0);
        if (number) {
            QCOMPARE(stats.statistics.units[0].minimum, value);
            QCOMPARE(stats.statistics.units[0].maximum, value);
            QCOMPARE(stats.statistics.units[0].median, value);
        }

        PlotState state;
        state.plotFileName = path;
        const PlotRead plot = ReadPlotFile(state, [] { return true; });
        QCOMPARE(plot.outcome, PlotRead::Loaded);
        QCOMPARE(plot.high, (std::vector<double>{value, value})); // no number plots as 0

        ChartModel chart;
        QString problem;
        QVERIFY2(ReportChart::load(path, StatsField::Value, 1, 2, chart, &problem), qPrintable(problem));
        if (number)
            QCOMPARE(chart.values(1), (std::vector<double>{value, value}));

        const std::optional<ReadingMessage> message = readingFromLine(line);
        QVERIFY(message);
        QCOMPARE(message->value.has_value(), number);
        if (number)
            QCOMPARE(*message->value, value);

        // The export writes the field as it stands; with a decimal comma only
        // the number's point changes, so a spreadsheet reads the same number.
        for (const bool comma : {false, true}) {
            QByteArray in = line;
            QBuffer input(&in), output;
            input.open(QIODevice::ReadOnly);
            output.open(QIODevice::WriteOnly);
            CsvOptions options;
            options.decimalComma = comma;
            options.delimiter = comma ? ';' : ',';
            CsvExport::stream(input, output, {}, options);
            const QList<QByteArray> rows = output.data().split('\n');
            QCOMPARE(rows.size(), 3);
            QByteArray value4 = cell(rows[1].trimmed(), options.delimiter, 3);
            if (comma && text.contains(',')) // a comma in the text itself is no decimal comma
                continue;
            if (comma)
                value4.replace(',', '.');
            QCOMPARE(recordedValue(value4).has_value(), number);
            QCOMPARE(recordedNumber(value4), value);
        }
    }

    // Many values in one file: the statistics and the plot agree on each of
    // them, including the ones no meter writes.
    void oneFileThroughStatsAndPlot()
    {
        QByteArray contents;
        std::vector<double> values;
        double sum = 0;
        int samples = 0;
        for (const Case &c : Texts) {
            if (std::strlen(c.text) >= size_t(RecordingFile::FieldWidths[3]))
                continue;
            contents += plotLine(
                {plotTime(qint64(values.size())), QStringLiteral("m/s"), QString::fromLatin1(c.text)});
            values.push_back(c.value.value_or(0));
            if (c.value) {
                sum += *c.value;
                ++samples;
            }
        }
        const QString path = m_dir.filePath(QStringLiteral("all.txt"));
        writeFile(path, contents);
        PlotState state;
        state.plotFileName = path;
        QCOMPARE(ReadPlotFile(state, [] { return true; }).high, values);
        const StatsReadResult stats = StatsReader::read(path, StatsOptions());
        QVERIFY(stats.read);
        QCOMPARE(stats.statistics.units.size(), 1);
        QCOMPARE(stats.statistics.units[0].samples, samples);
        QCOMPARE(stats.statistics.units[0].mean, sum / samples);
        QCOMPARE(stats.statistics.skipped.total(), qint64(values.size()) - samples);
    }
};

QTEST_MAIN(TestRecordedValue)
#include "tst_recorded_value.moc"
