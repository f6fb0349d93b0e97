/*
 * Implements the Dialogs interface with modal Qt Widgets boxes: text input, message boxes with Ok,
 * Yes/No or Yes/No/Cancel buttons, and open and save file dialogs. askText widens its box through
 * inputBoxWidth so that the title and the prompt fit. openFileName sets its dialog up through
 * prepareOpenDialog, which replaces a "*.*" pattern with "*" in the file-system model of Qt's own
 * dialog. Each method runs its dialog with exec() or a static Qt helper and returns once the
 * dialog closes.
 */
#include "platform/QtDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace quorvane {

namespace {

// Exclamation becomes Qt's Warning; None, or any value not listed, leaves the switch and gets
// NoIcon.
QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Exclamation:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

const QString EveryFileWithDot = QStringLiteral("*.*");

// "*.*" names every file where the filter's text comes from; Qt's own matching
// would hide the names without a dot, which recordings often have.
void offerEveryFile(QFileDialog &dialog)
{
    // When the dialog holds no QFileSystemModel child, the patterns are left as they are.
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!model)
        return;
    QStringList patterns = model->nameFilters();
    // Filters without "*.*" keep Qt's matching untouched.
    if (!patterns.contains(EveryFileWithDot))
        return;
    for (QString &pattern : patterns) {
        if (pattern == EveryFileWithDot)
            pattern = QStringLiteral("*");
    }
    // Only the "*.*" entries change, e.g. {"*.dat", "*.*"} becomes {"*.dat", "*"}.
    model->setNameFilters(patterns);
}

} // namespace

int QtDialogs::inputBoxWidth(const QFontMetrics &metrics, const QString &title, const QString &prompt,
                             int hinted)
{
    // The dialog's margins around the prompt, on both sides.
    const int margins = 2 * 24;
    // Example: a title 300 px wide, a prompt 500 px wide and a hint of 400 give max(400, 460, 548)
    // = 548.
    return std::max({hinted, metrics.horizontalAdvance(title) + TitleBarExtra,
                     metrics.horizontalAdvance(prompt) + margins});
}

void QtDialogs::prepareOpenDialog(QFileDialog &dialog, const QString &filter)
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!filter.contains(EveryFileWithDot)) {
        dialog.setNameFilter(filter);
        return;
    }
    // The desktop's own dialog would read "*.*" literally.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(filter);
    offerEveryFile(dialog);
    // The replacement is done again after each filter the user selects, because a selection sets
    // the model's patterns anew; the dialog is also the connection's context, so the connection
    // ends with it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog] { offerEveryFile(dialog); });
}

std::optional<QString> QtDialogs::askText(QWidget *parent, const QString &prompt, const QString &title,
                                          const QString &defaultText)
{
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    const QSize hint = dialog.sizeHint();
    // Only the width changes, and it is never below Qt's own hint; the hinted height is kept.
    dialog.resize(inputBoxWidth(QFontMetrics(dialog.font()), title, prompt, hint.width()), hint.height());
    // Any close other than OK, Escape included, gives no value, which differs from an accepted
    // empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

Dialogs::Answer QtDialogs::messageBox(QWidget *parent, const QString &text, Buttons buttons, Icon icon,
                                      const QString &detail)
{
    // Any Buttons value other than YesNo and YesNoCancel shows a lone OK button.
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    if (buttons == Buttons::YesNo)
        shown = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::YesNoCancel)
        shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(toQt(icon), QStringLiteral("Quorvane"), text, shown, parent);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    const int result = box.exec();
    switch (result) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // An Ok box's result lands here and reads as Ok; any other result that is not listed above
        // reads as No.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
}

QString QtDialogs::openFileName(QWidget *parent, const QString &title, const QString &filter)
{
    QFileDialog dialog(parent, title);
    prepareOpenDialog(dialog, filter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string when nothing is selected, the same result as a cancel.
    return dialog.selectedFiles().value(0);
}

QString QtDialogs::saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                const QString &proposed)
{
    // Saving uses Qt's static helper rather than prepareOpenDialog, so a "*.*" filter is not
    // rewritten here; an empty string means the user cancelled.
    return QFileDialog::getSaveFileName(parent, title, proposed, filter);
}

} // namespace quorvane
