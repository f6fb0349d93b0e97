#include "common/RecordedValue.h"

#include <algorithm>
#include <iterator>

namespace quorvane {

namespace {

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
static_assert(std::size(PowersOfTen) == MaxRecordedDecimals + 1);

constexpr quint64 DigitsLimit = 100'000'000'000'000'000ULL; // 10 to the MaxRecordedDigits

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<RecordedValue> recordedValue(QByteArrayView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    RecordedValue r;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        r.negative = text[i++] == '-';
    quint64 digits = 0;
    int significant = 0, fraction = 0;
    bool any = false, point = false;
    qsizetype end = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (isBlank(c))
            continue;
        if (isDigit(c)) {
            any = true;
            fraction += point;
            if (digits != 0 || c != '0') {
                if (++significant > MaxRecordedDigits)
                    return std::nullopt;
                digits = digits * 10 + quint64(c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        end = i + 1;
    }
    if (!any)
        return std::nullopt;
    // An exponent counts only with a digit after it.
    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        qsizetype j = i + 1;
        auto skipBlanks = [&] {
            while (j < n && isBlank(text[j]))
                ++j;
        };
        skipBlanks();
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            negativeExponent = text[j++] == '-';
        for (; j < n; ++j) {
            if (isBlank(text[j]))
                continue;
            if (!isDigit(text[j]))
                break;
            exponent = std::min(exponent * 10 + (text[j] - '0'), 100000); // far beyond any limit
            end = j + 1;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    int decimals = fraction - exponent;
    if (digits == 0) // zero is zero whatever its exponent
        decimals = std::clamp(decimals, 0, MaxRecordedDecimals);
    for (; decimals < 0; ++decimals) {
        if (digits >= DigitsLimit / 10)
            return std::nullopt;
        digits *= 10;
    }
    // Zeros at the end of the digits give way to the exponent: "1.50e-12".
    while (decimals > MaxRecordedDecimals && digits % 10 == 0) {
        digits /= 10;
        --decimals;
    }
    if (decimals > MaxRecordedDecimals)
        return std::nullopt;
    r.digits = digits;
    r.decimals = decimals;
    r.length = end;
    // One correctly rounded division for up to 15 digits: the same text gives
    // the same double in every reader, and the statistics make it again from
    // the digits and decimals alone.
    r.value = double(digits) / PowersOfTen[decimals];
    if (r.negative)
        r.value = -r.value;
    return r;
}

double recordedNumber(QByteArrayView text)
{
    const std::optional<RecordedValue> r = recordedValue(text);
    return r ? r->value : 0.0;
}

} // namespace quorvane
