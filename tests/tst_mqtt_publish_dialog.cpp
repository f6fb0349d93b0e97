// Option > Publish... through the dialogs seam: the questions asked, the choice
// kept in the settings file (never the password, which goes to the keyring
// double), publishing started and stopped against a real mosquitto, the
// status line's text (on the main window only once a broker is set), and a
// broker the dialog refuses.

#include "app/PublishControl.h"
#include "readout/Globals.h"
#include "session/LiveSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/MosquittoBroker.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QMap>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

// Keeps passwords in a map: read records each key asked for and answers at once with the kept
// password, empty if none, and an empty second string; write stores the password and calls back
// with an empty string.
class MapPasswords : public PasswordStore {
public:
    void read(const QString &key, std::function<void(const QString &, const QString &)> done) override
    {
        reads << key;
        done(kept.value(key), QString());
    }
    void write(const QString &key, const QString &password,
               std::function<void(const QString &)> done) override
    {
        kept.insert(key, password);
        done(QString());
    }
    QMap<QString, QString> kept;
    QStringList reads;
};

// The settings file sits in the given folder, so a second Fixture on the same folder reads what
// the first one saved; control is declared last because members are built in declaration order and
// it takes the session, dialogs, password store and settings above it.
struct Fixture {
    explicit Fixture(const QString &folder)
        : settings(folder + QStringLiteral("/quorvane.ini"), QSettings::IniFormat),
          session(globals, comm, clock, QString()),
          control(session, dialogs, passwords, settings, [this](QWidget *, const QString &prompt) {
              prompts << prompt;
              return password;
          })
    {
    }
    QSettings settings;
    Globals globals;
    MemorySerialComm comm;
    FakeClock clock;
    LiveSession session;
    ScriptedDialogs dialogs;
    MapPasswords passwords;
    std::optional<QString> password;
    QStringList prompts;
    PublishControl control;
};

} // namespace

class TestMqttPublishDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void publishOnAndOff();
    void theMainWindowShowsTheBrokerOnceOneIsSet();
    void passwordGoesToTheKeyringOnly();
    void tlsBrokerCheckedAgainstTheGivenAuthority();
    void refusedBrokerChangesNothing();
    void cancelOnAnyQuestionChangesNothing_data();
    void cancelOnAnyQuestionChangesNothing();

private:
    // A temporary folder made the user's configuration home for the whole run.
    QTemporaryDir m_home;
};

void TestMqttPublishDialog::publishOnAndOff()
{
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    const QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Fixture f(dir.path());
    // Before any question a new control reports "Broker: off".
    QCOMPARE(f.control.statusText(), QStringLiteral("Broker: off"));

    QStringList statuses;
    connect(&f.control, &PublishControl::statusChanged, this, [&](const QString &t) { statuses << t; });
    // The scripted answers: Yes to publishing, then broker, prefix, and an empty user.
    f.dialogs.messageAnswers << Dialogs::Answer::Yes;
    f.dialogs.inputAnswers << QStringLiteral("127.0.0.1:%1").arg(broker.port()) << "lab/m1"
                           << "";
    f.control.askPublishing(nullptr);

    // Four questions: the yes/no one and three inputs; the prefix question offers
    // "quorvane/meter1" when nothing is saved.
    QCOMPARE(f.dialogs.asked.size(), 4);
    QCOMPARE(f.dialogs.asked[0].text, QStringLiteral("Publish the readings to an MQTT broker?"));
    QVERIFY(f.dialogs.asked[1].text.startsWith("Broker:"));
    QCOMPARE(f.dialogs.asked[2].defaultText, QStringLiteral("quorvane/meter1"));
    QVERIFY(f.prompts.isEmpty()); // no user, no password asked
    QVERIFY(f.control.isPublishing());
    // Connecting happens after askPublishing returns, so the text is polled for up to 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(f.control.statusText(), QStringLiteral("Broker: connected"), 20000);
    QVERIFY(statuses.contains(QStringLiteral("Broker: connected")));

    // Remembered: a new window starts publishing by itself, with the same answers offered.
    f.settings.sync();
    Fixture again(dir.path());
    QCOMPARE(again.control.settings().broker, QStringLiteral("127.0.0.1:%1").arg(broker.port()));
    QCOMPARE(again.control.settings().prefix, QStringLiteral("lab/m1"));
    QVERIFY(again.control.settings().enabled);
    // start asks nothing and uses the saved broker and prefix.
    again.control.start();
    QTRY_COMPARE_WITH_TIMEOUT(again.control.statusText(), QStringLiteral("Broker: connected"), 20000);
    again.control.finish();

    // Off.
    f.dialogs.messageAnswers << Dialogs::Answer::No;
    f.control.askPublishing(nullptr);
    QVERIFY(!f.control.isPublishing());
    QCOMPARE(f.control.statusText(), QStringLiteral("Broker: off"));
    QCOMPARE(statuses.last(), QStringLiteral("Broker: off"));
    f.settings.sync();
    QVERIFY(!PublishSettings::load(f.settings).enabled);
}

void TestMqttPublishDialog::initTestCase()
{
    // The main window keeps its choices in the user's settings: these are a
    // folder of this run's own, before any settings are read.
    QVERIFY(m_home.isValid());
    // Set before any test builds a main window, which reads the user's settings from the
    // configuration home.
    qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
}

void TestMqttPublishDialog::theMainWindowShowsTheBrokerOnceOneIsSet()
{
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    const QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    // Gives the broker label's text only when the label exists and the status bar would be visible
    // in the window; otherwise "(none)", so a hidden bar counts as no line.
    const auto brokerLine = [](const MainWindowFixture &f) -> QString {
        auto *line = f.window.findChild<QLabel *>(QStringLiteral("BrokerStatus"));
        auto *bar = f.window.findChild<QStatusBar *>();
        return line && bar && bar->isVisibleTo(&f.window) ? line->text() : QStringLiteral("(none)");
    };
    {
        MainWindowFixture f;
        QCOMPARE(brokerLine(f), QStringLiteral("(none)")); // nobody publishes, no status line
        // Height before publishing, to show below that the window grows once the status line
        // appears.
        const int height = f.window.sizeHint().height();
        f.dialogs.messageAnswers << Dialogs::Answer::Yes;
        f.dialogs.inputAnswers << QStringLiteral("127.0.0.1:%1").arg(broker.port()) << "lab/m2"
                               << "";
        f.window.publishing().askPublishing(&f.window);
        QTRY_COMPARE_WITH_TIMEOUT(brokerLine(f), QStringLiteral("Broker: connected"), 20000);
        QVERIFY(f.window.sizeHint().height() > height); // the window grows for the line
        // Stops publishing before the broker and window go out of scope.
        f.window.publishing().finish();
    }
    // The next start shows the broker at once.
    MainWindowFixture again;
    // The second window reads the choice saved by the first through the configuration home, so it
    // shows a "Broker: " text before it has connected.
    QVERIFY(brokerLine(again).startsWith(QStringLiteral("Broker: ")));
    QTRY_COMPARE_WITH_TIMEOUT(brokerLine(again), QStringLiteral("Broker: connected"), 20000);
    again.dialogs.messageAnswers << Dialogs::Answer::No;
    again.window.publishing().askPublishing(&again.window);
    QCOMPARE(brokerLine(again), QStringLiteral("Broker: off"));
}

void TestMqttPublishDialog::passwordGoesToTheKeyringOnly()
{
    QTemporaryDir dir;
    MosquittoBroker broker(dir.path());
    const QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    {
        Fixture f(dir.path());
        // A non-empty user makes the control ask for a password once; the prompt's text must name
        // the user.
        f.password = QStringLiteral("pw-9f3kq");
        f.dialogs.messageAnswers << Dialogs::Answer::Yes;
        f.dialogs.inputAnswers << QStringLiteral("127.0.0.1:%1").arg(broker.port()) << "lab/m2"
                               << "ops";
        f.control.askPublishing(nullptr);
        QCOMPARE(f.prompts.size(), 1);
        QVERIFY(f.prompts[0].contains("ops"));
        // The password is kept under "user@host:port".
        const QString key = QStringLiteral("ops@127.0.0.1:%1").arg(broker.port());
        QCOMPARE(f.passwords.kept.value(key), QStringLiteral("pw-9f3kq"));
        QTRY_COMPARE_WITH_TIMEOUT(f.control.statusText(), QStringLiteral("Broker: connected"), 20000);
        f.control.finish();
        f.settings.sync();
    }
    QFile ini(dir.filePath("quorvane.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray saved = ini.readAll();
    QVERIFY(saved.contains("ops"));
    // The settings file holds the user but not the password.
    QVERIFY2(!saved.contains("pw-9f3kq"), saved.constData());

    // At the next start the password comes from the keyring.
    Fixture next(dir.path());
    // The password is put in the store by hand; start must read it once under the same key and not
    // prompt.
    next.passwords.kept.insert(QStringLiteral("ops@127.0.0.1:%1").arg(broker.port()),
                               QStringLiteral("pw-9f3kq"));
    next.control.start();
    QCOMPARE(next.passwords.reads, QStringList({QStringLiteral("ops@127.0.0.1:%1").arg(broker.port())}));
    QVERIFY(next.prompts.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(next.control.statusText(), QStringLiteral("Broker: connected"), 20000);
}

void TestMqttPublishDialog::tlsBrokerCheckedAgainstTheGivenAuthority()
{
    QTemporaryDir dir;
    // The second argument makes the broker serve TLS as well, with its own certificate authority
    // file.
    MosquittoBroker broker(dir.path(), true);
    const QString started = broker.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Fixture f(dir.path());
    f.dialogs.messageAnswers << Dialogs::Answer::Yes;
    f.dialogs.inputAnswers << QStringLiteral("mqtts://127.0.0.1:%1").arg(broker.tlsPort()) << "lab/tls"
                           << "" << broker.caFile();
    f.control.askPublishing(nullptr);
    // An mqtts address adds a fifth question, the certificate authority file, whose answer is
    // saved in the settings.
    QCOMPARE(f.dialogs.asked.size(), 5);
    QVERIFY(f.dialogs.asked[4].text.startsWith("Certificate authority file"));
    QTRY_COMPARE_WITH_TIMEOUT(f.control.statusText(), QStringLiteral("Broker: connected"), 20000);
    f.control.finish();
    f.settings.sync();
    QCOMPARE(PublishSettings::load(f.settings).caFile, broker.caFile());

    // A plain broker is not asked about.
    f.dialogs.asked.clear();
    f.dialogs.messageAnswers << Dialogs::Answer::Yes;
    f.dialogs.inputAnswers << QStringLiteral("127.0.0.1:%1").arg(broker.port()) << "lab/tls"
                           << "";
    f.control.askPublishing(nullptr);
    QCOMPARE(f.dialogs.asked.size(), 4);
    QVERIFY(PublishSettings::load(f.settings).caFile.isEmpty());
    f.control.finish();
}

void TestMqttPublishDialog::refusedBrokerChangesNothing()
{
    QTemporaryDir dir;
    Fixture f(dir.path());
    f.dialogs.messageAnswers << Dialogs::Answer::Yes;
    // A broker given without a scheme but with a path is refused: publishing stays off, nothing is
    // saved and the message starts with "Nothing changed".
    f.dialogs.inputAnswers << "broker.lan/site"
                           << "lab/m1"
                           << "";
    f.control.askPublishing(nullptr);
    QVERIFY(!f.control.isPublishing());
    QVERIFY2(
        f.dialogs.messages().last().startsWith("Nothing changed: the broker 'broker.lan/site' holds a '/'"),
        qPrintable(f.dialogs.messages().last()));
    QVERIFY(!PublishSettings::load(f.settings).enabled);

    // A wildcard in the prefix is refused too.
    f.dialogs.messageAnswers << Dialogs::Answer::Yes;
    f.dialogs.inputAnswers << "broker.lan"
                           << "lab/+"
                           << "";
    f.control.askPublishing(nullptr);
    QVERIFY(f.dialogs.messages().last().contains("holds '+' or '#'"));
    QVERIFY(!f.control.isPublishing());
}

void TestMqttPublishDialog::cancelOnAnyQuestionChangesNothing_data()
{
    QTest::addColumn<QString>("broker");
    QTest::addColumn<int>("answered"); // questions answered before Cancel
    QTest::newRow("publish?") << "mqtt://127.0.0.1:9" << 0;
    QTest::newRow("broker") << "mqtt://127.0.0.1:9" << 1;
    QTest::newRow("prefix") << "mqtt://127.0.0.1:9" << 2;
    QTest::newRow("user") << "mqtt://127.0.0.1:9" << 3;
    // An mqtts broker is needed here so that a fifth question, the certificate authority, exists
    // to cancel on.
    QTest::newRow("certificate authority") << "mqtts://127.0.0.1:9" << 4;
}

// Esc or Cancel must leave publishing as it runs; only No turns it off.
void TestMqttPublishDialog::cancelOnAnyQuestionChangesNothing()
{
    QFETCH(QString, broker);
    QFETCH(int, answered);
    QTemporaryDir dir;
    // Saved in its own scope so that this QSettings writes and is destroyed before the Fixture
    // opens the same file.
    PublishSettings before;
    before.enabled = true;
    before.broker = broker;
    before.prefix = QStringLiteral("lab/m1");
    before.user = QStringLiteral("ann");
    {
        QSettings settings(dir.filePath(QStringLiteral("quorvane.ini")), QSettings::IniFormat);
        before.save(settings);
    }
    Fixture f(dir.path());
    // start with these saved settings turns publishing on.
    f.control.start();
    QVERIFY(f.control.isPublishing());

    if (answered == 0) {
        // Cancel on the very first question.
        f.dialogs.messageAnswers << Dialogs::Answer::Cancel;
    } else {
        f.dialogs.messageAnswers << Dialogs::Answer::Yes;
        // answered - 1 inputs are given before CancelAnswer; the first is an mqtts address, so in
        // the last row the fourth input is the certificate authority question.
        const QStringList answers{QStringLiteral("mqtts://other.lan"), QStringLiteral("other/prefix"),
                                  QStringLiteral("bob")};
        for (int i = 0; i < answered - 1; ++i)
            f.dialogs.inputAnswers << answers.value(i, QStringLiteral("/other/ca.pem"));
        f.dialogs.inputAnswers << ScriptedDialogs::CancelAnswer;
    }
    f.control.askPublishing(nullptr);

    // The questions stop at the cancelled one: the first question plus answered inputs.
    QCOMPARE(f.dialogs.asked.size(), answered + 1);
    // The first question offers Cancel beside No, which is what keeps the two apart.
    QCOMPARE(f.dialogs.asked[0].buttons, Dialogs::Buttons::YesNoCancel);
    // Even with a new user typed, cancelling later means no password is asked.
    QVERIFY(f.prompts.isEmpty());
    QVERIFY(f.control.isPublishing());
    f.settings.sync();
    const PublishSettings after = PublishSettings::load(f.settings);
    // Every saved field, enabled included, is still what was saved before.
    QCOMPARE(after.enabled, true);
    QCOMPARE(after.broker, before.broker);
    QCOMPARE(after.prefix, before.prefix);
    QCOMPARE(after.user, before.user);
    QCOMPARE(after.caFile, before.caFile);
    f.control.finish();
}

QTEST_MAIN(TestMqttPublishDialog)
#include "tst_mqtt_publish_dialog.moc"
