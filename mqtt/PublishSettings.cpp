/*
 * Reads and writes the publishing choices under the 'Publish/' settings group. It also joins
 * broker and prefix into one checked address, from which the keyring key is built.
 */
#include "mqtt/PublishSettings.h"

#include <QSettings>

namespace quorvane {

namespace {

const QString Group = QStringLiteral("Publish/");

} // namespace

PublishSettings PublishSettings::load(const QSettings &settings)
{
    PublishSettings s;
    s.enabled = settings.value(Group + QStringLiteral("enabled"), false).toBool();
    s.broker = settings.value(Group + QStringLiteral("broker")).toString();
    s.prefix = settings.value(Group + QStringLiteral("prefix")).toString();
    s.user = settings.value(Group + QStringLiteral("user")).toString();
    s.caFile = settings.value(Group + QStringLiteral("caFile")).toString();
    return s;
}

void PublishSettings::save(QSettings &settings) const
{
    settings.setValue(Group + QStringLiteral("enabled"), enabled);
    settings.setValue(Group + QStringLiteral("broker"), broker);
    settings.setValue(Group + QStringLiteral("prefix"), prefix);
    settings.setValue(Group + QStringLiteral("user"), user);
    settings.setValue(Group + QStringLiteral("caFile"), caFile);
}

std::optional<BrokerAddress> PublishSettings::address(QString *problem) const
{
    QString base = broker.trimmed();
    if (!base.contains(QStringLiteral("://")))
        base = QStringLiteral("mqtt://") + base;
    while (base.endsWith(u'/'))
        base.chop(1);
    // A '/' left after the scheme would make part of the broker text be read as the topic.
    if (base.section(QStringLiteral("://"), 1).contains(u'/')) {
        if (problem)
            *problem = QStringLiteral("the broker '%1' holds a '/': give the prefix on its own").arg(broker);
        return std::nullopt;
    }
    if (base.section(QStringLiteral("://"), 1).contains(u'@')) {
        if (problem)
            *problem = QStringLiteral("the broker '%1' holds a '@': give the user on its own").arg(broker);
        return std::nullopt;
    }
    std::optional<BrokerAddress> a =
        BrokerAddress::parse(base + u'/' + prefix, BrokerAddress::Use::Publish, problem);
    // The user comes only from its own setting, which is why an '@' in the broker text is refused
    // above.
    if (a)
        a->user = user;
    return a;
}

QString PublishSettings::passwordKey() const
{
    std::optional<BrokerAddress> a = address();
    return a ? QStringLiteral("%1@%2:%3").arg(user, a->host).arg(a->port) : user + u'@' + broker;
}

} // namespace quorvane
