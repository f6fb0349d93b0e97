/*
 * Collects printed lines and images into a list and, on endDoc, draws them with a QPainter onto a
 * PDF file or the system's default printer. printLine and printImage only append to the list.
 * endDoc takes the list, leaving it empty for the next document, and picks the target: the file
 * named by QUORVANE_PRINT_PDF, else the default printer, else a PDF file the user names after
 * agreeing. render stacks the items from the top in page pixels and starts a new page when the
 * next item would cross the bottom. Failures are shown through the injected Dialogs and give
 * false.
 */
#include "platform/QtPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace quorvane {

namespace {

// The files printed are fixed-width columns: a monospaced font keeps them lined up.
QFont printFont()
{
    QFont font(QStringLiteral("Monospace"));
    // A family named "Monospace" may be missing; the TypeWriter hint and the fixed pitch steer
    // Qt's font matching towards a fixed-width face.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(10);
    return font;
}

// An image spans the page's width, keeping its aspect, unless that makes it
// taller than the page: a window's drawing is then as large as the page allows.
QSize printedSize(const QImage &image, const QSize &page)
{
    QSize size = image.size();
    // The image is fitted into the whole page, so a small one is enlarged too; e.g. 800x600 on a
    // 4800x6600 page becomes 4800x3600.
    size.scale(page.width(), page.height(), Qt::KeepAspectRatio);
    return size;
}

} // namespace

QtPrinter::QtPrinter(Dialogs &dialogs, QWidget *dialogParent) : m_dialogs(dialogs), m_parent(dialogParent)
{
}

void QtPrinter::printLine(const QString &line)
{
    m_document.append(line);
}

void QtPrinter::printImage(const QImage &image)
{
    m_document.append(image);
}

bool QtPrinter::render(QPrinter &printer, const QList<std::variant<QString, QImage>> &items)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QFont font = printFont();
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    // Drawing coordinates are pixels of the printable area at the printer's resolution, with (0,0)
    // at its top-left corner.
    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();

    int y = 0;
    for (const auto &item : items) {
        if (const QString *line = std::get_if<QString>(&item)) {
            // The y > 0 test keeps an item that does not fit at the top of a page instead of
            // leaving a blank page before it.
            if (y > 0 && y + metrics.height() > page.height()) {
                printer.newPage();
                y = 0;
            }
            // drawText places the text's baseline, so the ascent is added to put the top of the
            // line at y.
            painter.drawText(0, y + metrics.ascent(), *line);
            y += metrics.lineSpacing();
        } else {
            const QImage &image = std::get<QImage>(item);
            const QSize size = printedSize(image, page);
            if (y > 0 && y + size.height() > page.height()) {
                printer.newPage();
                y = 0;
            }
            // The image is centred across the page; one scaled to the full width gets an offset of
            // 0.
            painter.drawImage(QRect(QPoint((page.width() - size.width()) / 2, y), size), image);
            y += size.height();
        }
    }
    return painter.end();
}

bool QtPrinter::endDoc()
{
    // The list is emptied before any output, so after a failure the next document still starts
    // empty.
    const QList<std::variant<QString, QImage>> document = std::exchange(m_document, {});

    auto toPdf = [&](const QString &file) {
        // Opening the file first gives the system's reason when it cannot be written.
        QFile check(file);
        // Opening for writing creates or empties the file, which the printer then writes in full.
        if (!check.open(QIODevice::WriteOnly)) {
            m_dialogs.messageBox(m_parent, QStringLiteral("The PDF file %1 cannot be written.").arg(file),
                                 Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation, check.errorString());
            return false;
        }
        check.close();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        if (!render(printer, document)) {
            m_dialogs.messageBox(m_parent, QStringLiteral("The PDF file %1 cannot be written.").arg(file),
                                 Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
            return false;
        }
        return true;
    };

    // A non-empty variable skips the printer and the question; only error boxes can still appear.
    const QString pdf = qEnvironmentVariable("QUORVANE_PRINT_PDF");
    if (!pdf.isEmpty())
        return toPdf(pdf);

    // No print dialog is shown: the default printer is used as it is set up.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        QPrinter printer(info, QPrinter::HighResolution);
        if (render(printer, document))
            return true;
        m_dialogs.messageBox(
            m_parent,
            QStringLiteral("The document could not be sent to the printer %1.").arg(info.printerName()),
            Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return false;
    }

    const Dialogs::Answer answer = m_dialogs.messageBox(
        m_parent,
        QStringLiteral("No printer is set up on this system. Save the document as a PDF file instead?"),
        Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
    if (answer != Dialogs::Answer::Yes)
        return false;
    QString file = m_dialogs.saveFileName(m_parent, QStringLiteral("Save as PDF"),
                                          QStringLiteral("PDF files (*.pdf)"), {});
    if (file.isEmpty())
        return false;
    // A name without an extension gets ".pdf": "report" becomes "report.pdf", while "report.txt"
    // is kept as given.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return toPdf(file);
}

} // namespace quorvane
