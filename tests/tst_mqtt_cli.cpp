// quorvane-cli record --publish and quorvane-cli subscribe as a user runs them,
// against a real mosquitto on a loopback port: two meters on pseudo-terminals,
// two recorders publishing, one subscriber, the broker stopped for ten samples
// in the middle; each subscribed file must equal its recorder's own file line for line.
// Also: a recorder killed with -9 leaves "offline" through its will, bad
// command lines are refused, a password is never taken on the command line.

#include "mqtt/MqttClient.h"
#include "mqtt/ReadingPublisher.h"
#include "tests/support/MosquittoBroker.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/StreamingMeter.h"
#include "tests/support/TestFrames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace quorvane;

namespace {

const QString cli = QStringLiteral(QUORVANE_CLI);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A meter whose value changes every few frames, so that lines differ.
struct ChangingMeter {
    explicit ChangingMeter(int offset) : meter(velocityFrame({0, 0, 0, 0}))
    {
        QObject::connect(&timer, &QTimer::timeout, [this, offset] {
            const int v = (++count * 7 + offset) % 1000;
            meter.meter.bytes = velocityFrame({0, v / 100, v / 10 % 10, v % 10});
        });
        timer.start(350);
    }
    MeterOnTerminal meter;
    QTimer timer;
    int count = 0;
};

struct CliProcess {
    explicit CliProcess(const QStringList &arguments,
                        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(env);
        process.start(cli, arguments);
    }
    ~CliProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QString errors()
    {
        text += QString::fromLocal8Bit(process.readAllStandardError());
        return text;
    }
    bool waitForError(const QString &piece, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return errors().contains(piece); }, timeoutMs);
    }
    int stop()
    {
        process.terminate();
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000))
            return -1;
        return process.exitCode();
    }
    QProcess process;
    QString text;
};

qsizetype linesIn(const QString &path)
{
    return readAll(path).count('\n');
}

} // namespace

class TestMqttCli : public QObject {
    Q_OBJECT
private slots:
    void twoRecordersOneSubscriberThroughAnOutage();
    void killedRecorderLeavesItsWill();
    void badCommandLines_data();
    void badCommandLines();
};

void TestMqttCli::twoRecordersOneSubscriberThroughAnOutage()
{
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QString url = QStringLiteral("mqtt://127.0.0.1:%1/").arg(broker.port());
    const QString folder = dir.filePath(QStringLiteral("subscribed"));

    CliProcess subscriber(
        {QStringLiteral("subscribe"), url + QStringLiteral("site/+"), QStringLiteral("-d"), folder});
    QVERIFY2(subscriber.waitForError(QStringLiteral("subscribed to")), qPrintable(subscriber.errors()));

    ChangingMeter meter1(0), meter2(500);
    const QString own1 = dir.filePath(QStringLiteral("m1.txt"));
    const QString own2 = dir.filePath(QStringLiteral("m2.txt"));
    CliProcess recorder1({QStringLiteral("record"), QStringLiteral("--port"),
                          meter1.meter.terminal.slavePath(), QStringLiteral("--quiet"),
                          QStringLiteral("--publish"), url + QStringLiteral("site/m1"), own1});
    CliProcess recorder2({QStringLiteral("record"), QStringLiteral("--port"),
                          meter2.meter.terminal.slavePath(), QStringLiteral("--quiet"),
                          QStringLiteral("--publish"), url + QStringLiteral("site/m2"), own2});
    QVERIFY2(recorder1.waitForError(QStringLiteral("broker: connected")), qPrintable(recorder1.errors()));
    QVERIFY2(recorder2.waitForError(QStringLiteral("broker: connected")), qPrintable(recorder2.errors()));
    QVERIFY(QTest::qWaitFor([&] { return linesIn(own1) >= 5 && linesIn(own2) >= 5; }, 30000));

    // The broker goes away for ten samples; the meters' samples go on meanwhile.
    broker.stop();
    const qsizetype before = linesIn(own1);
    QVERIFY2(recorder1.waitForError(QStringLiteral("connection lost")), qPrintable(recorder1.errors()));
    QVERIFY2(recorder2.waitForError(QStringLiteral("connection lost")), qPrintable(recorder2.errors()));
    const qsizetype before2 = linesIn(own2);
    QVERIFY(QTest::qWaitFor([&] { return linesIn(own1) >= before + 10 && linesIn(own2) >= before2 + 10; },
                            60000));
    started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QVERIFY2(recorder1.waitForError(QStringLiteral("connected again"), 60000),
             qPrintable(recorder1.errors()));
    QVERIFY2(recorder2.waitForError(QStringLiteral("connected again"), 60000),
             qPrintable(recorder2.errors()));
    QVERIFY2(subscriber.waitForError(QStringLiteral("connected again"), 60000),
             qPrintable(subscriber.errors()));
    const qsizetype after = linesIn(own1);
    QVERIFY(QTest::qWaitFor([&] { return linesIn(own1) >= after + 3; }, 30000));

    QCOMPARE(recorder1.stop(), 0);
    QCOMPARE(recorder2.stop(), 0);
    const QString subscribed1 = folder + QStringLiteral("/site+m1.txt");
    const QString subscribed2 = folder + QStringLiteral("/site+m2.txt");
    // What each recorder published: its file, but for the last readings it said
    // the broker did not take before it stopped (a stop waits only so long).
    const auto published = [](CliProcess &recorder, const QString &own) {
        static const QRegularExpression notSent(QStringLiteral("broker: (\\d+) reading\\(s\\) not sent"));
        const QRegularExpressionMatch match = notSent.match(recorder.errors());
        QList<QByteArray> lines = readAll(own).split('\n');
        if (match.hasMatch()) {
            qWarning("%s", qPrintable(match.captured(0)));
            lines.remove(lines.size() - 1 - match.captured(1).toInt(), match.captured(1).toInt());
        }
        return lines;
    };
    const QList<QByteArray> published1 = published(recorder1, own1);
    const QList<QByteArray> published2 = published(recorder2, own2);
    const bool same = QTest::qWaitFor(
        [&] {
            return readAll(subscribed1).split('\n') == published1 &&
                   readAll(subscribed2).split('\n') == published2;
        },
        30000);
    if (!same)
        qWarning("the subscribed files still differ after 30 s");
    // Line by line, so that a failure names the first line that differs.
    QCOMPARE(readAll(subscribed1).split('\n'), published1);
    QCOMPARE(readAll(subscribed2).split('\n'), published2);
    QVERIFY(linesIn(own1) >= 20);
    QCOMPARE(subscriber.stop(), 0);
    QVERIFY2(subscriber.errors().contains(QStringLiteral("0 other message(s) skipped")),
             qPrintable(subscriber.errors()));
}

void TestMqttCli::killedRecorderLeavesItsWill()
{
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    const QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    MeterOnTerminal meter(velocityFrame({0, 1, 2, 3}));

    // The password goes by the environment: not in the process list.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVANE_MQTT_PASSWORD"), QStringLiteral("s3cret-word"));
    CliProcess recorder({QStringLiteral("record"), QStringLiteral("--port"), meter.terminal.slavePath(),
                         QStringLiteral("--quiet"), QStringLiteral("--publish"),
                         QStringLiteral("mqtt://ops@127.0.0.1:%1/site/m9").arg(broker.port()),
                         dir.filePath("m9.txt")},
                        env);
    QVERIFY2(recorder.waitForError(QStringLiteral("broker: connected")), qPrintable(recorder.errors()));
    QVERIFY(
        !readAll(QStringLiteral("/proc/%1/cmdline").arg(recorder.process.processId())).contains("s3cret"));

    MqttSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = broker.port();
    s.subscription = QStringLiteral("site/m9/status");
    MqttClient watcher(s);
    QList<QByteArray> statuses;
    connect(&watcher, &MqttClient::messagesArrived, this, [&](const QList<MqttMessage> &m) {
        for (const MqttMessage &one : m)
            statuses << one.payload;
    });
    QVERIFY(watcher.start());
    QTRY_COMPARE_WITH_TIMEOUT(statuses.value(0), ReadingPublisher::onlineStatus(), 20000);

    ::kill(pid_t(recorder.process.processId()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(statuses.value(statuses.size() - 1), ReadingPublisher::offlineStatus(), 20000);
}

void TestMqttCli::badCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList record = {"record", "--port", "/dev/null", "--samples", "1"};
    QTest::newRow("password in the address")
        << record + QStringList{"--publish", "mqtt://ops:s3cret@127.0.0.1/site/m1", "x.txt"}
        << "a password is never taken on the command line";
    QTest::newRow("password option") << record + QStringList{"--password", "s3cret", "x.txt"}
                                     << "unknown option '--password'";
    QTest::newRow("wildcard prefix") << record + QStringList{"--publish", "mqtt://127.0.0.1/site/+", "x.txt"}
                                     << "holds '+' or '#'";
    QTest::newRow("ca file without tls")
        << record + QStringList{"--publish", "mqtt://127.0.0.1/m", "--ca-file", "/etc/hostname", "x.txt"}
        << "--ca-file goes with an mqtts:// address only";
    QTest::newRow("user without publish")
        << record + QStringList{"--user", "ops", "x.txt"} << "--user goes with --publish";
    QTest::newRow("subscribe without folder")
        << QStringList{"subscribe", "mqtt://127.0.0.1/site/+"} << "the folder is missing (-d FOLDER)";
    QTest::newRow("subscribe bad pattern")
        << QStringList{"subscribe", "mqtt://127.0.0.1/site/m+", "-d", "f"} << "'+' must stand alone";
    QTest::newRow("password file missing")
        << QStringList{"subscribe",      "mqtt://ops@127.0.0.1/site/+", "-d", "f", "--password-file",
                       "/nonexistent/pw"}
        << "--password-file: cannot read /nonexistent/pw";
}

void TestMqttCli::badCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(cli, arguments);
    QVERIFY(p.waitForFinished(20000));
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(errors.startsWith(QStringLiteral("quorvane-cli: ")), qPrintable(errors));
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QVERIFY2(!errors.contains("s3cret"), qPrintable(errors));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestMqttCli)
#include "tst_mqtt_cli.moc"
