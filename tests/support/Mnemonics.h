#pragma once
// Keyboard keys of captions: Alt and the letter after '&' must reach one control only.

#include <QMap>
#include <QStringList>

#include <optional>

namespace quorvane {

// The key of a caption, lower case: the character after its '&' ("&&" is a
// plain ampersand); none without one.
inline std::optional<QChar> mnemonicOf(const QString &text)
{
    for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size();
         at = text.indexOf(u'&', at + 2)) {
        if (text.at(at + 1) != u'&')
            return text.at(at + 1).toLower();
    }
    return std::nullopt;
}

// "'A' and 'B' share Alt+x" for the first two captions with one key; empty when each key is one caption's.
inline QString sharedMnemonic(const QStringList &texts)
{
    QMap<QChar, QString> keys;
    for (const QString &text : texts) {
        const std::optional<QChar> key = mnemonicOf(text);
        if (!key)
            continue;
        if (keys.contains(*key))
            return QStringLiteral("'%1' and '%2' share Alt+%3").arg(keys.value(*key), text, QString(*key));
        keys.insert(*key, text);
    }
    return QString();
}

} // namespace quorvane
