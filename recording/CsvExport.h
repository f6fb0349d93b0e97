#pragma once
// Converts a recording file (or a datalogger file, same layout) to CSV for
// spreadsheets: a header row, then one row per line with the field texts
// without their padding, quoted as RFC 4180 says. Lines without the layout are
// skipped and reported with their line number.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace quorvane {

struct CsvSkippedLine {
    qsizetype lineNumber = 0; // counted from 1
    QString problem;
};

struct CsvConversion {
    QByteArray csv;     // CR LF line ends, the bytes of the fields unchanged
    qsizetype rows = 0; // data rows, without the header
    QList<CsvSkippedLine> skipped;
};

class CsvExport {
public:
    static constexpr const char *Header = "time,unit,range,value,temperature_or_area,function,battery";

    // Lines end with CR LF (a bare LF is accepted too); the last one may lack it.
    static CsvConversion convert(QByteArrayView fileContents);

    // One field as RFC 4180 writes it: quoted when it holds a comma, a quote,
    // CR or LF, with quotes doubled.
    static QByteArray quoted(QByteArrayView field);
};

} // namespace quorvane
