#pragma once
// --port as the commands that talk to the meter take it: COM1..COM7 as the
// window's COM menu names them, a path, or a bare name, taken from the current
// folder when it is there and from /dev otherwise.

#include "meter/QtSerialComm.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>

namespace quorvane {

QCommandLineOption portOption();

// The --port value of a parsed command line; nothing, with `problem` set, when it
// is missing or empty.
std::optional<QString> portValue(const QCommandLineParser &parser, QString &problem);

// What a QtSerialComm for the port as typed is made with, and its number.
std::function<PortNames()> portNamesFor(const QString &port);
int portNumberFor(const QString &port);

// The device path a typed name stands for ("" for a COM name, which PortNames resolves).
QString portDevicePath(const QString &port);

} // namespace quorvane
