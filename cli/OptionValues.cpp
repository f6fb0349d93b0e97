/*
 * Checks option text against anchored regular expressions before converting it, so trailing
 * letters or an empty string are refused instead of being read as zero.
 */
#include "cli/OptionValues.h"

#include <QRegularExpression>

namespace quorvane {

std::optional<double> plainNumber(const QString &text)
{
    // " 2,5 " matches and becomes 2.5; "2." matches and gives 2; ".5" and "1e3" do not match.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]+([.,][0-9]*)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return QString(text).replace(u',', u'.').trimmed().toDouble();
}

std::optional<qint64> wholeNumber(const QString &text)
{
    // At most 15 digits keeps any accepted value far inside qint64, so toLongLong cannot overflow
    // here.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]{1,15}\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toLongLong();
}

bool isRealNumber(const QString &text)
{
    // Unlike plainNumber, this accepts ".5" and exponents such as "1e-3", but not a decimal comma.
    static const QRegularExpression real(
        QStringLiteral("^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$"));
    return real.match(text).hasMatch();
}

std::optional<QString> startTimeProblem(const QString &text)
{
    // No spaces are allowed around the time; "7:5:0" passes, while "24:00:00" and "12:60:00" fail
    // the range tests.
    static const QRegularExpression time(QStringLiteral("^([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})$"));
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59 ||
        m.captured(3).toInt() > 59)
        return QStringLiteral("'%1' is not a time of day HH:MM:SS (such as 20:06:00)").arg(text);
    return std::nullopt;
}

} // namespace quorvane
