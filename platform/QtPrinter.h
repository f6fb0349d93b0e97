#pragma once
// The real printer, on Qt Print Support: the system's default printer without
// a print dialog. When QUORVANE_PRINT_PDF names a file, every document goes to
// that PDF instead. Without a printer and without that setting it says so and
// offers to save the document as a PDF file.

#include "platform/Dialogs.h"
#include "platform/Printer.h"

#include <QImage>
#include <QList>

#include <variant>

class QPrinter;

namespace quorvane {

class QtPrinter : public Printer {
public:
    explicit QtPrinter(Dialogs &dialogs, QWidget *dialogParent = nullptr);

    void printLine(const QString &line) override;
    void printImage(const QImage &image) override;
    bool endDoc() override;

    // Draws the document on a printer already set up (a PDF or a real printer).
    // False when the printer cannot be started.
    static bool render(QPrinter &printer, const QList<std::variant<QString, QImage>> &items);

private:
    Dialogs &m_dialogs;
    QWidget *m_parent;
    QList<std::variant<QString, QImage>> m_document;
};

} // namespace quorvane
