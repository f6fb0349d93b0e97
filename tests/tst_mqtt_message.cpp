// The publishing logic without a broker: the reading message built and parsed
// back, what the parser refuses from the network, the topic-to-file rule, the
// broker addresses, the sample's date and the publisher's bounded queue.

#include "mqtt/BrokerAddress.h"
#include "mqtt/PublishQueue.h"
#include "mqtt/ReadingMessage.h"
#include "mqtt/ReadingPublisher.h"
#include "mqtt/TopicFileName.h"
#include "recording/RecordingFile.h"
#include "tests/support/TestSeed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace quorvane;

namespace {

// Builds a recording line through RecordingFile::line from the seven fields in that order; the
// defaults for function and battery let most rows give only time, unit, range, value and
// temperature.
QByteArray lineOf(const QString &time, const QString &unit, const QString &range, const QString &value,
                  const QString &temperature, const QString &function = QStringLiteral("NORMAL"),
                  const QString &battery = QStringLiteral("Batt O.K."))
{
    return RecordingFile::line({time, unit, range, value, temperature, function, battery});
}

// Every message built here carries this date, and roundTrip expects it back both as a QDate and as
// the JSON text "2026-12-13".
const QDate Day(2026, 12, 13);

// Builds the message for a line with Day and the run "a1b2", dereferencing the builder's result;
// each caller passes a line made by lineOf, and the default sequence 7 is the good message that
// the refusal rows edit.
QByteArray messageOf(const QByteArray &line, quint64 sequence = 7)
{
    return *buildReadingMessage(line, Day, sequence, QStringLiteral("a1b2"));
}

// Rewrites one field of a message: an Undefined value removes the key, anything else inserts or
// replaces it, and the object goes back to compact JSON, so one helper makes both the
// missing-field rows and the wrong-value rows.
QByteArray edited(const QByteArray &message, const QString &key, const QJsonValue &value)
{
    QJsonObject o = QJsonDocument::fromJson(message).object();
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

class TestMqttMessage : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void refusesWhatIsNotAReading_data();
    void refusesWhatIsNotAReading();
    void randomBytesNeverPass();
    void fileNames_data();
    void fileNames();
    void fileNamesStayDistinct();
    void readingPrefix();
    void brokerAddresses_data();
    void brokerAddresses();
    void sampleDate();
    void queueDropsTheOldest();
};

// An invalid QVariant in the value column means the parse must give no number and the JSON "value"
// must be null; the status column is what the parsed message must report.
void TestMqttMessage::roundTrip_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("status");

    QTest::newRow("velocity") << lineOf("12:00:01", "m/s", "0.00-30.0", "012.34",
                                        QString::fromUtf8("23.4\u00b0C"))
                              << QVariant(12.34) << "OK";
    // A value without a decimal point still parses to a number, here 1200.0, with status OK.
    QTest::newRow("whole number") << lineOf("23:59:59", "CFM", "999900", "1200", "0.050") << QVariant(1200.0)
                                  << "OK";
    // OL, -OL and NO COM in the value field give no number and a status equal to that text.
    QTest::newRow("overload") << lineOf("00:00:00", "m/s", "0.00-30.0", "OL", "OL C") << QVariant() << "OL";
    QTest::newRow("under") << lineOf("00:00:01", "m/s", "0.00-30.0", "-OL", "20.0 C") << QVariant() << "-OL";
    QTest::newRow("silent meter") << lineOf("10:00:00", "m/s", "0.00-30.0", "NO COM", "20.0 C") << QVariant()
                                  << "NO COM";
    // HOLD in the unit field wins over the numeric-looking "005.00": no number, status HOLD.
    QTest::newRow("held display") << lineOf("10:00:01", "HOLD", "0.00-30.0", "005.00", "20.0 C") << QVariant()
                                  << "HOLD";
    // All reading fields empty gives no number and an empty status.
    QTest::newRow("no reading yet") << lineOf("10:00:02", "", "", "", "") << QVariant() << "";
    // A different function and a padded "Batt Low " battery field do not change the value or the
    // OK status.
    QTest::newRow("low battery, padded")
        << lineOf("10:00:03", "ft/m", "0-5900", "0450", "70.1 F", "MAX", "Batt Low ") << QVariant(450.0)
        << "OK";
}

void TestMqttMessage::roundTrip()
{
    QFETCH(QByteArray, line);
    QFETCH(QVariant, value);
    QFETCH(QString, status);

    // 4242 differs from messageOf's default 7, so the sequence check below proves the number given
    // is the one carried.
    const QByteArray message = messageOf(line, 4242);
    QString problem;
    const std::optional<ReadingMessage> m = parseReadingMessage(message, &problem);
    QVERIFY2(m, qPrintable(problem));
    QCOMPARE(m->line, line); // byte for byte, the degree sign included
    QCOMPARE(m->sequence, quint64(4242));
    QCOMPARE(m->run, QStringLiteral("a1b2"));
    QCOMPARE(m->date, Day);
    QCOMPARE(m->status, status);
    QCOMPARE(m->value.has_value(), value.isValid());
    if (value.isValid())
        QCOMPARE(*m->value, value.toDouble());

    // What a dashboard reads: plain JSON fields that agree with the line.
    const QJsonObject o = QJsonDocument::fromJson(message).object();
    // chopped(2) drops the trailing CR LF before splitting; fields 0, 1 and 4 are time, unit and
    // temperature in lineOf's argument order, and each JSON field must be that field's Latin-1
    // text.
    const auto fields = RecordingFile::splitLine(line.chopped(2));
    QVERIFY(fields);
    QCOMPARE(o.value("time").toString(), QString::fromLatin1((*fields)[0]));
    QCOMPARE(o.value("unit").toString(), QString::fromLatin1((*fields)[1]));
    QCOMPARE(o.value("temperatureOrArea").toString(), QString::fromLatin1((*fields)[4]));
    QCOMPARE(o.value("date").toString(), QStringLiteral("2026-12-13"));
    // "value" is JSON null exactly when the line holds no number.
    QCOMPARE(o.value("value").isNull(), !value.isValid());
}

void TestMqttMessage::refusesWhatIsNotAReading_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("problem");

    const QByteArray line = lineOf("12:00:01", "m/s", "0.00-30.0", "012.34", "23.4 C");
    const QByteArray good = messageOf(line);
    // chopped(3) removes the last comma along with CR LF, and "X\r\n" puts a character and the
    // line end back, so the line ends without the comma the recording layout needs.
    QByteArray datalogger = line.chopped(3) + "X\r\n"; // last field without its comma
    // A space inserted near the start and one byte removed later keep the length unchanged, so
    // only the field-layout check can refuse this line.
    QByteArray shifted = line;
    shifted.insert(3, ' ');
    shifted.remove(20, 1); // a comma one place off

    QTest::newRow("empty") << QByteArray() << "not JSON";
    QTest::newRow("bad JSON") << QByteArray("{\"line\": ") << "not JSON";
    QTest::newRow("array") << QByteArray("[1,2]") << "not a JSON object";
    // A payload one byte over MaxReadingMessageSize must be refused for its size, not reported as
    // bad JSON, so the size is checked before parsing.
    QTest::newRow("huge") << QByteArray(MaxReadingMessageSize + 1, ' ') << "more than a reading";
    QTest::newRow("no line") << edited(good, "line", QJsonValue::Undefined) << "\"line\" is missing";
    // A "line" that is not a string gets the same complaint as a missing one.
    QTest::newRow("line a number") << edited(good, "line", 5) << "\"line\" is missing";
    QTest::newRow("line without CR LF")
        << edited(good, "line", QString::fromLatin1(line.chopped(2))) << "CR LF";
    // Byte 5 of the line becomes a newline, so the text still ends in CR LF but carries a control
    // character inside it.
    QTest::newRow("line with a newline inside")
        << edited(good, "line", QString::fromLatin1(QByteArray(line).replace(5, 1, "\n")))
        << "control character";
    // Two whole lines in one field are refused for their CR LF, not as a longer line.
    QTest::newRow("two lines") << edited(good, "line", QString::fromLatin1(line + line)) << "CR LF";
    QTest::newRow("datalogger line") << edited(good, "line", QString::fromLatin1(datalogger))
                                     << "does not end with a comma";
    QTest::newRow("fields out of place")
        << edited(good, "line", QString::fromLatin1(shifted)) << "not a recording line";
    // Character 40 is replaced by a character the line's code page cannot hold.
    QTest::newRow("beyond the code page")
        << edited(good, "line", QString::fromLatin1(line).replace(40, 1, QChar(0x20ac))) << "code page";
    QTest::newRow("no seq") << edited(good, "seq", QJsonValue::Undefined) << "\"seq\"";
    // "seq" must be a whole JSON number above zero: missing, 0, 1.5 and the string "7" are each
    // refused.
    QTest::newRow("seq zero") << edited(good, "seq", 0) << "\"seq\"";
    QTest::newRow("seq fraction") << edited(good, "seq", 1.5) << "\"seq\"";
    QTest::newRow("seq text") << edited(good, "seq", "7") << "\"seq\"";
    // The run text "../x" is refused.
    QTest::newRow("bad run") << edited(good, "run", "../x") << "\"run\"";
    QTest::newRow("no date") << edited(good, "date", QJsonValue::Undefined) << "\"date\"";
    // A date that does not exist in the calendar is refused, not rolled over.
    QTest::newRow("bad date") << edited(good, "date", "2026-02-30") << "\"date\"";
    // The plain JSON fields must agree with the line they come from; each row changes one of them
    // and leaves "line" untouched.
    QTest::newRow("time disagrees") << edited(good, "time", "12:00:02") << "\"time\" disagrees";
    QTest::newRow("unit missing") << edited(good, "unit", QJsonValue::Undefined) << "\"unit\" is missing";
    QTest::newRow("value disagrees") << edited(good, "value", 99) << "\"value\"";
    // For a line that holds a number, a null "value" counts as disagreeing.
    QTest::newRow("value null for a number") << edited(good, "value", QJsonValue::Null) << "\"value\"";
    QTest::newRow("status disagrees") << edited(good, "status", "OL") << "\"status\" disagrees";
}

void TestMqttMessage::refusesWhatIsNotAReading()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, problem);
    QString why;
    // The problem text is matched as a substring, so a row fixes only the part of the wording that
    // names the cause.
    QVERIFY(!parseReadingMessage(payload, &why));
    QVERIFY2(why.contains(problem), qPrintable(why));
}

void TestMqttMessage::randomBytesNeverPass()
{
    // Flipped bytes of a good message either still parse to a recording line of
    // the layout or are refused; a parse never yields a line of another size.
    QRandomGenerator random(testSeed("flipped bytes"));
    const QByteArray good = messageOf(lineOf("12:00:01", "m/s", "0.00-30.0", "012.34", "23.4 C"));
    // 3000 rounds, each replacing one to four bytes at random positions with random values; most
    // results are refused, and the loop checks only the ones that parse.
    for (int i = 0; i < 3000; ++i) {
        QByteArray bad = good;
        for (int flips = 1 + random.bounded(4); flips > 0; --flips)
            bad[random.bounded(int(bad.size()))] = char(random.bounded(256));
        const std::optional<ReadingMessage> m = parseReadingMessage(bad);
        if (m) {
            // LineLength plus the two bytes of CR LF: a parsed line has exactly the recording
            // layout's size.
            QCOMPARE(m->line.size(), RecordingFile::LineLength + 2);
            QVERIFY(RecordingFile::splitLine(m->line.chopped(2)));
        }
    }
}

// The rows show the rule: letters, digits, '_', '-' and '.' are kept, '/' becomes '+', other bytes
// become %XX of their UTF-8, a leading '.' becomes %2E, and ".txt" is appended.
void TestMqttMessage::fileNames_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");

    QTest::newRow("two levels") << "site/m1"
                                << "site+m1.txt";
    QTest::newRow("one level") << "duct3"
                               << "duct3.txt";
    QTest::newRow("kept characters") << "Plant_Room-2.b"
                                     << "Plant_Room-2.b.txt";
    // Only the first character's dot is escaped, and every '/' turns into '+', so no name can
    // climb out of its folder or name a hidden file.
    QTest::newRow("parent level") << "../../etc/passwd"
                                  << "%2E.+..+etc+passwd.txt";
    QTest::newRow("dot alone") << "."
                               << "%2E.txt";
    QTest::newRow("leading slash") << "/m1"
                                   << "+m1.txt";
    QTest::newRow("space and percent") << "a b%"
                                       << "a%20b%25.txt";
    QTest::newRow("backslash") << "a\\b"
                               << "a%5Cb.txt";
    QTest::newRow("control character") << "a\nb"
                                       << "a%0Ab.txt";
    // The non-ASCII letter is escaped byte by byte from its UTF-8 encoding, giving two %XX groups.
    QTest::newRow("not ASCII") << QString::fromUtf8("caf\u00e9") << "caf%C3%A9.txt";
}

void TestMqttMessage::fileNames()
{
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    // value_or turns a refused prefix into "(none)" so the comparison reports it instead of
    // dereferencing an empty optional.
    QCOMPARE(TopicFileName::fileName(prefix).value_or(QStringLiteral("(none)")), name);
}

void TestMqttMessage::fileNamesStayDistinct()
{
    // Prefixes that a looser rule would merge into one file.
    const QStringList prefixes = {"site/m1",  "site_m1", "site+m1", "site%2Fm1", "site.m1",
                                  "site/m1/", "Site/m1", ".hidden", "%2Ehidden"};
    QSet<QString> names;
    for (const QString &p : prefixes) {
        const std::optional<QString> name = TopicFileName::fileName(p);
        QVERIFY(name);
        // No '/' keeps the file in its folder, and no leading '.' keeps it from being hidden or a
        // parent reference.
        QVERIFY2(!name->contains(u'/') && !name->startsWith(u'.'), qPrintable(*name));
        names.insert(*name);
    }
    // The set drops duplicates, so equal sizes mean all nine prefixes got different names.
    QCOMPARE(names.size(), prefixes.size());

    QString problem;
    // An empty prefix and a 300-character one are both refused; only the second problem is
    // checked, as it overwrites the first, and it must mention the length.
    QVERIFY(!TopicFileName::fileName(QString(), &problem));
    QVERIFY(!TopicFileName::fileName(QString(300, u'a'), &problem));
    QVERIFY(problem.contains("too long"));
}

void TestMqttMessage::readingPrefix()
{
    // A reading topic is a non-empty prefix followed by a last level of exactly "reading"; the
    // prefix is everything before that "/reading".
    QCOMPARE(TopicFileName::readingPrefix("site/m1/reading"), std::optional<QString>("site/m1"));
    QCOMPARE(TopicFileName::readingPrefix("/reading"), std::nullopt);
    QCOMPARE(TopicFileName::readingPrefix("reading"), std::nullopt);
    QCOMPARE(TopicFileName::readingPrefix("site/m1/status"), std::nullopt);
    QCOMPARE(TopicFileName::readingPrefix("site/m1/readings"), std::nullopt);
}

void TestMqttMessage::brokerAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("subscribe");
    QTest::addColumn<QString>("expected"); // tls|user|host|port|topic, or "!" and a piece of the problem

    QTest::newRow("plain") << "mqtt://localhost/site/m1" << false << "0||localhost|1883|site/m1";
    QTest::newRow("user and port") << "mqtt://ops@10.0.0.5:1884/m" << false << "0|ops|10.0.0.5|1884|m";
    QTest::newRow("tls default port") << "mqtts://broker.lan/a/b" << false << "1||broker.lan|8883|a/b";
    // The brackets around an IPv6 host are removed from the host kept.
    QTest::newRow("ipv6") << "mqtt://[::1]:1999/m" << false << "0||::1|1999|m";
    // '+' and '#' are taken only when the address is parsed for subscribing.
    QTest::newRow("pattern") << "mqtt://h/site/+" << true << "0||h|1883|site/+";
    QTest::newRow("everything") << "mqtt://h/#" << true << "0||h|1883|#";
    // The same address appears twice to check two parts of one refusal: the reason, and that the
    // address is shown shortened.
    QTest::newRow("password") << "mqtt://ops:secret@h/m" << false << "!never taken on the command line";
    QTest::newRow("password hidden") << "mqtt://ops:secret@h/m" << false << "!mqtt://...";
    QTest::newRow("other scheme") << "http://h/m" << false << "!not an mqtt://";
    QTest::newRow("no topic") << "mqtt://h" << false << "!topic is missing";
    QTest::newRow("empty topic") << "mqtt://h/" << false << "!topic is empty";
    QTest::newRow("no host") << "mqtt://:1883/m" << false << "!host is missing";
    QTest::newRow("bad port") << "mqtt://h:99999/m" << false << "!not a number from 1 to 65535";
    QTest::newRow("port text") << "mqtt://h:x/m" << false << "!not a number";
    QTest::newRow("wildcard to publish") << "mqtt://h/site/+" << false << "!holds '+' or '#'";
    QTest::newRow("half wildcard") << "mqtt://h/site/m+" << true << "!must stand alone";
    QTest::newRow("hash inside") << "mqtt://h/#/m" << true << "!whole last level";
}

void TestMqttMessage::brokerAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, subscribe);
    QFETCH(QString, expected);
    QString problem;
    const std::optional<BrokerAddress> a = BrokerAddress::parse(
        text, subscribe ? BrokerAddress::Use::Subscribe : BrokerAddress::Use::Publish, &problem);
    if (expected.startsWith(u'!')) {
        QVERIFY(!a);
        QVERIFY2(problem.contains(expected.mid(1)), qPrintable(problem));
        // Whatever the refusal, the password text never appears in the problem.
        QVERIFY2(!problem.contains("secret"), qPrintable(problem));
        return;
    }
    QVERIFY2(a, qPrintable(problem));
    QCOMPARE(
        QStringLiteral("%1|%2|%3|%4|%5").arg(int(a->tls)).arg(a->user, a->host).arg(a->port).arg(a->topic),
        expected);
}

void TestMqttMessage::sampleDate()
{
    // One second after midnight, a meter time of 23:59:59 belongs to the day before, while
    // 00:00:00 is today.
    const QDateTime morning(QDate(2026, 12, 13), QTime(0, 0, 1));
    QCOMPARE(ReadingPublisher::sampleDate("23:59:59", morning), QDate(2026, 12, 12));
    QCOMPARE(ReadingPublisher::sampleDate("00:00:00", morning), QDate(2026, 12, 13));
    const QDateTime noon(QDate(2026, 12, 13), QTime(12, 0, 0));
    // At noon a morning time stays on the clock's date, and text that is not a time falls back to
    // the clock's date.
    QCOMPARE(ReadingPublisher::sampleDate("11:59:59", noon), QDate(2026, 12, 13));
    QCOMPARE(ReadingPublisher::sampleDate("not a time", noon), QDate(2026, 12, 13));
}

void TestMqttMessage::queueDropsTheOldest()
{
    // push returns true when a full queue had to drop its oldest entry: the first three fit,
    // pushing 4 drops 1 and pushing 5 drops 2.
    PublishQueue queue(3);
    QCOMPARE(queue.capacity(), 3);
    for (const char *m : {"1", "2", "3"})
        QVERIFY(!queue.push(m));
    QVERIFY(queue.push("4"));
    QVERIFY(queue.push("5"));
    QCOMPARE(queue.dropped(), 2);
    QStringList left;
    while (!queue.isEmpty()) {
        left << QString::fromLatin1(queue.front());
        queue.pop();
    }
    // Popping from the front gives the survivors oldest first.
    QCOMPARE(left, QStringList({"3", "4", "5"}));
    // A queue made without a capacity holds 86400 entries.
    QCOMPARE(PublishQueue().capacity(), 86400);
}

QTEST_GUILESS_MAIN(TestMqttMessage)
#include "tst_mqtt_message.moc"
