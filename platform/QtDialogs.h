#pragma once
// The real modal boxes, on Qt Widgets. Message boxes carry the program's name as title.

#include "platform/Dialogs.h"

namespace quorvane {

class QtDialogs : public Dialogs {
public:
    QString inputBox(QWidget *parent, const QString &prompt, const QString &title,
                     const QString &defaultText) override;
    Answer messageBox(QWidget *parent, const QString &text, Buttons buttons, Icon icon,
                      const QString &detail) override;
    QString openFileName(QWidget *parent, const QString &title, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &filter) override;
};

} // namespace quorvane
