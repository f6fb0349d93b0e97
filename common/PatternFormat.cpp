#include "common/PatternFormat.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

// One section of a pattern, split into its parts.
struct Section {
    QString text;           // the section itself, escapes kept
    int integerZeros = 0;   // "0" placeholders before the point
    int fractionDigits = 0; // "0" and "#" placeholders after the point
    int fractionZeros = 0;  // leading run of "0" among those: always shown
    bool hasPoint = false;
};

std::vector<QString> splitSections(const QString &pattern)
{
    std::vector<QString> sections(1);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            sections.back() += c;
            sections.back() += pattern[++i];
        } else if (c == u';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

Section analyse(const QString &text)
{
    Section s;
    s.text = text;
    bool zerosStillLeading = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            ++i;
        } else if (c == u'.' && !s.hasPoint) {
            s.hasPoint = true;
        } else if (c == u'0' || c == u'#') {
            if (!s.hasPoint) {
                if (c == u'0')
                    ++s.integerZeros;
            } else {
                ++s.fractionDigits;
                if (c == u'0' && zerosStillLeading)
                    s.fractionZeros = s.fractionDigits;
                else
                    zerosStillLeading = false;
            }
        }
    }
    return s;
}

// Decimal digits of |value| rounded to `decimals` places, as integer and fraction parts.
// Works from the shortest text that reads back as the value, so 1.005 rounds as written.
void roundedDigits(double magnitude, int decimals, QString &integer, QString &fraction, bool isFloat)
{
    char buffer[400];
    const auto result =
        isFloat ? std::to_chars(buffer, buffer + sizeof buffer, float(magnitude), std::chars_format::fixed)
                : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    const QString shortest = QString::fromLatin1(buffer, int(result.ptr - buffer));
    const qsizetype point = shortest.indexOf(u'.');
    QString intPart = point < 0 ? shortest : shortest.left(point);
    QString fracPart = point < 0 ? QString() : shortest.mid(point + 1);

    const bool roundUp = fracPart.size() > decimals && fracPart[decimals] >= u'5';
    fracPart = fracPart.left(decimals).leftJustified(decimals, u'0');
    QString digits = intPart + fracPart;
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == u'9') {
            digits[i] = u'0';
            --i;
        }
        if (i < 0)
            digits.prepend(u'1');
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    integer = digits.left(digits.size() - decimals);
    fraction = digits.right(decimals);
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    if (integer == u"0")
        integer.clear(); // shown only where a "0" placeholder asks for it
}

QString render(const Section &s, double magnitude, bool isFloat)
{
    QString integer, fraction;
    roundedDigits(magnitude, s.fractionDigits, integer, fraction, isFloat);

    // "#" places after the point drop trailing zeros beyond the always-shown ones.
    qsizetype shownFraction = fraction.size();
    while (shownFraction > s.fractionZeros && fraction[shownFraction - 1] == u'0')
        --shownFraction;
    fraction.truncate(shownFraction);

    if (integer.size() < s.integerZeros)
        integer = integer.rightJustified(s.integerZeros, u'0');

    // Integer digits fill the placeholders from the right; surplus digits go
    // in front of the first placeholder.
    int placeholders = 0;
    for (qsizetype i = 0; i < s.text.size() && s.text[i] != u'.'; ++i) {
        if (s.text[i] == u'\\')
            ++i;
        else if (s.text[i] == u'0' || s.text[i] == u'#')
            ++placeholders;
    }
    const qsizetype offset = integer.size() - placeholders; // index of slot 0's digit
    int slot = 0;
    qsizetype nextFractionDigit = 0;
    bool afterPoint = false;
    QString out;
    for (qsizetype i = 0; i < s.text.size(); ++i) {
        const QChar c = s.text[i];
        if (c == u'\\') {
            if (i + 1 < s.text.size())
                out += s.text[++i];
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            if (shownFraction > 0)
                out += u'.';
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            if (slot == 0 && offset > 0)
                out += integer.left(offset);
            const qsizetype digit = offset + slot;
            if (digit >= 0)
                out += integer[digit];
            ++slot;
        } else if (c == u'0' || c == u'#') {
            if (nextFractionDigit < fraction.size())
                out += fraction[nextFractionDigit++];
        } else {
            out += c;
        }
    }
    return out;
}

QString format(double value, const QString &pattern, bool isFloat)
{
    if (!std::isfinite(value))
        value = 0;
    const std::vector<QString> sections = splitSections(pattern);
    const bool negative = value < 0;
    if (negative && sections.size() > 1 && !sections[1].isEmpty())
        return render(analyse(sections[1]), -value, isFloat);
    QString text = render(analyse(sections[0]), std::fabs(value), isFloat);
    if (!negative)
        return text;
    // A negative value that rounds to zero shows no sign.
    for (QChar c : std::as_const(text))
        if (c >= u'1' && c <= u'9')
            return u'-' + text;
    return text;
}

} // namespace

QString formatPattern(double value, const QString &pattern)
{
    return format(value, pattern, false);
}

QString formatPattern(float value, const QString &pattern)
{
    return format(value, pattern, true);
}

} // namespace quorvane
