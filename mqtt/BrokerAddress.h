#pragma once
// A broker and a topic as the user writes them: mqtt://[USER@]HOST[:PORT]/TOPIC
// or mqtts://... for TLS. TOPIC is a meter's prefix when publishing and a
// pattern of prefixes (with '+' and '#') when subscribing. A password in the
// address is refused: the command line is visible to every user of the machine.

#include <QString>

#include <optional>

namespace quorvane {

struct BrokerAddress {
    enum class Use { Publish, Subscribe };
    static constexpr int PlainPort = 1883;
    static constexpr int TlsPort = 8883;

    bool tls = false;
    QString user; // empty when the address names none
    QString host;
    int port = PlainPort;
    QString topic;

    // Nothing, with what is wrong and what is accepted in `problem`, for a bad address.
    static std::optional<BrokerAddress> parse(const QString &text, Use use, QString *problem = nullptr);

    // Whether `prefix` can be published under (no wildcard, no empty name).
    static bool validPrefix(const QString &prefix, QString *problem = nullptr);
    // Whether `pattern` is a subscription filter: '+' a whole level, '#' only the whole last level.
    static bool validPattern(const QString &pattern, QString *problem = nullptr);

    // The address as written, without the user.
    QString display() const;
};

} // namespace quorvane
