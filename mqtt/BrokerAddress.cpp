#include "mqtt/BrokerAddress.h"

#include <QStringList>

namespace quorvane {

namespace {

// Writes the reason only when the caller asked for one, so a caller can pass null and still return
// this false directly.
bool fail(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return false;
}

// Topic names are UTF-8 without NUL and at most 65535 bytes; some room is left
// for the "/reading" and "/status" levels.
bool validTopicText(const QString &topic, QString *problem)
{
    if (topic.isEmpty())
        return fail(problem, QStringLiteral("the topic is empty"));
    if (topic.contains(QChar(0)))
        return fail(problem, QStringLiteral("the topic holds a NUL character"));
    // The cap counts UTF-8 bytes, not characters, because the topic length limit is counted in
    // bytes.
    if (topic.toUtf8().size() > 65000)
        return fail(problem, QStringLiteral("the topic is too long"));
    return true;
}

} // namespace

bool BrokerAddress::validPrefix(const QString &prefix, QString *problem)
{
    if (!validTopicText(prefix, problem))
        return false;
    if (prefix.contains(u'+') || prefix.contains(u'#'))
        return fail(problem, QStringLiteral("the prefix '%1' holds '+' or '#', which only patterns to "
                                            "subscribe to may hold")
                                 .arg(prefix));
    // A trailing '/' would leave an empty level once '/reading' or '/status' is appended after it.
    if (prefix.endsWith(u'/'))
        return fail(problem, QStringLiteral("the prefix '%1' ends with '/'").arg(prefix));
    return true;
}

bool BrokerAddress::validPattern(const QString &pattern, QString *problem)
{
    if (!validTopicText(pattern, problem))
        return false;
    // Each level between slashes is judged on its own: 'site/+/duct' and 'site/#' pass, 'site+/x'
    // fails on '+', and 'site/#/x' fails because '#' is not last.
    const QStringList levels = pattern.split(u'/');
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const QString &level = levels[i];
        if (level.contains(u'+') && level != u"+")
            return fail(problem, QStringLiteral("in the pattern '%1', '+' must stand alone between slashes "
                                                "(site/+ or +/duct)")
                                     .arg(pattern));
        if (level.contains(u'#') && (level != u"#" || i != levels.size() - 1))
            return fail(problem, QStringLiteral("in the pattern '%1', '#' must be the whole last level "
                                                "(site/#)")
                                     .arg(pattern));
    }
    return true;
}

std::optional<BrokerAddress> BrokerAddress::parse(const QString &text, Use use, QString *problem)
{
    const QString form = use == Use::Publish ? QStringLiteral("mqtt://[USER@]HOST[:PORT]/PREFIX")
                                             : QStringLiteral("mqtt://[USER@]HOST[:PORT]/PATTERN");
    auto bad = [&](const QString &why) {
        // Every error repeats the whole text and the accepted form, which is chosen by use.
        fail(problem, QStringLiteral("'%1': %2; give %3 (or mqtts:// for TLS)").arg(text, why, form));
        return std::nullopt;
    };

    BrokerAddress a;
    QString rest;
    if (text.startsWith(u"mqtt://")) {
        rest = text.mid(7);
    } else if (text.startsWith(u"mqtts://")) {
        a.tls = true;
        a.port = TlsPort;
        rest = text.mid(8);
    } else {
        return bad(QStringLiteral("not an mqtt:// or mqtts:// address"));
    }

    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        return bad(QStringLiteral("the topic is missing"));
    QString authority = rest.first(slash);
    a.topic = rest.mid(slash + 1);

    // The last '@' splits, so any earlier '@' stays in the user: 'a@b@h' gives user 'a@b'.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        a.user = authority.first(at);
        authority = authority.mid(at + 1);
        if (a.user.contains(u':')) {
            // Only the scheme followed by '...' is echoed back, so the password never appears in
            // the message.
            fail(problem, QStringLiteral("'%1': a password is never taken on the command line, where every "
                                         "user of the machine can read it; give it in QUORVANE_MQTT_PASSWORD "
                                         "or in a file named by --password-file")
                              .arg(text.left(text.indexOf(u"://") + 3) + QStringLiteral("...")));
            return std::nullopt;
        }
        if (a.user.isEmpty())
            return bad(QStringLiteral("the user before '@' is empty"));
    }

    QString portText;
    // A bracketed host is IPv6 and keeps its colons: '[::1]:8883' gives host '::1' and port 8883.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return bad(QStringLiteral("the IPv6 address has no ']'"));
        a.host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':'))
                return bad(QStringLiteral("unexpected text after the IPv6 address"));
            portText = after.mid(1);
            if (portText.isEmpty())
                return bad(QStringLiteral("the port after ':' is empty"));
        }
    } else {
        // Without brackets the last ':' starts the port: 'broker:1884' gives host 'broker' and
        // port 1884. With no ':' the scheme's default port stays.
        const qsizetype colon = authority.lastIndexOf(u':');
        a.host = colon < 0 ? authority : authority.first(colon);
        if (colon >= 0) {
            portText = authority.mid(colon + 1);
            if (portText.isEmpty())
                return bad(QStringLiteral("the port after ':' is empty"));
        }
    }
    if (a.host.isEmpty())
        return bad(QStringLiteral("the host is missing"));
    if (!portText.isEmpty()) {
        bool ok = false;
        a.port = portText.toInt(&ok);
        // The first-character check lets only text that starts with a digit pass, whatever toInt
        // itself would take.
        if (!ok || a.port < 1 || a.port > 65535 || !portText.front().isDigit())
            return bad(QStringLiteral("the port '%1' is not a number from 1 to 65535").arg(portText));
    }

    QString why;
    // bad wraps the topic check's own reason, so the message still names the address and its form.
    const bool valid = use == Use::Publish ? validPrefix(a.topic, &why) : validPattern(a.topic, &why);
    if (!valid)
        return bad(why);
    return a;
}

QString BrokerAddress::display() const
{
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    return QStringLiteral("%1://%2:%3/%4")
        .arg(tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"), shownHost)
        .arg(port)
        .arg(topic);
}

} // namespace quorvane
