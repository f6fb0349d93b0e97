// Which device each COM number names, and the words the real port uses when a
// device cannot be opened.

#include "meter/PortNames.h"
#include "meter/QtSerialComm.h"
#include "tests/support/PseudoTerminal.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

// Qt runs each slot that has a matching _data slot once for each row that _data adds, and QFETCH
// reads that row's columns by name.
class PortNamesTest : public QObject {
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void devices_data();
    void devices();
    void environmentOverrides();
    void openErrorTexts_data();
    void openErrorTexts();
    void openingAMissingDevice();
    void openingAPortInUse();
    void openingANumberWithoutDevice();
};

// Expected order: ttyUSB names first, then ttyACM, then every other name; within a group the
// trailing number is compared as a number, so ttyUSB2 precedes ttyUSB10.
void PortNamesTest::order_data()
{
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QStringList>("ordered");

    QTest::newRow("USB, then ACM, then the rest")
        << QStringList{"/dev/ttyS0", "/dev/ttyACM0", "/dev/ttyUSB0"}
        << QStringList{"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0"};
    QTest::newRow("natural order within a group")
        << QStringList{"/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyUSB1"}
        << QStringList{"/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB10"};
    // rfcomm0 counts among the other names, and the expected result puts it before the ttyS ports.
    QTest::newRow("everything together")
        << QStringList{"/dev/ttyS10",   "/dev/ttyS2",   "/dev/ttyACM1", "/dev/rfcomm0",
                       "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyUSB2"}
        << QStringList{"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyACM1",
                       "/dev/rfcomm0", "/dev/ttyS2",    "/dev/ttyS10"};
    // A bare ttyS with no number sorts first; ttyS01 and ttyS1 both have value 1 and come in that
    // order; ttyS009 (9) precedes ttyS10.
    QTest::newRow("leading zeros and prefixes")
        << QStringList{"/dev/ttyS10", "/dev/ttyS", "/dev/ttyS01", "/dev/ttyS1", "/dev/ttyS009"}
        << QStringList{"/dev/ttyS", "/dev/ttyS01", "/dev/ttyS1", "/dev/ttyS009", "/dev/ttyS10"};
    // An empty system list must give an empty result rather than fail.
    QTest::newRow("none") << QStringList() << QStringList();
}

void PortNamesTest::order()
{
    QFETCH(QStringList, system);
    QFETCH(QStringList, ordered);
    QCOMPARE(PortNames::ordered(system), ordered);
}

void PortNamesTest::devices_data()
{
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("description");

    QTest::newRow("COM 1 is the first USB adapter") << QStringList() << 1 << "/dev/ttyUSB0"
                                                    << "COM 1 is /dev/ttyUSB0 (serial port 1 of this system)";
    QTest::newRow("COM 3 is the first ACM device") << QStringList() << 3 << "/dev/ttyACM0"
                                                   << "COM 3 is /dev/ttyACM0 (serial port 3 of this system)";
    QTest::newRow("COM 4 is the first other port") << QStringList() << 4 << "/dev/ttyS0"
                                                   << "COM 4 is /dev/ttyS0 (serial port 4 of this system)";
    QTest::newRow("COM 5 names no device")
        << QStringList() << 5 << ""
        << "COM 5 names no device: this system reports 4 serial port(s); set QUORVANE_COM5 to a "
           "device path";
    // Entry i of the overrides list sets COM i+1 and an empty entry sets nothing, so {"", path}
    // overrides only COM 2.
    QTest::newRow("override wins") << QStringList{"", "/dev/serial/by-id/meter"} << 2
                                   << "/dev/serial/by-id/meter"
                                   << "COM 2 is /dev/serial/by-id/meter (set by QUORVANE_COM2)";
    QTest::newRow("other numbers keep their system port")
        << QStringList{"", "/dev/serial/by-id/meter"} << 1 << "/dev/ttyUSB0"
        << "COM 1 is /dev/ttyUSB0 (serial port 1 of this system)";
    // An override may name a COM number beyond the four system ports: the seventh entry makes COM
    // 7 a device.
    QTest::newRow("override beyond the system's ports")
        << QStringList{"", "", "", "", "", "", "/tmp/pty7"} << 7 << "/tmp/pty7"
        << "COM 7 is /tmp/pty7 (set by QUORVANE_COM7)";
    QTest::newRow("number 0") << QStringList() << 0 << ""
                              << "";
    QTest::newRow("number 8") << QStringList() << 8 << ""
                              << "";
}

void PortNamesTest::devices()
{
    QFETCH(QStringList, overrides);
    QFETCH(int, number);
    QFETCH(QString, path);
    QFETCH(QString, description);

    // The system list is deliberately unordered, so each row also checks that device() numbers
    // ports by PortNames::ordered rather than by list position.
    const PortNames names({"/dev/ttyS0", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyUSB0"}, overrides);
    const PortDevice device = names.device(number);
    QCOMPARE(device.path, path);
    // Rows with an expected text compare it exactly; the others only require a non-empty
    // description.
    if (!description.isEmpty())
        QCOMPARE(device.description, description);
    else
        QVERIFY(!device.description.isEmpty());
}

// fromSystem reads QUORVANE_COM<n> when it is called, so a second call after the variable is
// removed must no longer return the override.
void PortNamesTest::environmentOverrides()
{
    qputenv("QUORVANE_COM3", "/tmp/quorvane-test-port");
    const PortDevice device = PortNames::fromSystem().device(3);
    // The variable is removed before any check, because a failing QCOMPARE returns from the slot
    // and would otherwise leave it set for later tests.
    qunsetenv("QUORVANE_COM3");
    QCOMPARE(device.path, QStringLiteral("/tmp/quorvane-test-port"));
    QVERIFY(device.description.contains(u"QUORVANE_COM3"));
    QVERIFY(PortNames::fromSystem().device(3).path != QStringLiteral("/tmp/quorvane-test-port"));
}

// The error is stored as an int column; the accessible flag separates a device this user may not
// open from one another program holds.
void PortNamesTest::openErrorTexts_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("accessible");
    QTest::addColumn<QStringList>("mentions");

    QTest::newRow("permission") << int(QSerialPort::PermissionError) << false
                                << QStringList{"/dev/ttyUSB0", "Permission denied", "dialout",
                                               "sudo usermod -aG dialout $USER", "log out"};
    // The same PermissionError with an accessible device must be explained as in use, with no
    // group advice.
    QTest::newRow("in use") << int(QSerialPort::PermissionError) << true
                            << QStringList{"/dev/ttyUSB0 is in use by another program", "Close that program"};
    // A missing device's text still carries the system's own message, which is passed in as the
    // third argument.
    QTest::newRow("missing") << int(QSerialPort::DeviceNotFoundError) << false
                             << QStringList{"/dev/ttyUSB0 is missing", "does not exist", "Permission denied"};
    // Any other error gets one sentence: the path, "could not be opened", the system message and a
    // full stop.
    QTest::newRow("other") << int(QSerialPort::OpenError) << true
                           << QStringList{"/dev/ttyUSB0 could not be opened: Permission denied."};
}

void PortNamesTest::openErrorTexts()
{
    QFETCH(int, error);
    QFETCH(bool, accessible);
    QFETCH(QStringList, mentions);
    const QString text =
        QtSerialComm::explainOpenError(QSerialPort::SerialPortError(error), QStringLiteral("/dev/ttyUSB0"),
                                       QStringLiteral("Permission denied"), accessible);
    for (const QString &mention : mentions)
        QVERIFY2(text.contains(mention), qPrintable(text));
    // Only a device this user may not open gets the group advice; only a held one "in use".
    QCOMPARE(text.contains(u"dialout"), error == QSerialPort::PermissionError && !accessible);
    QCOMPARE(text.contains(u"in use"), error == QSerialPort::PermissionError && accessible);
}

// The path lies inside a fresh temporary folder and is never created, so opening COM 1, which the
// override points at it, must report it missing.
void PortNamesTest::openingAMissingDevice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyGone"));
    QtSerialComm comm([path] { return PortNames({}, {path}); });
    comm.setPortNumber(1);
    const PortOpenResult result = comm.open();
    QVERIFY(!result.ok);
    QCOMPARE(result.device, path);
    QVERIFY2(result.reason.startsWith(path + QStringLiteral(" is missing")), qPrintable(result.reason));
    // After a failed open the port must behave as closed: nothing waiting, nothing to take, and
    // send must not fail.
    QVERIFY(!comm.isOpen());
    QCOMPARE(comm.bytesWaiting(), 0);
    QCOMPARE(comm.takeAll(), QByteArray());
    comm.send(" "); // harmless on a closed port
}

// Two objects open the same pseudo-terminal slave; the second must be refused as in use, without
// dialout advice, and must succeed once the first has closed it.
void PortNamesTest::openingAPortInUse()
{
    PseudoTerminal terminal;
    QVERIFY(terminal.isOpen());
    const QString path = terminal.slavePath();
    QtSerialComm first([path] { return PortNames({}, {path}); });
    QtSerialComm second([path] { return PortNames({}, {path}); });
    first.setPortNumber(1);
    second.setPortNumber(1);
    QVERIFY(first.open().ok);
    const PortOpenResult refused = second.open();
    QVERIFY(!refused.ok);
    QVERIFY2(refused.reason.startsWith(path + QStringLiteral(" is in use by another program")),
             qPrintable(refused.reason));
    QVERIFY2(!refused.reason.contains(u"dialout"), qPrintable(refused.reason));
    first.close();
    QVERIFY(second.open().ok);
}

// With no system ports and no overrides, COM 4 has no device: the result keeps an empty device
// path and gives as its reason the port-name description followed by a full stop.
void PortNamesTest::openingANumberWithoutDevice()
{
    QtSerialComm comm([] { return PortNames({}, {}); });
    comm.setPortNumber(4);
    const PortOpenResult result = comm.open();
    QVERIFY(!result.ok);
    QCOMPARE(result.device, QString());
    QCOMPARE(result.reason, PortNames({}, {}).device(4).description + u'.');
}

// GUI-less main: these tests need only a core application object.
QTEST_GUILESS_MAIN(PortNamesTest)
#include "tst_portnames.moc"
