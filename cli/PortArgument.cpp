/*
 * Turns the --port text into what a QtSerialComm is built with. A name from COM1 to COM7, in any
 * letter case, goes to the system's port list and picks its number; anything else becomes one
 * device path. All three functions share the comName test, so they agree on what counts as a COM
 * name.
 */
#include "cli/PortArgument.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace quorvane {

namespace {

const QRegularExpression &comName()
{
    // Only a single digit from 1 to 7 matches, so "COM8" or "COM10" are treated as bare names
    // under /dev.
    static const QRegularExpression name(QStringLiteral("^COM([1-7])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name;
}

} // namespace

QCommandLineOption portOption()
{
    return QCommandLineOption(
        QStringLiteral("port"),
        QStringLiteral("the meter's serial device: a path such as /dev/ttyUSB0; a name without a slash "
                       "such as ttyUSB0, taken from the current folder when it is there, otherwise from "
                       "/dev; or COM1 to COM7 as the window program's COM menu names them "
                       "(QUORVANE_COM<n>, or the n-th serial port of the system)"),
        QStringLiteral("DEVICE"));
}

QString portDevicePath(const QString &port)
{
    // COM names get no path here; PortNames resolves them from the system instead.
    if (comName().match(port).hasMatch())
        return {};
    // A bare name is one the user sees in the current folder (a link made
    // there, say) before it is one under /dev, as a shell would resolve it.
    if (!port.contains(u'/') && QFileInfo::exists(port))
        return QDir::current().absoluteFilePath(port);
    // A bare name not found in the current folder becomes, for example, "/dev/ttyUSB0", without
    // checking that this device exists.
    if (!port.contains(u'/'))
        return QStringLiteral("/dev/") + port;
    // Anything with a slash, relative or absolute, is used exactly as typed.
    return port;
}

std::function<PortNames()> portNamesFor(const QString &port)
{
    if (comName().match(port).hasMatch())
        return &PortNames::fromSystem;
    // The path is resolved once, when the function is made, so later calls return the same single
    // path even if the current folder changes.
    return [path = portDevicePath(port)] { return PortNames({}, {path}); };
}

int portNumberFor(const QString &port)
{
    const QRegularExpressionMatch com = comName().match(port);
    // For example, "com4" gives 4, and "/dev/ttyS0" or "ttyUSB0" give 1.
    return com.hasMatch() ? com.captured(1).toInt() : 1;
}

std::optional<QString> portValue(const QCommandLineParser &parser, QString &problem)
{
    if (!parser.isSet(QStringLiteral("port"))) {
        problem = QStringLiteral("the port is missing (--port DEVICE)");
        return std::nullopt;
    }
    const QString port = parser.value(QStringLiteral("port"));
    if (port.isEmpty()) {
        problem = QStringLiteral("--port: the device is empty");
        return std::nullopt;
    }
    return port;
}

} // namespace quorvane
