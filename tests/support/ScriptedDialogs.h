#pragma once
// Dialogs that answer from a script and record what was asked. An input box
// with no scripted answer, or with CancelAnswer, gets Cancel; a question without
// a scripted answer gets No.

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace quorvane {

class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        QString kind; // "input", "message", "open" or "save"
        QString text; // prompt or message text
        QString title;
        QString defaultText; // an input box's default text, a save dialog's proposed name
        QString detail;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
    };

    // Queued as an input answer, it presses Cancel.
    static inline const QString CancelAnswer = QStringLiteral("\x1b[cancel]");

    std::optional<QString> askText(QWidget *, const QString &prompt, const QString &title,
                                   const QString &defaultText) override
    {
        asked << Asked{QStringLiteral("input"), prompt, title, defaultText, {}, Buttons::Ok, Icon::None};
        if (onInput)
            onInput();
        if (inputAnswers.isEmpty())
            return std::nullopt;
        QString answer = inputAnswers.dequeue();
        if (answer == CancelAnswer)
            return std::nullopt;
        return answer;
    }

    Answer messageBox(QWidget *, const QString &text, Buttons buttons, Icon icon,
                      const QString &detail) override
    {
        asked << Asked{QStringLiteral("message"), text, {}, {}, detail, buttons, icon};
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        return messageAnswers.isEmpty() ? Answer::No : messageAnswers.dequeue();
    }

    QString openFileName(QWidget *, const QString &title, const QString &) override
    {
        asked << Asked{QStringLiteral("open"), {}, title, {}, {}, Buttons::Ok, Icon::None};
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }

    QString saveFileName(QWidget *, const QString &title, const QString &, const QString &proposed) override
    {
        asked << Asked{QStringLiteral("save"), {}, title, proposed, {}, Buttons::Ok, Icon::None};
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }

    // Texts of the message boxes shown so far.
    QStringList messages() const
    {
        QStringList texts;
        for (const Asked &a : asked)
            if (a.kind == u"message")
                texts << a.text;
        return texts;
    }

    QQueue<QString> inputAnswers;
    QQueue<Answer> messageAnswers;
    QQueue<QString> fileAnswers;
    QList<Asked> asked;
    // Runs while an input box is "open": lets a test fire a timer tick meanwhile.
    std::function<void()> onInput;
};

} // namespace quorvane
