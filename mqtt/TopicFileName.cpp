/*
 * Derives the meter prefix from a reading topic and turns that prefix into one escaped file name.
 */
#include "mqtt/TopicFileName.h"

namespace quorvane {

std::optional<QString> TopicFileName::readingPrefix(const QString &topic)
{
    const QString suffix = u'/' + QLatin1StringView(ReadingLevel);
    // A topic that is only "/reading" has an empty prefix and gives nothing.
    if (!topic.endsWith(suffix) || topic.size() == suffix.size())
        return std::nullopt;
    return topic.first(topic.size() - suffix.size());
}

std::optional<QString> TopicFileName::fileName(const QString &prefix, QString *problem)
{
    if (prefix.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("the meter's prefix is empty");
        return std::nullopt;
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = prefix.toUtf8();
    QByteArray name;
    name.reserve(bytes.size() + 8);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || (c == '.' && i > 0);
        // '+' and '%' are themselves escaped as %2B and %25, so the mapping stays one-to-one:
        // "site/m1" gives "site+m1.txt", and "site+m1" gives "site%2Bm1.txt".
        if (c == '/')
            name += '+';
        else if (plain)
            name += char(c);
        else
            name.append('%').append(hex[c >> 4]).append(hex[c & 15]);
    }
    name += Extension;
    // The limit counts the extension too.
    if (name.size() > MaxNameBytes) {
        if (problem)
            *problem = QStringLiteral("the meter's prefix is too long for a file name");
        return std::nullopt;
    }
    return QString::fromLatin1(name);
}

} // namespace quorvane
