// Publishing and subscribing through a real mosquitto on a loopback port: two
// publishers into one subscriber's files, the broker stopped (and killed) and
// started again with nothing lost or repeated, repeats and bad messages, TLS with
// a test CA, a bounded queue and a stop while the broker is away. Reconnect
// delays are set short here; the real ones are tested as a pure function.

#include "mqtt/MqttClient.h"
#include "mqtt/ReadingMessage.h"
#include "mqtt/ReadingPublisher.h"
#include "mqtt/SubscriptionRecorder.h"
#include "recording/RecordingFile.h"
#include "support/MosquittoBroker.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quorvane;

namespace {

constexpr int Wait = 20000; // for what the broker does; never a measured time

QByteArray lineOf(int i, const QString &unit = QStringLiteral("m/s"))
{
    const QString time = QTime(10, 0, 0).addSecs(i).toString(QStringLiteral("HH:mm:ss"));
    return RecordingFile::line({time, unit, QStringLiteral("0.00-30.0"),
                                QStringLiteral("%1").arg(i % 3000 / 100.0, 6, 'f', 2, QChar(u'0')),
                                QStringLiteral("21.5 C"), QStringLiteral("NORMAL"),
                                QStringLiteral("Batt O.K.")});
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

MqttSettings settingsFor(int port)
{
    MqttSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.reconnectDelayMs = [](int) { return 100; };
    return s;
}

// A publisher with its own client, as quorvane-cli record --publish sets it up.
struct Publisher {
    Publisher(int port, const QString &prefix, qsizetype capacity = PublishQueue::DayOfSamples)
    {
        MqttSettings s = settingsFor(port);
        s.willTopic = ReadingPublisher::statusTopic(prefix);
        s.willPayload = ReadingPublisher::offlineStatus();
        s.willRetain = true;
        client = std::make_unique<MqttClient>(s);
        publisher = std::make_unique<ReadingPublisher>(*client, prefix, capacity);
        QObject::connect(publisher.get(), &ReadingPublisher::notice, publisher.get(),
                         [this](const QString &text) { notices << text; });
    }
    std::unique_ptr<MqttClient> client;
    std::unique_ptr<ReadingPublisher> publisher;
    QStringList notices;
};

// The subscriber's side: a persistent session into a folder.
struct Subscriber {
    Subscriber(int port, const QString &folder, const QString &pattern = QStringLiteral("site/+/reading"))
        : recorder(folder)
    {
        MqttSettings s = settingsFor(port);
        s.clientId = QStringLiteral("tst-mqtt-subscriber");
        s.cleanSession = false;
        s.subscription = pattern;
        client = std::make_unique<MqttClient>(s);
        QObject::connect(client.get(), &MqttClient::messagesArrived, &recorder, &SubscriptionRecorder::take);
        QObject::connect(&recorder, &SubscriptionRecorder::notice, &recorder,
                         [this](const QString &text) { notices << text; });
    }
    std::unique_ptr<MqttClient> client;
    SubscriptionRecorder recorder;
    QStringList notices;
};

} // namespace

class TestMqttBroker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void reconnectDelaysGrow();
    void twoPublishersOneSubscriber();
    void brokerAwayAndBack_data();
    void brokerAwayAndBack();
    void repeatsWrittenOnce();
    void badMessagesSkipped();
    void boundedQueueWhileAway();
    void stopWhileBrokerAway();
    void tls();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestMqttBroker::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath(QStringLiteral("readings"));
    QVERIFY(QDir().mkpath(m_folder));
}

void TestMqttBroker::reconnectDelaysGrow()
{
    QList<int> delays;
    for (int attempt = 1; attempt <= 8; ++attempt)
        delays << MqttClient::growingDelayMs(attempt);
    QCOMPARE(delays, QList<int>({1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
}

void TestMqttBroker::twoPublishersOneSubscriber()
{
    MosquittoBroker broker(m_dir->path());
    const QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    Subscriber sub(broker.port(), m_folder);
    QVERIFY(sub.client->start());
    QTRY_VERIFY_WITH_TIMEOUT(sub.client->isConnected(), Wait);

    Publisher m1(broker.port(), QStringLiteral("site/m1"));
    Publisher m2(broker.port(), QStringLiteral("site/m2"));
    QVERIFY(m1.client->start());
    QVERIFY(m2.client->start());
    QTRY_VERIFY_WITH_TIMEOUT(m1.client->isConnected() && m2.client->isConnected(), Wait);

    QByteArray expected1, expected2;
    for (int i = 0; i < 60; ++i) {
        expected1 += lineOf(i);
        expected2 += lineOf(i, QStringLiteral("CMM"));
        m1.publisher->publishLine(lineOf(i));
        m2.publisher->publishLine(lineOf(i, QStringLiteral("CMM")));
    }
    QTRY_COMPARE_WITH_TIMEOUT(sub.recorder.counts().written, 120, Wait);
    QCOMPARE(readAll(m_folder + QStringLiteral("/site+m1.txt")), expected1);
    QCOMPARE(readAll(m_folder + QStringLiteral("/site+m2.txt")), expected2);
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList({"site+m1.txt", "site+m2.txt"}));
    QCOMPARE(sub.recorder.counts().duplicates, 0);

    // The status topics: offline after a clean stop, online while publishing.
    QVERIFY(m1.publisher->finish());
    MqttSettings s = settingsFor(broker.port());
    s.subscription = QStringLiteral("site/+/status");
    MqttClient watcher(s);
    QList<MqttMessage> statuses;
    connect(&watcher, &MqttClient::messagesArrived, this,
            [&](const QList<MqttMessage> &m) { statuses += m; });
    QVERIFY(watcher.start());
    QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), 2, Wait);
    std::sort(statuses.begin(), statuses.end(), [](auto &a, auto &b) { return a.topic < b.topic; });
    QCOMPARE(statuses[0].topic, QStringLiteral("site/m1/status"));
    QCOMPARE(statuses[0].payload, ReadingPublisher::offlineStatus());
    QCOMPARE(statuses[1].payload, ReadingPublisher::onlineStatus());
    QVERIFY(statuses[1].payload.contains("\"version\""));
}

void TestMqttBroker::brokerAwayAndBack_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("stopped") << false;
    QTest::newRow("killed") << true;
}

void TestMqttBroker::brokerAwayAndBack()
{
    QFETCH(bool, killed);
    MosquittoBroker broker(m_dir->path());
    QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    Subscriber sub(broker.port(), m_folder);
    QVERIFY(sub.client->start());
    QTRY_VERIFY_WITH_TIMEOUT(sub.client->isConnected(), Wait);
    Publisher m1(broker.port(), QStringLiteral("site/m1"));
    QVERIFY(m1.client->start());
    QTRY_VERIFY_WITH_TIMEOUT(m1.client->isConnected(), Wait);
    // The subscriber's session must be on the disk before a kill: its name and
    // its subscription in the broker's saved sessions.
    QTRY_VERIFY_WITH_TIMEOUT(broker.savedSessions().contains("tst-mqtt-subscriber") &&
                                 broker.savedSessions().contains("site/+/reading"),
                             Wait);

    const int total = 90;
    int sent = 0;
    QByteArray expected;
    QTimer samples;
    connect(&samples, &QTimer::timeout, this, [&] {
        if (sent < total) {
            expected += lineOf(sent);
            m1.publisher->publishLine(lineOf(sent++));
        }
    });
    samples.start(20);

    QTRY_VERIFY_WITH_TIMEOUT(sent >= 30, Wait);
    if (killed)
        broker.kill();
    else
        broker.stop();
    QTRY_COMPARE_WITH_TIMEOUT(m1.client->state(), MqttClient::State::Reconnecting, Wait);
    QTRY_VERIFY_WITH_TIMEOUT(sent >= 60, Wait);
    QVERIFY(m1.publisher->waiting() > 0); // readings waited for the broker
    started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    QTRY_VERIFY_WITH_TIMEOUT(sent == total && m1.publisher->waiting() == 0, Wait);
    QTRY_COMPARE_WITH_TIMEOUT(readAll(m_folder + QStringLiteral("/site+m1.txt")).size(), expected.size(),
                              Wait);
    QCOMPARE(readAll(m_folder + QStringLiteral("/site+m1.txt")), expected);
    QVERIFY2(m1.notices.join(u'\n').contains("connection lost"), qPrintable(m1.notices.join(u'\n')));
    QVERIFY2(m1.notices.join(u'\n').contains("connected again"), qPrintable(m1.notices.join(u'\n')));
}

void TestMqttBroker::repeatsWrittenOnce()
{
    SubscriptionRecorder recorder(m_folder);
    auto message = [](int seq, const QString &run) {
        return MqttMessage{QStringLiteral("site/m1/reading"),
                           *buildReadingMessage(lineOf(seq), QDate(2026, 12, 13), quint64(seq), run)};
    };
    QStringList notices;
    connect(&recorder, &SubscriptionRecorder::notice, this, [&](const QString &t) { notices << t; });
    recorder.take({message(1, "aa"), message(2, "aa"), message(2, "aa"), message(3, "aa")});
    recorder.take({message(3, "aa"), message(1, "aa"), message(5, "aa")});
    // The publisher started again: its numbers start again too.
    recorder.take({message(1, "bb"), message(2, "bb"), message(5, "aa")});
    QCOMPARE(readAll(m_folder + QStringLiteral("/site+m1.txt")),
             lineOf(1) + lineOf(2) + lineOf(3) + lineOf(5) + lineOf(1) + lineOf(2));
    QCOMPARE(recorder.counts().written, 6);
    QCOMPARE(recorder.counts().duplicates, 4);
    QVERIFY2(notices.join(u'\n').contains("1 reading(s) missing before reading 5"),
             qPrintable(notices.join(u'\n')));
    QVERIFY(notices.join(u'\n').contains("started again"));
}

void TestMqttBroker::badMessagesSkipped()
{
    MosquittoBroker broker(m_dir->path());
    const QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Subscriber sub(broker.port(), m_folder, QStringLiteral("#"));
    QVERIFY(sub.client->start());
    QTRY_VERIFY_WITH_TIMEOUT(sub.client->isConnected(), Wait);

    MqttClient raw(settingsFor(broker.port()));
    QVERIFY(raw.start());
    QTRY_VERIFY_WITH_TIMEOUT(raw.isConnected(), Wait);
    const QByteArray good = *buildReadingMessage(lineOf(1), QDate(2026, 12, 13), 1, QStringLiteral("r1"));
    raw.publish(QStringLiteral("site/bad/reading"), "{not json");
    raw.publish(QStringLiteral("site/bad/reading"), QByteArray(100000, '{'));
    raw.publish(QStringLiteral("site/bad/reading"),
                "{\"line\":\"short\\r\\n\",\"run\":\"a\",\"date\":\"2026-01-01\"}");
    raw.publish(QStringLiteral("../../escape/reading"), good);
    raw.publish(QStringLiteral("site/../reading"), good);
    raw.publish(QStringLiteral("/reading"), good);
    raw.publish(QStringLiteral("site/other"), good);
    raw.publish(QStringLiteral("site/ok/reading"), good);
    QTRY_VERIFY_WITH_TIMEOUT(sub.recorder.counts().written + sub.recorder.counts().skipped >= 8, Wait);

    const QString notices = sub.notices.join(u'\n');
    QCOMPARE(sub.recorder.counts().skipped, 5);
    QVERIFY2(notices.contains("skipped a message on 'site/bad/reading': not a reading: not JSON"),
             qPrintable(notices));
    QVERIFY2(notices.contains("'site/bad/reading': not a reading: 100000 bytes"), qPrintable(notices));
    QVERIFY2(notices.contains("'site/bad/reading': not a reading: the line is not 71"), qPrintable(notices));
    QVERIFY2(notices.contains("'/reading': not a meter's reading topic"), qPrintable(notices));
    QVERIFY2(notices.contains("'site/other': not a meter's reading topic"), qPrintable(notices));
    // Every file written is a plain file in the folder, nothing beside it.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({"%2E.+..+escape.txt", "site+...txt", "site+ok.txt"}));
    QCOMPARE(QDir(m_dir->path()).entryList({"*.txt"}, QDir::Files), QStringList());
    QVERIFY(!QFile::exists(m_dir->path() + QStringLiteral("/../escape")));
    QCOMPARE(readAll(m_folder + QStringLiteral("/site+ok.txt")), lineOf(1));
}

void TestMqttBroker::boundedQueueWhileAway()
{
    MosquittoBroker broker(m_dir->path());
    // The subscriber's session is on the broker before the broker goes away, so the
    // readings that arrive after it is back are kept for the subscriber whichever
    // of the two reconnects first. A probe reading shows the subscription is in place.
    {
        const QString first = broker.start();
        QVERIFY2(first.isEmpty(), qPrintable(first));
        Subscriber sub(broker.port(), m_folder);
        QVERIFY(sub.client->start());
        // The subscriber asks for its subscription as soon as it is connected; the
        // probe's own connection comes after, so its reading finds it in place.
        QTRY_VERIFY_WITH_TIMEOUT(sub.client->isConnected(), Wait);
        Publisher probe(broker.port(), QStringLiteral("site/probe"));
        QVERIFY(probe.client->start());
        QTRY_VERIFY_WITH_TIMEOUT(probe.client->isConnected(), Wait);
        probe.publisher->publishLine(lineOf(1));
        QTRY_COMPARE_WITH_TIMEOUT(sub.recorder.counts().written, 1, Wait);
        probe.client->stop();
        sub.client->stop();
        broker.stop();
    }
    Publisher m1(broker.port(), QStringLiteral("site/m1"), 5);
    QVERIFY(m1.client->start());
    QTRY_COMPARE_WITH_TIMEOUT(m1.client->state(), MqttClient::State::Reconnecting, Wait);
    for (int i = 1; i <= 8; ++i)
        m1.publisher->publishLine(lineOf(i));
    QCOMPARE(m1.publisher->waiting(), 5);
    QCOMPARE(m1.publisher->dropped(), 3);
    QVERIFY2(m1.notices.join(u'\n').contains("the oldest are dropped"), qPrintable(m1.notices.join(u'\n')));

    const QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Subscriber sub(broker.port(), m_folder);
    QVERIFY(sub.client->start());
    QTRY_VERIFY_WITH_TIMEOUT(sub.client->isConnected(), Wait);
    QTRY_COMPARE_WITH_TIMEOUT(sub.recorder.counts().written, 5, Wait);
    QCOMPARE(readAll(m_folder + QStringLiteral("/site+m1.txt")),
             lineOf(4) + lineOf(5) + lineOf(6) + lineOf(7) + lineOf(8));
    QVERIFY2(m1.notices.join(u'\n').contains("3 older reading(s) were dropped"),
             qPrintable(m1.notices.join(u'\n')));
}

void TestMqttBroker::stopWhileBrokerAway()
{
    MosquittoBroker broker(m_dir->path()); // never started: nothing listens on its port
    Publisher m1(broker.port(), QStringLiteral("site/m1"));
    QVERIFY(m1.client->start());
    for (int i = 1; i <= 3; ++i)
        m1.publisher->publishLine(lineOf(i));
    QVERIFY(!m1.publisher->finish(300));
    QCOMPARE(m1.publisher->waiting(), 3);
    QCOMPARE(m1.client->state(), MqttClient::State::Off);
}

void TestMqttBroker::tls()
{
    MosquittoBroker broker(m_dir->path(), true);
    const QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    auto attempt = [&](const QString &caFile, bool insecure) {
        MqttSettings s = settingsFor(broker.tlsPort());
        s.tls = true;
        s.caFile = caFile;
        s.insecure = insecure;
        auto client = std::make_unique<MqttClient>(s);
        return client;
    };

    // The test CA vouches for the broker.
    auto trusted = attempt(broker.caFile(), false);
    QVERIFY(trusted->start());
    QTRY_VERIFY_WITH_TIMEOUT(trusted->isConnected(), Wait);

    // The system's authorities do not know the test CA: refused, and said why.
    auto unknown = attempt(QString(), false);
    QSignalSpy failed(unknown.get(), &MqttClient::connectionFailed);
    QVERIFY(unknown->start());
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), Wait);
    QVERIFY2(failed.first().at(0).toString().contains("certificate"),
             qPrintable(failed.first().at(0).toString()));
    QVERIFY(failed.first().at(1).toBool());
    QVERIFY(!unknown->isConnected());

    // --insecure: connects without checking.
    auto insecure = attempt(QString(), true);
    QVERIFY(insecure->start());
    QTRY_VERIFY_WITH_TIMEOUT(insecure->isConnected(), Wait);

    // A CA file that cannot be read is said before any attempt.
    auto missing = attempt(m_dir->filePath(QStringLiteral("none.crt")), false);
    QString problem;
    QVERIFY(!missing->start(&problem));
    QVERIFY2(problem.contains("cannot read the CA file"), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestMqttBroker)
#include "tst_mqtt_broker.moc"
