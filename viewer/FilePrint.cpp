/*
 * Prints text lines through a Printer. Long texts are cut into pieces of PrintedWidth characters,
 * and the document is ended through ended(). printWholeFile reads a file line by line and lays
 * each line out by form. printRows prints list rows, optionally only the marked ones. A file
 * failure is reported as FileFailed with a message and the system's reason.
 */
#include "viewer/FilePrint.h"

#include "recording/FileLines.h"

#include <cerrno>

namespace quorvane {

namespace {

constexpr qsizetype PrintedWidth = 72;

// Leaves message and detail empty: for PrinterFailed only the status is set.
PrintResult ended(Printer &printer)
{
    PrintResult result;
    if (!printer.endDoc())
        result.status = PrintResult::Status::PrinterFailed;
    return result;
}

} // namespace

QStringList printPieces(const QString &text)
{
    // An empty text, or one of 72 characters or fewer, is a single piece.
    if (text.size() <= PrintedWidth)
        return {text};
    QStringList pieces;
    qsizetype at = 0;
    // Cuts while more than 72 characters remain, so 144 characters give two pieces of 72.
    while (text.size() - at > PrintedWidth) {
        pieces << text.mid(at, PrintedWidth);
        at += PrintedWidth;
    }
    if (at < text.size())
        pieces << text.mid(at);
    return pieces;
}

void PrintTextLine(Printer &printer, const QString &text)
{
    for (const QString &piece : printPieces(text))
        printer.printLine(piece);
}

PrintResult printWholeFile(Printer &printer, const QString &path, WholeFileForm form)
{
    FileLines file;
    // Returns before any line is printed.
    if (!file.open(path)) {
        PrintResult result;
        result.status = PrintResult::Status::FileFailed;
        const QString cannotRead = QStringLiteral("The file %1 cannot be read.").arg(path);
        if (form == WholeFileForm::PrintData) {
            result.message = cannotRead;
            result.detail = file.errorString();
            return result;
        }
        // Only the viewer maps error numbers to short texts; any unlisted one falls back to the
        // cannot-read text.
        switch (file.error()) {
        case ENOENT:
            result.message = QStringLiteral("File not found");
            break;
        case EISDIR:
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
            result.message = QStringLiteral("Bad file name");
            break;
        default:
            result.message = cannotRead;
            break;
        }
        // With an empty path, the detail is the reason alone.
        result.detail =
            path.isEmpty() ? file.errorString() : path + QStringLiteral(": ") + file.errorString();
        return result;
    }
    QString line;
    while (file.readLine(line)) {
        if (form == WholeFileForm::PrintData)
            printer.printLine(QStringLiteral("    ") + line);
        else
            PrintTextLine(printer, line);
    }
    // readLine also stops on a read error; the error number separates that from the end of the
    // file.
    if (file.error() != 0) {
        // What was read is printed, and the user learns that the rest is missing.
        printer.endDoc();
        PrintResult result;
        result.status = PrintResult::Status::FileFailed;
        result.message = QStringLiteral("The file %1 could not be read to its end.").arg(path);
        result.detail = file.errorString();
        return result;
    }
    return ended(printer);
}

PrintResult printRows(Printer &printer, const QList<ListRow> &rows, PrintOption option)
{
    for (const ListRow &row : rows) {
        // WholeFile and CurrentBlock both print every row here.
        if (option == PrintOption::SelectedData && !row.marked)
            continue;
        PrintTextLine(printer, row.text);
    }
    return ended(printer);
}

} // namespace quorvane
