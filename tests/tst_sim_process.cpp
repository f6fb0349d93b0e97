// quorvane-meter-sim as a process: what it prints, when it stops and what it
// leaves behind, and that the device stays usable for the next program.

#include "support/SimulatorProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace quorvane;

namespace {

// The device opened directly, as a serial port library opens it.
class Device {
public:
    explicit Device(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY))
    {
    }
    ~Device()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    bool lock() { return ::ioctl(m_fd, TIOCEXCL) == 0; }
    bool locked() const
    {
        int exclusive = 0;
        return ::ioctl(m_fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    }
    // Drops what waits, as a serial port library does when it opens the port.
    void clear() { ::tcflush(m_fd, TCIFLUSH); }
    // Waits for at least `atLeast` bytes; what arrived.
    QByteArray read(int timeoutMs, int atLeast = 15)
    {
        QByteArray bytes;
        QDeadlineTimer deadline(timeoutMs);
        ::fcntl(m_fd, F_SETFL, O_NONBLOCK);
        while (!deadline.hasExpired() && bytes.size() < atLeast) {
            char buffer[256];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0)
                bytes.append(buffer, n);
            else
                QTest::qWait(10);
        }
        return bytes;
    }
    // Ends without unlocking, as a program that crashes does.
    void abandon()
    {
        ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

} // namespace

class SimProcessTest : public QObject {
    Q_OBJECT

private slots:
    void printsTheDeviceAndLinksIt();
    void endOfInputIsNoStop();
    void stopsCleanly_data();
    void stopsCleanly();
    void refusesBadCommandLines_data();
    void refusesBadCommandLines();
    void answersEveryCommand();
    void deviceOutlivesItsReaders();
    void liftsALockLeftByACrashedProgram();
};

void SimProcessTest::printsTheDeviceAndLinksIt()
{
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("meter"));
    SimulatorProcess sim({"--link", link, "--seed", "1"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    QVERIFY(sim.devicePath().startsWith(QStringLiteral("/dev/")));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.devicePath());
    const QString banner = sim.waitForReport(QStringLiteral("meter on "));
    QVERIFY(banner.contains(QStringLiteral("scenario velocity, seed 1, 2 frame(s) per second")));

    {
        Device device(link);
        QVERIFY(device.isOpen());
        QCOMPARE(device.read(2000).left(2), QByteArray("\r\0", 2));
    }

    // Nothing else goes to standard output, in the whole run: readers may take
    // all of it as the path.
    QVERIFY(sim.command(QStringLiteral("help")));
    QVERIFY(sim.command(QStringLiteral("quit")));
    QVERIFY(QTest::qWaitFor([&] { return sim.process().state() == QProcess::NotRunning; }, 5000));
    QCOMPARE(sim.process().readAllStandardOutput(), QByteArray());
}

void SimProcessTest::endOfInputIsNoStop()
{
    SimulatorProcess sim({"--rate", "10"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    sim.closeInput();
    QVERIFY(!sim.waitForReport(QStringLiteral("input: end of standard input")).isEmpty());
    // Frames go on after it: what waited is dropped, and three frames more come
    // (at most one of them on its way before the drop).
    Device device(sim.devicePath());
    QVERIFY(device.isOpen());
    device.clear();
    constexpr int ThreeFrames = 3 * 15;
    QVERIFY(device.read(5000, ThreeFrames).size() >= ThreeFrames);
    QCOMPARE(sim.process().state(), QProcess::Running);
}

void SimProcessTest::stopsCleanly_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    QTest::newRow("quit") << "quit"
                          << "quit: stopping";
    QTest::newRow("Ctrl+C") << "SIGINT" << QStringLiteral("signal %1: stopping").arg(SIGINT);
    QTest::newRow("SIGTERM") << "SIGTERM" << QStringLiteral("signal %1: stopping").arg(SIGTERM);
    QTest::newRow("hang-up") << "SIGHUP" << QStringLiteral("signal %1: stopping").arg(SIGHUP);
}

void SimProcessTest::stopsCleanly()
{
    QFETCH(QString, how);
    QFETCH(QString, answer);
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("meter"));
    SimulatorProcess sim({"--link", link});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    QVERIFY(QFileInfo(link).isSymLink());
    if (how == u"quit") {
        sim.process().write("quit\n");
    } else {
        const int number = how == u"SIGINT" ? SIGINT : how == u"SIGTERM" ? SIGTERM : SIGHUP;
        QCOMPARE(::kill(pid_t(sim.process().processId()), number), 0);
    }
    QVERIFY(sim.process().waitForFinished(3000));
    QCOMPARE(sim.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.process().exitCode(), 0);
    QVERIFY(sim.reports().contains(answer));
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

void SimProcessTest::refusesBadCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown scenario") << QStringList{"--scenario", "gale"} << "Unknown scenario 'gale'";
    QTest::newRow("rate") << QStringList{"--rate", "1000"} << "--rate needs frames per second";
    QTest::newRow("records") << QStringList{"--records", "5000"} << "--records needs a count";
}

void SimProcessTest::refusesBadCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess sim;
    sim.start(SimulatorProcess::program(), arguments);
    QVERIFY(sim.waitForFinished(3000));
    QCOMPARE(sim.exitCode(), 2);
    QCOMPARE(sim.readAllStandardOutput(), QByteArray());
    const QString errors = QString::fromLocal8Bit(sim.readAllStandardError());
    QVERIFY2(errors.startsWith(message), qPrintable(errors));
    QVERIFY(errors.contains(QStringLiteral("--scenario <name>"))); // and the usage
}

void SimProcessTest::answersEveryCommand()
{
    QTemporaryDir folder;
    const QString plainFile = folder.filePath(QStringLiteral("taken"));
    {
        QFile file(plainFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    // A link path that is a file of the user's is never replaced.
    QProcess refused;
    refused.start(SimulatorProcess::program(), {"--link", plainFile});
    QVERIFY(refused.waitForFinished(3000));
    QCOMPARE(refused.exitCode(), 1);
    QVERIFY(refused.readAllStandardError().contains("is not a symbolic link"));
    QFile file(plainFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("mine"));

    SimulatorProcess sim({"--seed", "3"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    QVERIFY(sim.command(QStringLiteral("help")));
    QVERIFY(sim.command(QStringLiteral("PAUSE"), QStringLiteral("pause: ")));
    QVERIFY(sim.command(QStringLiteral("resume"), QStringLiteral("resume: frames at 2 per second")));
    QVERIFY(sim.command(QStringLiteral("garbage 3"), QStringLiteral("garbage: 3 random byte(s) sent")));
    QVERIFY(sim.command(QStringLiteral("split"), QStringLiteral("split: the next frame goes in two writes")));
    QVERIFY(sim.command(QStringLiteral("garbage"), QStringLiteral("error: garbage needs a byte count")));
    QVERIFY(sim.command(QStringLiteral("fly"), QStringLiteral("error: unknown command 'fly'")));
    QVERIFY(sim.command(QStringLiteral("dump"),
                        QStringLiteral("dump: logger image of 100 records (2369 bytes)")));
    QVERIFY(
        sim.command(QStringLiteral("resume"), QStringLiteral("resume: frames go on once the dump is over")));
    QCOMPARE(sim.process().state(), QProcess::Running);
}

void SimProcessTest::deviceOutlivesItsReaders()
{
    // Readers come and go; the line stays up for the next one.
    SimulatorProcess sim({"--rate", "20"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    for (int reader = 0; reader < 3; ++reader) {
        Device device(sim.devicePath());
        QVERIFY(device.isOpen());
        QVERIFY2(device.read(2000).size() >= 15, qPrintable(QString::number(reader)));
    }
    QCOMPARE(sim.process().state(), QProcess::Running);
}

void SimProcessTest::liftsALockLeftByACrashedProgram()
{
    SimulatorProcess sim({});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));

    // Locked and held: the simulator sees the lock and its holder, and leaves it.
    Device holder(sim.devicePath());
    QVERIFY(holder.isOpen());
    QVERIFY(holder.lock());
    QVERIFY(!sim.waitForReport(QStringLiteral("line: a program holds"), 0, 5000).isEmpty());
    QVERIFY(holder.locked());
    QVERIFY(sim.waitForReport(QStringLiteral("line: lifted"), 0, 0).isEmpty());

    // The holder ends without unlocking: the lock goes, and the next program
    // can open the device (without it, any user but root would get "busy").
    holder.abandon();
    QVERIFY(!sim.waitForReport(QStringLiteral("line: lifted the exclusive lock"), 0, 5000).isEmpty());
    Device next(sim.devicePath());
    QVERIFY(next.isOpen());
    QVERIFY(!next.locked());
}

QTEST_GUILESS_MAIN(SimProcessTest)
#include "tst_sim_process.moc"
