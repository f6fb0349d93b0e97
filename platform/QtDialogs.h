#pragma once
// The real modal boxes, on Qt Widgets. Message boxes carry the program's name as title.
// An input box is wide enough for its whole title and prompt, and a file filter
// of "*.*" offers every file, as the filter's text promises.

#include "platform/Dialogs.h"

class QFileDialog;
class QFontMetrics;

namespace quorvane {

class QtDialogs : public Dialogs {
public:
    std::optional<QString> askText(QWidget *parent, const QString &prompt, const QString &title,
                                   const QString &defaultText) override;
    Answer messageBox(QWidget *parent, const QString &text, Buttons buttons, Icon icon,
                      const QString &detail) override;
    QString openFileName(QWidget *parent, const QString &title, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                         const QString &proposed) override;

    // Room a title bar takes besides its text: the window manager's icon and
    // buttons, and the text's margins.
    static constexpr int TitleBarExtra = 160;
    // The width an input box needs to show `title` in its title bar and `prompt`
    // on one line, measured in the box's font; at least `hinted`.
    static int inputBoxWidth(const QFontMetrics &metrics, const QString &title, const QString &prompt,
                             int hinted);
    // Sets up an open dialog for `filter` the way openFileName() shows it.
    static void prepareOpenDialog(QFileDialog &dialog, const QString &filter);
};

} // namespace quorvane
