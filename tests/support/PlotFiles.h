#pragma once
// Recording and datalogger files for the plot tests: fixed-width lines with a
// chosen value per line, written the way the recorder and the download write them.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace quorvane {

struct PlotLine {
    QString time;
    QString unit = QStringLiteral("m/s");
    QString value = QStringLiteral("01.23");
    QString temperature = QStringLiteral("25.3 C");
    bool logFile = false; // the datalogger's layout: no comma after the battery field
};

inline QByteArray plotField(const QString &text, int width, bool comma = true)
{
    const QString padded = QString(10, u' ') + text + (comma ? QStringLiteral(",") : QString());
    return padded.right(width).toLatin1();
}

// A time of day for line i: one line a second from midnight.
inline QString plotTime(qint64 i)
{
    return QStringLiteral("%1:%2:%3.0")
        .arg((i / 3600) % 24, 2, 10, QChar(u'0'))
        .arg((i / 60) % 60, 2, 10, QChar(u'0'))
        .arg(i % 60, 2, 10, QChar(u'0'));
}

inline QByteArray plotLine(const PlotLine &l)
{
    return plotField(l.time, 11) + plotField(l.unit, 8) + plotField(QStringLiteral("45.00"), 11) +
           plotField(l.value, 11) + plotField(l.temperature, 10) + plotField(QStringLiteral("Normal"), 10) +
           plotField(QStringLiteral("Batt O.K."), 10, !l.logFile) + "\r\n";
}

// `count` lines, line i (from 0) with the value text valueOf(i).
inline QByteArray plotLines(qint64 count, const std::function<QString(qint64)> &valueOf, bool logFile = false)
{
    QByteArray out;
    out.reserve(count * 73);
    for (qint64 i = 0; i < count; ++i)
        out += plotLine({plotTime(i), QStringLiteral("m/s"), valueOf(i), QStringLiteral("25.3 C"), logFile});
    return out;
}

// A value text with two decimals, as the meter's display shows it.
inline QString plotValue(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace quorvane
