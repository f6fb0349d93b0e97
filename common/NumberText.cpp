/*
 * Parses the number at the start of a text with a hand scan and std::from_chars, and writes
 * numbers with std::to_chars. Neither depends on the locale. In fixed format with no precision,
 * std::to_chars gives the shortest text that reads back as the same value. numberText puts a blank
 * before a value that is not negative; generalNumber does not.
 */
#include "common/NumberText.h"

#include <charconv>
#include <cmath>

namespace quorvane {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

template <typename Real> QString shortestFixed(Real value)
{
    // NaN and the infinities show as "0".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Negative zero compares equal to 0, and assigning 0 drops its sign.
    if (value == 0)
        value = 0; // no "-0"
    // The largest double needs 309 digits before the point in fixed form, so 400 bytes hold any
    // value.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

template <typename Real> QString withSignBlank(Real value)
{
    const QString text = shortestFixed(value);
    return text.startsWith(u'-') ? text : u' ' + text;
}

} // namespace

double numericValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // The start includes the sign, so "-" reaches from_chars.
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A text with a sign or point but no digits ("-", ".") gives 0.
    if (digits == 0)
        return 0;
    qsizetype end = i;
    // An exponent counts only when digits follow it ("1e3" but not "1e").
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    const QByteArray number = text.mid(start, end - start).toLatin1();
    double value = 0;
    const char *first = number.constData();
    // from_chars takes '-' but not '+', so a plus is skipped. "  -1.5e3x" is cut to "-1.5e3" and
    // gives -1500.
    if (*first == '+')
        ++first;
    std::from_chars(first, number.constData() + number.size(), value);
    // Out of range, from_chars leaves the value at 0, and nothing that is not finite is returned.
    return std::isfinite(value) ? value : 0;
}

QString numberText(double value)
{
    return withSignBlank(value);
}

QString numberText(float value)
{
    return withSignBlank(value);
}

QString generalNumber(double value)
{
    return shortestFixed(value);
}

QString generalNumber(float value)
{
    return shortestFixed(value);
}

} // namespace quorvane
