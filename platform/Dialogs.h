#pragma once
// The modal boxes the program asks and tells the user with. Windows take a
// Dialogs so that tests can answer from a script and read what was asked.

#include <QString>

#include <optional>

class QWidget;

namespace quorvane {

class Dialogs {
public:
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Exclamation, Critical };
    // Esc answers Cancel where there is a Cancel button, No otherwise.
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Dialogs() = default;

    // The typed answer, or none for Cancel (and Esc).
    virtual std::optional<QString> askText(QWidget *parent, const QString &prompt, const QString &title,
                                           const QString &defaultText) = 0;
    // The typed answer; an empty text for Cancel as for an empty answer.
    QString inputBox(QWidget *parent, const QString &prompt, const QString &title, const QString &defaultText)
    {
        return askText(parent, prompt, title, defaultText).value_or(QString());
    }

    // `detail` is shown below the text when given (the system's reason for a failure).
    virtual Answer messageBox(QWidget *parent, const QString &text, Buttons buttons = Buttons::Ok,
                              Icon icon = Icon::None, const QString &detail = QString()) = 0;

    // A file to open; empty on Cancel.
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &filter) = 0;
    // A file to write, `proposed` (a name or a whole path; may be empty) offered
    // to begin with; empty on Cancel.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                 const QString &proposed) = 0;
};

} // namespace quorvane
