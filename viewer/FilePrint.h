#pragma once
// What the viewer's print window prints: the whole viewed file, the rows of the
// current block as the list shows them, or only the marked rows, each text cut
// into lines of at most 72 characters. Nothing is added (no heading, no page
// number). The document is always ended, so nothing is left in the printer for
// the next document.

#include "platform/Printer.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvane {

enum class PrintOption { WholeFile = 0, CurrentBlock = 1, SelectedData = 2 };

// One row of the viewer's list as shown, and whether the user marked it.
struct ListRow {
    QString text;
    bool marked = false;
};

struct PrintResult {
    enum class Status { Printed, PrinterFailed, FileFailed };
    Status status = Status::Printed;
    QString message; // for FileFailed: the text to show
    QString detail;  // and the system's reason
};

// The printed lines of one text: pieces of 72 characters, then the rest; an
// empty text is one empty line (150 characters give 72, 72 and 6).
QStringList printPieces(const QString &text);

// Prints the text as printPieces() cuts it.
void PrintTextLine(Printer &printer, const QString &text);

// Every line of the file, whole, then ends the document. "Bad file name" or
// "File not found" when the file cannot be opened; then nothing is printed.
PrintResult printWholeFile(Printer &printer, const QString &path);

// The rows in list order (only the marked ones for SelectedData), then ends the document.
PrintResult printRows(Printer &printer, const QList<ListRow> &rows, PrintOption option);

} // namespace quorvane
