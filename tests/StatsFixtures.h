#pragma once
// Recording lines for the statistics and report tests: each fixture's answers
// are worked out by hand in the test that uses it.

#include "recording/RecordingFile.h"

#include <QByteArray>
#include <QString>

namespace quorvane {

inline QByteArray recLine(const QString &time, const QString &unit, const QString &value,
                          const QString &temperature = QStringLiteral("25.3 C"))
{
    return RecordingFile::line({time, unit, QStringLiteral("45.00"), value, temperature,
                                QStringLiteral("Normal"), QStringLiteral("Batt O.K.")});
}

// Five samples across midnight, one a second: 1, 2, 3, 4 and 10 m/s.
// mean 4, sample sd sqrt(50 / 4), median 3, p5 1.2, p95 8.8, duration 4 s.
inline QByteArray midnightFixture()
{
    return recLine(QStringLiteral("23:59:58.0"), QStringLiteral("m/s"), QStringLiteral("01.00")) +
           recLine(QStringLiteral("23:59:59.0"), QStringLiteral("m/s"), QStringLiteral("02.00")) +
           recLine(QStringLiteral("00:00:00.0"), QStringLiteral("m/s"), QStringLiteral("03.00")) +
           recLine(QStringLiteral("00:00:01.0"), QStringLiteral("m/s"), QStringLiteral("04.00")) +
           recLine(QStringLiteral("00:00:02.0"), QStringLiteral("m/s"), QStringLiteral("10.00"));
}

// Every reason a line is left out, between three good samples (2.0, 4.0, 6.0 m/s).
inline QByteArray skipsFixture()
{
    return recLine(QStringLiteral("10:00:00.0"), QStringLiteral("m/s"), QStringLiteral("2.0")) +
           recLine(QStringLiteral("10:00:01.0"), QStringLiteral("m/s"), QStringLiteral("OL")) +
           recLine(QStringLiteral("10:00:02.0"), QStringLiteral("m/s"), QStringLiteral("-OL")) +
           recLine(QStringLiteral("10:00:03.0"), QStringLiteral("m/s"), QStringLiteral("NO COM")) +
           recLine(QStringLiteral("10:00:04.0"), QStringLiteral("HOLD"), QStringLiteral("3.0")) +
           QByteArray("torn line\r\n") +
           recLine(QStringLiteral("10:00:05.0"), QStringLiteral("m/s"), QStringLiteral("4.0")) +
           recLine(QStringLiteral("10:00:06.0"), QStringLiteral(""), QStringLiteral("")) +
           recLine(QStringLiteral("10:00:07.0"), QStringLiteral("?"), QStringLiteral("?")) +
           recLine(QStringLiteral("10:00:08.0"), QStringLiteral("m/s"), QStringLiteral("6.0"));
}

// Four samples a second apart, an hour's pause, two more: one gap of 3597 s
// from 08:00:03.0. Values 1, 1, 1, 9 | 9, 1 with upper limit 5: the 9 before
// the gap stands for the median interval (1 s), the last 9 too: 2 samples, 2 s.
inline QByteArray gapFixture()
{
    return recLine(QStringLiteral("08:00:00.0"), QStringLiteral("m/s"), QStringLiteral("1.0")) +
           recLine(QStringLiteral("08:00:01.0"), QStringLiteral("m/s"), QStringLiteral("1.0")) +
           recLine(QStringLiteral("08:00:02.0"), QStringLiteral("m/s"), QStringLiteral("1.0")) +
           recLine(QStringLiteral("08:00:03.0"), QStringLiteral("m/s"), QStringLiteral("9.0")) +
           recLine(QStringLiteral("09:00:00.0"), QStringLiteral("m/s"), QStringLiteral("9.0")) +
           recLine(QStringLiteral("09:00:01.0"), QStringLiteral("m/s"), QStringLiteral("1.0"));
}

// m/s, then the meter switched to ft/min: 1.00, 3.00 m/s; 200, 400, 600 ft/min.
inline QByteArray unitChangeFixture()
{
    return recLine(QStringLiteral("12:00:00.0"), QStringLiteral("m/s"), QStringLiteral("01.00")) +
           recLine(QStringLiteral("12:00:01.0"), QStringLiteral("m/s"), QStringLiteral("03.00")) +
           recLine(QStringLiteral("12:00:02.0"), QStringLiteral("ft/min"), QStringLiteral("200")) +
           recLine(QStringLiteral("12:00:03.0"), QStringLiteral("ft/min"), QStringLiteral("400")) +
           recLine(QStringLiteral("12:00:04.0"), QStringLiteral("ft/min"), QStringLiteral("600"));
}

} // namespace quorvane
