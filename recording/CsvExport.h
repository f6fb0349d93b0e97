#pragma once
// Converts a recording file (or a datalogger file, same layout) to CSV for
// spreadsheets: a header row, then one row per line with the field texts
// without their padding, quoted as RFC 4180 says. Lines without the layout are
// skipped and reported with their line number. The conversion goes line in,
// line out through CsvExport::stream, the one path every export takes, so a
// file of any size is converted in a small, constant amount of memory.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QIODevice;

namespace quorvane {

class FileLines;

struct CsvSkippedLine {
    qsizetype lineNumber = 0; // counted from 1
    QString problem;
};

struct CsvConversion {
    QByteArray csv;     // CR LF line ends, the bytes of the fields unchanged
    qsizetype rows = 0; // data rows, without the header
    QList<CsvSkippedLine> skipped;
};

struct CsvStreamResult {
    qsizetype rows = 0;
    qsizetype skipped = 0;
    bool readFailed = false;
    bool writeFailed = false; // the conversion stopped at the first failed write
};

// What a spreadsheet needs beyond the plain export: a date-and-time column
// (the file holds times of day; a time earlier than the line before is the
// next day's), another delimiter, and a decimal comma in the numbers.
struct CsvOptions {
    std::optional<QDate> date; // the date of the first line: adds the ISO 8601 column "datetime" first
    char delimiter = ',';
    bool decimalComma = false; // range, value and temperature or area with a comma for the point
};

class CsvExport {
public:
    static constexpr const char *Header = "time,unit,range,value,temperature_or_area,function,battery";

    using SkippedLineReport = std::function<void(const CsvSkippedLine &)>;

    // Turns whole lines, as FileLines reads them, into CSV rows.
    class Converter {
    public:
        explicit Converter(SkippedLineReport onSkipped);
        void setOptions(const CsvOptions &options) { m_options = options; }

        // Appends the row of one whole line, its line end taken off, of which
        // `kept` is the start and `length` the whole length.
        void addLine(QByteArrayView kept, qsizetype length, QByteArray &csv);

        qsizetype rows() const { return m_rows; }
        qsizetype skipped() const { return m_skipped; }

    private:
        void appendRow(const std::array<QByteArrayView, 7> &fields, QByteArray &csv);

        SkippedLineReport m_onSkipped;
        qsizetype m_lineNumber = 0;
        qsizetype m_rows = 0;
        qsizetype m_skipped = 0;
        CsvOptions m_options;
        int m_previousTime = -1; // tenths of a second of the day, of the last line with a time
        qint64 m_day = 0;        // days after the first line's date
    };

    // The header row for the options, without its line end.
    static QByteArray header(const CsvOptions &options = {});

    // The whole conversion of a file held in memory, through stream(); for
    // small files and tests.
    static CsvConversion convert(QByteArrayView fileContents);

    // Reads `input` to its end and writes the header and every row to `output`
    // as it goes; each skipped line is reported as soon as it is read.
    static CsvStreamResult stream(FileLines &input, QIODevice &output, const SkippedLineReport &onSkipped,
                                  const CsvOptions &options = {});
    // The same from a device (standard input, bytes in memory).
    static CsvStreamResult stream(QIODevice &input, QIODevice &output, const SkippedLineReport &onSkipped,
                                  const CsvOptions &options = {});

    // One field as RFC 4180 writes it: quoted when it holds the delimiter, a
    // quote, CR or LF, with quotes doubled. Every field of the export goes
    // through this rule.
    static QByteArray quoted(QByteArrayView field, char delimiter = ',');
};

} // namespace quorvane
