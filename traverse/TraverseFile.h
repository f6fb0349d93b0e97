#pragma once
// The traverse file: a CSV with a header block (duct, method, name, time),
// one row per point, then the results. While points are taken each one is
// appended as its own line, on the disk before the next take; a redone point
// appends a new row and the last row of a point counts when the file is read.

#include "recording/FileAppender.h"
#include "traverse/Traverse.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane {

class TraverseFile {
public:
    static constexpr char16_t Magic[] = u"Quorvane duct traverse";

    // Writes the whole file in one go (written beside it, then renamed): the header,
    // a row for every point that is not pending, and the results when asked.
    static AppendResult write(const QString &path, const Traverse &traverse, bool withResults);
    // Appends the row of point `index` as it stands now.
    static AppendResult appendPoint(const QString &path, const Traverse &traverse, int index);

    struct Loaded {
        std::optional<Traverse> traverse;
        QString error;   // why the file is not a traverse, naming what was expected
        int badRows = 0; // rows that are not points of the plan (a torn line): skipped
        bool hasResults = false;
    };
    static Loaded load(const QString &path);
    // The same from the file's bytes; `name` is used in messages.
    static Loaded parse(const QByteArray &bytes, const QString &name);

    // Single lines, CR LF ended.
    static QByteArray headerBytes(const Traverse &traverse);
    static QByteArray pointLine(const Traverse &traverse, int index);
    static QByteArray resultBytes(const Traverse &traverse);

    // The file's records: ended by LF or CR LF outside quotes, without their ends.
    static QStringList records(const QString &text);
    static QStringList splitCsv(const QString &line);
    static QString csvField(const QString &text);
};

} // namespace quorvane
