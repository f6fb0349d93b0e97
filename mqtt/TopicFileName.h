#pragma once
// Where the subscriber writes a meter's readings: the meter's prefix from the
// topic it published on, and the file name made of that prefix. The name is one
// plain file name in the folder whatever the topic holds ('/', "..", control
// characters, a leading dot), and two different prefixes never share a file.

#include <QString>

#include <optional>

namespace quorvane {

class TopicFileName {
public:
    static constexpr const char *ReadingLevel = "reading";
    static constexpr const char *StatusLevel = "status";
    static constexpr const char *Extension = ".txt";
    // Longest file name most file systems take, in bytes.
    static constexpr qsizetype MaxNameBytes = 255;

    // "site/m1/reading" gives "site/m1"; nothing for a topic that is not a reading.
    static std::optional<QString> readingPrefix(const QString &topic);

    // The file name for a meter prefix: the levels joined by '+' (which a topic
    // name never holds), letters, digits, '-', '_' and '.' kept, every other byte
    // of the UTF-8 name as %XX, and a leading '.' as %2E so the file is never
    // hidden nor "." or "..". Nothing, with the reason, when the prefix is empty
    // or its name would be too long.
    static std::optional<QString> fileName(const QString &prefix, QString *problem = nullptr);
};

} // namespace quorvane
