#pragma once
// Printing a file of text lines. The viewer's print window prints the whole
// viewed file, the rows of the current block as the list shows them, or only
// the marked rows, each text cut into lines of at most 72 characters; the main
// window's Print Data prints the recording file whole, each line after four
// blanks. Nothing is added (no heading, no page number). The document is always
// ended, so nothing is left in the printer for the next document.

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
    // PrinterFailed: ending the document failed; the printer has told the user why.
    enum class Status { Printed, PrinterFailed, FileFailed };
    Status status = Status::Printed;
    QString message; // for FileFailed: the text to show
    QString detail;  // and the system's reason
};

// Who prints a whole file, which decides how its lines are laid out and how a
// file that cannot be opened is reported.
enum class WholeFileForm {
    // The viewer: lines cut as printPieces() cuts them; "Bad file name" or
    // "File not found" when the file cannot be opened.
    Viewer,
    // Print Data: four blanks and the whole line, one printed line per file
    // line; "The file <path> cannot be read." when it cannot be opened.
    PrintData,
};

// The printed lines of one text: pieces of 72 characters, then the rest; an
// empty text is one empty line (150 characters give 72, 72 and 6).
QStringList printPieces(const QString &text);

// Prints the text as printPieces() cuts it.
void PrintTextLine(Printer &printer, const QString &text);

// Every line of the file, then ends the document. A file that cannot be opened
// prints nothing; one that cannot be read to its end prints what was read, ends
// the document and is reported as FileFailed all the same.
PrintResult printWholeFile(Printer &printer, const QString &path, WholeFileForm form = WholeFileForm::Viewer);

// The rows in list order (only the marked ones for SelectedData), then ends the document.
PrintResult printRows(Printer &printer, const QList<ListRow> &rows, PrintOption option);

} // namespace quorvane
