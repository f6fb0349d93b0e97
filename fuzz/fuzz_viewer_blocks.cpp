// The file viewer's block reading, as the View window drives it: the input is
// written to a file (one path for the whole run), opened with a small block
// size, and then the user's actions follow: paging forward and back with the
// buttons the window shows, scrolling sideways while the bar is shown, and
// clicking rows.
// Input: [block lines][action count][actions, 3 bytes each][file bytes]. An
// action is [kind][a][b]: kind % 4 is "More Blocks...", "Preivous Block", a
// move of the scroll bar (to a, with b the list's top row) or a click (on row
// a - 1, -1 for no current row, with b the top row).
// Checks besides the sanitizers: every row, every record text and every line
// moved sideways is the line the file holds at that place, cut at the start
// column, read the way the viewer reads lines (CR LF, LF or CR, the first
// LongestLineKept characters of a longer line); a block never holds more than
// the block size; the counters count the lines paged through.

#include "fuzz/FuzzInput.h"
#include "viewer/BlockView.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

using namespace quorvane;
using namespace quorvane::fuzz;

namespace {

// The file's lines as the viewer is meant to see them, worked out on their own.
QStringList expectedLines(QByteArrayView file)
{
    QStringList lines;
    qsizetype at = 0;
    while (at < file.size()) {
        qsizetype end = at;
        while (end < file.size() && file[end] != '\n' && file[end] != '\r')
            ++end;
        QByteArrayView line = file.sliced(at, end - at);
        if (line.size() > LongestLineKept)
            line = line.first(LongestLineKept);
        lines << QString::fromLatin1(line);
        at = end + (end + 1 < file.size() && file[end] == '\r' && file[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

struct Viewer {
    BlockView view;
    QStringList lines;
    int scrollValue = 1;

    // The line `row` of the current block, empty past the end of the file.
    QString lineAt(int row) const
    {
        const qint64 index = qint64(view.currentBlock() - 1) * view.blockLines() + row;
        return index < lines.size() ? lines[index] : QString();
    }

    void checkRows() const
    {
        const QStringList &rows = view.rows();
        const qint64 first = qint64(view.currentBlock() - 1) * view.blockLines();
        check(rows.size() == std::clamp<qint64>(lines.size() - first, 0, view.blockLines()));
        for (int r = 0; r < rows.size(); ++r)
            check(rows[r] == lineAt(r).mid(view.startColumn() - 1));
        check(view.counters().currentBlock == view.currentBlock());
        check(view.counters().recordsRead <= lines.size());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int blockLines = 1 + data[0] % 8;
    const size_t actions = std::min<size_t>(data[1] % 16, (size - 2) / 3);
    const uint8_t *action = data + 2;
    const QByteArrayView file(reinterpret_cast<const char *>(action + 3 * actions),
                              qsizetype(size - 2 - 3 * actions));
    writeInput(file);

    Viewer v{BlockView(blockLines), expectedLines(file)};
    BlockView &view = v.view;
    view.beginOpen(inputPath());
    const std::optional<ViewNotice> opened = view.readFirstBlock();
    if (opened) {
        // Only a record too long to show stops a file that can be read.
        check(opened->text == QStringLiteral("Can't not display Record length > 255 bytes"));
        return 0;
    }
    v.checkRows();
    check(view.recordText() == v.lineAt(0));

    for (size_t i = 0; i < actions; ++i, action += 3) {
        const int rows = int(view.rows().size());
        const int topRow = rows == 0 ? 0 : action[2] % rows;
        switch (action[0] % 4) {
        case 0:
        case 1: {
            const int index = action[0] % 4 == 0 ? 1 : 0;
            if (!(index == 1 ? view.moreVisible() : view.previousVisible()))
                break; // the window hides that button
            const int before = view.currentBlock();
            const BlockView::PageResult result = view.page(index);
            if (result.notice) {
                check(index == 1 && before == BlockView::MaxBlocks);
                break;
            }
            check(result.loaded && view.currentBlock() == before + (index == 1 ? 1 : -1));
            v.checkRows();
            check(view.recordText() == v.lineAt(0));
            check(view.counters().selectedRecord == 1 + qint64(view.currentBlock() - 1) * blockLines);
            break;
        }
        case 2: {
            if (!view.scrollVisible())
                break;
            v.scrollValue = 1 + int(action[1] % view.scrollMaximum());
            const BlockView::Shift shift = view.scrollTo(v.scrollValue, topRow);
            check(!shift.notice);
            for (int row : shift.changedRows) {
                check(row >= topRow && row < rows);
                check(view.rows()[row] == v.lineAt(row).mid(v.scrollValue - 1));
            }
            break;
        }
        case 3: {
            const int currentRow = qMin(int(action[1]), rows) - 1;
            const BlockView::ClickResult result = view.click(currentRow, topRow, v.scrollValue);
            check(!result.notice);
            if (result.realigned)
                v.checkRows();
            const int row = (result.realigned || currentRow < 0) ? topRow : currentRow;
            const qint64 record = qint64(view.currentBlock() - 1) * blockLines + row + 1;
            check(view.counters().selectedRecord == record);
            if (record <= v.lines.size())
                check(view.recordText() == v.lines[record - 1]);
            break;
        }
        }
    }
    return 0;
}
