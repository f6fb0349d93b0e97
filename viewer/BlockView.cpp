/*
 * Keeps the viewer's state between user actions. m_blockStart[b] is block b's 1-based byte start,
 * counted from index 1, with 0 for unknown or unreadable. m_blockRecords[b] is that block's line
 * count. beginOpen must come before readFirstBlock. page learns the next block's start only as it
 * reads the current one, so blocks are reached one after another from block 1. scrollTo and click
 * re-read the current block from its remembered start.
 */
#include "viewer/BlockView.h"

namespace quorvane {

// A blockLines of 0 or below gives one-line blocks.
BlockView::BlockView(int blockLines) : m_blockLines(qMax(blockLines, 1))
{
}

void BlockView::beginOpen(const QString &path)
{
    m_fileName = path;
    m_previousVisible = false;
    m_moreVisible = false;
    // Index 0 is never used; only block 1's start is known until blocks are read.
    m_blockStart.fill(0);
    m_startColumn = 1;
    m_currentBlock = 1;
    m_rows.clear();
    m_blockStart[1] = 1;
    // The rows now come from another file: the lines kept for sideways scrolling
    // must be read again even when this file cannot be shown.
    m_newBlockLoaded = true;
}

std::optional<ViewNotice> BlockView::readFirstBlock()
{
    const BlockRead block = ReadBlock(m_fileName, 1, 1, m_blockLines);
    m_rows = block.rows;
    m_recordChars = block.recordChars;
    // Set before the checks below: a failed read stores 0 here, which keeps page() from moving
    // past block 1.
    m_blockStart[2] = block.next;
    if (block.next == 0)
        return block.failure;
    // A measured row of 253 or more characters (253 + 2 = 255) refuses the file. The rows stay
    // set, but the counters, scroll range and buttons are not.
    if (m_recordChars >= RecordCharsLimit)
        return ViewNotice{QStringLiteral("Can't not display Record length > 255 bytes"),
                          QStringLiteral("Lines of up to 252 characters can be shown.")};

    // A recordChars of 102 gives a maximum of 51. A value of 51 or less gives 0 or below, which
    // hides the bar.
    m_scrollMaximum = m_recordChars - 51;
    m_recordText = m_rows.value(0);
    m_blockRecords[1] = m_rows.size();
    m_fileLength = block.fileSize;
    // For a 1000-byte file, next = 1001 (the block ended the file) hides More Blocks, and next =
    // 800 shows it.
    m_moreVisible = !(m_fileLength < m_blockStart[2]);
    m_newBlockLoaded = true;
    // Order: blocks read, records read, characters per record without CR LF, current block,
    // selected record.
    m_counters = {1, m_rows.size(), m_recordChars - 2, 1, 1};
    return std::nullopt;
}

BlockView::PageResult BlockView::page(int index)
{
    PageResult result;
    // Index 0 is Preivous Block. On block 1 it changes nothing and returns loaded = false.
    if (index == 0) {
        if (m_currentBlock == 1)
            return result;
        --m_currentBlock;
    } else {
        // The table has MaxBlocks + 2 entries, so current + 1 stays at most 200.
        if (m_currentBlock >= MaxBlocks) {
            result.notice = ViewNotice{QStringLiteral("Can not display more data"),
                                       QStringLiteral("The viewer shows the first %1 blocks (%2 lines) "
                                                      "of a file.")
                                           .arg(MaxBlocks)
                                           .arg(qint64(MaxBlocks) * m_blockLines)};
            return result;
        }
        if (m_blockStart[std::size_t(m_currentBlock) + 1] == 0)
            return result; // the block after this one could not be read
        ++m_currentBlock;
    }

    m_newBlockLoaded = true;
    m_rows.clear();
    const qint64 start = m_blockStart[std::size_t(m_currentBlock)];
    // The record text is the block's first line whole, not cut at the start column.
    m_recordText = readLinesAt(m_fileName, start, 0, 1).value(0);

    // Read at the current start column so the new rows match the scroll bar.
    const BlockRead block = ReadBlock(m_fileName, start, m_startColumn, m_blockLines);
    m_rows = block.rows;
    m_recordChars = block.recordChars;
    // A failed read leaves the start of the next block as it was known: losing it
    // would cut the user off from the rest of the file.
    if (block.next != 0)
        m_blockStart[std::size_t(m_currentBlock) + 1] = block.next;
    // Stored even after a failure, so recordsBefore counts only the rows actually read.
    m_blockRecords[std::size_t(m_currentBlock)] = m_rows.size();

    // The counters keep the furthest point reached: paging back lowers neither.
    m_counters.blocksRead = qMax<qint64>(m_counters.blocksRead, m_currentBlock);
    m_counters.recordsRead = qMax(m_counters.recordsRead, recordsBefore(m_currentBlock + 1));
    showPagingButtons();
    m_counters.currentBlock = m_currentBlock;
    // With 10000 lines per block, block 3's first line is record 20001.
    m_counters.selectedRecord = 1 + recordsBefore(m_currentBlock);

    result.loaded = true;
    result.notice = block.failure;
    return result;
}

BlockView::Shift BlockView::scrollTo(int value, int topRow)
{
    Shift shift;
    // Clamped into the block's rows; an empty block gives 0.
    topRow = qBound(0, topRow, qMax(0, int(m_rows.size()) - 1));
    // The whole lines are read again only when the top row moved or the rows changed since the
    // last read.
    if (topRow != m_cachedTopIndex || m_newBlockLoaded) {
        const int rows = int(m_rows.size());
        // A block of 16 rows or fewer gives all rows, otherwise 17, capped by the rows below
        // topRow. For example, 40 rows with topRow 30 give min(17, 10) = 10.
        const int k = qMin(rows <= RowsInView - 1 ? rows : RowsInView, rows - topRow);
        std::optional<ViewNotice> failure;
        m_visibleLines =
            readLinesAt(m_fileName, m_blockStart[std::size_t(m_currentBlock)], topRow, k, &failure);
        if (failure) {
            // Rows are never filled from another place of the file than the one in view.
            m_visibleLines.clear();
            // Forces a re-read on the next move; the start column still follows the bar.
            m_newBlockLoaded = true;
            m_startColumn = value;
            shift.notice = failure;
            return shift;
        }
        m_cachedTopIndex = topRow;
        m_newBlockLoaded = false;
    }
    m_startColumn = value;
    // Value 5 drops the first four characters of each kept line.
    const qsizetype from = qMax(value, 1) - 1;
    for (int i = 0; i < m_visibleLines.size(); ++i) {
        const int row = m_cachedTopIndex + i;
        if (row >= m_rows.size())
            break;
        m_rows[row] = m_visibleLines[i].mid(from);
        shift.changedRows << row;
    }
    return shift;
}

BlockView::ClickResult BlockView::click(int currentRow, int topRow, int scrollValue)
{
    ClickResult result;
    const qint64 start = m_blockStart[std::size_t(m_currentBlock)];
    // A bar moved since the last alignment means rows outside the 17 kept lines still show the old
    // column. The whole block is re-read at m_startColumn to match.
    if (m_alignedColumn != scrollValue) {
        const BlockRead block = ReadBlock(m_fileName, start, m_startColumn, m_blockLines);
        if (block.next != 0) {
            m_rows = block.rows;
            m_recordChars = block.recordChars;
            m_alignedColumn = scrollValue;
            result.realigned = true;
        } else {
            // The rows on the screen are kept: an empty list would tell the user nothing.
            result.notice = block.failure;
        }
    }

    const qint64 before = recordsBefore(m_currentBlock);
    // After a refill, or with no current row, the top row is taken as clicked.
    const int r = (result.realigned || currentRow < 0) ? topRow : currentRow;
    // On block 2 with 10000 lines per block, r = 4 selects record 10005.
    m_counters.selectedRecord = before + r + 1;

    std::optional<ViewNotice> failure;
    // The record text is the clicked line whole, read from the block's start.
    const QStringList line = readLinesAt(m_fileName, start, r, 1, &failure);
    if (!line.isEmpty())
        m_recordText = line.first();
    // A failed realignment is reported ahead of this read's failure.
    if (!result.notice)
        result.notice = failure;
    return result;
}

qint64 BlockView::recordsBefore(int block) const
{
    qint64 sum = 0;
    // The bound keeps i inside the array's MaxBlocks + 2 entries; block 1 gives 0.
    for (int i = 1; i < block && i <= MaxBlocks + 1; ++i)
        sum += m_blockRecords[std::size_t(i)];
    return sum;
}

void BlockView::showPagingButtons()
{
    const qint64 next = m_blockStart[std::size_t(m_currentBlock) + 1];
    m_previousVisible = m_currentBlock > 1;
    // The same rule as in readFirstBlock; in addition, an unknown start (0) hides More Blocks.
    m_moreVisible = next != 0 && !(m_fileLength < next);
}

} // namespace quorvane
